// Sending usage events in batches to a local service: the selection, the body, each outcome of the
// reply, the attempts, and the main window's sending gate with its worker thread.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "support/apoio_online.h"
#include "core/urelogio.h"
#include "online/ubridgeenvio.h"
#include "online/ubridgelog.h"
#include "online/ubridgelote.h"
#include "support/apoio.h"

using apoio::kPing;
using apoio::Resposta;
using apoio::TRespostaTeste;

namespace {

// Path of the batch endpoint; Corpo and the request counts use it to tell batch posts apart from
// "/ping" checks.
const std::string kLote = "/wp-json/ciranduvel/v1/log/batch";

// Each test starts from a new database with log_local emptied, a local HTTPS server and a site
// pointing at it. "/ping" and the batch path both answer 200 with ok true until a test overrides
// them.
class Lote : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoBanco(dtm);
    // Emptying log_local here lets later checks of log lines see only what the test itself caused.
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    servidor = std::make_unique<apoio::TServidorHttps>();
    site = std::make_unique<apoio::SiteNoTeste>(servidor->Url());
    servidor->DefinirParaCaminho(kPing, Resposta(200, "{\"ok\":true}"));
    servidor->DefinirParaCaminho(kLote, Resposta(200, "{\"ok\":true}"));
  }
  // The server stops before the site and the database are released, so no request is still being
  // served against them.
  void TearDown() override {
    servidor->Parar();
    site.reset();
    apoio::FecharBanco(dtm);
  }
  // n pending rows written straight into the table, oldest first.
  void Inserir(int n, const QString& dataHora = QStringLiteral("2026-03-05 14:07:09"), int tentativas = 0,
               const QString& status = QStringLiteral("pendente")) {
    // Each row gets payload {"n":i}, so a body shows the insertion order. tentativas and status
    // let a test start rows already retried or already failed.
    for (int i = 0; i < n; ++i)
      dtm->Es(QStringLiteral("INSERT INTO log_bridge (data_hora, nome_evento, tipo_evento, origem, payload_json, "
                             "assinatura_hmac, tentativas, status_envio) VALUES (:d, 'sessao_iniciada', 'unitario', "
                             "'umain/usys', :p, 'AB', :t, :s)"),
              {{QStringLiteral("d"), dataHora},
               {QStringLiteral("p"), QStringLiteral("{\"n\":%1}").arg(i)},
               {QStringLiteral("t"), tentativas},
               {QStringLiteral("s"), status}});
    dtm->Executar();
  }
  // Reads the first column of the first row as an integer, which suits COUNT, MIN and single-value
  // queries, and closes the query so the next P starts clean.
  qint64 Contar(const QString& sql) {
    dtm->P(sql);
    const qint64 n = dtm->Query.Field(0).AsInteger();
    dtm->Query.Close();
    return n;
  }
  // Uses the limits the tests rely on: 450 rows go out as 200, 200 and 50, and a row stops being
  // picked once it reaches ten attempts.
  bool Enviar(QString& erro) {
    return BridgeLog_EnviarLote(dtm->QueryLog.get(), &dtm->Trans, kMaxEventosLote, kMaxTentativasLote, erro);
  }
  // The body of the n-th batch POST.
  TJson Corpo(int n) {
    // Only batch posts are counted and pings are skipped, so n=0 is the first batch even though a
    // ping came before it. If there are fewer than n+1 batch posts, an empty TJson is returned.
    int i = 0;
    for (const auto& p : servidor->PedidosRecebidos()) {
      if (p.caminho != kLote) continue;
      if (i++ == n) {
        TJson j;
        LerJson(p.corpo, j);
        return j;
      }
    }
    return TJson();
  }

  std::unique_ptr<TDtm> dtm;
  apoio::ClienteDeTeste cliente;
  std::unique_ptr<apoio::TServidorHttps> servidor;
  std::unique_ptr<apoio::SiteNoTeste> site;
};

