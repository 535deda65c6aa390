#include "core/ugravararquivo.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <QRandomGenerator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString MotivoFalhaArquivo(int codigo) {
  switch (codigo) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return QStringLiteral("disco cheio");
    case EACCES:
    case EPERM:
      return QStringLiteral("sem permissão");
    case EROFS:
      return QStringLiteral("disco somente para leitura");
    case ENOTDIR:
      return QStringLiteral("o caminho passa por um arquivo que não é uma pasta");
    case EISDIR:
      return QStringLiteral("já existe uma pasta com esse nome");
    case ENAMETOOLONG:
      return QStringLiteral("nome longo demais");
    case ETXTBSY:
    case EBUSY:
      return QStringLiteral("arquivo em uso");
    default:
      return QStringLiteral("erro de gravação (código %1)").arg(codigo);
  }
}

QString LinhaMotivoFalhaArquivo(int codigo) { return QStringLiteral("Motivo: ") + MotivoFalhaArquivo(codigo); }

namespace {

int EscreverTudo(int fd, const QByteArray& dados) {
  qint64 feito = 0;
  while (feito < dados.size()) {
    const ssize_t n = ::write(fd, dados.constData() + feito, static_cast<size_t>(dados.size() - feito));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    feito += n;
  }
  return 0;
}

}  // namespace

int GravarArquivoInteiroComMotivo(const QString& caminho, const QByteArray& dados, unsigned modo) {
  if (caminho.trimmed().isEmpty()) return EINVAL;
  const QByteArray alvo = QFile::encodeName(caminho);
  const QFileInfo info(caminho);
  // A file replaced keeps its permission bits, unless a mode of its own was asked for.
  int modoFinal = modo != 0666 ? static_cast<int>(modo) : -1;
  struct stat antigo {};
  if (modoFinal < 0 && ::lstat(alvo.constData(), &antigo) == 0 && S_ISREG(antigo.st_mode))
    modoFinal = static_cast<int>(antigo.st_mode & 0777);
  // A fresh short name beside the target (whatever the length of the target's own name), never
  // through a link.
  const QByteArray pasta = QFile::encodeName(info.absolutePath());
  QByteArray modelo;
  int fd = -1;
  for (int tentativa = 0; fd < 0 && tentativa < 8; ++tentativa) {
    modelo = pasta + "/.crv-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
    fd = ::open(modelo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(modoFinal >= 0 ? kModoArquivoPrivado : 0666));
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int erro = 0;
  if (modoFinal >= 0 && ::fchmod(fd, static_cast<mode_t>(modoFinal)) != 0) erro = errno;
  if (erro == 0) erro = EscreverTudo(fd, dados);
  if (erro == 0 && ::fsync(fd) != 0) erro = errno;
  if (::close(fd) != 0 && erro == 0) erro = errno;
  if (erro == 0 && ::rename(modelo.constData(), alvo.constData()) != 0) erro = errno;
  if (erro != 0) {
    ::unlink(modelo.constData());
    return erro;
  }
  const int dfd = ::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}
