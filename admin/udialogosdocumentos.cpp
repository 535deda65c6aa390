/*
 * Forwards each save and folder request, arguments unchanged, to the global functions from
 * usalvar.
 */
#include "admin/udialogosdocumentos.h"

#include "admin/usalvar.h"

bool TDialogosDocumentosJanela::SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe,
                                                    int formato, QString& arquivo) {
  // Without ::, the name would resolve to this member itself and recurse forever.
  return ::SalvarDocumentoComo(titulo, tipo, detalhe, formato, arquivo);
}

bool TDialogosDocumentosJanela::EscolherPastaSaida(const QString& titulo, QString& pasta) {
  return ::EscolherPastaSaida(titulo, pasta);
}
