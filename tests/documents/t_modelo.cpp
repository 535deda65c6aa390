// Report model, standard header and page helpers, seen through a renderer that records its calls.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "documents/ucomponentesrelatorio.h"
#include "documents/umodelorelatorio.h"
#include "documents/urenderizadorpdf.h"
#include "gravador.h"

namespace {

// Encodes an 8×8 image filled with one colour as PNG bytes in memory. Each colour gives different
// bytes, so a test can tell the logo from the QR picture by comparing what the recorder saw.
QByteArray PngPequeno(QColor cor = Qt::red) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(cor);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

// Builds a page of the given size in mm (A4 by default) and lets AdicionarModeloPadrao add the
// header elements. It then draws every element, in page order, into a recorder. The returned
// recorder keeps those calls for lookups such as Texto and De.
TRenderizadorGravador Desenhar(const TModeloParams& p, double largura = 210, double altura = 297) {
  TPagina pg;
  pg.Largura = largura;
  pg.Altura = altura;
  AdicionarModeloPadrao(&pg, p);
  TRenderizadorGravador g;
  for (const auto& e : pg.Elementos) e->Desenhar(g);
  return g;
}

}  // namespace

// Pixels are mm / 25.4 × dpi. For example, 285.75 mm is 11.25 in, and at 96 dpi that is 1080 px.
// The 6.35 mm and 8.89 mm cases at 10 dpi land near 2.5 and 3.5 px, so they pin down how values at
// a half are rounded.
TEST(Conversoes, MilimetrosParaPixelsEPontos) {
  const struct {
    double mm;
    int dpi, px;
  } px[] = {{285.75, 96, 1080}, {357.19, 96, 1350}, {423.33, 96, 1600}, {508, 96, 1920},
            {6.35, 10, 2},      {8.89, 10, 4},      {0, 96, 0},         {25.4, 72, 72}};
  // The streamed values name the failing case in the message, since the table itself gives no
  // index.
  for (const auto& c : px) EXPECT_EQ(MmParaPixels(c.mm, c.dpi), c.px) << c.mm << " mm at " << c.dpi;
  const struct {
    double mm;
    int pt;
  } pt[] = {{210, 595}, {297, 842}, {0.25, 1}, {0.1, 0}, {12, 34}, {8, 23}, {100, 283}, {200, 567},
            {25.4 * 2.5 / 72, 2}, {25.4 * 3.5 / 72, 4}};
  // Points are mm / 25.4 × 72. So 210 mm gives 595.3 and 297 mm gives 841.9, which round to 595 ×
  // 842. The last two rows are exactly 2.5 and 3.5 points, which fixes rounding at the half as
  // with pixels.
  for (const auto& c : pt) EXPECT_EQ(MmParaPontos(c.mm), c.pt) << c.mm << " mm";
}

