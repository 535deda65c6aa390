/*
 * Pulls notices from the service for a trigger on a worker thread, checks that the reply holds
 * any, fetches the pictures of the elements that will be shown into a temporary folder kept per
 * batch, and queues the batch to this object's thread. There Receber shows the batches one after
 * another through the display function, and that function is handed TFilaAcksComunicados, whose
 * single worker posts acknowledgements in order. PrepararComunicado holds the checks each list
 * element must pass. One cancellation token per object stops pending pulls or posts.
 */
#include "online/ucomunicados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QUrl>
#include <chrono>

#include "core/uapp.h"
#include "core/uini.h"
#include "core/urelogio.h"

namespace {

// A member read only when it is a JSON string, trimmed; empty otherwise.
QString Texto(const TJson& obj, const char* nome, bool* presente = nullptr) {
  // The flag is cleared first, so every early return reports the member as absent.
  if (presente) *presente = false;
  if (!obj.is_object()) return {};
  const auto it = obj.find(nome);
  // A member holding a number, null or object counts as absent, which lets Primeiro fall back to
  // its second name.
  if (it == obj.end() || !it->is_string()) return {};
  if (presente) *presente = true;
  return QString::fromStdString(it->get<std::string>()).trimmed();
}

// The first of two members present as a string.
QString Primeiro(const TJson& obj, const char* a, const char* b) {
  // Presence decides, not content: {"topo":"  ","titulo_topo":"X"} gives "" because "topo" exists
  // as a string.
  bool tem = false;
  const QString v = Texto(obj, a, &tem);
  return tem ? v : Texto(obj, b);
}

// An element of an options array as text.
QString ComoTexto(const TJson& v) {
  // Examples: 3 gives "3", true gives "true", 1.5 gives "1.5"; arrays and objects become their
  // JSON text.
  if (v.is_string()) return QString::fromStdString(v.get<std::string>()).trimmed();
  if (v.is_null()) return {};
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  if (v.is_number_unsigned()) return QString::number(v.get<unsigned long long>());
  if (v.is_number_float()) return QString::number(v.get<double>());
  return QString::fromStdString(EscreverJson(v)).trimmed();
}

// The pointer refers into obj and is null when obj is not an object or lacks the member.
const TJson* Membro(const TJson& obj, const char* nome) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(nome);
  return it == obj.end() ? nullptr : &*it;
}

// A blank body fails without reaching the parser.
bool Parse(const QString& corpo, TJson& j) { return !corpo.trimmed().isEmpty() && LerJson(corpo.toStdString(), j); }

}  // namespace

bool LerComunicado(const TJson& obj, const QString& tipoLista, TMsgComunicado& m) {
  // The record is reset first, so a false return never carries fields from an earlier call.
  m = TMsgComunicado();
  if (!obj.is_object()) return false;
  // An id that is not a JSON number, such as the string "7", leaves id 0 and the notice invalid.
  if (const TJson* id = Membro(obj, "id"); id && id->is_number()) {
    if (id->is_number_integer() || id->is_number_unsigned()) {
      // Out of the 32-bit range counts as no id.
      const long long v = id->is_number_unsigned()
                              ? (id->get<unsigned long long>() > 0x7FFFFFFFull ? 0LL
                                                                                : static_cast<long long>(id->get<unsigned long long>()))
                              : id->get<long long>();
      // Negative values also become 0: -5 gives 0.
      m.id = v > 0x7FFFFFFF ? 0 : (v < 0 ? 0 : static_cast<qint32>(v));
    } else {
      const double d = id->get<double>();
      // A float counts only when whole and between 1 and 2147483647: 12.0 gives 12, 12.5 and 0.0
      // give 0.
      m.id = (d >= 1 && d <= 2147483647.0 && d == static_cast<double>(static_cast<qint64>(d))) ? static_cast<qint32>(d) : 0;
    }
  }
  const QString tipo = Texto(obj, "tipo").toLower();
  // The element's kind is compared in lower case, so "Alerta" gives "alerta"; any other or missing
  // kind takes the list's, so "aviso" in the news list becomes "novidades".
  m.tipo = (tipo == QLatin1String("alerta") || tipo == QLatin1String("novidades")) ? tipo : tipoLista;
  m.titulo = Primeiro(obj, "topo", "titulo_topo");
  m.texto = Primeiro(obj, "texto", "mensagem");
  m.imagem = Primeiro(obj, "imagem", "imagem_url");

  // A nested "radio" object wins: when it exists, the flat "radio_titulo" and "opcoes" are ignored
  // even if it lacks them.
  const TJson* radio = Membro(obj, "radio");
  const bool temRadio = radio && radio->is_object();
  m.radio_titulo = temRadio ? Texto(*radio, "titulo") : Texto(obj, "radio_titulo");
  const TJson* opcoes = temRadio ? Membro(*radio, "opcoes") : Membro(obj, "opcoes");
  // Only as many options as m.opcoes holds are taken; extra ones are dropped and missing ones stay
  // empty.
  if (opcoes && opcoes->is_array())
    for (size_t i = 0; i < opcoes->size() && i < m.opcoes.size(); ++i) m.opcoes[i] = ComoTexto((*opcoes)[i]);

  m.check_texto = Primeiro(obj, "check", "check_texto");

  // Same rule as the radio: an object "link" replaces the flat "link_url" and "link_label".
  const TJson* link = Membro(obj, "link");
  if (link && link->is_object()) {
    m.link_url = Texto(*link, "url");
    m.link_label = Texto(*link, "label");
  } else {
    m.link_url = Texto(obj, "link_url");
    m.link_label = Texto(obj, "link_label");
  }
  // A link without a label always gets the default one, even when there is no address.
  if (m.link_label.isEmpty()) m.link_label = QStringLiteral("Acessar");
  // The fields are filled even when this returns false.
  return m.id > 0 && !m.texto.isEmpty();
}

