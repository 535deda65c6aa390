#include "core/ugravararquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/upontos.h"

QString MotivoFalhaArquivo(int codigo) {
  switch (codigo) {
    case kErroArquivoSomenteLeitura:
      return QStringLiteral("o arquivo é somente para leitura");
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
    case ENOTEMPTY:
      return QStringLiteral("já existe uma pasta com esse nome");
    case ENAMETOOLONG:
      return QStringLiteral("nome longo demais");
    case ETXTBSY:
    case EBUSY:
      return QStringLiteral("arquivo em uso");
    case ENOENT:
      return QStringLiteral("a pasta não existe");
    case EEXIST:
      return QStringLiteral("o nome já está em uso");
    case EIO:
    case EREMOTEIO:
      return QStringLiteral("falha do disco");
    // A network folder (a shared folder of another computer) or a removable disk.
    case ESTALE:
      return QStringLiteral("a pasta de rede não está mais disponível");
    case ETIMEDOUT:
      return QStringLiteral("a pasta de rede não respondeu a tempo");
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case ENETRESET:
      return QStringLiteral("a conexão com a pasta de rede caiu");
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNREFUSED:
      return QStringLiteral("o computador da pasta de rede não está acessível");
    case ENOMEDIUM:
      return QStringLiteral("não há disco na unidade");
    case ELOOP:
      return QStringLiteral("o caminho tem atalhos demais");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("arquivos abertos demais");
    case ENOMEM:
      return QStringLiteral("memória insuficiente");
    case EINVAL:
      return QStringLiteral("nome de arquivo inválido");
    case EXDEV:
      return QStringLiteral("o arquivo está em outro disco");
    case EMLINK:
      return QStringLiteral("a pasta está cheia");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("o destino não é um arquivo comum");
    case EAGAIN:
    case EINTR:
      return QStringLiteral("a gravação foi interrompida");
    case EOPNOTSUPP:
#if EOPNOTSUPP != ENOTSUP
    case ENOTSUP:
#endif
    case ENOSYS:
      return QStringLiteral("o disco não aceita esta operação");
    default:
      return QStringLiteral("erro de gravação (código %1)").arg(codigo);
  }
}

QString LinhaMotivoFalhaArquivo(int codigo) { return QStringLiteral("Motivo: ") + MotivoFalhaArquivo(codigo); }

