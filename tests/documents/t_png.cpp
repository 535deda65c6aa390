// The PNG renderer: sizes, pages, text placement, pictures, colour emoji and write failures.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "documents/ucomponentesrelatorio.h"
#include "documents/ugravacao.h"
#include "documents/urenderizadorpng.h"
#include "ferramentas.h"
#include "support/apoio.h"

using namespace ferramentas;

namespace {

// Horizontal extent [first, last] of the dark pixels in the band of rows.
std::pair<int, int> ExtensaoEscura(const QImage& img, int y0, int y1) {
  // Starts from an empty range (a = width, b = -1), so a band with no dark pixel returns a > b,
  // which the callers' ASSERT_LT(a, b) rejects. Rows past the image's bottom are skipped, and dark
  // means a grey level below 128.
  int a = img.width(), b = -1;
  for (int y = y0; y <= y1 && y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        a = std::min(a, x);
        b = std::max(b, x);
      }
  return {a, b};
}

// Renders into the named file and reads that file back, so the checks cover what reached the disk.
// A null image means nothing readable was saved.
QImage Renderizar(const TDocumentoRelatorio& d, const QString& arquivo) {
  TRenderizadorPNG r;
  r.DefinirArquivo(arquivo);
  d.Renderizar(r);
  return QImage(arquivo);
}

}  // namespace

TEST(Png, TamanhosDasPaginas) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("png"));
  const struct {
    double l, a;
    int w, h;
  } casos[] = {{285.75, 508, 1080, 1920}, {285.75, 357.19, 1080, 1350}, {423.33, 423.33, 1600, 1600}, {10, 5, 38, 19}};
  int i = 0;
  for (const auto& c : casos) {
    TDocumentoRelatorio d;
    d.AdicionarPagina(c.l, c.a, 0);
    const QImage img = Renderizar(d, pasta + QStringLiteral("/t%1.png").arg(++i));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), c.w);
    EXPECT_EQ(img.height(), c.h);
    // With no elements, the page's middle is painted white.
    EXPECT_EQ(img.pixelColor(c.w / 2, c.h / 2), QColor(Qt::white));
  }
}

TEST(Png, UltimaPaginaFicaNoArquivoEMonocromaticoComecaPreto) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("png"));
  TDocumentoRelatorio d;
  AdicionarCaixa(d.AdicionarPagina(50, 50, 0), 0, 0, 50, 50, 0x0000FF, 0);  // red
  AdicionarCaixa(d.AdicionarPagina(50, 50, 0), 0, 0, 50, 50, 0xFF0000, 0);  // blue
  // Two pages go to one file name, and the picture read back must be the second page's blue. Only
  // the last page stays in the file.
  const QImage img = Renderizar(d, pasta + QStringLiteral("/duas.png"));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.pixelColor(90, 90), QColor(0, 0, 255));

  TDocumentoRelatorio m;
  m.Monocromatico = true;
  AdicionarCaixa(m.AdicionarPagina(50, 50, 0), 10, 10, 10, 10, 0x00FF00, 0);  // keeps its own colour
  const QImage mi = Renderizar(m, pasta + QStringLiteral("/mono.png"));
  ASSERT_FALSE(mi.isNull());
  // With Monocromatico set, the ground outside the box comes out black, while the box at 10–20 mm
  // keeps its own green.
  EXPECT_EQ(mi.pixelColor(5, 5), QColor(Qt::black));
  EXPECT_EQ(mi.pixelColor(MmParaPixels(15, 96), MmParaPixels(15, 96)), QColor(0, 255, 0));
}

