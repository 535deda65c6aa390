#pragma once
// The booth's tests on a virtual X display (or the offscreen platform): which set-up the CTest entry
// names (CIRANDUVEL_POSICAO: "offscreen_dois", "xcb_um", "xcb_dois_openbox", ...), real key presses and
// clicks through xdotool, and waiting for the window system.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <functional>

#include "support/espera_filho.h"

namespace urna_x {

inline QString Posicao() { return qEnvironmentVariable("CIRANDUVEL_POSICAO"); }
inline bool NoX() { return Posicao().startsWith(QLatin1String("xcb_")); }
inline bool UmMonitorNoX() { return Posicao().startsWith(QLatin1String("xcb_um")); }
inline bool UmMonitor() { return Posicao().contains(QLatin1String("_um")); }
inline bool DoisMonitores() { return Posicao().contains(QLatin1String("_dois")); }

// xdotool on the test's display: real key presses and clicks, to whatever window has them.
inline apoio::TSaidaPrograma Xdotool(const QStringList& args) {
  const apoio::TSaidaPrograma r = apoio::RodarPrograma(QStringLiteral("xdotool"), args);
  EXPECT_TRUE(r.terminou && r.codigo == 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.falha.toStdString()
                                           << r.erros.toStdString();
  return r;
}

// Waits (at most ms) for the window system to apply what was asked; the condition as it ends.
inline bool Esperar(const std::function<bool()>& cond, int ms = 5000) {
  for (int i = 0; i < ms / 20 && !cond(); ++i) QTest::qWait(20);
  return cond();
}

// The share of the screen's pixels in the rectangle that are those the widget paints there (1:
// nothing over it). The screen's pixels come from the display, whatever window is on top.
inline double NaTela(QWidget* w) {
  QCoreApplication::processEvents();
  const QImage propria = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
  const QImage tela =
      w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
  if (tela.size() != propria.size() || propria.isNull()) return 0;
  qint64 iguais = 0;
  for (int y = 0; y < tela.height(); ++y)
    for (int x = 0; x < tela.width(); ++x) iguais += tela.pixel(x, y) == propria.pixel(x, y);
  return double(iguais) / (double(tela.width()) * tela.height());
}

// Where the X server has the window of the widget (its top left on the screen); none when not known.
inline QPoint PosicaoNoX(const QWidget* w) {
  const apoio::TSaidaPrograma r = apoio::RodarPrograma(
      QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QString::number(w->window()->winId())});
  const int i = r.saida.indexOf(QLatin1String("Position: "));
  if (!r.terminou || r.codigo != 0 || i < 0) return QPoint(-1, -1);
  const QStringList xy =
      QString::fromUtf8(r.saida.mid(i + 10)).section(QLatin1Char(' '), 0, 0).split(QLatin1Char(','));
  return xy.size() == 2 ? QPoint(xy.at(0).toInt(), xy.at(1).toInt()) : QPoint(-1, -1);
}

// Waits (at most 2 s) until a borderless window shows where the program placed it, as a person points
// at what he sees: a window manager may place a new window elsewhere a moment before the program puts
// it back. (A framed window's place on the screen is its frame's: not compared.)
inline void EsperarNoLugar(const QWidget* w) {
  if (!NoX() || !(w->window()->windowFlags() & Qt::FramelessWindowHint)) return;
  EXPECT_TRUE(Esperar([&] { return PosicaoNoX(w) == w->window()->geometry().topLeft(); }, 2000))
      << "a janela está no X em " << PosicaoNoX(w).x() << "," << PosicaoNoX(w).y() << ", não em "
      << w->window()->geometry().x() << "," << w->window()->geometry().y();
}

// A real click in the middle of the widget, where it shows; then the pointer leaves (no tooltip over
// it afterwards).
inline void Clicar(const QWidget* w) {
  EsperarNoLugar(w);
  const QPoint c = w->mapToGlobal(w->rect().center());
  Xdotool({QStringLiteral("mousemove"), QString::number(c.x()), QString::number(c.y()), QStringLiteral("click"),
           QStringLiteral("1")});
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")});
}

// The display's window manager stopped while this lives, continued when it goes: a busy window manager
// that handles what the program asks a moment late. Nothing where there is none.
class GerenteAtrasado {
 public:
  GerenteAtrasado() : pid_(qEnvironmentVariableIntValue("CIRANDUVEL_GERENTE_PID")) {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }
  ~GerenteAtrasado() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  GerenteAtrasado(const GerenteAtrasado&) = delete;
  GerenteAtrasado& operator=(const GerenteAtrasado&) = delete;

 private:
  int pid_;
};

}  // namespace urna_x
