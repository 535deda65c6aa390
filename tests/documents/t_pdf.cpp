// The PDF renderer, read back with poppler's tools, pixel samples and zbarimg.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include "core/uqrcode.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ufontesdocumentos.h"
#include "documents/ugravacao.h"
#include "documents/urenderizadorpdf.h"
#include "ferramentas.h"
#include "support/apoio.h"

using namespace ferramentas;

namespace {

// Each test is skipped unless all five poppler tools are on the PATH, and it gets a new folder for
// its files.
class Pdf : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"pdftotext", "pdfinfo", "pdffonts", "pdfimages", "pdftoppm"})
      if (!Tem(QString::fromLatin1(p))) GTEST_SKIP() << p << " is not installed";
    pasta = apoio::NovaPasta(QStringLiteral("pdf"));
  }
  // Renders the document into a file inside the test folder and returns that file's path.
  QString Gravar(const TDocumentoRelatorio& d, const QString& nome = QStringLiteral("doc.pdf")) {
    const QString arq = pasta + QLatin1Char('/') + nome;
    TRenderizadorPDF r;
    r.DefinirArquivo(arq);
    d.Renderizar(r);
    return arq;
  }
  void ConferirEmojiNoPdf(const QString& subpasta);
  QString pasta;
};

// Returns the text after "campo:" on the first matching pdfinfo line, trimmed, or an empty string
// when no line matches.
QString Info(const QString& pdf, const QString& campo) {
  const QString s = Rodar(QStringLiteral("pdfinfo"), {pdf});
  for (const QString& l : s.split(QLatin1Char('\n')))
    if (l.startsWith(campo + QLatin1Char(':'))) return l.mid(campo.size() + 1).trimmed();
  return QString();
}

// Asks pdfinfo for one page only and returns its size in points as "WxH", for example "595x842",
// or an empty string if the line is absent.
QString TamanhoPagina(const QString& pdf, int pagina) {
  const QString s = Rodar(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                                      QString::number(pagina), pdf});
  const QRegularExpression re(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+) pts").arg(pagina));
  const auto m = re.match(s);
  return m.hasMatch() ? m.captured(1) + QLatin1Char('x') + m.captured(2) : QString();
}

}  // namespace

// The centre footer gets "  —  página n/total" appended, or shows only that part when blank. A
// centre carrying the "@@NOPAG@@" marker, or the words "Página única" as in the fourth case, is
// printed trimmed, with the marker removed and no page number.
TEST_F(Pdf, RodapesNumeramAsPaginas) {
  const struct {
    QString centro;
    QStringList esperado;  // per page
    bool semNumero;
  } casos[] = {
      {QString(), {QStringLiteral("—  página 1/3"), QStringLiteral("—  página 2/3"), QStringLiteral("—  página 3/3")}, false},
      {QStringLiteral("Lista"), {QStringLiteral("Lista  —  página 1/3"), QStringLiteral("Lista  —  página 2/3"),
                                 QStringLiteral("Lista  —  página 3/3")}, false},
      {QStringLiteral("@@NOPAG@@  Cartaz da votação "), {QStringLiteral("Cartaz da votação")}, true},
      {QStringLiteral("Folha de Página única"), {QStringLiteral("Folha de Página única")}, true},
  };
  int i = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.centro.toStdString());
    TDocumentoRelatorio d;
    d.RodapeEsquerda = QStringLiteral("Ciranduvel");
    d.RodapeCentro = c.centro;
    d.RodapeDireita = QStringLiteral("https://exemplo.org/v");
    for (int p = 0; p < 3; ++p) d.AdicionarPagina(210, 297, 0);
    const QString arq = Gravar(d, QStringLiteral("rodape%1.pdf").arg(++i));
    for (int p = 1; p <= 3; ++p) {
      const QString t = TextoPdf(arq, p).simplified();  // pdftotext shrinks the double blanks
      EXPECT_TRUE(t.contains(QStringLiteral("Ciranduvel"))) << t.toStdString();
      EXPECT_TRUE(t.contains(QStringLiteral("https://exemplo.org/v"))) << t.toStdString();
      // Cases without a number expect the same single text on every page.
      EXPECT_TRUE(t.contains(c.esperado[c.semNumero ? 0 : p - 1].simplified())) << t.toStdString();
      if (c.semNumero) {
        EXPECT_FALSE(t.contains(QStringLiteral("/3"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("@@NOPAG@@")));
      }
    }
  }
  // No footer at all when the three texts are blank.
  TDocumentoRelatorio d;
  d.RodapeCentro = QStringLiteral("   ");
  d.AdicionarPagina(210, 297, 0);
  // Blank centre text with no left or right text produces no footer, so "página" never appears.
  EXPECT_FALSE(TextoPdf(Gravar(d, QStringLiteral("semrodape.pdf"))).contains(QStringLiteral("página")));
}

