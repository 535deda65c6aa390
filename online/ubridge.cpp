#include "online/ubridge.h"

#include <QByteArrayView>
#include <QFile>
#include <QHashFunctions>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstddef>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <net/if.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/uini.h"
#include "core/ulog.h"
#include "online/uhttp.h"

namespace {

std::mutex g_installLock;
std::mutex g_testeLock;
bool g_temSiteTeste = false;
QString g_siteTeste;
std::atomic<const TFatosMaquina*> g_fatosTeste{nullptr};

const char kBaseApi[] = "/wp-json/ciranduvel/v1";

QString SemBarraFinal(QString s) {
  while (s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s;
}

QString OuPadrao(const QString& v, const char* padrao) {
  const QString t = v.trimmed();
  return t.isEmpty() ? QString::fromLatin1(padrao) : t;
}

QString LerNomeComputador() {
  char nome[HOST_NAME_MAX + 1] = {0};
  if (gethostname(nome, sizeof nome - 1) != 0) return {};
  return QString::fromLocal8Bit(nome);
}

QString LerNomeUsuario() {
  const passwd* pw = getpwuid(geteuid());
  return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString LerSerialVolume() {
  struct statvfs s {};
  if (statvfs("/", &s) != 0) return {};
  const quint32 v = static_cast<quint32>(s.f_fsid & 0xFFFFFFFFu);
  return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

// A program-specific id derived from /etc/machine-id, so the machine id itself never leaves the
// computer.
QString LerMachineGuid() {
  QFile f(QStringLiteral("/etc/machine-id"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray id = f.read(512).trimmed();
  if (id.isEmpty()) return {};
  QString hex;
  if (!HmacSha256Hex(id, QByteArrayLiteral("Ciranduvel"), hex) || hex.size() < 32) return {};
  const QString h = hex.left(32).toLower();
  return h.mid(0, 8) + QLatin1Char('-') + h.mid(8, 4) + QLatin1Char('-') + h.mid(12, 4) + QLatin1Char('-') +
         h.mid(16, 4) + QLatin1Char('-') + h.mid(20, 12);
}

// The first interface (by index) other than loopback that sits on a device and has a non-zero
// 6-byte hardware address.
QString LerMacPrimario() {
  ifaddrs* lista = nullptr;
  if (getifaddrs(&lista) != 0) return {};
  int melhorIndice = INT_MAX;
  QString melhor;
  for (ifaddrs* i = lista; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK)) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
    if (ll->sll_halen != 6) continue;
    const bool zero = std::all_of(ll->sll_addr, ll->sll_addr + 6, [](unsigned char c) { return c == 0; });
    if (zero) continue;
    struct stat st {};
    const QByteArray dev = QByteArrayLiteral("/sys/class/net/") + QByteArray(i->ifa_name) + "/device";
    if (::stat(dev.constData(), &st) != 0) continue;
    if (ll->sll_ifindex < melhorIndice) {
      melhorIndice = ll->sll_ifindex;
      melhor = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(ll->sll_addr), 6).toHex());
    }
  }
  freeifaddrs(lista);
  return melhor;
}

QString HashMinusculo(const QString& texto) {
  QString hex;
  if (!Sha256Texto(texto.toUtf8(), hex)) return {};
  return hex.toLower();
}

}  // namespace

QString VersaoApp() { return QStringLiteral(CIRANDUVEL_VERSAO); }

QString UrlSite() {
  {
    std::lock_guard<std::mutex> t(g_testeLock);
    if (g_temSiteTeste) return SemBarraFinal(g_siteTeste.trimmed());
  }
  return SemBarraFinal(QStringLiteral(CIRANDUVEL_URL_SITE).trimmed());
}

void DefinirUrlSiteNoTeste(const QString* site) {
  std::lock_guard<std::mutex> t(g_testeLock);
  g_temSiteTeste = site != nullptr;
  g_siteTeste = site ? *site : QString();
}

bool UrlSiteDefinidaNoTeste() {
  std::lock_guard<std::mutex> t(g_testeLock);
  return g_temSiteTeste;
}

void DefinirFatosMaquinaNoTeste(const TFatosMaquina* fatos) { g_fatosTeste = fatos; }

QString ApiUrl(const QString& caminho) {
  QString p = caminho.trimmed();
  if (!p.isEmpty() && !p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
  return UrlSite() + QLatin1String(kBaseApi) + p;
}

bool InstallIdValido(const QString& id) {
  const QString t = id.toLower();
  if (t.size() != 36) return false;
  for (int i = 0; i < 36; ++i) {
    const char16_t c = t.at(i).unicode();
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

QString InstallIdDerivado() {
  QString hex;
  if (!Sha256Texto(TextoInstallIdDerivado(FatosMaquina()).toUtf8(), hex)) {
    hex.clear();
    for (int i = 0; i < 32; ++i)
      hex += QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(256), 2, 16, QLatin1Char('0'));
  }
  const QString h = hex.toLower().left(32);
  return h.mid(0, 8) + QLatin1Char('-') + h.mid(8, 4) + QLatin1Char('-') + h.mid(12, 4) + QLatin1Char('-') +
         h.mid(16, 4) + QLatin1Char('-') + h.mid(20, 12);
}

QString ObterInstallId() {
  std::lock_guard<std::mutex> trava(g_installLock);
  QString atual;
  // A failed read is not "no id": the stored one is never replaced on it (no id this time).
  if (LerIniEstado(QStringLiteral("Bridge"), QStringLiteral("InstallId"), atual) == TLeituraIni::Falhou) return QString();
  atual = atual.trimmed();
  if (InstallIdValido(atual)) return atual;
  QString novo = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  if (novo.isEmpty() || QUuid::fromString(novo).isNull()) novo = InstallIdDerivado();
  GravarIni(QStringLiteral("Bridge"), QStringLiteral("InstallId"), novo);
  RegistrarLogSistema(QStringLiteral("bridge.install_id_created"), QStringLiteral("InstallId criado/atualizado."));
  return novo;
}

TFatosMaquina FatosMaquina() {
  if (const TFatosMaquina* t = g_fatosTeste.load()) {
    TFatosMaquina f;
    f.nomeComputador = OuPadrao(t->nomeComputador, "nocomputer");
    f.nomeUsuario = OuPadrao(t->nomeUsuario, "nouser");
    f.serialVolume = OuPadrao(t->serialVolume, "00000000");
    f.machineGuid = OuPadrao(t->machineGuid, "nomachineguid");
    f.macPrimario = OuPadrao(t->macPrimario, "nomac");
    return f;
  }
  TFatosMaquina f;
  f.nomeComputador = OuPadrao(LerNomeComputador(), "nocomputer");
  f.nomeUsuario = OuPadrao(LerNomeUsuario(), "nouser");
  f.serialVolume = OuPadrao(LerSerialVolume(), "00000000");
  f.machineGuid = OuPadrao(LerMachineGuid(), "nomachineguid");
  f.macPrimario = OuPadrao(LerMacPrimario(), "nomac");
  return f;
}

QString TextoMachineHashV2(const TFatosMaquina& f) {
  const QChar b = QLatin1Char('|');
  return QStringLiteral("cvmhv2|") + f.nomeComputador + b + f.serialVolume + b + f.machineGuid + b + f.macPrimario +
         b + QStringLiteral("Ciranduvel");
}

QString TextoMachineHashLegacy(const TFatosMaquina& f) {
  const QChar b = QLatin1Char('|');
  return f.nomeComputador + b + f.nomeUsuario + b + f.serialVolume + b + f.machineGuid + b + f.macPrimario + b +
         QStringLiteral("Ciranduvel");
}

QString TextoInstallIdDerivado(const TFatosMaquina& f) {
  const QChar b = QLatin1Char('|');
  return QStringLiteral("cvinstallv2|") + f.nomeComputador + b + f.serialVolume + b + f.machineGuid + b +
         QStringLiteral("Ciranduvel|InstallId");
}

namespace {

QString HashV2De(const TFatosMaquina& f) {
  const QString h = HashMinusculo(TextoMachineHashV2(f));
  if (h.isEmpty())
    RegistrarLogSistema(QStringLiteral("bridge.machine_hash_v2_fail"),
                        QStringLiteral("Falha ao calcular identificador v2 da máquina."));
  return h;
}

QString HashLegacyDe(const TFatosMaquina& f) {
  const QString h = HashMinusculo(TextoMachineHashLegacy(f));
  if (h.isEmpty())
    RegistrarLogSistema(QStringLiteral("bridge.machine_hash_legacy_fail"),
                        QStringLiteral("Falha ao calcular identificador legado da máquina."));
  return h;
}

TJson FingerprintDe(const TFatosMaquina& f, const QString& v2, const QString& legacy) {
  TJson j = TJson::object();
  j["versao"] = "2";
  j["machine_hash"] = v2.toStdString();
  j["machine_hash_legacy"] = legacy.toStdString();
  TJson c = TJson::object();
  c["computer_name"] = f.nomeComputador.toStdString();
  c["volume_serial"] = f.serialVolume.toStdString();
  c["machine_guid"] = f.machineGuid.toStdString();
  c["mac_primario"] = f.macPrimario.toStdString();
  j["componentes"] = std::move(c);
  return j;
}

}  // namespace

QString MachineHashV2() { return HashV2De(FatosMaquina()); }

QString MachineHashLegacy() { return HashLegacyDe(FatosMaquina()); }

TJson MachineFingerprint() {
  const TFatosMaquina f = FatosMaquina();
  return FingerprintDe(f, HashV2De(f), HashLegacyDe(f));
}

QString MachineFingerprintJson() { return QString::fromStdString(EscreverJson(MachineFingerprint())); }

void AdicionarIdentidade(TJson& obj) {
  if (!obj.is_object()) return;
  // The facts are read once for this call; nothing is kept for the next one.
  const TFatosMaquina f = FatosMaquina();
  const QString v2 = HashV2De(f), legacy = HashLegacyDe(f);
  obj["install_id"] = ObterInstallId().toStdString();
  obj["machine_hash"] = v2.toStdString();
  obj["machine_hash_legacy"] = legacy.toStdString();
  obj.erase("machine_fingerprint");
  obj["machine_fingerprint"] = FingerprintDe(f, v2, legacy);
}

std::string EscreverJson(const TJson& j) { return j.dump(-1, ' ', false, TJson::error_handler_t::replace); }

namespace {

// Builds the parsed value member by member, as the library's own reader does, with the same result:
// members in the order of the text, a repeated key keeping its first place and its last value. The
// library's ordered object finds a key by walking its members, which makes a reply of many keys cost
// their square; here an object past a few members gets an open-addressing table of their places,
// keyed by a seeded hash of the key, each key hashed once. A first pass over the text counts each
// object's members, so that an object and its table are made at their size once (a wrong count, in a
// text that fails anyway, only costs a regrowth; it never exceeds what the text's bytes can hold).
class TLeitorJson {
 public:
  TLeitorJson(TJson& raiz, const std::string& texto) : raiz_(raiz) { ContarMembros(texto); }

  bool null() { return Valor(nullptr); }
  bool boolean(bool v) { return Valor(v); }
  bool number_integer(TJson::number_integer_t v) { return Valor(v); }
  bool number_unsigned(TJson::number_unsigned_t v) { return Valor(v); }
  bool number_float(TJson::number_float_t v, const std::string&) { return Valor(v); }
  bool string(std::string& v) { return Valor(std::move(v)); }
  bool binary(TJson::binary_t& v) { return Valor(TJson::binary(std::move(v))); }
  bool start_object(std::size_t) {
    TJson* v = Colocar(TJson(TJson::value_t::object));
    const std::size_t n = proximo_ < contagens_.size() ? contagens_[proximo_] : 0;
    ++proximo_;
    TAberto a{v, &v->get_ref<TJson::object_t&>(), {}, nullptr};
    a.obj->reserve(n);
    if (n >= TAberto::kSemIndice) a.casas.assign(TAberto::Casas(n), {0, 0});
    abertos_.push_back(std::move(a));
    return true;
  }
  bool start_array(std::size_t) {
    abertos_.push_back(TAberto{Colocar(TJson(TJson::value_t::array)), nullptr, {}, nullptr});
    return true;
  }
  bool key(std::string& chave) {
    TAberto& a = abertos_.back();
    std::size_t i;
    if (a.casas.empty()) {
      i = a.AcharSemIndice(chave);
      if (i == a.obj->size()) {
        a.obj->Container::emplace_back(std::move(chave), nullptr);
        a.IndexarSeCresceu();
      }
    } else {
      const std::uint32_t h = TAberto::Hash(chave);  // the one hash of this key
      i = a.Achar(chave, h);
      if (i == a.obj->size()) {
        a.obj->Container::emplace_back(std::move(chave), nullptr);
        a.Indexar(i, h);
      }
    }
    a.pendente = &(a.obj->begin() + static_cast<std::ptrdiff_t>(i))->second;
    return true;
  }
  bool end_object() {
    abertos_.pop_back();
    return true;
  }
  bool end_array() {
    abertos_.pop_back();
    return true;
  }
  template <class Excecao>
  bool parse_error(std::size_t, const std::string&, const Excecao& e) {
    erro_ = e.what();
    return false;
  }
  const std::string& Erro() const { return erro_; }

 private:
  struct TAberto {
    static constexpr std::size_t kSemIndice = 16;
    TJson* valor;
    TJson::object_t* obj;                                  // an object's members; nullptr for an array
    std::vector<std::pair<std::uint32_t, std::uint32_t>> casas;  // hash, place + 1 (0: empty)
    TJson* pendente;                                       // where the value after a key goes

    static std::size_t Casas(std::size_t membros) {
      std::size_t n = 64;
      while (n < membros * 2) n *= 2;
      return n;
    }
    // Qt's hash with the process's random seed: a text cannot be made for keys that all collide.
    static std::uint32_t Hash(const std::string& s) {
      const std::size_t h = qHash(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())), QHashSeed::globalSeed());
      return static_cast<std::uint32_t>(h ^ (h >> 32));
    }
    const std::string& Chave(std::size_t k) const { return (obj->begin() + static_cast<std::ptrdiff_t>(k))->first; }
    // The place of the key among the members of an object without a table; obj->size() when it is not
    // there.
    std::size_t AcharSemIndice(const std::string& chave) const {
      const std::size_t n = obj->size();
      for (std::size_t k = 0; k < n; ++k)
        if (Chave(k) == chave) return k;
      return n;
    }
    // The same through the table, h being the key's hash.
    std::size_t Achar(const std::string& chave, std::uint32_t h) const {
      const std::size_t mascara = casas.size() - 1;
      for (std::size_t c = h & mascara;; c = (c + 1) & mascara) {
        const auto& [hc, lugar] = casas[c];
        if (lugar == 0) return obj->size();
        if (hc == h && Chave(lugar - 1) == chave) return lugar - 1;
      }
    }
    // An object without a table that has just reached kSemIndice members gets one, each key hashed
    // here for the first time.
    void IndexarSeCresceu() {
      const std::size_t n = obj->size();
      if (n < kSemIndice) return;
      casas.assign(Casas(n), {0, 0});
      for (std::size_t k = 0; k < n; ++k) Por(Hash(Chave(k)), k);
    }
    // The member just added at place i, of hash h, goes into the table; a table past half full is
    // doubled with the hashes it holds.
    void Indexar(std::size_t i, std::uint32_t h) {
      if (obj->size() * 2 > casas.size()) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> antigas(Casas(obj->size()), {0, 0});
        antigas.swap(casas);
        for (const auto& [hc, lugar] : antigas)
          if (lugar) Por(hc, lugar - 1);
      }
      Por(h, i);
    }
    void Por(std::uint32_t h, std::size_t i) {
      const std::size_t mascara = casas.size() - 1;
      std::size_t c = h & mascara;
      while (casas[c].second) c = (c + 1) & mascara;
      casas[c] = {h, static_cast<std::uint32_t>(i + 1)};
    }
  };

  // Members of each object of the text, in the order the objects open: exact for valid JSON, and on
  // other text never more than its bytes could hold, since a member is counted only once its key, its
  // colon and the first character of its value have been seen (with the brace or comma before it, five
  // bytes at least: {"":0).
  void ContarMembros(const std::string& texto) {
    struct TNivel {
      std::ptrdiff_t objeto;  // its place in contagens_; -1 for an array
      std::uint32_t membros;
      enum : std::uint8_t { Outro, EsperaChave, NaChave, AposChave, AposDoisPontos } passo;
    };
    std::vector<TNivel> niveis;
    bool emTexto = false;
    for (std::size_t i = 0; i < texto.size(); ++i) {
      const char c = texto[i];
      if (emTexto) {
        if (c == '\\') {
          ++i;
        } else if (c == '"') {
          emTexto = false;
          if (!niveis.empty() && niveis.back().passo == TNivel::NaChave) niveis.back().passo = TNivel::AposChave;
        }
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
      if (!niveis.empty() && niveis.back().objeto >= 0) {
        TNivel& n = niveis.back();
        const auto antes = n.passo;
        n.passo = TNivel::Outro;
        if (antes == TNivel::EsperaChave && c == '"') n.passo = TNivel::NaChave;
        else if (antes == TNivel::AposChave && c == ':') n.passo = TNivel::AposDoisPontos;
        else if (antes == TNivel::AposDoisPontos && c != ',' && c != '}' && c != ']' && c != ':') ++n.membros;
        if (c == ',') n.passo = TNivel::EsperaChave;
      }
      if (c == '}' || c == ']') {
        if (niveis.empty()) continue;
        const TNivel& n = niveis.back();
        if (n.objeto >= 0) contagens_[static_cast<std::size_t>(n.objeto)] = n.membros;
        niveis.pop_back();
      } else if (c == '"') {
        emTexto = true;
      } else if (c == '{') {
        niveis.push_back({static_cast<std::ptrdiff_t>(contagens_.size()), 0, TNivel::EsperaChave});
        contagens_.push_back(0);
      } else if (c == '[') {
        niveis.push_back({-1, 0, TNivel::Outro});
      }
    }
  }

  bool Valor(TJson&& v) {
    Colocar(std::move(v));
    return true;
  }
  // The value in its place: the root, the end of the open array, or the open object's last key.
  TJson* Colocar(TJson&& v) {
    if (abertos_.empty()) {
      raiz_ = std::move(v);
      return &raiz_;
    }
    TAberto& a = abertos_.back();
    if (!a.obj) {
      auto& lista = a.valor->get_ref<TJson::array_t&>();
      lista.push_back(std::move(v));
      return &lista.back();
    }
    *a.pendente = std::move(v);
    return a.pendente;
  }

  TJson& raiz_;
  std::vector<TAberto> abertos_;
  std::vector<std::uint32_t> contagens_;
  std::size_t proximo_ = 0;
  std::string erro_;
};

}  // namespace

bool JsonProfundoDemais(const std::string& texto) {
  int profundidade = 0;
  bool emTexto = false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (emTexto) {
      if (c == '\\') ++i;  // the escaped character never ends the string
      else if (c == '"') emTexto = false;
    } else if (c == '"') {
      emTexto = true;
    } else if (c == '[' || c == '{') {
      if (++profundidade > kProfundidadeMaxJson) return true;
    } else if ((c == ']' || c == '}') && profundidade > 0) {
      --profundidade;
    }
  }
  return false;
}

