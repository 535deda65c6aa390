// Notices without the window: the notice record, the pull request and its replies, the pictures the
// worker fetches, the acknowledgements queue and the hand-over of a batch to the user-interface thread.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <memory>
#include <sys/stat.h>

#include "core/uini.h"
#include "online/ucomunicados.h"
#include "support/apoio.h"
#include "support/apoio_online.h"

using apoio::kPing;
using apoio::kAck;
using apoio::kPull;
using apoio::PedidosSemConsulta;
using apoio::Resposta;
using apoio::TRespostaTeste;

namespace {


TJson J(const char* texto) { return TJson::parse(texto); }

// Each item pits a first key name against a second one carrying "não": the first name wins when it
// holds a string, and its value is trimmed. The tipo is trimmed and lowercased. The options come
// from the nested radio object and keep five places: an empty one stays empty, and 3 and true
// become their text. An empty link label falls back to "Acessar".
TEST(Comunicados, LerComunicadoDaTabelaDeChaves) {
  TMsgComunicado m;
  ASSERT_TRUE(LerComunicado(J(R"({"id":7,"tipo":" ALERTA ","topo":" Título ","titulo_topo":"não","texto":" Olá ",
      "mensagem":"não","imagem":"https://x/a.png","imagem_url":"não",
      "radio":{"titulo":" Escolha ","opcoes":[" um ","",3,true,"cinco","seis","sete"]},
      "radio_titulo":"não","opcoes":["não"],"check":" Li ","check_texto":"não",
      "link":{"url":" https://x/p ","label":""},"link_url":"não","link_label":"não"})"),
                            QStringLiteral("novidades"), m));
  EXPECT_EQ(m.id, 7);
  EXPECT_EQ(m.tipo, QStringLiteral("alerta"));
  EXPECT_EQ(m.titulo, QStringLiteral("Título"));
  EXPECT_EQ(m.texto, QStringLiteral("Olá"));
  EXPECT_EQ(m.imagem, QStringLiteral("https://x/a.png"));
  EXPECT_EQ(m.radio_titulo, QStringLiteral("Escolha"));
  EXPECT_EQ(m.opcoes, (std::array<QString, 5>{QStringLiteral("um"), QString(), QStringLiteral("3"),
                                              QStringLiteral("true"), QStringLiteral("cinco")}));
  EXPECT_EQ(m.check_texto, QStringLiteral("Li"));
  EXPECT_EQ(m.link_url, QStringLiteral("https://x/p"));
  EXPECT_EQ(m.link_label, QStringLiteral("Acessar"));

  // The second names, a member that is not a string counting as absent, another tipo word.
  ASSERT_TRUE(LerComunicado(J(R"({"id":8,"tipo":"promo","topo":5,"titulo_topo":"T2","mensagem":"M2",
      "imagem_url":"https://x/b.jpg","radio_titulo":"R","opcoes":["a","b"],"check":false,"check_texto":"C",
      "link_url":"https://x/q","link_label":"Ver"})"),
                            QStringLiteral("novidades"), m));
  EXPECT_EQ(m.tipo, QStringLiteral("novidades"));
  EXPECT_EQ(m.titulo, QStringLiteral("T2"));
  EXPECT_EQ(m.texto, QStringLiteral("M2"));
  EXPECT_EQ(m.imagem, QStringLiteral("https://x/b.jpg"));
  EXPECT_EQ(m.radio_titulo, QStringLiteral("R"));
  EXPECT_EQ(m.opcoes[1], QStringLiteral("b"));
  EXPECT_EQ(m.check_texto, QStringLiteral("C"));
  EXPECT_EQ(m.link_label, QStringLiteral("Ver"));
  // Without any tipo word the list name decides: "outra" becomes "alerta", and the label default
  // still applies.
  ASSERT_TRUE(LerComunicado(J(R"({"id":9,"texto":"x","tipo":"outra"})"), QStringLiteral("alerta"), m));
  EXPECT_EQ(m.tipo, QStringLiteral("alerta"));
  EXPECT_EQ(m.link_label, QStringLiteral("Acessar"));

  // Refused: an id of zero, a negative id, an id given as text, a fraction, or 4294967297 (one
  // past 2^32); a text that is blank, not a string or missing; and a top level that is an array
  // instead of an object.
  const char* invalidos[] = {
      R"({"id":0,"texto":"x"})",     R"({"id":-3,"texto":"x"})",  R"({"id":"5","texto":"x"})",
      R"({"id":5,"texto":"   "})",   R"({"id":5,"texto":12})",    R"({"id":5})",
      R"({"id":1.5,"texto":"x"})",   R"({"id":4294967297,"texto":"x"})", R"([1,2])",
  };
  for (const char* c : invalidos) EXPECT_FALSE(LerComunicado(J(c), QStringLiteral("alerta"), m)) << c;
}