// A4 comes out as 595 × 842 points, and orientation 1 does not turn the first page. Metadata
// reaches the XMP stream escaped as XML. pdffonts lists LiberationSans, but no Bold face and no
// Courier, so the bold request and the Courier New request both end in that one face.
TEST_F(Pdf, PaginasTamanhosMetadadosEFontes) {
  TDocumentoRelatorio d;
  d.Titulo = QStringLiteral("Ciranduvel – Lista – A & B < C");
  d.Autor = QStringLiteral("Ciranduvel");
  d.Assunto = QStringLiteral("Lista de \"Eleitores\"");
  d.PalavrasChave = QStringLiteral("Ciranduvel; eleitores; <lista>");
  TPagina* p1 = d.AdicionarPagina(210, 297, 1);  // orientation 1 still comes out portrait
  TPagina* p2 = d.AdicionarPagina(297, 210, 1);
  AdicionarTexto(p1, QStringLiteral("Arial"), 20, 20, 0, QStringLiteral("Título em negrito"), 16, true, 0, 0x0000FF, false);
  AdicionarTexto(p2, QStringLiteral("Courier New"), 20, 20, 100, QStringLiteral("Outra fonte pedida"), 10, false, 2, 0,
                 true);
  const QString arq = Gravar(d);
  EXPECT_EQ(TamanhoPagina(arq, 1), QStringLiteral("595x842"));
  EXPECT_EQ(TamanhoPagina(arq, 2), QStringLiteral("842x595"));
  EXPECT_EQ(Info(arq, QStringLiteral("Pages")), QStringLiteral("2"));
  EXPECT_EQ(Info(arq, QStringLiteral("Title")), d.Titulo);
  const QString meta = Rodar(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), arq});
  EXPECT_TRUE(meta.contains(QStringLiteral("A &amp; B &lt; C"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("Lista de &quot;Eleitores&quot;"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("Ciranduvel; eleitores; &lt;lista&gt;"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("<dc:creator>"))) << meta.toStdString();
  const QString fontes = Rodar(QStringLiteral("pdffonts"), {arq});
  EXPECT_TRUE(fontes.contains(QStringLiteral("LiberationSans"))) << fontes.toStdString();
  EXPECT_FALSE(fontes.contains(QStringLiteral("Bold"))) << fontes.toStdString();
  EXPECT_FALSE(fontes.contains(QStringLiteral("Courier"))) << fontes.toStdString();
  const QString t = TextoPdf(arq);
  EXPECT_TRUE(t.contains(QStringLiteral("Título em negrito")));
  EXPECT_TRUE(t.contains(QStringLiteral("Outra fonte pedida")));
}

TEST_F(Pdf, TextoDeCaixaComecaNaEsquerdaERotuloAlinhaEm200mm) {
  TDocumentoRelatorio d;
  TPagina* p = d.AdicionarPagina(210, 297, 0);
  // Boxed (a width is given): starts at x whatever the alignment.
  AdicionarTexto(p, QStringLiteral("Arial"), 50, 20, 100, QStringLiteral("IIIIIIII"), 20, false, 2, 0, false);
  // A label without width, right-aligned: ends at x + 200 mm.
  AdicionarTexto(p, QStringLiteral("Arial"), 5, 60, 0, QStringLiteral("IIIIIIII"), 20, false, 2, 0, false);
  // At 72 dpi one point is one pixel, so MmParaPontos gives pixel coordinates in the rendered
  // image.
  const QImage img = PaginaComoImagem(Gravar(d), 1, 72, pasta + QStringLiteral("/alin"));
  ASSERT_FALSE(img.isNull());
  const int x50 = MmParaPontos(50), x205 = MmParaPontos(205);
  EXPECT_GT(PixelsEscuros(img, QRect(x50, MmParaPontos(20), 40, 25)), 20);
  // Nothing is drawn right of the boxed text's area: right alignment does not move text inside a
  // given width.
  EXPECT_EQ(PixelsEscuros(img, QRect(x50 + 100, MmParaPontos(20), 200, 25)), 0);
  EXPECT_GT(PixelsEscuros(img, QRect(x205 - 60, MmParaPontos(60), 60, 25)), 20);
  // The unboxed right-aligned label leaves the left of its row empty, so it really ends near x +
  // 200 = 205 mm.
  EXPECT_EQ(PixelsEscuros(img, QRect(0, MmParaPontos(60), x205 - 150, 25)), 0);
}

// Five pages share one logo and one QR resource. pdfimages lists ten uses but only two object
// numbers, so each picture is embedded once. The QR must still decode to the exact link on the
// first and last pages.
TEST_F(Pdf, CadaImagemEmbutidaUmaVezEQrLegivel) {
  if (!Tem(QStringLiteral("zbarimg"))) GTEST_SKIP() << "zbarimg is not installed";
  const QString link = QStringLiteral("https://exemplo.org/votacao/42?x=1&y=2");
  TDocumentoRelatorio d;
  const QByteArray* logo = d.AdicionarRecurso(PngCheio(300, 300, QColor(200, 30, 30)));
  const QByteArray* qr = d.AdicionarRecurso(QRCodePngStream(link, 512));
  TModeloParams mp;
  mp.Margens = MargensPadrao();
  mp.Logo = logo;
  mp.ImagemQR = qr;
  mp.TituloLink = QStringLiteral("Acesse a votação");
  for (int i = 0; i < 5; ++i) AdicionarModeloPadrao(d.AdicionarPagina(210, 297, 0), mp);
  // A picture that cannot be read is left out; the page still prints.
  auto* ruim = d.Paginas[0]->Novo<TElementoImagem>();
  ruim->X = 20;
  ruim->Y = 100;
  ruim->Largura = ruim->Altura = 30;
  // The bytes start with the PNG signature but the rest is not image data. The renderer leaves the
  // picture out, and the text added after it must still print.
  ruim->Imagem = QByteArray("\x89PNG\r\n\x1a\nlixo que não é imagem", 30);
  AdicionarTexto(d.Paginas[0].get(), QStringLiteral("Arial"), 20, 140, 0, QStringLiteral("depois da imagem ruim"), 10,
                 false, 0, 0, false);
  const QString arq = Gravar(d);
  // Every page shows both pictures, and every page points at the same two image objects.
  const QStringList imagens = ImagensPdf(arq);
  ASSERT_EQ(imagens.size(), 10) << imagens.join(QLatin1Char('\n')).toStdString();
  QSet<QString> objetos;
  for (const QString& l : imagens) {
    const QStringList col = l.simplified().split(QLatin1Char(' '));
    ASSERT_GE(col.size(), 12);
    // In pdfimages -list, column 8 is the encoding and column 10 the object number.
    EXPECT_EQ(col[8], QStringLiteral("image")) << l.toStdString();  // lossless, never jpeg
    objetos.insert(col[10]);
  }
  EXPECT_EQ(objetos.size(), 2);
  EXPECT_TRUE(TextoPdf(arq, 1).contains(QStringLiteral("depois da imagem ruim")));
  EXPECT_TRUE(TextoPdf(arq, 1).contains(QStringLiteral("ACESSE A VOTAÇÃO")));
  for (int pagina : {1, 5}) {
    const QImage img = PaginaComoImagem(arq, pagina, 200, pasta + QStringLiteral("/qr%1").arg(pagina));
    ASSERT_FALSE(img.isNull());
    const QString png = pasta + QStringLiteral("/qr%1.png").arg(pagina);
    // zbarimg reads the PNG that PaginaComoImagem left in the test folder at 200 dpi; --raw prints
    // only the decoded text.
    const QString lido = Rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png}).trimmed();
    EXPECT_EQ(lido, link);
  }
}

