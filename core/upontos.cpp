/*
 * Keeps one process-wide test hook and calls it, when one is set, at each named point.
 */
#include "core/upontos.h"

namespace {
GanchoPonto& Gancho() {
  static GanchoPonto g;
  return g;
}
}  // namespace

void DefinirGanchoPonto(GanchoPonto gancho) { Gancho() = std::move(gancho); }

void PontoDeTeste(const char* ponto) {
  const GanchoPonto& g = Gancho();
  if (g) g(ponto);
}
