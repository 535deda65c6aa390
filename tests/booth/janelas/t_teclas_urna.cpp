// The booth's keys: which key is a poll-worker command and which is voter input, in the voter window,
// the poll-worker strip and the poll-worker window docked in a host window, waiting and in a session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uframe_voto_base.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "booth/janelas/uteclas_urna.h"
#include "core/ucontexto.h"

namespace {

constexpr Qt::KeyboardModifiers kNenhum = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kKp = Qt::KeypadModifier;

// ---- The pure classification ----

struct CasoComando {
  int key;
  Qt::KeyboardModifiers mods;
  int dispositivo;
  TComandoTecla esperado;
};

TEST(TeclasUrna, ComandoPorDispositivo) {
  const CasoComando casos[] = {
      {Qt::Key_F1, kNenhum, 0, TComandoTecla::Liberar},
      {Qt::Key_F4, kNenhum, 0, TComandoTecla::Encerrar},
      {Qt::Key_F5, kNenhum, 0, TComandoTecla::Suspender},
      {Qt::Key_F2, kNenhum, 0, TComandoTecla::Nenhum},
      {Qt::Key_Plus, kKp, 0, TComandoTecla::Nenhum},
      {Qt::Key_Plus, kKp, 1, TComandoTecla::Liberar},
      {Qt::Key_Asterisk, kKp, 1, TComandoTecla::Encerrar},
      {Qt::Key_Minus, kKp, 1, TComandoTecla::Suspender},
      // Main block + * - are not the keypad's.
      {Qt::Key_Plus, Qt::ShiftModifier, 1, TComandoTecla::Nenhum},
      {Qt::Key_Asterisk, Qt::ShiftModifier, 1, TComandoTecla::Nenhum},
      {Qt::Key_Minus, kNenhum, 1, TComandoTecla::Nenhum},
      {Qt::Key_F1, kNenhum, 1, TComandoTecla::Nenhum},
      // The mouse has no keys.
      {Qt::Key_F1, kNenhum, 2, TComandoTecla::Nenhum},
      {Qt::Key_Plus, kKp, 2, TComandoTecla::Nenhum},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ComandoDaTecla(c.key, c.mods, c.dispositivo), c.esperado) << c.key << " disp " << c.dispositivo;
  for (int k : {Qt::Key_F1, Qt::Key_F4, Qt::Key_F5}) EXPECT_TRUE(TeclaDeComando(k, kNenhum));
  for (int k : {Qt::Key_Plus, Qt::Key_Asterisk, Qt::Key_Minus}) {
    EXPECT_TRUE(TeclaDeComando(k, kKp));
    EXPECT_FALSE(TeclaDeComando(k, kNenhum));
  }
}

struct CasoEntrada {
  int key;
  Qt::KeyboardModifiers mods;
  int votacao, controle;
  TEntradaTecla esperado;
  char digito;
};

TEST(TeclasUrna, EntradaDoEleitor) {
  using E = TEntradaTecla;
  const CasoEntrada casos[] = {
      // Keyboard voter, poll worker on the keypad.
      {Qt::Key_7, kNenhum, 1, 1, E::Digito, '7'},
      {Qt::Key_7, kKp, 1, 1, E::Nenhuma, 0},
      {Qt::Key_Backspace, kNenhum, 1, 1, E::Corrige, 0},
      {Qt::Key_Return, kNenhum, 1, 1, E::Confirma, 0},
      {Qt::Key_Enter, kKp, 1, 1, E::Nenhuma, 0},  // the poll worker's Enter
      {Qt::Key_Space, kNenhum, 1, 1, E::Branco, 0},
      // Same device as the poll worker: no voter keys.
      {Qt::Key_7, kNenhum, 1, 0, E::Nenhuma, 0},
      {Qt::Key_Return, kNenhum, 1, 0, E::Nenhuma, 0},
      {Qt::Key_7, kKp, 2, 1, E::Nenhuma, 0},
      // Keypad voter, poll worker on the keyboard.
      {Qt::Key_3, kKp, 2, 0, E::Digito, '3'},
      {Qt::Key_3, kNenhum, 2, 0, E::Nenhuma, 0},
      {Qt::Key_Enter, kKp, 2, 0, E::Confirma, 0},
      {Qt::Key_Return, kNenhum, 2, 0, E::Nenhuma, 0},
      {Qt::Key_Comma, kKp, 2, 0, E::Confirma, 0},
      {Qt::Key_Period, kKp, 2, 0, E::Confirma, 0},
      {Qt::Key_Comma, kNenhum, 2, 0, E::Nenhuma, 0},
      {Qt::Key_Asterisk, kKp, 2, 0, E::Branco, 0},
      {Qt::Key_Asterisk, Qt::ShiftModifier, 2, 0, E::Nenhuma, 0},
      {Qt::Key_Minus, kKp, 2, 2, E::Corrige, 0},
      {Qt::Key_Minus, kNenhum, 2, 2, E::Nenhuma, 0},
      // NumLock off: navigation keys of the keypad are its digits and separator.
      {Qt::Key_Insert, kKp, 2, 0, E::Digito, '0'},
      {Qt::Key_End, kKp, 2, 0, E::Digito, '1'},
      {Qt::Key_Down, kKp, 2, 0, E::Digito, '2'},
      {Qt::Key_PageDown, kKp, 2, 0, E::Digito, '3'},
      {Qt::Key_Left, kKp, 2, 0, E::Digito, '4'},
      {Qt::Key_Clear, kKp, 2, 0, E::Digito, '5'},
      {Qt::Key_Right, kKp, 2, 0, E::Digito, '6'},
      {Qt::Key_Home, kKp, 2, 0, E::Digito, '7'},
      {Qt::Key_Up, kKp, 2, 0, E::Digito, '8'},
      {Qt::Key_PageUp, kKp, 2, 0, E::Digito, '9'},
      {Qt::Key_Delete, kKp, 2, 0, E::Confirma, 0},
      {Qt::Key_Down, kNenhum, 2, 0, E::Nenhuma, 0},  // the real arrow
      {Qt::Key_Delete, kNenhum, 2, 0, E::Nenhuma, 0},
      // Mouse voter: no keys.
      {Qt::Key_1, kNenhum, 0, 1, E::Nenhuma, 0},
      {Qt::Key_1, kKp, 0, 0, E::Nenhuma, 0},
  };
  for (const auto& c : casos) {
    const TTeclaEleitor t = EntradaDaTecla(c.key, c.mods, c.votacao, c.controle);
    EXPECT_EQ(t.entrada, c.esperado) << c.key << " vot " << c.votacao << " ctl " << c.controle;
    if (c.esperado == E::Digito) {
      EXPECT_EQ(t.digito, QChar(QLatin1Char(c.digito))) << c.key;
    }
  }
}

// ---- The windows ----

// A booth's two windows with their events recorded: "liberar", "encerrar", "suspender" from either
// window, "digito:N", "branco", "corrige", "confirma:N" from the ballot.
class JanelasTeclas : public ::testing::Test {
 protected:
  void SetUp() override { Atual.VotacaoAtualId = 0; }

