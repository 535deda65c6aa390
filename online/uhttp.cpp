/*
 * Wraps libcurl and OpenSSL into HTTPS GET/POST, file downloads and hashing helpers. Each public
 * request goes through Requisitar or BaixarNoDescritor, which call GarantirOpenSSL and then
 * PrepararCliente; that sets the options and points every libcurl callback at one TTransferencia,
 * which those callbacks fill while curl_easy_perform runs. The outcome is then read from the
 * libcurl code, the status and the flags the callbacks set. State shared across calls is the test
 * settings in g_ajustes, the per-thread cancellation installed by TCancelamentoNoEscopo, the
 * once-only TLS start and the mutex-guarded window of the failure log.
 */
#include "online/uhttp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/ssl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ulog.h"
#include "core/urelogio.h"

namespace {

// Loaded atomically at each request. nullptr means the built-in time-outs, the system's CA store
// and the interface scan in InternetDisponivel.
std::atomic<const TAjustesHttp*> g_ajustes{nullptr};
// Polled by Progresso during every transfer. It is per thread, so cancelling one thread's request
// never stops another thread's.
thread_local const TCancelamento* t_cancelamento = nullptr;

std::once_flag g_tlsUmaVez;
// The outcome of the one initialisation, returned to every later caller of GarantirOpenSSL.
std::atomic<bool> g_tlsPronto{false};

std::mutex g_falhaLock;
// False until the first failure is logged, so that first failure always logs whatever
// g_falhaUltimaMs holds.
bool g_falhaRegistrada = false;
qint64 g_falhaUltimaMs = 0;

const char kAgente[] = "Ciranduvel";
const char kAceitaJson[] = "Accept: application/json, text/plain, */*";
const char kAceitaTudo[] = "Accept: */*";
const char kTipoJson[] = "Content-Type: application/json; charset=UTF-8";
const char kErroHttps[] = "URL deve ser HTTPS.";

bool ComecaComHttps(const QString& url) {
  return url.trimmed().toLower().startsWith(QLatin1String("https://"));
}

// The twelve statuses a GET or POST reads as a reply; any other one is a protocol error.
bool StatusAceito(long s) {
  // The 4xx and 500 codes here let Requisitar keep the body as the service's reply, for example a
  // 404 body reaches corpo while the result is false.
  switch (s) {
    case 200: case 201: case 202: case 204: case 400: case 401: case 403: case 404: case 409: case 422:
    case 429: case 500:
      return true;
    default:
      return false;
  }
}

// One "sys.http.fail" line per 30 s at most, whatever the thread.
void RegistrarFalhaConexao(const QString& mensagem) {
  {
    std::lock_guard<std::mutex> trava(g_falhaLock);
    const qint64 agora = MonotonicoMs();
    // The division truncates, so a gap of 29 999 ms gives 29 and is still inside the window.
    if (g_falhaRegistrada && (agora - g_falhaUltimaMs) / 1000 < 30) return;
    g_falhaRegistrada = true;
    g_falhaUltimaMs = agora;
  }
  // The log is written after the lock is released, so a slow write never blocks other threads'
  // window checks.
  RegistrarLogSistema(QStringLiteral("sys.http.fail"), QStringLiteral("Falha de conexão com o servidor: ") + mensagem);
}

// State of one transfer, shared with libcurl's callbacks.
struct TTransferencia {
  // The same handle as TClienteCurl::h, kept here so EscreverArquivo can read the status while the
  // body arrives.
  CURL* h = nullptr;
  // Reply in memory.
  std::string corpo;
  // Reply into a file.
  int fd = -1;
  qint64 limite = 0;  // <= 0: none
  qint64 escrito = 0;
  // Set by EscreverArquivo so BaixarNoDescritor can report the status line instead of a generic
  // write error.
  bool statusRecusado = false;  // a download whose status is not 200
  bool erroEscrita = false;
  int errnoEscrita = 0;
  // Common.
  bool excedeu = false;
  bool ocioso = false;
  bool cancelado = false;
  // Zero or less disables the idle check in Progresso.
  int ociosoMs = 0;
  // Reset by each body chunk and each progress change. The idle time-out measures from this value.
  qint64 ultimoMovimentoMs = 0;
  curl_off_t ultimoDl = 0, ultimoUl = 0;
  // The last "HTTP/" line seen. LerCabecalho replaces it on each new response, so after redirects
  // it describes the final reply.
  std::string linhaStatus;
  std::string cabecalhos;
};

size_t EscreverMemoria(char* p, size_t tam, size_t n, void* u) {
  auto* t = static_cast<TTransferencia*>(u);
  const size_t total = tam * n;
  t->ultimoMovimentoMs = MonotonicoMs();
  // Returning less than total makes libcurl abort the transfer with a write error. Example: with 2
  // MiB minus 10 bytes held, a 16-byte chunk gives 2 MiB + 6 bytes, which is over the limit, so
  // the chunk is refused and excedeu tells MensagemDeFalha why.
  if (static_cast<qint64>(t->corpo.size() + total) > kMaxCorpoResposta) {
    t->excedeu = true;
    return 0;
  }
  t->corpo.append(p, total);
  return total;
}

size_t EscreverArquivo(char* p, size_t tam, size_t n, void* u) {
  auto* t = static_cast<TTransferencia*>(u);
  const size_t total = tam * n;
  t->ultimoMovimentoMs = MonotonicoMs();
  long codigo = 0;
  // The status is checked on every chunk, so an error page with a body aborts at its first chunk
  // and never lands in the file.
  curl_easy_getinfo(t->h, CURLINFO_RESPONSE_CODE, &codigo);
  if (codigo != 200) {
    t->statusRecusado = true;
    return 0;
  }
  // Example: limite 1000, escrito 990 and a 16-byte chunk give 1006, so nothing of the chunk is
  // written.
  if (t->limite > 0 && t->escrito + static_cast<qint64>(total) > t->limite) {
    t->excedeu = true;
    return 0;
  }
  size_t feito = 0;
  // write may store fewer bytes than asked or be interrupted by a signal, so the loop continues
  // from feito until the whole chunk is on disk.
  while (feito < total) {
    const ssize_t w = ::write(t->fd, p + feito, total - feito);
    if (w < 0) {
      if (errno == EINTR) continue;
      t->erroEscrita = true;
      t->errnoEscrita = errno;
      return 0;
    }
    feito += static_cast<size_t>(w);
  }
  t->escrito += static_cast<qint64>(total);
  return total;
}

size_t LerCabecalho(char* p, size_t tam, size_t n, void* u) {
  auto* t = static_cast<TTransferencia*>(u);
  const size_t total = tam * n;
  std::string linha(p, total);
  while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) linha.pop_back();
  // rfind with position 0 is a prefix test: only lines starting "HTTP/" are status lines.
  if (linha.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect or an interim reply): only the last one's headers count.
    t->linhaStatus = linha;
    t->cabecalhos.clear();
  } else if (!linha.empty()) {
    if (!t->cabecalhos.empty()) t->cabecalhos += '\n';
    t->cabecalhos += linha;
  }
  // The whole size is always returned, so a header never aborts the transfer.
  return total;
}

