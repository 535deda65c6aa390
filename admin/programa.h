#pragma once
// The program's start-up sequence, message loop and shut-down, as run by main().
#include <QString>
#include <functional>

int ExecutarPrograma(int argc, char** argv);
// Everything after the application object is made: the program's windows, its message loop and its
// shut-down, down to the released instance lock; the exit code. ExecutarPrograma runs it in its own
// application (tests: in theirs).
int RodarPrograma();

// Registers the program's fonts from their files and sets the application font, so texts measure the
// same on every machine: Liberation Sans (standing for Arial) with DejaVu Sans and Noto Color Emoji as
// fallbacks. Returns how many font files were registered.
int RegistrarFontes();

// Chooses the xcb platform when a display is set and no platform was chosen (by the environment or by
// a "-platform" argument), since window placement is ignored elsewhere.
void PreferirXcb(int argc, char** argv);

// Started by the version it replaced (kArgAguardarInstancia): the single-instance check waits up to
// 30 s for that one to end.
void LerArgumentosInstancia(int argc, char** argv);

// Delivers one event (entrega) inside the program's guard: an exception becomes the standard error
// message and a log line instead of reaching the event loop. False when it raised.
bool EntregarProtegido(const std::function<bool()>& entrega, bool& resultado);

class TFmain;
// Runs the main window's start-up. A failure after the start-up password was answered is shown and
// the program goes on; one before it, or a read of the settings that failed anywhere in it, ends the
// program (false: exit code non-zero). Only a start that goes on marks the start-up box's phrase as
// shown (Dtm's RegistrarFraseInicio): one that ends writes nothing of it.
bool CriarJanelaPrincipal(TFmain& janela);
// Loads Qt's own Brazilian Portuguese translation (dialogs, edit menus); false (and a log line) when
// it is not installed.
bool CarregarTraducoesQt();