// Each call pings first and then posts one batch. Ids must run on from the lowest id with no gaps
// across all three bodies, so the oldest rows go first and none is repeated or skipped.
TEST_F(Lote, QuatrocentosECinquentaEmTresEnviosDosMaisAntigos) {
  Inserir(450);
  QString erro;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Enviar(erro)) << erro.toStdString();
  EXPECT_EQ(servidor->PedidosPara(kLote), 3);
  EXPECT_EQ(servidor->PedidosPara(kPing), 3);
  qint64 esperado = Contar(QStringLiteral("SELECT MIN(id_log_bridge) FROM log_bridge"));
  const size_t tamanhos[] = {200, 200, 50};
  for (int i = 0; i < 3; ++i) {
    const TJson c = Corpo(i);
    ASSERT_EQ(c["eventos"].size(), tamanhos[i]);
    // esperado carries over from one body to the next, so the second batch must start exactly
    // where the first ended.
    for (const auto& e : c["eventos"]) EXPECT_EQ(e["id_log_bridge"], esperado++);
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'enviado' AND enviado = 1 "
                                  "AND enviado_em IS NOT NULL AND http_status = 200")),
            450);
  // Nothing left: true, one more "/ping", no body, no log line.
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  // Once every row is sent, a call still pings and returns true, but it posts nothing and writes
  // no log line.
  EXPECT_TRUE(Enviar(erro));
  EXPECT_EQ(servidor->PedidosPara(kLote), 3);
  EXPECT_EQ(servidor->PedidosPara(kPing), 4);
  EXPECT_TRUE(apoio::LinhasDoLog().isEmpty());
}

// The second row gets a vote id and a NULL signature, so one body covers both the filled and the
// empty form of each optional field.
TEST_F(Lote, CorpoNaOrdemENosTiposCertos) {
  Inserir(1, QStringLiteral("2026-03-05 14:07:09"));
  Inserir(1, QStringLiteral("2026-03-06 00:00:00"));
  dtm->E(QStringLiteral("INSERT INTO votacao (id_votacao, uuid_votacao, titulo_votacao) VALUES (7, 'u7', 'T')"));
  dtm->E(QStringLiteral("UPDATE log_bridge SET id_votacao = 7, assinatura_hmac = NULL WHERE id_log_bridge = "
                        "(SELECT MAX(id_log_bridge) FROM log_bridge)"));
  QString erro;
  ASSERT_TRUE(Enviar(erro));
  const TJson c = Corpo(0);
  std::vector<std::string> chaves;
  for (auto it = c.begin(); it != c.end(); ++it) chaves.push_back(it.key());
  // Both the body keys and the event keys are compared as ordered lists, so a reordering fails the
  // test even when every key is present.
  EXPECT_EQ(chaves, (std::vector<std::string>{"versao_contrato", "install_id", "machine_hash", "machine_hash_legacy",
                                              "machine_fingerprint", "versao_app", "is_test", "eventos"}));
  EXPECT_EQ(c["versao_contrato"], "2.0");
  EXPECT_EQ(c["versao_app"], "10.4");
  EXPECT_EQ(c["is_test"], 0);
  EXPECT_TRUE(c["machine_fingerprint"].is_object());
  ASSERT_EQ(c["eventos"].size(), 2u);
  const TJson& a = c["eventos"][0];
  const TJson& b = c["eventos"][1];
  chaves.clear();
  for (auto it = a.begin(); it != a.end(); ++it) chaves.push_back(it.key());
  EXPECT_EQ(chaves, (std::vector<std::string>{"id_log_bridge", "data_hora", "nome_evento", "tipo_evento", "origem",
                                              "id_votacao", "payload_json", "assinatura_hmac"}));
  EXPECT_TRUE(a["id_log_bridge"].is_number_integer());
  EXPECT_EQ(a["data_hora"], "05/03/2026 14:07:09");
  // A midnight time is sent as the date alone, while 14:07:09 keeps its time after the
  // day/month/year date.
  EXPECT_EQ(b["data_hora"], "06/03/2026");
  EXPECT_TRUE(a["id_votacao"].is_null());
  EXPECT_EQ(b["id_votacao"], 7);
  EXPECT_EQ(a["payload_json"], "{\"n\":0}");
  EXPECT_EQ(a["assinatura_hmac"], "AB");
  // A NULL signature is sent as an empty string, while a missing id_votacao is sent as JSON null.
  EXPECT_EQ(b["assinatura_hmac"], "");
}

