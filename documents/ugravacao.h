#pragma once
// Writing a finished document: the bytes go to a temporary file in the target's folder, which replaces
// the target only once every byte was written. A failure leaves no partial file and keeps an older one.
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <stdexcept>
#include <vector>

// A failure of a document step, shown to the user as what failed, the file and the reason.
class ErroDocumento : public std::runtime_error {
 public:
  ErroDocumento(const QString& oQue, const QString& arquivo, const QString& motivo);
  QString Texto() const { return QString::fromUtf8(what()); }
};

// Writes the bytes as the file the user named. Refuses a target that exists and is not a regular file
// (folder, device, FIFO) and a read-only one; a name that is a link has the file it points to written.
// Raises ErroDocumento on any failure.
void GravarArquivoSeguro(const QString& caminho, const QByteArray& dados);

// The files of a folder emission, whole or absent. Each file takes its place in the emission
// (Reservar, in the order the files are made) and is written under a temporary name beside its final
// one (Gravar); Concluir puts them all in place in that order. When one cannot be put in place, the
// files put before it are taken back: each file of the folder it had replaced is back as it was, a file
// that was new is gone, and no temporary file is left. Destroyed before Concluir, the emission removes
// its temporary files, so the folder keeps exactly what it had. Every message names the final file.
class TEmissaoEmPasta {
 public:
  TEmissaoEmPasta();
  ~TEmissaoEmPasta();
  TEmissaoEmPasta(const TEmissaoEmPasta&) = delete;
  TEmissaoEmPasta& operator=(const TEmissaoEmPasta&) = delete;
  // The next place, for the file final.
  size_t Reservar(const QString& final);
  // Writes the bytes of a place as its temporary file (any thread). Raises ErroDocumento naming the
  // final file.
  void Gravar(size_t lugar, const QByteArray& dados);
  // Puts every file in place. Raises ErroDocumento naming the file that could not be, after the folder
  // was brought back as it was.
  void Concluir();

 private:
  struct TArquivo {
    QString final;
    QByteArray temporario;  // empty until written
  };
  QString marca_;
  QMutex mutex_;
  std::vector<TArquivo> arquivos_;
  void Descartar();
};
