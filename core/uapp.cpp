#include "core/uapp.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/udat.h"
#include "core/udialogo.h"
#include "core/ulog.h"

namespace {
std::atomic<bool> g_terminoPedido{false};
GanchoEncerrar g_gancho;
}  // namespace

void PedirTermino() {
  g_terminoPedido = true;
  if (auto* app = QCoreApplication::instance()) {
    // Quit as soon as the event loop runs (or at once when it already runs).
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
}

bool TerminoPedido() { return g_terminoPedido; }
void LimparTerminoPedido() { g_terminoPedido = false; }

void DefinirGanchoEncerrar(GanchoEncerrar gancho) { g_gancho = std::move(gancho); }

void EncerrarProcesso(int codigo) {
  if (g_gancho) g_gancho(codigo);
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
    const QString texto = QStringLiteral("Erro desconhecido.");
    RegistrarLogSistema(QStringLiteral("app.erro_nao_tratado"), texto);
    Dialogos().MostrarErro(texto);
  }
  return false;
}