// One reply scenario and what it must leave behind: the call's result, status_envio, attempts,
// stored http_status (a null QVariant means NULL is expected), code, message and the error text.
struct CasoResposta {
  const char* nome;
  TRespostaTeste resposta;
  bool ok;
  const char* status;
  int tentativas;
  QVariant http;  // null = NULL
  const char* code;
  const char* message;
  const char* erro;
};

TEST_F(Lote, CadaDesfechoDaResposta) {
  TRespostaTeste mudo;
  mudo.silencio = true;
  // The rows start at 3 attempts with status falha. An ok true reply marks them enviado even under
  // HTTP 404 and leaves attempts at 3. ok false with retry false gives rejeitado with attempts set
  // straight to 10. Every other failure gives falha with attempts 3+1=4.
  const CasoResposta casos[] = {
      {"confirmado", Resposta(200, "{\"ok\":true,\"code\":\"c1\",\"message\":\"recebido\"}"), true, "enviado", 3, 200,
       "c1", "recebido", ""},
      {"confirmado com status de erro", Resposta(404, "{\"ok\":true}"), true, "enviado", 3, 404, "", "", ""},
      {"rejeitado com mensagem", Resposta(200, "{\"ok\":false,\"retry\":false,\"message\":\"curto\"}"), false,
       "rejeitado", 10, 200, "", "curto", "curto"},
      {"rejeitado sem mensagem", Resposta(409, "{\"ok\":false,\"retry\":false,\"code\":\"dup\"}"), false, "rejeitado",
       10, 409, "dup", "", "Servidor rejeitou o lote."},
      {"não confirmado sem retry", Resposta(422, "{\"ok\":false}"), false, "falha", 4, 422, "", "",
       "Servidor não confirmou o lote."},
      {"2xx com ok falso", Resposta(200, "{\"ok\":false,\"retry\":true,\"message\":\"depois\"}"), false, "falha", 4,
       200, "", "depois", "depois"},
      {"texto com 503", Resposta(503, "Service Unavailable", "text/plain"), false, "falha", 4, 503, "", "",
       "Resposta inesperada do servidor (HTTP 503)."},
      {"texto com 500", Resposta(500, "<html>erro</html>", "text/html"), false, "falha", 4, 500, "", "",
       "Resposta inesperada do servidor (HTTP 500)."},
      {"sem resposta", mudo, false, "falha", 4, QVariant(), "", "", "Falha de conexão (proxy/firewall/SSL)."},
  };
  // A short idle limit for POSTs keeps the silent case from waiting long before it counts as a
  // connection failure.
  cliente.Ajustes().post.ociosoMs = 600;
  for (const CasoResposta& c : casos) {
    SCOPED_TRACE(c.nome);
    dtm->E(QStringLiteral("DELETE FROM log_bridge"));
    // Rows already marked falha are inserted, which shows that failed rows are picked again on the
    // next send.
    Inserir(3, QStringLiteral("2026-03-05 14:07:09"), 3, QStringLiteral("falha"));
    servidor->DefinirParaCaminho(kLote, c.resposta);
    QString erro;
    EXPECT_EQ(Enviar(erro), c.ok);
    EXPECT_EQ(erro, QString::fromUtf8(c.erro));
    dtm->P(QStringLiteral("SELECT status_envio, enviado, tentativas, http_status, resposta_code, resposta_message, "
                          "ultimo_erro, enviado_em FROM log_bridge"));
    int linhas = 0;
    while (!dtm->Query.Eof()) {
      ++linhas;
      EXPECT_EQ(dtm->Query.Field(0).AsString(), QString::fromUtf8(c.status));
      EXPECT_EQ(dtm->Query.Field(1).AsInteger(), c.ok ? 1 : 0);
      EXPECT_EQ(dtm->Query.Field(2).AsInteger(), c.tentativas);
      // Only the silent case stores NULL: with no reply there is no status code to record.
      if (c.http.isNull()) {
        EXPECT_TRUE(dtm->Query.Field(3).IsNull());
      } else {
        EXPECT_EQ(dtm->Query.Field(3).AsInteger(), c.http.toInt());
      }
      EXPECT_EQ(dtm->Query.Field(4).AsString(), QString::fromUtf8(c.code));
      EXPECT_EQ(dtm->Query.Field(5).AsString(), QString::fromUtf8(c.message));
      EXPECT_EQ(dtm->Query.Field(6).AsString(), QString::fromUtf8(c.erro));
      // enviado_em is filled exactly when the call succeeds.
      EXPECT_EQ(dtm->Query.Field(7).IsNull(), !c.ok);
      dtm->Query.Next();
    }
    dtm->Query.Close();
    EXPECT_EQ(linhas, 3);
  }
}