// Colours are written as 0xBBGGRR, so 0x0000FF is red. In monochrome the fill must come out white,
// and lines, text and the footer area must come out near black.
TEST_F(Pdf, MonocromaticoPintaTextoELinhasDePretoEFundosDeBranco) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono);
    TDocumentoRelatorio d;
    d.Monocromatico = mono;
    d.RodapeEsquerda = QStringLiteral("Ciranduvel");
    TPagina* p = d.AdicionarPagina(210, 297, 0);
    AdicionarRetangulo(p, 20, 20, 60, 40, 1, 0x00FF00, 0xFF0000, 0);  // green line, blue fill
    AdicionarLinhaH(p, 20, 100, 180, 2, 0x0000FF);                     // red line
    AdicionarTexto(p, QStringLiteral("Arial"), 20, 120, 0, QStringLiteral("██████"), 30, false, 0, 0x0000FF, false);
    const QImage img = PaginaComoImagem(Gravar(d, QStringLiteral("mono%1.pdf").arg(mono)), 1, 72,
                                        pasta + QStringLiteral("/mono%1").arg(mono));
    ASSERT_FALSE(img.isNull());
    const QColor fundo = img.pixelColor(MmParaPontos(50), MmParaPontos(40));
    const QColor linha = img.pixelColor(MmParaPontos(100), MmParaPontos(100));
    // The sample is 15 px into the run of full-block glyphs, which are filled solid.
    const QColor texto = img.pixelColor(MmParaPontos(25), MmParaPontos(120) + 15);
    // The footer area is sampled 16 mm above the bottom edge, less 6 points. It reads mid-grey in
    // colour and dark in monochrome.
    const QColor regua = img.pixelColor(MmParaPontos(105), MmParaPontos(297 - 16) - 6);
    if (mono) {
      EXPECT_EQ(fundo, QColor(Qt::white));
      EXPECT_LT(linha.red() + linha.green() + linha.blue(), 60);
      EXPECT_LT(texto.red() + texto.green() + texto.blue(), 60);
      EXPECT_LT(regua.red() + regua.green() + regua.blue(), 60);
    } else {
      EXPECT_GT(fundo.blue(), 200);
      EXPECT_LT(fundo.red(), 60);
      EXPECT_GT(linha.red(), 200);
      EXPECT_LT(linha.blue(), 60);
      EXPECT_GT(texto.red(), 200);
      EXPECT_NEAR(regua.red(), 128, 40);
    }
  }
}

