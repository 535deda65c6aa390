/*
 * Finds the data folder from the freedesktop variables, makes folders private, and writes whole
 * files privately. It also clears the writer's leftover temporary files, moves the data folder
 * aside into a kept sibling copy, and deletes the data folder or its kept copies. Every routine
 * that touches the data folder starts from the global PastaDados, split by PartesPastaDados into
 * parent and name. Each then opens the parent and works through descriptors with the *at calls, so
 * names are looked up inside the folder actually opened. The lock file this process holds is found
 * by device and inode and is never moved or deleted.
 */
#include "core/upastas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ugravararquivo.h"
#include "core/uinstancia.h"
#include "core/urelogio.h"

// Both start empty; the routines below return false, 0 or an empty string while PastaDados is
// empty or relative.
QString PastaDados;
QString ArquivoConfig;

namespace {

// "/a" becomes "/a/"; a path already ending in '/' is returned as it is.
QString ComBarra(QString p) {
  if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  return p;
}

// The variable's value when it is an absolute path, else empty.
QString Absoluta(const char* variavel) {
  const QString v = qEnvironmentVariable(variavel);
  return !v.isEmpty() && QDir::isAbsolutePath(v) ? v : QString();
}

}  // namespace

// Only the data and state bases have a HOME default; the runtime base gives an empty result when
// its variable is missing.
QString BaseXdg(TBaseXdg base) {
  const char* variavel = "XDG_DATA_HOME";
  const char* padrao = "/.local/share";
  switch (base) {
    case TBaseXdg::Dados:
      break;
    case TBaseXdg::Estado:
      variavel = "XDG_STATE_HOME";
      padrao = "/.local/state";
      break;
    case TBaseXdg::Execucao:
      variavel = "XDG_RUNTIME_DIR";
      padrao = nullptr;
      break;
  }
  // Absoluta discards an empty or relative value, so the default is used instead. Example:
  // XDG_DATA_HOME unset and HOME "/home/u/" give "/home/u" + "/.local/share" + "/".
  QString valor = Absoluta(variavel);
  if (valor.isEmpty() && padrao) {
    const QString home = Absoluta("HOME");
    if (!home.isEmpty()) valor = QDir::cleanPath(home) + QLatin1String(padrao);
  }
  return valor.isEmpty() ? QString() : ComBarra(valor);
}

QString CalcularPastaDados() {
  const QString base = BaseXdg(TBaseXdg::Dados);
  return base.isEmpty() ? QString() : base + QStringLiteral("Ciranduvel/");
}

