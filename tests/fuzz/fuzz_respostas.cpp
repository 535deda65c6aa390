// Fuzz target over the readers of the web service's replies: any body, any bytes, must be read or
// refused without a crash, a hang or a leak.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/ubridge.h"
#include "online/ubridgelote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::string bruto(reinterpret_cast<const char*>(dados), tamanho);
  const QString corpo = QString::fromUtf8(bruto.data(), static_cast<qsizetype>(bruto.size()));
  TBridgeResponse r;
  LerRespostaBridge(corpo, r);
  bool ok = false, retry = true;
  QString code, message;
  LerRespostaLote(corpo, ok, retry, code, message);
  MarcarIsTest(corpo);
  TJson j;
  if (LerJson(bruto, j)) {
    AdicionarIdentidade(j);  // only objects take the identity; anything else is left alone
    EscreverJson(j);
  }
  return 0;
}