// The unnamed parameters are the total sizes, which are not used.
int Progresso(void* u, curl_off_t, curl_off_t dlAgora, curl_off_t, curl_off_t ulAgora) {
  auto* t = static_cast<TTransferencia*>(u);
  const qint64 agora = MonotonicoMs();
  // A progress call that moved no byte keeps the old time, so the idle gap keeps growing across
  // such calls.
  if (dlAgora != t->ultimoDl || ulAgora != t->ultimoUl) {
    t->ultimoDl = dlAgora;
    t->ultimoUl = ulAgora;
    t->ultimoMovimentoMs = agora;
  }
  // Cancellation is checked before the idle test, so a cancelled request is reported as cancelled
  // even when it was also idle.
  if (t_cancelamento && t_cancelamento->Cancelado()) {
    t->cancelado = true;
    // A non-zero return makes libcurl end the transfer as aborted by the callback.
    return 1;
  }
  if (t->ociosoMs > 0 && agora - t->ultimoMovimentoMs > t->ociosoMs) {
    t->ocioso = true;
    return 1;
  }
  return 0;
}

// The reason phrase of a status line ("HTTP/1.1 404 Not Found" -> "Not Found").
QString TextoDoStatus(const std::string& linha) {
  // Traced on "HTTP/1.1 404 Not Found": a is 8, b is 12, and the text from 13 is "Not Found".
  // "HTTP/2 200" has no second blank and gives an empty text.
  const size_t a = linha.find(' ');
  if (a == std::string::npos) return {};
  const size_t b = linha.find(' ', a + 1);
  if (b == std::string::npos) return {};
  return QString::fromUtf8(linha.substr(b + 1)).trimmed();
}

