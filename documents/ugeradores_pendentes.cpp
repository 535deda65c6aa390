// Builders whose documents are still to come. Each gives no document, so the emission that calls it
// stops quietly; the module of each document replaces its line here with the real builder.
#include "documents/ugeradores.h"

TDocumentoPtr GerarStory(qint64, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarPostagem(qint64, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarPostagemConcorrente(qint64, qint64, qint64, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarPostagemVencedor(qint64, qint64, qint64, int, TOpcoesImpressao&) { return nullptr; }
TDocumentoPtr GerarParticipantes(qint64, qint64, int, int, TOpcoesImpressao&) { return nullptr; }
