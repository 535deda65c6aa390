// Where the booth's windows go: one monitor (the voter window full screen, the poll-worker strip at the
// bottom of the work area) and two (the voter window full screen on the second, the poll-worker window
// docked in the main window on the first). These run in their own CTest entries, on a virtual X
// display with or without a window manager (openbox) or on the offscreen platform with two screens
// (CIRANDUVEL_POSICAO names the set-up); in the ordinary run they are skipped. On X the strip is
// checked where people see it: the screen's own pixels, real key presses and clicks (xdotool).
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>

#include "admin/tela_urna.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/utipos_urna.h"
#include "urna_admin_apoio.h"
#include "urna_x_apoio.h"

using namespace urna_admin;
using namespace urna_x;

namespace {

class PosicaoUrna : public UrnaAdmin {
 protected:
  void Abrir(const Eleicao& e, bool teste = false) {
    const qint64 id = NovaEleicao(e);
    Carregar(id);
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    w_->AbrirUrna(teste);
    ASSERT_NE(w_->FormVotacaoAtual, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_->FormVotacaoAtual));
  }
  void Fechar() {
    w_->ControladorAtual->EncerrarUrna();
    QCoreApplication::processEvents();
    EXPECT_EQ(w_->FormOperadorAtual, nullptr);
    EXPECT_TRUE(w_->pnlOperador == nullptr || w_->pnlOperador->isHidden());
  }
  static std::string Ret(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  }
  // A widget's rectangle in the coordinates of another (its ancestor).
  static QRect Em(const QWidget* w, const QWidget* base) { return QRect(w->mapTo(base, QPoint(0, 0)), w->size()); }
  // The share of the strip's pixels that the screen really shows where the strip is (1: nothing over
  // it). The screen's pixels come from the display, whatever window is on top there.
  static double FaixaNaTela(TFormOperador* op) {
    QCoreApplication::processEvents();
    const QImage propria = op->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = op->geometry();
    const QImage tela =
        op->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
    if (tela.size() != propria.size() || propria.isNull()) return 0;
    qint64 iguais = 0;
    for (int y = 0; y < tela.height(); ++y)
      for (int x = 0; x < tela.width(); ++x) iguais += tela.pixel(x, y) == propria.pixel(x, y);
    return double(iguais) / (double(tela.width()) * tela.height());
  }
  static bool FaixaPorCima(TFormOperador* op) {
    return Esperar([&] { return op->isVisible() && FaixaNaTela(op) > 0.97; });
  }
};

}  // namespace

