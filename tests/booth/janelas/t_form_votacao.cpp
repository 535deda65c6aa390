// The voter window: waiting and end screens, the 10 s "FIM", texts fitted to the window, the ballot's
// replacement and its events, the ballot painted before CarregarCargoNoFrame returns, the logo's
// double click and the close that only the controller may do.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uframe_voto_base.h"
#include "booth/janelas/uframe_voto_cartaz.h"
#include "booth/janelas/uframe_voto_classico.h"

namespace {

const QString kTeclado = QStringLiteral("Liberar o voto: F1\nFechar urna: F4\nSuspender voto: F5");
const QString kNumerico = QStringLiteral("Liberar o voto: + no teclado numérico\nFechar urna: *\nSuspender voto: -");
const QString kMouse = QStringLiteral(
    "Liberar o voto: use o botão no canto inferior esquerdo\nPara exibir os botões, dê duplo clique no logo");
const QString kMouseOutroMonitor = QStringLiteral("Liberar o voto: use o botão na Tela Mesário, no outro monitor");
const QString kTeste = QStringLiteral("\n\nMODO TESTE\nVOTO NÃO COMPUTADO");

class FormVotacaoT : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<TFormVotacao>();
    TEventosVotacao ev;
    ev.OnDigito = [this](QChar k) { log << QStringLiteral("digito:") + k; };
    ev.OnBranco = [this] { log << QStringLiteral("branco"); };
    ev.OnCorrige = [this] { log << QStringLiteral("corrige"); };
    ev.OnConfirma = [this](const QString& n) {
      log << QStringLiteral("confirma:") + n;
      if (aoConfirmar) aoConfirmar();
    };
    ev.OnValidarNumero = [this](const QString& n) {
      log << QStringLiteral("validar:") + n;
      return aceitar;
    };
    ev.OnAlternarOperador = [this] { log << QStringLiteral("alternar"); };
    w->VincularEventos(ev);
  }

  int TamanhoFim() const { return w->Lfim->font().pixelSize(); }
  // Widest line of Lfim at its font.
  int LarguraTexto() const {
    const QFontMetrics fm(w->Lfim->font());
    int m = 0;
    for (const QString& l : w->Lfim->text().split(QLatin1Char('\n'))) m = std::max(m, fm.horizontalAdvance(l));
    return m;
  }

  std::unique_ptr<TFormVotacao> w;
  QStringList log;
  bool aceitar = true;
  std::function<void()> aoConfirmar;
};

TEST_F(FormVotacaoT, TextosDeEsperaPorDispositivo) {
  w->resize(1920, 1080);
  w->show();
  struct Caso {
    int dispositivo;
    bool teste;
    QString texto;
  };
  const Caso casos[] = {
      {0, false, kTeclado},          {1, false, kNumerico},         {2, false, kMouse},
      {7, false, QStringLiteral("Liberar o voto: pressione o comando de liberação")},
      {0, true, kTeclado + kTeste},  {1, true, kNumerico + kTeste},
  };
  for (const auto& c : casos) {
    w->SetDispositivoControleAtual(c.dispositivo);
    w->AplicarModoTeste(c.teste);
    w->SetAguardando(true);
    EXPECT_FALSE(w->Lfim->isHidden());
    EXPECT_FALSE(w->PanelHost->isVisible());
    EXPECT_EQ(w->Lfim->text(), c.texto) << c.dispositivo;
    EXPECT_FALSE(w->TelaFim());
    EXPECT_FALSE(w->TimerFim()->isActive());
  }
  // At 1920 px the keyboard's text keeps the third of the design size.
  w->SetDispositivoControleAtual(0);
  w->AplicarModoTeste(false);
  EXPECT_EQ(TamanhoFim(), w->TamanhoFimDesenho() / 3);
  // The device set after the waiting screen is up (the opening's order) changes its text.
  w->SetDispositivoControleAtual(1);
  EXPECT_EQ(w->Lfim->text(), kNumerico);
  // Two monitors: the mouse's buttons are in the poll worker's window on the other one; the keys'
  // texts stay.
  w->SetOperadorEmOutroMonitor(true);
  EXPECT_EQ(w->Lfim->text(), kNumerico);
  w->SetDispositivoControleAtual(2);
  EXPECT_EQ(w->Lfim->text(), kMouseOutroMonitor);
  w->AplicarModoTeste(true);
  EXPECT_EQ(w->Lfim->text(), kMouseOutroMonitor + kTeste);
  w->AplicarModoTeste(false);
  w->SetOperadorEmOutroMonitor(false);
  EXPECT_EQ(w->Lfim->text(), kMouse);
}