bool CriarPastaPrivada(const QString& pasta) {
  if (pasta.isEmpty() || !QDir().mkpath(pasta)) return false;
  const QByteArray caminho = QFile::encodeName(QDir::cleanPath(pasta));
  struct stat st {};
  if (::stat(caminho.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // The mask takes in the setuid, setgid and sticky bits, so chmod also runs when one of those is
  // set on an otherwise 0700 folder.
  if ((st.st_mode & 07777) != 0700 && ::chmod(caminho.constData(), 0700) != 0) return false;
  return true;
}

bool PrepararPastaDados() { return CriarPastaPrivada(PastaDados); }

bool GravarArquivoPrivado(const QString& caminho, const QByteArray& dados) {
  return GravarArquivoInteiroComMotivo(caminho, dados, kModoArquivoPrivado) == 0;
}

// ---- Kept copies and deletion -----------------------------------------------------------------------

namespace {

// Must stay in step with the pattern in EhNomePastaAnterior, or kept copies would not be
// recognised for deletion.
const char kSufixoAnterior[] = ".anterior-";

// Closes a descriptor when the scope ends.
struct Descritor {
  int fd = -1;
  explicit Descritor(int f) : fd(f) {}
  ~Descritor() {
    if (fd >= 0) ::close(fd);
  }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
};

// The data folder without its trailing '/', split into its parent and its own name; false when there
// is no absolute data folder.
bool PartesPastaDados(QString& pai, QString& nome) {
  // Example: "/home/u/.local/share/Ciranduvel/" gives pai "/home/u/.local/share" and nome
  // "Ciranduvel"; "/Ciranduvel" gives pai "/"; "/" itself is refused.
  if (PastaDados.trimmed().isEmpty() || !QDir::isAbsolutePath(PastaDados)) return false;
  const QString limpa = QDir::cleanPath(PastaDados);
  const int barra = limpa.lastIndexOf(QLatin1Char('/'));
  if (barra < 0 || barra == limpa.size() - 1) return false;
  pai = barra == 0 ? QStringLiteral("/") : limpa.left(barra);
  nome = limpa.mid(barra + 1);
  return !nome.isEmpty();
}

// Identity of the lock file this process holds (both zero when none).
void IdentidadeTrava(dev_t& disp, ino_t& ino) {
  disp = 0;
  ino = 0;
  // stat follows links; callers treat inode 0 as "no lock file" and spare nothing.
  const QString trava = ArquivoInstancia();
  struct stat st {};
  if (!trava.isEmpty() && ::stat(QFile::encodeName(trava).constData(), &st) == 0) {
    disp = st.st_dev;
    ino = st.st_ino;
  }
}

}  // namespace

std::vector<std::string> EntradasDaPasta(int fdPasta) {
  std::vector<std::string> nomes;
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is used
  // and the caller's descriptor stays open.
  const int copia = ::dup(fdPasta);
  if (copia < 0) return nomes;
  DIR* d = ::fdopendir(copia);
  if (!d) {
    ::close(copia);
    return nomes;
  }
  ::rewinddir(d);
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    nomes.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

bool EsvaziarPastaAberta(int fdPasta, dev_t dispTrava, ino_t inoTrava) {
  bool tudo = true;
  for (const auto& nome : EntradasDaPasta(fdPasta)) {
    struct stat st {};
    // The entry is examined without following links, so a link to a folder is removed as a link by
    // the plain unlinkat below.
    if (::fstatat(fdPasta, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      tudo = false;
      continue;
    }
    // A subfolder that still holds the lock file cannot be removed and makes the result false.
    if (inoTrava != 0 && st.st_dev == dispTrava && st.st_ino == inoTrava) continue;
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes the open fail if the entry was swapped for a link after the fstatat, so
      // the recursion never leaves the opened tree.
      Descritor sub(::openat(fdPasta, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.fd < 0 || !EsvaziarPastaAberta(sub.fd, dispTrava, inoTrava) ||
          ::unlinkat(fdPasta, nome.c_str(), AT_REMOVEDIR) != 0)
        tudo = false;
    } else if (::unlinkat(fdPasta, nome.c_str(), 0) != 0) {
      tudo = false;
    }
  }
  return tudo;
}

int ApagarTemporariosDaPastaDados() {
  if (PastaDados.isEmpty() || !QDir::isAbsolutePath(PastaDados)) return 0;
  Descritor pasta(::open(QFile::encodeName(QDir::cleanPath(PastaDados)).constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (pasta.fd < 0) return 0;
  int removidos = 0;
  for (const auto& nome : EntradasDaPasta(pasta.fd)) {
    if (!EhNomeTemporarioDoGravador(nome.c_str())) continue;
    struct stat st {};
    // A link with a temporary's name, or anything that is not a regular file, is left alone.
    if (::fstatat(pasta.fd, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(pasta.fd, nome.c_str(), 0) == 0) ++removidos;
  }
  return removidos;
}

bool EhNomePastaAnterior(const QString& nome) {
  // Example: "Ciranduvel.anterior-AAAAMMDD-HHMMSS-2" written with digits matches; a suffix with a
  // leading zero such as "-02" does not.
  static const QRegularExpression re(QStringLiteral("^Ciranduvel\\.anterior-\\d{8}-\\d{6}(-[1-9]\\d*)?$"));
  return re.match(nome).hasMatch();
}

namespace {

// The names the kept copy of a move at momento may take, in the order they are tried.
QString NomeGuardado(const QString& nomeDados, const QDateTime& momento, int n) {
  // n = 1 gives the plain name and n = 3 gives the same name ending in "-3"; an invalid momento
  // falls back to the local clock.
  const QString base = nomeDados + QLatin1String(kSufixoAnterior) +
                       (momento.isValid() ? momento : AgoraLocal()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
  return n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
}

constexpr int kMaxNomesGuardados = 1000;

}  // namespace

QString NomePastaGuardada(const QDateTime& momento) {
  QString pai, nomeDados;
  if (!PartesPastaDados(pai, nomeDados)) return QString();
  const QDateTime quando = momento.isValid() ? momento : AgoraLocal();
  for (int n = 1; n <= kMaxNomesGuardados; ++n) {
    const QString nome = NomeGuardado(nomeDados, quando, n);
    struct stat st {};
    // lstat counts a dangling link as taken, and any error other than ENOENT also counts the name
    // as taken.
    if (::lstat(QFile::encodeName(QDir(pai).filePath(nome)).constData(), &st) != 0 && errno == ENOENT) return nome;
  }
  // When all 1000 names are taken, the plain name is returned.
  return NomeGuardado(nomeDados, quando, 1);
}

QString GuardarPastaDados(QString* erro, const QDateTime& momento) {
  auto falhar = [&](const QString& texto) {
    if (erro) *erro = texto;
    return QString();
  };
  QString pai, nomeDados;
  if (!PartesPastaDados(pai, nomeDados)) return falhar(QStringLiteral("A pasta de dados não está definida."));
  const QString semMover = QStringLiteral("Não foi possível mover os dados locais para uma pasta de reserva em ") +
                           pai + QStringLiteral(". Nenhum dado foi apagado.");

  // The parent and the data folder are opened once, and every move below is made relative to these
  // two descriptors.
  Descritor fdPai(::open(QFile::encodeName(pai).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fdPai.fd < 0) return falhar(semMover);
  const QByteArray nomeDadosBytes = QFile::encodeName(nomeDados);
  Descritor fdDados(::openat(fdPai.fd, nomeDadosBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fdDados.fd < 0) return falhar(semMover);

  // The new folder, made exclusively: a name already there is never reused.
  const QDateTime quando = momento.isValid() ? momento : AgoraLocal();
  QByteArray nomeNova;
  for (int n = 1; n <= kMaxNomesGuardados && nomeNova.isEmpty(); ++n) {
    const QByteArray candidato = QFile::encodeName(NomeGuardado(nomeDados, quando, n));
    // mkdirat fails with EEXIST on any existing name, so a folder already there is never filled.
    // Any other error stops the search.
    if (::mkdirat(fdPai.fd, candidato.constData(), 0700) == 0) nomeNova = candidato;
    else if (errno != EEXIST) break;
  }
  if (nomeNova.isEmpty()) return falhar(semMover);
  const QString caminhoNova = QDir(pai).filePath(QFile::decodeName(nomeNova));
  Descritor fdNova(::openat(fdPai.fd, nomeNova.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));

  dev_t dispTrava = 0;
  ino_t inoTrava = 0;
  IdentidadeTrava(dispTrava, inoTrava);
  std::vector<std::string> movidos;
  // If the new folder cannot be opened, nothing is moved and the path below removes the empty
  // folder.
  bool ok = fdNova.fd >= 0;
  if (ok) {
    for (const auto& nome : EntradasDaPasta(fdDados.fd)) {
      struct stat st {};
      if (::fstatat(fdDados.fd, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ok = false;
        break;
      }
      if (inoTrava != 0 && st.st_dev == dispTrava && st.st_ino == inoTrava) continue;
      // Parent and copy are siblings, so each rename stays within one filesystem. The loop stops
      // at the first failure.
      if (::renameat(fdDados.fd, nome.c_str(), fdNova.fd, nome.c_str()) != 0) {
        ok = false;
        break;
      }
      movidos.push_back(nome);
    }
  }
  if (ok) return caminhoNova;

  // Put back what was moved; the new folder goes only when it is empty again.
  bool devolvidos = true;
  // Only the names recorded in movidos are put back, in the order they were moved.
  if (fdNova.fd >= 0)
    for (const auto& nome : movidos)
      if (::renameat(fdNova.fd, nome.c_str(), fdDados.fd, nome.c_str()) != 0) devolvidos = false;
  if (devolvidos) {
    ::unlinkat(fdPai.fd, nomeNova.constData(), AT_REMOVEDIR);
    return falhar(semMover);
  }
  // Some entries could not be put back, so the kept folder stays, and the message gives its path.
  return falhar(QStringLiteral("Não foi possível mover os dados locais para ") + caminhoNova +
                QStringLiteral(". Nenhum dado foi apagado: parte deles ficou nessa pasta."));
}

bool ApagarPastaRecursiva(const QString& pasta, bool removerPasta) {
  QString paiDados, nomeDados;
  const QString alvo = pasta.trimmed();
  // Only the data folder itself, or a correctly named sibling in the data folder's parent, may be
  // deleted.
  if (alvo.isEmpty() || !QDir::isAbsolutePath(alvo) || !PartesPastaDados(paiDados, nomeDados)) return false;
  const QString limpo = QDir::cleanPath(alvo);
  const QFileInfo info(limpo);
  const QString pai = info.path();
  const QString nome = info.fileName();
  const bool ehDados = limpo == QDir::cleanPath(PastaDados);
  const bool ehAnterior = pai == paiDados && EhNomePastaAnterior(nome);
  if (!ehDados && !ehAnterior) return false;

  Descritor fdPai(::open(QFile::encodeName(pai).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fdPai.fd < 0) return false;
  const QByteArray nomeBytes = QFile::encodeName(nome);
  // O_NOFOLLOW refuses a target that is itself a symbolic link.
  Descritor fd(::openat(fdPai.fd, nomeBytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.fd < 0) return false;
  dev_t dispTrava = 0;
  ino_t inoTrava = 0;
  IdentidadeTrava(dispTrava, inoTrava);
  bool tudo = EsvaziarPastaAberta(fd.fd, dispTrava, inoTrava);
  // After a successful emptying, any entry left can only be the spared lock file, so the folder is
  // kept and the call still succeeds.
  if (removerPasta && tudo && !EntradasDaPasta(fd.fd).empty()) return true;  // only the lock file is left
  if (removerPasta && tudo) tudo = ::unlinkat(fdPai.fd, nomeBytes.constData(), AT_REMOVEDIR) == 0;
  return tudo;
}

bool ApagarPastasAnteriores() {
  QString pai, nomeDados;
  if (!PartesPastaDados(pai, nomeDados)) return false;
  Descritor fdPai(::open(QFile::encodeName(pai).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fdPai.fd < 0) return false;
  bool tudo = true;
  for (const auto& nome : EntradasDaPasta(fdPai.fd)) {
    const QString texto = QFile::decodeName(QByteArray::fromStdString(nome));
    if (!EhNomePastaAnterior(texto)) continue;
    struct stat st {};
    // Links and non-folders bearing a kept-copy name are skipped without changing the result.
    if (::fstatat(fdPai.fd, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (!ApagarPastaRecursiva(QDir(pai).filePath(texto), true)) tudo = false;
  }
  return tudo;
}
