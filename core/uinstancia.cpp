#include "core/uinstancia.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/udialogo.h"
#include "core/upastas.h"

namespace {

int g_fd = -1;
QString g_arquivo;
int g_esperaSegundos = 0;
std::function<void()> g_pausa;

struct Finalizacao {
  ~Finalizacao() { LiberarInstancia(); }
} g_finalizacao;

QString PastaTrava() {
  const QString run = BaseXdg(TBaseXdg::Execucao);
  if (!run.isEmpty() && QDir(run).exists()) return run;
  const QString dados = CalcularPastaDados();
  if (dados.isEmpty()) return QString();
  QDir().mkpath(dados);
  return dados;
}

}  // namespace

bool InstanciaUnica() {
  if (g_fd >= 0) return true;  // this process already holds it
  const QString pasta = PastaTrava();
  if (pasta.isEmpty()) return false;
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("Ciranduvel.InstanceLock"));
  const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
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
    if (ocupada)
      Dialogos().Aviso(QStringLiteral("ATENÇÃO"),
                       QStringLiteral("O Ciranduvel já está aberto neste computador\n"
                                      "Feche a outra instância antes de abrir novamente\n"
                                      "Se estiver com problemas, reinicie o computador"));
    return false;
  }
  g_fd = fd;
  g_arquivo = arquivo;
  return true;
}

void LiberarInstancia() {
  if (g_fd < 0) return;
  // Only close: a forked copy of this descriptor (a child process) must not unlock the original.
  ::close(g_fd);
  g_fd = -1;
  g_arquivo.clear();
}

QString ArquivoInstancia() { return g_arquivo; }

void DefinirEsperaInstancia(int segundos) { g_esperaSegundos = segundos > 0 ? segundos : 0; }
int EsperaInstancia() { return g_esperaSegundos; }
void DefinirPausaInstanciaNoTeste(std::function<void()> pausa) { g_pausa = std::move(pausa); }
