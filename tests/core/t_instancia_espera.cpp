// The single-instance check of a version started by the one it replaced: it tries once a second while
// the old one still holds the lock, and takes over as soon as that one ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/uinstancia.h"
#include "core/upastas.h"
#include "support/apoio.h"
#include "support/espera_filho.h"

namespace {

// Another process holding the lock until killed.
class OutraInstancia {
 public:
  // Forks a child that opens the lock file in the data folder and takes an exclusive non-blocking
  // flock, then sends one byte, '1' or '0', through a pipe. The parent blocks on that read, so the
  // lock is already held when the constructor returns. If pipe fails, pid_ stays -1 and Pronta()
  // is false.
  OutraInstancia() {
    int canal[2];
    if (pipe(canal) != 0) return;
    QDir().mkpath(CalcularPastaDados());
    const QByteArray trava = QFile::encodeName(CalcularPastaDados() + QStringLiteral("Ciranduvel.InstanceLock"));
    pid_ = fork();
    if (pid_ == 0) {
      ::close(canal[0]);
      const int fd = ::open(trava.constData(), O_RDWR | O_CREAT, 0600);
      const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
      (void)!write(canal[1], &ok, 1);
      // The child sleeps holding the lock until Terminar ends it, and its exit releases the flock.
      for (;;) pause();
    }
    ::close(canal[1]);
    char ok = 0;
    // A child that dies before writing and one that writes '0' both leave pronta_ false.
    pronta_ = read(canal[0], &ok, 1) == 1 && ok == '1';
    ::close(canal[0]);
  }
  ~OutraInstancia() { Terminar(); }
  bool Pronta() const { return pronta_; }
  void Terminar() {
    // Setting pid_ to -1 after ending the child makes a second call, such as the one from the
    // destructor, do nothing.
    if (pid_ <= 0) return;
    apoio::EncerrarFilho(pid_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool pronta_ = false;
};

class EsperaDaInstancia : public ::testing::Test {
 protected:
  void SetUp() override {
    LiberarInstancia();
    // Stands in for the one-second wait: it counts each pause and lets a test act on the n-th.
    DefinirPausaInstanciaNoTeste([this] {
      ++pausas;
      if (aoPausar) aoPausar(pausas);
    });
  }
  void TearDown() override {
    DefinirPausaInstanciaNoTeste(nullptr);
    DefinirEsperaInstancia(0);
  }
  apoio::DialogosNoTeste dt;
  int pausas = 0;
  std::function<void(int)> aoPausar;
};

TEST_F(EsperaDaInstancia, AssumeQuandoAAnteriorTermina) {
  OutraInstancia antiga;
  ASSERT_TRUE(antiga.Pronta());
  DefinirEsperaInstancia(30);
  EXPECT_EQ(EsperaInstancia(), 30);
  aoPausar = [&](int n) {
    if (n == 3) antiga.Terminar();
  };
  // The old instance ends during the third pause, so the next try gets the lock: three pauses and
  // no warning.
  EXPECT_TRUE(InstanciaUnica());
  EXPECT_EQ(pausas, 3);
  EXPECT_EQ(dt.d.Contar(QStringLiteral("aviso")), 0);
  EXPECT_FALSE(ArquivoInstancia().isEmpty());
}

TEST_F(EsperaDaInstancia, DesisteDepoisDoPrazoOuSemEspera) {
  OutraInstancia outra;
  ASSERT_TRUE(outra.Pronta());
  for (const int segundos : {30, 0}) {
    SCOPED_TRACE(segundos);
    pausas = 0;
    dt.d.linhas.clear();
    DefinirEsperaInstancia(segundos);
    EXPECT_FALSE(InstanciaUnica());
    EXPECT_EQ(pausas, segundos);  // once a second, then the warning
    EXPECT_EQ(dt.d.Contar(QStringLiteral("aviso")), 1);
    EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("aviso"), QStringLiteral("O Ciranduvel já está aberto neste computador")));
  }
  // A negative wait is clamped to 0.
  DefinirEsperaInstancia(-5);
  EXPECT_EQ(EsperaInstancia(), 0);
  outra.Terminar();
  pausas = 0;
  // With no other holder the lock is taken on the first try, with no pause.
  EXPECT_TRUE(InstanciaUnica());
  EXPECT_EQ(pausas, 0);
}

}  // namespace