TEST_F(PosicaoUrna, UmMonitor) {
  if (!UmMonitor()) GTEST_SKIP() << "só nas entradas de um monitor";
  QScreen* tela = QGuiApplication::screens().at(0);
  ASSERT_EQ(QGuiApplication::screens().size(), 1);
  const QRect area = tela->availableGeometry();
  EXPECT_EQ(area, QRect(0, 0, 1366, 728));
  Abrir({.status = 1});
  TFormVotacao* vot = w_->FormVotacaoAtual;
  TFormOperador* op = w_->FormOperadorAtual;
  // Voter window: borderless, full screen (not maximised), not on top.
  EXPECT_TRUE(vot->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(vot->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(Esperar([&] { return vot->isFullScreen(); }));
  EXPECT_FALSE(vot->isMaximized());
  EXPECT_TRUE(Esperar([&] { return vot->geometry() == tela->geometry(); })) << Ret(vot->geometry());
  EXPECT_EQ(vot->screen(), tela);
  // Strip: a window of its own, borderless and on top, 100 px at the bottom of the work area.
  ASSERT_TRUE(op->isWindow());
  EXPECT_FALSE(w_->OperadorEncaixado());
  EXPECT_TRUE(op->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(op->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(Esperar([&] { return op->isVisible(); }));
  EXPECT_TRUE(Esperar([&] { return op->geometry() == QRect(area.left(), area.bottom() + 1 - 100, area.width(), 100); })) << Ret(op->geometry());
  EXPECT_FALSE(op->isFullScreen());
  Fechar();

  // Two monitors chosen with one attached: refused, nothing made.
  const qint64 dois = NovaEleicao({.status = 0, .monitor = 1});
  Carregar(dois);
  w_->AbrirUrna(true);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O sistema não detectou dois monitores")));
  EXPECT_EQ(w_->ControladorAtual, nullptr);
  EXPECT_EQ(w_->FormVotacaoAtual, nullptr);
}

TEST_F(PosicaoUrna, DoisMonitores) {
  if (!DoisMonitores()) GTEST_SKIP() << "só nas entradas de dois monitores";
  const QList<QScreen*> telas = QGuiApplication::screens();
  ASSERT_EQ(telas.size(), 2);
  EXPECT_EQ(telas.at(0)->geometry(), QRect(0, 0, 1366, 768));
  EXPECT_EQ(telas.at(1)->geometry(), QRect(1366, 0, 1024, 768));
  // The main window starts on the second monitor; the opening brings it to the first.
  w_->move(1400, 40);
  Abrir({.status = 1, .identifica = 1, .monitor = 1});
  TFormVotacao* vot = w_->FormVotacaoAtual;
  TFormOperador* op = w_->FormOperadorAtual;
  EXPECT_TRUE(vot->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(Esperar([&] { return vot->isFullScreen(); }));
  EXPECT_TRUE(Esperar([&] { return vot->geometry() == telas.at(1)->geometry(); })) << Ret(vot->geometry());
  EXPECT_EQ(vot->screen(), telas.at(1));
  EXPECT_TRUE(Esperar([&] { return telas.at(0)->geometry().contains(w_->geometry()); }));
  EXPECT_EQ(w_->screen(), telas.at(0));
  // Docked: the poll-worker window fills pnlOperador, which covers the main window.
  EXPECT_TRUE(w_->OperadorEncaixado());
  ASSERT_NE(w_->pnlOperador, nullptr);
  EXPECT_FALSE(op->isWindow());
  EXPECT_EQ(op->parentWidget(), w_->pnlOperador);
  EXPECT_TRUE(w_->pnlOperador->isVisible());
  EXPECT_EQ(w_->pnlOperador->geometry(), w_->rect());
  EXPECT_EQ(op->geometry(), w_->pnlOperador->rect());
  EXPECT_TRUE(op->isVisible());
  EXPECT_TRUE(w_->pnlOperador->isEnabled());
  EXPECT_FALSE(w_->Paineis->isEnabled());
  // Identification on: the voter panel and the group panel below it, both shown.
  EXPECT_TRUE(op->Peleitor->isVisible());
  EXPECT_TRUE(op->Pgrupo->isVisible());
  EXPECT_GE(Em(op->Pgrupo, op).top(), Em(op->Peleitor, op).bottom());
  EXPECT_TRUE(op->Ptela->isVisible());
  if (Posicao().startsWith(QLatin1String("xcb_"))) {
    // The first document typed on the real keyboard reaches the docked field.
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("111")});
    EXPECT_TRUE(Esperar([&] { return op->Edoc->text() == QLatin1String("111"); })) << op->Edoc->text().toStdString();
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(Esperar([&] { return op->EleitorSelecionado(); }));
  }
  // The poll-worker window never hides while docked (a session starts and ends).
  w_->ControladorAtual->LiberarEleitor();
  EXPECT_TRUE(op->isVisible());
  w_->ControladorAtual->SuspenderSessao();
  EXPECT_TRUE(op->isVisible());
  Fechar();
  EXPECT_TRUE(w_->Paineis->isEnabled());
  EXPECT_TRUE(w_->isVisible());
}

// One monitor, with or without a window manager: the strip is on the screen above the voter window
// whenever it is shown (at the opening, when it comes back after a voter, after a click on the voter
// window, after the logo's double click, also with a window manager that takes the hidden strip back
// late), its buttons take a real click, and the first document typed on the real keyboard reaches its
// field.
TEST_F(PosicaoUrna, FaixaAcimaDaJanelaDoEleitor) {
  if (!UmMonitorNoX()) GTEST_SKIP() << "só nas entradas de um monitor no X";
  struct Caso {
    const char* nome;
    int identifica, dispositivo;
    bool gerenteAtrasado;  // the window manager late while the double click hides and shows the strip
  };
  const Caso casos[] = {{"teclado numérico, com identificação, gerente atrasado", 1, 1, true},
                        {"mouse, sem identificação", 0, 2, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Abrir({.status = 1, .identifica = c.identifica, .dispositivo_controle = c.dispositivo}, true);
    TFormVotacao* vot = w_->FormVotacaoAtual;
    TFormOperador* op = w_->FormOperadorAtual;
    TControladorEleicao* ctrl = w_->ControladorAtual;
    ASSERT_TRUE(Esperar([&] { return vot->isFullScreen() && op->isVisible(); }));
    EXPECT_TRUE(FaixaPorCima(op)) << "aberta: " << FaixaNaTela(op);
    if (c.identifica) {
      // The document typed at once reaches the field; Enter selects the voter.
      Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("111")});
      EXPECT_TRUE(Esperar([&] { return op->Edoc->text() == QLatin1String("111"); })) << op->Edoc->text().toStdString();
      Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
      EXPECT_TRUE(Esperar([&] { return op->EleitorSelecionado(); }));
      ctrl->LiberarEleitor();
    } else {
      // LIBERAR is reached with the mouse.
      Clicar(op->Burnavotar);
    }
    EXPECT_TRUE(Esperar([&] { return ctrl->Estado() != EstadoFim && ctrl->Estado() != EstadoIdentificacao; }))
        << ctrl->Estado();
    EXPECT_TRUE(Esperar([&] { return !op->isVisible(); }));
    // The voter is suspended: the strip comes back on top.
    ctrl->SuspenderSessao();
    EXPECT_TRUE(FaixaPorCima(op)) << "de volta: " << FaixaNaTela(op);
    // Somebody clicks the voter window: the strip stays above it.
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("click"),
             QStringLiteral("1")});
    QTest::qWait(200);
    EXPECT_TRUE(FaixaPorCima(op)) << "clique na urna: " << FaixaNaTela(op);
    // Hidden and shown again with the logo's double click (shown before a late window manager has
    // taken the hidden strip back).
    {
      std::optional<GerenteAtrasado> atrasado;
      if (c.gerenteAtrasado) atrasado.emplace();
      ctrl->AlternarOperador();
      EXPECT_TRUE(Esperar([&] { return !op->isVisible(); }));
      ctrl->AlternarOperador();
      QTest::qWait(300);
    }
    EXPECT_TRUE(FaixaPorCima(op)) << "duplo clique: " << FaixaNaTela(op);
    if (c.identifica) {
      Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("222")});
      EXPECT_TRUE(Esperar([&] { return op->Edoc->text() == QLatin1String("222"); })) << op->Edoc->text().toStdString();
    } else {
      Clicar(op->Burnavotar);
      EXPECT_TRUE(Esperar([&] { return ctrl->Estado() != EstadoFim; })) << ctrl->Estado();
      ctrl->SuspenderSessao();
    }
    Fechar();
  }
}