// The bodies start with ok true at growing nesting depths. Those the reader accepts count as sent.
// Those it refuses count as an unexpected HTTP 200 reply: status falha, attempts 0+1, and one
// bridge.parse_fail line.
TEST_F(Lote, RespostaAninhadaDemaisContaComoSemResposta) {
  for (const auto& c : apoio::CorposAninhados("{\"ok\":true")) {
    SCOPED_TRACE(c.nome);
    dtm->E(QStringLiteral("DELETE FROM log_bridge"));
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    Inserir(2);
    servidor->DefinirParaCaminho(kLote, Resposta(200, c.corpo));
    QString erro;
    EXPECT_EQ(Enviar(erro), c.lido);
    EXPECT_EQ(erro, c.lido ? QString() : QStringLiteral("Resposta inesperada do servidor (HTTP 200)."));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = '") +
                     (c.lido ? QStringLiteral("enviado") : QStringLiteral("falha")) +
                     QStringLiteral("' AND tentativas = ") + (c.lido ? QStringLiteral("0") : QStringLiteral("1"))),
              2);
    EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("bridge.parse_fail")), c.lido ? 0 : 1);
  }
}

// A row at 9 attempts fails once more and reaches 10. After that it is no longer selected, so the
// next call has nothing to send and returns true without posting.
TEST_F(Lote, DecimaFalhaTiraALinhaDaFilaESemServidorNadaMuda) {
  Inserir(1, QStringLiteral("2026-03-05 14:07:09"), 9, QStringLiteral("falha"));
  servidor->DefinirParaCaminho(kLote, Resposta(503, "x", "text/plain"));
  QString erro;
  EXPECT_FALSE(Enviar(erro));
  EXPECT_EQ(Contar(QStringLiteral("SELECT tentativas FROM log_bridge")), 10);
  EXPECT_TRUE(Enviar(erro)) << "nothing left to pick";
  EXPECT_EQ(servidor->PedidosPara(kLote), 1);

  // "/ping" failing or no connection: the rows stay as they were, nothing is posted.
  Inserir(2);
  // A failed "/ping" stops the send before any batch post, with the connectivity message as the
  // error.
  servidor->DefinirParaCaminho(kPing, Resposta(500, "{}"));
  EXPECT_FALSE(Enviar(erro));
  EXPECT_EQ(erro, QStringLiteral("Sem internet ou servidor indisponível."));
  // With no internet, even "/ping" is skipped: the ping count stays the same and the two new rows
  // keep status pendente with 0 attempts.
  cliente.Ajustes().internet = 0;
  const int pings = servidor->PedidosPara(kPing);
  EXPECT_FALSE(Enviar(erro));
  EXPECT_EQ(servidor->PedidosPara(kPing), pings);
  EXPECT_EQ(servidor->PedidosPara(kLote), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'pendente' AND tentativas = 0")),
            2);
}

