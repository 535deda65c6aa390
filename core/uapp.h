#pragma once
// Program-wide life cycle: asking the application to end, and ending the process at once.
#include <QString>
#include <functional>

// "The application is told to terminate": the event loop ends as soon as it runs.
void PedirTermino();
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