TEST_F(FormVotacaoT, TextosCabemNaLargura) {
  for (int largura : {1024, 800, 1366}) {
    w->resize(largura, 600);
    w->show();
    for (int d : {0, 1, 2, 3}) {
      // 3: the mouse on two monitors.
      w->SetOperadorEmOutroMonitor(d == 3);
      w->SetDispositivoControleAtual(std::min(d, 2));
      w->AplicarModoTeste(d >= 2);
      w->SetAguardando(true);
      EXPECT_LE(LarguraTexto(), largura) << largura << " disp " << d;
      EXPECT_LE(TamanhoFim(), w->TamanhoFimDesenho() / 3);
      EXPECT_GE(TamanhoFim(), 6);
    }
  }
  w->SetOperadorEmOutroMonitor(false);
  // The mouse's long line cannot keep 66 px at 1024.
  w->resize(1024, 600);
  w->SetDispositivoControleAtual(2);
  EXPECT_LT(TamanhoFim(), w->TamanhoFimDesenho() / 3);
  // Growing the window gives the text back its size, never more.
  w->SetDispositivoControleAtual(0);
  w->resize(1920, 1080);
  EXPECT_EQ(TamanhoFim(), w->TamanhoFimDesenho() / 3);
  // "FIM" at the design size on a large window, smaller on a small one.
  w->AplicarModoTeste(false);
  w->SetAguardando(false);
  w->SetAguardando(true);
  EXPECT_EQ(w->Lfim->text(), QStringLiteral("FIM"));
  EXPECT_EQ(TamanhoFim(), w->TamanhoFimDesenho());
  w->resize(300, 400);
  EXPECT_LT(TamanhoFim(), w->TamanhoFimDesenho());
  EXPECT_LE(LarguraTexto(), 300);
}

TEST_F(FormVotacaoT, FimPorDezSegundos) {
  w->resize(1366, 768);
  w->show();
  w->SetDispositivoControleAtual(0);
  w->SetAguardando(true);
  EXPECT_EQ(w->Lfim->text(), kTeclado);
  // A finished session, then a suspended one (suspension goes through a non-waiting state too).
  for (int rodada = 0; rodada < 2; ++rodada) {
    w->SetAguardando(false);
    EXPECT_TRUE(w->EmSessao());
    EXPECT_TRUE(w->Lfim->isHidden());
    EXPECT_TRUE(w->PanelHost->isVisible());
    w->SetAguardando(true);
    EXPECT_TRUE(w->TelaFim());
    EXPECT_EQ(w->Lfim->text(), QStringLiteral("FIM"));
    EXPECT_TRUE(w->TimerFim()->isActive());
    EXPECT_EQ(w->TimerFim()->interval(), 10000);
    // The controller repeats the waiting call: "FIM" stays, its time does not restart from zero.
    w->SetAguardando(true);
    EXPECT_TRUE(w->TelaFim());
    // Test mode during the end screen: the test line at a third of the size, the time still running.
    w->AplicarModoTeste(true);
    EXPECT_EQ(w->Lfim->text(), QStringLiteral("FIM\nVOTO NÃO COMPUTADO"));
    EXPECT_EQ(TamanhoFim(), w->TamanhoFimDesenho() / 3);
    EXPECT_TRUE(w->TimerFim()->isActive());
    w->AplicarModoTeste(false);
    EXPECT_EQ(w->Lfim->text(), QStringLiteral("FIM"));
    w->TimerFimTimer();
    EXPECT_FALSE(w->TelaFim());
    EXPECT_FALSE(w->TimerFim()->isActive());
    EXPECT_EQ(w->Lfim->text(), kTeclado);
    // A waiting call after the instructions came back leaves them.
    w->SetAguardando(true);
    EXPECT_EQ(w->Lfim->text(), kTeclado);
  }
  // A session started during "FIM" stops its timer; the late tick changes nothing.
  w->SetAguardando(false);
  w->SetAguardando(true);
  w->SetAguardando(false);
  EXPECT_FALSE(w->TimerFim()->isActive());
  w->TimerFimTimer();
  EXPECT_TRUE(w->Lfim->isHidden());
}

