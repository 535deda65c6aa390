// ciranduvel-bench: reading a reply of the web service never takes more than a moment, whatever its
// shape within the reply size cap.
//   json_chaves_2mib_ms     median time of LerJson on a reply of kMaxCorpoResposta bytes that is one
//                           object of distinct keys ({"k0":0,"k1":0,...}) (limit 500)
//   json_numeros_2mib_ms    the same for an array of numbers of the same size ([0,1,2,...])
//   json_chaves_2mib_ratio  the first over the second (limit 3)
//   json_chaves_2mib_chaves the number of keys of that reply
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "online/ubridge.h"
#include "online/uhttp.h"
#include "registro.h"

namespace {

double MedianaJson(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// As many items as fit in the cap, each item made by the function from its index.
template <class Item>
std::string Preencher(char abre, char fecha, Item item, size_t& itens) {
  const size_t limite = static_cast<size_t>(kMaxCorpoResposta);
  std::string s(1, abre);
  itens = 0;
  for (;;) {
    const std::string proximo = (itens ? "," : "") + item(itens);
    if (s.size() + proximo.size() + 1 > limite) break;
    s += proximo;
    ++itens;
  }
  s += fecha;
  return s;
}

// Milliseconds of one LerJson; negative when the text was not read as expected.
double UmaLeitura(const std::string& texto, size_t itens, bool objeto) {
  QElapsedTimer t;
  t.start();
  TJson j;
  const bool ok = LerJson(texto, j);
  const double ms = t.nsecsElapsed() / 1e6;
  if (!ok || (objeto ? !j.is_object() : !j.is_array()) || j.size() != itens) return -1;
  return ms;
}

int BenchJson() {
  size_t chaves = 0, numeros = 0;
  const std::string objeto =
      Preencher('{', '}', [](size_t i) { return "\"k" + std::to_string(i) + "\":0"; }, chaves);
  const std::string lista = Preencher('[', ']', [](size_t i) { return std::to_string(i); }, numeros);
  std::vector<double> tObjeto, tLista;
  for (int i = 0; i < 5; ++i) {
    tObjeto.push_back(UmaLeitura(objeto, chaves, true));
    tLista.push_back(UmaLeitura(lista, numeros, false));
  }
  const double mo = MedianaJson(tObjeto), ml = MedianaJson(tLista);
  const bool certo = *std::min_element(tObjeto.begin(), tObjeto.end()) >= 0 &&
                     *std::min_element(tLista.begin(), tLista.end()) >= 0;
  std::printf("json_chaves_2mib_ms: %.1f\n", mo);
  std::printf("json_numeros_2mib_ms: %.1f\n", ml);
  std::printf("json_chaves_2mib_ratio: %.2f\n", ml > 0 ? mo / ml : 0.0);
  std::printf("json_chaves_2mib_chaves: %zu\n", chaves);
  return certo ? 0 : 1;
}

const TRegistroBench kRegistro("json", &BenchJson);

}  // namespace