struct TClienteCurl {
  CURL* h = nullptr;
  curl_slist* cabecalhos = nullptr;
  // libcurl writes its own error text here through CURLOPT_ERRORBUFFER.
  char erro[CURL_ERROR_SIZE] = {0};
  ~TClienteCurl() {
    if (cabecalhos) curl_slist_free_all(cabecalhos);
    if (h) curl_easy_cleanup(h);
  }
};

// Sets up a client with the common settings: HTTPS only (redirects too), certificates checked,
// bounded times, the program's headers.
bool PrepararCliente(TClienteCurl& c, TTransferencia& t, const QByteArray& url, const TTemposHttp& tempos,
                     const char* aceita, bool json) {
  c.h = curl_easy_init();
  if (!c.h) return false;
  t.h = c.h;
  t.ociosoMs = tempos.ociosoMs;
  t.ultimoMovimentoMs = MonotonicoMs();
  CURL* h = c.h;
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, c.erro);
  // Without signals libcurl's time-outs do not rely on SIGALRM, which matters because requests run
  // on several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // The same restriction also applies after each redirect, through the next option.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirecionamentos));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback addresses bypass any proxy taken from the environment.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(tempos.conexaoMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(tempos.totalMs));
  curl_easy_setopt(h, CURLOPT_USERAGENT, kAgente);
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, nullptr);
  // Progress must be enabled for Progresso to be called at all; cancellation and the idle time-out
  // depend on it.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progresso);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &LerCabecalho);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  const TAjustesHttp* a = g_ajustes.load();
  // Thread-local, so concurrent requests on other threads never overwrite this copy.
  static thread_local std::string caTeste;  // kept alive for the transfer
  if (a && !a->caPem.isEmpty()) {
    caTeste.assign(a->caPem.constData(), static_cast<size_t>(a->caPem.size()));
    curl_blob blob{caTeste.data(), caTeste.size(), CURL_BLOB_COPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
  c.cabecalhos = curl_slist_append(c.cabecalhos, aceita);
  if (json) c.cabecalhos = curl_slist_append(c.cabecalhos, kTipoJson);
  // An empty "Expect:" removes the header libcurl would add to larger POST bodies, so the body
  // goes out without waiting for a 100 Continue.
  c.cabecalhos = curl_slist_append(c.cabecalhos, "Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, c.cabecalhos);
  return true;
}

// The error text of a failed transfer.
QString MensagemDeFalha(const TClienteCurl& c, const TTransferencia& t, CURLcode rc) {
  // The flags come first because their aborts come through callbacks, whose libcurl text would
  // only say that a callback stopped the transfer.
  if (t.cancelado) return QStringLiteral("Requisição cancelada.");
  if (t.ocioso) return QStringLiteral("Tempo de espera esgotado: o servidor parou de responder.");
  if (t.excedeu) return QStringLiteral("Resposta do servidor excede o tamanho permitido.");
  if (rc == CURLE_OPERATION_TIMEDOUT && c.erro[0] == 0) return QStringLiteral("Tempo de espera esgotado.");
  const QString detalhe = QString::fromUtf8(c.erro).trimmed();
  return detalhe.isEmpty() ? QString::fromUtf8(curl_easy_strerror(rc)) : detalhe;
}

const TTemposHttp& Tempos(int tipo) {
  const TAjustesHttp* a = g_ajustes.load();
  // tipo 0 is GET, 1 is POST, and any other value is download.
  if (tipo == 0) return a ? a->get : kTemposGet;
  if (tipo == 1) return a ? a->post : kTemposPost;
  return a ? a->download : kTemposDownload;
}

bool Requisitar(const QString& url, const QString* json, int& status, QString& corpo, QString& cabecalhos,
                QString& textoStatus) {
  // The out-values are reset first, so every early return leaves status -1 and the texts empty
  // unless set below.
  status = -1;
  corpo.clear();
  cabecalhos.clear();
  textoStatus.clear();
  if (!ComecaComHttps(url)) {
    corpo = QString::fromUtf8(kErroHttps);
    return false;
  }
  // The result is not checked here; a failed start surfaces as a failed transfer.
  GarantirOpenSSL();
  TClienteCurl c;
  TTransferencia t;
  const QByteArray u = url.trimmed().toUtf8();
  if (!PrepararCliente(c, t, u, Tempos(json ? 1 : 0), kAceitaJson, json != nullptr)) {
    corpo = QStringLiteral("Falha ao preparar a requisição.");
    RegistrarFalhaConexao(corpo);
    return false;
  }
  curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, &EscreverMemoria);
  curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &t);
  // This lets libcurl refuse early when Content-Length already announces more; EscreverMemoria
  // covers replies that send no length.
  curl_easy_setopt(c.h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxCorpoResposta));
  QByteArray dados;
  if (json) {
    // dados must outlive curl_easy_perform, since CURLOPT_POSTFIELDS points at the bytes instead
    // of copying them.
    dados = json->toUtf8();
    curl_easy_setopt(c.h, CURLOPT_POST, 1L);
    curl_easy_setopt(c.h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(dados.size()));
    curl_easy_setopt(c.h, CURLOPT_POSTFIELDS, dados.constData());
  }
  const CURLcode rc = curl_easy_perform(c.h);
  // No reply at all: status stays -1 and corpo carries the reason.
  if (rc != CURLE_OK) {
    corpo = MensagemDeFalha(c, t, rc);
    RegistrarFalhaConexao(corpo);
    return false;
  }
  long codigo = 0;
  curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &codigo);
  // Status, reason text and headers are filled before the acceptance test, so the caller has them
  // even for a protocol error.
  status = static_cast<int>(codigo);
  textoStatus = TextoDoStatus(t.linhaStatus);
  cabecalhos = QString::fromUtf8(t.cabecalhos);
  if (!StatusAceito(codigo)) return false;  // protocol error: its body is not read as a reply
  corpo = QString::fromUtf8(t.corpo);
  // Example: 422 is accepted, so its body is read and the result is false; 201 gives true.
  return codigo >= 200 && codigo <= 299;
}

}  // namespace

