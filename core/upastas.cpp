#include "core/upastas.h"

#include <QDir>

QString PastaDados;
QString ArquivoConfig;

QString CalcularPastaDados() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return QString();
    base = home + QStringLiteral("/.local/share");
  }
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base + QStringLiteral("Ciranduvel/");
}