// Only the arrays' sizes are checked, so a reply whose elements are all invalid still counts as
// having notices.
bool TemComunicados(const QString& corpo) {
  TJson j;
  if (!Parse(corpo, j) || !j.is_object()) return false;
  for (const char* lista : {"alertas", "novidades"}) {
    const TJson* a = Membro(j, lista);
    if (a && a->is_array() && !a->empty()) return true;
  }
  return false;
}

// The values are joined in a fixed order after the path, with the app version last.
QString CaminhoPullComunicados(const TIdentidadeComunicado& ident, const QString& gatilho) {
  return QStringLiteral("/comms/pull?install_id=") + ident.installId + QStringLiteral("&machine_hash=") +
         ident.machineHash + QStringLiteral("&machine_hash_legacy=") + ident.machineHashLegacy +
         QStringLiteral("&trigger=") + gatilho + QStringLiteral("&versao_app=") + VersaoApp();
}

// The outputs are reset, then filled step by step, so after a false return ident may hold partial
// values.
bool BuscarComunicados(const QString& gatilho, TIdentidadeComunicado& ident, QString& corpo) {
  ident = TIdentidadeComunicado();
  corpo.clear();
  try {
    if (gatilho != QLatin1String("startup") && gatilho != QLatin1String("new_vote")) return false;
    if (!ServidorDisponivel()) return false;
    ident.installId = ObterInstallId().trimmed();
    if (ident.installId.isEmpty()) return false;
    ident.machineHash = MachineHashV2();
    // A machine hash shorter than 16 characters abandons the pull, while a short legacy hash is
    // only sent empty.
    if (ident.machineHash.size() < 16) return false;
    ident.machineHashLegacy = MachineHashLegacy();
    if (ident.machineHashLegacy.size() < 16) ident.machineHashLegacy.clear();
    int status = -1;
    QString cab, texto;
    if (!ApiGet(CaminhoPullComunicados(ident, gatilho), status, corpo, cab, texto)) return false;
    // Only a 2xx status counts; corpo keeps the body read so far.
    if (status < 200 || status > 299) return false;
    TBridgeResponse r;
    // The body must also read as a bridge reply whose ok is true.
    return LerRespostaBridge(corpo, r) && r.ok;
  } catch (...) {
    return false;
  }
}

bool NovidadesAtivas() {
  // Only the exact text "1" enables news; "0", "true" or anything else disables them.
  return LerIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("1")) == QLatin1String("1");
}

