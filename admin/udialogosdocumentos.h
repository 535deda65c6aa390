#pragma once
// The real save and folder dialogs of the document emissions.
#include "documents/uimpressaociranduvel.h"

class TDialogosDocumentosJanela : public IDialogosDocumentos {
 public:
  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override;
  bool EscolherPastaSaida(const QString& titulo, QString& pasta) override;
};
