#include "booth/plataforma_janelas.h"

#include <QGuiApplication>
#include <QByteArray>
#include <QRect>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

// An atom (XCB_NONE when the server has none and somente_existente asks not to make it).
xcb_atom_t Atomo(xcb_connection_t* c, const char* nome, bool somenteExistente = true) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, somenteExistente ? 1 : 0, static_cast<uint16_t>(std::strlen(nome)), nome), nullptr);
  const xcb_atom_t atomo = r ? r->atom : XCB_NONE;
  std::free(r);
  return atomo;
}

// The atom WM_STATE (XCB_NONE when the server has none: no window manager ever set one).
xcb_atom_t AtomoWmState(xcb_connection_t* c) { return Atomo(c, "WM_STATE"); }

xcb_window_t Raiz(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  return it.rem > 0 ? it.data->root : XCB_NONE;
}

// Whether the window's list of atoms (a property of type ATOM: _NET_WM_STATE, _NET_WM_WINDOW_TYPE,
// _WIN_PROTOCOLS) holds the atom.
bool ListaTemAtomo(xcb_connection_t* c, xcb_window_t janela, xcb_atom_t propriedade, xcb_atom_t atomo) {
  if (propriedade == XCB_NONE || atomo == XCB_NONE) return false;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, janela, propriedade, XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!r) return false;
  const auto* atomos = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
  const int n = r->format == 32 ? xcb_get_property_value_length(r) / 4 : 0;
  bool tem = false;
  for (int k = 0; k < n && !tem; ++k) tem = atomos[k] == atomo;
  std::free(r);
  return tem;
}

// A request about the window to its window manager: a client message of that type sent to the root.
void PedirAoGerente(xcb_connection_t* c, xcb_window_t janela, xcb_atom_t tipo, std::initializer_list<uint32_t> dados) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = janela;
  ev.type = tipo;
  int i = 0;
  for (const uint32_t d : dados)
    if (i < 5) ev.data.data32[i++] = d;
  xcb_send_event(c, 0, Raiz(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
}

// The window's ancestor that is a child of the root (its window manager's frame, or itself); XCB_NONE
// when it is gone.
xcb_window_t Topo(xcb_connection_t* c, xcb_window_t x, xcb_window_t raiz) {
  for (int i = 0; i < 64 && x != XCB_NONE; ++i) {
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, x), nullptr);
    if (!r) return XCB_NONE;
    const xcb_window_t pai = r->parent;
    std::free(r);
    if (pai == raiz) return x;
    x = pai;
  }
  return XCB_NONE;
}

bool Visivel(xcb_connection_t* c, xcb_window_t x) {
  xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, x), nullptr);
  const bool visivel = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(r);
  return visivel;
}

QRect Retangulo(xcb_connection_t* c, xcb_window_t x) {
  xcb_get_geometry_reply_t* r = xcb_get_geometry_reply(c, xcb_get_geometry(c, x), nullptr);
  const QRect ret = r ? QRect(r->x, r->y, r->width + 2 * r->border_width, r->height + 2 * r->border_width) : QRect();
  std::free(r);
  return ret;
}

// Where the keyboard is (see LugarDoTeclado), from the window the server names.
TLugarDoTeclado Lugar(xcb_connection_t* c, xcb_window_t foco, const QWindow* cobertura) {
  const xcb_window_t raiz = Raiz(c);
  // XCB_INPUT_FOCUS_POINTER_ROOT is 1: the keys go to the window under the pointer.
  if (foco == XCB_NONE || foco == XCB_INPUT_FOCUS_POINTER_ROOT || foco == raiz) return TLugarDoTeclado::Nenhum;
  if (JanelaDoPrograma(foco)) return TLugarDoTeclado::Programa;
  const xcb_window_t topo = Topo(c, foco, raiz);
  if (topo == XCB_NONE || !Visivel(c, foco)) return TLugarDoTeclado::OutroEscondido;
  const QRect tela = Retangulo(c, raiz);
  const QRect seu = Retangulo(c, topo).intersected(tela);
  if (seu.isEmpty()) return TLugarDoTeclado::OutroEscondido;
  if (!cobertura || !cobertura->handle()) return TLugarDoTeclado::OutroVisivel;
  const xcb_window_t topoCobertura = Topo(c, static_cast<xcb_window_t>(cobertura->winId()), raiz);
  if (topoCobertura == XCB_NONE || !Visivel(c, topoCobertura) || !Retangulo(c, topoCobertura).contains(seu))
    return TLugarDoTeclado::OutroVisivel;
  // The root's children from the bottom up: below the covering window, it does not show.
  xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, raiz), nullptr);
  if (!r) return TLugarDoTeclado::OutroVisivel;
  const xcb_window_t* filhos = xcb_query_tree_children(r);
  const int n = xcb_query_tree_children_length(r);
  int posicao = -1, posicaoCobertura = -1;
  for (int i = 0; i < n; ++i) {
    if (filhos[i] == topo) posicao = i;
    if (filhos[i] == topoCobertura) posicaoCobertura = i;
  }
  std::free(r);
  return posicao >= 0 && posicao < posicaoCobertura ? TLugarDoTeclado::OutroEscondido : TLugarDoTeclado::OutroVisivel;
}