  // New windows of one booth.
  void Novas() {
    if (op && op->parentWidget()) op->setParent(nullptr);
    host.reset();
    op.reset();
    vot.reset();
    vot = std::make_unique<TFormVotacao>();
    op = std::make_unique<TFormOperador>();
    op->SetJanelaVotacao(vot.get());
    TEventosVotacao ev;
    ev.OnDigito = [this](QChar k) { log << QStringLiteral("digito:") + k; };
    ev.OnBranco = [this] { log << QStringLiteral("branco"); };
    ev.OnCorrige = [this] { log << QStringLiteral("corrige"); };
    ev.OnConfirma = [this](const QString& n) { log << QStringLiteral("confirma:") + n; };
    ev.OnLiberar = [this] { log << QStringLiteral("liberar"); };
    ev.OnEncerrar = [this] { log << QStringLiteral("encerrar"); };
    ev.OnSuspender = [this] { log << QStringLiteral("suspender"); };
    vot->VincularEventos(ev);
    TEventosOperador eo;
    eo.OnLiberar = [this] { log << QStringLiteral("liberar"); };
    eo.OnEncerrar = [this] { log << QStringLiteral("encerrar"); };
    eo.OnSuspender = [this] { log << QStringLiteral("suspender"); };
    op->VincularEventos(eo);
    vot->resize(1024, 600);
    vot->show();
  }

