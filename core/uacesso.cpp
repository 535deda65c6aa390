/*
 * Fetches the data module, raising when absent, and quietly rolls back any open transaction.
 */
#include "core/uacesso.h"

#include <stdexcept>

TDtm& DtmCriado() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

void DesfazerTransacao() {
  TDtm& d = DtmCriado();
  try {
    if (d.Trans.Active()) d.Trans.Rollback();
  } catch (const std::exception&) {
  }
}
