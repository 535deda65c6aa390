#pragma once
// The keyboard to one of the program's own windows.
//
// A window asks for the keyboard through the window system (on X, _NET_ACTIVE_WINDOW to the window
// manager). Some window managers refuse what a program asks (icewm, unless told otherwise, only marks
// the window), and on X a window manager that gives the keyboard somewhere else of its own accord (a
// window of ours that goes) may come after the program's request. While the keyboard is on one window
// of this program, handing it to another of its windows is the program's own business: then it is also
// set directly on the X server.
class QWindow;

void DarTecladoAJanela(QWindow* janela);