  void TearDown() override {
    if (op && op->parentWidget()) op->setParent(nullptr);
    host.reset();
    op.reset();
    vot.reset();
  }

  // 0 strip, 1 docked in a host window, 2 voter window.
  void Preparar(int janela, int controle, int votacao, bool sessao, bool novas = true) {
    if (novas || !vot) Novas();
    vot->SetDispositivoControleAtual(controle);
    op->SetDispositivoOperador(controle);
    vot->SetModoTela(0);
    vot->SetAguardando(!sessao);
    vot->CriarFrameVoto(0, votacao);
    vot->CarregarCargoNoFrame(2, {}, votacao);
    if (janela == 1) {
      host = std::make_unique<QWidget>();
      auto* lay = new QVBoxLayout(host.get());
      pnlOperador = new QWidget(host.get());
      lay->addWidget(pnlOperador);
      new QVBoxLayout(pnlOperador);
      op->setParent(pnlOperador);
      pnlOperador->layout()->addWidget(op.get());
      op->ArranjarEncaixado(CorAzul, QPixmap(), QStringLiteral("Escola"));
      host->resize(1024, 700);
      host->show();
    }
    if (janela == 0) {
      op->ArranjarFaixa();
      op->resize(1024, 100);
      op->show();
    }
    QCoreApplication::processEvents();
    log.clear();
  }

  QWidget* Alvo(int janela) {
    if (janela == 0) return op.get();
    if (janela == 1) return host.get();
    return vot.get();
  }

  // Sends one key press; true when it was consumed.
  bool Tecla(QWidget* alvo, int key, Qt::KeyboardModifiers mods, bool repeticao = false, const QString& texto = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, texto, repeticao);
    e.setAccepted(false);
    QApplication::sendEvent(alvo, &e);
    // Corrections and confirmations come through the queue.
    QCoreApplication::processEvents();
    return e.isAccepted();
  }

  QStringList log;
  std::unique_ptr<TFormVotacao> vot;
  std::unique_ptr<QWidget> host;  // owns op once docked
  std::unique_ptr<TFormOperador> op;
  QWidget* pnlOperador = nullptr;
};

struct CasoJanela {
  int janela;  // 0 strip, 1 docked, 2 voter window
  int controle, votacao;
  bool sessao;
  int key;
  Qt::KeyboardModifiers mods;
  bool repeticao;
  const char* esperado;  // the event recorded, "" for none
  bool consumida;
};

