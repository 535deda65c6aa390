#pragma once
// How long a test waits for a program it starts (a compiler run, a PDF or QR reader, a command-line
// tool, a forked copy of itself) before it counts the program as hung. A test of its own is allowed
// 300 s; the wait is most of that, since a slow machine running the tests in parallel may take many
// times as long as a quiet one, and a child that is only slow must not fail its test. A hung child
// still fails the test with its own message before the test runner stops it.
//
// Every wait of a test on a child goes through here: a program run with RodarPrograma, a forked child
// awaited with EsperarFilho (or ended with EncerrarFilho), its pipe read with LerDoFilho. A child that
// does not end in time is killed, and what it wrote until then is never handed back as its output.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apoio {
constexpr int kEsperaProcessoFilhoMs = 240 * 1000;

// What a program run by a test gave.
struct TSaidaPrograma {
  bool terminou = false;  // it started and ended by itself within the wait (not killed, no crash)
  int codigo = -1;        // its exit code, when it ended
  QByteArray saida;       // its standard output, only when it ended
  QByteArray erros;       // its standard error, only when it ended
  QString falha;          // why it did not end: empty when it did
};

// Runs the program and waits for it at most kEsperaProcessoFilhoMs; one still running then is killed.
inline TSaidaPrograma RodarPrograma(const QString& programa, const QStringList& args) {
  TSaidaPrograma r;
  QProcess p;
  p.start(programa, args);
  if (!p.waitForStarted(kEsperaProcessoFilhoMs)) {
    r.falha = programa + QStringLiteral(" não iniciou: ") + p.errorString();
    return r;
  }
  p.closeWriteChannel();
  if (!p.waitForFinished(kEsperaProcessoFilhoMs)) {
    p.kill();
    p.waitForFinished(-1);
    r.falha = programa + QStringLiteral(" não terminou em %1 s (encerrado)").arg(kEsperaProcessoFilhoMs / 1000);
    return r;
  }
  if (p.exitStatus() != QProcess::NormalExit) {
    r.falha = programa + QStringLiteral(" terminou por um sinal");
    return r;
  }
  r.terminou = true;
  r.codigo = p.exitCode();
  r.saida = p.readAllStandardOutput();
  r.erros = p.readAllStandardError();
  return r;
}

// Waits for a forked child at most kEsperaProcessoFilhoMs; one still running then is killed and
// reaped. True when it ended by itself; its wait status goes to *status (when given) either way.
inline bool EsperarFilho(pid_t pid, int* status = nullptr) {
  int st = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEsperaProcessoFilhoMs);
  for (;;) {
    const pid_t r = ::waitpid(pid, &st, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= limite) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
      }
      if (status) *status = st;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (status) *status = st;
  return true;
}

// Kills a forked child and reaps it.
inline void EncerrarFilho(pid_t pid) {
  ::kill(pid, SIGKILL);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
}

// Reads what a forked child writes to the pipe fd into lido until basta(lido) holds (when given), the
// child closes its end, or kEsperaProcessoFilhoMs pass. False when the time ran out.
inline bool LerDoFilho(int fd, std::string& lido, const std::function<bool(const std::string&)>& basta = {}) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEsperaProcessoFilhoMs);
  while (!(basta && basta(lido))) {
    const auto falta =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
    if (falta <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int pr = ::poll(&p, 1, static_cast<int>(std::min<long long>(falta, 1000)));
    if (pr < 0 && errno != EINTR) return true;
    if (pr <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;  // the child closed its end (or is gone)
    lido.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace apoio
