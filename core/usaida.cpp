/*
 * Resolves the output folder from the settings, falling back to the desktop and then the home
 * folder. It cleans text parts into file-name pieces cut by UTF-8 byte count, assembles document
 * names and extensions, and loads the logo bytes from a configured file or the built-in resource.
 */
#include "core/usaida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/uini.h"

QString PastaDesktop() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return desktop;
  return QDir::homePath();
}

QString PastaSaida() {
  QString valor = LerIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"),
                         QString::fromLatin1(kPastaSaidaDesktop))
                      .trimmed();
  // The desktop marker matches in any case. A stored folder that no longer exists falls back to
  // the desktop below.
  if (valor.isEmpty() || valor.compare(QLatin1String(kPastaSaidaDesktop), Qt::CaseInsensitive) == 0)
    valor = PastaDesktop();
  if (valor.isEmpty()) valor = QDir::homePath();
  if (!QFileInfo(valor).isDir()) valor = PastaDesktop();
  return valor;
}

void GravarPastaSaida(const QString& pasta) {
  QString p = pasta;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  GravarIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), p);
}

QString CortarUtf8(const QString& texto, int maxBytes) {
  if (maxBytes <= 0) return texto;
  const QByteArray u = texto.toUtf8();
  if (u.size() <= maxBytes) return texto;
  qsizetype corte = maxBytes;
  // Step back over continuation bytes so the cut falls before the start of a character.
  while (corte > 0 && (static_cast<unsigned char>(u[corte]) & 0xC0) == 0x80) --corte;
  return QString::fromUtf8(u.constData(), corte);
}

QString LimparParteNomeArquivo(const QString& texto, int maxBytes) {
  static const QString proibidos = QStringLiteral("\"*/:<>?\\|");
  QString s;
  s.reserve(texto.size());
  for (const QChar c : texto) s += proibidos.contains(c) ? QChar(u'_') : c;
  // Trimming before blanks turn into "_" drops outer blanks instead of leaving "_" at the ends.
  // Example: " a: b " becomes "a_ b", then "a__b", then "a_b".
  s = s.trimmed();
  for (QChar& c : s)
    if (c.isSpace()) c = u'_';
  while (s.contains(QLatin1String("__"))) s.replace(QLatin1String("__"), QLatin1String("_"));
  return CortarUtf8(s, maxBytes);
}

QString ExtensaoDoFormato(int formato) {
  return formato == kFormatoPdf ? QStringLiteral("pdf") : QStringLiteral("png");
}

QString MontarNomeDocumento(const QString& tipo, const QString& titulo, const QString& detalhe, int formato) {
  QString nome = QStringLiteral("CRV");
  const struct {
    const QString& texto;
    int max;
  } partes[] = {{tipo, 16}, {titulo, 48}, {detalhe, 32}};
  for (const auto& p : partes) {
    const QString limpa = LimparParteNomeArquivo(p.texto, p.max);
    // Skipping empty parts avoids doubled "_" separators. With every part empty the name is
    // "CRV.pdf" or "CRV.png".
    if (!limpa.isEmpty()) nome += QLatin1Char('_') + limpa;
  }
  return nome + QLatin1Char('.') + ExtensaoDoFormato(formato);
}

QString CompletarExtensao(const QString& arquivo, const QString& extensao) {
  if (arquivo.isEmpty() || extensao.isEmpty()) return arquivo;
  // A name keeps its format only when it already ends with it: "Ata 05.03.2026" is a name, not a format.
  if (arquivo.endsWith(QLatin1Char('.') + extensao, Qt::CaseInsensitive)) return arquivo;
  if (arquivo.endsWith(QLatin1Char('.'))) return arquivo + extensao;
  return arquivo + QLatin1Char('.') + extensao;
}

QString CompletarExtensao(const QString& arquivo, int formato) {
  return CompletarExtensao(arquivo, ExtensaoDoFormato(formato));
}

QByteArray LogoStream() {
  const QString custom = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()).trimmed();
  if (!custom.isEmpty()) {
    QFile f(custom);
    if (f.open(QIODevice::ReadOnly)) {
      QByteArray dados = f.readAll();
      // A custom file that is empty or fails while being read falls through to the built-in logo.
      if (!dados.isEmpty() && f.error() == QFileDevice::NoError) return dados;
    }
  }
  QFile interno(QStringLiteral(":/imagens/logo.png"));
  if (interno.open(QIODevice::ReadOnly)) return interno.readAll();
  return QByteArray();
}