// The institution name wraps inside a 128 mm column and may take up to three lines. Only the
// system line moves down with it; the document and title lines keep fixed offsets from the top
// margin.
TEST(ModeloPadrao, LinhasDaInstituicaoMovemSoALinhaDoSistema) {
  // Text column: from 12 + 30 + 3 = 45 to 176 - 3 = 173 mm, 128 mm wide.
  const QString palavra = QStringLiteral("Instituição");
  auto repetir = [&](int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << palavra;
    return l.join(QLatin1Char(' '));
  };
  // Measures one word plus its trailing space at 16 pt and 96 dpi. The assertion guards against a
  // missing font returning a near-zero width, which would break the word counts below.
  const double larguraPalavra = MedirLarguraTextoMm(QStringLiteral("Arial"), 16, palavra + QLatin1Char(' '), 96);
  ASSERT_GT(larguraPalavra, 10.0);
  const int porLinha = static_cast<int>(128 / (larguraPalavra * 1.25));  // bold is wider than regular
  const struct {
    QString texto;
    int linhas;
  } casos[] = {
      {QStringLiteral("Escola"), 1},
      {repetir(porLinha + 3), 2},
      {repetir(3 * porLinha + 4), 3},
      {repetir(12 * porLinha), 3},                    // more than three lines still counts as three
      {QString(60, QLatin1Char('W')), 2},             // a single overlong word takes a second line
      {QString(), 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    TModeloParams p;
    p.Margens = MargensPadrao();
    p.Instituicao = c.texto;
    const auto g = Desenhar(p);
    // An empty institution is drawn as the placeholder "Instituição", so the lookups use that
    // text.
    const QString inst = c.texto.isEmpty() ? QStringLiteral("Instituição") : c.texto;
    // Confirms with the real bold measurement that the case needs the expected number of lines.
    // This way the y check below tests the layout, not the estimate.
    EXPECT_EQ(ContarLinhas(QStringLiteral("Arial"), 16, true, inst, 128), c.linhas);
    const TChamada t = g.Texto(inst);
    EXPECT_DOUBLE_EQ(t.x, 45);
    EXPECT_DOUBLE_EQ(t.y, 12.5);
    EXPECT_DOUBLE_EQ(t.largura, 128);
    EXPECT_EQ(t.tamanho, 16);
    EXPECT_TRUE(t.negrito);
    EXPECT_TRUE(t.quebra);
    // The system line sits 7 mm below the top margin, plus 6.5 mm per line beyond the first. For
    // example, three lines give 12 + 7 + 13 = 32 mm.
    EXPECT_DOUBLE_EQ(g.Texto(QStringLiteral("CIRANDUVEL")).y, 12 + 7 + (c.linhas - 1) * 6.5);
    EXPECT_DOUBLE_EQ(g.Texto(QStringLiteral("Documento")).y, 12 + 17);
    EXPECT_DOUBLE_EQ(g.Texto(QStringLiteral("Título da votação")).y, 12 + 23.5);
  }
}

// The QR block has three rules. A legend appears only when TituloLink is not blank and there is a
// QR picture or QR text. A picture is drawn as an image. Text without a picture is drawn as a
// QRCode marker. A QR larger than the logo pushes the separator down.
TEST(ModeloPadrao, BlocoDoQrLegendaLogoESeparador) {
  const QByteArray logo = PngPequeno(Qt::blue);
  const QByteArray qr = PngPequeno(Qt::black);
  const struct {
    const char* nome;
    QString tituloLink;
    bool imagemQr;
    QString textoQr;
    double tamanhoQr;
    bool legenda, imagem, marcador;
    double separadorY;
  } casos[] = {
      {"sem título do link, com QR", QStringLiteral("  "), true, QStringLiteral("https://x.org"), 0, false, false, false,
       12 + 30 + 2},
      {"com imagem do QR", QStringLiteral("Acesse a votação"), true, QString(), 0, true, true, false, 12 + 30 + 2},
      {"só o texto do QR", QStringLiteral("Acesse a votação"), false, QStringLiteral("https://x.org"), 0, true, false,
       true, 12 + 30 + 2},
      {"QR maior que o logo", QStringLiteral("Acesse a votação"), true, QString(), 30, true, true, false,
       12 + 35.5 + 2},
      {"título sem QR algum", QStringLiteral("Acesse a votação"), false, QStringLiteral("  "), 0, false, false, false,
       12 + 30 + 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TModeloParams p;
    p.Margens = MargensPadrao();
    p.Logo = &logo;
    p.TituloLink = c.tituloLink;
    p.ImagemQR = c.imagemQr ? &qr : nullptr;
    p.TextoQR = c.textoQr;
    p.TamanhoQR = c.tamanhoQr;
    const auto g = Desenhar(p);
    // A TamanhoQR of zero means the 22 mm default side.
    const double lado = c.tamanhoQr > 0 ? c.tamanhoQr : 22;
    // The QR is flush with the content's right edge: left margin 12 + content width 186 − side.
    // For a 22 mm side that is x = 176, the same edge where the text column ends.
    const double qrX = 12 + 186 - lado;
    const TChamada leg = g.Texto(QStringLiteral("ACESSE A VOTAÇÃO"));
    EXPECT_EQ(leg.op == QLatin1String("Texto"), c.legenda);
    if (c.legenda) {
      EXPECT_EQ(leg.alinhamento, 2);
      EXPECT_EQ(leg.tamanho, 7);
      EXPECT_TRUE(leg.negrito);
      EXPECT_FALSE(leg.quebra);
      EXPECT_DOUBLE_EQ(leg.y, 12.5);
      // The legend is right-aligned (alignment 2) and ends exactly at the QR's right edge, 198 mm.
      EXPECT_NEAR(leg.x + leg.largura, qrX + lado, 1e-9);  // ends at the QR's right edge
    }
    const auto imagens = g.De(QStringLiteral("Imagem"));
    ASSERT_EQ(imagens.size(), c.imagem ? 2u : 1u);
    EXPECT_EQ(imagens[0].imagem, logo);
    // The logo sits 1.7 mm inside its 30 mm box, at 12 + 1.7 = 13.7, and is 30 − 2 × 1.7 = 26.6 mm
    // wide.
    EXPECT_DOUBLE_EQ(imagens[0].x, 13.7);
    EXPECT_DOUBLE_EQ(imagens[0].y, 13.7);
    EXPECT_NEAR(imagens[0].largura, 26.6, 1e-9);
    if (c.imagem) {
      EXPECT_EQ(imagens[1].imagem, qr);
      EXPECT_DOUBLE_EQ(imagens[1].x, qrX);
      // The QR picture starts 5.5 mm below the top margin (12 + 5.5), leaving room for the legend
      // row above it.
      EXPECT_DOUBLE_EQ(imagens[1].y, 17.5);
      EXPECT_DOUBLE_EQ(imagens[1].largura, lado);
    }
    EXPECT_EQ(g.De(QStringLiteral("QRCode")).size(), c.marcador ? 1u : 0u);
    const auto linhas = g.De(QStringLiteral("Linha"));
    ASSERT_EQ(linhas.size(), 1u);
    // The separator lies 2 mm below the header. For a 30 mm QR the header is 35.5 mm (30 + 5.5 for
    // the legend), giving 12 + 35.5 + 2.
    EXPECT_DOUBLE_EQ(linhas[0].y, c.separadorY);
    EXPECT_DOUBLE_EQ(linhas[0].x, 12);
    EXPECT_DOUBLE_EQ(linhas[0].x2, 198);
    EXPECT_DOUBLE_EQ(linhas[0].espessura, 0.25);
    EXPECT_EQ(linhas[0].cor, 0xDDD4D0);
  }
}

// Margins all zero mean the page's own 12 mm margins are used. Any non-zero value makes all four
// be used as given, so {0, 0, 0, 5} leaves left, top and right at zero. As the expected columns
// show, the first three values are left, top and right.
TEST(ModeloPadrao, MargensDosParametrosOuDaPagina) {
  const struct {
    TMargens m;
    double x0, y0, direita;
  } casos[] = {
      {{0, 0, 0, 5}, 0, 0, 0},     // not all zero: used as they are
      {{0, 0, 0, 0}, 12, 12, 12},  // all zero: the page's
      {{20, 15, 10, 0}, 20, 15, 10},
  };
  for (const auto& c : casos) {
    TModeloParams p;
    p.Margens = c.m;
    const auto g = Desenhar(p);
    const auto l = g.De(QStringLiteral("Linha"));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_DOUBLE_EQ(l[0].x, c.x0);
    EXPECT_DOUBLE_EQ(l[0].x2, 210 - c.direita);
    EXPECT_DOUBLE_EQ(g.Texto(QStringLiteral("Documento")).y, c.y0 + 17);
    // The document line starts 33 mm right of the left margin: the 30 mm logo width plus 3 mm
    // spacing.
    EXPECT_DOUBLE_EQ(g.Texto(QStringLiteral("Documento")).x, c.x0 + 33);
  }
}

// Shows which parameters AdicionarModeloPadrao copies and which it replaces with defaults. A zero
// text colour is kept, but a zero secondary colour becomes 0x656565. Blank font becomes Arial, a
// blank system line becomes empty, and a negative logo width or zero spacing take 30 and 3.
TEST(ModeloPadrao, RegrasDeCopiaDosParametros) {
  TModeloParams p;
  p.Margens = MargensPadrao();
  p.CorDoTexto = 0;            // black never replaces a default
  p.CorSecundaria = 0;
  p.CorTema = 0x123456;
  p.Fonte = QStringLiteral("   ");
  p.TituloDocumento = QStringLiteral("  Lista  ");  // copied untrimmed, drawn trimmed
  p.LinhaSistema = QStringLiteral(" ");
  p.LogoLargura = -5;
  p.Espacamento = 0;
  TPagina pg;
  AdicionarModeloPadrao(&pg, p);
  // The template adds exactly one element, and that element holds the adjusted copy of the
  // parameters in P.
  ASSERT_EQ(pg.Elementos.size(), 1u);
  const auto* e = dynamic_cast<TElementoModeloPadrao*>(pg.Elementos[0].get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->P.CorDoTexto, 0);
  EXPECT_EQ(e->P.CorSecundaria, 0x656565);
  EXPECT_EQ(e->P.CorDaBorda, 0xDDD4D0);
  EXPECT_EQ(e->P.CorTema, 0x123456);
  // The light theme colour comes from CorPrimariaEscura, not from the CorTema given here.
  EXPECT_EQ(e->P.CorTemaClara, ClarearCor(CorPrimariaEscura, 85));
  EXPECT_EQ(e->P.Fonte, QStringLiteral("Arial"));
  EXPECT_EQ(e->P.TituloDocumento, QStringLiteral("  Lista  "));
  EXPECT_TRUE(e->P.LinhaSistema.isEmpty());
  EXPECT_DOUBLE_EQ(e->P.LogoLargura, 30);
  EXPECT_DOUBLE_EQ(e->P.Espacamento, 3);
  EXPECT_DOUBLE_EQ(e->P.Largura, 210);
  // Page size comes from the TPagina, which is left at its default here, and is 210 × 297 mm.
  EXPECT_DOUBLE_EQ(e->P.Altura, 297);
  TRenderizadorGravador g;
  e->Desenhar(g);
  // The document title is drawn trimmed, in the theme colour and bold, even though P keeps the
  // untrimmed text.
  EXPECT_EQ(g.Texto(QStringLiteral("Lista")).cor, 0x123456);
  EXPECT_EQ(g.Texto(QStringLiteral("CIRANDUVEL")).cor, 0x656565);
  EXPECT_TRUE(g.Texto(QStringLiteral("Lista")).negrito);
}

// The cases agree with a header height that is the largest of 22 mm, the logo height, and the QR
// side plus 5.5 mm. The QR term counts only while the QR block shows, and default parameters give
// 30 mm from the logo.
TEST(ModeloPadrao, AlturaDoCabecalho) {
  const QByteArray qr = PngPequeno();
  const QByteArray vazio;
  TModeloParams zeros;
  EXPECT_DOUBLE_EQ(AlturaCabecalho(zeros), 22);
  EXPECT_DOUBLE_EQ(AlturaCabecalho(TElementoModeloPadrao().P), 30);
  TModeloParams comQr;
  comQr.TituloLink = QStringLiteral("Acesse");
  comQr.ImagemQR = &qr;
  comQr.TamanhoQR = 22;
  EXPECT_DOUBLE_EQ(AlturaCabecalho(comQr), 27.5);
  // An empty picture does not count as a QR image.
  comQr.ImagemQR = &vazio;  // an empty picture and no text: no QR block
  EXPECT_DOUBLE_EQ(AlturaCabecalho(comQr), 22);
  comQr.TextoQR = QStringLiteral("https://x.org");
  EXPECT_DOUBLE_EQ(AlturaCabecalho(comQr), 27.5);
  comQr.TituloLink = QStringLiteral("   ");
  // A blank link title hides the QR block even when QR text is present.
  EXPECT_DOUBLE_EQ(AlturaCabecalho(comQr), 22);
  comQr.LogoAltura = 40;
  EXPECT_DOUBLE_EQ(AlturaCabecalho(comQr), 40);
}

// Renderizar always sets monochrome mode, metadata and footer, then starts the document. It frames
// every page with NovaPagina and FinalizarPagina and finishes the document, even when there are no
// pages.
TEST(Documento, OrdemDasChamadasEPaginas) {
  {
    TDocumentoRelatorio vazio;
    TRenderizadorGravador g;
    vazio.Renderizar(g);
    EXPECT_EQ(g.Ops(), (QStringList{"DefinirMonocromatico", "DefinirMetadados", "DefinirRodape", "IniciarDocumento",
                                    "FinalizarDocumento"}));
  }
  TDocumentoRelatorio d;
  d.Titulo = QStringLiteral("T");
  d.Autor = QStringLiteral("A");
  d.Assunto = QStringLiteral("S");
  d.PalavrasChave = QStringLiteral("K");
  d.Monocromatico = true;
  d.RodapeCentro = QStringLiteral("c");
  TPagina* p1 = d.AdicionarPagina(210, 297, 1);
  d.AdicionarPagina(297, 210, 1);
  d.AdicionarPagina(100, 50, 0);
  // AdicionarPagina gives a new page 12 mm margins.
  EXPECT_DOUBLE_EQ(p1->Margens.Esquerda, 12);
  // An image element with no picture bytes and a QR element with blank text produce no renderer
  // calls, so page 1 records only the text.
  auto* img = p1->Novo<TElementoImagem>();  // empty: drawn as nothing
  img->Largura = 10;
  auto* qr = p1->Novo<TElementoQRCode>();  // blank text: drawn as nothing
  qr->Texto = QStringLiteral("   ");
  AdicionarTexto(p1, QStringLiteral("Arial"), 1, 2, 0, QStringLiteral("a"), 10, false, 0, 0, false);
  TRenderizadorGravador g;
  d.Renderizar(g);
  EXPECT_EQ(g.Ops(), (QStringList{"DefinirMonocromatico", "DefinirMetadados", "DefinirRodape", "IniciarDocumento",
                                  "NovaPagina", "Texto", "FinalizarPagina", "NovaPagina", "FinalizarPagina",
                                  "NovaPagina", "FinalizarPagina", "FinalizarDocumento"}));
  EXPECT_TRUE(g.c[0].flag);
  EXPECT_EQ(g.c[1].textos, (QStringList{"T", "A", "S", "K"}));
  // The footer texts reach the renderer as left, centre and right, with unset sides as empty
  // strings.
  EXPECT_EQ(g.c[2].textos, (QStringList{"", "c", ""}));
  const auto paginas = g.De(QStringLiteral("NovaPagina"));
  ASSERT_EQ(paginas.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Each page is told its own 1-based number and the document's page count.
    EXPECT_EQ(paginas[i].numero, i + 1);
    EXPECT_EQ(paginas[i].total, 3);
  }
  // A 297 × 210 page is passed on as given; width and height are not exchanged for orientation 1.
  EXPECT_DOUBLE_EQ(paginas[1].largura, 297);  // never swapped for landscape
  EXPECT_EQ(paginas[1].orientacao, 1);
  // Rendering leaves the model as it was: the same document renders twice alike.
  TRenderizadorGravador g2;
  d.Renderizar(g2);
  EXPECT_EQ(g2.Ops(), g.Ops());
}

// AdicionarRecurso keeps its own copy of the bytes. Changing the source afterwards does not reach
// the stored resource, and the returned pointer reads the document's copy.
TEST(Documento, RecursosEImagensSaoCopias) {
  TDocumentoRelatorio d;
  QByteArray origem("abc");
  const QByteArray* r = d.AdicionarRecurso(origem);
  origem[0] = 'x';
  EXPECT_EQ(*r, QByteArray("abc"));
  TElementoImagem e;
  // CarregarDeStream fills Imagem from the pointed bytes, and a null pointer leaves Imagem empty.
  e.CarregarDeStream(r);
  EXPECT_EQ(e.Imagem, QByteArray("abc"));
  e.CarregarDeStream(nullptr);
  EXPECT_TRUE(e.Imagem.isEmpty());
}

// QuebrarTexto splits at any whitespace, including newlines, CRLF and tabs, and rejoins words with
// single spaces. Quote marks stay on their words. A word wider than the limit takes a line of its
// own whole, and blank input gives no lines.
TEST(QuebrarTexto, AspasQuebrasEPalavrasLongas) {
  const QString f = QStringLiteral("Arial");
  const struct {
    QString texto;
    double largura;
    QStringList linhas;
  } casos[] = {
      {QStringLiteral("Diga \"olá mundo\" agora"), 500, {QStringLiteral("Diga \"olá mundo\" agora")}},
      {QStringLiteral("Diga \"olá mundo\" agora"), 1,
       {QStringLiteral("Diga"), QStringLiteral("\"olá"), QStringLiteral("mundo\""), QStringLiteral("agora")}},
      {QStringLiteral("um\ndois\r\ntrês"), 500, {QStringLiteral("um dois três")}},
      {QStringLiteral("  um \t  dois  "), 500, {QStringLiteral("um dois")}},
      {QStringLiteral("Paralelepípedo"), 2, {QStringLiteral("Paralelepípedo")}},
      {QStringLiteral("alfa beta"), 2, {QStringLiteral("alfa"), QStringLiteral("beta")}},
      {QStringLiteral("   "), 100, {}},
      {QString(), 100, {}},
  };
  // Each case wraps at 10 pt and 96 dpi, with the width in mm.
  for (const auto& c : casos) EXPECT_EQ(QuebrarTexto(f, 10, c.texto, c.largura, 96), c.linhas) << c.texto.toStdString();
  // The width is respected: every line of a long paragraph fits, and joining the lines gives the words back.
  const QString longo = QStringLiteral("A votação será realizada no pátio da escola, das oito às dezessete horas, "
                                       "com a presença dos mesários e dos fiscais de cada chapa inscrita.");
  const QStringList l = QuebrarTexto(f, 12, longo, 60, 96);
  // A 60 mm limit at 12 pt must yield several lines for this paragraph.
  EXPECT_GE(l.size(), 3);
  for (const QString& linha : l) EXPECT_LE(MedirLarguraTextoMm(f, 12, linha, 96), 60.0) << linha.toStdString();
  // Rejoining with single spaces gives the text back only because the paragraph has no doubled
  // blanks.
  EXPECT_EQ(l.join(QLatin1Char(' ')), longo);
  // Counting lines splits at control characters too.
  EXPECT_EQ(ContarLinhas(f, 10, false, QStringLiteral("um\tdois"), 100), 1);
}

// Each Adicionar helper appends one element whose drawing becomes one renderer call, in the order
// they were added.
TEST(ComponentesDaPagina, Adicionadores) {
  TPagina pg;
  AdicionarCaixa(&pg, 1, 2, 3, 4, 0x112233, 1.5);
  AdicionarLinhaH(&pg, 10, 20, 30, 0.5, 0x445566);
  AdicionarLinhaV(&pg, 40, 50, 60, 0.2, 0x778899);
  AdicionarTexto(&pg, QStringLiteral("Arial"), 5, 6, 7, QStringLiteral("t"), 11, true, 2, 0xABCDEF, true);
  AdicionarRetangulo(&pg, 1, 1, 2, 2, 0.3, 0x1, 0x2, 0);
  TRenderizadorGravador g;
  for (const auto& e : pg.Elementos) e->Desenhar(g);
  ASSERT_EQ(g.c.size(), 5u);
  EXPECT_EQ(g.c[0].op, QStringLiteral("Retangulo"));
  // AdicionarCaixa draws a filled rectangle with no border width, using one colour for both line
  // and fill; its last argument becomes the corner radius.
  EXPECT_DOUBLE_EQ(g.c[0].espessura, 0);
  EXPECT_EQ(g.c[0].cor, 0x112233);
  EXPECT_EQ(g.c[0].cor2, 0x112233);
  EXPECT_DOUBLE_EQ(g.c[0].raio, 1.5);
  EXPECT_EQ(g.c[1].op, QStringLiteral("Linha"));
  EXPECT_DOUBLE_EQ(g.c[1].x, 10);
  EXPECT_DOUBLE_EQ(g.c[1].y, 20);
  EXPECT_DOUBLE_EQ(g.c[1].x2, 30);
  // A horizontal line keeps y for both ends, and a vertical one keeps x.
  EXPECT_DOUBLE_EQ(g.c[1].y2, 20);
  EXPECT_DOUBLE_EQ(g.c[2].x, 40);
  EXPECT_DOUBLE_EQ(g.c[2].x2, 40);
  EXPECT_DOUBLE_EQ(g.c[2].y, 50);
  EXPECT_DOUBLE_EQ(g.c[2].y2, 60);
  // The AdicionarTexto arguments after the size are bold, alignment, colour and wrap. The call
  // never asks for italics.
  EXPECT_EQ(g.c[3].alinhamento, 2);
  EXPECT_TRUE(g.c[3].quebra);
  EXPECT_FALSE(g.c[3].italico);
  EXPECT_EQ(g.c[3].tamanho, 11);
  // An unassigned page takes nothing and does not fail.
  AdicionarCaixa(nullptr, 1, 2, 3, 4, 0, 0);
  AdicionarTexto(nullptr, QString(), 0, 0, 0, QString(), 1, false, 0, 0, false);
}

// A table header is one background rectangle the width of all its columns, plus one bold label per
// column, inset by the last argument. Columns adding up to zero width, or no columns at all, add
// nothing.
TEST(ComponentesDaPagina, CabecalhoDeTabela) {
  {
    TPagina pg;
    AdicionarCabecalhoTabela(&pg, QStringLiteral("Arial"), 10, 20, 8, {{QStringLiteral("A"), 0, 0}}, 0x1, 0x2, 1);
    AdicionarCabecalhoTabela(&pg, QStringLiteral("Arial"), 10, 20, 8, {}, 0x1, 0x2, 1);
    EXPECT_TRUE(pg.Elementos.empty());
  }
  TPagina pg;
  AdicionarCabecalhoTabela(&pg, QStringLiteral("Arial"), 10, 20, 8,
                           {{QStringLiteral("Nome"), 50, 0}, {QStringLiteral("Votos"), 30, 2}}, 0xEEEEEE, 0x333333, 1.5);
  TRenderizadorGravador g;
  for (const auto& e : pg.Elementos) e->Desenhar(g);
  ASSERT_EQ(g.c.size(), 3u);
  EXPECT_EQ(g.c[0].op, QStringLiteral("Retangulo"));
  // The background spans 50 + 30 = 80 mm and is as tall as the height argument, 8.
  EXPECT_DOUBLE_EQ(g.c[0].largura, 80);
  EXPECT_DOUBLE_EQ(g.c[0].altura, 8);
  EXPECT_EQ(g.c[0].cor2, 0xEEEEEE);
  const TChamada nome = g.Texto(QStringLiteral("Nome"));
  const TChamada votos = g.Texto(QStringLiteral("Votos"));
  // The first label starts at 10 + 1.5 = 11.5 and is 50 − 2 × 1.5 = 47 mm wide.
  EXPECT_DOUBLE_EQ(nome.x, 11.5);
  EXPECT_DOUBLE_EQ(nome.y, 22);
  EXPECT_DOUBLE_EQ(nome.largura, 47);
  EXPECT_EQ(votos.alinhamento, 2);
  // The right-aligned column ends at the row's right edge less the inset: 10 + 80 − 1.5 = 88.5.
  EXPECT_DOUBLE_EQ(votos.x + votos.largura, 10 + 80 - 1.5);  // against the right edge less the inset
  EXPECT_EQ(votos.tamanho, 9);
  EXPECT_TRUE(votos.negrito);
  EXPECT_FALSE(votos.quebra);
  EXPECT_EQ(votos.cor, 0x333333);
}

// AdicionarCaixaLimitada makes the box reach from y down to the limit and reports that height in
// its last argument. A y past the limit gives zero. For example, y 80 with limit 90 gives 10 even
// with a minimum of 40, and y 10 with limit 200 gives 190.
TEST(ComponentesDaPagina, CaixaLimitada) {
  const struct {
    double y, limite, minimo, altura;
  } casos[] = {{100, 90, 0, 0}, {80, 90, 40, 10}, {10, 200, 5, 190}, {50, 50, 0, 0}};
  for (const auto& c : casos) {
    TPagina pg;
    double h = -1;
    AdicionarCaixaLimitada(&pg, 5, c.y, 100, c.limite, 0.3, 0x1, 0x2, 2, c.minimo, h);
    EXPECT_DOUBLE_EQ(h, c.altura);
    // A rectangle is added even when its height is zero.
    ASSERT_EQ(pg.Elementos.size(), 1u);
    const auto* r = dynamic_cast<TElementoRetangulo*>(pg.Elementos[0].get());
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->Altura, c.altura);
    EXPECT_DOUBLE_EQ(r->Y, c.y);
  }
  double h = -1;
  AdicionarCaixaLimitada(nullptr, 0, 0, 1, 100, 0, 0, 0, 0, 0, h);
  // With a null page the height output is still written, as zero.
  EXPECT_DOUBLE_EQ(h, 0);
}

// ModoCor 1 selects monochrome. The palette's colours are then fixed values, whatever election
// colour is given.
TEST(ComponentesDaPagina, PaletaDoModelo) {
  TOpcoesImpressao mono;
  mono.ModoCor = 1;
  mono.UsarCorVotacao = true;
  mono.Cor = 0x00FF00;
  const TPaletaModelo m = PaletaDoModelo(mono);
  EXPECT_TRUE(m.Monocromatico);
  EXPECT_EQ(m.CorTema, 0xFFFFFF);
  EXPECT_EQ(m.CorDoTexto, 0xFFFFFF);
  EXPECT_EQ(m.CorSecundaria, 0xC0C0C0);
  EXPECT_EQ(m.CorTemaClara, 0);
  EXPECT_EQ(m.CorRealce, 0xFFFFFF);

  const struct {
    bool usar;
    TColor cor, base;
  } casos[] = {
      {true, clNone, CorPrimariaEscura},
      {false, 0x3344AA, CorPrimariaEscura},
      {true, 0x3344AA, AjustarCorParaFundo(0x3344AA, 0xFFFFFF)},
      {true, 0xF0F8FF, AjustarCorParaFundo(0xF0F8FF, 0xFFFFFF)},
  };
  for (const auto& c : casos) {
    TOpcoesImpressao o;
    o.ModoCor = 7;  // anything but 1 is colour
    o.UsarCorVotacao = c.usar;
    o.Cor = c.cor;
    const TPaletaModelo p = PaletaDoModelo(o);
    EXPECT_FALSE(p.Monocromatico);
    // Every derived tone is computed from the chosen base: lighter by 85, darker by 20, 18% mixed
    // toward white, and a fixed accent mixed 35% toward the base.
    EXPECT_EQ(p.CorTema, c.base);
    EXPECT_EQ(p.CorTemaClara, ClarearCor(c.base, 85));
    EXPECT_EQ(p.CorTemaEscura, EscurecerCor(c.base, 20));
    EXPECT_EQ(p.CorTema18, MisturarCores(c.base, 0xFFFFFF, 0.18));
    EXPECT_EQ(p.CorRealceTom, MisturarCores(0x0B86B8, c.base, 0.35));
    EXPECT_EQ(p.CorFundoNota, 0xE8F9FF);
    EXPECT_EQ(p.CorDaBorda, 0xDDD4D0);
  }
  // A pale election colour is darkened until it reads on white.
  EXPECT_GE(RazaoContraste(LuminanciaRelativa(casos[3].base), 1.0), RazaoContraste(LuminanciaRelativa(0xF0F8FF), 1.0));
  EXPECT_NE(casos[3].base, 0xF0F8FF);
}
