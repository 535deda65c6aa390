/*
 * Reads the masking switch from the ini file and masks a document down to its last three letters
 * or digits.
 */
#include "documents/uprivacidade.h"

#include "core/uini.h"

bool MascararDocumentosNasImpressoes() {
  return LerIni(QStringLiteral("Sistema"), QStringLiteral("Mascarar"), QString()) == QLatin1String("1");
}

QString MascararDocumento(const QString& documento) {
  const QString d = documento.trimmed();
  if (d.isEmpty() || d == QStringLiteral("—")) return documento;
  int sinais = 0;    // letters and digits
  int inicio = -1;   // where the last three of them start
  // Scanning from the end, inicio ends at the third letter or digit from the right; punctuation
  // after it is kept as it stands.
  for (int i = d.size() - 1; i >= 0; --i) {
    if (!d.at(i).isLetterOrNumber()) continue;
    if (++sinais == 3) inicio = i;
  }
  if (sinais <= 3) return QStringLiteral("***");
  return QString(inicio, QLatin1Char('*')) + d.mid(inicio);
}
