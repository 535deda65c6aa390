/*
 * Keeps a process-wide end-requested flag and an optional hook for ending the process, and asks
 * the Qt event loop to quit through a queued call. It also switches the C character type to a
 * UTF-8 locale when needed, and wraps callbacks so that any exception becomes a log line and an
 * error box. MarcarTermino only sets the flag; PedirTermino sets it and then queues the exit.
 * EncerrarProcesso runs the hook before flushing streams and ending the process.
 */
#include "core/uapp.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <langinfo.h>

#include "core/udat.h"
#include "core/udialogo.h"
#include "core/ulog.h"

namespace {
// Atomic, so the flag may be set and read from different threads without a data race.
std::atomic<bool> g_terminoPedido{false};
GanchoEncerrar g_gancho;
}  // namespace

void MarcarTermino() { g_terminoPedido = true; }

void PedirTermino() {
  MarcarTermino();
  if (auto* app = QCoreApplication::instance()) {
    // Quit as soon as the event loop runs (or at once when it already runs).
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
}

namespace {
bool CaracteresSaoUtf8() {
  const char* codificacao = nl_langinfo(CODESET);
  // Accepts both spellings of the codeset name, ignoring case; a null answer from nl_langinfo
  // counts as not UTF-8.
  return codificacao && (qstricmp(codificacao, "UTF-8") == 0 || qstricmp(codificacao, "utf8") == 0);
}
}  // namespace

QByteArray GarantirCaracteresUtf8() {
  if (!CaracteresSaoUtf8()) {
    // "pt_BR.ISO-8859-1" and "de_DE@euro" become "pt_BR" and "de_DE": their UTF-8 form first.
    QByteArray nome = std::setlocale(LC_CTYPE, nullptr);
    if (const qsizetype ponto = nome.indexOf('.'); ponto >= 0) nome.truncate(ponto);
    if (const qsizetype arroba = nome.indexOf('@'); arroba >= 0) nome.truncate(arroba);
    // Each candidate is kept only when setlocale accepts it and the codeset then really reads as
    // UTF-8; otherwise the next one is tried.
    for (const QByteArray& candidato : {nome + ".UTF-8", QByteArray("C.UTF-8"), QByteArray("C.utf8")})
      if (std::setlocale(LC_CTYPE, candidato.constData()) && CaracteresSaoUtf8()) break;
  }
  const char* atual = std::setlocale(LC_CTYPE, nullptr);
  // Empty both when no UTF-8 codeset ended up in force and when the current locale name cannot be
  // read.
  return CaracteresSaoUtf8() && atual ? QByteArray(atual) : QByteArray();
}

bool TerminoPedido() { return g_terminoPedido; }
void LimparTerminoPedido() { g_terminoPedido = false; }

void DefinirGanchoEncerrar(GanchoEncerrar gancho) { g_gancho = std::move(gancho); }

void EncerrarProcesso(int codigo) {
  if (g_gancho) g_gancho(codigo);
  // std::_Exit runs no atexit handlers and flushes no streams, so every open C stream is flushed
  // here first.
  std::fflush(nullptr);
  std::_Exit(codigo);
}

bool Protegido(const std::function<void()>& fn, const char* onde) {
  try {
    fn();
    return true;
  } catch (const EncerramentoProcesso&) {
    throw;  // tests only: the process "ends" here
  } catch (const ErroBanco& e) {
    // Shown and logged where it happened; otherwise the standard database message, never the
    // engine's English text.
    if (!e.Mostrado())
      AvisarFalhaDoBanco(QStringLiteral("app.erro_banco") +
                             (onde ? QStringLiteral(" | ") + QString::fromUtf8(onde) : QString()),
                         QStringLiteral("Erro ao acessar banco de dados."), e);
  } catch (const std::exception& e) {
    const QString texto = QString::fromUtf8(e.what());
    RegistrarLogSistema(QStringLiteral("app.erro_nao_tratado") +
                            (onde ? QStringLiteral(" | ") + QString::fromUtf8(onde) : QString()),
                        texto);
    Dialogos().MostrarErro(texto);
  } catch (...) {
    // Unlike the branch above, the log tag here does not carry the place name.
    const QString texto = QStringLiteral("Erro desconhecido.");
    RegistrarLogSistema(QStringLiteral("app.erro_nao_tratado"), texto);
    Dialogos().MostrarErro(texto);
  }
  return false;
}