TEST(Png, CentralizacaoComESemLargura) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("png"));
  const struct {
    double x, largura;
    int alinhamento;
    double centroMm;  // where the text's middle must be
  } casos[] = {{20, 100, 1, 70}, {70, 0, 1, 70}, {20, 0, 0, -1}, {120, 0, 2, -2}, {20, 100, 2, -3}};
  int i = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(i);
    TDocumentoRelatorio d;
    AdicionarTexto(d.AdicionarPagina(150, 40, 0), QStringLiteral("Arial"), c.x, 10, c.largura,
                   QStringLiteral("Eleição\nda escola"), 20, true, c.alinhamento, 0, true);
    const QImage img = Renderizar(d, pasta + QStringLiteral("/c%1.png").arg(++i));
    ASSERT_FALSE(img.isNull());
    const auto [a, b] = ExtensaoEscura(img, 0, img.height() - 1);
    ASSERT_LT(a, b);
    if (c.centroMm > 0) {
      // The two centred cases are x = 20 with a 100 mm width and x = 70 with no width. Both put
      // the middle at 70 mm, so a zero width centres the text on x itself.
      EXPECT_NEAR((a + b) / 2.0, MmParaPixels(c.centroMm, 96), 4);
    } else if (c.centroMm == -1) {
      EXPECT_NEAR(a, MmParaPixels(20, 96), 4);
    } else if (c.centroMm == -2) {
      EXPECT_NEAR(b, MmParaPixels(120, 96), 4);  // right-aligned, ending at x
    } else {
      EXPECT_NEAR(b, MmParaPixels(120, 96), 4);  // right-aligned in its box
    }
    // One line whatever the line break: every dark pixel sits in one text line's height.
    int topo = img.height(), fundo = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) {
          topo = std::min(topo, y);
          fundo = std::max(fundo, y);
        }
    EXPECT_GE(topo, MmParaPixels(10, 96));  // the top-left corner is at y
    // A 20-point line is about 27 px at 96 dpi, so a second line below it would push the dark span
    // well past 40 px.
    EXPECT_LT(fundo - topo, 40);
  }
}

TEST(Png, ImagemEsticadaEImagemIlegivelFalha) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("png"));
  TDocumentoRelatorio d;
  TPagina* p = d.AdicionarPagina(100, 100, 0);
  auto* e = p->Novo<TElementoImagem>();
  e->X = 10;
  e->Y = 10;
  e->Largura = 80;
  e->Altura = 20;  // a square picture distorted to fill the box
  e->Imagem = PngCheio(10, 10, QColor(0, 128, 0));
  const QImage img = Renderizar(d, pasta + QStringLiteral("/img.png"));
  ASSERT_FALSE(img.isNull());
  // The 10 × 10 green picture is stretched over the whole 80 × 20 mm box. A point near its
  // top-left (12, 12) and one near its bottom-right (88, 28) are both green, while 35 mm, below
  // the box's 30 mm bottom, stays white.
  EXPECT_EQ(img.pixelColor(MmParaPixels(12, 96), MmParaPixels(12, 96)), QColor(0, 128, 0));
  EXPECT_EQ(img.pixelColor(MmParaPixels(88, 96), MmParaPixels(28, 96)), QColor(0, 128, 0));
  EXPECT_EQ(img.pixelColor(MmParaPixels(50, 96), MmParaPixels(35, 96)), QColor(Qt::white));

  TDocumentoRelatorio ruim;
  auto* r = ruim.AdicionarPagina(50, 50, 0)->Novo<TElementoImagem>();
  r->Largura = r->Altura = 10;
  // Bytes that are not a picture make rendering throw ErroDocumento, and no output file is left
  // behind.
  r->Imagem = QByteArray("não é imagem");
  TRenderizadorPNG rp;
  rp.DefinirArquivo(pasta + QStringLiteral("/ruim.png"));
  EXPECT_THROW(ruim.Renderizar(rp), ErroDocumento);
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/ruim.png")));
}

