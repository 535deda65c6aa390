#pragma once
// Text as it is painted: the rows of ink in the picture of a window, each against its line of text
// painted alone, whole; and the program's own fonts for a test.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "admin/programa.h"

namespace apoio {

// The fonts the program registers at start-up, and the application font it sets, for one test; the
// test runner's font again after it. Widgets made inside it take the program's font.
struct FontesDoPrograma {
  QFont antes = QApplication::font();
  FontesDoPrograma() { RegistrarFontes(); }
  ~FontesDoPrograma() { QApplication::setFont(antes); }
};

// Rows of pixels with ink, one after the other, in the coordinates of their picture.
struct TFaixaDeTinta {
  int topo = 0, base = 0, esquerda = 0, direita = 0;
  int Altura() const { return base - topo + 1; }
  int Largura() const { return direita - esquerda + 1; }
};

// A pixel is ink when it is clearly darker than the background.
inline bool EhTinta(QRgb pixel, QRgb fundo) { return qGray(fundo) - qGray(pixel) > 48; }

// The bands of rows with ink in an area of the picture, from the top; a row with no ink parts two.
inline QList<TFaixaDeTinta> FaixasDeTinta(const QImage& imagem, const QRect& area, QRgb fundo) {
  const QImage img = imagem.convertToFormat(QImage::Format_RGB32);
  const QRect a = area & img.rect();
  QList<TFaixaDeTinta> faixas;
  bool dentro = false;
  for (int y = a.top(); y <= a.bottom(); ++y) {
    int esq = -1, dir = -1;
    for (int x = a.left(); x <= a.right(); ++x)
      if (EhTinta(img.pixel(x, y), fundo)) {
        if (esq < 0) esq = x;
        dir = x;
      }
    if (esq < 0) {
      dentro = false;
      continue;
    }
    if (!dentro) faixas.append({y, y, esq, dir});
    TFaixaDeTinta& f = faixas.last();
    f.base = y;
    f.esquerda = std::min(f.esquerda, esq);
    f.direita = std::max(f.direita, dir);
    dentro = true;
  }
  return faixas;
}

// The ink of a text painted alone on one row, in the font and colour, nothing of it cut.
inline TFaixaDeTinta TintaSozinha(const QString& texto, const QFont& fonte, const QColor& cor) {
  const QFontMetrics fm(fonte);
  QImage img(fm.horizontalAdvance(texto) + 4 * fm.height(), 4 * fm.height(), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setFont(fonte);
    p.setPen(cor);
    p.drawText(QPointF(2 * fm.height(), 2 * fm.height()), texto);
  }
  const QList<TFaixaDeTinta> faixas = FaixasDeTinta(img, img.rect(), qRgb(255, 255, 255));
  if (faixas.isEmpty()) return {};
  TFaixaDeTinta r = faixas.first();
  for (const TFaixaDeTinta& f : faixas) {  // a text whose marks stand apart (":" alone) is one row still
    r.base = f.base;
    r.esquerda = std::min(r.esquerda, f.esquerda);
    r.direita = std::max(r.direita, f.direita);
  }
  return r;
}

// What of a label's text is not painted whole in the picture of its window (janela, grabbed from
// the widget jan), each line of its text standing on one row: as many bands of ink inside the label as
// it has lines, each as tall as its line painted alone and as wide (give or take a pixel, for where
// the row starts within a pixel). Empty when every line is there, whole.
inline QStringList LinhasNaoInteiras(const QImage& janela, const QWidget* jan, const QLabel* rotulo) {
  QStringList r;
  if (rotulo->text().isEmpty()) return r;
  const QRect area(rotulo->mapTo(jan, QPoint(0, 0)), rotulo->size());
  const QRgb fundo = rotulo->palette().color(QPalette::Window).rgb();
  const QColor cor = rotulo->palette().color(QPalette::WindowText);
  const QStringList linhas = rotulo->text().split(QLatin1Char('\n'));
  const QList<TFaixaDeTinta> faixas = FaixasDeTinta(janela, area, fundo);
  const QString nome = rotulo->objectName().isEmpty() ? QStringLiteral("rótulo") : rotulo->objectName();
  if (faixas.size() != linhas.size()) {
    r << QStringLiteral("%1: %2 linhas de texto e %3 pintadas num rótulo de %4 px")
             .arg(nome)
             .arg(linhas.size())
             .arg(faixas.size())
             .arg(area.height());
    return r;
  }
  for (int i = 0; i < linhas.size(); ++i) {
    const TFaixaDeTinta esperada = TintaSozinha(linhas[i], rotulo->font(), cor);
    const TFaixaDeTinta& f = faixas[i];
    if (f.Altura() != esperada.Altura() || std::abs(f.Largura() - esperada.Largura()) > 1)
      r << QStringLiteral("%1, linha %2 \"%3\": pintada em %4x%5 px, inteira tem %6x%7")
               .arg(nome)
               .arg(i + 1)
               .arg(linhas[i])
               .arg(f.Largura())
               .arg(f.Altura())
               .arg(esperada.Largura())
               .arg(esperada.Altura());
  }
  return r;
}

}  // namespace apoio
