#pragma once
// Single running instance of the program per data folder: an exclusive lock on the file
// "Ciranduvel.InstanceLock" in the data folder (by its real path), held for the lifetime of the process.
// Two programs on different data folders run side by side.
#include <QString>
#include <functional>
#include <stdexcept>

// The lock cannot be taken at all (no data folder, a lock file that is a link, a folder or cannot be
// opened or locked): the start stops with this message and changes nothing.
class ErroTravaInstancia : public std::runtime_error {
 public:
  ErroTravaInstancia();
};

// True when this is the only running instance on the data folder (and from then on this process holds
// the lock; asked again for another data folder, the lock moves there). Another instance holding it:
// the "ATENÇÃO" warning and false. Raises ErroTravaInstancia when the lock cannot be taken.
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
