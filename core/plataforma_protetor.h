#pragma once
// Protection of secrets bound to this user and this computer: AES-256-GCM under a per-user master key
// kept outside the data folder ($XDG_STATE_HOME/Ciranduvel/), with the key of each secret derived by
// HKDF-SHA256 from the master key, the computer's machine id and the secret's own entropy string.
#include <QByteArray>
#include <QString>

namespace protetor {

// Encrypts; empty on failure. Creates the master key on first use.
QByteArray Proteger(const QByteArray& dados, const QByteArray& entropia);
// Decrypts; ok=false on any failure (never creates a master key).
QByteArray Desproteger(const QByteArray& blob, const QByteArray& entropia, bool* ok);

// True when a master key file exists but may not be used (others can read it, another owner, wrong
// size): nothing protected can be read back until the file is put right, and nothing should be
// thrown away because of it.
bool ChaveMestraRecusada();
// True when something stands at the master key file's name (usable or not); false when the key file or
// its folder is missing, as on another computer or after the folder was removed.
bool ChaveMestraPresente();

// Tests: read the machine id from another file (empty restores /etc/machine-id).
void DefinirArquivoIdMaquina(const QString& caminho);
// Folder of the master key ($XDG_STATE_HOME/Ciranduvel/, default ~/.local/state/Ciranduvel/).
QString PastaChaveMestra();

}  // namespace protetor
