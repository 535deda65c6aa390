#include "core/uinstancia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/udialogo.h"
#include "core/upastas.h"

namespace {

int g_fd = -1;
QString g_arquivo;
QString g_pastaReal;
int g_esperaSegundos = 0;
std::function<void()> g_pausa;

struct Finalizacao {
  ~Finalizacao() { LiberarInstancia(); }
} g_finalizacao;

const char kNomeTrava[] = "Ciranduvel.InstanceLock";

// The real path of the data folder (made when missing), so that every path leading to the same
// folder takes the same lock; empty when there is none.
QString PastaTrava() {
  const QString dados = CalcularPastaDados();
  if (dados.isEmpty() || !CriarPastaPrivada(dados)) return QString();
  return QFileInfo(dados).canonicalFilePath();
}

}  // namespace

ErroTravaInstancia::ErroTravaInstancia()
    : std::runtime_error("Não foi possível verificar se o Ciranduvel é o único aberto com estes dados. "
                         "Nada foi alterado.") {}

bool InstanciaUnica() {
  const QString pasta = PastaTrava();
  if (g_fd >= 0) {
    if (pasta == g_pastaReal) return true;  // this process already holds it
    LiberarInstancia();                      // held for another data folder
  }
  if (pasta.isEmpty()) throw ErroTravaInstancia();
  const QString arquivo = QDir(pasta).filePath(QString::fromLatin1(kNomeTrava));
  // Never through a symbolic link, and only a regular file.
  const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw ErroTravaInstancia();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ErroTravaInstancia();
  }
  int rc;
  for (int espera = 0;; ++espera) {
    do {
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0 || errno != EWOULDBLOCK || espera >= g_esperaSegundos) break;
    if (g_pausa) g_pausa();
    else std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (rc != 0) {
    const bool ocupada = errno == EWOULDBLOCK;
    ::close(fd);
    if (!ocupada) throw ErroTravaInstancia();
    Dialogos().Aviso(QStringLiteral("ATENÇÃO"),
                     QStringLiteral("O Ciranduvel já está aberto neste computador\n"
                                    "Feche a outra instância antes de abrir novamente\n"
                                    "Se estiver com problemas, reinicie o computador"));
    return false;
  }
  g_fd = fd;
  g_arquivo = arquivo;
  g_pastaReal = pasta;
  return true;
}

void LiberarInstancia() {
  if (g_fd < 0) return;
  // Only close: a forked copy of this descriptor (a child process) must not unlock the original.
  ::close(g_fd);
  g_fd = -1;
  g_arquivo.clear();
  g_pastaReal.clear();
}

QString ArquivoInstancia() { return g_arquivo; }

void DefinirEsperaInstancia(int segundos) { g_esperaSegundos = segundos > 0 ? segundos : 0; }
int EsperaInstancia() { return g_esperaSegundos; }
void DefinirPausaInstanciaNoTeste(std::function<void()> pausa) { g_pausa = std::move(pausa); }
