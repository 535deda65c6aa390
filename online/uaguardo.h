#pragma once
// Long steps run off the user-interface thread while that thread waits for them: its event loop keeps
// running (windows repaint, timers and queued calls are delivered) but every user input meant for
// the program's windows (mouse, keys, wheel, touch, drag and drop, closing a window) is dropped, not
// deferred, until the step is over. A modal window that opens meanwhile (a message from a queued
// call) takes its input as usual.
#include <QString>
#include <functional>

// Runs trabalho on a worker thread and waits for it as described above. An exception raised by
// trabalho is raised again here, on the calling thread. Without an application object (or when
// called outside the application's thread) the caller simply waits.
void ExecutarAguardando(const std::function<void()>& trabalho);

// The progress box (MostrarProgresso) while the object lives: closed once, at Fechar or whatever way
// the caller leaves, so a wait never ends with the box still on screen.
class TProgressoAberto {
 public:
  explicit TProgressoAberto(const QString& l1, const QString& l2 = QString());
  ~TProgressoAberto();
  void Fechar();
  TProgressoAberto(const TProgressoAberto&) = delete;
  TProgressoAberto& operator=(const TProgressoAberto&) = delete;

 private:
  bool aberto_ = false;
};

// Waits ms milliseconds the same way (no worker needed).
void AguardarMs(int ms);

// True while one of the two waits above is running on this thread.
bool AguardandoSemEntrada();

// Tests: a function that stands in for AguardarMs (empty = the real wait).
using TEsperaMs = std::function<void(int ms)>;
void DefinirEsperaNoTeste(TEsperaMs espera);
