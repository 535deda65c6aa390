#pragma once
// Writing whole files, and the reason of a failed file operation as the user reads it, in Portuguese.
// Every screen and document that shows a file error takes its reason from here.
#include <QByteArray>
#include <QString>

// The reason of a failed file operation from its errno: "disco cheio", "sem permissão", "disco somente
// para leitura", "o caminho passa por um arquivo que não é uma pasta", "já existe uma pasta com esse
// nome", "nome longo demais", "arquivo em uso", else "erro de gravação (código N)".
QString MotivoFalhaArquivo(int codigo);
// "Motivo: " + the reason above.
QString LinhaMotivoFalhaArquivo(int codigo);

// Writes the bytes as the file: a temporary file of a short name in the same folder (so any name the
// file system takes can be written), written, flushed to the disk and renamed over the target, so a
// failure never leaves a partial file and keeps an older one (the temporary file is removed). 0 on
// success, else the errno of the step that failed (EINVAL for an empty path). With the default mode a
// file replaced keeps its permission bits and a new one gets 0666 less the umask; any other mode is
// the file's exactly, set on the temporary file before anything is written to it.
constexpr unsigned kModoArquivoPrivado = 0600;
int GravarArquivoInteiroComMotivo(const QString& caminho, const QByteArray& dados, unsigned modo = 0666);
