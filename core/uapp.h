#pragma once
// Program-wide life cycle: asking the application to end, and ending the process at once.
#include <QByteArray>
#include <QString>
#include <functional>

// "The application is told to terminate": the event loop ends as soon as it runs.
void PedirTermino();
// The program is ending but a last box is still to be shown: TerminoPedido() is true from now on (no
// window opens on its own and nothing is reported as seen), while the event loop is not yet asked to
// end, so a modal box shown next stays open until it is answered. PedirTermino follows it.
void MarcarTermino();
bool TerminoPedido();
void LimparTerminoPedido();  // tests only

// Ends the process at once with the given exit code (after flushing what must be flushed).
// Tests replace the ending with a hook (which usually throws EncerramentoProcesso).
[[noreturn]] void EncerrarProcesso(int codigo);
using GanchoEncerrar = std::function<void(int)>;
void DefinirGanchoEncerrar(GanchoEncerrar gancho);

struct EncerramentoProcesso {
  int codigo;
};

// Runs fn and turns any exception into the application's standard error message plus a log line,
// so that no exception ever reaches the Qt event loop. Returns false when fn raised.
bool Protegido(const std::function<void()>& fn, const char* onde = nullptr);

// Qt keeps file names and texts in UTF-8, but the window titles older tools and window managers read
// (WM_NAME) are encoded through the C library's character type: with no UTF-8 locale in the
// environment (LANG unset, C or POSIX, as in a plain root shell) "Atenção" comes out garbled. Switches
// the character type alone to the UTF-8 form of the same locale, else to C.UTF-8; numbers, dates and
// sorting stay as they were. Run once the application object exists (it reads the environment's
// locale). Returns the character type in force, empty when no UTF-8 one could be set.
QByteArray GarantirCaracteresUtf8();