TEST(Png, EmojiColoridoEMarcadorDeQr) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("png"));
  TDocumentoRelatorio d;
  TPagina* p = d.AdicionarPagina(100, 60, 0);
  AdicionarTexto(p, QStringLiteral("Arial"), 5, 5, 0, QStringLiteral("🏆"), 40, false, 0, 0, false);
  auto* q = p->Novo<TElementoQRCode>();
  q->X = 50;
  q->Y = 5;
  q->Tamanho = 40;
  // The QR element's text is 60 'x' characters. The renderer paints a frame for it, checked below
  // on the frame's left edge (x = 50 mm) halfway down its 40 mm height (y = 25 mm).
  q->Texto = QString(60, QLatin1Char('x'));
  const QImage img = Renderizar(d, pasta + QStringLiteral("/emoji.png"));
  ASSERT_FALSE(img.isNull());
  int coloridos = 0;
  for (int y = MmParaPixels(5, 96); y < MmParaPixels(25, 96); ++y)
    for (int x = MmParaPixels(5, 96); x < MmParaPixels(25, 96); ++x) {
      const QColor c = img.pixelColor(x, y);
      // Counts strongly coloured pixels in the emoji's 20 × 20 mm square. A plain black glyph
      // would leave this count near zero.
      if (c.saturation() > 100 && c.value() > 100) ++coloridos;
    }
  EXPECT_GT(coloridos, 100);  // the colour font, not a black outline
  // The placeholder's grey frame (antialiased: between the grey and white).
  const QColor borda = img.pixelColor(MmParaPixels(50, 96), MmParaPixels(25, 96));
  // Equal red and blue mean a neutral grey, and the 0x80–0xF0 range accepts blending with the
  // white around it.
  EXPECT_EQ(borda.red(), borda.blue());
  EXPECT_LT(borda.red(), 0xF0);
  EXPECT_GE(borda.red(), 0x80);
}

TEST(Png, PastaQueEArquivoNaoGrava) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("png"));
  const QString arquivo = pasta + QStringLiteral("/arquivo");
  {
    // A regular file named 'arquivo' turns 'arquivo/a.png' into a path under a file, which cannot
    // be written, so rendering must throw.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  TDocumentoRelatorio d;
  d.AdicionarPagina(10, 10, 0);
  TRenderizadorPNG r;
  r.DefinirArquivo(arquivo + QStringLiteral("/a.png"));
  EXPECT_THROW(d.Renderizar(r), ErroDocumento);
  // No file name: painted, not saved, no error.
  TRenderizadorPNG semNome;
  d.Renderizar(semNome);
  // The 10 mm page is 37.8 px at 96 dpi, rounded to 38. The picture stays in memory and is read
  // through Imagem().
  EXPECT_EQ(semNome.Imagem().width(), 38);
}

TEST(Png, TextoAjustadoFicaNaCaixaMedidoNaFaceEmQueEDesenhado) {
  // Boxes as wide as the regular face needs: a bold text measured in the regular face would run past
  // their right edge; measured in the bold face it is brought down in size and stays inside.
  const QString pasta = apoio::NovaPasta(QStringLiteral("png"));
  const struct {
    QString texto;
    bool negrito;
    int alinhamento;
  } casos[] = {
      {QStringLiteral("REPRESENTANTE DISCENTE"), true, 0},
      {QStringLiteral("REPRESENTANTE DISCENTE"), true, 1},
      {QStringLiteral("Concorrentes para Presidente"), true, 2},
      {QStringLiteral("Maximiliano Guimarães"), false, 0},
  };
  int i = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString() + (c.negrito ? " bold" : " regular"));
    // The box width is the text's width in the regular face at 30 points plus 0.5 mm. Regular text
    // fits as it is, and bold text must shrink.
    const double x = 10, largura = MedirLarguraTextoMm(QStringLiteral("Arial"), 30, c.texto, 96) + 0.5;
    ASSERT_LT(largura, 180);
    TDocumentoRelatorio d;
    TPagina* p = d.AdicionarPagina(200, 40, 0);
    EXPECT_EQ(AdicionarTextoNaCaixa(p, QStringLiteral("Arial"), x, 10, largura, 20, c.texto, 30, c.negrito,
                                    c.alinhamento, 0, c.negrito),
              1);
    const QImage img = Renderizar(d, pasta + QStringLiteral("/caixa%1.png").arg(++i));
    ASSERT_FALSE(img.isNull());
    const auto [a, b] = ExtensaoEscura(img, 0, img.height() - 1);
    ASSERT_LT(a, b);
    // One pixel of slack on each side allows for the rounding of mm to pixels in Px.
    EXPECT_GE(a, TRenderizadorPNG::Px(x) - 1);
    EXPECT_LE(b, TRenderizadorPNG::Px(x + largura) + 1);
    const auto* t = dynamic_cast<const TElementoTexto*>(p->Elementos[0].get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Texto, c.texto);  // brought down in size, never cut
    // Only the bold cases drop below 30 points; the regular case keeps its size.
    EXPECT_EQ(t->Tamanho < 30, c.negrito);
  }
}