// The previous cancellation is saved, so nested scopes restore the outer one in reverse order.
TCancelamentoNoEscopo::TCancelamentoNoEscopo(const TCancelamento* c) : anterior_(t_cancelamento) {
  t_cancelamento = c;
}
TCancelamentoNoEscopo::~TCancelamentoNoEscopo() { t_cancelamento = anterior_; }

bool CancelamentoPedido() { return t_cancelamento && t_cancelamento->Cancelado(); }

// The pointer is stored as given; nothing here copies or frees the object.
void DefinirAjustesHttp(const TAjustesHttp* ajustes) { g_ajustes = ajustes; }

void ReiniciarJanelaFalhaHttp() {
  std::lock_guard<std::mutex> trava(g_falhaLock);
  g_falhaRegistrada = false;
  g_falhaUltimaMs = 0;
}

bool GarantirOpenSSL() {
  std::call_once(g_tlsUmaVez, [] {
    QString erro;
    // OpenSSL is started before curl_global_init. The else keeps curl from starting after an
    // OpenSSL failure.
    if (OPENSSL_init_ssl(0, nullptr) != 1) erro = QStringLiteral("OPENSSL_init_ssl falhou.");
    else if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) erro = QStringLiteral("curl_global_init falhou.");
    if (!erro.isEmpty()) {
      RegistrarLogSistema(QStringLiteral("sys.http.ssl_fail"),
                          QStringLiteral("Falha ao preparar conexão segura (SSL): ") + erro);
      g_tlsPronto = false;
      return;
    }
    g_tlsPronto = true;
  });
  return g_tlsPronto.load();
}

bool InternetDisponivel() {
  const TAjustesHttp* a = g_ajustes.load();
  // A test value of 0 or 1 answers directly; -1 falls through to the interface scan.
  if (a && a->internet >= 0) return a->internet == 1;
  ifaddrs* lista = nullptr;
  if (getifaddrs(&lista) != 0) return false;
  bool achou = false;
  // The scan stops at the first match; freeifaddrs below runs either way.
  for (ifaddrs* i = lista; i && !achou; i = i->ifa_next) {
    // Some interfaces have no address (ifa_addr null); those, loopback and interfaces that are
    // down are skipped.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
    const int familia = i->ifa_addr->sa_family;
    if (familia == AF_INET || familia == AF_INET6) achou = true;
  }
  freeifaddrs(lista);
  return achou;
}

