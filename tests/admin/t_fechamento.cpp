// The program's end while something is held or in flight: closing the main window with a booth open
// and a notices batch held (in this process, and the whole program in a child process of its own, its
// web service a local HTTPS server: the process ends, the instance lock is free, the held notice is
// never reported as seen), and the erase-all ("Limpar") with a pull that ends after it or while its
// last box is open.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "admin/programa.h"
#include "admin/tela_opcoes.h"
#include "admin/udialog.h"
#include "admin/ucomunica.h"
#include "admin/ujanelas_espera.h"
#include "booth/ucontroladoreleicao.h"
#include "core/uinstancia.h"
#include "core/usys.h"
#include "online/ucomunicados.h"
#include "online/ufrases.h"
#include "support/apoio_online.h"
#include "support/espera_filho.h"
#include "urna_admin_apoio.h"

using namespace urna_admin;

namespace {

constexpr const char* kVarFilho = "CIRANDUVEL_FILHO_FECHAMENTO";  // "<fd> <election id>"
constexpr const char* kVarDados = "CIRANDUVEL_FILHO_DADOS";
constexpr const char* kVarEstado = "CIRANDUVEL_FILHO_ESTADO";

constexpr int kIdRetido = 7;

// The web service: a pull that answers late with one alert, every acknowledgement accepted.
void ServirComunicado(apoio::TServidorHttps& s, int id, int atrasoMs) {
  s.DefinirParaCaminho(apoio::kPing, apoio::Resposta(200, "{\"ok\":true}"));
  s.DefinirParaCaminho(apoio::kAck, apoio::Resposta(200, "{\"ok\":true}"));
  s.DefinirParaCaminho("/wp-json/ciranduvel/v1/frases", apoio::Resposta(200, R"({"ok":true,"hash":"b2","frases":["Dica"]})"));
  apoio::TRespostaTeste pull = apoio::Resposta(
      200, R"({"ok":true,"alertas":[{"id":)" + std::to_string(id) + R"(,"texto":"Aviso que espera a urna"}]})");
  pull.atrasoMs = atrasoMs;
  s.DefinirParaCaminho(apoio::kPull, pull);
}

// The acknowledgements the service received, as "<message_id>:<action>".
std::vector<std::string> AcksRecebidos(const apoio::TServidorHttps& s) {
  std::vector<std::string> r;
  for (const auto& p : s.PedidosRecebidos()) {
    if (p.caminho != apoio::kAck) continue;
    const TJson j = TJson::parse(p.corpo, nullptr, false);
    if (j.is_object() && j.contains("message_id") && j.contains("action"))
      r.push_back(std::to_string(j["message_id"].get<int>()) + ":" + j["action"].get<std::string>());
  }
  return r;
}

class FechamentoPrograma : public UrnaAdmin {
 protected:
  // The main window closed with its booth.
  void SemUrnaNemJanela() {
    EXPECT_EQ(w_->ControladorAtual, nullptr);
    EXPECT_EQ(w_->FormVotacaoAtual, nullptr);
    EXPECT_EQ(w_->FormOperadorAtual, nullptr);
    EXPECT_FALSE(w_->isVisible());
  }
  void TearDown() override {
    TFcomunica::DefinirAoExibirNoTeste({});
    CancelarApagarDadosLocais();
    UrnaAdmin::TearDown();
  }
};

}  // namespace