bool PrepararComunicado(const TJson& elemento, const QString& tipoLista, bool novidades, const QString& gatilho,
                        TComunicadoPreparado& p) {
  p = TComunicadoPreparado();
  if (!elemento.is_object() || !LerComunicado(elemento, tipoLista, p.msg)) return false;
  // Alerts always pass here; news fail when the setting is off.
  if (p.msg.tipo == QLatin1String("novidades") && !novidades) return false;
  p.titulo = p.msg.titulo.trimmed();
  // A blank title gets one by trigger: "startup" gives "Início", "new_vote" gives "Nova votação",
  // any other gives "Aviso".
  if (p.titulo.isEmpty()) {
    if (gatilho == QLatin1String("startup")) p.titulo = QStringLiteral("Início");
    else if (gatilho == QLatin1String("new_vote")) p.titulo = QStringLiteral("Nova votação");
    else p.titulo = QStringLiteral("Aviso");
  }
  // Every kind other than "alerta" gets the "comunica" header.
  p.cabecalho = p.msg.tipo == QLatin1String("alerta") ? QStringLiteral("notifica") : QStringLiteral("comunica");
  // News without a picture address are dropped; alerts may have none.
  if (p.cabecalho == QLatin1String("comunica") && p.msg.imagem.trimmed().isEmpty()) return false;
  return true;
}

bool EnderecoWebValido(const QString& url) {
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  const QString esquema = u.scheme().toLower();
  return u.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
         !u.host().isEmpty();
}

QString ExtensaoImagemComunicado(const QString& url) {
  QString caminho = url.trimmed();
  const qsizetype q = caminho.indexOf(QLatin1Char('?'));
  if (q >= 0) caminho.truncate(q);
  caminho = caminho.toLower();
  for (const char* ext : {".png", ".jpg", ".jpeg", ".bmp"})
    if (caminho.endsWith(QLatin1String(ext))) return QString::fromLatin1(ext);
  return QStringLiteral(".img");
}

// The format comes from the bytes, so a file saved as ".img" or misnamed still reads;
// auto-transform applies the picture's orientation data.
QImage LerImagemPorConteudo(const QString& caminho) {
  if (caminho.isEmpty()) return {};
  QImageReader leitor(caminho);
  leitor.setDecideFormatFromContent(true);
  leitor.setAutoTransform(true);
  QImage img = leitor.read();
  return img.isNull() ? QImage() : img;
}

// ---- Pictures ----------------------------------------------------------------------------------------

TImagensComunicados::TImagensComunicados() : pasta_(QDir::tempPath() + QStringLiteral("/crv_com_XXXXXX")) {}

// Returns false with img reset on every failure.
bool TImagensComunicados::Baixar(const QString& url, TImagemComunicado& img) {
  img = TImagemComunicado();
  const QString u = url.trimmed();
  // Pictures are fetched only over https, a stricter rule than EnderecoWebValido applies to links.
  if (!pasta_.isValid() || !u.toLower().startsWith(QLatin1String("https://"))) return false;
  const QString ext = ExtensaoImagemComunicado(u);
  QString caminho;
  // Up to 50 random names below 1000000 are tried; if all exist, the fetch gives up.
  for (int tentativa = 0; tentativa < 50 && caminho.isEmpty(); ++tentativa) {
    const QString c = pasta_.filePath(QStringLiteral("crv_com_") +
                                      QString::number(QRandomGenerator::global()->bounded(1000000)) + ext);
    if (!QFile::exists(c)) caminho = c;
  }
  if (caminho.isEmpty()) return false;
  int status = -1;
  QString erro;
  // The file is created exclusively by the download; nothing is left behind on failure.
  if (!BaixarArquivoHttps(u, caminho, kMaxBytesImagemComunicado, status, erro)) return false;
  // An empty download is removed and fails.
  if (QFileInfo(caminho).size() <= 0) {
    QFile::remove(caminho);
    return false;
  }
  // A file that does not read as a picture is removed, so the folder keeps only readable pictures.
  QImage lida = LerImagemPorConteudo(caminho);
  if (lida.isNull()) {
    QFile::remove(caminho);
    return false;
  }
  img.caminho = caminho;
  img.imagem = lida;
  return true;
}

void TImagensComunicados::Guardar(const QString& tipoLista, int indice, const TImagemComunicado& img) {
  // An earlier picture under the same key is replaced; its file is not deleted here.
  imagens_[{tipoLista, indice}] = img;
}

// The pointer stays valid while this object lives; Guardar with the same key changes what it
// points to.
const TImagemComunicado* TImagensComunicados::Imagem(const QString& tipoLista, int indice) const {
  const auto it = imagens_.find({tipoLista, indice});
  return it == imagens_.end() ? nullptr : &it->second;
}

