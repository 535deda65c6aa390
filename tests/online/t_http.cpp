// The HTTPS client against a local server: statuses, redirects, certificates, time-outs, sizes,
// downloads and the rate of its connection-failure log line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/apoio_online.h"
#include "core/urelogio.h"
#include "support/apoio.h"

using apoio::TCertificadoTeste;
using apoio::TRespostaTeste;
using apoio::TServidorHttps;

namespace {

// The checks count "sys.http.fail" lines in log_local, which each case or test clears or starts
// clean.
class Http : public apoio::TesteComLogLimpo {};

// Builds a canned reply for the test server from status, reason text and body.
TRespostaTeste Resposta(int status, const std::string& texto, const std::string& corpo) {
  TRespostaTeste r;
  r.status = status;
  r.texto = texto;
  r.corpo = corpo;
  return r;
}

// A port on 127.0.0.1 where nothing listens.
int PortaFechada() {
  // Opens a silent listener only to obtain a free port. The listener closes when the block ends,
  // so connecting to that port is refused.
  int porta;
  {
    apoio::TOuvinteMudo o;
    porta = o.Porta();
  }
  return porta;
}

// A row of the GET table. preparar may queue replies on the server, point redirects at the silent
// listener, or tighten the client's time limits.
struct CasoGet {
  const char* nome;
  std::function<void(TServidorHttps&, apoio::TOuvinteMudo&, apoio::ClienteDeTeste&)> preparar;
  const char* caminho;
  bool ok;
  int status;
  const char* corpo;  // expected body (nullptr: not checked; "" empty)
  bool registraFalha; // a "sys.http.fail" line
};

// The 404 row keeps its JSON body while the 502 row's body comes back empty, so bodies are passed
// on only for some error statuses.
TEST_F(Http, GetDaTabelaDeCasos) {
  // Exactly the size limit. The "one byte over" row adds one more byte to it.
  const std::string grande(kMaxCorpoResposta, 'x');
  const CasoGet casos[] = {
      {"200 com JSON", [](auto& s, auto&, auto&) { s.Enfileirar(Resposta(200, "OK", "{\"ok\":true}")); }, "/a",
       true, 200, "{\"ok\":true}", false},
      {"204 sem corpo", [](auto& s, auto&, auto&) { s.Enfileirar(Resposta(204, "No Content", "")); }, "/a", true,
       204, "", false},
      {"404 com JSON", [](auto& s, auto&, auto&) { s.Enfileirar(Resposta(404, "Not Found", "{\"code\":\"x\"}")); },
       "/a", false, 404, "{\"code\":\"x\"}", false},
      {"502 fora da lista: corpo vazio",
       [](auto& s, auto&, auto&) { s.Enfileirar(Resposta(502, "Bad Gateway", "{\"ok\":true}")); }, "/a", false, 502,
       "", false},
      {"redirecionamento para https",
       [](auto& s, auto&, auto&) {
         // A redirect to another https path on the same server is followed.
         TRespostaTeste r = Resposta(302, "Found", "");
         r.local = s.Url(QStringLiteral("/destino")).toStdString();
         s.DefinirParaCaminho("/a", r);
         s.DefinirParaCaminho("/destino", Resposta(200, "OK", "fim"));
       },
       "/a", true, 200, "fim", false},
      {"redirecionamento para http nunca chega ao destino",
       [](auto& s, auto& o, auto&) {
         // A redirect to plain http pointing at the silent listener. The per-case listener check
         // shows it is never contacted.
         TRespostaTeste r = Resposta(302, "Found", "");
         r.local = "http://127.0.0.1:" + std::to_string(o.Porta()) + "/x";
         s.DefinirParaCaminho("/a", r);
       },
       "/a", false, -1, nullptr, true},
      {"seis redirecionamentos",
       [](auto& s, auto&, auto&) {
         // Chains /a to /r1 and on to /r6, six redirects in all. The request fails with -1, so six
         // hops are more than the client follows.
         for (int i = 0; i < 6; ++i) {
           TRespostaTeste r = Resposta(302, "Found", "");
           r.local = s.Url(QStringLiteral("/r%1").arg(i + 1)).toStdString();
           s.DefinirParaCaminho(i == 0 ? "/a" : "/r" + std::to_string(i), r);
         }
         s.DefinirParaCaminho("/r6", Resposta(200, "OK", "longe demais"));
       },
       "/a", false, -1, nullptr, true},
      {"handshake parado",
       [](auto& s, auto&, auto& c) {
         // A 600 ms connection limit against a handshake that never completes.
         c.Ajustes().get.conexaoMs = 600;
         TRespostaTeste r;
         r.travarHandshake = true;
         s.Enfileirar(r);
       },
       "/a", false, -1, nullptr, true},
      {"servidor mudo depois do pedido",
       [](auto& s, auto&, auto& c) {
         // The server reads the request and then sends nothing, so the 600 ms idle limit ends the
         // request.
         c.Ajustes().get.ociosoMs = 600;
         TRespostaTeste r;
         r.silencio = true;
         s.Enfileirar(r);
       },
       "/a", false, -1, nullptr, true},
      {"gotejamento além do tempo total",
       [](auto& s, auto&, auto& c) {
         // The body arrives slowly with 50 ms pauses, so no single gap trips the idle limit, but
         // the whole transfer exceeds the 1200 ms total.
         c.Ajustes().get.totalMs = 1200;
         TRespostaTeste r = Resposta(200, "OK", std::string(60, 'g'));
         r.gotejarMs = 50;
         s.Enfileirar(r);
       },
       "/a", false, -1, nullptr, true},
      {"corpo no limite",
       [&grande](auto& s, auto&, auto&) { s.Enfileirar(Resposta(200, "OK", grande)); }, "/a", true, 200, nullptr,
       false},
      {"corpo um byte acima do limite",
       [&grande](auto& s, auto&, auto&) { s.Enfileirar(Resposta(200, "OK", grande + "y")); }, "/a", false, -1,
       nullptr, true},
  };
  // Each case gets its own client settings, server and listener. The log is cleared so each
  // failure line is counted per case.
  for (const CasoGet& c : casos) {
    SCOPED_TRACE(c.nome);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    apoio::ClienteDeTeste cliente;
    TServidorHttps s;
    apoio::TOuvinteMudo ouvinte;
    c.preparar(s, ouvinte, cliente);
    int status = 0;
    QString corpo, cab, texto;
    const bool ok = HttpGetJson(s.Url(QString::fromLatin1(c.caminho)), status, corpo, cab, texto);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(status, c.status);
    if (c.corpo) {
      EXPECT_EQ(corpo, QString::fromUtf8(c.corpo));
    }
    // Transport-level failures report status -1 and put the error text in the body.
    if (c.status == -1) {
      EXPECT_FALSE(corpo.isEmpty()) << "the error text goes into the body";
    }
    EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("sys.http.fail")), c.registraFalha ? 1 : 0);
    // Holds for every case, including the http redirect aimed at this listener.
    EXPECT_EQ(ouvinte.Conexoes(), 0);
    s.Parar();
  }
}