// True only when "alertas" or "novidades" is a non-empty array inside an object. An object in
// place of the list, an array at the top, an empty body or broken JSON all count as nothing to
// show.
TEST(Comunicados, TemComunicadosEPreparacao) {
  const struct {
    const char* corpo;
    bool tem;
  } casos[] = {
      {R"({"ok":true,"alertas":[{}],"novidades":[]})", true},
      {R"({"ok":true,"novidades":[1]})", true},
      {R"({"ok":true,"alertas":[],"novidades":[]})", false},
      {R"({"ok":true,"alertas":{"a":1}})", false},
      {R"([{"alertas":[1]}])", false},
      {"", false},
      {"{", false},
  };
  for (const auto& c : casos) EXPECT_EQ(TemComunicados(QString::fromUtf8(c.corpo)), c.tem) << c.corpo;

  TComunicadoPreparado p;
  // The title follows the trigger: "startup" gives "Início" and "new_vote" gives "Nova votação".
  // The alerts list gets the "notifica" header.
  ASSERT_TRUE(PrepararComunicado(J(R"({"id":1,"texto":"x"})"), QStringLiteral("alerta"), true, QStringLiteral("startup"), p));
  EXPECT_EQ(p.titulo, QStringLiteral("Início"));
  EXPECT_EQ(p.cabecalho, QStringLiteral("notifica"));
  ASSERT_TRUE(PrepararComunicado(J(R"({"id":1,"texto":"x"})"), QStringLiteral("alerta"), true, QStringLiteral("new_vote"), p));
  EXPECT_EQ(p.titulo, QStringLiteral("Nova votação"));
  // A blank "topo" with an unknown trigger falls back to the generic title "Aviso".
  ASSERT_TRUE(PrepararComunicado(J(R"({"id":1,"texto":"x","topo":"  "})"), QStringLiteral("alerta"), true, QStringLiteral("x"), p));
  EXPECT_EQ(p.titulo, QStringLiteral("Aviso"));
  // News: only with a picture address and with the setting on.
  EXPECT_FALSE(PrepararComunicado(J(R"({"id":1,"texto":"x"})"), QStringLiteral("novidades"), true, QStringLiteral("startup"), p));
  // News passes only with a picture address and the news setting on, and then uses the "comunica"
  // header.
  EXPECT_TRUE(PrepararComunicado(J(R"({"id":1,"texto":"x","imagem":"https://a/b.png"})"), QStringLiteral("novidades"), true,
                                 QStringLiteral("startup"), p));
  EXPECT_EQ(p.cabecalho, QStringLiteral("comunica"));
  EXPECT_FALSE(PrepararComunicado(J(R"({"id":1,"texto":"x","imagem":"https://a/b.png"})"), QStringLiteral("novidades"), false,
                                  QStringLiteral("startup"), p));
  // A news "tipo" inside the alerts list is news.
  EXPECT_FALSE(PrepararComunicado(J(R"({"id":1,"texto":"x","tipo":"novidades"})"), QStringLiteral("alerta"), true,
                                  QStringLiteral("startup"), p));
  // A JSON number instead of an object is refused.
  EXPECT_FALSE(PrepararComunicado(J("3"), QStringLiteral("alerta"), true, QStringLiteral("startup"), p));
}

// The extension is read from the path only, so the query is ignored: "foto.jpg?v=2.bmp" gives
// ".jpg", and a ".png" inside the query of a .webp gives ".img". Only png, jpg, jpeg and bmp are
// kept, lowercased. Any other ending, or none, becomes ".img".
TEST(Comunicados, EnderecosEExtensoes) {
  const struct {
    const char* url;
    const char* ext;
  } exts[] = {
      {"https://a/b/foto.PNG", ".png"},   {"https://a/foto.jpg?v=2.bmp", ".jpg"}, {"https://a/x.jpeg", ".jpeg"},
      {"https://a/x.bmp", ".bmp"},        {"https://a/x.gif", ".img"},           {"https://a/png", ".img"},
      {"https://a/x.webp?f=.png", ".img"},
  };
  for (const auto& c : exts) EXPECT_EQ(ExtensaoImagemComunicado(QString::fromLatin1(c.url)), QString::fromLatin1(c.ext)) << c.url;
  // Only http or https with a host passes, in any letter case. A bare scheme, file, javascript,
  // ftp, mailto, a plain path or a host without a scheme are refused.
  for (const char* ok : {"https://ciranduvel.com.br/p", "http://exemplo.org", "HTTPS://A.B/c?d=e"})
    EXPECT_TRUE(EnderecoWebValido(QString::fromLatin1(ok))) << ok;
  for (const char* nao : {"", "file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "ftp://a/b", "https://",
                          "mailto:a@b.c", "www.site.com"})
    EXPECT_FALSE(EnderecoWebValido(QString::fromLatin1(nao))) << nao;
}

// Fixed machine facts make the install id and machine hashes the same on every run. Ping and ack
// answer ok by default, so each test sets only the pull reply or the pictures it needs.
class ComunicadosServidor : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoBanco(dtm);
    fatos.nomeComputador = QStringLiteral("pc-teste");
    fatos.nomeUsuario = QStringLiteral("ana");
    fatos.serialVolume = QStringLiteral("0A1B2C3D");
    fatos.machineGuid = QStringLiteral("guid");
    fatos.macPrimario = QStringLiteral("001122334455");
    DefinirFatosMaquinaNoTeste(&fatos);
    servidor = std::make_unique<apoio::TServidorHttps>();
    site = std::make_unique<apoio::SiteNoTeste>(servidor->Url());
    servidor->DefinirParaCaminho(kPing, Resposta(200, "{\"ok\":true}"));
    servidor->DefinirParaCaminho(kAck, Resposta(200, "{\"ok\":true}"));
  }
  void TearDown() override {
    servidor->Parar();
    site.reset();
    DefinirFatosMaquinaNoTeste(nullptr);
    apoio::FecharBanco(dtm);
  }
  // Pictures are served under /img/ on the local HTTPS service. UrlImagem builds the matching
  // https address for the test cases.
  void Imagem(const std::string& nome, const TRespostaTeste& r) { servidor->DefinirParaCaminho("/img/" + nome, r); }
  std::string UrlImagem(const std::string& nome) const { return servidor->Url().toStdString() + "/img/" + nome; }
  // Keeps only the requests to the ack path, in the order the service received them, so they can
  // be matched one for one with what was sent.
  std::vector<apoio::TPedidoTeste> Acks() const {
    std::vector<apoio::TPedidoTeste> r;
    for (const auto& p : servidor->PedidosRecebidos())
      if (p.caminho == kAck) r.push_back(p);
    return r;
  }

  std::unique_ptr<TDtm> dtm;
  TFatosMaquina fatos;
  apoio::ClienteDeTeste cliente;
  std::unique_ptr<apoio::TServidorHttps> servidor;
  std::unique_ptr<apoio::SiteNoTeste> site;
};