TEST_F(FechamentoPrograma, FecharComUrnaAbertaDescartaOComunicadoRetido) {
  apoio::ClienteDeTeste cliente;
  apoio::TServidorHttps servidor;
  apoio::SiteNoTeste site(servidor.Url());
  ServirComunicado(servidor, kIdRetido, 0);
  int abertos = 0;
  TFcomunica::DefinirAoExibirNoTeste([&](TFcomunica& j) {
    ++abertos;
    QTest::mouseClick(j.Bok, Qt::LeftButton);
  });
  const qint64 id = NovaEleicao();
  Carregar(id);
  w_->BtestClick();
  ASSERT_NE(w_->ControladorAtual, nullptr);
  // The window's first showing asks for the notices; the batch waits for the booth.
  w_->show();
  QTest::qWait(20);
  ASSERT_TRUE(w_->Comunicados->Aguardar(30000));
  ASSERT_EQ(w_->JanelasEmEspera->Retidas(), 1u);
  // A second pull is still on its way when the window closes.
  apoio::TRespostaTeste tardio = apoio::Resposta(200, R"({"ok":true,"alertas":[{"id":8,"texto":"Chega tarde"}]})");
  tardio.atrasoMs = 1500;
  servidor.DefinirParaCaminho(apoio::kPull, tardio);
  ASSERT_TRUE(w_->Comunicados->Iniciar(QStringLiteral("new_vote")));

  EXPECT_TRUE(w_->close());
  QTest::qWait(20);
  SemUrnaNemJanela();
  // Nothing opens, now or later, and nothing more is asked for.
  EXPECT_EQ(abertos, 0);
  EXPECT_EQ(w_->JanelasEmEspera->Retidas(), 0u);
  EXPECT_TRUE(w_->Comunicados->Encerrado());
  EXPECT_FALSE(w_->Comunicados->Iniciar(QStringLiteral("new_vote")));
  ASSERT_TRUE(w_->Comunicados->Aguardar(30000));
  w_->JanelasEmEspera->SetUrnaAberta(false);
  QTest::qWait(20);
  EXPECT_EQ(abertos, 0);
  EXPECT_FALSE(dlg_.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Carregando comunicado...")));
  ASSERT_TRUE(w_->Comunicados->Acks().Aguardar(10000));
  EXPECT_TRUE(AcksRecebidos(servidor).empty());
}

TEST_F(FechamentoPrograma, LimparComPedidoEmCursoNaoMostraNemConfirma) {
  apoio::ClienteDeTeste cliente;
  apoio::TServidorHttps servidor;
  apoio::SiteNoTeste site(servidor.Url());
  ServirComunicado(servidor, 9, 0);
  int abertos = 0;
  TFcomunica::DefinirAoExibirNoTeste([&](TFcomunica& j) {
    ++abertos;
    QTest::mouseClick(j.Bok, Qt::LeftButton);
  });
  dlg_.d.respostas = {1};
  w_->TelaOpcoes->BlimparClick();
  ASSERT_TRUE(TerminoPedido());
  ASSERT_TRUE(ApagarDadosLocaisPendente());
  // The pull ends after the program was told to end: its batch is neither shown nor acknowledged.
  ASSERT_TRUE(w_->Comunicados->Iniciar(QStringLiteral("startup")));
  ASSERT_TRUE(w_->Comunicados->Aguardar(30000));
  QTest::qWait(20);
  EXPECT_EQ(abertos, 0);
  EXPECT_FALSE(dlg_.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Carregando comunicado...")));
  ASSERT_TRUE(w_->Comunicados->Acks().Aguardar(10000));
  EXPECT_TRUE(AcksRecebidos(servidor).empty());
  EXPECT_EQ(apoio::PedidosSemConsulta(servidor, apoio::kPull), 1);
  // Nor does a batch handed straight to the showing.
  TLoteComunicados lote;
  lote.gatilho = QStringLiteral("startup");
  lote.ident = {QStringLiteral("11111111-2222-4333-8444-555555555555"), QStringLiteral("cd").repeated(32), QString()};
  lote.corpo = QStringLiteral(R"({"ok":true,"alertas":[{"id":10,"texto":"Depois do Limpar"}]})");
  ProcessarComunicados(lote, w_->Comunicados->Acks());
  EXPECT_EQ(abertos, 0);
  ASSERT_TRUE(w_->Comunicados->Acks().Aguardar(10000));
  EXPECT_TRUE(AcksRecebidos(servidor).empty());
  // The application's exit asked for by the erase-all was delivered; one run of its loop leaves the
  // next test's modal windows their own loops again.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// The erase-all with its boxes really open (the program's own dialogs, answered by the user through
// their buttons): while "O Ciranduvel será encerrado" waits for its Ok, a notice pull ends. Its notice
// never opens, nothing reaches the service as seen or acknowledged, and the box stays open until it is
// answered.
TEST_F(FechamentoPrograma, LimparComACaixaFinalAbertaNaoMostraNemConfirmaOComunicado) {
  apoio::ClienteDeTeste cliente;
  apoio::TServidorHttps servidor;
  apoio::SiteNoTeste site(servidor.Url());
  ServirComunicado(servidor, 11, 0);
  int abertos = 0;
  TFcomunica::DefinirAoExibirNoTeste([&](TFcomunica& j) {
    ++abertos;
    QTest::mouseClick(j.Bok, Qt::LeftButton);
  });
  TDialogosJanela janelas;
  DefinirDialogos(&janelas);
  struct Devolver {
    apoio::DialogosGravados* d;
    ~Devolver() { DefinirDialogos(d); }
  } devolver{&dlg_.d};

  bool perguntou = false, caixaAberta = false, pedidoTerminou = false, seguiuAberta = false, emCurso = false;
  QTimer usuario;
  usuario.setInterval(10);
  QObject::connect(&usuario, &QTimer::timeout, [&] {
    auto* d = qobject_cast<TFdialog*>(QApplication::activeModalWidget());
    if (!d || emCurso) return;
    if (d->L3->text() == QLatin1String("Tem certeza?")) {
      perguntou = true;
      QTest::mouseClick(d->Bsim, Qt::LeftButton);
    } else if (d->L1->text() == QStringLiteral("O Ciranduvel será encerrado")) {
      emCurso = true;
      caixaAberta = true;
      // The pull ends and its batch is delivered while the box's own loop runs.
      pedidoTerminou = w_->Comunicados->Iniciar(QStringLiteral("startup")) && w_->Comunicados->Aguardar(30000);
      QTest::qWait(50);
      seguiuAberta = QApplication::activeModalWidget() == d && d->isVisible();
      QTest::mouseClick(d->Bsim, Qt::LeftButton);
      emCurso = false;
    }
  });
  usuario.start();
  w_->TelaOpcoes->BlimparClick();
  usuario.stop();

  EXPECT_TRUE(perguntou);
  EXPECT_TRUE(caixaAberta);
  EXPECT_TRUE(pedidoTerminou);
  EXPECT_TRUE(seguiuAberta) << "the last box closed before it was answered";
  EXPECT_TRUE(TerminoPedido());
  EXPECT_TRUE(ApagarDadosLocaisPendente());
  EXPECT_EQ(abertos, 0) << "a notice opened over the last box";
  EXPECT_EQ(TFdialog::DialogoProgresso(), nullptr);
  ASSERT_TRUE(w_->Comunicados->Acks().Aguardar(10000));
  EXPECT_TRUE(AcksRecebidos(servidor).empty());
  EXPECT_EQ(apoio::PedidosSemConsulta(servidor, apoio::kPull), 1);
  // The application's exit asked for by the erase-all was delivered; one run of its loop leaves the
  // next test's modal windows their own loops again.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// The child's side: the whole program (its windows, message loop and shut-down) with the web service
// in this process. Once the main window shows, the Testar button opens a test booth; the start-up
// batch arrives and is held; then the main window is closed. Reports through the pipe: "U" booth open,
// "R" batch held, "C" a notice window opened, "F<code>" the program ended with that code, "A<ack>"
// each acknowledgement the service received.
TEST(FechamentoProgramaFilho, Filho) {
  if (qEnvironmentVariableIsEmpty(kVarFilho)) GTEST_SKIP() << "executado só como processo filho";
  int fd = -1;
  qint64 id = 0;
  sscanf(qgetenv(kVarFilho).constData(), "%d %lld", &fd, &id);
  qputenv("XDG_DATA_HOME", qgetenv(kVarDados));
  qputenv("XDG_STATE_HOME", qgetenv(kVarEstado));
  const auto escrever = [fd](const std::string& s) {
    const std::string linha = s + "\n";
    if (::write(fd, linha.data(), linha.size()) != static_cast<ssize_t>(linha.size())) _exit(3);
  };
  apoio::ClienteDeTeste cliente;
  apoio::TServidorHttps servidor;
  apoio::SiteNoTeste site(servidor.Url());
  ServirComunicado(servidor, kIdRetido, 300);
  // The user answers whatever notice opens.
  TFcomunica::DefinirAoExibirNoTeste([&](TFcomunica& j) {
    escrever("C");
    QTest::mouseClick(j.Bok, Qt::LeftButton);
  });

  // When the main window first shows (before its own start-up work, queued after this), the booth of
  // the election opens in test mode; once the batch is held, the main window is closed.
  QTimer espera;
  espera.setInterval(10);
  QObject::connect(&espera, &QTimer::timeout, [&] {
    if (!Fmain || Fmain->JanelasEmEspera->Retidas() == 0) return;
    espera.stop();
    escrever("R");
    Fmain->close();
  });
  class TAoMostrar : public QObject {
   public:
    std::function<void()> acao;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (acao && e->type() == QEvent::Show && Fmain && o == Fmain) {
        QTimer::singleShot(0, qApp, std::exchange(acao, {}));
      }
      return false;
    }
  } aoMostrar;
  aoMostrar.acao = [&] {
    if (!Fmain) return;
    Fmain->TelaVotacoes->listavotacao();
    Atual.VotacaoAtualId = id;
    Fmain->TelaVotacoes->carregarvotacao();
    Fmain->BtestClick();
    if (!Fmain->ControladorAtual) _exit(4);
    escrever("U");
    espera.start();
  };
  qApp->installEventFilter(&aoMostrar);
  // The user answers the program's messages (the test booth's warning) with their OK.
  QTimer usuario;
  usuario.setInterval(10);
  QObject::connect(&usuario, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<TFdialog*>(QApplication::activeModalWidget()); d && d->Bsim->isVisible())
      d->Bsim->click();
  });
  usuario.start();

  const int codigo = RodarPrograma();
  qApp->removeEventFilter(&aoMostrar);
  escrever("F" + std::to_string(codigo));
  for (const std::string& a : AcksRecebidos(servidor)) escrever("A" + a);
  ::close(fd);
  _exit(0);
}

TEST_F(FechamentoPrograma, ProgramaTerminaComComunicadoRetidoELiberaATrava) {
  const qint64 id = NovaEleicao();
  // The child is the program on this data folder: the lock is its while it runs.
  LiberarInstancia();
  // One screen the main window fits in (the platform reads its file's name as plain bytes: no accent).
  QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/crv_tela_XXXXXX"));
  ASSERT_TRUE(pasta.isValid());
  const QString config = pasta.filePath(QStringLiteral("tela.json"));
  {
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"screens":[{"name":"A","x":0,"y":0,"width":1366,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
  }
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tubo[0]);
    const std::string args = std::to_string(tubo[1]) + " " + std::to_string(id);
    ::setenv(kVarFilho, args.c_str(), 1);
    ::setenv(kVarDados, qgetenv("XDG_DATA_HOME").constData(), 1);
    ::setenv(kVarEstado, qgetenv("XDG_STATE_HOME").constData(), 1);
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.toStdString()).c_str(), 1);
    apoio::ExecutarEsteTesteNoFilho("FechamentoProgramaFilho.Filho");
  }
  ::close(tubo[1]);
  // The child's lines until it ends; a child still running after the wait never ends by itself.
  std::string lido;
  const bool fechou = apoio::LerDoFilho(tubo[0], lido);
  ::close(tubo[0]);
  int st = 0;
  bool vivo = true;
  if (fechou) vivo = !apoio::EsperarFilho(pid, &st);  // killed when it outlives the wait
  else apoio::EncerrarFilho(pid);
  SCOPED_TRACE("filho: " + lido);
  EXPECT_FALSE(vivo) << "the program did not end after its main window closed";
  EXPECT_NE(lido.find("U\n"), std::string::npos) << "the booth did not open";
  EXPECT_NE(lido.find("R\n"), std::string::npos) << "the batch was not held";
  EXPECT_EQ(lido.find("C\n"), std::string::npos) << "a notice opened after the close";
  EXPECT_NE(lido.find("F0\n"), std::string::npos) << "the program did not end with its usual code";
  EXPECT_EQ(lido.find("A" + std::to_string(kIdRetido) + ":"), std::string::npos) << "the held notice was acknowledged";
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);

  // A new start finds the lock free.
  dlg_.d.linhas.clear();
  EXPECT_TRUE(InstanciaUnica());
  EXPECT_EQ(dlg_.d.Contar(QStringLiteral("aviso")), 0);
}