TEST_F(Http, CabecalhosDoPedidoEDaResposta) {
  apoio::ClienteDeTeste cliente;
  TServidorHttps s;
  s.Enfileirar(Resposta(201, "Created", "{}"));
  int status = 0;
  QString corpo, cab, texto;
  const QString json = QStringLiteral("{\"nome\":\"Zélia\"}");
  // The query string travels unchanged in the request path.
  EXPECT_TRUE(HttpPostJson(s.Url(QStringLiteral("/p?x=1")), json, status, corpo, cab, texto));
  EXPECT_EQ(status, 201);
  EXPECT_EQ(texto, QStringLiteral("Created"));
  EXPECT_TRUE(cab.contains(QStringLiteral("Content-Type: application/json"))) << cab.toStdString();
  // The returned headers exclude the status line.
  EXPECT_FALSE(cab.contains(QStringLiteral("HTTP/1.1")));
  ASSERT_EQ(s.Pedidos(), 1);
  apoio::TPedidoTeste p = s.PedidosRecebidos().front();
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.caminho, "/p?x=1");
  EXPECT_EQ(p.corpo, json.toStdString());
  // The test server stores header names in lower case.
  EXPECT_EQ(p.cabecalhos["user-agent"], "Ciranduvel");
  EXPECT_EQ(p.cabecalhos["accept"], "application/json, text/plain, */*");
  EXPECT_EQ(p.cabecalhos["content-type"], "application/json; charset=UTF-8");

  s.Enfileirar(Resposta(200, "OK", "{}"));
  EXPECT_TRUE(HttpGetJson(s.Url(QStringLiteral("/g")), status, corpo, cab, texto));
  const apoio::TPedidoTeste g = s.PedidosRecebidos().back();
  EXPECT_EQ(g.metodo, "GET");
  // A GET sends no Content-Type.
  EXPECT_EQ(g.cabecalhos.count("content-type"), 0u);
}

