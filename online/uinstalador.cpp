#include "online/uinstalador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/uapp.h"
#include "core/udialogo.h"
#include "core/ulog.h"
#include "core/upastas.h"
#include "online/uaguardo.h"
#include "online/uatualizacao.h"
#include "online/uhttp.h"

namespace {

std::mutex g_testeLock;
bool g_temProgramaTeste = false;
QString g_programaTeste;
std::function<void(const QString&)> g_antesDeSubstituir;

const char kArquivoTeste[] = ".__crv_write_test__";
// The private download folder: this prefix and the six letters or digits mkdtemp puts in place of
// its X's; inside it, the file whose lock says a running installer holds the folder.
const char kPrefixoPastaNova[] = ".ciranduvel-atualizacao-";
const char kTrava[] = ".trava";
const QString kTitulo = QStringLiteral("Atualização");
const QString kBaixando = QStringLiteral("Baixando nova versão...");

QString TextoErro(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

QByteArray Nativo(const QString& caminho) { return QFile::encodeName(caminho); }

// mkdir -p that keeps the errno of the step that failed.
bool CriarPastas(const QString& pasta, int& e) {
  e = 0;
  const QString limpa = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
  const QStringList partes = limpa.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString atual;
  for (const QString& p : partes) {
    atual += QLatin1Char('/') + p;
    struct stat st {};
    if (::stat(Nativo(atual).constData(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      e = ENOTDIR;
      return false;
    }
    if (::mkdir(Nativo(atual).constData(), 0755) != 0 && errno != EEXIST) {
      e = errno;
      return false;
    }
  }
  return true;
}

QString MotivoSistema(int e) {
  return QStringLiteral("(") + MotivoErroWindows(e) + QStringLiteral("): ") + QString::number(e) +
         QStringLiteral(" - ") + TextoErro(e);
}

// The first bytes of an ELF file: identification, type and machine.
struct TCabecalhoElf {
  unsigned char ident[EI_NIDENT];
  unsigned char tipo[2];
  unsigned char maquina[2];
};

bool CabecalhoElfDe(int fd, TCabecalhoElf& c) {
  if (::pread(fd, &c, sizeof c, 0) != static_cast<ssize_t>(sizeof c)) return false;
  return c.ident[EI_MAG0] == ELFMAG0 && c.ident[EI_MAG1] == ELFMAG1 && c.ident[EI_MAG2] == ELFMAG2 &&
         c.ident[EI_MAG3] == ELFMAG3;
}

// The open new file is an executable ELF of the running program's class, byte order and machine.
bool ProgramaParaEsteSistema(int fd) {
  TCabecalhoElf novo{}, atual{};
  const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (self < 0) return false;
  const bool lido = CabecalhoElfDe(self, atual);
  ::close(self);
  if (!lido || !CabecalhoElfDe(fd, novo)) return false;
  if (novo.ident[EI_CLASS] != atual.ident[EI_CLASS] || novo.ident[EI_DATA] != atual.ident[EI_DATA]) return false;
  if (std::memcmp(novo.maquina, atual.maquina, 2) != 0) return false;
  const unsigned tipo = novo.ident[EI_DATA] == ELFDATA2MSB ? (novo.tipo[0] << 8 | novo.tipo[1])
                                                           : (novo.tipo[1] << 8 | novo.tipo[0]);
  return tipo == ET_EXEC || tipo == ET_DYN;
}

// The new file comes into being in a folder of its own beside the program: made by mkdtemp (0700,
// this user only) on the program's file system, so the final rename stays atomic. The file is
// opened there once, downloaded, hashed, checked and given its mode through that one descriptor;
// only the rename uses its path again. The folder goes, with whatever it holds, when the object does.
class TArquivoNovo {
 public:
  TArquivoNovo(const QString& pasta, const QString& nome) {
    // The folder is held, through the lock of a file inside it, from its making to its removal, so
    // the clean-up of another installer never takes it for a left-over. A folder that such a clean-up
    // took first (between the making and the lock) is given up for a fresh one.
    for (int tentativa = 0; tentativa < 4 && pasta_.isEmpty(); ++tentativa) {
      QByteArray modelo = Nativo(QDir(pasta).filePath(QString::fromLatin1(kPrefixoPastaNova) + QStringLiteral("XXXXXX")));
      if (!::mkdtemp(modelo.data())) {
        erro_ = errno;
        return;
      }
      const int trava = Travar(modelo);
      if (trava == -EWOULDBLOCK) continue;
      if (trava < 0) {
        erro_ = -trava;
        ::rmdir(modelo.constData());
        return;
      }
      trava_ = trava;
      pasta_ = QFile::decodeName(modelo);
    }
    if (pasta_.isEmpty()) {
      erro_ = EWOULDBLOCK;
      return;
    }
    caminho_ = QDir(pasta_).filePath(nome);
    fd_ = ::open(Nativo(caminho_).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) erro_ = errno;
  }
  ~TArquivoNovo() { Descartar(); }
  void Descartar() {
    Fechar();
    if (!pasta_.isEmpty()) QDir(pasta_).removeRecursively();
    pasta_.clear();
    if (trava_ >= 0) ::close(trava_);
    trava_ = -1;
  }
  TArquivoNovo(const TArquivoNovo&) = delete;
  TArquivoNovo& operator=(const TArquivoNovo&) = delete;

  int Descritor() const { return fd_; }
  int Erro() const { return erro_; }
  void Fechar() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Renames the file that was checked over the program, after it got the program's permission bits:
  // false, with nothing renamed, when its path no longer names the open file.
  bool Substituir(const QString& programa) {
    struct stat prog {}, aberto {}, noCaminho {};
    if (fd_ < 0 || ::stat(Nativo(programa).constData(), &prog) != 0 || !S_ISREG(prog.st_mode)) return false;
    if (::fchmod(fd_, prog.st_mode & 0777) != 0 || ::fsync(fd_) != 0) return false;
    std::function<void(const QString&)> gancho;
    {
      std::lock_guard<std::mutex> trava(g_testeLock);
      gancho = g_antesDeSubstituir;
    }
    if (gancho) gancho(caminho_);
    if (::fstat(fd_, &aberto) != 0 || ::lstat(Nativo(caminho_).constData(), &noCaminho) != 0) return false;
    if (!S_ISREG(noCaminho.st_mode) || noCaminho.st_dev != aberto.st_dev || noCaminho.st_ino != aberto.st_ino)
      return false;
    // A program file open for writing cannot be started.
    Fechar();
    if (::rename(Nativo(caminho_).constData(), Nativo(programa).constData()) != 0) return false;
    // The rename itself reaches the disk.
    const int dir = ::open(Nativo(QFileInfo(programa).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    Descartar();  // the process may end right after: nothing is left behind
    return true;
  }

 private:
  // The lock file of the new folder, locked: its descriptor, or -errno (-EWOULDBLOCK: a clean-up got
  // there first and the folder is going). A file system without locks leaves the folder unlocked
  // (and the clean-up then never removes it).
  static int Travar(const QByteArray& pasta) {
    const int dir = ::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return errno == ENOENT ? -EWOULDBLOCK : -errno;
    const int fd = ::openat(dir, kTrava, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int e = errno;
    ::close(dir);
    if (fd < 0) return e == ENOENT ? -EWOULDBLOCK : -e;
    struct stat st {};
    const bool travado = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if ((!travado && errno == EWOULDBLOCK) || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
      ::close(fd);
      return -EWOULDBLOCK;
    }
    return fd;
  }

  QString pasta_, caminho_;
  int fd_ = -1;
  int trava_ = -1;
  int erro_ = 0;
};

bool NomeDePastaNova(const char* nome) {
  const size_t n = std::strlen(kPrefixoPastaNova);
  if (std::strncmp(nome, kPrefixoPastaNova, n) != 0 || std::strlen(nome) != n + 6) return false;
  for (const char* c = nome + n; *c; ++c)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return false;
  return true;
}

void Apagar(const QString& arquivo) { ::unlink(Nativo(arquivo).constData()); }

}  // namespace

void ApagarRestosDeAtualizacao(const QString& pasta) {
  const int base = ::open(Nativo(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  for (const std::string& nome : EntradasDaPasta(base)) {
    if (!NomeDePastaNova(nome.c_str())) continue;
    struct stat antes {}, aberta {};
    if (::fstatat(base, nome.c_str(), &antes, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(antes.st_mode) ||
        antes.st_uid != ::geteuid())
      continue;
    const int dir = ::openat(base, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) continue;
    if (::fstat(dir, &aberta) != 0 || aberta.st_dev != antes.st_dev || aberta.st_ino != antes.st_ino) {
      ::close(dir);
      continue;
    }
    // A folder whose lock cannot be taken is held by a running installer (or lives on a file system
    // without locks): it stays. A folder without the lock file (an installer killed right after
    // making it, or one of before the lock) gets one now.
    const int trava = ::openat(dir, kTrava, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st {};
    if (trava >= 0 && ::flock(trava, LOCK_EX | LOCK_NB) == 0 && ::fstat(trava, &st) == 0 && st.st_nlink > 0) {
      EsvaziarPastaAberta(dir, st.st_dev, st.st_ino);  // all but the lock file
      ::unlinkat(dir, kTrava, 0);
      ::unlinkat(base, nome.c_str(), AT_REMOVEDIR);
    }
    if (trava >= 0) ::close(trava);
    ::close(dir);
  }
  ::close(base);
}

QString MotivoErroWindows(int codigo) {
  switch (codigo) {
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("caminho_invalido");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("limite_handles");
    case EACCES:
    case EPERM:
      return QStringLiteral("permissao_negada");
    case EROFS:
      return QStringLiteral("midia_protegida");
    case ETXTBSY:
    case EBUSY:
      return QStringLiteral("arquivo_em_uso");
    case EWOULDBLOCK:
    case EDEADLK:
    case ENOLCK:
      return QStringLiteral("lock");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("disco_cheio");
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return QStringLiteral("nome_invalido");
    default:
      return QStringLiteral("desconhecido");
  }
}

bool PastaGravavel(const QString& pasta, QString& motivo) {
  motivo.clear();
  const QString teste = QDir(pasta).filePath(QString::fromLatin1(kArquivoTeste));
  int e = 0;
  if (!QFileInfo(pasta).isDir() && !CriarPastas(pasta, e)) {
    motivo = QStringLiteral("nao_conseguiu_criar_pasta: ") + TextoErro(e);
    return false;
  }
  const QByteArray nativo = Nativo(teste);
  ::unlink(nativo.constData());
  const int fd = ::open(nativo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  QString falha;
  if (fd < 0) {
    e = errno;
    falha = QStringLiteral("não foi possível criar ") + teste;
  } else {
    if (::write(fd, "1", 1) != 1) {
      e = errno ? errno : EIO;
      falha = QStringLiteral("não foi possível escrever em ") + teste;
    }
    if (::close(fd) != 0 && falha.isEmpty()) {
      e = errno;
      falha = QStringLiteral("não foi possível fechar ") + teste;
    }
  }
  if (!falha.isEmpty()) {
    ::unlink(nativo.constData());
    motivo = QStringLiteral("falha_criar_ou_escrever ") + MotivoSistema(e) + QStringLiteral(" | ") + falha;
    return false;
  }
  if (::unlink(nativo.constData()) != 0) {
    motivo = QStringLiteral("falha_apagar ") + MotivoSistema(errno);
    return false;
  }
  return true;
}

QString ProgramaEmExecucao() {
  QString caminho;
  {
    std::lock_guard<std::mutex> trava(g_testeLock);
    if (g_temProgramaTeste) caminho = g_programaTeste;
  }
  if (caminho.isEmpty()) {
    caminho = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // A program file already replaced while running reads "<path> (deleted)".
    const QString apagado = QStringLiteral(" (deleted)");
    if (caminho.endsWith(apagado) && !QFileInfo::exists(caminho)) caminho.chop(apagado.size());
  }
  if (caminho.isEmpty()) return QString();
  const QFileInfo fi(caminho);
  const QString real = fi.canonicalFilePath();
  if (!real.isEmpty()) return real;
  // Not there (yet): its folder resolved, its own name kept.
  const QString pasta = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return pasta.isEmpty() ? QString() : QDir(pasta).filePath(fi.fileName());
}

TFimInstalacao InstalarAtualizacao(const TAtualizacaoInfo& info, QString& erro) {
  erro.clear();
  const QString url = info.UrlDownload.trimmed();
  const QString esperado = SomenteHex(info.Sha256);
  if (url.isEmpty()) {
    erro = QStringLiteral("URL de download vazia.");
    return TFimInstalacao::Falhou;
  }
  if (esperado.size() != 64) {
    erro = QStringLiteral("SHA-256 inválido (esperado 64 hex).");
    return TFimInstalacao::Falhou;
  }
  const QString programa = ProgramaEmExecucao();
  if (programa.isEmpty()) {
    erro = QStringLiteral("Não foi possível localizar o executável em uso.");
    return TFimInstalacao::Falhou;
  }
  const QString pasta = QFileInfo(programa).absolutePath();

  QString motivo;
  if (!PastaGravavel(pasta, motivo)) {
    RegistrarLogSistema(QStringLiteral("sys.update.sem_escrita"), QStringLiteral("Pasta: ") + pasta + QStringLiteral(" | ") + motivo);
    Mensagem(QStringLiteral("Não foi possível gravar arquivos nesta pasta."),
             QStringLiteral("O sistema bloqueou a escrita por permissão, uso do arquivo ou proteção do sistema."),
             QStringLiteral("Escolha outra pasta ou mova o Ciranduvel para Documentos ou Área de Trabalho."));
    return TFimInstalacao::Falhou;
  }
  RegistrarLogSistema(QStringLiteral("update.pasta_teste"), QStringLiteral("Pasta=") + pasta + QStringLiteral(" gravavel=1"));

  const QString versao = QStringLiteral("Versão: ") + info.VersaoNova.trimmed();
  if (info.Obrigatoria) {
    Mensagem(QStringLiteral("Atualização obrigatória disponível."), versao,
             QStringLiteral("O Ciranduvel será reiniciado para concluir."));
  } else if (Confirmar(QStringLiteral("Atualização disponível."), versao, QStringLiteral("Deseja baixar e instalar agora?")) != 1) {
    return TFimInstalacao::Recusada;
  }

  TProgressoAberto progresso(kTitulo, kBaixando);
  Apagar(programa + QStringLiteral(".new"));  // left by an earlier version of the installer
  ApagarRestosDeAtualizacao(pasta);
  TArquivoNovo novo(pasta, QFileInfo(programa).fileName() + QStringLiteral(".new"));
  if (novo.Descritor() < 0) {
    erro = QStringLiteral("Falha ao baixar: ") + TextoErro(novo.Erro());
    return TFimInstalacao::Falhou;
  }
  static constexpr int kEsperaAntes[] = {0, 2000, 5000};
  bool baixado = false;
  for (int tentativa = 1; tentativa <= 3 && !baixado; ++tentativa) {
    const int espera = kEsperaAntes[tentativa - 1];
    if (espera > 0) {
      AtualizarProgresso(kTitulo, QStringLiteral("Tentativa ") + QString::number(tentativa) + QStringLiteral(" de 3..."),
                         QStringLiteral("Aguardando ") + QString::number(espera / 1000) +
                             QStringLiteral("s antes de tentar novamente."));
      AguardarMs(espera);
      AtualizarProgresso(kTitulo, kBaixando);
    }
    int status = -1;
    QString erroTentativa;
    ExecutarAguardando([&] {
      baixado = BaixarArquivoHttpsNoDescritor(url, novo.Descritor(), kLimiteDownloadAtualizacao, status, erroTentativa);
    });
    if (!baixado) {
      erro = erroTentativa;
      RegistrarLogSistema(QStringLiteral("update.download_retry"),
                          QStringLiteral("Tentativa ") + QString::number(tentativa) + QStringLiteral("/3 falhou: ") +
                              erroTentativa.trimmed() + QStringLiteral(" | HTTP=") + QString::number(status));
    }
  }
  if (!baixado) return TFimInstalacao::Falhou;
  erro.clear();

  AtualizarProgresso(kTitulo, QStringLiteral("Validando integridade (SHA-256)..."));
  QString calculado;
  bool hashOk = false;
  ExecutarAguardando([&] { hashOk = Sha256Descritor(novo.Descritor(), calculado); });
  if (!hashOk) {
    erro = QStringLiteral("Falha ao calcular SHA-256 do arquivo baixado.");
    return TFimInstalacao::Falhou;
  }
  if (SomenteHex(calculado) != esperado) {
    erro = QStringLiteral("Hash SHA-256 não confere. Atualização bloqueada.");
    return TFimInstalacao::Falhou;
  }
  if (!ProgramaParaEsteSistema(novo.Descritor())) {
    erro = QStringLiteral("O arquivo baixado não é um programa para este sistema.");
    return TFimInstalacao::Falhou;
  }
  if (!novo.Substituir(programa)) {
    erro = QStringLiteral("Falha ao substituir o executável.");
    return TFimInstalacao::Falhou;
  }
  // The new version is in place: it must not offer itself again.
  LimparEstadoAtualizacao();

  progresso.Fechar();
  if (!QProcess::startDetached(programa, QStringList{QString::fromLatin1(kArgAguardarInstancia)}, pasta)) {
    erro = QStringLiteral("Não foi possível iniciar o atualizador.");
    Mensagem(erro, QStringLiteral("A nova versão já está instalada."),
             QStringLiteral("Feche e abra o Ciranduvel novamente para usá-la."));
    return TFimInstalacao::Substituida;
  }
  EncerrarProcesso(0);
}

void DefinirAntesDeSubstituirNoTeste(std::function<void(const QString& baixado)> gancho) {
  std::lock_guard<std::mutex> trava(g_testeLock);
  g_antesDeSubstituir = std::move(gancho);
}

void DefinirProgramaNoTeste(const QString* caminho) {
  std::lock_guard<std::mutex> trava(g_testeLock);
  g_temProgramaTeste = caminho != nullptr;
  g_programaTeste = caminho ? *caminho : QString();
}
