// The booth's keyboard on a real X display, with and without a window manager: real key presses
// (xdotool, through XTest) typed by the poll worker and by the voter reach the window that must take
// them, from the first voter of every kind of opening on. While a voter votes the voter window has the
// keyboard; while the booth waits, the poll worker's window has it (its document field with voter
// identification); the main window never has it while a one-monitor booth is open. These run in the
// CTest entries of the booth's placement (CIRANDUVEL_POSICAO names the set-up); elsewhere they are
// skipped.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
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
#include "core/udialogo.h"
#include "urna_admin_apoio.h"
#include "urna_x_apoio.h"

using namespace urna_admin;
using namespace urna_x;

namespace {

// The X window that has the keyboard, as the X server says.
WId FocoDoX() { return Xdotool({QStringLiteral("getwindowfocus")}).saida.trimmed().toULongLong(); }

// Real key presses, one after the other, to whatever window has the keyboard.
void Teclas(const QStringList& teclas) {
  QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
  Xdotool(args + teclas);
}

// The dialogs of the test, but for the test booth's message, which is the program's own modal box: it
// is answered with the real Enter key once the X server gives it the keyboard.
class DialogosComMensagemReal : public apoio::DialogosGravados {
 public:
  bool mensagemNoX = false;
  void Mensagem(const QString& l1, const QString& l2, const QString& l3) override {
    DialogosGravados::Mensagem(l1, l2, l3);
    if (!l1.startsWith(QStringLiteral("O teste é útil"))) return;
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
      case Abertura::ReinicioEContinuar: {
        delete w_;
        QCoreApplication::processEvents();
        w_ = new TFmain;
        w_->SomUrna = &som_;
        Carregar(id);
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
        w_->BcomClick();
        break;
      }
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
      const QPoint b = Op()->burnasuspender->mapToGlobal(Op()->burnasuspender->rect().center());
      const auto dica = [] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Suspenda a votação do eleitor"); };
      for (int i = 0; i < 5 && !dica(); ++i) {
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