// Wrong host, expired and foreign-CA certificates each get a TLS connection but never an HTTP
// request.
TEST_F(Http, CertificadoRuimNuncaEntregaOPedido) {
  for (TCertificadoTeste tipo : {TCertificadoTeste::OutroHost, TCertificadoTeste::Vencido, TCertificadoTeste::OutraCa}) {
    SCOPED_TRACE(static_cast<int>(tipo));
    apoio::ClienteDeTeste cliente;
    TServidorHttps s(tipo);
    s.DefinirPadrao(Resposta(200, "OK", "{\"ok\":true}"));
    int status = 0;
    QString corpo, cab, texto;
    EXPECT_FALSE(HttpGetJson(s.Url(QStringLiteral("/a")), status, corpo, cab, texto));
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(corpo.isEmpty());
    EXPECT_EQ(s.Pedidos(), 0);
    EXPECT_GE(s.Conexoes(), 1);
  }
  // Without the test CA a good certificate of the test server is refused too: nothing but the
  // system store is trusted.
  TAjustesHttp semCa;
  semCa.internet = 1;
  DefinirAjustesHttp(&semCa);
  TServidorHttps s;
  s.DefinirPadrao(Resposta(200, "OK", "{}"));
  int status = 0;
  QString corpo, cab, texto;
  EXPECT_FALSE(HttpGetJson(s.Url(QStringLiteral("/a")), status, corpo, cab, texto));
  EXPECT_EQ(s.Pedidos(), 0);
  DefinirAjustesHttp(nullptr);
}

// Rejected from the scheme alone, for GET, POST and download, with no file created and no
// connection made.
TEST_F(Http, EnderecoQueNaoEhHttpsRecusadoAntesDeConectar) {
  apoio::ClienteDeTeste cliente;
  apoio::TOuvinteMudo o;
  const QString url = QStringLiteral("http://127.0.0.1:%1/a").arg(o.Porta());
  int status = 0;
  QString corpo, cab, texto, erro;
  EXPECT_FALSE(HttpGetJson(url, status, corpo, cab, texto));
  EXPECT_EQ(status, -1);
  EXPECT_EQ(corpo, QStringLiteral("URL deve ser HTTPS."));
  EXPECT_FALSE(HttpPostJson(url, QStringLiteral("{}"), status, corpo, cab, texto));
  EXPECT_EQ(corpo, QStringLiteral("URL deve ser HTTPS."));
  const QString destino = apoio::NovaPasta() + QStringLiteral("/f.bin");
  EXPECT_FALSE(BaixarArquivoHttps(url, destino, 0, status, erro));
  EXPECT_EQ(erro, QStringLiteral("URL deve ser HTTPS."));
  EXPECT_FALSE(QFile::exists(destino));
  // Gives any stray connection time to reach the listener before it is counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(o.Conexoes(), 0);
}