bool UrlValida(const QString& url) {
  const QString t = url.trimmed().toLower();
  // A loose test: "a.b" passes, and no scheme is required.
  return !t.isEmpty() && t.contains(QLatin1Char('.'));
}

bool HttpGetJson(const QString& url, int& status, QString& corpo, QString& cabecalhos, QString& textoStatus) {
  return Requisitar(url, nullptr, status, corpo, cabecalhos, textoStatus);
}

bool HttpPostJson(const QString& url, const QString& json, int& status, QString& corpo, QString& cabecalhos,
                  QString& textoStatus) {
  return Requisitar(url, &json, status, corpo, cabecalhos, textoStatus);
}

namespace {

bool ParametrosDownload(const QString& url, bool temDestino, QString& erro) {
  // The destination is passed as a flag, so both the path and the descriptor variants share this
  // check.
  if (url.isEmpty() || !temDestino) {
    erro = QStringLiteral("Parâmetros inválidos.");
    return false;
  }
  if (!ComecaComHttps(url)) {
    erro = QString::fromUtf8(kErroHttps);
    return false;
  }
  return true;
}

// The transfer itself into an open file; ends with the bytes on the disk.
bool BaixarNoDescritor(const QString& urlLimpa, int fd, qint64 limite, int& status, QString& erro) {
  GarantirOpenSSL();
  TClienteCurl c;
  TTransferencia t;
  t.fd = fd;
  t.limite = limite;
  bool ok = false;
  // Tempos(2) selects the download time-outs: long idle and total limits for large files.
  if (!PrepararCliente(c, t, urlLimpa.toUtf8(), Tempos(2), kAceitaTudo, false)) {
    erro = QStringLiteral("Falha ao baixar: não foi possível preparar a requisição.");
  } else {
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, &EscreverArquivo);
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &t);
    // Zero or negative limite leaves libcurl's size limit unset, matching EscreverArquivo's
    // "none".
    if (limite > 0) curl_easy_setopt(c.h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limite));
    const CURLcode rc = curl_easy_perform(c.h);
    long codigo = 0;
    curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &codigo);
    status = static_cast<int>(codigo);
    if (rc == CURLE_OK) {
      // A reply without a body, such as 204, never reaches EscreverArquivo, so its status is
      // rejected only here.
      if (codigo != 200) {
        // Only 200 is a download; a reply without body never reached the write step.
        erro = QStringLiteral("Falha ao baixar: ") + QString::fromUtf8(t.linhaStatus).trimmed();
      } else if (limite > 0 && t.escrito > limite) {
        erro = QStringLiteral("Arquivo excede o limite permitido.");
      } else {
        ok = true;
      }
    } else if (t.excedeu || rc == CURLE_FILESIZE_EXCEEDED) {
      erro = QStringLiteral("Arquivo excede o limite permitido.");
    } else if (t.statusRecusado) {
      erro = QStringLiteral("Falha ao baixar: ") + QString::fromUtf8(t.linhaStatus).trimmed();
    } else if (t.erroEscrita) {
      erro = QStringLiteral("Falha ao baixar: ") + QString::fromLocal8Bit(std::strerror(t.errnoEscrita));
    } else {
      erro = QStringLiteral("Falha ao baixar: ") + MensagemDeFalha(c, t, rc);
    }
  }
  // Only a successful download is synced, since a failed file is removed or dropped by the caller.
  if (ok && ::fsync(fd) != 0) {
    erro = QStringLiteral("Falha ao baixar: ") + QString::fromLocal8Bit(std::strerror(errno));
    ok = false;
  }
  return ok;
}

}  // namespace