TEST_F(FormVotacaoT, FrameTrocadoSaiNaHoraEApagaDepois) {
  w->resize(1024, 600);
  w->show();
  w->SetAguardando(false);
  w->CriarFrameVoto(0, 1);
  w->CarregarCargoNoFrame(2, {}, 1);
  QPointer<TFrameVotoBase> velho = w->Frame();
  ASSERT_TRUE(velho);
  EXPECT_EQ(velho->parentWidget(), w->PanelHost);
  auto* classico = qobject_cast<TFrameVotoClassico*>(velho.data());
  ASSERT_NE(classico, nullptr);
  classico->ProcessarTecla(QLatin1Char('1'));
  classico->ProcessarTecla(QLatin1Char('2'));
  log.clear();
  // A confirmation queued by the old ballot, then the ballot is replaced.
  classico->ConfirmarVoto();
  w->CriarFrameVoto(1, 1);
  EXPECT_NE(w->Frame(), velho.data());
  EXPECT_NE(qobject_cast<TFrameVotoCartaz*>(w->Frame()), nullptr);
  ASSERT_TRUE(velho);  // not deleted inside the call
  EXPECT_EQ(velho->parentWidget(), nullptr);
  EXPECT_FALSE(velho->isVisible());
  // Its events are not heard any more, queued or direct.
  QCoreApplication::processEvents();
  if (velho && velho->OnDigito) velho->OnDigito(velho, QLatin1Char('5'));
  if (velho && velho->OnValidarNumero) {
    EXPECT_FALSE(velho->OnValidarNumero(QStringLiteral("12")));
  }
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(velho.isNull());
}

TEST_F(FormVotacaoT, EventosSoDoFrameAtualEmSessao) {
  w->resize(1024, 600);
  w->show();
  w->SetAguardando(false);
  w->CriarFrameVoto(0, 1);
  w->CarregarCargoNoFrame(2, {}, 1);
  TFrameVotoBase* f = w->Frame();
  ASSERT_NE(f, nullptr);
  // Passed on unchanged in a session.
  f->OnDigito(f, QLatin1Char('4'));
  f->OnBranco(f);
  f->OnCorrige(f);
  f->OnConfirma(f, QStringLiteral("45"));
  EXPECT_TRUE(f->OnValidarNumero(QStringLiteral("45")));
  EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("digito:4,branco,corrige,confirma:45,validar:45"));
  // A refused number is shown refused on the ballot and answered false.
  aceitar = false;
  log.clear();
  EXPECT_FALSE(f->OnValidarNumero(QStringLiteral("99")));
  EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("validar:99"));
  aceitar = true;
  // A confirmation queued just before the session ended arrives afterwards: dropped.
  auto* classico = qobject_cast<TFrameVotoClassico*>(f);
  ASSERT_NE(classico, nullptr);
  classico->ProcessarTecla(QLatin1Char('1'));
  classico->ProcessarTecla(QLatin1Char('2'));
  classico->ConfirmarVoto();
  w->SetAguardando(true);
  log.clear();
  QCoreApplication::processEvents();
  f->OnDigito(f, QLatin1Char('4'));
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();
}

