#pragma once
// The document builders. Each returns a new document the caller owns, or none when there is nothing
// to emit. Their database reads raise on failure.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "documents/umodelorelatorio.h"

// The results grid of the results screen as plain texts.
struct TTabelaTextos {
  QStringList Colunas;
  std::vector<QStringList> Linhas;
  QString NotaEmpate;  // the line telling a tie at the last place beyond the places (empty: none)
};

using TDocumentoPtr = std::unique_ptr<TDocumentoRelatorio>;

TDocumentoPtr GerarZeressima(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarListaComparecimento(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarListaEmBranco(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarEditalConvocacao(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarAtaFinalizacao(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarChecklist(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarCartaz(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarCabine(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarStory(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarPostagem(qint64 idVotacao, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarListaConcorrentes(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarListaEleitores(qint64 idVotacao, qint64 idGrupo, TOpcoesImpressao& opcoes);
TDocumentoPtr GerarTitulosEleitor(qint64 idVotacao, qint64 idGrupo, TOpcoesImpressao& opcoes);
void PreencherResumoResultado(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& opcoes, bool percentualSobreTotal,
                              bool ponderado);
TDocumentoPtr GerarResultadoPorCargo(const TTabelaTextos& grade, const QString& titulo, const QString& nomeCargo,
                                     TOpcoesImpressao& opcoes);
TDocumentoPtr GerarPostagemConcorrente(qint64 idVotacao, qint64 idCargo, qint64 idConcorrente,
                                       TOpcoesImpressao& opcoes);
// With the position's tie at the last place beyond its places, a tied candidate's card tells the tie
// in place of the winners' sentence.
struct TEmpateUltimaVaga;
TDocumentoPtr GerarPostagemVencedor(qint64 idVotacao, qint64 idCargo, qint64 idConcorrente, int vencedores,
                                    TOpcoesImpressao& opcoes, const TEmpateUltimaVaga* empate = nullptr);
TDocumentoPtr GerarParticipantes(qint64 idVotacao, qint64 idCargo, int inicio, int quantidade,
                                 TOpcoesImpressao& opcoes);
