#pragma once
// The program's only ways onto the network: a connection check, a GET and a POST of JSON text, the
// download of one file over HTTPS, and the hashing and hexadecimal helpers that go with them.
//
// Every request is HTTPS with the certificate and the host name always checked against the system's
// certificate store, follows at most 5 redirects (HTTPS too), and is bounded in time and in size.
// No ordinary network failure raises: every outcome comes back as the result and its out-values.
// Safe from any thread; each call has its own client.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

// Starts the TLS library once per process; a second thread waits for the first. Its result is the
// remembered outcome.
bool GarantirOpenSSL();

// True when a network interface other than loopback is up with an address.
bool InternetDisponivel();

// True when the trimmed, lower-cased text is not empty and holds a ".".
bool UrlValida(const QString& url);

// One GET / POST. True when the final status is 200..299. On no answer: status -1 and the error text
// in the body. Out-values are always assigned (texts empty, status -1 first).
bool HttpGetJson(const QString& url, int& status, QString& corpo, QString& cabecalhos, QString& textoStatus);
bool HttpPostJson(const QString& url, const QString& json, int& status, QString& corpo, QString& cabecalhos,
                  QString& textoStatus);

// Downloads one HTTPS address into a new file (never an existing file or a link). limite <= 0: no
// limit. On any failure no file is left behind and erro says why.
bool BaixarArquivoHttps(const QString& url, const QString& destino, qint64 limite, int& status, QString& erro);
// The same into a file the caller holds open for writing: it is emptied first, and after a failure
// the caller throws it away. The file stays open, so what is checked next is what was downloaded.
bool BaixarArquivoHttpsNoDescritor(const QString& url, int fd, qint64 limite, int& status, QString& erro);

// Hexadecimal helpers: upper-case, two digits per byte.
QString BytesParaHex(const QByteArray& bytes);
QString SomenteHex(const QString& texto);
// False for an empty text, an odd length or a character that is not a hexadecimal digit.
bool HexParaBytes(const QString& hex, QByteArray& bytes);

// SHA-256 as 64 upper-case hexadecimal digits.
bool Sha256Arquivo(const QString& caminho, QString& hex);
// Of the whole contents of an open file, from its first byte (the file position is not used).
bool Sha256Descritor(int fd, QString& hex);
bool Sha256Texto(const QByteArray& dados, QString& hex);
// HMAC-SHA256 as upper-case hexadecimal; false for an empty key.
bool HmacSha256Hex(const QByteArray& chave, const QByteArray& mensagem, QString& hex);

// ---- Limits -------------------------------------------------------------------------------------

inline constexpr qint64 kMaxCorpoResposta = 2 * 1024 * 1024;  // a larger reply body is no answer
inline constexpr int kMaxRedirecionamentos = 5;

// Time-outs of one kind of request, in milliseconds.
struct TTemposHttp {
  int conexaoMs;  // connection, TLS handshake included
  int ociosoMs;   // no byte moved for this long
  int totalMs;    // the whole request
};
inline constexpr TTemposHttp kTemposGet{8000, 15000, 30000};
inline constexpr TTemposHttp kTemposPost{8000, 20000, 45000};
inline constexpr TTemposHttp kTemposDownload{8000, 60000, 30 * 60 * 1000};

// ---- Cancelling ---------------------------------------------------------------------------------

// A request made on a thread that has a cancellation installed (TCancelamentoNoEscopo) stops soon
// after Cancelar, as a request without answer.
class TCancelamento {
 public:
  void Cancelar() { cancelado_ = true; }
  void Rearmar() { cancelado_ = false; }
  bool Cancelado() const { return cancelado_; }

 private:
  std::atomic<bool> cancelado_{false};
};

// True when the cancellation installed on this thread was asked for.
bool CancelamentoPedido();

class TCancelamentoNoEscopo {
 public:
  explicit TCancelamentoNoEscopo(const TCancelamento* c);
  ~TCancelamentoNoEscopo();
  TCancelamentoNoEscopo(const TCancelamentoNoEscopo&) = delete;
  TCancelamentoNoEscopo& operator=(const TCancelamentoNoEscopo&) = delete;

 private:
  const TCancelamento* anterior_;
};

// ---- Test hooks ---------------------------------------------------------------------------------

// Settings a test puts in place of the real ones (nullptr = the real ones). The caller keeps the
// object alive while installed. A CA given here is the only one trusted (in memory, never a file).
struct TAjustesHttp {
  QByteArray caPem;
  TTemposHttp get = kTemposGet;
  TTemposHttp post = kTemposPost;
  TTemposHttp download = kTemposDownload;
  int internet = -1;  // -1 ask the system, 0 offline, 1 online
};
void DefinirAjustesHttp(const TAjustesHttp* ajustes);

// Forgets the time of the last "sys.http.fail" line (tests).
void ReiniciarJanelaFalhaHttp();