TEST_F(JanelasTeclas, TabelaDeTeclas) {
  const CasoJanela casos[] = {
      // Poll-worker keyboard: F1/F4 while waiting, F5 in a session, from every window.
      {2, 0, 2, false, Qt::Key_F1, kNenhum, false, "liberar", true},
      {2, 0, 2, false, Qt::Key_F4, kNenhum, false, "encerrar", true},
      {2, 0, 2, true, Qt::Key_F5, kNenhum, false, "suspender", true},
      // The voter window checks the moment; the key is consumed anyway.
      {2, 0, 2, true, Qt::Key_F1, kNenhum, false, "", true},
      {2, 0, 2, false, Qt::Key_F5, kNenhum, false, "", true},
      // The poll-worker window leaves the moment to the controller.
      {0, 0, 2, false, Qt::Key_F1, kNenhum, false, "liberar", true},
      {0, 0, 2, false, Qt::Key_F5, kNenhum, false, "suspender", true},
      {1, 0, 2, false, Qt::Key_F4, kNenhum, false, "encerrar", true},
      {1, 0, 2, true, Qt::Key_F5, kNenhum, false, "suspender", true},
      // Auto-repeat of a command: consumed, nothing fires.
      {2, 0, 2, false, Qt::Key_F1, kNenhum, true, "", true},
      {0, 0, 2, false, Qt::Key_F1, kNenhum, true, "", true},
      // Poll-worker keypad: keypad + * - only.
      {2, 1, 1, false, Qt::Key_Plus, kKp, false, "liberar", true},
      {2, 1, 1, false, Qt::Key_Asterisk, kKp, false, "encerrar", true},
      {2, 1, 1, true, Qt::Key_Minus, kKp, false, "suspender", true},
      {0, 1, 1, false, Qt::Key_Plus, kKp, false, "liberar", true},
      {1, 1, 1, false, Qt::Key_Asterisk, kKp, false, "encerrar", true},
      {2, 1, 1, false, Qt::Key_Plus, Qt::ShiftModifier, false, "", false},  // main-block +
      {2, 1, 1, false, Qt::Key_F1, kNenhum, false, "", false},
      // The poll-worker window consumes the six keys whatever the device.
      {0, 1, 1, false, Qt::Key_F1, kNenhum, false, "", true},
      {0, 2, 1, false, Qt::Key_Plus, kKp, false, "", true},
      // Poll-worker mouse: no key is a command.
      {2, 2, 1, false, Qt::Key_F1, kNenhum, false, "", false},
      {2, 2, 1, false, Qt::Key_Plus, kKp, false, "", false},
      // Keypad voter (poll worker on the keyboard), in a session, from every window.
      {2, 0, 2, true, Qt::Key_4, kKp, false, "digito:4", true},
      {0, 0, 2, true, Qt::Key_4, kKp, false, "digito:4", true},
      {1, 0, 2, true, Qt::Key_4, kKp, false, "digito:4", true},
      {2, 0, 2, true, Qt::Key_Left, kKp, false, "digito:4", true},  // NumLock off
      {2, 0, 2, true, Qt::Key_4, kNenhum, false, "", false},         // main block
      {2, 0, 2, true, Qt::Key_4, kKp, true, "", true},               // auto-repeat
      {2, 0, 2, true, Qt::Key_Asterisk, kKp, false, "branco", true},
      {0, 0, 2, true, Qt::Key_Asterisk, kKp, false, "branco", true},
      {2, 0, 2, true, Qt::Key_Minus, kKp, false, "corrige", true},
      {2, 0, 2, true, Qt::Key_Return, kNenhum, false, "", false},
      // Keypad voter while waiting: nothing reaches a ballot.
      {2, 0, 2, false, Qt::Key_4, kKp, false, "", false},
      {0, 0, 2, false, Qt::Key_Asterisk, kKp, false, "", true},  // one of the six, consumed
      // Keyboard voter (poll worker on the keypad or the mouse).
      {2, 1, 1, true, Qt::Key_9, kNenhum, false, "digito:9", true},
      {1, 1, 1, true, Qt::Key_9, kNenhum, false, "digito:9", true},
      {2, 2, 1, true, Qt::Key_Space, kNenhum, false, "branco", true},
      {2, 2, 1, true, Qt::Key_Backspace, kNenhum, false, "corrige", true},
      {0, 2, 1, true, Qt::Key_Backspace, kNenhum, false, "corrige", true},
      {2, 1, 1, true, Qt::Key_9, kKp, false, "", false},   // the keypad is the poll worker's
      {2, 1, 1, true, Qt::Key_Enter, kKp, false, "", false},
      {2, 1, 1, true, Qt::Key_Space, kNenhum, true, "", true},  // auto-repeat
      // Same device for both: the voter's keys never act.
      {2, 0, 1, true, Qt::Key_5, kNenhum, false, "", false},
      {2, 1, 2, true, Qt::Key_5, kKp, false, "", false},
      {2, 1, 2, true, Qt::Key_Minus, kKp, false, "suspender", true},
      // Mouse voter: no keys.
      {2, 0, 0, true, Qt::Key_5, kKp, false, "", false},
      {2, 1, 0, true, Qt::Key_5, kNenhum, false, "", false},
  };
  for (const auto& c : casos) {
    Preparar(c.janela, c.controle, c.votacao, c.sessao);
    const bool consumida = Tecla(Alvo(c.janela), c.key, c.mods, c.repeticao);
    const QString quadro = QStringLiteral("janela %1 controle %2 votacao %3 sessao %4 tecla %5 mods %6 rep %7")
                               .arg(c.janela)
                               .arg(c.controle)
                               .arg(c.votacao)
                               .arg(c.sessao)
                               .arg(c.key, 0, 16)
                               .arg(int(c.mods), 0, 16)
                               .arg(c.repeticao);
    EXPECT_EQ(log.join(QLatin1Char(',')), QString::fromLatin1(c.esperado)) << quadro.toStdString();
    EXPECT_EQ(consumida, c.consumida) << quadro.toStdString();
  }
}