// The trophy drawn by Symbola, a box for what no face has, the text kept: the PDF's emoji rule.
void Pdf::ConferirEmojiNoPdf(const QString& subpasta) {
  TDocumentoRelatorio d;
  TPagina* p = d.AdicionarPagina(210, 297, 0);
  AdicionarTexto(p, QStringLiteral("Arial"), 20, 20, 0, QStringLiteral("🏆"), 40, false, 0, 0, false);
  AdicionarTexto(p, QStringLiteral("Arial"), 20, 60, 0, QStringLiteral("🥳"), 40, false, 0, 0, false);
  AdicionarTexto(p, QStringLiteral("Arial"), 20, 100, 0, QStringLiteral("Olá ❤"), 20, false, 0, 0, false);
  const QString arq = Gravar(d);
  const QImage img = PaginaComoImagem(arq, 1, 72, pasta + subpasta);
  ASSERT_FALSE(img.isNull());
  // Dark pixels where the trophy is drawn show that Symbola supplied the glyph.
  EXPECT_GT(PixelsEscuros(img, QRect(MmParaPontos(20), MmParaPontos(20), 60, 50)), 50);  // the trophy
  // An emoji no face has must still leave ink, the □ box, rather than empty space.
  EXPECT_GT(PixelsEscuros(img, QRect(MmParaPontos(20), MmParaPontos(60), 60, 50)), 20);  // the box, never a gap
  // The text layer keeps the □ substitute and the ordinary words.
  EXPECT_TRUE(TextoPdf(arq).contains(QStringLiteral("□")));
  EXPECT_TRUE(TextoPdf(arq).contains(QStringLiteral("Olá")));
  const QString fontes = Rodar(QStringLiteral("pdffonts"), {arq});
  // Symbola must be embedded, and the colour emoji face must never reach the PDF.
  EXPECT_TRUE(fontes.contains(QStringLiteral("Symbola"))) << fontes.toStdString();
  EXPECT_FALSE(fontes.contains(QStringLiteral("NotoColorEmoji"))) << fontes.toStdString();
}