// The booth is torn down while a replaced ballot still has a confirmation queued: it reaches nobody.
TEST_F(FormVotacaoT, FrameSoltoDepoisDaJanela) {
  w->resize(1024, 600);
  w->show();
  w->SetAguardando(false);
  w->CriarFrameVoto(0, 1);
  w->CarregarCargoNoFrame(2, {}, 1);
  QPointer<TFrameVotoBase> velho = w->Frame();
  auto* classico = qobject_cast<TFrameVotoClassico*>(velho.data());
  ASSERT_NE(classico, nullptr);
  classico->ProcessarTecla(QLatin1Char('1'));
  classico->ProcessarTecla(QLatin1Char('2'));
  classico->ConfirmarVoto();
  w->CriarFrameVoto(0, 1);
  log.clear();
  w.reset();
  ASSERT_TRUE(velho);
  QCoreApplication::processEvents();
  if (velho && velho->OnConfirma) velho->OnConfirma(velho, QStringLiteral("12"));
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(velho.isNull());
}

// The controller builds the next ballot from inside the confirmation of the current one.
TEST_F(FormVotacaoT, NovoFrameDentroDaConfirmacao) {
  w->resize(1024, 600);
  w->show();
  w->SetAguardando(false);
  w->CriarFrameVoto(0, 1);
  w->CarregarCargoNoFrame(1, {}, 1);
  int trocas = 0;
  aoConfirmar = [&] {
    ++trocas;
    w->CriarFrameVoto(0, 1);
    w->CarregarCargoNoFrame(1, {}, 1);
  };
  for (int i = 0; i < 3; ++i) {
    auto* f = qobject_cast<TFrameVotoClassico*>(w->Frame());
    ASSERT_NE(f, nullptr);
    QPointer<TFrameVotoBase> antes = f;
    f->ProcessarTecla(QLatin1Char('7'));
    f->ConfirmarVoto();
    QCoreApplication::processEvents();
    EXPECT_NE(w->Frame(), antes.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(antes.isNull());
  }
  EXPECT_EQ(trocas, 3);
}

class ContaPinturas : public QObject {
 public:
  int n = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++n;
    return false;
  }
};

TEST_F(FormVotacaoT, CarregarCargoVoltaComACedulaPintada) {
  w->resize(1024, 600);
  w->show();
  QCoreApplication::processEvents();
  w->SetAguardando(false);
  for (int modo : {0, 1}) {
    w->SetModoTela(modo);
    w->CriarFrameVoto(modo, 0);
    ContaPinturas conta;
    w->Frame()->installEventFilter(&conta);
    w->CarregarCargoNoFrame(2, {}, 0);
    // No event loop ran in between.
    EXPECT_GT(conta.n, 0) << modo;
    EXPECT_TRUE(w->Frame()->isVisible());
    EXPECT_EQ(w->Frame()->geometry(), w->PanelHost->rect()) << modo;
    w->Frame()->removeEventFilter(&conta);
  }
}

