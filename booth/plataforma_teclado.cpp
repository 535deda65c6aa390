#include "booth/plataforma_teclado.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)
// The X window that has the keyboard now, as the server says (XCB_NONE when it cannot be read).
xcb_window_t FocoNoServidor(xcb_connection_t* c) {
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  if (!r) return XCB_NONE;
  const xcb_window_t foco = r->focus;
  std::free(r);
  return foco;
}

bool JanelaDoPrograma(xcb_window_t x) {
  if (x == XCB_NONE) return false;
  for (QWindow* w : QGuiApplication::allWindows())
    if (w->handle() && static_cast<xcb_window_t>(w->winId()) == x) return true;
  return false;
}
#endif

}  // namespace

void DarTecladoAJanela(QWindow* janela) {
  if (!janela || !janela->isVisible()) return;
  janela->requestActivate();
#if QT_CONFIG(xcb)
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || !janela->handle()) return;
  const auto alvo = static_cast<xcb_window_t>(janela->winId());
  const xcb_window_t foco = FocoNoServidor(c);
  if (foco == alvo || !JanelaDoPrograma(foco)) return;
  // The current time: a change of the window manager's made a moment ago, with a time of its own, does
  // not stand over it.
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, alvo, XCB_CURRENT_TIME);
  xcb_flush(c);
#endif
}
