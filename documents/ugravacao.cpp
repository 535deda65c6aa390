#include "documents/ugravacao.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ugravararquivo.h"

namespace {

std::string MontarTexto(const QString& oQue, const QString& arquivo, const QString& motivo) {
  QString t = oQue;
  if (!arquivo.isEmpty()) t += QStringLiteral("\nArquivo: ") + arquivo;
  if (!motivo.isEmpty()) t += QStringLiteral("\nMotivo: ") + motivo;
  return t.toStdString();
}

const char* TextoFalhaImagens() { return "Não foi possível gravar as imagens."; }

// How a file of a folder emission was put in place, to take it back.
enum class TComo {
  Novo,      // no file had the name: the new one is removed
  Trocado,   // exchanged with the file of the name, now under the temporary name
  Afastado,  // the file of the name renamed aside first (a file system without the exchange)
};

struct TFeito {
  QByteArray temporario, final, afastado;
  TComo como = TComo::Novo;
};

bool SemTroca(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == ENOTSUP; }

// Puts the temporary file in place of the final one, keeping the file it replaces so it can come back.
// 0, or the errno (nothing changed).
int PorNoLugar(const QByteArray& temporario, const QByteArray& final, const QByteArray& afastado, TFeito& feito) {
  feito = {temporario, final, QByteArray(), TComo::Novo};
  struct stat st {};
  if (::lstat(final.constData(), &st) != 0) {
    if (errno != ENOENT) return errno;
    if (::renameat2(AT_FDCWD, temporario.constData(), AT_FDCWD, final.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EEXIST) return PorNoLugar(temporario, final, afastado, feito);  // made meanwhile
    if (!SemTroca(errno)) return errno;
    return ::rename(temporario.constData(), final.constData()) == 0 ? 0 : errno;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A picture that replaces one of the user's files keeps that file's permissions.
  if (S_ISREG(st.st_mode)) ::chmod(temporario.constData(), st.st_mode & 0777);
  if (::renameat2(AT_FDCWD, temporario.constData(), AT_FDCWD, final.constData(), RENAME_EXCHANGE) == 0) {
    feito.como = TComo::Trocado;
    return 0;
  }
  if (!SemTroca(errno)) return errno;
  if (::rename(final.constData(), afastado.constData()) != 0) return errno;
  if (::rename(temporario.constData(), final.constData()) != 0) {
    const int e = errno;
    ::rename(afastado.constData(), final.constData());
    return e;
  }
  feito.como = TComo::Afastado;
  feito.afastado = afastado;
  return 0;
}

// Takes a file put in place back: the file it replaced returns, a new one goes.
void Desfazer(const TFeito& f) {
  switch (f.como) {
    case TComo::Novo:
      ::unlink(f.final.constData());
      break;
    case TComo::Trocado:
      if (::renameat2(AT_FDCWD, f.temporario.constData(), AT_FDCWD, f.final.constData(), RENAME_EXCHANGE) == 0)
        ::unlink(f.temporario.constData());
      break;
    case TComo::Afastado:
      ::rename(f.afastado.constData(), f.final.constData());
      break;
  }
}

// Once every file is in place, what was kept for taking them back goes.
void Esquecer(const TFeito& f) {
  if (f.como == TComo::Trocado) ::unlink(f.temporario.constData());
  if (f.como == TComo::Afastado) ::unlink(f.afastado.constData());
}

}  // namespace

ErroDocumento::ErroDocumento(const QString& oQue, const QString& arquivo, const QString& motivo)
    : std::runtime_error(MontarTexto(oQue, arquivo, motivo)) {}

void GravarArquivoSeguro(const QString& caminho, const QByteArray& dados) {
  const QString falha = QStringLiteral("Não foi possível gravar o arquivo.");
  if (caminho.trimmed().isEmpty()) throw ErroDocumento(falha, caminho, QStringLiteral("Nenhum arquivo foi escolhido."));
  const QFileInfo info(caminho);  // through a link: what the link points to
  if (info.exists() && !info.isFile())
    throw ErroDocumento(falha, caminho, QStringLiteral("O destino existe e não é um arquivo comum."));
  if (info.isFile() && !info.permissions().testFlag(QFileDevice::WriteOwner))
    throw ErroDocumento(falha, caminho, QStringLiteral("o arquivo é somente para leitura"));
  const int erro = GravarArquivoInteiroComMotivo(caminho, dados);
  if (erro != 0) throw ErroDocumento(falha, caminho, MotivoFalhaArquivo(erro));
}

TEmissaoEmPasta::TEmissaoEmPasta() : marca_(QString::number(QRandomGenerator::global()->generate64(), 16)) {}

TEmissaoEmPasta::~TEmissaoEmPasta() { Descartar(); }

size_t TEmissaoEmPasta::Reservar(const QString& final) {
  QMutexLocker l(&mutex_);
  arquivos_.push_back({final, QByteArray()});
  return arquivos_.size() - 1;
}

void TEmissaoEmPasta::Gravar(size_t lugar, const QByteArray& dados) {
  QString final;
  {
    QMutexLocker l(&mutex_);
    if (lugar >= arquivos_.size()) return;
    final = arquivos_[lugar].final;
  }
  QByteArray temporario;
  const int erro = GravarArquivoTemporario(final, dados, &temporario);
  if (erro != 0) throw ErroDocumento(QStringLiteral("Não foi possível gravar o arquivo."), final, MotivoFalhaArquivo(erro));
  QMutexLocker l(&mutex_);
  if (!arquivos_[lugar].temporario.isEmpty()) ::unlink(arquivos_[lugar].temporario.constData());
  arquivos_[lugar].temporario = temporario;
}

void TEmissaoEmPasta::Concluir() {
  std::vector<TArquivo> arquivos;
  {
    QMutexLocker l(&mutex_);
    arquivos.swap(arquivos_);
  }
  std::vector<TFeito> feitos;
  feitos.reserve(arquivos.size());
  for (size_t i = 0; i < arquivos.size(); ++i) {
    const QByteArray final = QFile::encodeName(arquivos[i].final);
    int erro = ENOENT;  // a place never written
    TFeito feito;
    if (!arquivos[i].temporario.isEmpty()) {
      const QByteArray afastado = QFile::encodeName(QFileInfo(arquivos[i].final).path()) + "/.crv-" +
                                  QFile::encodeName(marca_) + '-' + QByteArray::number(static_cast<qulonglong>(i)) +
                                  ".antigo";
      erro = PorNoLugar(arquivos[i].temporario, final, afastado, feito);
    }
    if (erro != 0) {
      for (auto f = feitos.rbegin(); f != feitos.rend(); ++f) Desfazer(*f);
      for (size_t j = i; j < arquivos.size(); ++j)
        if (!arquivos[j].temporario.isEmpty()) ::unlink(arquivos[j].temporario.constData());
      if (!feitos.empty()) SincronizarPastaDoArquivo(final);
      throw ErroDocumento(QString::fromUtf8(TextoFalhaImagens()), arquivos[i].final, MotivoFalhaArquivo(erro));
    }
    feitos.push_back(feito);
  }
  for (const TFeito& f : feitos) Esquecer(f);
  if (!feitos.empty()) SincronizarPastaDoArquivo(feitos.front().final);
}

void TEmissaoEmPasta::Descartar() {
  QMutexLocker l(&mutex_);
  for (const auto& a : arquivos_)
    if (!a.temporario.isEmpty()) ::unlink(a.temporario.constData());
  arquivos_.clear();
}
