/*
 * This file runs a local HTTPS test server on a loopback port, using certificates made in memory
 * with OpenSSL: a test CA, a second CA, and server certificates that are good, for another host,
 * expired or signed by the other CA. The constructor builds the TLS context and starts an
 * accepting thread. Each connection gets its own serving thread, which reads one request, records
 * it and writes the reply chosen by Escolher. The mutex m_ guards the reply queue, the replies by
 * path, the default reply, the recorded requests and the open client sockets. Parar stops
 * accepting, shuts client sockets and joins every thread, and the destructor calls it before
 * freeing the context. TOuvinteMudo accepts connections and never answers them.
 */
#include "support/servidor_https.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace apoio {

namespace {

struct TChaveCert {
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
};

// Adds one X509v3 extension from its OpenSSL config text. The context names emissor as the issuer,
// so values such as "hash" resolve against the right certificates. Text that OpenSSL rejects
// throws.
void Extensao(X509* cert, X509* emissor, int nid, const char* valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
  if (!ext) throw std::runtime_error("extensão de certificado");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for nome with the given SAN, signed by emissor (itself when null), valid from
// diasInicio to diasFim days from now.
TChaveCert NovoCertificado(const char* nome, const char* san, const TChaveCert* emissor, bool ca, long diasInicio,
                           long diasFim) {
  // This counter is shared by every call and thread, so each certificate made in the process gets
  // a different serial number, starting at 1.
  static std::atomic<long> serie{1};
  TChaveCert r;
  r.chave = EVP_EC_gen("P-256");
  r.cert = X509_new();
  if (!r.chave || !r.cert) throw std::runtime_error("certificado de teste");
  // The value 2 means X.509 version 3, which is needed for the extensions below.
  X509_set_version(r.cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(r.cert), serie++);
  // Validity is measured from now in seconds. For example, -3 to -1 days gives a certificate that
  // expired a day ago (Vencido), while -1 to 30 days gives one that is already valid.
  X509_gmtime_adj(X509_getm_notBefore(r.cert), diasInicio * 86400L);
  X509_gmtime_adj(X509_getm_notAfter(r.cert), diasFim * 86400L);
  X509_set_pubkey(r.cert, r.chave);
  X509_NAME* n = X509_get_subject_name(r.cert);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nome), -1, -1, 0);
  // With no emissor the certificate is self-signed: its issuer is its own subject and it is signed
  // with its own key.
  X509* assinante = emissor ? emissor->cert : r.cert;
  X509_set_issuer_name(r.cert, X509_get_subject_name(assinante));
  if (ca) {
    Extensao(r.cert, assinante, NID_basic_constraints, "critical,CA:TRUE");
    Extensao(r.cert, assinante, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    Extensao(r.cert, assinante, NID_basic_constraints, "CA:FALSE");
    Extensao(r.cert, assinante, NID_ext_key_usage, "serverAuth");
    Extensao(r.cert, assinante, NID_subject_alt_name, san);
  }
  Extensao(r.cert, assinante, NID_subject_key_identifier, "hash");
  if (!X509_sign(r.cert, emissor ? emissor->chave : r.chave, EVP_sha256())) throw std::runtime_error("assinatura");
  return r;
}

const TChaveCert& CaTeste() {
  // A function-local static: this CA is built once, on first use, and is kept until the process
  // ends.
  static const TChaveCert ca = NovoCertificado("Ciranduvel CA de teste", nullptr, nullptr, true, -1, 30);
  return ca;
}

const TChaveCert& OutraCaTeste() {
  static const TChaveCert ca = NovoCertificado("Outra CA", nullptr, nullptr, true, -1, 30);
  return ca;
}

// Each call makes a fresh key and certificate; any unlisted value gets Bom.
TChaveCert CertificadoDoTipo(TCertificadoTeste tipo) {
  switch (tipo) {
    case TCertificadoTeste::OutroHost:
      return NovoCertificado("outro.exemplo", "DNS:outro.exemplo", &CaTeste(), false, -1, 30);
    case TCertificadoTeste::Vencido:
      return NovoCertificado("127.0.0.1", "IP:127.0.0.1", &CaTeste(), false, -3, -1);
    case TCertificadoTeste::OutraCa:
      return NovoCertificado("127.0.0.1", "IP:127.0.0.1", &OutraCaTeste(), false, -1, 30);
    case TCertificadoTeste::Bom:
    default:
      return NovoCertificado("127.0.0.1", "IP:127.0.0.1", &CaTeste(), false, -1, 30);
  }
}

int EscutarLocal(int& porta) {
  // SOCK_CLOEXEC keeps the listening socket out of programs that the test execs.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  int um = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back into porta.
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen");
  }
  socklen_t tam = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &tam);
  porta = ntohs(a.sin_port);
  return fd;
}