bool LerJson(const std::string& texto, TJson& j, QString* erro) {
  j = TJson();
  if (erro) erro->clear();
  // The parser itself does not recurse, but copying or walking a value does: a deep one would
  // exhaust the stack.
  if (JsonProfundoDemais(texto)) {
    if (erro) *erro = QStringLiteral("JSON aninhado além do limite");
    return false;
  }
  try {
    TLeitorJson leitor(j, texto);
    if (TJson::sax_parse(texto, &leitor)) return true;
    j = TJson();
    if (erro) *erro = QString::fromStdString(leitor.Erro());
    return false;
  } catch (const std::exception& e) {
    j = TJson();
    if (erro) *erro = QString::fromUtf8(e.what());
    return false;
  }
}

QString MarcarIsTest(const QString& json) {
  if (json.trimmed().isEmpty()) return json;
  TJson j;
  if (!LerJson(json.toStdString(), j) || !j.is_object()) return json;
  j["is_test"] = 0;
  return QString::fromStdString(EscreverJson(j));
}

bool ApiGet(const QString& caminho, int& status, QString& corpo, QString& cabecalhos, QString& textoStatus) {
  if (UrlSite().isEmpty()) {
    status = -1;
    corpo.clear();
    cabecalhos.clear();
    textoStatus.clear();
    return false;
  }
  return HttpGetJson(ApiUrl(caminho), status, corpo, cabecalhos, textoStatus);
}