TEST_F(Http, LinhaDeFalhaNoMaximoUmaACada30Segundos) {
  apoio::ClienteDeTeste cliente;
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  // A refused connection fails at once, so each call produces a failure.
  const QString url = QStringLiteral("https://127.0.0.1:%1/a").arg(PortaFechada());
  int status = 0;
  QString corpo, cab, texto;
  auto falhar = [&] { EXPECT_FALSE(HttpGetJson(url, status, corpo, cab, texto)); };
  // The first failure writes a line. A second failure 10 s later does not.
  falhar();
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("sys.http.fail")), 1);
  relogio.Avancar(10000);
  falhar();
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("sys.http.fail")), 1);
  relogio.Avancar(21000);  // 31 s after the first
  // The POST shares the GET's window, so the 31 s gap opens it.
  EXPECT_FALSE(HttpPostJson(url, QStringLiteral("{}"), status, corpo, cab, texto));
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("sys.http.fail")), 2);
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("sys.http.fail")).contains(QStringLiteral("Falha de conexão com o servidor: ")));
  // A wall clock set back does not open the window again.
  relogio.DefinirUtc(relogio.AgoraUtc().addDays(-1));
  // Monotonic time has not moved since the second line, so this is still inside its 30 s window.
  falhar();
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("sys.http.fail")), 2);

  // Two threads failing together write one line between them.
  relogio.Avancar(31000);
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  std::thread a([&] {
    int st;
    QString c, h, t;
    HttpGetJson(url, st, c, h, t);
  });
  std::thread b([&] {
    int st;
    QString c, h, t;
    HttpPostJson(url, QStringLiteral("{}"), st, c, h, t);
  });
  a.join();
  b.join();
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("sys.http.fail")), 1);
}

// Concurrent first calls must both succeed, and a later call still reports ready.
TEST(Tls, PreparadoUmaVezParaTodasAsThreads) {
  bool a = false, b = false;
  std::thread ta([&a] { a = GarantirOpenSSL(); });
  std::thread tb([&b] { b = GarantirOpenSSL(); });
  ta.join();
  tb.join();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_TRUE(GarantirOpenSSL());
}

TEST_F(Http, CancelamentoEncerraOPedidoComoSemResposta) {
  // Long time limits, so against the silent server only the cancellation can end the request.
  apoio::ClienteDeTeste cliente(2000, 60000, 60000);
  TServidorHttps s;
  TRespostaTeste r;
  r.silencio = true;
  s.DefinirPadrao(r);
  TCancelamento c;
  int status = 0;
  QString corpo;
  std::thread t([&] {
    // The cancellation token is installed in the worker thread, where the request runs.
    TCancelamentoNoEscopo escopo(&c);
    QString cab, texto;
    HttpGetJson(s.Url(QStringLiteral("/a")), status, corpo, cab, texto);
  });
  while (s.Pedidos() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  c.Cancelar();
  t.join();
  EXPECT_EQ(status, -1);
  EXPECT_EQ(corpo, QStringLiteral("Requisição cancelada."));
}

// ---- Downloads ------------------------------------------------------------------------------------

struct CasoDownload {
  const char* nome;
  // Body the server sends.
  std::string corpo;
  // Content-Length to advertise, or -1 for none.
  qint64 anunciado;
  // Closes the connection before the whole body is sent.
  bool cortar;
  int status;
  // Size limit in bytes. The "sem limite" row shows 0 means none.
  qint64 limite;
  bool ok;
  const char* erro;  // prefix of the expected error
};

TEST_F(Http, DownloadDaTabelaDeCasos) {
  // 4096 bytes, exactly the limit in the first row.
  const std::string dados(4096, 'd');
  const CasoDownload casos[] = {
      {"no limite", dados, -1, false, 200, 4096, true, ""},
      {"sem limite", dados, -1, false, 200, 0, true, ""},
      {"um byte acima", dados + "e", -1, false, 200, 4096, false, "Arquivo excede o limite permitido."},
      {"anunciado acima", dados, 10 * 4096, true, 200, 4096, false, "Arquivo excede o limite permitido."},
      {"cortado no meio", dados, -1, true, 200, 0, false, "Falha ao baixar: "},
      {"404", "{\"x\":1}", -1, false, 404, 0, false, "Falha ao baixar: HTTP/1.1 404"},
  };
  for (const CasoDownload& c : casos) {
    SCOPED_TRACE(c.nome);
    apoio::ClienteDeTeste cliente;
    TServidorHttps s;
    TRespostaTeste r = Resposta(c.status, c.status == 200 ? "OK" : "Not Found", c.corpo);
    r.tipo = "application/octet-stream";
    r.anunciado = c.anunciado;
    r.cortar = c.cortar;
    s.Enfileirar(r);
    // The parent folders do not exist yet. Successful rows expect the file there, so the download
    // creates them.
    const QString destino = apoio::NovaPasta() + QStringLiteral("/sub/pasta/arquivo.bin");
    int status = 0;
    QString erro;
    const bool ok = BaixarArquivoHttps(s.Url(QStringLiteral("/f")), destino, c.limite, status, erro);
    EXPECT_EQ(ok, c.ok) << erro.toStdString();
    if (c.ok) {
      EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    } else {
      EXPECT_TRUE(erro.startsWith(QString::fromUtf8(c.erro))) << erro.toStdString();
    }
    // A failed download leaves no file at the destination.
    EXPECT_EQ(QFile::exists(destino), c.ok);
    if (c.ok) {
      EXPECT_EQ(status, 200);
      QFile f(destino);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll().toStdString(), c.corpo);
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(destino).constData(), &st), 0);
      // The saved file is readable and writable only by its owner.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    if (c.status == 404) {
      EXPECT_EQ(status, 404);
    }
  }
}

