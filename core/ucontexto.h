#pragma once
// The current election and the selections every screen works on: one object, typed. Screens, the
// booth and the documents read and change it; none of them keeps a copy or reads these values back
// from a grid cell or a text on the screen.
#include <QString>
#include <vector>

#include "core/ucores.h"

// Status of an election as stored in votacao.status. A stored value outside 0..2 is kept as read.
enum class TStatusVotacao : qint32 { EmConfiguracao = 0, EmVotacao = 1, Encerrada = 2 };

inline TStatusVotacao StatusDeValor(qint64 v) { return static_cast<TStatusVotacao>(static_cast<qint32>(v)); }
inline qint32 ValorDeStatus(TStatusVotacao s) { return static_cast<qint32>(s); }

struct TContextoVotacao {
  qint64 VotacaoAtualId = 0;  // 0 = none (or a new row while the form is open)
  QString VotacaoAtualTitulo;
  TStatusVotacao VotacaoAtualStatus = TStatusVotacao::EmConfiguracao;
  TColor VotacaoAtualCor = clNone;
  bool TelaCarregada = false;  // change handlers of the screens do nothing while false
  qint64 CargoSelecionadoId = 0;  // 0 = none or a new row
  qint64 ConcorrenteSelecionadoId = 0;
  qint64 GrupoSelecionadoId = 0;
  qint64 EleitorSelecionadoId = 0;
  std::vector<qint64> GruposSelecionados;  // groups ticked on the results screen
  bool ResultadoPonderado = false;
  bool PercentualSobreTotal = false;
  bool UrnaModoTeste = false;

  bool TemVotacao() const { return VotacaoAtualId != 0; }
  bool EmConfiguracao() const { return VotacaoAtualStatus == TStatusVotacao::EmConfiguracao; }
  bool EmVotacao() const { return VotacaoAtualStatus == TStatusVotacao::EmVotacao; }
  bool Encerrada() const { return VotacaoAtualStatus == TStatusVotacao::Encerrada; }
};

// The one instance.
extern TContextoVotacao Atual;