bool ApiPost(const QString& caminho, const QString& json, int& status, QString& corpo, QString& cabecalhos,
             QString& textoStatus) {
  if (UrlSite().isEmpty()) {
    status = -1;
    corpo.clear();
    cabecalhos.clear();
    textoStatus.clear();
    return false;
  }
  return HttpPostJson(ApiUrl(caminho), MarcarIsTest(json), status, corpo, cabecalhos, textoStatus);
}

bool Ping(int& status, QString& corpo, QString& cabecalhos, QString& textoStatus) {
  return ApiGet(QStringLiteral("/ping"), status, corpo, cabecalhos, textoStatus);
}

bool ServidorDisponivel() {
  if (UrlSite().isEmpty() || !InternetDisponivel()) return false;
  int status = -1;
  QString corpo, cab, texto;
  return Ping(status, corpo, cab, texto) && status >= 200 && status <= 299;
}

bool LerRespostaBridge(const QString& corpo, TBridgeResponse& r) {
  r = TBridgeResponse();
  if (corpo.trimmed().isEmpty()) return false;
  TJson j;
  if (!LerJson(corpo.toStdString(), j)) {
    RegistrarLogSistema(QStringLiteral("bridge.parse_fail"), QStringLiteral("Falha ao interpretar resposta JSON do servidor."));
    return false;
  }
  if (!j.is_object()) return false;
  auto texto = [&j](const char* nome) -> QString {
    const auto it = j.find(nome);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  const auto itOk = j.find("ok");
  const bool temOk = itOk != j.end();
  const bool okBooleano = temOk && itOk->is_boolean();
  r.ok = okBooleano && itOk->get<bool>();
  r.status = texto("status");
  r.code = texto("code");
  r.message = texto("message");
  const auto itRetry = j.find("retry");
  if (itRetry != j.end()) r.retry = itRetry->is_boolean() ? itRetry->get<bool>() : true;
  else r.retry = !(okBooleano && itOk->get<bool>());
  if (!temOk && !r.status.isEmpty()) r.ok = r.status.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0;
  return true;
}