TEST_F(FormVotacaoT, DadosDoCargoChegamAoFrame) {
  w->SetModoVoz(true);
  w->AplicarModoTeste(true);
  w->SetTituloCargo(QStringLiteral("Presidência"), 1, 2);
  w->SetEleitor(QStringLiteral("  Ana  "));
  TConcArray lista(2);
  lista[0].numero = QStringLiteral("10");
  lista[1].numero = QStringLiteral("20");
  w->CarregarCargoNoFrame(2, lista, 2);  // no ballot yet: one of the window's style
  TFrameVotoBase* f = w->Frame();
  ASSERT_NE(qobject_cast<TFrameVotoClassico*>(f), nullptr);
  EXPECT_EQ(f->QtdDigitos(), 2);
  EXPECT_EQ(f->Concorrentes().size(), 2u);
  EXPECT_EQ(f->Dispositivo(), 2);
  EXPECT_TRUE(f->ModoVoz());
  EXPECT_TRUE(f->ModoTeste());
  EXPECT_EQ(w->DispositivoVotacaoAtual(), 2);
  // An unknown style builds nothing.
  w->CriarFrameVoto(5, 1);
  EXPECT_EQ(w->Frame(), nullptr);
  EXPECT_TRUE(w->GetNumeroDigitado().isEmpty());
  w->MostrarConfirmacao(true);  // nothing to pass on, nothing breaks
}

TEST_F(FormVotacaoT, DuploCliqueNoLogoAlternaOperador) {
  w->show();
  QTest::mouseDClick(w->IlogoP, Qt::LeftButton);
  EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("alternar"));
}

TEST_F(FormVotacaoT, FechaSoPeloControlador) {
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  int fechou = 0;
  w->OnClose = [&] {
    ++fechou;
    EXPECT_FALSE(w->isVisible());
  };
  w->show();
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(fechou, 0);
  w->Fechar();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(fechou, 1);
  w->Fechar();
  w->close();
  EXPECT_EQ(fechou, 1);
  // A window never shown closes too, once.
  TFormVotacao outra;
  int n = 0;
  outra.OnClose = [&] { ++n; };
  outra.Fechar();
  outra.Fechar();
  EXPECT_EQ(n, 1);
}

// The close handler may free the window (the booth's tear-down).
TEST_F(FormVotacaoT, OnClosePodeLiberarAJanela) {
  auto* solta = new TFormVotacao;
  int n = 0;
  solta->OnClose = [&] {
    ++n;
    delete solta;
  };
  solta->show();
  solta->Fechar();
  EXPECT_EQ(n, 1);
}

}  // namespace

namespace {

// The election's dress: colours on the header, host, window and ballot; text colour on the four
// labels; a null logo keeps the built-in one.
TEST(FormVotacaoIdentidade, CoresLogoETextos) {
  TFormVotacao w;
  const QImage padrao = w.IlogoP->pixmap().toImage();
  ASSERT_FALSE(padrao.isNull());
  w.CriarFrameVoto(0, 1);
  w.AplicarIdentidade(CorAzulEscura, clWhite, QImage(), QStringLiteral("Escola"), QStringLiteral("Grêmio"));
  for (QWidget* c : {static_cast<QWidget*>(&w), w.Pvotacao, w.PanelHost, static_cast<QWidget*>(w.Frame())})
    EXPECT_EQ(c->palette().color(QPalette::Window), CorParaQColor(CorAzulEscura)) << c->objectName().toStdString();
  for (QLabel* l : {w.Ltitulo, w.Lfim, w.Linst, w.Ldoc})
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white)) << l->objectName().toStdString();
  EXPECT_EQ(w.Linst->text(), QStringLiteral("Escola"));
  EXPECT_EQ(w.Ldoc->text(), QStringLiteral("Grêmio"));
  EXPECT_EQ(w.IlogoP->pixmap().toImage(), padrao);
  // A ballot made afterwards takes the colour too; a logo given replaces the built-in one.
  w.CriarFrameVoto(1, 0);
  EXPECT_EQ(w.Frame()->palette().color(QPalette::Window), CorParaQColor(CorAzulEscura));
  QImage logo(8, 8, QImage::Format_RGB32);
  logo.fill(Qt::green);
  w.AplicarIdentidade(clNone, clNone, logo, QString(), QString());
  EXPECT_EQ(w.IlogoP->pixmap().toImage().pixelColor(2, 2), QColor(Qt::green));
  EXPECT_EQ(w.palette().color(QPalette::Window), CorParaQColor(CorAzulEscura));  // no colour: kept
}

}  // namespace
