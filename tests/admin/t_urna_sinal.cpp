// A logout or a shutdown (SIGTERM) ends the program after a booth was opened and closed as it does
// before any booth: a child process opens a test booth with the booth's own voice (the sound device
// really opened, SDL's dummy driver), releases a voter so a clip plays, suspends the voter, closes the booth and waits;
// the parent sends SIGTERM and the child must end by it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <string>

#include "booth/ucontroladoreleicao.h"
#include "support/espera_filho.h"
#include "urna_admin_apoio.h"

using namespace urna_admin;

namespace {

constexpr const char* kVarFilho = "CIRANDUVEL_FILHO_SINAL";  // "<fd>"

bool TerminoPadrao() {
  struct sigaction a {};
  ::sigaction(SIGTERM, nullptr, &a);
  return a.sa_handler == SIG_DFL;
}

class SinalTerminoFilho : public UrnaAdmin {};

}  // namespace

// The child's side. Reports through the pipe: "D<0|1>" SIGTERM's disposition before the booth (1: the
// default), "S" the sound device open, "T<0|1>" the disposition after the booth closed, "U" ready for
// the signal; "E<n>" where it stopped short.
TEST_F(SinalTerminoFilho, Filho) {
  if (qEnvironmentVariableIsEmpty(kVarFilho)) GTEST_SKIP() << "executado só como processo filho";
  const int fd = std::atoi(qgetenv(kVarFilho).constData());
  const auto escrever = [fd](const std::string& s) {
    const std::string linha = s + "\n";
    if (::write(fd, linha.data(), linha.size()) != static_cast<ssize_t>(linha.size())) _exit(3);
  };
  escrever(TerminoPadrao() ? "D1" : "D0");
  w_->SomUrna = nullptr;  // the booth's own voice, as the program has it
  const qint64 id = NovaEleicao();
  Carregar(id);
  w_->AbrirUrna(true);
  if (!w_->ControladorAtual) {
    escrever("E4");
    _exit(4);
  }
  w_->ControladorAtual->LiberarEleitor();
  // The release's clip is queued: the player opens the device for it.
  for (int i = 0; i < 3000 && SDL_WasInit(SDL_INIT_AUDIO) == 0; ++i) QTest::qWait(10);
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) escrever("S");
  w_->ControladorAtual->SuspenderSessao();
  w_->ControladorAtual->EncerrarUrna();
  for (int i = 0; i < 3000 && w_->FormVotacaoAtual; ++i) QTest::qWait(10);
  QCoreApplication::processEvents();
  if (w_->ControladorAtual || w_->FormVotacaoAtual) {
    escrever("E5");
    _exit(5);
  }
  escrever(TerminoPadrao() ? "T1" : "T0");
  escrever("U");
  for (;;) ::pause();
}

TEST(SinalTermino, DepoisDeAbrirEFecharAUrnaOTerminoEncerraOPrograma) {
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tubo[0]);
    ::setenv(kVarFilho, std::to_string(tubo[1]).c_str(), 1);
    apoio::ExecutarEsteTesteNoFilho("SinalTerminoFilho.Filho");
  }
  ASSERT_GT(pid, 0);
  ::close(tubo[1]);
  std::string lido;
  apoio::LerDoFilho(tubo[0], lido, [](const std::string& s) { return s.find("U\n") != std::string::npos; });
  SCOPED_TRACE("filho: " + lido);
  EXPECT_NE(lido.find("D1\n"), std::string::npos) << "SIGTERM was not the default before the booth";
  EXPECT_NE(lido.find("S\n"), std::string::npos) << "the booth's sound never opened the device";
  if (lido.find("U\n") == std::string::npos || lido.find("T1\n") == std::string::npos) {
    // Not ready, or SIGTERM is caught now: a signal would not end it.
    apoio::EncerrarFilho(pid);
    ::close(tubo[0]);
    FAIL() << "after the booth SIGTERM no longer ends the program (or the child did not get there)";
  }
  ::kill(pid, SIGTERM);
  int st = 0;
  const bool terminou = apoio::EsperarFilho(pid, &st);
  ::close(tubo[0]);
  EXPECT_TRUE(terminou) << "SIGTERM did not end the program";
  EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM) << "status " << st;
}