namespace {

constexpr unsigned kModoDocumento = 0666;
constexpr int kMaximoDeLinks = 40;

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

// The folder of a path, byte for byte (a link's target need not be valid UTF-8).
QByteArray PastaDe(const QByteArray& caminho) {
  const qsizetype barra = caminho.lastIndexOf('/');
  if (barra < 0) return QByteArrayLiteral(".");
  if (barra == 0) return QByteArrayLiteral("/");
  return caminho.left(barra);
}

// The file a name stands for, following symbolic links (a relative target is taken from the link's
// folder). 0, or the errno (ELOOP past the limit).
int SeguirLinks(QByteArray& caminho) {
  for (int saltos = 0;; ++saltos) {
    struct stat st {};
    if (::lstat(caminho.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (saltos == kMaximoDeLinks) return ELOOP;
    QByteArray destino(st.st_size > 0 ? static_cast<qsizetype>(st.st_size) + 1 : 4096, '\0');
    const ssize_t n = ::readlink(caminho.constData(), destino.data(), static_cast<size_t>(destino.size()));
    if (n < 0) return errno;
    if (n >= destino.size()) return ENAMETOOLONG;  // changed while read: too long for what was seen
    destino.truncate(n);
    caminho = destino.startsWith('/') ? destino : PastaDe(caminho) + '/' + destino;
  }
}

// Whether this user may not write the regular file there (st its lstat): its owner made it read-only,
// or the system says this user may not write it (the group and other bits and ACLs count; root may).
bool SomenteLeituraParaEsteUsuario(const QByteArray& alvo, const struct stat& st) {
  if (!(st.st_mode & S_IWUSR)) return true;
  if (::faccessat(AT_FDCWD, alvo.constData(), W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM;  // any other failure is left to the write's own steps
}

// Writes the bytes as a new temporary file of a fresh short name in the folder (never through a link),
// flushed to the disk; modo < 0: 0666 less the umask, else exactly that mode. 0 and the name, or errno.
int CriarTemporario(const QByteArray& pasta, const QByteArray& dados, int modo, QByteArray& nome) {
  int fd = -1;
  for (int tentativa = 0; fd < 0 && tentativa < 8; ++tentativa) {
    nome = pasta + "/.crv-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
    fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(modo >= 0 ? kModoArquivoPrivado : kModoDocumento));
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int erro = 0;
  if (modo >= 0 && ::fchmod(fd, static_cast<mode_t>(modo)) != 0) erro = errno;
  if (erro == 0) erro = EscreverTudo(fd, dados);
  if (erro == 0 && ::fsync(fd) != 0) erro = errno;
  if (::close(fd) != 0 && erro == 0) erro = errno;
  if (erro != 0) ::unlink(nome.constData());
  return erro;
}

QByteArray PastaAbsoluta(const QByteArray& caminho) {
  const QByteArray pasta = PastaDe(caminho);
  return pasta.startsWith('/') ? pasta : QFile::encodeName(QFileInfo(QFile::decodeName(pasta)).absoluteFilePath());
}

// An absolute folder as the system reaches it: its longest leading part that exists with every link in
// it followed (a ".." after a link goes up from where the link leads, not from the link's name), then
// the rest as written, up to a ".." (the system never goes up from a folder it did not find).
QString PastaComoOSistemaAVe(const QByteArray& pasta) {
  QByteArray existente = pasta, resto;
  while (existente.size() > 1) {
    char real[PATH_MAX];
    if (::realpath(existente.constData(), real)) {
      QList<QByteArray> partes = resto.split('/');
      if (const qsizetype subida = partes.indexOf(QByteArrayLiteral("..")); subida >= 0) partes.resize(subida);
      return QDir::cleanPath(QFile::decodeName(QByteArray(real) + '/' + partes.join('/')));
    }
    const qsizetype barra = existente.lastIndexOf('/');
    if (barra < 0) break;
    resto = resto.isEmpty() ? existente.mid(barra + 1) : existente.mid(barra + 1) + '/' + resto;
    existente = barra == 0 ? QByteArrayLiteral("/") : existente.left(barra);
  }
  return QDir::cleanPath(QFile::decodeName(pasta));
}

}  // namespace

QString MotivoFalhaArquivo(int codigo, const QString& caminho) {
  if (codigo != ENOENT || caminho.trimmed().isEmpty()) return MotivoFalhaArquivo(codigo);
  QByteArray alvo = QFile::encodeName(caminho);
  struct stat st {};
  if (::lstat(alvo.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || SeguirLinks(alvo) != 0)
    return MotivoFalhaArquivo(codigo);
  const QByteArray pasta = PastaAbsoluta(alvo);
  struct stat sp {};
  if (::stat(pasta.constData(), &sp) == 0 || errno != ENOENT) return MotivoFalhaArquivo(codigo);
  return QStringLiteral("o arquivo é um atalho, e a pasta para onde ele aponta não existe: ") + PastaComoOSistemaAVe(pasta);
}

QString LinhaMotivoFalhaArquivo(int codigo, const QString& caminho) {
  return QStringLiteral("Motivo: ") + MotivoFalhaArquivo(codigo, caminho);
}

int GravarArquivoInteiroComMotivo(const QString& caminho, const QByteArray& dados, unsigned modo,
                                  const char* pontoAntesDeRenomear) {
  if (caminho.trimmed().isEmpty()) return EINVAL;
  QByteArray alvo = QFile::encodeName(caminho);
  const bool documento = modo == kModoDocumento;
  // A document the user names is written where its name points; a file of the program's own never
  // through a link.
  if (documento) {
    if (const int e = SeguirLinks(alvo); e != 0) return e;
  }
  int modoFinal = documento ? -1 : static_cast<int>(modo);
  struct stat antigo {};
  if (::lstat(alvo.constData(), &antigo) == 0 && S_ISREG(antigo.st_mode)) {
    if (SomenteLeituraParaEsteUsuario(alvo, antigo)) return kErroArquivoSomenteLeitura;
    if (documento) modoFinal = static_cast<int>(antigo.st_mode & 0777);
  }
  const QByteArray pasta = PastaAbsoluta(alvo);
  QByteArray temporario;
  if (const int e = CriarTemporario(pasta, dados, modoFinal, temporario); e != 0) return e;
  if (pontoAntesDeRenomear) PontoDeTeste(pontoAntesDeRenomear);
  if (::rename(temporario.constData(), alvo.constData()) != 0) {
    const int e = errno;
    ::unlink(temporario.constData());
    return e;
  }
  SincronizarPastaDoArquivo(alvo);
  return 0;
}

int GravarArquivoTemporario(const QString& caminho, const QByteArray& dados, QByteArray* temporario,
                            QByteArray* destino) {
  if (caminho.trimmed().isEmpty()) return EINVAL;
  QByteArray alvo = QFile::encodeName(caminho);
  if (const int e = SeguirLinks(alvo); e != 0) return e;
  int modoFinal = -1;
  struct stat antigo {};
  if (::lstat(alvo.constData(), &antigo) == 0 && S_ISREG(antigo.st_mode)) {
    if (SomenteLeituraParaEsteUsuario(alvo, antigo)) return kErroArquivoSomenteLeitura;
    modoFinal = static_cast<int>(antigo.st_mode & 0777);
  }
  QByteArray nome;
  if (const int e = CriarTemporario(PastaAbsoluta(alvo), dados, modoFinal, nome); e != 0) return e;
  if (temporario) *temporario = nome;
  if (destino) *destino = alvo;
  return 0;
}

void SincronizarPastaDoArquivo(const QByteArray& arquivo) {
  const int dfd = ::open(PastaAbsoluta(arquivo).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

bool EhNomeTemporarioDoGravador(const char* nome) {
  // The name CriarTemporario makes: the prefix, a 64-bit number in hexadecimal, the suffix.
  static constexpr char kPrefixo[] = ".crv-", kSufixo[] = ".tmp";
  const size_t n = nome ? std::strlen(nome) : 0, p = sizeof kPrefixo - 1, s = sizeof kSufixo - 1;
  if (n <= p + s || n > p + 16 + s) return false;
  if (std::strncmp(nome, kPrefixo, p) != 0 || std::strcmp(nome + n - s, kSufixo) != 0) return false;
  for (size_t i = p; i < n - s; ++i)
    if (!((nome[i] >= '0' && nome[i] <= '9') || (nome[i] >= 'a' && nome[i] <= 'f'))) return false;
  return true;
}