// Waits for a connection for up to 50 ms; -1 when none.
int AceitarUma(int fd) {
  pollfd p{fd, POLLIN, 0};
  // The 50 ms poll limits how long an accepting loop takes to notice its stop flag.
  if (::poll(&p, 1, 50) <= 0) return -1;
  return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string Minusculo(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const QByteArray& CaTestePem() {
  // The PEM text is built once and copied out of the memory BIO before the BIO is freed.
  static const QByteArray pem = [] {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, CaTeste().cert);
    char* dados = nullptr;
    const long n = BIO_get_mem_data(b, &dados);
    QByteArray r(dados, static_cast<int>(n));
    BIO_free(b);
    return r;
  }();
  return pem;
}

TServidorHttps::TServidorHttps(TCertificadoTeste cert) {
  // SIGPIPE is ignored for the whole process, not only for this server.
  std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test program
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  const TChaveCert c = CertificadoDoTipo(cert);
  SSL_CTX_use_certificate(ctx, c.cert);
  SSL_CTX_use_PrivateKey(ctx, c.chave);
  // The test CA is sent along with the server certificate. For OutraCa it is left out, and the
  // chain is the certificate signed by the other CA alone.
  if (cert != TCertificadoTeste::OutraCa) SSL_CTX_add_extra_chain_cert(ctx, X509_dup(CaTeste().cert));
  // The context keeps its own references to the certificate and key, so the local ones are
  // released here.
  X509_free(c.cert);
  EVP_PKEY_free(c.chave);
  ctx_ = ctx;
  fdEscuta_ = EscutarLocal(porta_);
  aceitador_ = std::thread([this] { Aceitar(); });
}

TServidorHttps::~TServidorHttps() {
  Parar();
  // Parar joins every serving thread first, because each one makes its SSL object from this
  // context.
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

QString TServidorHttps::Url(const QString& caminho) const {
  return QStringLiteral("https://127.0.0.1:%1").arg(porta_) + caminho;
}

void TServidorHttps::Enfileirar(const TRespostaTeste& r) {
  std::lock_guard<std::mutex> t(m_);
  fila_.push_back(r);
}

void TServidorHttps::DefinirPadrao(const TRespostaTeste& r) {
  std::lock_guard<std::mutex> t(m_);
  padrao_ = r;
}

void TServidorHttps::DefinirParaCaminho(const std::string& caminho, const TRespostaTeste& r) {
  std::lock_guard<std::mutex> t(m_);
  porCaminho_[caminho] = r;
}

int TServidorHttps::Pedidos() const {
  std::lock_guard<std::mutex> t(m_);
  return static_cast<int>(pedidos_.size());
}

std::vector<TPedidoTeste> TServidorHttps::PedidosRecebidos() const {
  std::lock_guard<std::mutex> t(m_);
  return pedidos_;
}

int TServidorHttps::PedidosPara(const std::string& caminho) const {
  std::lock_guard<std::mutex> t(m_);
  int n = 0;
  for (const auto& p : pedidos_)
    if (p.caminho == caminho) ++n;
  return n;
}

// Per-path replies are kept and answer every request to that path; queued replies are used once
// each; otherwise the default answers. Example: with queue [A,B] and /ping set to P, requests to
// /ping, /x, /x, /x get P, A, B, default.
TRespostaTeste TServidorHttps::Escolher(const std::string& caminho) {
  std::lock_guard<std::mutex> t(m_);
  const auto it = porCaminho_.find(caminho);
  if (it != porCaminho_.end()) return it->second;
  if (!fila_.empty()) {
    TRespostaTeste r = fila_.front();
    fila_.pop_front();
    return r;
  }
  return padrao_;
}

void TServidorHttps::Parar() {
  // The exchange makes a second call (the destructor after an explicit Parar) return at once.
  if (parar_.exchange(true)) return;
  // The accepting thread is joined before the listening socket closes, so it never polls a closed
  // descriptor, and no serving thread can be added after the swap below.
  if (aceitador_.joinable()) aceitador_.join();
  if (fdEscuta_ >= 0) ::close(fdEscuta_);
  fdEscuta_ = -1;
  std::vector<std::thread> atendentes;
  {
    std::lock_guard<std::mutex> t(m_);
    // shutdown, rather than close, wakes serving threads blocked in SSL_read or SSL_write; each
    // thread still closes its own socket through fechar.
    for (int fd : clientes_) ::shutdown(fd, SHUT_RDWR);
    atendentes.swap(atendentes_);
  }
  for (auto& a : atendentes) a.join();
}

void TServidorHttps::Aceitar() {
  while (!parar_) {
    const int fd = AceitarUma(fdEscuta_);
    if (fd < 0) continue;
    // Connections are counted before any TLS handshake, so connections that are made to hang are
    // counted too.
    ++conexoes_;
    std::lock_guard<std::mutex> t(m_);
    clientes_.push_back(fd);
    atendentes_.emplace_back([this, fd] { Atender(fd); });
  }
}

void TServidorHttps::Atender(int fd) {
  auto dormir = [this](int ms) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!parar_ && std::chrono::steady_clock::now() < fim) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  auto fechar = [this, fd] {
    std::lock_guard<std::mutex> t(m_);
    for (auto it = clientes_.begin(); it != clientes_.end(); ++it)
      if (*it == fd) {
        clientes_.erase(it);
        break;
      }
    ::close(fd);
  };
  // This looks at the next queued reply (or the default) before the TLS handshake; replies by path
  // are not consulted. A queued travar reply is used up here; any other reply stays for Escolher.
  bool travar;
  {
    std::lock_guard<std::mutex> t(m_);
    const TRespostaTeste& proxima = fila_.empty() ? padrao_ : fila_.front();
    travar = proxima.travarHandshake;
    if (travar && !fila_.empty()) fila_.pop_front();
  }
  if (travar) {
    // This waits up to a day, but dormir returns once parar_ is set, so Parar ends it.
    dormir(24 * 3600 * 1000);
    fechar();
    return;
  }
  // A 10 s receive timeout limits the wait on a client that sends nothing.
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    fechar();
    return;
  }
  std::string dados;
  char buf[16384];
  size_t fimCab = std::string::npos;
  // Reads until the blank line that ends the headers; bytes past it are the start of the body.
  while (fimCab == std::string::npos) {
    const int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) break;
    dados.append(buf, static_cast<size_t>(n));
    fimCab = dados.find("\r\n\r\n");
  }
  if (fimCab == std::string::npos) {
    SSL_free(ssl);
    fechar();
    return;
  }
  TPedidoTeste p;
  {
    const std::string cab = dados.substr(0, fimCab);
    size_t pos = cab.find("\r\n");
    const std::string primeira = cab.substr(0, pos);
    // For "GET /p?q=1 HTTP/1.1", a is 3 and b is 10, so caminho is substr(4, 6) = "/p?q=1".
    const size_t a = primeira.find(' '), b = primeira.find(' ', a + 1);
    p.metodo = primeira.substr(0, a);
    p.caminho = primeira.substr(a + 1, b - a - 1);
    // pos points at each "\r\n" and the header line starts after it. Names are lowercased, leading
    // spaces are trimmed from values, and a repeated header keeps its last value.
    while (pos != std::string::npos && pos < cab.size()) {
      const size_t prox = cab.find("\r\n", pos + 2);
      const std::string linha = cab.substr(pos + 2, prox == std::string::npos ? std::string::npos : prox - pos - 2);
      const size_t dp = linha.find(':');
      if (dp != std::string::npos) {
        std::string v = linha.substr(dp + 1);
        while (!v.empty() && v.front() == ' ') v.erase(0, 1);
        p.cabecalhos[Minusculo(linha.substr(0, dp))] = v;
      }
      pos = prox;
    }
    p.corpo = dados.substr(fimCab + 4);
    const auto cl = p.cabecalhos.find("content-length");
    // Without Content-Length nothing more is read, and the body is whatever came with the headers.
    const size_t esperado = cl == p.cabecalhos.end() ? 0 : std::stoul(cl->second);
    while (p.corpo.size() < esperado) {
      const int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      p.corpo.append(buf, static_cast<size_t>(n));
    }
  }
  // Only the reply choice ignores the query; the recorded request keeps it, so PedidosPara matches
  // the full path including the query.
  const std::string caminhoSemConsulta = p.caminho.substr(0, p.caminho.find('?'));
  {
    std::lock_guard<std::mutex> t(m_);
    // The request is recorded before the reply is chosen, so it counts even when the reply is
    // silence.
    pedidos_.push_back(p);
  }
  const TRespostaTeste r = Escolher(caminhoSemConsulta);
  if (r.silencio) {
    // No status line is ever sent, so the client waits until its own time limit ends the request.
    dormir(24 * 3600 * 1000);
  } else {
    if (r.atrasoMs > 0) dormir(r.atrasoMs);
    std::string resp = "HTTP/1.1 " + std::to_string(r.status) + " " + r.texto + "\r\n";
    if (!r.tipo.empty()) resp += "Content-Type: " + r.tipo + "\r\n";
    if (!r.local.empty()) resp += "Location: " + r.local + "\r\n";
    // A non-negative anunciado makes Content-Length differ from the real body size; a 204 gets no
    // Content-Length at all.
    const qint64 anunciado = r.anunciado >= 0 ? r.anunciado : static_cast<qint64>(r.corpo.size());
    if (r.status != 204) resp += "Content-Length: " + std::to_string(anunciado) + "\r\n";
    resp += "Connection: close\r\n\r\n";
    SSL_write(ssl, resp.data(), static_cast<int>(resp.size()));
    // cortar sends half the body and skips the TLS close_notify. For example, a 10-byte body sends
    // 5 bytes.
    const size_t enviar = r.cortar ? r.corpo.size() / 2 : r.corpo.size();
    if (r.gotejarMs > 0) {
      // Trickling writes one byte at a time, sleeping gotejarMs between bytes, and stops when the
      // server stops.
      for (size_t i = 0; i < enviar && !parar_; ++i) {
        SSL_write(ssl, r.corpo.data() + i, 1);
        dormir(r.gotejarMs);
      }
    } else {
      size_t feito = 0;
      while (feito < enviar) {
        // Each write is at most 64 KiB, which keeps the length within SSL_write's int.
        const int n = SSL_write(ssl, r.corpo.data() + feito, static_cast<int>(std::min<size_t>(enviar - feito, 65536)));
        if (n <= 0) break;
        feito += static_cast<size_t>(n);
      }
    }
    if (!r.cortar) SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  fechar();
}

// This listener accepts connections and holds them open without TLS, reads or replies, so clients
// wait in the handshake. The sockets close in the destructor.
TOuvinteMudo::TOuvinteMudo() {
  fd_ = EscutarLocal(porta_);
  t_ = std::thread([this] {
    while (!parar_) {
      const int c = AceitarUma(fd_);
      if (c < 0) continue;
      ++conexoes_;
      std::lock_guard<std::mutex> t(m_);
      clientes_.push_back(c);
    }
  });
}

TOuvinteMudo::~TOuvinteMudo() {
  parar_ = true;
  if (t_.joinable()) t_.join();
  ::close(fd_);
  // After the join no thread adds to clientes_, so the list is read here without the lock.
  for (int c : clientes_) ::close(c);
}

}  // namespace apoio
