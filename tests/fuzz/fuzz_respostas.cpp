// Fuzz target over the readers of the web service's replies: any body, any bytes, must be read or
// refused without a crash, a hang or a leak. Each of the four readers gets the body as it would:
// the phrases, the notices pull, the usage-event batch and the update check.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/uatualizacao.h"
#include "online/ubridge.h"
#include "online/ubridgelote.h"
#include "online/ucomunicados.h"
#include "online/ufrases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::string bruto(reinterpret_cast<const char*>(dados), tamanho);
  const QString corpo = QString::fromUtf8(bruto.data(), static_cast<qsizetype>(bruto.size()));

  TRespostaFrases frases;
  LerRespostaFrases(corpo, frases);

  // The notices: the worker's check, then each notice of both lists as the window reads them.
  TBridgeResponse r;
  LerRespostaBridge(corpo, r);
  TemComunicados(corpo);
  TJson j;
  if (LerJson(bruto, j) && j.is_object()) {
    for (const char* lista : {"alertas", "novidades"}) {
      const auto it = j.find(lista);
      if (it == j.end() || !it->is_array()) continue;
      const TJson copia = *it;  // the window takes its own copy of each list
      for (const auto& e : copia) {
        TComunicadoPreparado p;
        PrepararComunicado(e, QString::fromLatin1(lista), true, QStringLiteral("startup"), p);
      }
    }
  }

  bool ok = false, retry = true;
  QString code, message;
  LerRespostaLote(corpo, ok, retry, code, message);
  MarcarIsTest(corpo);

  TInfoAtualizacao info;
  QString erro;
  LerRespostaAtualizacao(corpo, info, erro);

  if (LerJson(bruto, j)) {
    AdicionarIdentidade(j);  // only objects take the identity; anything else is left alone
    EscreverJson(j);
  }
  return 0;
}
