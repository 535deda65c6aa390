// The picture open dialog (the custom logo, a candidate's photo): the picture the cursor is on shows
// beside the list, fitted to its box; a file that is not a picture shows nothing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "admin/usalvar.h"
#include "dialogo_arquivo_apoio.h"
#include "support/apoio.h"

namespace {

// A picture of two halves side by side (left and right colours).
QImage DuasMetades(int w, int h, const QColor& esquerda, const QColor& direita) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(0, 0, w / 2, h, esquerda);
  p.fillRect(w / 2, 0, w - w / 2, h, direita);
  return img;
}

// The colours as the preview paints them: how many pixels of each, and the box around those of the
// first colour.
struct TPintura {
  int a = 0, b = 0;
  QRect caixaA;
};
TPintura Contar(const QImage& img, const QColor& a, const QColor& b) {
  TPintura r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == a) {
        ++r.a;
        r.caixaA |= QRect(x, y, 1, 1);
      } else if (c == b) {
        ++r.b;
      }
    }
  return r;
}

}  // namespace

TEST(PreviaImagem, ArquivoSobOCursorAoLadoDaLista) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("imagens"));
  const QColor vermelho(220, 20, 20), azul(20, 20, 220), verde(20, 160, 20);
  ASSERT_TRUE(DuasMetades(800, 200, vermelho, azul).save(pasta + QStringLiteral("/larga.png")));
  ASSERT_TRUE(DuasMetades(60, 40, verde, azul).save(pasta + QStringLiteral("/pequena.png")));
  ASSERT_TRUE(DuasMetades(300, 900, vermelho, azul).save(pasta + QStringLiteral("/alta.bmp")));
  {
    QFile f(pasta + QStringLiteral("/falsa.jpg"));  // a picture's name, a text inside
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma imagem\n");
  }
  ASSERT_TRUE(QDir(pasta).mkdir(QStringLiteral("fotos.png")));  // a folder with a picture's name

  struct Caso {
    const char* arquivo;
    QColor esquerda, direita;  // invalid: nothing shown
    QSize desenho;             // the picture's size in the preview
  };
  const int lado = kLadoPreviaImagem - 2;  // inside the box's frame
  const Caso casos[] = {
      {"larga.png", vermelho, azul, {lado, lado / 4}},
      {"falsa.jpg", {}, {}, {}},
      {"alta.bmp", vermelho, azul, {lado / 3, lado}},
      {"fotos.png", {}, {}, {}},
      {"pequena.png", verde, azul, {60, 40}},  // never enlarged
      {"falsa.jpg", {}, {}, {}},
  };

  bool viu = false;
  apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
    viu = true;
    auto* previa = d->findChild<QLabel*>(QStringLiteral("PreviaImagem"));
    // The view the dialog shows (a list or the detailed one).
    QAbstractItemView* lista = nullptr;
    for (const char* nome : {"listView", "treeView"})
      if (auto* v = d->findChild<QAbstractItemView*>(QString::fromLatin1(nome)); v && !v->isHidden()) lista = v;
    auto* modelo = lista ? qobject_cast<QFileSystemModel*>(lista->model()) : nullptr;
    if (!previa || !modelo) {
      ADD_FAILURE() << "no preview or no list";
      d->reject();
      return;
    }
    d->setDirectory(pasta);
    QCoreApplication::processEvents();
    EXPECT_TRUE(previa->isVisible());
    EXPECT_GE(previa->mapTo(d, QPoint(0, 0)).x(), lista->mapTo(d, QPoint(lista->width(), 0)).x())
        << "beside the list";
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.arquivo);
      const QString caminho = pasta + QLatin1Char('/') + QString::fromLatin1(c.arquivo);
      // The folder is read in the background: the file is clicked once it is listed.
      QModelIndex item;
      EXPECT_TRUE(QTest::qWaitFor([&] {
        item = modelo->index(caminho);
        return item.isValid() && !lista->visualRect(item).isEmpty();
      }));
      lista->scrollTo(item);
      QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(item).center());
      EXPECT_EQ(lista->currentIndex(), item);
      QCoreApplication::processEvents();
      const QImage pintada = previa->grab().toImage().convertToFormat(QImage::Format_RGB32);
      if (!c.esquerda.isValid()) {
        EXPECT_TRUE(previa->pixmap().isNull());
        const TPintura p = Contar(pintada, vermelho, azul);
        EXPECT_EQ(p.a + p.b + Contar(pintada, verde, azul).a, 0) << "a picture is still shown";
        continue;
      }
      const TPintura p = Contar(pintada, c.esquerda, c.direita);
      const int area = c.desenho.width() * c.desenho.height();
      EXPECT_NEAR(p.a + p.b, area, area / 20 + c.desenho.width() + c.desenho.height());
      EXPECT_NEAR(p.a, p.b, std::max(p.a, p.b) / 10 + c.desenho.height());
      // Centred in the box, its left half on the left.
      EXPECT_NEAR(p.caixaA.top() + p.caixaA.height() / 2.0, pintada.height() / 2.0, 2);
      EXPECT_NEAR(p.caixaA.left(), (pintada.width() - c.desenho.width()) / 2.0, 2);
      EXPECT_NEAR(p.caixaA.width(), c.desenho.width() / 2.0, 2);
      EXPECT_TRUE(QRect(QPoint(0, 0), pintada.size()).contains(p.caixaA));
    }
    d->reject();
  });
  EXPECT_EQ(EscolherImagemParaAbrir(nullptr), QString());
  EXPECT_TRUE(viu);
}

// The preview's picture alone: fitted to the box, proportional; null for what is not a picture.
TEST(PreviaImagem, ImagemAjustadaACaixa) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("previa"));
  ASSERT_TRUE(DuasMetades(1000, 500, Qt::red, Qt::blue).save(pasta + QStringLiteral("/a.jpg"), "JPG"));
  ASSERT_TRUE(DuasMetades(30, 90, Qt::red, Qt::blue).save(pasta + QStringLiteral("/b.png")));
  QFile f(pasta + QStringLiteral("/c.png"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("PNG? não");
  f.close();
  EXPECT_EQ(PreviaDaImagem(pasta + QStringLiteral("/a.jpg"), QSize(200, 200)).size(), QSize(200, 100));
  EXPECT_EQ(PreviaDaImagem(pasta + QStringLiteral("/a.jpg"), QSize(100, 300)).size(), QSize(100, 50));
  EXPECT_EQ(PreviaDaImagem(pasta + QStringLiteral("/b.png"), QSize(200, 200)).size(), QSize(30, 90));
  EXPECT_EQ(PreviaDaImagem(pasta + QStringLiteral("/b.png"), QSize(20, 20)).size(), QSize(6, 20));
  EXPECT_TRUE(PreviaDaImagem(pasta + QStringLiteral("/c.png"), QSize(200, 200)).isNull());
  EXPECT_TRUE(PreviaDaImagem(pasta, QSize(200, 200)).isNull());
  EXPECT_TRUE(PreviaDaImagem(pasta + QStringLiteral("/nada.png"), QSize(200, 200)).isNull());
  EXPECT_TRUE(PreviaDaImagem(QString(), QSize(200, 200)).isNull());
}
