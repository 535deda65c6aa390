// The main window's usage events: what its start, links and closing record, and its sending, which
// never holds the user-interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <memory>

#include "admin/umain.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/usys.h"
#include "online/ubridgeenvio.h"
#include "online/ubridgerec.h"
#include "support/apoio.h"
#include "support/apoio_online.h"

namespace {

// Both start-up checks answer yes, so FormCreate runs through to the bridge-log setup without
// asking anything.
class FmainSemPerguntas : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

class JanelaEventos : public testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with an empty voting context, no pending termination, a fresh bridge-log
    // session and its own data folder, so the rows counted below come only from that test.
    Atual = TContextoVotacao{};
    apoio::ConsumirTerminoPedido();
    ReiniciarSessaoBridgeLog();
    apoio::NovoXdgData();
    dtm_ = std::make_unique<TDtm>();
    Dtm = dtm_.get();
    dtm_->DataModuleCreate();
    // The URL opener is replaced by one that reports success and opens nothing, so Abrirlink can
    // be called freely.
    DefinirAbridorUrl([](const QUrl&) { return true; });
  }
  void TearDown() override {
    // The window is destroyed first, while Dtm still points at a live data module; the opener and
    // the module are undone only after it.
    w_.reset();
    // A termination asked for by a test ends a loop of its own, which leaves Qt as the test found it.
    apoio::ConsumirTerminoPedido();
    DefinirAbridorUrl({});
    dtm_.reset();
    Dtm = nullptr;
    Atual = TContextoVotacao{};
    ReiniciarSessaoBridgeLog();
  }
  // Counts the log_bridge rows for one event name, and closes the query before returning so the
  // shared Query can be reused at once.
  qint64 Linhas(const char* evento) {
    dtm_->P(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE nome_evento = :n"),
            {{QStringLiteral("n"), QString::fromLatin1(evento)}});
    const qint64 n = dtm_->Query.Field(0).AsInteger();
    dtm_->Query.Close();
    return n;
  }
  // Reads the payload of the newest row for the event, chosen by the highest id_log_bridge, and
  // parses it as JSON.
  TJson Payload(const char* evento) {
    dtm_->P(QStringLiteral("SELECT payload_json FROM log_bridge WHERE nome_evento = :n ORDER BY id_log_bridge DESC "
                           "LIMIT 1"),
            {{QStringLiteral("n"), QString::fromLatin1(evento)}});
    TJson j;
    LerJson(dtm_->Query.Field(0).AsString().toStdString(), j);
    dtm_->Query.Close();
    return j;
  }

  apoio::DialogosNoTeste dlg_;
  std::unique_ptr<TDtm> dtm_;
  std::unique_ptr<FmainSemPerguntas> w_;
};

TEST_F(JanelaEventos, InicioLinksEFechamentoGravamOsEventosDaSessao) {
  w_ = std::make_unique<FmainSemPerguntas>();
  w_->FormCreate();
  ASSERT_FALSE(TerminoPedido());
  EXPECT_TRUE(w_->TimerBridgeLog->isActive());
  // 180000 ms is a three-minute send period.
  EXPECT_EQ(w_->TimerBridgeLog->interval(), 180000);
  EXPECT_EQ(Linhas("instalacao_realizada"), 1);
  EXPECT_EQ(Linhas("sessao_iniciada"), 1);
  // Three clicks on the help link give three link_aberto rows and, at closing, a count of 3 under
  // ajuda_votacao.
  for (int i = 0; i < 3; ++i) w_->Abrirlink(w_->Bhelp);
  EXPECT_EQ(Linhas("link_aberto"), 3);
  EXPECT_EQ(Payload("link_aberto")["link"], "ajuda_votacao");

  w_->BridgeLog_Artefato(QStringLiteral("resultados/csv_tabela"), true);
  EXPECT_EQ(Payload("artefato_gerado")["modo_votacao"], "real");
  // The mode follows Atual.UrnaModoTeste, and it is put back at once so the later steps stay in
  // real mode.
  Atual.UrnaModoTeste = true;
  EXPECT_EQ(w_->BridgeLog_ModoVotacaoAtual(), QStringLiteral("teste"));
  Atual.UrnaModoTeste = false;

  w_->show();
  w_->FormClose();
  EXPECT_FALSE(w_->isVisible());
  EXPECT_FALSE(w_->TimerBridgeLog->isActive());
  // A second close adds nothing: sessao_encerrada is still counted once.
  w_->FormClose();
  EXPECT_EQ(Linhas("sessao_encerrada"), 1);
  EXPECT_EQ(Payload("sessao_encerrada")["links"]["ajuda_votacao"], 3);

  // A second window on the same installation does not record the installation again.
  w_ = std::make_unique<FmainSemPerguntas>();
  w_->FormCreate();
  EXPECT_EQ(Linhas("instalacao_realizada"), 1);
  EXPECT_EQ(Linhas("sessao_iniciada"), 2);
}

