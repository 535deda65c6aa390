#pragma once
// A check made as an ordinary user of the machine: the tests run as root, whom no permission bit stops,
// so what another user may or may not do is asked of a forked child that first becomes that user
// (uid 65534, "nobody", unless told) and hands back in words what it saw. And a folder shared with
// other users, outside the test's own folder (which only root may enter).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/espera_filho.h"

namespace apoio {

constexpr uid_t kUsuarioComum = 65534;
constexpr gid_t kGrupoDoUsuarioComum = 65534;

struct TSaidaComoUsuario {
  bool tornouSe = false;  // the child became that user and ended by itself
  std::string saida;      // what corpo returned
};

// Runs corpo in a forked child as the user uid (primary group gid, further groups grupos) and waits for
// it (EsperarFilho); what corpo returns comes back in saida.
inline TSaidaComoUsuario ComoUsuarioComum(const std::function<std::string()>& corpo,
                                          const std::vector<gid_t>& grupos = {}, uid_t uid = kUsuarioComum,
                                          gid_t gid = kGrupoDoUsuarioComum) {
  TSaidaComoUsuario r;
  int canal[2];
  if (::pipe(canal) != 0) return r;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(canal[0]);
    ::close(canal[1]);
    return r;
  }
  if (pid == 0) {
    ::close(canal[0]);
    if (::setgroups(grupos.size(), grupos.empty() ? nullptr : grupos.data()) != 0 || ::setgid(gid) != 0 ||
        ::setuid(uid) != 0 || ::geteuid() != uid || ::getegid() != gid)
      ::_exit(2);
    const std::string s = corpo();
    size_t feito = 0;
    while (feito < s.size()) {
      const ssize_t n = ::write(canal[1], s.data() + feito, s.size() - feito);
      if (n <= 0) ::_exit(3);
      feito += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(canal[1]);
  std::string lido;
  LerDoFilho(canal[0], lido);
  ::close(canal[0]);
  int st = 0;
  const bool terminou = EsperarFilho(pid, &st);
  r.tornouSe = terminou && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  if (r.tornouSe) r.saida = lido;
  return r;
}

// The shared folders an ordinary user meets: open to all, or a group's folder with the set-group bit
// (the user one of the group's members, kGrupoCompartilhado).
constexpr gid_t kGrupoCompartilhado = 4242;
struct TPastaCompartilhadaCaso {
  const char* nome;
  mode_t modo;
  gid_t grupo;
};
inline constexpr TPastaCompartilhadaCaso kPastasCompartilhadas[] = {
    {"aberta a todos 0777", 0777, 0},
    {"de um grupo 2775", 02775, kGrupoCompartilhado},
};

// A folder other users reach (under the system's temporary folder), owned by root and the group given,
// with the mode given (0777: open to all; 02775: a group's folder, its new files of that group). Gone
// with the object.
class PastaCompartilhada {
 public:
  PastaCompartilhada(mode_t modo, gid_t grupo = 0)
      : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/crv-compartilhada-XXXXXX"))) {
    const QByteArray p = QFile::encodeName(dir_->path());
    ok_ = dir_->isValid() && ::chown(p.constData(), 0, grupo) == 0 && ::chmod(p.constData(), modo) == 0;
  }
  bool Pronta() const { return ok_; }
  QString Caminho() const { return dir_->path(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  bool ok_ = false;
};

}  // namespace apoio
