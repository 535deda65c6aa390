/*
 * Checks the visual helpers through their results. It covers how a button's object name maps to an
 * icon resource, and how icons load with a fallback. It covers the style record and icon state
 * that each button style leaves, the hover and enable handlers, styling applied over whole widget
 * trees, switch colours and painting, and the aspect-keeping crop and scale of pictures. It also
 * covers PNG and JPEG export. Most tests need only widgets; VisualComBanco adds a fresh database
 * so the log lines written for a missing icon can be read back and counted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "visual/flexiswitch.h"
#include "visual/uvisual.h"
#include "core/udat.h"
#include "core/ulog.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

// Each case maps an object name to its icon base through BaseIconeBotao. A name the table does not
// know comes back unchanged, the lookup is case-sensitive, and the empty name gives the empty
// base.
TEST(IconesDosBotoes, NomeBaseDaTabelaOuOProprioNome) {
  const struct {
    const char* botao;
    const char* base;
  } casos[] = {
      {"Bdown", "down"},           {"Bface1", "bface"},         {"Binst1", "Binst"},
      {"Bshare1", "Bshare"},       {"Bup", "up"},               {"Bcarapagar", "lixo"},
      {"Bconapagarimage", "lixo"}, {"Blogolimpar", "lixo"},     {"Bloglimpar", "blimpar"},
      {"Bgruvazio", "blimpar"},    {"Bgruadi", "adi"},          {"Belesal", "save"},
      {"Bconimagem", "abrir"},     {"Beledoc", "blocalizar"},   {"Belecomo", "bhelp"},
      {"Brescartaz", "bicar"},     {"BcsvR", "bcsv"},           {"Bok", "Bsim"},
      {"Bqrsalvar", "Bsim"},       {"Bqrexcluir", "Bnao"},      {"BgruR", "Bgru"},
      {"BcancelarG", "Bcan"},      {"Bata", "Blist"},           {"Blogo", "Bprocurar"},
      {"Bsomcon", "Bsom"},         {"Bcom", "Play"},            {"Bplaycar", "Play"},
      {"BcopiarR", "bvduplicar"},  {"Blogcopiar", "bvduplicar"}, {"Bgrueditar", "Beditar"},
      {"burnaencerrar", "Bcancel"}, {"Bvotadicancelar", "Bcancel"}, {"Bgerarsomcon", "Baudiogerar"},
      // not in the table: its own name; letter case counts
      {"Bvot", "Bvot"},            {"bdown", "bdown"},          {"BURNAENCERRAR", "BURNAENCERRAR"},
      {"", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(BaseIconeBotao(QString::fromLatin1(c.botao)), QString::fromLatin1(c.base)) << c.botao;

  // The resource name is the base plus a suffix for the state: 0 gives _B, 1 gives _C and 2 gives
  // _P. A name missing from the table uses itself as the base, so Bvot in state 2 becomes Bvot_P.
  EXPECT_EQ(NomeRecursoIcone(QStringLiteral("Bcarapagar"), 0), QStringLiteral("lixo_B"));
  EXPECT_EQ(NomeRecursoIcone(QStringLiteral("Bcarapagar"), 1), QStringLiteral("lixo_C"));
  EXPECT_EQ(NomeRecursoIcone(QStringLiteral("Bvot"), 2), QStringLiteral("Bvot_P"));
}

TEST(IconesDosBotoes, CarregaPorEstadoEMantemOIconeQuandoFalta) {
  QPushButton b;
  b.setObjectName(QStringLiteral("Bcarapagar"));
  // Asserted first, because without the compiled resource the success path below would not be
  // exercised at all.
  ASSERT_TRUE(QFile::exists(QStringLiteral(":/icones/lixo_B.png")));
  EXPECT_TRUE(AplicarIconeBotao(&b, 0));
  // The loaded resource name is kept in the dynamic property RecursoIcone, so later checks can see
  // which picture is on the button.
  EXPECT_EQ(b.property("RecursoIcone").toString(), QStringLiteral("lixo_B"));
  EXPECT_FALSE(b.icon().isNull());
  // The cache key identifies the icon's data; comparing it later proves a failed load left the
  // same icon in place.
  const qint64 chave = b.icon().cacheKey();

  // Here the state-2 resource would be BsemIconeNenhum_P, which does not exist, so the call
  // returns false without touching the icon or the property.
  b.setObjectName(QStringLiteral("BsemIconeNenhum"));
  EXPECT_FALSE(AplicarIconeBotao(&b, 2));
  EXPECT_EQ(b.icon().cacheKey(), chave);  // keeps the old icon
  EXPECT_EQ(b.property("RecursoIcone").toString(), QStringLiteral("lixo_B"));
  b.click();  // and still works
}

// EstiloDoBotao reads back the TEstiloBotao record that each styling call stores. The standard
// look is a white background with hover weight 0 and pressed weight 1, and its style sheet must
// carry the colour literal and an 8px radius.
TEST(EstilosDosBotoes, PadraoCorMenuEAzulClaro) {
  QPushButton b;
  b.setObjectName(QStringLiteral("Bvot"));

  EstilizarBotaoPadrao(&b);
  TEstiloBotao e = EstiloDoBotao(&b);
  EXPECT_EQ(e.normalFundo, CorBranca);
  EXPECT_EQ(e.normalFonte, CorTexto);
  EXPECT_EQ(e.desabilitadoFonte, CorDesabilitada);
  EXPECT_EQ(e.hoverFundo, CorPrimaria);
  EXPECT_EQ(e.hoverFonte, CorBranca);
  EXPECT_EQ(e.hoverPeso, 0);
  EXPECT_EQ(e.pressionadoFundo, CorPrimariaEscura);
  EXPECT_EQ(e.pressionadoPeso, 1);
  EXPECT_TRUE(b.styleSheet().contains(QStringLiteral("#00B26F")));
  EXPECT_TRUE(b.styleSheet().contains(QStringLiteral("border-radius: 8px")));

  // The menu-active look replaces the normal colours and the hover weight but keeps the pressed
  // background from the standard look. Its icon state is 0, the one that goes with white text.
  EstilizarBotaoMenuAtivo(&b);
  e = EstiloDoBotao(&b);
  EXPECT_EQ(e.normalFundo, CorPrimaria);
  EXPECT_EQ(e.normalFonte, CorBranca);
  EXPECT_EQ(e.hoverPeso, 1);
  EXPECT_EQ(e.pressionadoFundo, CorPrimariaEscura);  // kept from the standard look
  EXPECT_EQ(b.property("EstadoIcone").toInt(), 0);

  // Each row gives a background, the text colour it must get, and the icon state: amber takes dark
  // text and state 2, the two dark colours take white text and state 0. Hover is the colour
  // lightened by 10 with contrasting text, and pressed is EscurecerCor20 of the colour with the
  // same text.
  const struct {
    TColor cor;
    TColor fonte;
    int icone;
  } cores[] = {{CorAmbar, 0x222222, 2}, {CorPrimariaEscura, clWhite, 0}, {CorAzulEscura, clWhite, 0}};
  for (const auto& c : cores) {
    EstilizarBotaoCor(&b, c.cor);
    e = EstiloDoBotao(&b);
    EXPECT_EQ(e.normalFundo, c.cor);
    EXPECT_EQ(e.normalFonte, c.fonte);
    EXPECT_EQ(e.hoverFundo, ClarearCor(c.cor, 10));
    EXPECT_EQ(e.hoverFonte, CorTextoContraste(ClarearCor(c.cor, 10)));
    EXPECT_EQ(e.pressionadoFundo, EscurecerCor20(c.cor));
    EXPECT_EQ(e.pressionadoFonte, c.fonte);
    EXPECT_EQ(e.pressionadoPeso, 1);
    EXPECT_EQ(b.property("EstadoIcone").toInt(), c.icone);
  }

  // The light blue look lightens by 20 on hover instead of 10 and keeps dark text, hence icon
  // state 2.
  EstilizarBotaoAzulClaro(&b);
  e = EstiloDoBotao(&b);
  EXPECT_EQ(e.normalFundo, CorAzulClara);
  EXPECT_EQ(e.hoverFundo, ClarearCor(CorAzulClara, 20));
  EXPECT_EQ(e.normalFonte, 0x222222);
  EXPECT_EQ(b.property("EstadoIcone").toInt(), 2);
}

// The icon state follows the button: 1 when disabled, 0 for white text and 2 for dark text. Hover
// and leave each compute their own state.
TEST(EstilosDosBotoes, HabilitarDesabilitarEIconesDePassagem) {
  QWidget raiz;
  auto* b = new QPushButton(&raiz);
  b->setObjectName(QStringLiteral("Bcareditar"));
  EstilizarBotaoPadrao(b);

  DesabilitarBotao(b);
  EXPECT_FALSE(b->isEnabled());
  EXPECT_EQ(b->property("EstadoIcone").toInt(), 1);
  EXPECT_EQ(EstadoIconeAoSair(b), 1);
  EXPECT_EQ(EstadoIconeAoEntrar(b), 1);  // hovering a disabled button keeps its disabled icon

  // Enabling recomputes the state from the current style, so the standard look goes back to 2 and
  // not to the state it had before disabling.
  HabilitarBotao(b);
  EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(b->property("EstadoIcone").toInt(), 2);  // dark text on white
  EXPECT_EQ(EstadoIconeAoEntrar(b), 0);              // white text on hover
  EXPECT_EQ(EstadoIconeAoSair(b), 2);

  // The same HabilitarBotao call gives 0 here, because the dark blue style has white text.
  EstilizarBotaoCor(b, CorAzulEscura);
  HabilitarBotao(b);
  EXPECT_EQ(b->property("EstadoIcone").toInt(), 0);

  EstilizarBotaoAzulClaro(b);
  EXPECT_EQ(EstadoIconeAoEntrar(b), 2);  // hover stays light: dark text

  // The hover handlers run from the mouse entering and leaving.
  EstilizarBotaoPadrao(b);
  LigarIconesAoPassar(&raiz);
  LigarIconesAoPassar(&raiz);  // a second call does not double the filter
  // Plain Enter and Leave events go to the button, so the installed filter runs without a visible
  // window or a real pointer. The state then becomes the value EstadoIconeAoEntrar gave (0) and
  // goes back to EstadoIconeAoSair's value (2).
  QEvent entrar(QEvent::Enter);
  QApplication::sendEvent(b, &entrar);
  EXPECT_EQ(b->property("EstadoIcone").toInt(), 0);
  QEvent sair(QEvent::Leave);
  QApplication::sendEvent(b, &sair);
  EXPECT_EQ(b->property("EstadoIcone").toInt(), 2);
}

// EstilizarBotoes reaches a button two levels down and resets both a and c to the standard white
// look. It skips the one named Bupdate, which keeps its amber.
TEST(EstilosDosBotoes, EstilizarBotoesAlcancaTodosMenosBupdate) {
  QWidget raiz;
  auto* painel = new QWidget(&raiz);
  auto* fundo = new QWidget(painel);
  auto* a = new QPushButton(&raiz);
  a->setObjectName(QStringLiteral("Bvot"));
  auto* c = new QPushButton(fundo);
  c->setObjectName(QStringLiteral("Bcarsal"));
  auto* u = new QPushButton(fundo);
  u->setObjectName(QStringLiteral("Bupdate"));
  EstilizarBotaoCor(a, CorAmbar);
  EstilizarBotaoCor(c, CorAmbar);
  EstilizarBotaoCor(u, CorAmbar);
  EstilizarBotoes(&raiz);
  EXPECT_EQ(EstiloDoBotao(a).normalFundo, CorBranca);
  EXPECT_EQ(EstiloDoBotao(c).normalFundo, CorBranca);
  EXPECT_EQ(EstiloDoBotao(u).normalFundo, CorAmbar);
}

// EstilizarSwitches finds switches at any depth and matches names without regard to case: the
// voice, voter and privacy switches get a white background, while CheckLink gets CorFundo. It
// overwrites the red on-colour set just before for all four.
TEST(Switches, CoresPorNomeSemDistinguirCaixa) {
  QWidget raiz;
  auto* fundo = new QWidget(new QWidget(&raiz));
  auto* voz = new TFlexiSwitch(fundo, QStringLiteral("CheckVoz"));
  auto* eleitor = new TFlexiSwitch(&raiz, QStringLiteral("Checkeleitor"));
  auto* priv = new TFlexiSwitch(&raiz, QStringLiteral("CHECKPRIVACIDADE"));
  auto* link = new TFlexiSwitch(fundo, QStringLiteral("CheckLink"));
  for (TFlexiSwitch* s : {voz, eleitor, priv, link}) s->DefinirCorLigado(Qt::red);
  EstilizarSwitches(&raiz);
  for (TFlexiSwitch* s : {voz, eleitor, priv}) EXPECT_EQ(s->CorFundo(), CorParaQColor(CorBranca)) << qPrintable(s->objectName());
  EXPECT_EQ(link->CorFundo(), CorParaQColor(CorFundo));
  for (TFlexiSwitch* s : {voz, eleitor, priv, link}) {
    EXPECT_EQ(s->CorBotao(), CorParaQColor(CorBranca));
    EXPECT_EQ(s->CorLigado(), CorParaQColor(CorPrimaria));
    EXPECT_EQ(s->CorDesligado(), CorParaQColor(CorBorda));
  }
}

TEST(Switches, LigadoComBotaoADireita) {
  TFlexiSwitch s(nullptr, QStringLiteral("CheckVoz"));
  s.resize(50, 26);
  EXPECT_EQ(s.objectName(), QStringLiteral("CheckVoz"));
  EXPECT_TRUE(s.isCheckable());
  int mudancas = 0;
  QObject::connect(&s, &QAbstractButton::toggled, [&](bool) { ++mudancas; });
  // grab paints the 50x26 switch off-screen, so the samples on row 13 (the vertical middle) read
  // its actual colours without showing it.
  auto amostra = [&](int x) { return s.grab().toImage().pixelColor(x, 13); };

  EXPECT_FALSE(s.isChecked());
  EXPECT_EQ(amostra(12), CorParaQColor(CorBranca));  // knob on the left
  EXPECT_EQ(amostra(40), CorParaQColor(CorBorda));   // off track on the right

  s.click();
  EXPECT_TRUE(s.isChecked());
  EXPECT_EQ(mudancas, 1);
  EXPECT_EQ(amostra(38), CorParaQColor(CorBranca));   // knob on the right
  EXPECT_EQ(amostra(10), CorParaQColor(CorPrimaria));  // on colour on the left

  {
    const QSignalBlocker bloqueio(&s);  // set from stored data without the handler
    s.setChecked(false);
  }
  // The signal blocker kept toggled from firing, so the count is still the one from click.
  EXPECT_EQ(mudancas, 1);
  EXPECT_FALSE(s.isChecked());
}

namespace {
// Columns: red | green | blue, each a third (or band) of the picture.
QImage Faixas(int w, int h, bool vertical) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each band is measured along x, or along y when vertical, of the total. For a width of
      // 1000, x below 250 is red, 750 and above is blue, and 250 to 749 is green.
      const int pos = vertical ? y : x, total = vertical ? h : w;
      img.setPixelColor(x, y, pos < total / 4 ? Qt::red : (pos >= total - total / 4 ? Qt::blue : Qt::green));
    }
  return img;
}
}  // namespace

// RetanguloMantido returns the largest centred part of an sw x sh source with the w:h aspect, and
// reports whether the sides or the top and bottom were cut. For example, 1920x1080 into a square
// keeps 1080 wide, starting at (1920 - 1080) div 2 = 420.
TEST(AjusteDeImagem, RetanguloMantidoPorTabela) {
  const struct {
    int sw, sh, w, h;
    QRect esperado;
    bool lados, topoBase;
  } casos[] = {
      {1000, 500, 512, 512, QRect(250, 0, 500, 500), true, false},
      {500, 1000, 512, 512, QRect(0, 250, 500, 500), false, true},
      {1920, 1080, 512, 512, QRect(420, 0, 1080, 1080), true, false},
      {512, 512, 512, 512, QRect(0, 0, 512, 512), false, false},
      {300, 200, 150, 100, QRect(0, 0, 300, 200), false, false},   // same aspect: nothing cut
      {5, 2, 5, 4, QRect(1, 0, 2, 2), true, false},                // 2 x 1.25 = 2.5 -> 2 (half to even)
      {2, 5, 4, 5, QRect(0, 1, 2, 2), false, true},                // 2 / 0.8 = 2.5 -> 2
      {7, 2, 7, 4, QRect(1, 0, 4, 2), true, false},                // 2 x 1.75 = 3.5 -> 4, from (7 - 4) div 2
      {1, 1000, 1000, 1, QRect(0, 499, 1, 1), false, true},        // never below one pixel
  };
  for (const auto& c : casos) {
    // The flags are reset before each call, so a true left over from an earlier case cannot make a
    // case pass.
    bool lados = false, topo = false;
    EXPECT_EQ(RetanguloMantido(c.sw, c.sh, c.w, c.h, lados, topo), c.esperado) << c.sw << "x" << c.sh;
    EXPECT_EQ(lados, c.lados);
    EXPECT_EQ(topo, c.topoBase);
  }
}

// AjustarImagemNaCaixa crops the centre to the box's aspect and then scales it. The 500 x 500
// middle of 1000 x 500 spans x 250 to 749, which is all green, so every sampled column of the
// result is green.
TEST(AjusteDeImagem, CortaOCentroEEscalaParaACaixa) {
  bool cortou = false, lados = false, topo = false;
  // 1000 x 500: the middle 500 x 500 (all green) becomes 512 x 512.
  QImage r = AjustarImagemNaCaixa(Faixas(1000, 500, false), 512, 512, cortou, lados, topo);
  EXPECT_EQ(r.size(), QSize(512, 512));
  EXPECT_TRUE(cortou);
  EXPECT_TRUE(lados);
  EXPECT_FALSE(topo);
  for (int x : {0, 255, 511}) EXPECT_EQ(r.pixelColor(x, 256), QColor(Qt::green)) << x;

  // With vertical bands the top and bottom are cut instead, so the first and last rows are green
  // too.
  r = AjustarImagemNaCaixa(Faixas(500, 1000, true), 512, 512, cortou, lados, topo);
  EXPECT_TRUE(cortou && topo && !lados);
  for (int y : {0, 511}) EXPECT_EQ(r.pixelColor(256, y), QColor(Qt::green));

  // A square source in a square box needs no crop, only scaling, so the red left edge and the blue
  // right edge survive at the corners.
  r = AjustarImagemNaCaixa(Faixas(256, 256, false), 512, 512, cortou, lados, topo);
  EXPECT_FALSE(cortou || lados || topo);
  EXPECT_EQ(r.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(r.pixelColor(511, 0), QColor(Qt::blue));

  // A null image still yields a box-sized image, and no crop is reported.
  r = AjustarImagemNaCaixa(QImage(), 64, 32, cortou, lados, topo);
  EXPECT_EQ(r.size(), QSize(64, 32));
  EXPECT_FALSE(cortou);

  QLabel rotulo;
  rotulo.setPixmap(QPixmap::fromImage(Faixas(1000, 500, false)));
  // The label overload works from the label's pixmap, so the wide picture is cut on the sides as
  // before.
  r = AjustarImagemNaCaixa(&rotulo, 100, 100, cortou, lados, topo);
  EXPECT_EQ(r.size(), QSize(100, 100));
  EXPECT_TRUE(lados);
}

// An empty label or a null pointer has no content: the JPEG export gives empty bytes and the PNG
// save writes no file and raises no error.
TEST(ImagensDosControles, PngJpegEConteudo) {
  QLabel vazio;
  EXPECT_FALSE(ImagemTemConteudo(&vazio));
  EXPECT_FALSE(ImagemTemConteudo(nullptr));
  EXPECT_TRUE(ImagemParaJpegStream(&vazio, 90).isEmpty());
  const QString pasta = apoio::NovaPasta(QStringLiteral("imagens"));
  SalvarImagemPng(&vazio, pasta + QStringLiteral("/nada.png"));
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/nada.png")));

  QLabel foto;
  foto.setPixmap(QPixmap::fromImage(Faixas(120, 80, false)));
  EXPECT_TRUE(ImagemTemConteudo(&foto));

  const QString png = pasta + QStringLiteral("/log.png");
  SalvarImagemPng(&foto, png);
  QImageReader leitor(png);
  // The file written must read back as PNG at the label's size, with the red band still at the
  // left edge.
  EXPECT_EQ(leitor.format(), QByteArray("png"));
  const QImage lida = leitor.read();
  EXPECT_EQ(lida.size(), QSize(120, 80));
  EXPECT_EQ(lida.pixelColor(0, 0), QColor(Qt::red));

  // A folder that does not exist is an error: unlike the empty label, the save throws.
  EXPECT_THROW(SalvarImagemPng(&foto, pasta + QStringLiteral("/nao/existe/log.png")), std::runtime_error);

  const QByteArray jpeg = ImagemParaJpegStream(&foto, 85);
  // Header bytes are checked first, and then the stream must decode as JPEG at the label's 120x80
  // size.
  ASSERT_GE(jpeg.size(), 4);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
  EXPECT_TRUE(jpeg.contains(QByteArray::fromHex("FFC2")));  // progressive frame
  QImage decodificada;
  ASSERT_TRUE(decodificada.loadFromData(jpeg, "JPEG"));
  EXPECT_EQ(decodificada.size(), QSize(120, 80));
  // The second argument is the quality, so 95 must give more bytes than 10 for the same picture.
  EXPECT_GT(ImagemParaJpegStream(&foto, 95).size(), ImagemParaJpegStream(&foto, 10).size());
}

namespace {
// A fresh database, so what the styling logs can be read back.
class VisualComBanco : public ::testing::Test {
 protected:
  // log_local is emptied after the database is created, so Linhas sees only what this test logs.
  void SetUp() override {
    apoio::NovoBanco(dtm);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
  }
  void TearDown() override { apoio::FecharBanco(dtm); }
  QStringList Linhas() { return apoio::LinhasDoLog(); }
  apoio::DialogosNoTeste dt;
  std::unique_ptr<TDtm> dtm;
};
}  // namespace

// A missing picture is logged once, however often it is asked for. Two loads in state 2 and
// HabilitarBotao (state 2 again) give one _P line, and DesabilitarBotao asks for state 1, the _C
// picture, adding the second line.
TEST_F(VisualComBanco, IconeFaltandoRegistraUmaVezPorImagem) {
  QPushButton b;
  b.setObjectName(QStringLiteral("BnenhumIconeAqui"));
  EXPECT_FALSE(AplicarIconeBotao(&b, 2));
  EXPECT_FALSE(AplicarIconeBotao(&b, 2));
  HabilitarBotao(&b);  // state 2 again
  DesabilitarBotao(&b);  // state 1: another picture
  const QStringList l = Linhas();
  ASSERT_EQ(l.size(), 2) << qPrintable(l.join(QLatin1Char('\n')));
  EXPECT_EQ(l.filter(QStringLiteral("ui.icone_fail")).size(), 2);
  EXPECT_EQ(l.filter(QStringLiteral("Falha ao carregar ícone: BnenhumIconeAqui_P | ")).size(), 1);
  EXPECT_EQ(l.filter(QStringLiteral("Falha ao carregar ícone: BnenhumIconeAqui_C | ")).size(), 1);
}