// Each case makes one pull. Success needs status 200, JSON, and "ok" true. An "ok" that is false
// or missing fails even when the lists are filled.
TEST_F(ComunicadosServidor, PullComAIdentidadeNaOrdemERespostas) {
  const struct {
    const char* nome;
    int status;
    std::string corpo;
    bool ok;
  } casos[] = {
      {"ok", 200, R"({"ok":true,"alertas":[]})", true},
      {"ok falso com listas", 200, R"({"ok":false,"alertas":[{"id":1,"texto":"x"}]})", false},
      {"ok ausente", 200, R"({"alertas":[{"id":1,"texto":"x"}]})", false},
      {"não é JSON", 200, "manutenção", false},
      {"status 500", 500, R"({"ok":true})", false},
      {"status 404", 404, R"({"ok":true})", false},
  };
  for (const auto& c : casos) {
    servidor->DefinirParaCaminho(kPull, Resposta(c.status, c.corpo));
    TIdentidadeComunicado ident;
    QString corpo;
    EXPECT_EQ(BuscarComunicados(QStringLiteral("startup"), ident, corpo), c.ok) << c.nome;
  }
  const auto pedidos = servidor->PedidosRecebidos();
  ASSERT_FALSE(pedidos.empty());
  std::string pull;
  // The last pull path, query included, is compared whole. This pins the order of the identity
  // fields, the trigger and the app version.
  for (const auto& p : pedidos)
    if (p.caminho.rfind(kPull, 0) == 0) pull = p.caminho;
  const QString id = ObterInstallId();
  const std::string esperado = kPull + "?install_id=" + id.toStdString() + "&machine_hash=" +
                               MachineHashV2().toStdString() + "&machine_hash_legacy=" +
                               MachineHashLegacy().toStdString() + "&trigger=startup&versao_app=10.4";
  EXPECT_EQ(pull, esperado);
  // Six cases, six pulls. Counting without the query adds them up even though each carries its own
  // query.
  EXPECT_EQ(PedidosSemConsulta(*servidor, kPull), 6);

  // Another trigger, a service that does not answer its ping, an empty site: no pull.
  TIdentidadeComunicado ident;
  QString corpo;
  // An unknown trigger sends no pull, and neither does a ping answered with 500. The pull count
  // stays at six.
  EXPECT_FALSE(BuscarComunicados(QStringLiteral("outro"), ident, corpo));
  servidor->DefinirParaCaminho(kPing, Resposta(500, "{}"));
  EXPECT_FALSE(BuscarComunicados(QStringLiteral("new_vote"), ident, corpo));
  EXPECT_EQ(PedidosSemConsulta(*servidor, kPull), 6);
  const int antes = servidor->Pedidos();
  {
    // With an empty site address nothing reaches the service: no pull, Iniciar refuses, and an ack
    // is dropped, yet the queue still reports it finished within the timeout.
    apoio::SiteNoTeste vazio{QString()};
    EXPECT_FALSE(BuscarComunicados(QStringLiteral("startup"), ident, corpo));
    TComunicados c;
    EXPECT_FALSE(c.Iniciar(QStringLiteral("startup")));
    TFilaAcksComunicados fila;
    fila.Enviar(TAckComunicado{});
    EXPECT_TRUE(fila.Aguardar(1000));
  }
  EXPECT_EQ(servidor->Pedidos(), antes);
}