TEST_F(Pdf, EmojiDoSymbolaEQuadradoParaOQueNenhumaFonteTem) {
  // Text with nothing to replace passes through unchanged.
  EXPECT_EQ(TextoParaPdf(QStringLiteral("Votação ok")), QStringLiteral("Votação ok"));
  // Each emoji no face covers becomes one □, while emoji Symbola has pass through.
  EXPECT_EQ(TextoParaPdf(QStringLiteral("Festa 🥳 🧮 🫶")), QStringLiteral("Festa □ □ □"));
  EXPECT_EQ(TextoParaPdf(QStringLiteral("🏆🎉❤✅")), QStringLiteral("🏆🎉❤✅"));
  const QString joinado = QStringLiteral("👩\u200D💻");  // joined: printed as its parts, the joiner kept
  // A joined sequence keeps its length, since its parts and the joiner are kept.
  EXPECT_EQ(TextoParaPdf(joinado).size(), joinado.size());
  ConferirEmojiNoPdf(QStringLiteral("/emoji"));
}

// Drawing the same emoji first into a QImage with the PNG font families must not change which
// faces the PDF renderer later picks.
TEST_F(Pdf, EmojiDoSymbolaMesmoDepoisDeUmaImagemComEmojiEmCores) {
  // The same texts drawn first in a picture of the same resolution (a post, whose faces end in the colour
  // emoji face) leave the PDF's own faces as they are.
  QImage tela(400, 200, QImage::Format_ARGB32_Premultiplied);
  // 2835 dots per metre is about 72 dpi (72 / 0.0254 ≈ 2834.6), matching the PDF's resolution.
  tela.setDotsPerMeterX(2835);  // 72 dpi, as the PDF is set: the same sizes in pixels
  tela.setDotsPerMeterY(2835);
  tela.fill(Qt::white);
  {
    QPainter pintor(&tela);
    for (const int pontos : {40, 20}) {
      pintor.setFont(FonteDocumento(FamiliasPng(), pontos));
      pintor.drawText(QRect(0, 0, 400, 200), Qt::AlignCenter, QStringLiteral("🏆 🥳 Olá ❤"));
    }
  }
  ConferirEmojiNoPdf(QStringLiteral("/emoji-depois"));
}

// Writing to a folder, or under a path whose parent is a file, throws ErroDocumento and leaves
// what was there untouched. The error text names the failing path.
TEST_F(Pdf, GravacaoRecusaDestinoQueNaoEArquivoEGuardaOAntigo) {
  TDocumentoRelatorio d;
  AdicionarTexto(d.AdicionarPagina(210, 297, 0), QStringLiteral("Arial"), 20, 20, 0, QStringLiteral("novo"), 10, false,
                 0, 0, false);
  const QString pastaAlvo = pasta + QStringLiteral("/sou_pasta.pdf");
  ASSERT_TRUE(QDir().mkpath(pastaAlvo));
  TRenderizadorPDF r;
  r.DefinirArquivo(pastaAlvo);
  EXPECT_THROW(d.Renderizar(r), ErroDocumento);
  EXPECT_TRUE(QFileInfo(pastaAlvo).isDir());
  // Inside a "folder" that is a file: nothing written, the file untouched.
  const QString arquivo = pasta + QStringLiteral("/arquivo");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  TRenderizadorPDF r2;
  r2.DefinirArquivo(arquivo + QStringLiteral("/doc.pdf"));
  try {
    d.Renderizar(r2);
    ADD_FAILURE() << "no error";
  } catch (const ErroDocumento& e) {
    EXPECT_TRUE(e.Texto().contains(QStringLiteral("Não foi possível gravar o arquivo"))) << e.what();
    EXPECT_TRUE(e.Texto().contains(arquivo)) << e.what();
  }
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("antigo"));
  // A renderer that never finished writes nothing.
  {
    // A renderer destroyed after starting a document and a page, without FinalizarDocumento, must
    // leave no file behind.
    TRenderizadorPDF r3;
    r3.DefinirArquivo(pasta + QStringLiteral("/inacabado.pdf"));
    r3.IniciarDocumento();
    r3.NovaPagina(210, 297, 1, 1, 0);
  }
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/inacabado.pdf")));
}

