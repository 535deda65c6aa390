#pragma once
// The program's windows and the window system: the keyboard to one of its own windows, and a window
// shown again right after it was hidden.
//
// A window asks for the keyboard through the window system (on X, _NET_ACTIVE_WINDOW to the window
// manager). Some window managers refuse what a program asks (icewm, unless told otherwise, only marks
// the window), and on X a window manager that gives the keyboard somewhere else of its own accord (a
// window of ours that goes) may come after the program's request. While the keyboard is on one window
// of this program, handing it to another of its windows is the program's own business: then it is also
// set directly on the X server.
class QWindow;

void DarTecladoAJanela(QWindow* janela);

// Whether the window manager still holds a hidden top-level window: on X, a window manager takes a
// hidden window back a moment after it goes (its frame goes and the window's WM_STATE with it), and a
// window shown again before that may be lost on the way (icewm leaves it unmapped while the program
// counts it shown). A window is shown again once this says no. Always no where there is no such step
// (no window manager, another platform, a window that is shown).
bool RetiradaPendente(QWindow* janela);
