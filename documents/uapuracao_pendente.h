#pragma once
// Stand-in for the tally service's winner marks until that service is part of the program: the
// candidates of one position ordered by valid votes (weighted by group when asked), every group of the
// election; the first qtde_win of them win, with those tied at the last place, and nobody wins
// without a valid vote. The tally service replaces this with its own typed winner flags.
#include <QtGlobal>
#include <vector>

std::vector<qint64> VencedoresMarcadosPelaApuracao_Provisorio(qint64 idVotacao, qint64 idCargo, int vencedores,
                                                              bool ponderado);
