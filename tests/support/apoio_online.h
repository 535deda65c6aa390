#pragma once
// Shared pieces of the online tests: the client pointed at a local HTTPS server with short times,
// the web-service site, and readable values in failure messages.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/ulog.h"
#include "online/ubridge.h"
#include "online/uhttp.h"
#include "support/banco_teste.h"
#include "support/servidor_https.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace apoio {

// Paths of the web service the tests answer.
inline const std::string kPing = "/wp-json/ciranduvel/v1/ping";
inline const std::string kPull = "/wp-json/ciranduvel/v1/comms/pull";
inline const std::string kAck = "/wp-json/ciranduvel/v1/comms/ack";

// A reply of the test server with the given status and body.
inline TRespostaTeste Resposta(int status, const std::string& corpo, const std::string& tipo = "application/json") {
  TRespostaTeste r;
  r.status = status;
  r.texto = status == 200 ? "OK" : "Status";
  r.corpo = corpo;
  r.tipo = tipo;
  return r;
}

// A fresh database with an empty local log for each test.
class TesteComLogLimpo : public ::testing::Test {
 protected:
  void SetUp() override {
    NovoBanco(dtm);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
  }
  void TearDown() override { FecharBanco(dtm); }
  std::unique_ptr<TDtm> dtm;
};

// The whole file, empty when it cannot be read.
inline QByteArray LerArquivo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PNG picture of one colour.
inline std::string Png(int largura, int altura, Qt::GlobalColor cor) {
  QImage img(largura, altura, QImage::Format_RGB32);
  img.fill(cor);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b.toStdString();
}

// Replies nested up to what a reader takes and past it, each built on a reply the reader accepts
// (inicio: a JSON object without its closing brace) with one more member "x". lido: still read.
struct TCorpoAninhado {
  const char* nome;
  std::string corpo;
  bool lido;
};
inline std::vector<TCorpoAninhado> CorposAninhados(const std::string& inicio) {
  const auto listas = [&inicio](int n) { return inicio + ",\"x\":" + std::string(n, '[') + std::string(n, ']') + "}"; };
  const auto objetos = [&inicio](int n) {
    std::string s = inicio + ",\"x\":";
    for (int i = 0; i < n; ++i) s += "{\"a\":";
    return s + "1" + std::string(n, '}') + "}";
  };
  const int limite = kProfundidadeMaxJson - 1;  // the reply's own object is one level
  return {
      {"listas no limite", listas(limite), true},
      {"objetos no limite", objetos(limite), true},
      {"colchetes dentro de um texto", inicio + ",\"x\":\"" + std::string(150000, '[') + "\\\"[{\"}", true},
      {"uma lista além do limite", listas(limite + 1), false},
      {"um objeto além do limite", objetos(limite + 1), false},
      {"150 000 listas (300 KB)",
       inicio + ",\"x\":" + std::string(150000, '[') + std::string(150000, ']') + ",\"y\":1}", false},
      {"150 000 objetos", objetos(150000), false},
  };
}

// Requests for a path, whatever their query.
inline int PedidosSemConsulta(const TServidorHttps& s, const std::string& caminho) {
  int n = 0;
  for (const auto& p : s.PedidosRecebidos())
    if (p.caminho.substr(0, p.caminho.find('?')) == caminho) ++n;
  return n;
}

// While alive: the test CA trusted, short time-outs, the connection state online.
class ClienteDeTeste {
 public:
  explicit ClienteDeTeste(int conexaoMs = 2000, int ociosoMs = 2000, int totalMs = 8000) {
    a_.caPem = CaTestePem();
    a_.get = TTemposHttp{conexaoMs, ociosoMs, totalMs};
    a_.post = a_.get;
    a_.download = a_.get;
    a_.internet = 1;
    DefinirAjustesHttp(&a_);
    ReiniciarJanelaFalhaHttp();
  }
  ~ClienteDeTeste() {
    DefinirAjustesHttp(nullptr);
    ReiniciarJanelaFalhaHttp();
  }
  TAjustesHttp& Ajustes() { return a_; }

 private:
  TAjustesHttp a_;
};

// The site of a test program: none, whatever the build names in CIRANDUVEL_URL_SITE (set before the
// first test of the programs with the web-service client, see sem_site.cpp).
inline void SemSiteDaCompilacao() {
  static const QString semSite;
  DefinirUrlSiteNoTeste(&semSite);
}

// While alive, UrlSite is the given address (a service the test started); no site again afterwards.
class SiteNoTeste {
 public:
  explicit SiteNoTeste(const QString& site) : site_(site) { DefinirUrlSiteNoTeste(&site_); }
  ~SiteNoTeste() { SemSiteDaCompilacao(); }

 private:
  QString site_;
};

// Lines of log_local whose technical code is the given one (lines from other threads delivered first).
inline int LinhasComCodigo(const QString& codigo) {
  QCoreApplication::processEvents();
  int n = 0;
  for (const QString& l : LinhasDoLog())
    if (l.contains(QStringLiteral("] ") + codigo + QStringLiteral(" | "))) ++n;
  return n;
}

inline QString LinhaComCodigo(const QString& codigo) {
  QCoreApplication::processEvents();
  for (const QString& l : LinhasDoLog())
    if (l.contains(QStringLiteral("] ") + codigo + QStringLiteral(" | "))) return l;
  return QString();
}

}  // namespace apoio
