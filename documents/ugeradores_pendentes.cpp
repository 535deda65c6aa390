// Builders whose documents are still to come. Each gives no document, so the emission that calls it
// stops quietly; the module of each document replaces its line here with the real builder.
#include "documents/ugeradores.h"

TDocumentoPtr GerarZeressima(qint64, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarListaComparecimento(qint64, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarListaEmBranco(qint64, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarListaConcorrentes(qint64, qint64, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarListaEleitores(qint64, qint64, TOpcoesImpressao&) { return nullptr; }
void PreencherResumoResultado(qint64, qint64, TOpcoesImpressao&, bool, bool) {}
TDocumentoPtr GerarResultadoPorCargo(const TTabelaTextos&, const QString&, const QString&, TOpcoesImpressao&) {
  return nullptr;
}

