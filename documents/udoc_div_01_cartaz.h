#pragma once
// The poster and the booth sign: one landscape A4 page of poster blocks each.
#include <QString>
#include <QStringList>
#include <memory>

#include "core/ucores.h"
#include "documents/uimpressaociranduvel.h"

// Names as a Portuguese list: "A", "A e B", "A, B e C".
QString JuntarNomes(const QStringList& nomes);
// "5 concorrentes disputam 2 cargos: Presidente e Vice." (empty without candidates and named positions).
QString FraseCargos(qint64 idVotacao);
// True when the colour's luminance is above 180.
bool CorMuitoClara(TColor cor);

// What the poster and the sign share: the document with its metadata, the one page and the filled
// parameters (pictures in the document's resources).
struct TCartazMontado {
  std::unique_ptr<TDocumentoRelatorio> Doc;
  TPagina* Pagina = nullptr;
  TCartazParams P;
};
TCartazMontado MontarCartaz(qint64 idVotacao, const TOpcoesImpressao& opcoes, const QString& padraoTitulo,
                            const QString& assunto, const QString& palavrasChave, double ladoQR);