// Nothing is fetched when the body is blank, invalid or not an object.
void BaixarImagensComunicados(const QString& corpo, bool novidades, const QString& gatilho, TImagensComunicados& imgs) {
  TJson j;
  if (!Parse(corpo, j) || !j.is_object()) return;
  for (const auto& [membro, tipo] : {std::pair<const char*, QString>{"alertas", QStringLiteral("alerta")},
                                     std::pair<const char*, QString>{"novidades", QStringLiteral("novidades")}}) {
    const TJson* lista = Membro(j, membro);
    if (!lista || !lista->is_array()) continue;
    int mostrados = 0;
    // The loop stops once 5 elements of a list count as shown, but i stays the element's place in
    // the array, so when element 0 is invalid and element 1 passes, its picture is stored under 1.
    for (size_t i = 0; i < lista->size() && mostrados < kMaxComunicadosPorLista; ++i) {
      // A cancel stops both lists at once; pictures already stored stay.
      if (CancelamentoPedido()) return;
      TComunicadoPreparado p;
      if (!PrepararComunicado((*lista)[i], tipo, novidades, gatilho, p)) continue;
      TImagemComunicado img;
      // An alert counts as shown even without a picture or when its fetch fails.
      const bool temImagem = !p.msg.imagem.isEmpty() && imgs.Baixar(p.msg.imagem, img);
      if (temImagem) imgs.Guardar(tipo, static_cast<int>(i), img);
      if (p.cabecalho == QLatin1String("comunica") && !temImagem) continue;  // news are never shown without it
      ++mostrados;
    }
  }
}

// The path is cleared even when there was no file.
void ApagarImagemComunicado(QString& caminho) {
  if (!caminho.isEmpty() && QFile::exists(caminho)) QFile::remove(caminho);
  caminho.clear();
}

// ---- Acknowledgements -----------------------------------------------------------------------------------

TJson MontarAckComunicado(const TAckComunicado& a) {
  // Returns the JSON object posted by EnviarAckComunicado.
  TJson j = TJson::object();
  // Identity fields go in first; non-blank values of the record then replace any set under the
  // same names.
  AdicionarIdentidade(j);
  if (!a.ident.installId.trimmed().isEmpty()) j["install_id"] = a.ident.installId.toStdString();
  if (!a.ident.machineHash.trimmed().isEmpty()) j["machine_hash"] = a.ident.machineHash.toStdString();
  if (!a.ident.machineHashLegacy.trimmed().isEmpty())
    j["machine_hash_legacy"] = a.ident.machineHashLegacy.toStdString();
  // message_id, action and button_id are always present, even when empty or 0.
  j["message_id"] = a.messageId;
  j["action"] = a.action.toStdString();
  j["button_id"] = a.buttonId.toStdString();
  if (a.extra) j["extra"] = *a.extra;
  return j;
}

// Status and reply are discarded and every exception is swallowed, so a failed post is simply
// lost.
void EnviarAckComunicado(const TAckComunicado& a) {
  try {
    int status = -1;
    QString corpo, cab, texto;
    ApiPost(QStringLiteral("/comms/ack"), QString::fromStdString(EscreverJson(MontarAckComunicado(a))), status, corpo,
            cab, texto);
  } catch (...) {
  }
}

