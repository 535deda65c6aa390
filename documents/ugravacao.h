#pragma once
// Writing a finished document: the bytes go to a temporary file in the target's folder, which replaces
// the target only once every byte was written. A failure leaves no partial file and keeps an older one.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

// A failure of a document step, shown to the user as what failed, the file and the reason. A file
// being written under a temporary name of a folder emission is named by its final name.
class ErroDocumento : public std::runtime_error {
 public:
  ErroDocumento(const QString& oQue, const QString& arquivo, const QString& motivo);
  QString Texto() const { return QString::fromUtf8(what()); }
};

// Writes the bytes as the file. Refuses a target that exists and is not a regular file (folder, device,
// FIFO). Raises ErroDocumento on any failure.
void GravarArquivoSeguro(const QString& caminho, const QByteArray& dados);

// The files of a folder emission, whole or absent: each file is written under a temporary name beside
// its final one, and Concluir renames them all into place. Destroyed before Concluir, the emission
// removes its temporary files, so the folder keeps exactly what it had (older files are never touched).
class TEmissaoEmPasta {
 public:
  TEmissaoEmPasta();
  ~TEmissaoEmPasta();
  TEmissaoEmPasta(const TEmissaoEmPasta&) = delete;
  TEmissaoEmPasta& operator=(const TEmissaoEmPasta&) = delete;
  // The name to write the final file under for now (a failure while writing it names the final file).
  QString Temporario(const QString& final);
  // Renames every file into place. Raises ErroDocumento when one cannot be; the files not yet renamed
  // are then removed.
  void Concluir();

 private:
  QString marca_;
  std::vector<std::pair<QString, QString>> arquivos_;  // temporary, final
  void Descartar();
  void Esquecer();  // the temporary names of the list are no longer under way
};
