#pragma once
// The program's windows and the window system: the keyboard to one of its own windows, and a window
// shown again right after it was hidden.
//
// A window asks for the keyboard through the window system (on X, _NET_ACTIVE_WINDOW to the window
// manager). A window manager may refuse what a program asks, and on X one that gives the keyboard
// somewhere else of its own accord (fluxbox, to the strip shown while a voter votes) may come after
// the program's request. While the keyboard is on one window of this program, handing it to another
// of its windows is the program's own business: then it is also set directly on the X server.
class QWindow;
class QRect;

// Where the window system's keyboard is, for a program whose window cobertura (none: nullptr) covers
// the screen.
enum class TLugarDoTeclado {
  Programa,        // one of this program's windows
  Nenhum,          // no window: none, the root window, the window under the pointer
  OutroVisivel,    // a window of another program that shows (the user chose it, or can)
  OutroEscondido,  // a window of another program nobody sees: unmapped, off the screen, under cobertura
};
// Off X the window system is not asked: the program's, or another program's that shows.
TLugarDoTeclado LugarDoTeclado(const QWindow* cobertura);

// The keyboard to the window (shown).
void DarTecladoAJanela(QWindow* janela);

// For the window manager, the window (created, not yet shown) is a dialog of the window it is
// transient for, whatever its type for Qt: kept above that window, and shown while another program is
// active (kwin, by default, hides the tool windows of a program that is not active). Nothing off X.
void TratarComoDialogo(QWindow* janela);

// Whether the window manager still holds a hidden top-level window: on X, a window manager takes a
// hidden window back a moment after it goes (its frame goes and the window's WM_STATE with it), and a
// window shown again before that may be lost on the way (icewm leaves it unmapped while the program
// counts it shown). A window is shown again once this says no. Always no where there is no such step
// (no window manager, another platform, a window that is shown).
bool RetiradaPendente(QWindow* janela);

// Whether a window of the desktop's panels, docks or task bars (_NET_WM_WINDOW_TYPE_DOCK) is stacked
// above the window, as its window manager lists them (_NET_CLIENT_LIST_STACKING). No when nobody says
// (no window manager, another platform).
bool PainelAcimaDaJanela(const QWindow* janela);

// A state the window has (_NET_WM_STATE_FULLSCREEN, _NET_WM_STATE_ABOVE) taken off and put back at
// once by its window manager, which then stacks it again by it: a window manager that laid a full-screen
// window under the desktop's panels once another window had the keyboard (xfwm4) puts it, and its
// dialogs, over them again. Nothing off X.
void RefazerEstado(QWindow* janela, const char* nomeEstado);

// Where the window manager keeps the older layers protocol (_WIN_LAYER in _WIN_PROTOCOLS; icewm), the
// window (shown) is asked for the layer above the docks: a window manager that lays a full-screen window
// in its top layer only while that very window has the keyboard (icewm 3.3, not while a window of its
// own above it has it) keeps its docks and task bar over it otherwise. The window's dialogs and tool
// windows go with it. True when asked; no when the window is in that layer already, off X and where the
// protocol is not kept.
bool PedirCamadaAcimaDasDocas(QWindow* janela);

// The window (shown) put where it must be on the screen when the window system has it elsewhere: a
// window manager may place a new window by its own rules (openbox keeps it out of its margins) while
// the program counts it where it asked, and then a request for that same place changes nothing in
// the program's own toolkit. Asks the window system directly; true when it had to. Nothing off X.
bool ColocarNoServidor(QWindow* janela, const QRect& alvo);

// Whether the window manager takes full screen away from a window whenever another window of its
// workspace gets the keyboard, its own dialogs too (i3): there a window kept above a full-screen one
// and given the keyboard is left out of the window manager's hands. No off X.
bool GerenteTiraTelaCheiaAoFocarOutra();

// Whether the window manager, once another program's window is the active one, lays a full-screen
// window in that window's layer, its dialogs and tool windows with it, under its own toolbar (fluxbox),
// and puts it above its toolbar again when it is asked to keep it on top (_NET_WM_STATE_ABOVE). No off X.
bool GerenteBaixaDialogosComATelaCheia();

// Whether the window has the state (_NET_WM_STATE_FULLSCREEN) as the window system lists it now. No off
// X and for a window not yet created.
bool TemEstado(const QWindow* janela, const char* nomeEstado);
