// The booth's keyboard on a real X display, with and without a window manager: real key presses
// (xdotool, through XTest) typed by the poll worker and by the voter reach the window that must take
// them, from the first voter of every kind of opening on. While a voter votes the voter window has the
// keyboard; while the booth waits, the poll worker's window has it (its document field with voter
// identification); the main window never has it while a one-monitor booth is open. These run in the
// CTest entries of the booth's placement (CIRANDUVEL_POSICAO names the set-up); elsewhere they are
// skipped.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>

#include "admin/tela_urna.h"
#include "admin/udialog.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uframe_voto_base.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/utipos_urna.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "urna_admin_apoio.h"
#include "urna_x_apoio.h"

using namespace urna_admin;
using namespace urna_x;

namespace {

// The X window that has the keyboard, as the X server says (0 while it follows the pointer: a fresh
// display's first focus, which xdotool cannot name).
WId FocoDoX() {
  const apoio::TSaidaPrograma r = apoio::RodarPrograma(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
  return r.terminou && r.codigo == 0 ? r.saida.trimmed().toULongLong() : 0;
}


// Another program's window on the booth's display: an xterm painted in a colour of its own (a
// desktop's notice or dialog stands for it), ended by its pid.
class OutroPrograma {
 public:
  OutroPrograma() {
    p_.start(QStringLiteral("xterm"), {QStringLiteral("-bg"), QStringLiteral("magenta"), QStringLiteral("-geometry"),
                                       QStringLiteral("40x10+100+100")});
    // A window manager may keep it unmapped behind the full-screen booth (i3): then it is found unshown.
    if (p_.waitForStarted(5000) && !Esperar([&] { return (id_ = Janela(true)) != 0; }, 3000))
      Esperar([&] { return (id_ = Janela(true)) != 0 || (id_ = Janela(false)) != 0; }, 7000);
  }
  ~OutroPrograma() { Fechar(); }
  OutroPrograma(const OutroPrograma&) = delete;
  OutroPrograma& operator=(const OutroPrograma&) = delete;
  WId Id() const { return id_; }
  void Fechar() {
    if (p_.state() == QProcess::NotRunning) return;
    p_.kill();
    p_.waitForFinished(5000);
  }
  // The share of its window's pixels that the screen shows in its colour (1: nothing over it).
  double NaTela() const {
    const apoio::TSaidaPrograma r =
        apoio::RodarPrograma(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id_)});
    QMap<QString, int> g;
    for (const QString& l : QString::fromLatin1(r.saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      g[l.section(QLatin1Char(':'), 0, 0).trimmed()] = l.section(QLatin1Char(':'), 1).trimmed().toInt();
    const int x = g.value(QStringLiteral("Absolute upper-left X")), y = g.value(QStringLiteral("Absolute upper-left Y"));
    const int largura = g.value(QStringLiteral("Width")), altura = g.value(QStringLiteral("Height"));
    if (largura <= 0 || altura <= 0) return 0;
    const QImage tela = QGuiApplication::primaryScreen()
                            ->grabWindow(0, x, y, largura, altura)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    qint64 suas = 0;
    for (int j = 0; j < tela.height(); ++j)
      for (int i = 0; i < tela.width(); ++i) suas += tela.pixel(i, j) == qRgb(255, 0, 255);
    return tela.isNull() ? 0 : double(suas) / (double(tela.width()) * tela.height());
  }

 private:
  WId Janela(bool soVisivel) const {
    QStringList args{QStringLiteral("search"), QStringLiteral("--pid"), QString::number(p_.processId())};
    if (soVisivel) args.insert(1, QStringLiteral("--onlyvisible"));
    const apoio::TSaidaPrograma r = apoio::RodarPrograma(QStringLiteral("xdotool"), args);
    return r.terminou && r.codigo == 0 ? r.saida.split('\n').first().trimmed().toULongLong() : 0;
  }
  QProcess p_;
  WId id_ = 0;
};

// Real key presses, one after the other, to whatever window has the keyboard.
void Teclas(const QStringList& teclas) {
  QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
  Xdotool(args + teclas);
}

// The dialogs of the test, but for the test booth's message (and, with todasReais, every message),
// which is the program's own modal box: it is answered with the real Enter key once the X server gives
// it the keyboard.
class DialogosComMensagemReal : public apoio::DialogosGravados {
 public:
  bool mensagemNoX = false;
  bool todasReais = false;
  void Mensagem(const QString& l1, const QString& l2, const QString& l3) override {
    DialogosGravados::Mensagem(l1, l2, l3);
    if (!todasReais && !l1.startsWith(QStringLiteral("O teste é útil"))) return;
    mensagemNoX = false;
    QTimer::singleShot(0, [this] {
      QWidget* caixa = nullptr;
      Esperar([&] { return (caixa = QApplication::activeModalWidget()) && caixa->isVisible(); });
      mensagemNoX = caixa && Esperar([&] { return FocoDoX() == caixa->winId(); });
      if (!caixa) return;
      const QPointer<QWidget> aberta(caixa);
      Teclas({QStringLiteral("Return")});
      // A box the key did not reach is closed all the same: the case goes on, and fails.
      if (!Esperar([&] { return !aberta || !aberta->isVisible(); }, 2000) && aberta) aberta->close();
    });
    TFdialog::Mensagem(l1, l2, l3);
  }
};

enum class Abertura { Iniciar, Testar, F4EContinuar, ReinicioEContinuar };

struct Dispositivos {
  const char* nome;
  int votacao, controle;  // dispositivo_votacao (1 keyboard, 2 keypad), dispositivo_controle (0, 1, 2)
};

class TecladoUrna : public UrnaAdmin {
 protected:
  void SetUp() override {
    UrnaAdmin::SetUp();
    DefinirDialogos(&dialogos_);
  }
  void TearDown() override {
    DefinirDialogos(&dlg_.d);
    UrnaAdmin::TearDown();
  }

  TFormVotacao* Vot() const { return w_->FormVotacaoAtual; }
  TFormOperador* Op() const { return w_->FormOperadorAtual; }
  TControladorEleicao* Ctrl() const { return w_->ControladorAtual; }
  // The window that holds the poll worker's keys: the strip, or the main window it is docked in.
  WId JanelaDoMesario() const { return DoisMonitores() ? w_->winId() : Op()->winId(); }

  void Abrir(Abertura a, qint64 id) {
    switch (a) {
      case Abertura::Iniciar:
        dialogos_.respostas = {1};
        w_->BcomClick();
        break;
      case Abertura::Testar:
        w_->BtestClick();
        EXPECT_TRUE(dialogos_.mensagemNoX) << "a mensagem do teste não recebeu o teclado";
        break;
      case Abertura::F4EContinuar:
        w_->BcomClick();
        ASSERT_TRUE(Esperar([&] { return Vot() && Vot()->isVisible() && Op()->isVisible(); }));
        EsperarMesarioComTeclado(false);
        Teclas({teclaEncerrar_});
        ASSERT_TRUE(Esperar([&] { return !Ctrl(); })) << "F4 não fechou a urna";
        QTest::qWait(100);
        w_->BcomClick();
        break;
      case Abertura::ReinicioEContinuar:
        ASSERT_NO_FATAL_FAILURE(ReiniciarEContinuar(id));
        break;
    }
    ASSERT_NE(Ctrl(), nullptr);
    ASSERT_TRUE(Esperar([&] { return Vot()->isVisible() && Op()->isVisible(); }));
  }

  // The poll worker's window has the keyboard (its document field with identification).
  void EsperarMesarioComTeclado(bool identifica) {
    EXPECT_TRUE(Esperar([&] { return FocoDoX() == JanelaDoMesario(); }))
        << "foco em " << FocoDoX() << ", mesário " << JanelaDoMesario() << ", urna " << Vot()->winId() << ", principal "
        << w_->winId();
    if (identifica) {
      EXPECT_TRUE(Esperar([&] { return Op()->Edoc->hasFocus(); }));
    }
  }

  // The poll worker releases the next voter with his own device (the document first, with
  // identification), as people do.
  void Liberar(const Dispositivos& d, bool identifica, const QString& documento) {
    EsperarMesarioComTeclado(identifica);
    if (identifica) {
      QStringList t;
      for (QChar c : documento) t << QString(c);
      Teclas(t + QStringList{QStringLiteral("Return")});
      EXPECT_TRUE(Esperar([&] { return Op()->EleitorSelecionado(); })) << Op()->Edoc->text().toStdString();
    }
    if (d.controle == 0) {
      Teclas({QStringLiteral("F1")});
    } else if (d.controle == 1) {
      Teclas({QStringLiteral("KP_Add")});
    } else {
      Clicar(Op()->Burnavotar);
    }
    ASSERT_TRUE(Esperar([&] { return Vot()->EmSessao(); })) << "o eleitor não foi liberado";
  }

  // The voter types a number on his own device and confirms it.
  QStringList Numero(const Dispositivos& d, const QString& numero) const {
    QStringList t;
    for (QChar c : numero) t << (d.votacao == 2 ? QStringLiteral("KP_") + c : QString(c));
    t << (d.votacao == 2 ? QStringLiteral("KP_Enter") : QStringLiteral("Return"));
    return t;
  }
  void Votar(const Dispositivos& d, const QString& numero) {
    EXPECT_TRUE(Esperar([&] { return FocoDoX() == Vot()->winId(); }))
        << "foco em " << FocoDoX() << ", urna " << Vot()->winId() << ", mesário " << Op()->winId() << ", principal "
        << w_->winId();
    const int cargo = Ctrl()->IdxCargo(), slot = Ctrl()->IdxSlot();
    Teclas(Numero(d, numero));
    EXPECT_TRUE(Esperar([&] {
      return !Vot()->EmSessao() || Ctrl()->IdxCargo() != cargo || Ctrl()->IdxSlot() != slot;
    })) << "o voto " << numero.toStdString() << " não foi confirmado";
  }
  // On one monitor the strip shows on the screen, nothing over it.
  void FaixaNaTela(const char* quando) {
    if (DoisMonitores()) return;
    EXPECT_GT(NaTela(Op()), 0.97) << quando;
  }
  // A booth opened again (Continuar) for an election already voting, its poll worker's window with
  // the keyboard.
  qint64 AbrirVotando(const Dispositivos& d, int identifica) {
    const qint64 id = NovaEleicao({.status = 1, .identifica = identifica, .dispositivo_votacao = d.votacao,
                                   .dispositivo_controle = d.controle, .monitor = DoisMonitores() ? 1 : 0});
    Carregar(id);
    w_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w_));
    w_->BcomClick();
    EXPECT_NE(Ctrl(), nullptr);
    if (!Ctrl()) return id;
    EXPECT_TRUE(Esperar([&] { return Vot()->isVisible() && Op()->isVisible(); }));
    EsperarMesarioComTeclado(identifica);
    return id;
  }
  // One voter released and his whole ballot typed; the votes stored are counted.
  void UmEleitor(const Dispositivos& d, int identifica, const QString& documento, qint64 id, int votosAntes) {
    ASSERT_NO_FATAL_FAILURE(Liberar(d, identifica, documento));
    Votar(d, QStringLiteral("10"));
    Votar(d, QStringLiteral("20"));
    Votar(d, QStringLiteral("1"));
    EXPECT_TRUE(Esperar([&] { return !Vot()->EmSessao(); }));
    EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = %1").arg(id)), votosAntes + 3);
  }
  // The booth closes for good: the next case's election can open.
  void FecharDeVez(qint64 id) {
    if (Ctrl()) Ctrl()->EncerrarUrna();
    QCoreApplication::processEvents();
    EXPECT_EQ(Ctrl(), nullptr);
    dtm_->E(QStringLiteral("UPDATE votacao SET status = 2 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  }
  DialogosComMensagemReal dialogos_;
  QString teclaEncerrar_;
};

}  // namespace

// Every kind of opening, each with its first and second voter: the voter's number and the poll worker's
// suspension typed on the real keyboard. The devices and the identification change from case to case.
TEST_F(TecladoUrna, TecladoOndeAUrnaPrecisaDesdeOPrimeiroEleitor) {
  if (!NoX()) GTEST_SKIP() << "só nas entradas do X";
  struct Caso {
    const char* nome;
    Abertura abertura;
    Dispositivos d;
    int identifica;
  };
  const Caso casos[] = {
      {"INICIAR", Abertura::Iniciar, {"teclado numérico / teclado", 2, 0}, 0},
      {"INICIAR com identificação", Abertura::Iniciar, {"teclado / teclado numérico", 1, 1}, 1},
      {"Testar", Abertura::Testar, {"teclado numérico / mouse", 2, 2}, 1},
      {"Testar sem identificação", Abertura::Testar, {"teclado / teclado numérico", 1, 1}, 0},
      {"F4 e Continuar", Abertura::F4EContinuar, {"teclado numérico / teclado", 2, 0}, 1},
      {"reinício e Continuar", Abertura::ReinicioEContinuar, {"teclado / mouse", 1, 2}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + ", " + c.d.nome);
    const bool teste = c.abertura == Abertura::Testar;
    const int status = c.abertura == Abertura::Iniciar || teste ? 0 : 1;
    const qint64 id =
        NovaEleicao({.status = status, .identifica = c.identifica, .dispositivo_votacao = c.d.votacao,
                     .dispositivo_controle = c.d.controle, .monitor = DoisMonitores() ? 1 : 0});
    Carregar(id);
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    teclaEncerrar_ = c.d.controle == 1 ? QStringLiteral("KP_Multiply") : QStringLiteral("F4");
    ASSERT_NO_FATAL_FAILURE(Abrir(c.abertura, id));

    // First voter: the whole ballot (two votes of two digits, one of one digit).
    ASSERT_NO_FATAL_FAILURE(Liberar(c.d, c.identifica, QStringLiteral("111")));
    Votar(c.d, QStringLiteral("10"));
    Votar(c.d, QStringLiteral("20"));
    Votar(c.d, QStringLiteral("1"));
    ASSERT_TRUE(Esperar([&] { return !Vot()->EmSessao(); }));
    if (!teste) {
      EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = %1").arg(id)), 3);
    }

    // Second voter: one vote, then the poll worker suspends him with his own key (the mouse: the
    // strip's button, after the logo's double click on one monitor).
    ASSERT_TRUE(Esperar([&] { return Op()->isVisible(); }, 8000));
    ASSERT_NO_FATAL_FAILURE(Liberar(c.d, c.identifica, QStringLiteral("222")));
    Votar(c.d, QStringLiteral("20"));
    if (c.d.controle == 0) {
      Teclas({QStringLiteral("F5")});
    } else if (c.d.controle == 1) {
      Teclas({QStringLiteral("KP_Subtract")});
    } else {
      if (!DoisMonitores()) {
        const QPoint logo = Vot()->IlogoP->mapToGlobal(Vot()->IlogoP->rect().center());
        Xdotool({QStringLiteral("mousemove"), QString::number(logo.x()), QString::number(logo.y()), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        ASSERT_TRUE(Esperar([&] { return Op()->isVisible(); }));
      }
      // The button's name shows, though the voter window has the keyboard.
      // (The pointer moves again while none shows: a strip mapped under a resting pointer gets no move.)
      EsperarNoLugar(Op());
      const QPoint b = Op()->burnasuspender->mapToGlobal(Op()->burnasuspender->rect().center());
      const auto dica = [] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Suspenda a votação do eleitor"); };
      for (int i = 0; i < 8 && !dica(); ++i) {
        Xdotool({QStringLiteral("mousemove"), QString::number(b.x() + i % 2), QString::number(b.y())});
        Esperar(dica, 1500);
      }
      EXPECT_TRUE(dica()) << QToolTip::text().toStdString();
      EXPECT_EQ(FocoDoX(), Vot()->winId());
      Clicar(Op()->burnasuspender);
    }
    EXPECT_TRUE(Esperar([&] { return !Vot()->EmSessao(); })) << "a suspensão não chegou";
    if (!teste) {
      EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = %1").arg(id)), 6);
    }
    // The booth waits again with the poll worker's window on the keyboard, never the main window; a
    // click on the voter window does not keep it there.
    ASSERT_TRUE(Esperar([&] { return Op()->isVisible(); }, 8000));
    EsperarMesarioComTeclado(c.identifica);
    Xdotool({QStringLiteral("mousemove"), QString::number(Vot()->mapToGlobal(QPoint(400, 300)).x()),
             QString::number(Vot()->mapToGlobal(QPoint(400, 300)).y()), QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(100);
    EsperarMesarioComTeclado(c.identifica);

    Ctrl()->EncerrarUrna();
    QCoreApplication::processEvents();
    ASSERT_EQ(Ctrl(), nullptr);
    if (!teste) {
      // Closed for good: the next case's election can open.
      dtm_->E(QStringLiteral("UPDATE votacao SET status = 2 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
    }
  }
}

// While the booth waits another program opens a window (a desktop's notice or dialog), which its window
// manager may give the keyboard, and which the poll worker may click; then it closes. The strip stays
// on the screen all along; the other window has the keyboard only where it shows (never under the
// voter window), and keeps it when clicked; once it is gone the poll worker's window has the keyboard
// again: the document, the release key and the voter's digits typed on the real keyboard reach the
// booth and the votes are stored.
TEST_F(TecladoUrna, JanelaDeOutroProgramaEnquantoAUrnaEspera) {
  if (!NoX()) GTEST_SKIP() << "só nas entradas do X";
  struct Caso {
    const char* nome;
    Dispositivos d;
    int identifica;
  };
  const Caso casos[] = {
      {"com identificação", {"teclado numérico / teclado", 2, 0}, 1},
      {"sem identificação", {"teclado / teclado numérico", 1, 1}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + ", " + c.d.nome);
    const qint64 id = AbrirVotando(c.d, c.identifica);
    ASSERT_NE(Ctrl(), nullptr);
    {
      OutroPrograma outro;
      ASSERT_NE(outro.Id(), 0u) << "a janela do xterm não apareceu";
      // (kwin hides the tool windows of a program that is not active a moment after)
      QTest::qWait(700);
      FaixaNaTela("a faixa sumiu com o outro programa ativo");
      const WId foco = FocoDoX();
      if (foco == outro.Id()) {
        EXPECT_GT(outro.NaTela(), 0.9) << "o teclado está numa janela escondida embaixo da urna: " << outro.NaTela();
      } else {
        EXPECT_EQ(foco, JanelaDoMesario()) << "outro " << outro.Id() << ", urna " << Vot()->winId();
        if (outro.NaTela() > 0.9) {
          // The other program takes the keyboard itself (as programs do with no window manager): it
          // keeps it while it shows.
          Xdotool({QStringLiteral("windowfocus"), QString::number(outro.Id())});
          QTest::qWait(700);
          EXPECT_EQ(FocoDoX(), outro.Id()) << "o outro programa não ficou com o teclado";
        }
      }
      if (outro.NaTela() > 0.9 && qEnvironmentVariableIntValue("CIRANDUVEL_GERENTE_PID") > 0) {
        // Shown, it is the poll worker's choice: clicked, it keeps the keyboard.
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(outro.Id()),
                 QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_TRUE(Esperar([&] { return FocoDoX() == outro.Id(); }, 2000)) << FocoDoX();
        QTest::qWait(700);
        EXPECT_EQ(FocoDoX(), outro.Id()) << "o clique do mesário não ficou com o teclado";
        FaixaNaTela("a faixa sumiu com o outro programa ativo");
      }
      outro.Fechar();
    }
    // Gone: the keyboard is back on the booth within half a second, and the strip still shows.
    EXPECT_TRUE(Esperar([&] { return FocoDoX() == JanelaDoMesario(); }, 500))
        << "foco em " << FocoDoX() << ", mesário " << JanelaDoMesario() << ", principal " << w_->winId();
    FaixaNaTela("a faixa não voltou");
    ASSERT_NO_FATAL_FAILURE(UmEleitor(c.d, c.identifica, QStringLiteral("111"), id, 0));
    FecharDeVez(id);
  }
}

// A message box over the waiting booth closes (a failed read while the poll worker types a document;
// a plain message of the program's): the poll worker's window has the keyboard again, with or without
// a window manager, and the next document typed selects its voter.
TEST_F(TecladoUrna, CaixaQueFechaDevolveOTeclado) {
  if (!NoX()) GTEST_SKIP() << "só nas entradas do X";
  const Dispositivos d{"teclado numérico / teclado", 2, 0};
  for (const bool falhaDoBanco : {true, false}) {
    SCOPED_TRACE(falhaDoBanco ? "falha do banco ao buscar o documento" : "mensagem do programa");
    const qint64 id = AbrirVotando(d, 1);
    ASSERT_NE(Ctrl(), nullptr);
    dialogos_.todasReais = true;
    const int mensagens = dialogos_.Contar(QStringLiteral("mensagem"));
    if (falhaDoBanco) {
      Teclas({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
      EXPECT_TRUE(Esperar([&] { return Op()->Edoc->text() == QLatin1String("111"); }))
          << Op()->Edoc->text().toStdString();
      FalharChamadaDoBanco(1);
      Teclas({QStringLiteral("Return")});
      EXPECT_TRUE(Esperar([&] { return dialogos_.Contar(QStringLiteral("mensagem")) > mensagens; }));
      FalharChamadaDoBanco(0);
      EXPECT_TRUE(dialogos_.Mostrou(QStringLiteral("mensagem"), TextoMsgC03()));
    } else {
      QTimer::singleShot(0, [] { Mensagem(QStringLiteral("Verifique a impressora"), QString(), QString()); });
      EXPECT_TRUE(Esperar([&] { return dialogos_.Contar(QStringLiteral("mensagem")) > mensagens; }));
    }
    EXPECT_TRUE(Esperar([&] { return !QApplication::activeModalWidget(); }, 4000)) << "a caixa não fechou";
    EXPECT_TRUE(dialogos_.mensagemNoX) << "a caixa não recebeu o teclado";
    dialogos_.todasReais = false;
    EXPECT_TRUE(Esperar([&] { return FocoDoX() == JanelaDoMesario(); }, 1500))
        << "foco em " << FocoDoX() << ", mesário " << JanelaDoMesario() << ", principal " << w_->winId();
    // What the field kept goes, on the real keyboard.
    Teclas({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    EXPECT_TRUE(Esperar([&] { return Op()->Edoc->text().isEmpty(); })) << Op()->Edoc->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(UmEleitor(d, 1, QStringLiteral("111"), id, 0));
    FecharDeVez(id);
  }
}

// On one monitor, with a window manager that takes the hidden strip back late (stopped a moment): the
// strip shown again waits for it, and meanwhile counts as shown. The logo's double click made a third
// time while it waits hides it (it does not show it once more), and the voter window has the keyboard;
// a strip closed while it waits never shows again.
TEST_F(TecladoUrna, FaixaQueEsperaOGerenteAtrasado) {
  if (!UmMonitorNoX() || qEnvironmentVariableIntValue("CIRANDUVEL_GERENTE_PID") <= 0)
    GTEST_SKIP() << "só nas entradas de um monitor com gerente de janelas";
  const Dispositivos d{"teclado numérico / teclado", 2, 0};
  const qint64 id = AbrirVotando(d, 1);
  ASSERT_NE(Ctrl(), nullptr);
  {
    GerenteAtrasado atrasado;
    Ctrl()->AlternarOperador();
    EXPECT_TRUE(Esperar([&] { return !Op()->isVisible(); }));
    Ctrl()->AlternarOperador();
    QTest::qWait(100);
    EXPECT_TRUE(Op()->Visivel()) << "a faixa que espera o gerente não conta como mostrada";
    Ctrl()->AlternarOperador();
    QTest::qWait(100);
  }
  QTest::qWait(1500);
  EXPECT_FALSE(Op()->isVisible()) << "o terceiro duplo clique mostrou a faixa";
  EXPECT_TRUE(Esperar([&] { return FocoDoX() == Vot()->winId(); })) << FocoDoX();
  // The strip back, for the voter.
  Ctrl()->AlternarOperador();
  EXPECT_TRUE(Esperar([&] { return Op()->isVisible(); }, 2000));
  ASSERT_NO_FATAL_FAILURE(UmEleitor(d, 1, QStringLiteral("111"), id, 0));
  FecharDeVez(id);

  // A strip of its own, closed while its show waits.
  auto* faixa = new TFormOperador(nullptr);
  faixa->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  faixa->setGeometry(0, 0, 600, 100);
  faixa->Mostrar();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(faixa));
  QTest::qWait(300);
  {
    GerenteAtrasado atrasado;
    faixa->Ocultar();
    EXPECT_TRUE(Esperar([&] { return !faixa->isVisible(); }));
    faixa->Mostrar();
    QTest::qWait(100);
    faixa->Fechar();
    EXPECT_FALSE(faixa->Visivel());
  }
  QTest::qWait(1500);
  EXPECT_FALSE(faixa->isVisible()) << "a faixa fechada voltou";
  delete faixa;
}