bool BaixarArquivoHttps(const QString& url, const QString& destino, qint64 limite, int& status, QString& erro) {
  erro.clear();
  status = -1;
  const QString urlLimpa = url.trimmed();
  const QString caminho = destino.trimmed();
  if (!ParametrosDownload(urlLimpa, !caminho.isEmpty(), erro)) return false;
  const QString pasta = QFileInfo(caminho).absolutePath();
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(pasta)) {
    erro = QStringLiteral("Falha ao baixar: não foi possível criar a pasta ") + pasta + QStringLiteral(".");
    return false;
  }
  const QByteArray nativo = QFile::encodeName(caminho);
  // A new file only: never an existing file, never through a symbolic link.
  const int fd = ::open(nativo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    erro = QStringLiteral("Falha ao baixar: ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  bool ok = BaixarNoDescritor(urlLimpa, fd, limite, status, erro);
  // A close error turns success into failure, so a write the kernel reports late is not taken as a
  // finished download.
  if (::close(fd) != 0 && ok) {
    erro = QStringLiteral("Falha ao baixar: ") + QString::fromLocal8Bit(std::strerror(errno));
    ok = false;
  }
  // The file was made with O_EXCL in this call, so removing it removes nothing else.
  if (!ok) ::unlink(nativo.constData());
  return ok;
}

bool BaixarArquivoHttpsNoDescritor(const QString& url, int fd, qint64 limite, int& status, QString& erro) {
  erro.clear();
  status = -1;
  const QString urlLimpa = url.trimmed();
  if (!ParametrosDownload(urlLimpa, fd >= 0, erro)) return false;
  // Emptying and rewinding let each retry start from a clean file, since EscreverArquivo writes at
  // the current position.
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    erro = QStringLiteral("Falha ao baixar: ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  return BaixarNoDescritor(urlLimpa, fd, limite, status, erro);
}

QString BytesParaHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString SomenteHex(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar ch : texto) {
    const char16_t u = ch.unicode();
    // Lower-case letters are raised by 32 and anything else that is not hexadecimal is dropped, so
    // "ab:12 z" becomes "AB12".
    const char16_t m = (u >= 'a' && u <= 'z') ? static_cast<char16_t>(u - 32) : u;
    if ((m >= '0' && m <= '9') || (m >= 'A' && m <= 'F')) r.append(QChar(m));
  }
  return r;
}

bool HexParaBytes(const QString& hex, QByteArray& bytes) {
  bytes.clear();
  if (hex.isEmpty() || hex.size() % 2 != 0) return false;
  QByteArray r;
  r.reserve(hex.size() / 2);
  auto valor = [](char16_t c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    const int a = valor(hex.at(i).unicode()), b = valor(hex.at(i + 1).unicode());
    if (a < 0 || b < 0) return false;
    // Each pair gives one byte, high digit first: "1F" is 1 then 15, byte 0x1F.
    r.append(static_cast<char>((a << 4) | b));
  }
  bytes = r;
  return true;
}

bool Sha256Texto(const QByteArray& dados, QString& hex) {
  hex.clear();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // A length other than 32 bytes is refused as a failed digest.
  if (EVP_Digest(dados.constData(), static_cast<size_t>(dados.size()), md, &n, EVP_sha256(), nullptr) != 1 ||
      n != 32)
    return false;
  hex = BytesParaHex(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(n)));
  return !hex.isEmpty();
}

bool Sha256Arquivo(const QString& caminho, QString& hex) {
  hex.clear();
  if (caminho.isEmpty()) return false;
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = Sha256Descritor(fd, hex);
  ::close(fd);
  return ok;
}

bool Sha256Descritor(int fd, QString& hex) {
  hex.clear();
  if (fd < 0) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return false;
  bool ok = EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
  QByteArray bloco(65536, Qt::Uninitialized);
  off_t pos = 0;
  while (ok) {
    // pread takes explicit offsets, so the descriptor's file position is never moved and hashing
    // starts at byte 0.
    const ssize_t n = ::pread(fd, bloco.data(), static_cast<size_t>(bloco.size()), pos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    // n of 0 is end of file and ends the loop successfully; a read error has already cleared ok.
    if (n <= 0) break;
    pos += n;
    ok = EVP_DigestUpdate(ctx, bloco.constData(), static_cast<size_t>(n)) == 1;
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int tam = 0;
  if (ok) ok = EVP_DigestFinal_ex(ctx, md, &tam) == 1 && tam == 32;
  EVP_MD_CTX_free(ctx);
  if (!ok) return false;
  hex = BytesParaHex(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(tam)));
  return !hex.isEmpty();
}

bool HmacSha256Hex(const QByteArray& chave, const QByteArray& mensagem, QString& hex) {
  hex.clear();
  // An empty key is refused before HMAC is called, leaving hex empty.
  if (chave.isEmpty()) return false;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!HMAC(EVP_sha256(), chave.constData(), static_cast<int>(chave.size()),
            reinterpret_cast<const unsigned char*>(mensagem.constData()), static_cast<size_t>(mensagem.size()), md,
            &n) ||
      n != 32)
    return false;
  hex = BytesParaHex(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(n)));
  return true;
}