TEST_F(Lote, ErrosDeArgumentoTabelaEAtualizacao) {
  QString erro;
  // A null connection and a batch size of 0 are both refused before any query runs.
  EXPECT_FALSE(BridgeLog_EnviarLote(nullptr, &dtm->Trans, 200, 10, erro));
  EXPECT_EQ(erro, QStringLiteral("BridgeLog: conexão com banco não informada."));
  EXPECT_FALSE(BridgeLog_EnviarLote(dtm->QueryLog.get(), &dtm->Trans, 0, 10, erro));
  EXPECT_EQ(erro, QStringLiteral("BridgeLog: MaxEventosLote inválido."));
  EXPECT_EQ(ListaIdsLote({}), QStringLiteral("0"));
  // Ids of zero or below are dropped, and an empty list becomes "0".
  EXPECT_EQ(ListaIdsLote({3, 0, -1, 12}), QStringLiteral("3,12"));

  // The update fails: the rows keep their state and a line says why; a caller's pending change stays.
  Inserir(2);
  dtm->Es(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES ('p', 'Pendente')"));
  // The three phases are driven by hand here so that a database failure can be injected between
  // the reply and the update.
  TLoteBridgeLog lote = BridgeLog_PrepararLote(dtm->QueryLog.get(), &dtm->Trans, 200, 10);
  ASSERT_TRUE(lote.pronto);
  ASSERT_EQ(lote.ids.size(), 2u);
  TRespostaLote r = BridgeLog_TransmitirLote(lote.corpo);
  ASSERT_TRUE(r.enviado);
  // Makes a database call fail during the conclusion. Conclusion still returns true, the rows keep
  // their state, and a lote_update_fail line records the reason.
  FalharChamadaDoBanco(2);
  EXPECT_TRUE(BridgeLog_ConcluirLote(dtm->QueryLog.get(), &dtm->Trans, lote, r, 10, erro));
  FalharChamadaDoBanco(0);
  // The transaction opened by the caller's insert is still active after the failed update, and
  // committing it keeps the caller's row.
  ASSERT_TRUE(dtm->Trans.Active());
  dtm->Executar();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM votacao WHERE titulo_votacao = 'Pendente'")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'pendente'")), 2);
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.lote_update_fail"))
                  .contains(QStringLiteral("Falha ao atualizar lote: ")));

  // Without the table, the call fails with its own message and logs schema_missing once.
  dtm->E(QStringLiteral("DROP TABLE log_bridge"));
  EXPECT_FALSE(Enviar(erro));
  EXPECT_EQ(erro, QStringLiteral("Tabela log_bridge ausente."));
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("bridgelog.schema_missing")), 1);
}

// ---- The main window's sending ---------------------------------------------------------------------

TEST_F(Lote, PortaoOcupadoUrnaAbertaEVinteSegundos) {
  // A fake clock drives the 20-second pause, so the test needs no real waiting.
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  TEnvioBridgeLog envio;
  QSignalSpy fim(&envio, &TEnvioBridgeLog::Concluido);
  Inserir(1);
  EXPECT_TRUE(envio.PodeSincronizar());
  // While ballot box 1 or 2 is open, the gate stays closed and Sincronizar refuses to start.
  for (int urna : {1, 2}) {
    envio.DefinirUrnaAberta(urna);
    EXPECT_FALSE(envio.PodeSincronizar());
    EXPECT_FALSE(envio.Sincronizar(QStringLiteral("timer")));
  }
  envio.DefinirUrnaAberta(0);
  ASSERT_TRUE(envio.Sincronizar(QStringLiteral("inicio")));
  // While a send runs, the gate is closed and a second Sincronizar is refused.
  EXPECT_TRUE(envio.Ocupado());
  EXPECT_FALSE(envio.PodeSincronizar());
  EXPECT_FALSE(envio.Sincronizar(QStringLiteral("timer")));
  ASSERT_TRUE(QTest::qWaitFor([&fim] { return fim.count() > 0; }, 10000));
  EXPECT_TRUE(fim.at(0).at(0).toBool());
  EXPECT_FALSE(envio.Ocupado());
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'enviado'")), 1);
  EXPECT_FALSE(envio.PodeSincronizar());
  // The pause counts from when the send finished: 19999 ms keeps the gate closed and 20000 opens
  // it. Moving the wall clock back three days has no effect, so the pause does not depend on wall
  // time.
  relogio.Avancar(19999);
  EXPECT_FALSE(envio.PodeSincronizar());
  relogio.DefinirUtc(relogio.AgoraUtc().addDays(-3));  // the wall clock going back changes nothing
  relogio.Avancar(1);
  EXPECT_TRUE(envio.PodeSincronizar());
  envio.Sincronizar(QStringLiteral("timer"));
  envio.Reiniciar();  // a send in flight is left alone
  EXPECT_TRUE(envio.Ocupado());
  ASSERT_TRUE(QTest::qWaitFor([&fim] { return fim.count() > 1; }, 10000));
  // Reiniciar clears the pause after a finished send, so the gate opens at once instead of after
  // 20 s.
  relogio.Avancar(1000);
  EXPECT_FALSE(envio.PodeSincronizar());
  envio.Reiniciar();
  EXPECT_TRUE(envio.PodeSincronizar());
  // The second send found nothing pending, so it pinged but posted no batch.
  EXPECT_EQ(servidor->PedidosPara(kPing), 2);
  EXPECT_EQ(servidor->PedidosPara(kLote), 1);
}