TEST_F(JanelaEventos, EnviaAoIniciarEPulaOFechamentoDentroDe20Segundos) {
  apoio::ClienteDeTeste cliente;
  apoio::TServidorHttps servidor;
  apoio::SiteNoTeste site(servidor.Url());
  apoio::TRespostaTeste ok;
  ok.corpo = "{\"ok\":true}";
  servidor.DefinirPadrao(ok);
  // One sessao_iniciada row is written before the window exists, then the session is reset so the
  // window starts its own.
  BridgeLog_SessaoIniciada(QueryLogDtm(), TransDtm());  // an earlier run left a row
  ReiniciarSessaoBridgeLog();
  w_ = std::make_unique<FmainSemPerguntas>();
  w_->FormCreate();
  QSignalSpy fim(w_->EnvioBridgeLog, &TEnvioBridgeLog::Concluido);
  // Waits up to 10 s for the background send to report Concluido.
  ASSERT_TRUE(QTest::qWaitFor([&fim] { return fim.count() > 0; }, 10000));
  EXPECT_EQ(servidor.PedidosPara("/wp-json/ciranduvel/v1/log/batch"), 1);
  dtm_->P(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio = 'enviado'"));
  EXPECT_EQ(dtm_->Query.Field(0).AsInteger(), 1) << "the start sends what earlier runs left";
  dtm_->Query.Close();
  // The booth open: nothing sends; closing right after the start's send is skipped by the gate.
  w_->BridgeLog_DefinirUrnaAberta(2);
  EXPECT_FALSE(w_->BridgeLog_PodeSincronizar());
  w_->BridgeLog_DefinirUrnaAberta(0);
  w_->FormClose();
  // Still one batch request: the close comes within 20 s of the start's send, so it records
  // sessao_encerrada but sends nothing.
  EXPECT_EQ(servidor.PedidosPara("/wp-json/ciranduvel/v1/log/batch"), 1);
  EXPECT_EQ(Linhas("sessao_encerrada"), 1);
}

TEST_F(JanelaEventos, TimerDe50msSegueBatendoComServidorQueNaoResponde) {
  apoio::ClienteDeTeste cliente(60000, 60000, 60000);
  apoio::TOuvinteMudo mudo;  // accepts and never says a word: the handshake never ends
  apoio::SiteNoTeste site(QStringLiteral("https://127.0.0.1:%1").arg(mudo.Porta()));
  int batidas = 0;
  QTimer timer;
  timer.setInterval(50);
  // The timer only ticks while the event loop runs, so its tick count shows whether the send
  // blocks the user-interface thread.
  QObject::connect(&timer, &QTimer::timeout, [&batidas] { ++batidas; });
  timer.start();
  w_ = std::make_unique<FmainSemPerguntas>();
  w_->FormCreate();
  ASSERT_FALSE(TerminoPedido());
  // The send to the silent listener is already under way when FormCreate returns.
  EXPECT_TRUE(w_->EnvioBridgeLog->Ocupado());
  const int antes = batidas;
  QTest::qWait(800);
  // In 800 ms a free loop gives up to 16 ticks at 50 ms; requiring at least 5 leaves room for a
  // slow machine.
  EXPECT_GE(batidas - antes, 5) << "the user-interface thread was held during the send";
  EXPECT_GE(mudo.Conexoes(), 1);
  w_.reset();  // the running request is cancelled and its worker joined
  dtm_->P(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE status_envio <> 'pendente'"));
  // After the cancellation no row has left 'pendente', so an unanswered send marks nothing as
  // sent.
  EXPECT_EQ(dtm_->Query.Field(0).AsInteger(), 0);
  dtm_->Query.Close();
}

}  // namespace