// The mouse as the poll worker's device: the voter's waiting screen says where the buttons are. On one
// monitor they are on the strip, which hides during a session and comes back with a double click on the
// logo; on two they are in "Tela Mesário" on the other monitor, always shown, where a double click
// changes nothing.
TEST_F(PosicaoUrna, EsperaComMouseDizOndeEstaoOsBotoes) {
  if (!UmMonitor() && !DoisMonitores()) GTEST_SKIP() << "só nas entradas de posição";
  const bool dois = DoisMonitores();
  Abrir({.status = 1, .dispositivo_controle = 2, .monitor = dois ? 1 : 0});
  TFormVotacao* vot = w_->FormVotacaoAtual;
  TFormOperador* op = w_->FormOperadorAtual;
  ASSERT_FALSE(vot->Lfim->isHidden());
  EXPECT_TRUE(op->Pmouse->isVisible());
  if (dois) {
    EXPECT_EQ(vot->Lfim->text(), QStringLiteral("Liberar o voto: use o botão na Tela Mesário, no outro monitor"));
    EXPECT_TRUE(op->Ltit->isVisible());
    EXPECT_TRUE(op->Ltit->text().endsWith(QStringLiteral("Tela Mesário")));
    EXPECT_NE(op->screen(), vot->screen());
  } else {
    EXPECT_EQ(vot->Lfim->text(), QStringLiteral("Liberar o voto: use o botão no canto inferior esquerdo\n"
                                                "Para exibir os botões, dê duplo clique no logo"));
    EXPECT_EQ(op->screen(), vot->screen());
  }
  Fechar();
}