xcb_connection_t* ConexaoX() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The name the window manager gives itself (_NET_WM_NAME of its _NET_SUPPORTING_WM_CHECK window);
// empty when none says.
QByteArray NomeDoGerente(xcb_connection_t* c) {
  const xcb_atom_t verificacao = Atomo(c, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t nome = Atomo(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atomo(c, "UTF8_STRING");
  if (verificacao == XCB_NONE || nome == XCB_NONE || utf8 == XCB_NONE) return {};
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, Raiz(c), verificacao, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t gerente = XCB_NONE;
  if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
    gerente = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
  std::free(r);
  if (gerente == XCB_NONE) return {};
  r = xcb_get_property_reply(c, xcb_get_property(c, 0, gerente, nome, utf8, 0, 64), nullptr);
  QByteArray ret;
  if (r && r->format == 8)
    ret = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
  std::free(r);
  return ret;
}
#endif

}  // namespace

TLugarDoTeclado LugarDoTeclado(const QWindow* cobertura) {
#if QT_CONFIG(xcb)
  if (xcb_connection_t* c = ConexaoX()) return Lugar(c, FocoNoServidor(c), cobertura);
#else
  (void)cobertura;
#endif
  return QGuiApplication::focusWindow() ? TLugarDoTeclado::Programa : TLugarDoTeclado::OutroVisivel;
}

void DarTecladoAJanela(QWindow* janela) {
  if (!janela || !janela->isVisible()) return;
  janela->requestActivate();
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c || !janela->handle()) return;
  const auto alvo = static_cast<xcb_window_t>(janela->winId());
  const xcb_window_t foco = FocoNoServidor(c);
  if (!Visivel(c, alvo)) {
    // Shown by the program but kept unmapped by its window manager (i3, behind a full-screen window):
    // Qt asks for the keyboard only once the window is mapped, so the window manager is asked here.
    const xcb_atom_t ativa = Atomo(c, "_NET_ACTIVE_WINDOW");
    if (ativa == XCB_NONE || janela->flags().testFlag(Qt::BypassWindowManagerHint)) return;
    // Asked by an ordinary program (1), now, from the program's window that has the keyboard.
    PedirAoGerente(c, alvo, ativa, {1u, XCB_CURRENT_TIME, JanelaDoPrograma(foco) ? foco : xcb_window_t{XCB_NONE}});
    xcb_flush(c);
    return;
  }
  if (foco == alvo || !JanelaDoPrograma(foco)) return;
  // The current time: a change of the window manager's made a moment ago, with a time of its own, does
  // not stand over it.
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, alvo, XCB_CURRENT_TIME);
  xcb_flush(c);
#endif
}

void TratarComoDialogo(QWindow* janela) {
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c || !janela || !janela->handle()) return;
  const xcb_atom_t tipo = Atomo(c, "_NET_WM_WINDOW_TYPE", false);
  const xcb_atom_t tipos[] = {Atomo(c, "_NET_WM_WINDOW_TYPE_DIALOG", false),
                              Atomo(c, "_NET_WM_WINDOW_TYPE_NORMAL", false)};
  if (tipo == XCB_NONE || tipos[0] == XCB_NONE || tipos[1] == XCB_NONE) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(janela->winId()), tipo, XCB_ATOM_ATOM, 32, 2,
                      tipos);
  xcb_flush(c);
#else
  (void)janela;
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