// Return and Enter confirm for their own device only; the separator confirms for the keypad.
TEST_F(JanelasTeclas, ConfirmacaoPorDispositivo) {
  struct Caso {
    int controle, votacao, key;
    Qt::KeyboardModifiers mods;
    bool confirma;
  };
  const Caso casos[] = {
      {1, 1, Qt::Key_Return, kNenhum, true},  {1, 1, Qt::Key_Enter, kKp, false},
      {0, 2, Qt::Key_Enter, kKp, true},       {0, 2, Qt::Key_Return, kNenhum, false},
      {0, 2, Qt::Key_Comma, kKp, true},       {0, 2, Qt::Key_Delete, kKp, true},
      {2, 2, Qt::Key_Period, kKp, true},      {2, 2, Qt::Key_Period, kNenhum, false},
  };
  for (const auto& c : casos) {
    Preparar(2, c.controle, c.votacao, true);
    auto* f = qobject_cast<TFrameVotoClassico*>(vot->Frame());
    ASSERT_NE(f, nullptr);
    f->ProcessarTecla(QLatin1Char('1'));
    f->ProcessarTecla(QLatin1Char('2'));
    log.clear();
    Tecla(vot.get(), c.key, c.mods);
    EXPECT_EQ(log.join(QLatin1Char(',')), c.confirma ? QStringLiteral("confirma:12") : QString())
        << c.key << " vot " << c.votacao;
  }
}

// The poll worker clicks the document field during a session and types: neither the field nor the
// ballot takes anything; at the return to waiting the field takes the next document and has the focus.
TEST_F(JanelasTeclas, DocumentoDuranteSessao) {
  for (int votacao : {1, 2}) {
    const int controle = votacao == 1 ? 1 : 0;
    Preparar(0, controle, votacao, true);
    op->SetIdentificaEleitor(true);
    op->MostrarEstado(3);
    QTest::mouseClick(op->Edoc, Qt::LeftButton);
    const Qt::KeyboardModifiers mods = votacao == 2 ? kKp : kNenhum;
    for (int k : {Qt::Key_1, Qt::Key_2}) {
      Tecla(op->Edoc, k, mods, false, QString(QChar(u'0' + (k - Qt::Key_0))));
      Tecla(op->Edoc, k, votacao == 2 ? kNenhum : kKp, false, QString(QChar(u'0' + (k - Qt::Key_0))));
    }
    EXPECT_TRUE(op->Edoc->text().isEmpty()) << votacao;
    EXPECT_TRUE(vot->GetNumeroDigitado().isEmpty()) << votacao;
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();
    // The same voter keys typed elsewhere in the strip reach the ballot.
    Tecla(op.get(), Qt::Key_3, mods);
    EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("digito:3"));
    EXPECT_EQ(vot->GetNumeroDigitado(), QStringLiteral("3"));

    // Back to waiting.
    vot->SetAguardando(true);
    op->MostrarEstado(1);
    op->LimparEleitorSelecionado();
    EXPECT_EQ(op->window()->focusWidget(), op->Edoc);
    QTest::keyClicks(op->Edoc, QStringLiteral("77"));
    EXPECT_EQ(op->Edoc->text(), QStringLiteral("77"));
    op->LimparEleitorSelecionado();
  }
}

}  // namespace
