#pragma once
// Reading documents back the way a reader sees them: poppler's tools, zbarimg, and pictures.
#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

#include "support/espera_filho.h"

namespace ferramentas {

inline bool Tem(const QString& programa) { return !QStandardPaths::findExecutable(programa).isEmpty(); }

// Standard output of the program (empty, code -1, when it cannot run, is killed or does not end in time).
inline QString Rodar(const QString& programa, const QStringList& args, int* codigo = nullptr) {
  const apoio::TSaidaPrograma r = apoio::RodarPrograma(programa, args);
  if (codigo) *codigo = r.codigo;
  return r.terminou ? QString::fromUtf8(r.saida) : QString();
}

// Text of one page (1-based) or of the whole document (pagina 0).
inline QString TextoPdf(const QString& pdf, int pagina = 0) {
  QStringList a{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
  if (pagina > 0) a << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
  a << pdf << QStringLiteral("-");
  return Rodar(QStringLiteral("pdftotext"), a);
}

// A word of a PDF as "pdftotext -bbox" gives it: its page (0 for the first page read) and its box in
// points from the page's top-left corner.
struct TPalavraCaixa {
  int pagina = 0;
  QString texto;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Every word of the pages primeira to ultima (1-based; 0 for the first and the last page). Every
// coordinate is read whatever form pdftotext writes it in (negative, "-32.500000", "1e+02"); one that
// cannot be read is NaN, so that no comparison holds for it.
inline std::vector<TPalavraCaixa> PalavrasComCaixa(const QString& pdf, int primeira = 0, int ultima = 0) {
  QStringList a{QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
  if (primeira > 0) a << QStringLiteral("-f") << QString::number(primeira);
  if (ultima > 0) a << QStringLiteral("-l") << QString::number(ultima);
  a << pdf << QStringLiteral("-");
  const QString html = Rodar(QStringLiteral("pdftotext"), a);
  static const QRegularExpression marca(QStringLiteral("<page[\\s>]|<word\\b([^>]*)>([^<]*)</word>"));
  static const QRegularExpression atributo(QStringLiteral("(\\w+)\\s*=\\s*\"([^\"]*)\""));
  std::vector<TPalavraCaixa> r;
  int pagina = -1;
  for (auto it = marca.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++pagina;
      continue;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TPalavraCaixa w{std::max(pagina, 0), m.captured(2), nan, nan, nan, nan};
    w.texto.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    for (auto at = atributo.globalMatch(m.captured(1)); at.hasNext();) {
      const QRegularExpressionMatch v = at.next();
      bool ok = false;
      const double d = v.captured(2).trimmed().toDouble(&ok);
      const QString nome = v.captured(1);
      double* alvo = nome == QLatin1String("xMin")   ? &w.xMin
                     : nome == QLatin1String("yMin") ? &w.yMin
                     : nome == QLatin1String("xMax") ? &w.xMax
                     : nome == QLatin1String("yMax") ? &w.yMax
                                                     : nullptr;
      if (alvo) *alvo = ok ? d : nan;
    }
    r.push_back(w);
  }
  return r;
}

// One page rendered at that resolution.
inline QImage PaginaComoImagem(const QString& pdf, int pagina, int dpi, const QString& prefixo) {
  Rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                     QString::number(pagina), QStringLiteral("-singlefile"), pdf, prefixo});
  return QImage(prefixo + QStringLiteral(".png"));
}

inline QByteArray Png(const QImage& img) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

inline QByteArray PngCheio(int w, int h, QColor cor) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(cor);
  return Png(img);
}

// Rows of "pdfimages -list" after its two header lines.
inline QStringList ImagensPdf(const QString& pdf) {
  QStringList linhas = Rodar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return linhas.mid(2);
}

// Pixels in the rectangle that are far from white.
inline int PixelsEscuros(const QImage& img, const QRect& r, int limite = 128) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
      if (qGray(img.pixel(x, y)) < limite) ++n;
  return n;
}

}  // namespace ferramentas