// A QR element without a picture is drawn as the text "QR ▸ " and its link. The 36-character link
// is cut to its first 18 characters plus "…".
TEST_F(Pdf, MarcadorDeQrSemImagem) {
  TDocumentoRelatorio d;
  TPagina* p = d.AdicionarPagina(210, 297, 0);
  auto* q = p->Novo<TElementoQRCode>();
  q->X = 20;
  q->Y = 20;
  q->Tamanho = 40;
  q->Texto = QStringLiteral("https://exemplo.org/abcdefghijklmnop");  // 36 characters
  const QString t = TextoPdf(Gravar(d)).simplified();
  EXPECT_TRUE(t.contains(QStringLiteral("QR ▸ https://exemplo.or…"))) << t.toStdString();
}

namespace {

// The words of the page as pdftotext -bbox gives them, in points.
struct TPalavra {
  QString texto;
  QRectF caixa;
};
// Converts the min/max corners reported by PalavrasComCaixa for one page into QRectF boxes in
// points.
std::vector<TPalavra> Palavras(const QString& pdf, int pagina) {
  std::vector<TPalavra> r;
  for (const TPalavraCaixa& w : PalavrasComCaixa(pdf, pagina, pagina))
    r.push_back({w.texto, QRectF(w.xMin, w.yMin, w.xMax - w.xMin, w.yMax - w.yMin)});
  return r;
}

}  // namespace

// Each footer text must stay inside its own third of the page. A long link is cut and ends with
// "…", while long names are made smaller instead and stay whole.
TEST_F(Pdf, RodapeLongoFicaNoSeuTercoCortadoComReticencias) {
  // The footer's thirds of an A4 page (595 points): left 34 to 192, centre 198 to 396, right 396 to 561.
  QString link = QStringLiteral("https://eleicao.exemplo.org/v/");
  while (link.size() < 500) link += QStringLiteral("a1b2c3d4e5");
  link.truncate(500);
  const QString palavras = QStringLiteral("Instituto Federal de Educação Ciência e Tecnologia do Norte de Minas");
  const struct {
    const char* nome;
    QString esquerda, centro, direita;
    bool cortada;  // the right text ends with "…" (else it is whole)
  } casos[] = {
      {"short texts", QStringLiteral("Ciranduvel"), QString(), QStringLiteral("https://exemplo.org/v"), false},
      {"link of 500 characters", QStringLiteral("Ciranduvel"), QString(), link, true},
      {"long names in every third, brought down in size", palavras, palavras, palavras, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TDocumentoRelatorio d;
    d.AdicionarPagina(210, 297, 0);
    d.AdicionarPagina(210, 297, 0);
    d.RodapeEsquerda = c.esquerda;
    d.RodapeCentro = c.centro;
    d.RodapeDireita = c.direita;
    const QString arq = Gravar(d, QStringLiteral("rodape.pdf"));
    for (int pg = 1; pg <= 2; ++pg) {
      const std::vector<TPalavra> w = Palavras(arq, pg);
      ASSERT_FALSE(w.empty());
      // The thirds of a 595-point page widened by one point on each side: left 34–192, centre
      // 198–396, right 396–561.
      const QRectF terco[] = {QRectF(34 - 1, 0, 192 - 34 + 2, 842), QRectF(198 - 1, 0, 198 + 2, 842),
                              QRectF(396 - 1, 0, 165 + 2, 842)};
      // The words of each third, read from the left: each inside its own third.
      QStringList textos[3];
      for (const TPalavra& p : w) {
        int t = 0;
        while (t < 3 && !terco[t].contains(p.caixa)) ++t;
        ASSERT_LT(t, 3) << p.texto.toStdString() << " at " << p.caixa.left() << " – " << p.caixa.right();
        textos[t] << p.texto;
      }
      // A blank centre must end with this page's number. A custom centre text is exempt from this
      // check.
      EXPECT_TRUE(textos[1].join(QLatin1Char(' ')).endsWith(QStringLiteral("página %1/2").arg(pg)) ||
                  !c.centro.isEmpty())
          << textos[1].join(QLatin1Char(' ')).toStdString();
      const QString direita = textos[2].join(QLatin1Char(' '));
      EXPECT_EQ(direita.endsWith(QStringLiteral("…")), c.cortada) << direita.toStdString();
      // Even a cut right text starts with the link's first 12 characters.
      EXPECT_TRUE(direita.startsWith(c.direita.left(12))) << direita.toStdString();
      if (!c.cortada) {
        EXPECT_EQ(direita, c.direita);
      }
    }
  }
}