TEST_F(ComunicadosServidor, PullAninhadoDemaisERecusado) {
  // Each nested body must give the same verdict in BuscarComunicados and in TemComunicados, as
  // CorposAninhados marks it readable or not.
  for (const auto& c : apoio::CorposAninhados(R"({"ok":true,"alertas":[{"id":1,"texto":"Aviso"}])")) {
    SCOPED_TRACE(c.nome);
    servidor->DefinirParaCaminho(kPull, Resposta(200, c.corpo));
    TIdentidadeComunicado ident;
    QString corpo;
    EXPECT_EQ(BuscarComunicados(QStringLiteral("startup"), ident, corpo), c.lido);
    EXPECT_EQ(TemComunicados(QString::fromStdString(c.corpo)), c.lido);
  }
}

TEST_F(ComunicadosServidor, ImagensBaixadasNumaPastaPrivadaELidasPeloConteudo) {
  const std::string png = apoio::Png(40, 20, Qt::red);
  Imagem("boa.png", Resposta(200, png, "image/png"));
  Imagem("conteudo.jpg", Resposta(200, png, "image/jpeg"));  // a PNG under another name
  Imagem("falta.png", Resposta(404, "não há"));
  Imagem("texto.png", Resposta(200, "isto não é uma imagem", "image/png"));
  // The PNG is padded with zero bytes to exactly one byte over kMaxBytesImagemComunicado, so only
  // the size limit refuses it.
  Imagem("grande.png", Resposta(200, png + std::string(kMaxBytesImagemComunicado + 1 - png.size(), '\0'), "image/png"));
  Imagem("http.png", Resposta(200, png, "image/png"));

  TImagensComunicados imgs;
  ASSERT_TRUE(imgs.Valida());
  struct stat st {};
  // The picture folder must be open to its owner alone (0700), whatever the umask.
  ASSERT_EQ(::stat(QFile::encodeName(imgs.Pasta()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(QFileInfo(imgs.Pasta()).fileName().startsWith(QStringLiteral("crv_com_")));

  const struct {
    std::string url;
    bool ok;
    const char* ext;
  } casos[] = {
      {UrlImagem("boa.png"), true, ".png"},
      {UrlImagem("conteudo.jpg") + "?v=1", true, ".jpg"},
      {UrlImagem("falta.png"), false, ""},
      {UrlImagem("texto.png"), false, ""},
      {UrlImagem("grande.png"), false, ""},
      {"http://127.0.0.1:" + std::to_string(servidor->Porta()) + "/img/http.png", false, ""},
  };
  for (const auto& c : casos) {
    TImagemComunicado img;
    // A picture is accepted by its content, not by its name or content type: the PNG under a .jpg
    // name loads. A 404 fails, and so does text served as image/png. On success the file is named
    // crv_com_, up to six digits, then the extension taken from the address.
    EXPECT_EQ(imgs.Baixar(QString::fromStdString(c.url), img), c.ok) << c.url;
    if (c.ok) {
      EXPECT_FALSE(img.imagem.isNull());
      EXPECT_EQ(img.imagem.size(), QSize(40, 20));
      const QFileInfo f(img.caminho);
      EXPECT_EQ(f.absolutePath(), imgs.Pasta());
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^crv_com_\\d{1,6}\\") + QString::fromLatin1(c.ext) + QStringLiteral("$"))
                      .match(f.fileName())
                      .hasMatch())
          << qPrintable(f.fileName());
    }
  }
  // The plain http address is refused before any request is made.
  EXPECT_EQ(PedidosSemConsulta(*servidor, "/img/http.png"), 0);
  // Only the two pictures are left in the folder.
  EXPECT_EQ(QDir(imgs.Pasta()).entryList(QDir::Files).size(), 2);
  const QString pasta = imgs.Pasta();
  {
    // Each TImagensComunicados makes its own folder, so a second one never shares the first one's
    // path.
    TImagensComunicados outra;
    EXPECT_NE(outra.Pasta(), pasta);
  }
}

TEST_F(ComunicadosServidor, WorkerBaixaSoAsImagensDoQueSeraMostrado) {
  const std::string png = apoio::Png(40, 20, Qt::red);
  Imagem("ok.png", Resposta(200, png, "image/png"));
  Imagem("falha.png", Resposta(404, "x"));
  // Alert 0 is invalid and is skipped without a fetch. Alerts 1 to 5 fill the limit of five even
  // though alert 2's picture fails, so index 6 is never fetched. ok.png is requested for 1, 3, 4
  // and 5.
  TJson alertas = TJson::array(), novidades = TJson::array();
  // Seven alerts (one invalid), the second with a picture that fails: it still counts.
  alertas.push_back({{"id", 0}, {"texto", "inválido"}, {"imagem", UrlImagem("ok.png") + "?a0"}});
  for (int i = 1; i <= 7; ++i) {
    TJson a = {{"id", i}, {"texto", "alerta"}};
    if (i == 2) a["imagem"] = UrlImagem("falha.png");
    else a["imagem"] = UrlImagem("ok.png") + "?a" + std::to_string(i);
    alertas.push_back(a);
  }
  // News: one without address, two whose picture fails (not counted), then seven good ones.
  novidades.push_back({{"id", 20}, {"texto", "sem imagem"}});
  novidades.push_back({{"id", 21}, {"texto", "n"}, {"imagem", UrlImagem("falha.png") + "?n1"}});
  novidades.push_back({{"id", 22}, {"texto", "n"}, {"imagem", "http://127.0.0.1/img/ok.png"}});
  for (int i = 0; i < 7; ++i) novidades.push_back({{"id", 30 + i}, {"texto", "n"}, {"imagem", UrlImagem("ok.png") + "?n" + std::to_string(30 + i)}});
  const QString corpo = QString::fromStdString(TJson({{"ok", true}, {"alertas", alertas}, {"novidades", novidades}}).dump());

  TImagensComunicados imgs;
  BaixarImagensComunicados(corpo, true, QStringLiteral("startup"), imgs);
  EXPECT_EQ(imgs.Imagem(QStringLiteral("alerta"), 0), nullptr);  // invalid: never fetched
  EXPECT_NE(imgs.Imagem(QStringLiteral("alerta"), 1), nullptr);
  EXPECT_EQ(imgs.Imagem(QStringLiteral("alerta"), 2), nullptr);
  for (int i = 3; i <= 5; ++i) EXPECT_NE(imgs.Imagem(QStringLiteral("alerta"), i), nullptr) << i;
  EXPECT_EQ(imgs.Imagem(QStringLiteral("alerta"), 6), nullptr);  // five alerts reached
  for (int i = 3; i <= 7; ++i) EXPECT_NE(imgs.Imagem(QStringLiteral("novidades"), i), nullptr) << i;
  EXPECT_EQ(imgs.Imagem(QStringLiteral("novidades"), 8), nullptr);
  // Four alert pictures plus five news pictures make 9 requests to ok.png. falha.png is asked for
  // twice: alert 2 and news n1.
  EXPECT_EQ(PedidosSemConsulta(*servidor, "/img/ok.png"), 4 + 5);
  EXPECT_EQ(PedidosSemConsulta(*servidor, "/img/falha.png"), 2);

  // News off: their pictures are not fetched at all.
  TImagensComunicados semNovidades;
  BaixarImagensComunicados(corpo, false, QStringLiteral("startup"), semNovidades);
  // With news off, only the four alert pictures are fetched again, so 9 + 4 = 13.
  EXPECT_EQ(PedidosSemConsulta(*servidor, "/img/ok.png"), 9 + 4);
  EXPECT_EQ(semNovidades.Imagem(QStringLiteral("novidades"), 3), nullptr);
}

TEST_F(ComunicadosServidor, AcksChegamNaOrdemComOsCorposExatos) {
  // The identity gives no legacy hash, so each body carries the computed MachineHashLegacy in its
  // place.
  TIdentidadeComunicado ident{QStringLiteral("11111111-2222-4333-8444-555555555555"), QStringLiteral("ab").repeated(32),
                              QString()};
  std::vector<TAckComunicado> acks;
  acks.push_back({ident, 5, QStringLiteral("viewed"), QString(), std::nullopt});
  acks.push_back({ident, 5, QStringLiteral("radio"), QStringLiteral("Sim"), TJson{{"titulo", "Gostou?"}}});
  acks.push_back({ident, 5, QStringLiteral("check"), QStringLiteral("check"), TJson{{"marcado", true}, {"texto", "Li"}}});
  acks.push_back({ident, 5, QStringLiteral("link"), QStringLiteral("link_principal"),
                  TJson{{"url", "https://a.b/c"}, {"label", "Ver"}}});
  acks.push_back({ident, 5, QStringLiteral("acknowledged"), QStringLiteral("ok"), std::nullopt});
  {
    TFilaAcksComunicados fila;
    for (const auto& a : acks) fila.Enviar(a);
    // The queue is waited on inside its own scope, so all five acks are sent before Acks() reads
    // the service's log.
    EXPECT_TRUE(fila.Aguardar(10000));
  }
  const auto recebidos = Acks();
  ASSERT_EQ(recebidos.size(), acks.size());
  const QString legacy = MachineHashLegacy();
  for (size_t i = 0; i < acks.size(); ++i) {
    // The expected body is built field by field and dumped, so the whole POST body must match
    // exactly, fields included. "extra" appears only when the ack carries one, and is_test is 0.
    TJson esperado = TJson::object();
    esperado["install_id"] = ident.installId.toStdString();
    esperado["machine_hash"] = ident.machineHash.toStdString();
    esperado["machine_hash_legacy"] = legacy.toStdString();  // none given: the computed one stays
    esperado["machine_fingerprint"] = MachineFingerprint();
    esperado["message_id"] = 5;
    esperado["action"] = acks[i].action.toStdString();
    esperado["button_id"] = acks[i].buttonId.toStdString();
    if (acks[i].extra) esperado["extra"] = *acks[i].extra;
    esperado["is_test"] = 0;
    EXPECT_EQ(recebidos[i].corpo, esperado.dump()) << i;
    EXPECT_EQ(recebidos[i].metodo, "POST");
  }
}

// Only a successful pull with at least one notice reaches the displayer. Empty lists and "ok"
// false end without a call.
TEST_F(ComunicadosServidor, LoteEntregueNaThreadDaInterfaceSoComComunicados) {
  std::vector<TLoteComunicados> recebidos;
  std::vector<bool> naThreadPrincipal;
  TComunicados c;
  c.DefinirExibidor([&](const TLoteComunicados& l, TFilaAcksComunicados&) {
    recebidos.push_back(l);
    naThreadPrincipal.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
  });
  const struct {
    const char* nome;
    std::string corpo;
    bool entrega;
  } casos[] = {
      {"listas vazias", R"({"ok":true,"alertas":[],"novidades":[]})", false},
      {"ok falso", R"({"ok":false,"alertas":[{"id":1,"texto":"x"}]})", false},
      {"um alerta", R"({"ok":true,"alertas":[{"id":1,"texto":"x"}]})", true},
  };
  size_t esperados = 0;
  for (const auto& cs : casos) {
    servidor->DefinirParaCaminho(kPull, Resposta(200, cs.corpo));
    // Aguardar is called before counting, so any hand-over to the user-interface thread has
    // already happened when the count is read.
    EXPECT_TRUE(c.Iniciar(QStringLiteral("new_vote")));
    ASSERT_TRUE(c.Aguardar(15000));
    if (cs.entrega) ++esperados;
    EXPECT_EQ(recebidos.size(), esperados) << cs.nome;
  }
  ASSERT_EQ(recebidos.size(), 1u);
  // The batch comes on the user-interface thread, carrying the trigger, the identity used for the
  // pull and a valid picture set.
  EXPECT_TRUE(naThreadPrincipal[0]);
  EXPECT_EQ(recebidos[0].gatilho, QStringLiteral("new_vote"));
  EXPECT_EQ(recebidos[0].ident.installId, ObterInstallId());
  EXPECT_EQ(recebidos[0].ident.machineHash, MachineHashV2());
  ASSERT_TRUE(recebidos[0].imagens);
  EXPECT_TRUE(recebidos[0].imagens->Valida());
}

}  // namespace
