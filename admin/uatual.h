#pragma once
// The current election and the selections every screen works on.
#include <QString>

#include "core/ucores.h"

struct TEstadoAtual {
  QString VotacaoAtualId = QStringLiteral("0");  // "0" = none (or a new row while the form is open)
  QString VotacaoAtualTitulo;
  qint32 VotacaoAtualStatus = 0;                 // 0 "Em configuração", 1 "Em votação", 2 "Encerrada"
  TColor VotacaoAtualCor = clNone;
  bool TelaCarregada = false;  // change handlers of the screens do nothing while false
  QString CargoSelecionadoId = QStringLiteral("0");
  QString ConcorrenteSelecionadoId = QStringLiteral("0");
  QString GrupoSelecionadoId = QStringLiteral("0");
  QString EleitorSelecionadoId = QStringLiteral("0");
  QString GruposSelecionados;  // ids separated by ", "
  bool ResultadoPonderado = false;
  bool PercentualSobreTotal = false;
  bool UrnaModoTeste = false;
};

// The one instance, owned by the main window's unit.
extern TEstadoAtual Atual;
