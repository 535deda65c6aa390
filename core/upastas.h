#pragma once
// The local data folder, the settings file path and the base folders the program keeps its files in.
#include <QDateTime>
#include <QString>
#include <string>
#include <sys/types.h>
#include <vector>

extern QString PastaDados;     // with a trailing '/', empty until prepared
extern QString ArquivoConfig;  // PastaDados + "config.ini"

// The base folders of the freedesktop layout.
enum class TBaseXdg {
  Dados,     // $XDG_DATA_HOME, else $HOME/.local/share
  Estado,    // $XDG_STATE_HOME, else $HOME/.local/state
  Execucao,  // $XDG_RUNTIME_DIR (no default)
};

// The base folder with a trailing '/'. An empty or relative variable is not used (the default is
// taken instead); empty when no absolute base exists (HOME empty or relative, or no runtime folder
// given).
QString BaseXdg(TBaseXdg base);

// $XDG_DATA_HOME/Ciranduvel/ (default ~/.local/share/Ciranduvel/). Empty when no absolute base exists.
QString CalcularPastaDados();

// Makes a folder (its parents as needed) and leaves it private to its owner (0700), also when it was
// already there. False when it cannot be made or is not a folder.
bool CriarPastaPrivada(const QString& pasta);
// The data folder (PastaDados), made private as CriarPastaPrivada says.
bool PrepararPastaDados();
// Writes a whole file at once (temporary file renamed over the old one), private to its owner (0600)
// whatever the umask: every file the program writes in the data folder goes through here or the INI
// writer. False when nothing was written.
bool GravarArquivoPrivado(const QString& caminho, const QByteArray& dados);

// Removes what the whole-file writer left in the data folder when a write of it ended before its
// rename: each such file is a whole copy of what was being written (config.ini, with the database key).
// Only regular files named as the writer names its temporary files (EhNomeTemporarioDoGravador), in
// the data folder itself: never below it, never through a link (a link of that name stays, and so does
// what it points to). Called at the start, once this process holds the data folder. The number removed.
int ApagarTemporariosDaPastaDados();

// ---- Kept copies of the data folder and the one delete routine of the local data ------------------

// True for the name of a kept copy of the data folder: "Ciranduvel.anterior-AAAAMMDD-HHMMSS", or that
// name followed by "-2", "-3", ... (the name form alone, nothing else is looked at).
bool EhNomePastaAnterior(const QString& nome);

// Moves every entry of the data folder (PastaDados), except the single-instance lock file this process
// holds there, into a new sibling folder "Ciranduvel.anterior-AAAAMMDD-HHMMSS" (local time of momento,
// now when it is not valid; "-2", "-3", ... when the name is taken), made for this move alone and never
// read again by the program. Returns the new folder's path, without a trailing '/'. On failure nothing
// is lost: whatever was moved is put back, the new folder is removed when it is empty again, *erro gets
// a Portuguese sentence and the result is empty.
QString GuardarPastaDados(QString* erro, const QDateTime& momento = QDateTime());
// The name (no path) GuardarPastaDados would give the kept copy for a move at momento, as the folders
// beside the data folder stand now: the first of "Ciranduvel.anterior-AAAAMMDD-HHMMSS", "...-2", ...
// that is free. Empty when there is no data folder.
QString NomePastaGuardada(const QDateTime& momento);

// Deletes the entries of a folder that is the data folder or one of its kept copies (any other folder,
// or a folder that is itself a symbolic link, is refused); with removerPasta the folder itself goes
// too. Symbolic links inside are removed as links, never followed; the single-instance lock file this
// process holds is kept; an entry that cannot be removed is skipped. True when nothing but the lock
// file (and, without removerPasta, the folder) is left.
bool ApagarPastaRecursiva(const QString& pasta, bool removerPasta = false);

// The names in a folder open as fdPasta, "." and ".." left out, in byte order; the descriptor stays open.
std::vector<std::string> EntradasDaPasta(int fdPasta);

// Empties a folder opened without following links: symbolic links inside are removed as links, never
// followed; the entry with the device and inode given (0 for none) is kept. True when nothing else is
// left.
bool EsvaziarPastaAberta(int fdPasta, dev_t dispPoupado, ino_t inoPoupado);

// Deletes every kept copy of the data folder (its siblings named as EhNomePastaAnterior says; a link of
// that name is left alone). True when all of them are gone.
bool ApagarPastasAnteriores();