TEST_F(Lote, FalhaDoEnvioRegistraOMotivoESemSiteNadaAcontece) {
  Inserir(1);
  TEnvioBridgeLog envio;
  QSignalSpy fim(&envio, &TEnvioBridgeLog::Concluido);
  cliente.Ajustes().internet = 0;
  // Without internet the worker still finishes and emits Concluido. The failure line carries the
  // origin label "timer" and the reason.
  ASSERT_TRUE(envio.Sincronizar(QStringLiteral("timer")));
  ASSERT_TRUE(QTest::qWaitFor([&fim] { return fim.count() > 0; }, 10000));
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.envio_falha"))
                  .endsWith(QStringLiteral("Falha ao sincronizar monitoramento (timer): Sem internet ou servidor "
                                           "indisponível.")));
  site.reset();
  apoio::SiteNoTeste semSite{QString()};
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  envio.Reiniciar();
  // With an empty site URL, Sincronizar refuses without starting a worker. No Concluido follows,
  // and no log line is written.
  EXPECT_FALSE(envio.Sincronizar(QStringLiteral("timer")));
  QTest::qWait(50);
  EXPECT_EQ(fim.count(), 1);
  EXPECT_TRUE(apoio::LinhasDoLog().isEmpty());
}

// The POST hangs, yet a 50 ms timer on the calling thread keeps firing. The send therefore runs
// off the user-interface thread.
TEST_F(Lote, InterfaceSegueRespondendoEnquantoOServidorNaoResponde) {
  Inserir(5);
  TRespostaTeste mudo;
  mudo.silencio = true;
  servidor->DefinirParaCaminho(kLote, mudo);
  cliente.Ajustes().post = TTemposHttp{8000, 60000, 60000};
  TEnvioBridgeLog envio;
  int batidas = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&batidas] { ++batidas; });
  timer.start();
  ASSERT_TRUE(envio.Sincronizar(QStringLiteral("fechamento")));
  QTest::qWait(1000);
  EXPECT_GE(batidas, 5) << "the user-interface thread was held";
  EXPECT_TRUE(envio.Ocupado());
  EXPECT_EQ(servidor->PedidosPara(kLote), 1);
  // Closing: the send gets its time, then is cancelled; the rows keep their state.
  EXPECT_FALSE(envio.Aguardar(200));
  EXPECT_FALSE(envio.Ocupado());
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'pendente' AND tentativas = 0")),
            5);
  QTest::qWait(50);
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.envio_falha")).isEmpty());
}

TEST_F(Lote, AguardarDentroDoPrazoGravaODesfecho) {
  Inserir(2);
  TRespostaTeste lento = Resposta(200, "{\"ok\":true}");
  lento.atrasoMs = 300;
  servidor->DefinirParaCaminho(kLote, lento);
  TEnvioBridgeLog envio;
  ASSERT_TRUE(envio.Sincronizar(QStringLiteral("fechamento")));
  // When the reply arrives within the wait, Aguardar returns true and the outcome is already in
  // the database.
  EXPECT_TRUE(envio.Aguardar(5000));
  EXPECT_FALSE(envio.Ocupado());
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'enviado'")), 2);
  // The Concluido that arrives afterwards must not update the rows a second time.
  QTest::qWait(20);  // the queued completion finds nothing more to do
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'enviado'")), 2);
}

TEST_F(Lote, DestruirDuranteUmEnvioCancelaEJunta) {
  Inserir(1);
  TRespostaTeste mudo;
  mudo.silencio = true;
  servidor->DefinirParaCaminho(kLote, mudo);
  cliente.Ajustes().post = TTemposHttp{8000, 60000, 60000};
  {
    // When the object goes out of scope in the middle of a hung POST, its destructor cancels the
    // request and waits for the worker. The row stays pendente.
    TEnvioBridgeLog envio;
    ASSERT_TRUE(envio.Sincronizar(QStringLiteral("timer")));
    while (servidor->PedidosPara(kLote) == 0) QTest::qWait(5);
  }
  QTest::qWait(20);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'pendente'")), 1);
}

}  // namespace