// The worker first gets up to 3 s to drain the queue; then the stop flag and the cleared queue
// drop what is left, the cancel interrupts a post in flight, and the wake lets the worker see the
// flag before the join.
TFilaAcksComunicados::~TFilaAcksComunicados() {
  Aguardar(3000);
  {
    std::lock_guard<std::mutex> t(m_);
    parar_ = true;
    fila_.clear();
  }
  cancelamento_.Cancelar();
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// Dropped when online is off or after the destructor began.
void TFilaAcksComunicados::Enviar(TAckComunicado a) {
  if (UrlSite().isEmpty()) return;  // online off: nothing is posted
  {
    std::lock_guard<std::mutex> t(m_);
    if (parar_) return;
    fila_.push_back(std::move(a));
    // The worker starts on the first call, under the lock, so only one is ever created.
    if (!worker_.joinable()) worker_ = std::thread([this] { Rodar(); });
  }
  cv_.notify_all();
}

// Takes one acknowledgement at a time, so posts leave in the order given.
void TFilaAcksComunicados::Rodar() {
  TCancelamentoNoEscopo escopo(&cancelamento_);
  std::unique_lock<std::mutex> t(m_);
  for (;;) {
    cv_.wait(t, [this] { return parar_ || !fila_.empty(); });
    if (parar_) return;
    TAckComunicado a = std::move(fila_.front());
    fila_.pop_front();
    // Set before unlocking so Aguardar does not take an empty queue for done while a post is in
    // flight.
    ocupado_ = true;
    // The lock is released during the post so Enviar can keep queueing.
    t.unlock();
    EnviarAckComunicado(a);
    t.lock();
    ocupado_ = false;
    // Wakes Aguardar after each post.
    cv_.notify_all();
  }
}

// A negative wait counts as 0, which only checks the current state; stopping also returns true.
bool TFilaAcksComunicados::Aguardar(int prazoMs) {
  std::unique_lock<std::mutex> t(m_);
  return cv_.wait_for(t, std::chrono::milliseconds(prazoMs < 0 ? 0 : prazoMs),
                      [this] { return parar_ || (fila_.empty() && !ocupado_); });
}

// ---- The pulls ------------------------------------------------------------------------------------------

TComunicados::TComunicados(QObject* pai) : QObject(pai) {}

// Cancels first so workers blocked on a fetch end, then joins every one, finished or not.
TComunicados::~TComunicados() {
  cancelamento_.Cancelar();
  for (auto& t : trabalhos_)
    if (t->t.joinable()) t->t.join();
}

// Only finished workers are joined; fim is their last step, so the join returns at once.
void TComunicados::Limpar() {
  for (auto it = trabalhos_.begin(); it != trabalhos_.end();) {
    if ((*it)->fim) {
      if ((*it)->t.joinable()) (*it)->t.join();
      it = trabalhos_.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns false after Encerrar or with no site; finished workers are cleaned up first.
bool TComunicados::Iniciar(const QString& gatilho) {
  Limpar();
  if (encerrado_ || UrlSite().isEmpty()) return false;
  auto trabalho = std::make_unique<TTrabalho>();
  TTrabalho* tr = trabalho.get();
  // tr stays valid because its entry is kept in trabalhos_ until fim is true and Limpar joins it.
  trabalho->t = std::thread([this, tr, gatilho] {
    {
      TCancelamentoNoEscopo escopo(&cancelamento_);
      TLoteComunicados lote;
      lote.gatilho = gatilho;
      bool ok = false, tem = false;
      try {
        ok = BuscarComunicados(gatilho, lote.ident, lote.corpo);
        // A batch exists only when the pull succeeded and a list is non-empty.
        tem = ok && TemComunicados(lote.corpo);
        if (tem) {
          lote.imagens = std::make_shared<TImagensComunicados>();
          // Pictures are fetched here, before the batch is handed over, and the news setting is
          // read on this thread.
          BaixarImagensComunicados(lote.corpo, NovidadesAtivas(), gatilho, *lote.imagens);
        }
      } catch (...) {
        tem = false;
      }
      // The batch is copied into the queued call; the shared pointer keeps its picture folder
      // until the last copy goes.
      if (tem && !cancelamento_.Cancelado())
        QMetaObject::invokeMethod(this, [this, lote] { Receber(lote); }, Qt::QueuedConnection);
    }
    // Set after everything else, including the queued call, so Limpar and Aguardar never see a
    // worker as done too early.
    tr->fim = true;
  });
  trabalhos_.push_back(std::move(trabalho));
  return true;
}

// Sets the flag before cancelling, so batches already queued are ignored by Receber.
void TComunicados::Encerrar() {
  encerrado_ = true;
  cancelamento_.Cancelar();
  pendentes_.clear();
}

// If the display function processes events and another batch arrives, this nested call only queues
// it, and the outer loop shows it afterwards.
void TComunicados::Receber(const TLoteComunicados& lote) {
  if (encerrado_) return;  // a pull that ended after the close shows nothing
  pendentes_.push_back(lote);
  if (exibindo_) return;  // the batch being shown goes first; this one follows it
  exibindo_ = true;
  while (!encerrado_ && !pendentes_.empty()) {
    // Copied before the pop, which destroys the front element.
    const TLoteComunicados proximo = pendentes_.front();
    pendentes_.pop_front();
    // With no display function set, batches are taken and dropped.
    if (exibidor_) Protegido([&] { exibidor_(proximo, acks_); }, "ProcessarComunicados");
  }
  exibindo_ = false;
}

// Polls every 5 ms; on timeout it returns false without cleaning up or delivering.
bool TComunicados::Aguardar(int prazoMs) {
  const qint64 fim = MonotonicoMs() + prazoMs;
  for (;;) {
    bool todos = true;
    for (auto& t : trabalhos_)
      if (!t->fim) todos = false;
    if (todos) break;
    if (MonotonicoMs() >= fim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Limpar();
  // Delivers the batches queued by the workers, since Receber runs through the event loop.
  QCoreApplication::processEvents();
  return true;
}
