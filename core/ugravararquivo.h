#pragma once
// Writing whole files, and the reason of a failed file operation as the user reads it, in Portuguese.
// Every screen and document that shows a file error takes its reason from here.
#include <QByteArray>
#include <QString>

// The writer's refusal of a file that is there and that this user may not write: not an errno (EACCES
// stays the folder's own refusal); its words are "o arquivo é somente para leitura".
constexpr int kErroArquivoSomenteLeitura = -1;

// The reason of a failed file operation from its errno (or kErroArquivoSomenteLeitura), in words:
// "disco cheio", "sem permissão", "a pasta não existe", "o nome já está em uso", ... (every code a write
// can give has its words, a network or removable folder's too; only a code no write gives reads "erro de
// gravação (código N)").
QString MotivoFalhaArquivo(int codigo);
// "Motivo: " + the reason above.
QString LinhaMotivoFalhaArquivo(int codigo);
// The reason of a failed write of the document the user named as caminho (the writers below follow its
// links): the words above, but for a missing folder when the name is a symbolic link, where the missing
// folder is the one the link points to, not the one shown: "o arquivo é um atalho, e a pasta para onde
// ele aponta não existe: " + that folder's path.
QString MotivoFalhaArquivo(int codigo, const QString& caminho);
QString LinhaMotivoFalhaArquivo(int codigo, const QString& caminho);

// Writes the bytes as the file: a temporary file of a short name in the same folder (so any name the
// file system takes can be written), written, flushed to the disk and renamed over the target, so a
// failure never leaves a partial file and keeps an older one (the temporary file is removed). 0 on
// success, else the errno of the step that failed (EINVAL for an empty path).
// A file this user may not write is refused (kErroArquivoSomenteLeitura) and left as it is: one its
// owner made read-only (no owner's write permission), whoever runs the program, and one the system does
// not let this user write (another user's file in a shared folder: group and other bits and ACLs count).
// The default mode is for a document the user names: a name that is a symbolic link has the file it
// points to written (the link stays; ELOOP after 40 links), a file replaced keeps its permission bits and
// a new one gets 0666 less the umask.
// Any other mode is for a file of the program's own (the data folder): the file gets that mode exactly
// (set on the temporary file before anything is written to it) and a link is never followed (a link of
// that name is replaced by the file).
// With a point name, PontoDeTeste(point) runs once the temporary file is complete, before the rename.
constexpr unsigned kModoArquivoPrivado = 0600;
int GravarArquivoInteiroComMotivo(const QString& caminho, const QByteArray& dados, unsigned modo = 0666,
                                  const char* pontoAntesDeRenomear = nullptr);

// The first half of the write of a document, for a caller that puts the file in place itself: the file
// the name stands for (a link followed to its target, as above; *destino gets its path, when given), a
// file there this user may not write refused as above, and the bytes as a new temporary file of a short
// name (".crv-*.tmp") in the folder of that file, flushed to the disk, with the permission bits of the
// regular file it will replace (else 0666 less the umask). 0 and *temporario set on success; else the
// errno (or kErroArquivoSomenteLeitura), and nothing is left.
int GravarArquivoTemporario(const QString& caminho, const QByteArray& dados, QByteArray* temporario,
                            QByteArray* destino = nullptr);

// Makes the renames in the folder of a file durable (the folder flushed to the disk); failures are
// ignored, the file itself being already written.
void SincronizarPastaDoArquivo(const QByteArray& arquivo);

// True for a name (without its folder) such as the temporary files of the writers above take:
// ".crv-" + 1 to 16 lower-case hexadecimal digits + ".tmp".
bool EhNomeTemporarioDoGravador(const char* nome);
