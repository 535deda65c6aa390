// Tests: a stand-in for the desktop's opener (xdg-open), first on PATH while the object lives. It writes
// down each address it is given, then runs the shell lines it was made with ("exit 0", "exit 3",
// "exec sleep 30" for one that never answers).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <csignal>
#include <sys/types.h>

#include "support/apoio.h"

namespace apoio {

class TAbridorFalso {
 public:
  explicit TAbridorFalso(const QString& corpo)
      : pasta_(NovaPasta(QStringLiteral("abridor"))), pathAntes_(qgetenv("PATH")) {
    QFile f(pasta_ + QStringLiteral("/xdg-open"));
    if (f.open(QIODevice::WriteOnly)) {
      f.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(pasta_) + "/pedidos'\necho $$ > '" +
              QFile::encodeName(pasta_) + "/pid'\n" + corpo.toUtf8() + "\n");
      f.close();
    }
    QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(pasta_) + ':' + pathAntes_);
  }
  ~TAbridorFalso() {
    Encerrar();
    qputenv("PATH", pathAntes_);
  }
  TAbridorFalso(const TAbridorFalso&) = delete;
  TAbridorFalso& operator=(const TAbridorFalso&) = delete;

  // The addresses it was given, one a call.
  QStringList Pedidos() const {
    QFile f(pasta_ + QStringLiteral("/pedidos"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Ends the last one started if it still runs, and lets the program see it end (at most 2 s).
  void Encerrar() {
    QFile f(pasta_ + QStringLiteral("/pid"));
    if (!f.open(QIODevice::ReadOnly)) return;
    const pid_t pid = static_cast<pid_t>(f.readAll().trimmed().toLongLong());
    f.close();
    QFile::remove(f.fileName());
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000 && ::kill(pid, 0) == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
  }

 private:
  QString pasta_;
  QByteArray pathAntes_;
};

}  // namespace apoio
