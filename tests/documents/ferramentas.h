#pragma once
// Reading documents back the way a reader sees them: poppler's tools, zbarimg, and pictures.
#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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
