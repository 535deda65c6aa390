#include "core/upastas.h"

#include <QDir>

QString PastaDados;
QString ArquivoConfig;

namespace {

QString ComBarra(QString p) {
  if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  return p;
}

// The variable's value when it is an absolute path, else empty.
QString Absoluta(const char* variavel) {
  const QString v = qEnvironmentVariable(variavel);
  return !v.isEmpty() && QDir::isAbsolutePath(v) ? v : QString();
}

}  // namespace

QString BaseXdg(TBaseXdg base) {
  const char* variavel = "XDG_DATA_HOME";
  const char* padrao = "/.local/share";
  switch (base) {
    case TBaseXdg::Dados:
      break;
    case TBaseXdg::Estado:
      variavel = "XDG_STATE_HOME";
      padrao = "/.local/state";
      break;
    case TBaseXdg::Execucao:
      variavel = "XDG_RUNTIME_DIR";
      padrao = nullptr;
      break;
  }
  QString valor = Absoluta(variavel);
  if (valor.isEmpty() && padrao) {
    const QString home = Absoluta("HOME");
    if (!home.isEmpty()) valor = QDir::cleanPath(home) + QLatin1String(padrao);
  }
  return valor.isEmpty() ? QString() : ComBarra(valor);
}

QString CalcularPastaDados() {
  const QString base = BaseXdg(TBaseXdg::Dados);
  return base.isEmpty() ? QString() : base + QStringLiteral("Ciranduvel/");
}