bool PainelAcimaDaJanela(const QWindow* janela) {
  if (!janela || !janela->handle()) return false;
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c) return false;
  const xcb_atom_t pilha = Atomo(c, "_NET_CLIENT_LIST_STACKING");
  const xcb_atom_t tipo = Atomo(c, "_NET_WM_WINDOW_TYPE");
  const xcb_atom_t doca = Atomo(c, "_NET_WM_WINDOW_TYPE_DOCK");
  if (pilha == XCB_NONE || tipo == XCB_NONE || doca == XCB_NONE) return false;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, Raiz(c), pilha, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (!r) return false;
  // Bottom to top: the windows after this one are above it.
  const auto* janelas = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
  const int n = r->format == 32 ? xcb_get_property_value_length(r) / 4 : 0;
  const auto propria = static_cast<xcb_window_t>(janela->winId());
  bool acima = false, depois = false;
  for (int i = 0; i < n && !acima; ++i) {
    if (janelas[i] == propria) {
      depois = true;
      continue;
    }
    if (!depois) continue;
    acima = ListaTemAtomo(c, janelas[i], tipo, doca);
  }
  std::free(r);
  return acima;
#else
  return false;
#endif
}

void RefazerEstado(QWindow* janela, const char* nomeEstado) {
  if (!janela || !janela->handle() || !janela->isVisible()) return;
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c) return;
  const xcb_atom_t estado = Atomo(c, "_NET_WM_STATE", false);
  const xcb_atom_t cheia = Atomo(c, nomeEstado, false);
  // _NET_WM_STATE_REMOVE (0), then _NET_WM_STATE_ADD (1), asked by an ordinary program (1).
  for (const uint32_t acao : {0u, 1u})
    PedirAoGerente(c, static_cast<xcb_window_t>(janela->winId()), estado, {acao, cheia, 0u, 1u});
  xcb_flush(c);
#endif
}

bool PedirCamadaAcimaDasDocas(QWindow* janela) {
  if (!janela || !janela->handle() || !janela->isVisible()) return false;
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c) return false;
  const xcb_atom_t camada = Atomo(c, "_WIN_LAYER");
  if (!ListaTemAtomo(c, Raiz(c), Atomo(c, "_WIN_PROTOCOLS"), camada)) return false;
  // The protocol's layers: 4 normal, 6 on top, 8 dock, 10 above the docks. The window manager writes
  // the window's own on it.
  constexpr uint32_t kAcimaDasDocas = 10;
  const auto x = static_cast<xcb_window_t>(janela->winId());
  xcb_get_property_reply_t* atual =
      xcb_get_property_reply(c, xcb_get_property(c, 0, x, camada, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  const bool ja = atual && atual->format == 32 && xcb_get_property_value_length(atual) == 4 &&
                  *static_cast<const uint32_t*>(xcb_get_property_value(atual)) >= kAcimaDasDocas;
  std::free(atual);
  if (ja) return false;
  PedirAoGerente(c, x, camada, {kAcimaDasDocas, XCB_CURRENT_TIME});
  xcb_flush(c);
  return true;
#else
  return false;
#endif
}

bool ColocarNoServidor(QWindow* janela, const QRect& alvo) {
  if (!janela || !janela->handle() || !janela->isVisible() || !alvo.isValid()) return false;
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c) return false;
  const auto x = static_cast<xcb_window_t>(janela->winId());
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, x), nullptr);
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, x, Raiz(c), 0, 0), nullptr);
  const bool lido = g && t;
  const QRect real = lido ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
  std::free(g);
  std::free(t);
  if (!lido || real == alvo) return false;
  // Asked as Qt asks it (root coordinates of the window itself), so the window manager applies it.
  const uint32_t valores[] = {static_cast<uint32_t>(alvo.x()), static_cast<uint32_t>(alvo.y()),
                              static_cast<uint32_t>(alvo.width()), static_cast<uint32_t>(alvo.height())};
  xcb_configure_window(c, x,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       valores);
  xcb_flush(c);
  return true;
#else
  return false;
#endif
}

bool GerenteTiraTelaCheiaAoFocarOutra() {
#if QT_CONFIG(xcb)
  if (xcb_connection_t* c = ConexaoX()) return NomeDoGerente(c) == "i3";
#endif
  return false;
}

bool GerenteBaixaDialogosComATelaCheia() {
#if QT_CONFIG(xcb)
  if (xcb_connection_t* c = ConexaoX()) return NomeDoGerente(c) == "Fluxbox";
#endif
  return false;
}

bool TemEstado(const QWindow* janela, const char* nomeEstado) {
  if (!janela || !janela->handle()) return false;
#if QT_CONFIG(xcb)
  xcb_connection_t* c = ConexaoX();
  if (!c) return false;
  return ListaTemAtomo(c, static_cast<xcb_window_t>(janela->winId()), Atomo(c, "_NET_WM_STATE"),
                       Atomo(c, nomeEstado));
#else
  (void)nomeEstado;
  return false;
#endif
}
