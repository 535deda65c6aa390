#pragma once
// The privacy switch of the printed voter documents (Sistema/Mascarar in config.ini): when it is on,
// the voter list with receipts, the attendance list and the voter cards print of each voter's document
// only its last three digits. Names stay whole: the lists are signed against them.
#include <QString>

// Sistema/Mascarar is "1".
bool MascararDocumentosNasImpressoes();
// Every character before the third-last letter or digit becomes "*" ("75745920712" prints as
// "********712", "123.456.789-01" as "**********9-01"); a document of three letters or digits or fewer
// prints as "***". A blank document and the dash that stands for one stay as they are.
QString MascararDocumento(const QString& documento);

// The documents as one printed document shows them: the switch read once, when the document starts.
struct TDocumentosImpressos {
  bool Mascarar = MascararDocumentosNasImpressoes();
  QString operator()(const QString& documento) const {
    return Mascarar ? MascararDocumento(documento) : documento;
  }
};
