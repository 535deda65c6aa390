#pragma once
// A small HTTPS server inside the test process, on 127.0.0.1 and a free port, playing scripted
// replies. Its certificates come from a test CA made at first use (in memory); the client trusts it
// only through TAjustesHttp::caPem. Also a plain TCP listener that counts connections (a redirect
// target that must never be reached, or a server that never answers).
#include <QByteArray>
#include <QString>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace apoio {

// PEM of the test CA the good certificates are signed by.
const QByteArray& CaTestePem();

enum class TCertificadoTeste {
  Bom,        // signed by the test CA, SAN IP 127.0.0.1
  OutroHost,  // signed by the test CA, for another host name only
  Vencido,    // signed by the test CA, expired yesterday
  OutraCa,    // SAN IP 127.0.0.1 but signed by a CA the client does not know
};

struct TRespostaTeste {
  int status = 200;
  std::string texto = "OK";            // reason phrase
  std::string corpo;
  std::string tipo = "application/json";
  std::string local;                   // Location header (a redirect)
  int atrasoMs = 0;                    // before the reply
  int gotejarMs = 0;                   // > 0: the body one byte at a time, this far apart
  bool travarHandshake = false;        // accept the connection, never do TLS
  bool silencio = false;               // read the request, never answer
  qint64 anunciado = -1;               // Content-Length sent (-1 = the body's size)
  bool cortar = false;                 // close after half the body
};

struct TPedidoTeste {
  std::string metodo;
  std::string caminho;
  std::map<std::string, std::string> cabecalhos;  // names in lower case
  std::string corpo;
};

class TServidorHttps {
 public:
  explicit TServidorHttps(TCertificadoTeste cert = TCertificadoTeste::Bom);
  ~TServidorHttps();
  TServidorHttps(const TServidorHttps&) = delete;
  TServidorHttps& operator=(const TServidorHttps&) = delete;

  int Porta() const { return porta_; }
  QString Url(const QString& caminho = QString()) const;  // https://127.0.0.1:<port><path>

  // Replies played in order; once used up, the default reply answers.
  void Enfileirar(const TRespostaTeste& r);
  void DefinirPadrao(const TRespostaTeste& r);
  // Reply by path (checked before the queue).
  void DefinirParaCaminho(const std::string& caminho, const TRespostaTeste& r);

  int Conexoes() const { return conexoes_; }
  int Pedidos() const;
  std::vector<TPedidoTeste> PedidosRecebidos() const;
  int PedidosPara(const std::string& caminho) const;
  void Parar();

 private:
  void Aceitar();
  void Atender(int fd);
  TRespostaTeste Escolher(const std::string& caminho);

  void* ctx_ = nullptr;  // SSL_CTX
  int fdEscuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<int> conexoes_{0};
  std::thread aceitador_;
  mutable std::mutex m_;
  std::vector<std::thread> atendentes_;
  std::vector<int> clientes_;
  std::deque<TRespostaTeste> fila_;
  std::map<std::string, TRespostaTeste> porCaminho_;
  TRespostaTeste padrao_;
  std::vector<TPedidoTeste> pedidos_;
};

// Accepts TCP connections on 127.0.0.1, counts them and never sends a byte.
class TOuvinteMudo {
 public:
  TOuvinteMudo();
  ~TOuvinteMudo();
  int Porta() const { return porta_; }
  int Conexoes() const { return conexoes_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<int> conexoes_{0};
  std::mutex m_;
  std::vector<int> clientes_;
  std::thread t_;
};

}  // namespace apoio
