#include "booth/plataforma_janelas.h"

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

// The atom WM_STATE (XCB_NONE when the server has none: no window manager ever set one).
xcb_atom_t AtomoWmState(xcb_connection_t* c) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 8, "WM_STATE"), nullptr);
  const xcb_atom_t atomo = r ? r->atom : XCB_NONE;
  std::free(r);
  return atomo;
}

xcb_connection_t* ConexaoX() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}
#endif

}  // namespace

void DarTecladoAJanela(QWindow* janela) {
  if (!janela || !janela->isVisible()) return;
  janela->requestActivate();
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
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

bool RetiradaPendente(QWindow* janela) {
  if (!janela || janela->isVisible() || !janela->handle() || janela->parent()) return false;
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c) return false;
  const xcb_atom_t wmState = AtomoWmState(c);
  if (wmState == XCB_NONE) return false;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, static_cast<xcb_window_t>(janela->winId()), wmState, wmState, 0, 1), nullptr);
  if (!r) return false;
  // Withdrawn (0) or gone: taken back. Normal (1) or iconic (3): still held.
  bool retida = false;
  if (r->type == wmState && r->format == 32 && xcb_get_property_value_length(r) >= 4)
    retida = *static_cast<const quint32*>(xcb_get_property_value(r)) != 0;
  std::free(r);
  return retida;
#else
  return false;
#endif
}