// An existing file, a symlink and a path under a regular file are each refused before any request
// reaches the server.
TEST_F(Http, DownloadNuncaSobrescreveNemSegueLink) {
  apoio::ClienteDeTeste cliente;
  TServidorHttps s;
  s.DefinirPadrao(Resposta(200, "OK", "novo"));
  const QString pasta = apoio::NovaPasta();
  const QString existente = pasta + QStringLiteral("/existe.bin");
  {
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  const QString alvo = pasta + QStringLiteral("/alvo.txt");
  {
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("intocado");
  }
  const QString link = pasta + QStringLiteral("/link.bin");
  ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(link).constData()), 0);
  const QString sobArquivo = existente + QStringLiteral("/dentro.bin");  // parent is a file

  for (const QString& destino : {existente, link, sobArquivo}) {
    SCOPED_TRACE(destino.toStdString());
    int status = 0;
    QString erro;
    EXPECT_FALSE(BaixarArquivoHttps(s.Url(QStringLiteral("/f")), destino, 0, status, erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha ao baixar: "))) << erro.toStdString();
  }
  EXPECT_EQ(s.Pedidos(), 0);
  QFile a(existente), b(alvo);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray("antigo"));
  EXPECT_EQ(b.readAll(), QByteArray("intocado"));
  // The link is left in place and its target is unchanged.
  EXPECT_TRUE(QFileInfo(link).isSymLink());

  // Parameters and the scheme in capitals.
  int status = 0;
  QString erro;
  // A blank URL or a blank destination fails the parameter check.
  EXPECT_FALSE(BaixarArquivoHttps(QStringLiteral("  "), pasta + QStringLiteral("/x"), 0, status, erro));
  EXPECT_EQ(erro, QStringLiteral("Parâmetros inválidos."));
  EXPECT_FALSE(BaixarArquivoHttps(s.Url(QStringLiteral("/f")), QStringLiteral(" "), 0, status, erro));
  EXPECT_EQ(erro, QStringLiteral("Parâmetros inválidos."));
  QString maiusculas = s.Url(QStringLiteral("/f"));
  maiusculas.replace(QStringLiteral("https://"), QStringLiteral("HTTPS://"));
  // The scheme check ignores case, and the 4-byte body fits the 100-byte limit.
  EXPECT_TRUE(BaixarArquivoHttps(maiusculas, pasta + QStringLiteral("/novo.bin"), 100, status, erro))
      << erro.toStdString();
}

}  // namespace
