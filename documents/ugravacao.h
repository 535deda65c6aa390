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
  // depois: further lines after the reason (empty: none).
  ErroDocumento(const QString& oQue, const QString& arquivo, const QString& motivo, const QString& depois = QString());
  QString Texto() const { return QString::fromUtf8(what()); }
};

// Writes the bytes as the file the user named. Refuses a target that exists and is not a regular file
// (folder, device, FIFO) and one this user may not write ("o arquivo é somente para leitura"); a name
// that is a link has the file it points to written.
// Raises ErroDocumento on any failure.
void GravarArquivoSeguro(const QString& caminho, const QByteArray& dados);

// The files of a folder emission, whole or absent. Each file takes its place in the emission
// (Reservar, in the order the files are made) and is written under a temporary name beside its final
// one (Gravar); Concluir puts them all in place in that order. A final name that is a link has the file
// it points to replaced (the link stays), and a file this user may not write is refused, as for a single
// document. When one cannot be put in place, the files put before it are taken back: each file of the
// folder it had replaced is back as it was, a file that was new is gone, and no temporary file is left.
// An older file that cannot be put back (a second failure of the disk) is renamed to a visible name
// beside it ("<name> (anterior).png"), and the message says which files and where each is now (its
// hidden name when even that failed). Destroyed before Concluir, the emission removes its temporary
// files, so the folder keeps exactly what it had. Every message names the final file.
// Tests: the renames the folder emissions make, counted from 1 from this call; those numbered in quais
// fail as an I/O error does (EIO). Empty turns it off. RenomeacoesDaEmissao gives the renames counted.
void FalharRenomeacoesDaEmissao(std::vector<int> quais);
int RenomeacoesDaEmissao();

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
    QByteArray destino;     // the file replaced: final, its links followed (set with temporario)
  };
  QString marca_;
  QMutex mutex_;
  std::vector<TArquivo> arquivos_;
  void Descartar();
};
