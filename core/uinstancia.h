#pragma once
// Single running instance of the program: an exclusive lock on the file "Ciranduvel.InstanceLock"
// in $XDG_RUNTIME_DIR (else the data folder), held for the lifetime of the process.
#include <QString>
#include <functional>

// True when this is the only running instance (and from then on this process holds the lock).
// Another instance holding it: the "ATENÇÃO" warning and false. The lock file cannot be created or
// locked: false, with no message.
bool InstanciaUnica();
// A version that has just replaced the program starts this one with the order to wait: while another
// instance holds the lock, InstanciaUnica tries again once a second for up to this many seconds
// before it warns. 0 (the default) = no wait.
void DefinirEsperaInstancia(int segundos);
int EsperaInstancia();
// Tests: what stands for the one-second pause between tries (empty = sleeping 1 s).
void DefinirPausaInstanciaNoTeste(std::function<void()> pausa);
// Releases the lock when held (also done when the program's modules finalise).
void LiberarInstancia();
// Path of the lock file in use, empty while none is held.
QString ArquivoInstancia();
