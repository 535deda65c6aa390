// Where the booth's windows go: one monitor (the voter window full screen, the poll-worker strip at the
// bottom of the work area) and two (the voter window full screen on the second, the poll-worker window
// docked in the main window on the first). These run in their own CTest entries, on a virtual X
// display or on the offscreen platform with two screens (CIRANDUVEL_POSICAO names the set-up); in the
// ordinary run they are skipped.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

#include "admin/tela_urna.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/ucontroladoreleicao.h"
#include "urna_admin_apoio.h"

using namespace urna_admin;

namespace {

QString Posicao() { return qEnvironmentVariable("CIRANDUVEL_POSICAO"); }

class PosicaoUrna : public UrnaAdmin {
 protected:
  void Abrir(const Eleicao& e) {
    const qint64 id = NovaEleicao(e);
    Carregar(id);
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    w_->AbrirUrna(false);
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
  // Waits (at most 5 s) for the window system to apply what was asked; the condition as it ends.
  static bool Esperar(const std::function<bool()>& cond) {
    for (int i = 0; i < 250 && !cond(); ++i) QTest::qWait(20);
    return cond();
  }
  // A widget's rectangle in the coordinates of another (its ancestor).
  static QRect Em(const QWidget* w, const QWidget* base) { return QRect(w->mapTo(base, QPoint(0, 0)), w->size()); }
};

}  // namespace

TEST_F(PosicaoUrna, UmMonitor) {
  if (!Posicao().endsWith(QLatin1String("_um"))) GTEST_SKIP() << "só na entrada de um monitor";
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
  if (!Posicao().endsWith(QLatin1String("_dois"))) GTEST_SKIP() << "só nas entradas de dois monitores";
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
  // The poll-worker window never hides while docked (a session starts and ends).
  w_->ControladorAtual->LiberarEleitor();
  EXPECT_TRUE(op->isVisible());
  Fechar();
  EXPECT_TRUE(w_->Paineis->isEnabled());
  EXPECT_TRUE(w_->isVisible());
}
