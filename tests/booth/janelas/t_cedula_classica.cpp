// The classic ballot: its layout at the booth's screen sizes, the keypad, typing, blank, correction,
// confirmation, refusals, the cursor and photos that cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointingDevice>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "booth/janelas/ucedula_controles.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "t_cedula_apoio.h"

using namespace cedula;

namespace {

struct TCasoClassico {
  int CW, CH;
  bool teclado;
  int n;
  int fundoX, fundoY, fundoW, fundoH;
  int telaX, telaW, tecladoW;
  int fotoX, fotoW, fotoH;
  int digitosW, caixa1X, caixaW;
};

// Values worked out from the layout rules: the frame's centred panel, the screen and keypad panels,
// the photo (narrowed 16:9 with its right edge kept where 44-pixel boxes would not fit beside it), the
// digit panel and its boxes. At 450 pixels the photo, the digit row and the boxes are those of a taller
// screen at most: they come down so that the texts under them keep their place.
const TCasoClassico kCasosClassico[] = {
    {1024, 450, true, 1, 24, 24, 976, 402, 338, 638, 320, 210, 400, 225, 154, 42, 70},
    {1024, 450, true, 2, 24, 24, 976, 402, 338, 638, 320, 210, 400, 225, 154, 8, 65},
    {1024, 450, true, 3, 24, 24, 976, 402, 338, 638, 320, 220, 390, 219, 164, 8, 44},
    {1024, 450, true, 4, 24, 24, 976, 402, 338, 638, 320, 272, 338, 190, 216, 8, 44},
    {1024, 450, true, 5, 24, 24, 976, 402, 338, 638, 320, 324, 286, 161, 268, 8, 44},
    {1024, 450, false, 1, 24, 24, 976, 402, 169, 638, 0, 210, 400, 225, 154, 42, 70},
    {1024, 450, false, 2, 24, 24, 976, 402, 169, 638, 0, 210, 400, 225, 154, 8, 65},
    {1024, 450, false, 3, 24, 24, 976, 402, 169, 638, 0, 220, 390, 219, 164, 8, 44},
    {1024, 450, false, 4, 24, 24, 976, 402, 169, 638, 0, 272, 338, 190, 216, 8, 44},
    {1024, 450, false, 5, 24, 24, 976, 402, 169, 638, 0, 324, 286, 161, 268, 8, 44},
    {1024, 618, true, 1, 24, 24, 976, 570, 338, 638, 320, 210, 400, 225, 154, 42, 70},
    {1024, 618, true, 2, 24, 24, 976, 570, 338, 638, 320, 210, 400, 225, 154, 8, 65},
    {1024, 618, true, 3, 24, 24, 976, 570, 338, 638, 320, 220, 390, 219, 164, 8, 44},
    {1024, 618, true, 4, 24, 24, 976, 570, 338, 638, 320, 272, 338, 190, 216, 8, 44},
    {1024, 618, true, 5, 24, 24, 976, 570, 338, 638, 320, 324, 286, 161, 268, 8, 44},
    {1024, 618, false, 1, 24, 24, 976, 570, 169, 638, 0, 210, 400, 225, 154, 42, 70},
    {1024, 618, false, 2, 24, 24, 976, 570, 169, 638, 0, 210, 400, 225, 154, 8, 65},
    {1024, 618, false, 3, 24, 24, 976, 570, 169, 638, 0, 220, 390, 219, 164, 8, 44},
    {1024, 618, false, 4, 24, 24, 976, 570, 169, 638, 0, 272, 338, 190, 216, 8, 44},
    {1024, 618, false, 5, 24, 24, 976, 570, 169, 638, 0, 324, 286, 161, 268, 8, 44},
    {1366, 618, true, 1, 24, 24, 1318, 570, 452, 866, 434, 438, 400, 225, 382, 156, 70},
    {1366, 618, true, 2, 24, 24, 1318, 570, 452, 866, 434, 438, 400, 225, 382, 117, 70},
    {1366, 618, true, 3, 24, 24, 1318, 570, 452, 866, 434, 438, 400, 225, 382, 78, 70},
    {1366, 618, true, 4, 24, 24, 1318, 570, 452, 866, 434, 438, 400, 225, 382, 39, 70},
    {1366, 618, true, 5, 24, 24, 1318, 570, 452, 866, 434, 438, 400, 225, 382, 10, 66},
    {1366, 618, false, 1, 24, 24, 1318, 570, 226, 866, 0, 438, 400, 225, 382, 156, 70},
    {1366, 618, false, 2, 24, 24, 1318, 570, 226, 866, 0, 438, 400, 225, 382, 117, 70},
    {1366, 618, false, 3, 24, 24, 1318, 570, 226, 866, 0, 438, 400, 225, 382, 78, 70},
    {1366, 618, false, 4, 24, 24, 1318, 570, 226, 866, 0, 438, 400, 225, 382, 39, 70},
    {1366, 618, false, 5, 24, 24, 1318, 570, 226, 866, 0, 438, 400, 225, 382, 10, 66},
    {1600, 750, true, 1, 50, 24, 1500, 702, 512, 988, 494, 560, 400, 225, 504, 217, 70},
    {1600, 750, true, 2, 50, 24, 1500, 702, 512, 988, 494, 560, 400, 225, 504, 178, 70},
    {1600, 750, true, 3, 50, 24, 1500, 702, 512, 988, 494, 560, 400, 225, 504, 139, 70},
    {1600, 750, true, 4, 50, 24, 1500, 702, 512, 988, 494, 560, 400, 225, 504, 100, 70},
    {1600, 750, true, 5, 50, 24, 1500, 702, 512, 988, 494, 560, 400, 225, 504, 61, 70},
    {1600, 750, false, 1, 50, 24, 1500, 702, 256, 988, 0, 560, 400, 225, 504, 217, 70},
    {1600, 750, false, 2, 50, 24, 1500, 702, 256, 988, 0, 560, 400, 225, 504, 178, 70},
    {1600, 750, false, 3, 50, 24, 1500, 702, 256, 988, 0, 560, 400, 225, 504, 139, 70},
    {1600, 750, false, 4, 50, 24, 1500, 702, 256, 988, 0, 560, 400, 225, 504, 100, 70},
    {1600, 750, false, 5, 50, 24, 1500, 702, 256, 988, 0, 560, 400, 225, 504, 61, 70},
    {1920, 930, true, 1, 210, 105, 1500, 720, 512, 988, 494, 560, 400, 225, 504, 217, 70},
    {1920, 930, true, 2, 210, 105, 1500, 720, 512, 988, 494, 560, 400, 225, 504, 178, 70},
    {1920, 930, true, 3, 210, 105, 1500, 720, 512, 988, 494, 560, 400, 225, 504, 139, 70},
    {1920, 930, true, 4, 210, 105, 1500, 720, 512, 988, 494, 560, 400, 225, 504, 100, 70},
    {1920, 930, true, 5, 210, 105, 1500, 720, 512, 988, 494, 560, 400, 225, 504, 61, 70},
    {1920, 930, false, 1, 210, 105, 1500, 720, 256, 988, 0, 560, 400, 225, 504, 217, 70},
    {1920, 930, false, 2, 210, 105, 1500, 720, 256, 988, 0, 560, 400, 225, 504, 178, 70},
    {1920, 930, false, 3, 210, 105, 1500, 720, 256, 988, 0, 560, 400, 225, 504, 139, 70},
    {1920, 930, false, 4, 210, 105, 1500, 720, 256, 988, 0, 560, 400, 225, 504, 100, 70},
    {1920, 930, false, 5, 210, 105, 1500, 720, 256, 988, 0, 560, 400, 225, 504, 61, 70},
};

struct TCasoTeclado {
  int CW, CH, KW, KH, BH, K, KH1, AK;
  int tecla1X, tecla1Y, tecla0X, tecla0Y;
  int brancoX, brancoY, brancoW, brancoH;
  int corrigeX, corrigeY, corrigeW, corrigeH;
  int confirmaX, confirmaY, confirmaW, confirmaH;
};

const TCasoTeclado kCasosTeclado[] = {
    {1024, 450, 320, 402, 72, 54, 45, 92, 63, 12, 133, 195, 6, 266, 92, 51, 114, 272, 92, 45, 222, 256, 92, 61},
    {1024, 618, 320, 570, 80, 88, 74, 92, 12, 17, 116, 287, 6, 391, 92, 82, 114, 399, 92, 74, 222, 377, 92, 96},
    {1366, 618, 434, 570, 80, 90, 75, 130, 66, 14, 172, 287, 6, 391, 130, 84, 152, 400, 130, 75, 298, 378, 130, 97},
    {1600, 750, 494, 702, 98, 108, 90, 150, 69, 31, 193, 349, 6, 472, 150, 100, 172, 482, 150, 90, 338, 455, 150, 117},
    {1920, 930, 494, 720, 101, 108, 90, 150, 69, 39, 193, 357, 6, 480, 150, 100, 172, 490, 150, 90, 338, 463, 150, 117},
};

TNaTela<TFrameVotoClassico> NovaClassica(int w, int h, int digitos, int dispositivo,
                                         const TConcArray& lista = Lista(6)) {
  TNaTela<TFrameVotoClassico> f;
  f->resize(w, h);
  f->SetModoVoz(false);
  f->SetQuantidadeDigitos(digitos);
  f->SetConcorrentes(lista);
  f->SetDispositivo(dispositivo);
  f->PrepararEntrada();
  return f;
}

QRect R(const QWidget* w) { return w->geometry(); }

void Digitar(TFrameVotoClassico& f, const QString& s) {
  for (QChar c : s) f.ProcessarTecla(c);
}

}  // namespace

TEST(CedulaClassica, GeometriaNasTelasDaUrna) {
  for (const TCasoClassico& c : kCasosClassico) {
    const QString caso = QStringLiteral("%1x%2 teclado=%3 n=%4").arg(c.CW).arg(c.CH).arg(c.teclado).arg(c.n);
    SCOPED_TRACE(caso.toStdString());
    // Built without a size first, as the voter window does, then given its size: the layout follows at once.
    auto f = NovaClassica(10, 10, c.n, c.teclado ? 0 : 1);
    f->resize(c.CW, c.CH);
    const auto& k = f->Controles();
    EXPECT_EQ(R(k.PainelFundo), QRect(c.fundoX, c.fundoY, c.fundoW, c.fundoH));
    EXPECT_EQ(R(k.PainelTela), QRect(c.telaX, 0, c.telaW, c.fundoH));
    EXPECT_EQ(k.PainelTeclado->isHidden(), !c.teclado);
    EXPECT_EQ(k.PainelTeclado->width(), c.tecladoW);
    EXPECT_EQ(k.LabelTitulo->x(), 28);
    EXPECT_EQ(k.LabelTitulo->width(), std::max(c.telaW - 456, 100));
    ASSERT_EQ(f->Caixas().size(), c.n);
    int caixa1X = c.caixa1X, caixaW = c.caixaW;
    if (c.CH >= 618) {
      EXPECT_EQ(R(k.ImagemFoto), QRect(c.fotoX, k.LabelTitulo->y(), c.fotoW, c.fotoH));
      EXPECT_EQ(R(k.PainelDigitos), QRect(28, k.LabelTitulo->y() + k.LabelTitulo->height() + 30, c.digitosW, 100));
      EXPECT_EQ(k.LabelTitulo->y(), k.LabelVotePara->y() + k.LabelVotePara->height() + 12);
    } else {
      // Too short for the texts under the photo: the photo keeps the height they leave it (16:9, right
      // edge kept, never larger than on a taller screen), the digit row and the gaps above it come down.
      const QRect foto = R(k.ImagemFoto);
      EXPECT_EQ(foto.y(), k.LabelTitulo->y());
      EXPECT_LE(foto.height(), c.fotoH);
      EXPECT_GE(foto.height(), 72);
      EXPECT_NEAR(foto.width(), foto.height() * 16.0 / 9.0, 1.0);
      const QRect d = R(k.PainelDigitos);
      EXPECT_EQ(d.x(), 28);
      EXPECT_EQ(d.width(), foto.x() - 56);
      EXPECT_LT(d.height(), 100);
      EXPECT_GE(d.height(), 50);
      EXPECT_GT(d.y(), k.LabelTitulo->y() + k.LabelTitulo->height());
      EXPECT_LT(d.y(), k.LabelTitulo->y() + k.LabelTitulo->height() + 30);
      EXPECT_EQ(f->Caixas()[0]->height(), d.height());
      // The boxes by the rule of the row, in the panel the narrower photo leaves.
      caixaW = std::clamp((d.width() - (c.n + 1) * 8) / c.n, 44, 70);
      caixa1X = std::max((d.width() - ((c.n + 1) * 8 + c.n * caixaW)) / 2, 0) + 8;
      EXPECT_GE(caixaW, c.caixaW);
    }
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(R(f->Caixas()[i]), QRect(caixa1X + i * (caixaW + 8), 0, caixaW, k.PainelDigitos->height())) << i;
      EXPECT_EQ(R(f->TextosCaixas()[i]), R(f->Caixas()[i])) << i;
      // Every box shows whole in its panel.
      EXPECT_LE(f->Caixas()[i]->x() + f->Caixas()[i]->width(), k.PainelDigitos->width()) << i;
    }
    // The digit row never reaches under the photo.
    EXPECT_LE(k.PainelDigitos->x() + k.PainelDigitos->width() + 28, k.ImagemFoto->x());
    EXPECT_EQ(k.ImagemFoto->x() + k.ImagemFoto->width(), c.telaW - 28);
    EXPECT_EQ(f->Teclas().isEmpty(), !c.teclado);
  }
}

// A candidate's name is read whole at every size of the table: a long name wraps between words, a word
// of 14 to 16 wide letters brings the font down; every word fits the label's width and the wrapped
// text its height, at no less than the ballot's smallest size. The widest names of 40 characters show
// whole or, at that smallest size, cut with "…"; the short legenda under them never in a larger font.
TEST(CedulaClassica, NomeCabeNoRotulo) {
  QStringList nomes = {QStringLiteral("Maria Aparecida da Conceição Albuquerque"), QStringLiteral("Beto MMMMMMMMMMMMMM"),
                       QStringLiteral("Bruna WWWWWWWWWWWWWWW"), QStringLiteral("MWMWMWMWMWMWMWMW Conselheira")};
  nomes += TextosLargos();
  for (const TCasoClassico& c : kCasosClassico)
    for (const QString& nome : nomes) {
      const QString caso = QStringLiteral("%1x%2 teclado=%3 n=%4 %5").arg(c.CW).arg(c.CH).arg(c.teclado).arg(c.n).arg(nome);
      SCOPED_TRACE(caso.toStdString());
      ASSERT_LE(nome.size(), 40);
      const QString numero = QString("12345").left(c.n);
      auto f = NovaClassica(c.CW, c.CH, c.n, c.teclado ? 0 : 1,
                            {Candidato(numero, nome, QStringLiteral("Chapa Renovação"), Jpeg(320, 180))});
      f->SetTituloCargo(QStringLiteral("Grêmio estudantil"), 1, 1);
      Digitar(*f, numero);
      const QLabel* l = f->Controles().LabelNome;
      ASSERT_FALSE(l->isHidden());
      TextoCabeNaCaixa(l, nome, l->contentsRect().width(), 10);
      // Inside the screen panel.
      EXPECT_LE(l->x() + l->width(), f->Controles().PainelTela->width());
      // The voter confirms a name: a shorter legenda under it is never drawn larger than the name.
      EXPECT_LE(f->Controles().LabelLegenda->font().pointSize(), l->font().pointSize());
    }
}

// The legenda stands below the name and takes the column's width as the name does: at every size of
// the table the widest legendas show whole or, at the smallest size, cut with "…", inside the screen
// panel and above the hints; "Coligação WWWWWWWWWWWWWWWW Unidos", one long word between two short ones,
// shows whole at each.
TEST(CedulaClassica, LegendaCabeNoRotulo) {
  const QString coligacao = QStringLiteral("Coligação WWWWWWWWWWWWWWWW Unidos");
  for (const TCasoClassico& c : kCasosClassico)
    for (const QString& legenda : TextosLargos()) {
      const QString caso = QStringLiteral("%1x%2 teclado=%3 n=%4 %5").arg(c.CW).arg(c.CH).arg(c.teclado).arg(c.n).arg(legenda);
      SCOPED_TRACE(caso.toStdString());
      ASSERT_LE(legenda.size(), 40);
      const QString numero = QString("12345").left(c.n);
      auto f = NovaClassica(c.CW, c.CH, c.n, c.teclado ? 0 : 1,
                            {Candidato(numero, QStringLiteral("Maria Aparecida da Conceição"), legenda, Jpeg(320, 180))});
      f->SetTituloCargo(QStringLiteral("Grêmio estudantil"), 1, 1);
      Digitar(*f, numero);
      const auto& k = f->Controles();
      const QLabel* l = k.LabelLegenda;
      ASSERT_FALSE(l->isHidden());
      TextoCabeNaCaixa(l, legenda, l->contentsRect().width(), 10);
      EXPECT_LE(l->x() + l->width(), k.PainelTela->width() - 28);
      EXPECT_GE(l->y(), k.LabelNome->y() + k.LabelNome->height());
      EXPECT_LE(l->y() + l->height(), k.LinhaSeparadora->y());
      if (legenda == coligacao) {
        EXPECT_EQ(l->text(), coligacao);
      }
    }
}

// The position's title wraps between words in its column beside the photo; a word wider than the column
// brings the title down further, so no word goes under the photo ("Representantes Universitários" at 24
// points did at 1024).
TEST(CedulaClassica, TituloCabeNaColuna) {
  const QStringList titulos = {QStringLiteral("Representantes Universitários"), QStringLiteral("Grêmio estudantil"),
                               QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
                               QStringLiteral("ÉDIPO ÂNDRÉ WÊNDEL MÖLLER ÇAMPOS ÃÕÊÁÉÍÓ")};
  for (const TCasoTeclado& c : kCasosTeclado)
    for (bool teclado : {true, false})
      for (int total : {1, 3})
        for (const QString& titulo : titulos) {
          const QString caso = QStringLiteral("%1x%2 teclado=%3 total=%4 %5").arg(c.CW).arg(c.CH).arg(teclado).arg(total).arg(titulo);
          SCOPED_TRACE(caso.toStdString());
          auto f = NovaClassica(c.CW, c.CH, 2, teclado ? 0 : 1, {Candidato("12", "Ana Souza", "Chapa A", Jpeg(320, 180))});
          f->SetTituloCargo(titulo, 1, total);
          Digitar(*f, "12");
          const auto& k = f->Controles();
          const QString completo = total < 2 ? titulo : titulo + QStringLiteral(" | Voto 1 de 3");
          TextoCabeNaCaixa(k.LabelTitulo, completo, k.LabelTitulo->width(), 10);
          EXPECT_LE(k.LabelTitulo->x() + k.LabelTitulo->width(), k.ImagemFoto->x());
        }
}

// The voter's line above the title, on one line in the screen panel's margins, for the widest names.
TEST(CedulaClassica, LinhaDoEleitorCabe) {
  for (const TCasoTeclado& c : kCasosTeclado)
    for (bool teclado : {true, false})
      for (const QString& nome : TextosLargos()) {
        const QString caso = QStringLiteral("%1x%2 teclado=%3 %4").arg(c.CW).arg(c.CH).arg(teclado).arg(nome);
        SCOPED_TRACE(caso.toStdString());
        auto f = NovaClassica(c.CW, c.CH, 2, teclado ? 0 : 1);
        f->SetModoTeste(true);
        f->SetEleitor(nome);
        const QLabel* l = f->Controles().LabelEleitor;
        ASSERT_FALSE(l->isHidden());
        TextoCabeNaCaixa(l, QStringLiteral("Eleitor: ") + nome, f->Controles().PainelTela->width() - 56, 10);
      }
}

// What was cut with "…" at a small size shows whole again when the ballot grows: the labels keep the
// stored texts, not what they last showed.
TEST(CedulaClassica, TextoCortadoVoltaInteiroAoCrescer) {
  const QString nome(48, QLatin1Char('W'));
  const QString legenda(48, QLatin1Char('M'));
  auto f = NovaClassica(1024, 450, 2, 0, {Candidato("12", nome, legenda, Jpeg(320, 180))});
  Digitar(*f, "12");
  const auto& k = f->Controles();
  ASSERT_TRUE(k.LabelNome->text().endsWith(QStringLiteral("…")));
  ASSERT_TRUE(k.LabelLegenda->text().endsWith(QStringLiteral("…")));
  f->resize(1920, 930);
  EXPECT_EQ(k.LabelNome->text(), nome);
  EXPECT_EQ(k.LabelLegenda->text(), legenda);
  TextoCabeNaCaixa(k.LabelNome, nome, k.LabelNome->contentsRect().width(), 10);
  TextoCabeNaCaixa(k.LabelLegenda, legenda, k.LabelLegenda->contentsRect().width(), 10);
}

TEST(CedulaClassica, TecladoNasTelasDaUrna) {
  for (const TCasoTeclado& c : kCasosTeclado) {
    const QString caso = QStringLiteral("%1x%2").arg(c.CW).arg(c.CH);
    SCOPED_TRACE(caso.toStdString());
    auto f = NovaClassica(c.CW, c.CH, 2, 0);
    const auto& k = f->Controles();
    ASSERT_EQ(k.PainelTeclado->size(), QSize(c.KW, c.KH));
    EXPECT_EQ(R(k.PainelRodape), QRect(0, c.KH - c.BH, c.KW, c.BH));
    ASSERT_EQ(f->Teclas().size(), 13);
    EXPECT_EQ(R(f->Tecla("1")), QRect(c.tecla1X, c.tecla1Y, c.K, c.KH1));
    EXPECT_EQ(R(f->Tecla("5")), QRect(c.tecla1X + c.K + 16, c.tecla1Y + c.KH1 + 16, c.K, c.KH1));
    EXPECT_EQ(R(f->Tecla("9")), QRect(c.tecla1X + 2 * (c.K + 16), c.tecla1Y + 2 * (c.KH1 + 16), c.K, c.KH1));
    EXPECT_EQ(R(f->Tecla("0")), QRect(c.tecla0X, c.tecla0Y, c.K, c.KH1));
    EXPECT_EQ(R(f->Tecla("BRANCO")), QRect(c.brancoX, c.brancoY, c.brancoW, c.brancoH));
    EXPECT_EQ(R(f->Tecla("CORRIGE")), QRect(c.corrigeX, c.corrigeY, c.corrigeW, c.corrigeH));
    EXPECT_EQ(R(f->Tecla("CONFIRMA")), QRect(c.confirmaX, c.confirmaY, c.confirmaW, c.confirmaH));
    // The three action keys stand on one bottom line.
    EXPECT_EQ(R(f->Tecla("BRANCO")).bottom(), R(f->Tecla("CONFIRMA")).bottom());
    EXPECT_EQ(R(f->Tecla("CORRIGE")).bottom(), R(f->Tecla("CONFIRMA")).bottom());
    // Logo and caption inside the band, the band over everything.
    EXPECT_TRUE(QRect(QPoint(0, 0), k.PainelRodape->size()).contains(R(k.ImagemLogo)));
    EXPECT_EQ(k.PainelTeclado->children().last(), k.PainelRodape);
    // Every caption fits its key's free width, or came down to the 12-pixel floor and still fits the key.
    for (TBotaoCedula* b : f->Teclas()) {
      const int m = std::max(Arredondar(0.08 * b->width()), 6);
      const int p = b->text().size() == 1 ? 6 : std::max(Arredondar(0.1 * c.AK), 10);
      const int largura = QFontMetrics(b->font()).horizontalAdvance(b->text());
      if (b->font().pixelSize() > 12) {
        EXPECT_LE(largura, std::max(b->width() - 2 * (p + m), 8)) << b->text().toStdString();
      } else {
        EXPECT_EQ(b->font().pixelSize(), 12) << b->text().toStdString();
        EXPECT_LE(largura, b->width() - 2 * b->Aparencia().larguraBorda) << b->text().toStdString();
      }
      const double prop = b->text().size() == 1 ? 0.38 : b->text() == "CONFIRMA" ? 0.25 : 0.30;
      EXPECT_LE(b->font().pixelSize(), std::max(Arredondar(prop * b->height()), 12)) << b->text().toStdString();
    }
    std::vector<std::pair<QString, const QWidget*>> ws;
    for (TBotaoCedula* b : f->Teclas()) ws.push_back({b->text(), b});
    ws.push_back({"rodape", k.PainelRodape});
    SemSobreposicao(ws, k.PainelTeclado, caso);
  }
}

namespace {

struct TTextoCandidato {
  QString nome, legenda;
};
enum { kCandidato, kNulo, kBranco };

// A candidate's number typed (or a null one, or blank chosen) on a classic ballot: the digit row stays
// where it was as the number is completed; nothing leaves the screen panel and nothing overlaps: the
// controls' rectangles, and the texts as drawn, each inside its own label, clear of the others, of the
// line over the hints and of the hints; the name and legenda fitted by the one rule.
void VotarSemSobreposicao(TFrameVotoClassico& f, int n, const TTextoCandidato& tx, int voto, bool extras,
                          const QString& caso) {
  const auto& k = f.Controles();
  const QString numero = QString("12345").left(n);
  const QRect linhaAntes = R(k.PainelDigitos);
  if (voto == kCandidato) Digitar(f, numero);
  if (voto == kNulo) Digitar(f, QString("99999").left(n));
  if (voto == kBranco) f.EscolherBranco();
  EXPECT_EQ(R(k.PainelDigitos), linhaAntes);
  ASSERT_FALSE(k.LabelConfirmar->isHidden());
  ASSERT_FALSE(k.LabelCorrigir->isHidden());
  ASSERT_FALSE(k.LinhaSeparadora->isHidden());
  std::vector<std::pair<QString, const QWidget*>> ws = {
      {"votepara", k.LabelVotePara}, {"titulo", k.LabelTitulo}, {"digitos", k.PainelDigitos},
      {"linha", k.LinhaSeparadora}, {"confirmar", k.LabelConfirmar}, {"corrigir", k.LabelCorrigir}};
  if (voto == kCandidato) {
    ASSERT_FALSE(k.LabelNome->isHidden());
    ASSERT_TRUE(k.ImagemFoto->TemImagem());
    // A photo that gave its room to the texts is not drawn.
    if (!k.ImagemFoto->isHidden()) ws.push_back({"foto", k.ImagemFoto});
    ws.push_back({"nome", k.LabelNome});
    ws.push_back({"legenda", k.LabelLegenda});
  } else {
    ASSERT_FALSE(k.LabelAviso->isHidden());
    EXPECT_TRUE(k.LabelNome->isHidden());
  }
  if (extras) {
    ws.push_back({"teste", k.LabelModoTeste});
    ws.push_back({"eleitor", k.LabelEleitor});
  }
  SemSobreposicao(ws, k.PainelTela, caso);

  std::vector<std::pair<QString, const QLabel*>> rotulos = {
      {"votepara", k.LabelVotePara}, {"titulo", k.LabelTitulo}, {"confirmar", k.LabelConfirmar},
      {"corrigir", k.LabelCorrigir}, {"teste", k.LabelModoTeste}, {"eleitor", k.LabelEleitor},
      {"nome", k.LabelNome},         {"legenda", k.LabelLegenda}, {"aviso", k.LabelAviso}};
  std::vector<TDesenho> outros;
  outros.push_back(TDesenho{QStringLiteral("linha"), R(k.LinhaSeparadora)});
  if (voto == kCandidato) {
    if (!k.ImagemFoto->isHidden()) outros.push_back({"foto", k.ImagemFoto->AreaDesenho().translated(k.ImagemFoto->pos())});
    for (int i = 0; i < f.TextosCaixas().size(); ++i) {
      const QLabel* digito = f.TextosCaixas()[i];
      rotulos.push_back({QStringLiteral("digito%1").arg(i + 1), digito});
      outros.push_back({QStringLiteral("caixa%1").arg(i + 1), RetanguloEm(f.Caixas()[i], k.PainelTela)});
      // The digit drawn inside its box.
      EXPECT_TRUE(RetanguloEm(f.Caixas()[i], k.PainelTela).contains(TextoDesenhado(digito, k.PainelTela))) << i;
    }
  }
  // A digit is drawn over its box: the boxes are checked against the others, their digits
  // against their labels.
  std::vector<std::pair<QString, const QLabel*>> semDigitos;
  for (const auto& r : rotulos)
    if (!r.first.startsWith(QLatin1String("digito"))) semDigitos.push_back(r);
  TextosSemSobreposicao(semDigitos, outros, k.PainelTela, caso);
  // The voter's line and the notice as tall as a line of the font each is drawn in.
  for (const QLabel* l : {k.LabelEleitor, k.LabelAviso}) {
    if (l->isHidden()) continue;
    const QFontMetrics fm(l->font());
    EXPECT_GE(l->height(), fm.boundingRect(QRect(0, 0, l->width(), 100000), 0, l->text()).height())
        << l->objectName().toStdString();
  }
  for (const auto& r : rotulos)
    if (r.first.startsWith(QLatin1String("digito"))) TextosSemSobreposicao({r}, std::vector<TDesenho>(), k.PainelTela, caso);

  if (voto == kCandidato) {
    TextoCabeNaCaixa(k.LabelNome, tx.nome, k.LabelNome->contentsRect().width(), 10);
    TextoCabeNaCaixa(k.LabelLegenda, tx.legenda, k.LabelLegenda->contentsRect().width(), 10);
    // A short name and legenda read whole at every size.
    if (tx.nome.size() < 12) {
      EXPECT_EQ(k.LabelNome->text(), tx.nome);
      EXPECT_EQ(k.LabelLegenda->text(), tx.legenda);
    }
  } else {
    EXPECT_EQ(k.LabelAviso->text(), voto == kNulo ? "VOTO NULO" : "VOTO EM BRANCO");
  }
  EXPECT_TRUE(QRect(QPoint(0, 0), f.size()).contains(R(k.PainelFundo)));
  EXPECT_TRUE(QRect(QPoint(0, 0), k.PainelFundo->size()).contains(R(k.PainelTela)));
  if (!k.PainelTeclado->isHidden()) {
    EXPECT_FALSE(R(k.PainelTela).intersects(R(k.PainelTeclado)));
  }
}

const TTextoCandidato kTextosCandidato[] = {
    {QStringLiteral("Maria Aparecida da Conceição Albuquerque"), QStringLiteral("Chapa Renovação e Transparência")},
    {QStringLiteral("Ana Souza"), QStringLiteral("Chapa A")}};

// A position's title of 40 characters (capitals with accents) on the 1024-pixel screens: the ballot
// comes down to its smallest scale, where the voter's line takes the floor of its font's size and the
// notice the least height of its row (both ran past their labels).
const QString kTituloLongo = QStringLiteral("ÉDIPO ÂNDRÉ WÊNDEL MÖLLER ÇAMPOS ÃÕÊÁÉÍÓ");

// A position of several votes has a longer title; at 1024 it takes several lines of the narrow column,
// and with the test mark and the voter's name it comes down in size.
QString TituloDoCaso(int largura, bool longo) {
  if (longo) return kTituloLongo;
  return largura >= 1366 ? QStringLiteral("Conselho fiscal") : QStringLiteral("Grêmio estudantil");
}

}  // namespace

// With a candidate (or the null or blank notice) on the screen, the voter's name and the test mark,
// nothing leaves the screen panel and nothing overlaps, at these sizes of the ballot itself (the screen
// less the 150-pixel header: 1024 x 600 leaves 1024 x 450). The digit row stays where it was as the
// number is completed.
TEST(CedulaClassica, NadaForaNemSobreposto) {
  const QSize telas[] = {{1024, 450}, {1024, 460}, {1024, 470}, {1024, 480}, {1024, 618}, {1280, 570},
                         {1280, 650}, {1366, 618}, {1280, 874}, {1600, 750}, {1920, 930}};
  ASSERT_EQ(kTituloLongo.size(), 40);
  for (const QSize& t : telas)
    for (bool teclado : {true, false})
      for (int n = 1; n <= 5; ++n)
        for (bool extras : {false, true})
          for (const TTextoCandidato& tx : kTextosCandidato)
            for (int voto : {kCandidato, kNulo, kBranco})
            for (bool tituloLongo : {false, true}) {
              if (voto != kCandidato && &tx != &kTextosCandidato[0]) continue;
              if (tituloLongo && t.width() != 1024) continue;
              const QString caso = QStringLiteral("%1x%2 teclado=%3 n=%4 extras=%5 %6 voto=%7 título longo=%8")
                                       .arg(t.width()).arg(t.height()).arg(teclado).arg(n).arg(extras).arg(tx.nome).arg(voto).arg(tituloLongo);
              SCOPED_TRACE(caso.toStdString());
              const QString numero = QString("12345").left(n);
              TConcArray l = {Candidato(numero, tx.nome, tx.legenda, Jpeg(320, 180))};
              auto f = NovaClassica(t.width(), t.height(), n, teclado ? 0 : 1, l);
              f->SetTituloCargo(TituloDoCaso(t.width(), tituloLongo), 2, 3);
              if (extras) {
                f->SetModoTeste(true);
                f->SetEleitor(QStringLiteral("José da Silva"));
              }
              VotarSemSobreposicao(*f, n, tx, voto, extras, caso);
              // At these sizes the photo keeps its place.
              if (voto == kCandidato) {
                EXPECT_FALSE(f->Controles().ImagemFoto->isHidden());
              }
            }
}

// The same in the voter window at the size of the screens the booth opens on, the ballot under the
// window's 150-pixel header (a 1024 x 450 screen leaves it 300 pixels): every control and text of the
// ballot inside the window and clear of the others, the keypad's keys clear of each other and of its
// band.
TEST(CedulaClassica, NadaSobrepostoNaJanelaDeVotacao) {
  for (const QSize& t : TelasDaUrna())
    for (bool teclado : {true, false})
      for (int n = 1; n <= 5; ++n)
        for (bool extras : {false, true})
          for (bool tituloLongo : {false, true}) {
            if (tituloLongo && t.width() != 1024) continue;
            TCedulaNaJanela c;
            c.modo = 0;
            c.digitos = n;
            c.dispositivo = teclado ? 0 : 1;
            c.titulo = TituloDoCaso(t.width(), tituloLongo);
            c.voto = 2;
            c.total = 3;
            c.teste = extras;
            if (extras) c.eleitor = QStringLiteral("José da Silva");
            std::unique_ptr<TFormVotacao> w;
            // One window, a ballot after another in it.
            for (const TTextoCandidato& tx : kTextosCandidato)
              for (int voto : {kCandidato, kNulo, kBranco}) {
                if (voto != kCandidato && &tx != &kTextosCandidato[0]) continue;
                const QString caso = QStringLiteral("tela %1x%2 teclado=%3 n=%4 extras=%5 %6 voto=%7 título longo=%8")
                                         .arg(t.width()).arg(t.height()).arg(teclado).arg(n).arg(extras).arg(tx.nome).arg(voto).arg(tituloLongo);
                SCOPED_TRACE(caso.toStdString());
                c.lista = {Candidato(QString("12345").left(n), tx.nome, tx.legenda, Jpeg(320, 180))};
                if (!w)
                  w = JanelaComCedula(t, c);
                else
                  CarregarCedula(*w, c);
                ASSERT_EQ(w->size(), t);
                CedulaOcupaAJanela(*w, caso);
                auto* f = qobject_cast<TFrameVotoClassico*>(w->Frame());
                ASSERT_NE(f, nullptr);
                VotarSemSobreposicao(*f, n, tx, voto, extras, caso);
                const auto& k = f->Controles();
                ASSERT_EQ(k.PainelTeclado->isHidden(), !teclado);
                if (teclado) {
                  ASSERT_EQ(f->Teclas().size(), 13);
                  std::vector<std::pair<QString, const QWidget*>> ws;
                  for (TBotaoCedula* b : f->Teclas()) {
                    ws.push_back({b->text(), b});
                    // The caption inside the key's border.
                    const QFontMetrics fm(b->FonteDesenhada());
                    EXPECT_LE(fm.horizontalAdvance(b->text()), b->width() - 2 * b->Aparencia().larguraBorda) << b->text().toStdString();
                    EXPECT_LE(fm.height(), b->height() - 2 * b->Aparencia().larguraBorda) << b->text().toStdString();
                  }
                  ws.push_back({"rodape", k.PainelRodape});
                  SemSobreposicao(ws, k.PainelTeclado, caso);
                  TextosSemSobreposicao({{"rodape", k.LabelRodape}}, {{"logo", R(k.ImagemLogo)}}, k.PainelRodape, caso);
                }
              }
          }
}

// The title keeps its 24 points wherever the text column has room (its words fit the column's width at
// 24 points: "estudantil" does not at 1024).
TEST(CedulaClassica, TituloSoEncolheSemEspaco) {
  const QSize telas[] = {{1024, 618}, {1366, 618}, {1920, 930}};
  for (const QSize& t : telas)
    for (bool extras : {false, true}) {
      auto f = NovaClassica(t.width(), t.height(), 2, 0, {Candidato("12", "Ana Souza", "Chapa A")});
      f->SetTituloCargo(QStringLiteral("Conselho fiscal"), 1, 2);
      if (extras) {
        f->SetModoTeste(true);
        f->SetEleitor(QStringLiteral("José"));
      }
      const int antes = f->Controles().LabelTitulo->font().pointSize();
      const int linhaAntes = f->Controles().PainelDigitos->y();
      Digitar(*f, "12");
      const int tam = f->Controles().LabelTitulo->font().pointSize();
      // The digit row stays where it was as the candidate appears.
      EXPECT_EQ(tam, antes);
      EXPECT_EQ(f->Controles().PainelDigitos->y(), linhaAntes);
      if (t.width() > 1024 || !extras) {
        EXPECT_EQ(tam, 24) << t.width() << " " << extras;
      } else {
        EXPECT_LT(tam, 24);
        EXPECT_GE(tam, 14);
      }
      f->Corrigir();
      EXPECT_EQ(f->Controles().LabelTitulo->font().pointSize(), tam) << t.width() << " " << extras;
    }
}

TEST(CedulaClassica, DigitosCandidatoNuloERecusa) {
  TConcArray l = {Candidato("12", "Ana", "Chapa A"), Candidato("01", "Bia", "Chapa B")};
  auto f = NovaClassica(1366, 618, 2, 1, l);
  TGravadorEventos g;
  g.Ligar(f.get());
  const auto& k = f->Controles();

  struct Caso {
    const char* digitos;
    const char* nome;    // nullptr: no candidate shown
    const char* aviso;   // nullptr: no notice
    QStringList eventos;
  };
  const Caso casos[] = {
      {"12", "Ana", nullptr, {"digito:1", "digito:2"}},
      {"123", "Ana", nullptr, {"digito:1", "digito:2"}},  // a third digit is ignored
      {"01", "Bia", nullptr, {"digito:0", "digito:1"}},
      {"1", nullptr, nullptr, {"digito:1"}},
      {"99", nullptr, "VOTO NULO", {"digito:9", "digito:9"}},
      {"1a2", "Ana", nullptr, {"digito:1", "digito:2"}},  // other characters are ignored
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitos);
    f->LimparEntrada();
    g.eventos.clear();
    Digitar(*f, c.digitos);
    EXPECT_EQ(g.eventos, c.eventos);
    EXPECT_EQ(k.LabelNome->isHidden(), c.nome == nullptr);
    if (c.nome) {
      EXPECT_EQ(k.LabelNome->text(), c.nome);
    }
    EXPECT_EQ(k.LabelAviso->isHidden(), c.aviso == nullptr);
    if (c.aviso) {
      EXPECT_EQ(k.LabelAviso->text(), c.aviso);
    }
    const bool completo = f->GetNumeroDigitado().size() == 2;
    EXPECT_EQ(k.LabelConfirmar->isHidden(), !completo);
    EXPECT_EQ(k.LinhaSeparadora->isHidden(), !completo);
  }

  // A refused number: the line, empty boxes, no digit event; the next accepted digit hides the line.
  f->LimparEntrada();
  g.eventos.clear();
  g.validados.clear();
  g.recusar = {"12"};
  const TColor fundo = RGBToColor(20, 60, 120);  // the election's colour in the border
  PintarFundo(f.get(), fundo);
  Digitar(*f, "12");
  EXPECT_FALSE(k.LabelMensagem->isHidden());
  EXPECT_EQ(k.LabelMensagem->text(), "Número já escolhido neste cargo. Escolha outro.");
  // Read on the border's colour, at the size of the ballot's lines, its text whole.
  EXPECT_EQ(QColorParaCor(k.LabelMensagem->palette().color(QPalette::WindowText)), CorTextoContraste(fundo));
  EXPECT_EQ(k.LabelMensagem->font().pointSize(), 16);
  EXPECT_GE(k.LabelMensagem->height(), QFontMetrics(k.LabelMensagem->font()).height());
  EXPECT_EQ(f->GetNumeroDigitado(), "");
  EXPECT_EQ(g.eventos, QStringList({"digito:1"}));
  for (QLabel* t : f->TextosCaixas()) EXPECT_EQ(t->text(), "");
  Digitar(*f, "01");
  EXPECT_TRUE(k.LabelMensagem->isHidden());
  EXPECT_EQ(k.LabelNome->text(), "Bia");
  EXPECT_EQ(g.validados, QStringList({"12", "01"}));
}

TEST(CedulaClassica, BrancoCorrigeEConfirma) {
  auto f = NovaClassica(1366, 618, 2, 1, {Candidato("12", "Ana")});
  TGravadorEventos g;
  g.Ligar(f.get());
  const auto& k = f->Controles();

  // Blank, then digits: the digits are ignored, no candidate shows, and blank is what is confirmed.
  f->ProcessarTecla(' ');
  EXPECT_TRUE(f->Branco());
  EXPECT_EQ(k.LabelAviso->text(), "VOTO EM BRANCO");
  Digitar(*f, "12");
  EXPECT_EQ(f->GetNumeroDigitado(), "");
  EXPECT_TRUE(k.LabelNome->isHidden());
  EXPECT_FALSE(k.LabelAviso->isHidden());
  f->ProcessarTecla(QChar(13));
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"branco", "confirma:"}));

  // CORRIGE clears the blank; digits count again.
  f->LimparEntrada();
  g.eventos.clear();
  f->ProcessarTecla('*');
  f->ProcessarTecla('-');
  Digitar(*f, "12");
  EXPECT_EQ(k.LabelNome->text(), "Ana");
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"branco", "digito:1", "digito:2", "corrige"}));

  // Space or "*" after the first digit do nothing; Enter with an incomplete number does nothing.
  f->LimparEntrada();
  g.eventos.clear();
  f->ProcessarTecla('1');
  f->ProcessarTecla(' ');
  f->ProcessarTecla('*');
  f->ConfirmarVoto();
  RodarFila();
  EXPECT_FALSE(f->Branco());
  EXPECT_EQ(g.eventos, QStringList({"digito:1"}));

  // Enter twice queues one confirmation; the event comes from the queue, not from inside the key.
  f->ProcessarTecla('2');
  g.eventos.clear();
  g.remetentes.clear();
  f->ProcessarTecla(QChar(13));
  f->ProcessarTecla(QChar(13));
  EXPECT_TRUE(g.eventos.isEmpty());
  EXPECT_FALSE(k.PainelTeclado->isEnabled());
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"confirma:12"}));
  ASSERT_EQ(g.remetentes.size(), 1u);
  EXPECT_EQ(g.remetentes[0], f.get());
}

// Enter and Backspace in one batch of events, nothing run between them: the confirmation stands, the
// correction is ignored, and every other key and button too until the ballot is re-armed.
TEST(CedulaClassica, ConfirmacaoNaFilaIgnoraTudo) {
  auto f = NovaClassica(1366, 618, 2, 0, {Candidato("12", "Ana")});
  TGravadorEventos g;
  g.Ligar(f.get());
  Digitar(*f, "12");
  g.eventos.clear();
  f->ProcessarTecla(QChar(13));
  f->ProcessarTecla(QChar(8));
  f->ProcessarTecla('3');
  f->ProcessarTecla(' ');
  f->Corrigir();
  f->EscolherBranco();
  EXPECT_EQ(f->GetNumeroDigitado(), "12");
  EXPECT_EQ(f->TextosCaixas()[1]->text(), "2");
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"confirma:12"}));

  // A confirmation that ended in an error (the handler above changed nothing): the ballot takes input
  // again with the number still there, and the voter confirms again; so it does after the
  // controller's PrepararEntrada or LimparEntrada.
  EXPECT_FALSE(f->Confirmando());
  EXPECT_EQ(f->GetNumeroDigitado(), "12");
  for (int rearme = 0; rearme < 3; ++rearme) {
    g.eventos.clear();
    if (rearme == 1)
      f->PrepararEntrada();
    else if (rearme == 2) {
      f->LimparEntrada();
      Digitar(*f, "12");
      g.eventos.clear();
    }
    EXPECT_FALSE(f->Confirmando());
    EXPECT_TRUE(f->Controles().PainelTeclado->isEnabled());
    f->ConfirmarVoto();
    f->ConfirmarVoto();
    RodarFila();
    EXPECT_EQ(g.eventos, QStringList({"confirma:12"})) << rearme;
  }
}

// A ballot freed, or taken out of its window, before its queued events run never fires them.
TEST(CedulaClassica, FilaLigadaAoFrame) {
  for (int modo = 0; modo < 2; ++modo) {
    TGravadorEventos g;
    QWidget janela;
    auto* f = new TFrameVotoClassico(&janela);
    f->SetQuantidadeDigitos(1);
    g.Ligar(f);
    f->ProcessarTecla('5');
    if (modo == 0)
      f->ConfirmarVoto();
    else
      f->Corrigir();
    // As the voter window replaces a ballot: detached at once, deleted later (after the queue).
    f->setParent(nullptr);
    f->deleteLater();
    EXPECT_TRUE(f->Descartado());
    RodarFila();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.eventos, QStringList({"digito:5"})) << modo;
  }
  for (int modo = 0; modo < 2; ++modo) {
    TGravadorEventos g;
    auto* f = new TFrameVotoClassico();
    f->SetQuantidadeDigitos(1);
    g.Ligar(f);
    if (modo == 0) {
      f->ProcessarTecla('5');
      f->ConfirmarVoto();
    } else {
      f->Corrigir();
    }
    f->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RodarFila();
    EXPECT_EQ(g.eventos.filter("confirma").size() + g.eventos.filter("corrige").size(), 0) << modo;
  }
}

TEST(CedulaClassica, TecladoComMouseEToque) {
  auto f = NovaClassica(1366, 618, 2, 0, {Candidato("12", "Ana")});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.get()));
  TGravadorEventos g;
  g.Ligar(f.get());
  auto clicar = [&](const char* t) {
    TBotaoCedula* b = f->Tecla(t);
    ASSERT_NE(b, nullptr) << t;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  };
  clicar("BRANCO");
  clicar("CORRIGE");
  clicar("1");
  // A tap on a key acts as a click.
  std::unique_ptr<QPointingDevice> toque(QTest::createTouchDevice());
  TBotaoCedula* dois = f->Tecla("2");
  const QPoint p = dois->mapTo(f.host.get(), dois->rect().center());
  QTest::touchEvent(f.host.get(), toque.get()).press(0, p, f.host.get());
  QTest::touchEvent(f.host.get(), toque.get()).release(0, p, f.host.get());
  EXPECT_EQ(f->GetNumeroDigitado(), "12");
  // A double click on CONFIRMA confirms once.
  TBotaoCedula* conf = f->Tecla("CONFIRMA");
  DuploClique(conf);
  RodarFila();
  // CORRIGE's event comes from the queue, after the tap's events ran it.
  EXPECT_EQ(g.eventos, QStringList({"branco", "digito:1", "corrige", "digito:2", "confirma:12"}));
}

TEST(CedulaClassica, CursorPiscaNaPrimeiraCaixaLivre) {
  auto f = NovaClassica(1366, 618, 3, 1);
  const auto& k = f->Controles();
  EXPECT_EQ(k.TimerCursor->interval(), 450);
  EXPECT_TRUE(k.TimerCursor->isActive());
  f->ProcessarTecla('1');
  const TColor cinza = RGBToColor(128, 128, 128);
  for (int tick = 0; tick < 4; ++tick) {
    f->TimerCursorTimer();
    EXPECT_EQ(f->Caixas()[1]->CorCaneta(), f->CursorAceso() ? clBlack : cinza) << tick;
    EXPECT_EQ(f->Caixas()[0]->CorCaneta(), cinza);
    EXPECT_EQ(f->Caixas()[2]->CorCaneta(), cinza);
  }
  Digitar(*f, "23");
  EXPECT_FALSE(k.TimerCursor->isActive());
  f->LimparEntrada();
  EXPECT_TRUE(k.TimerCursor->isActive());
}

TEST(CedulaClassica, TituloEleitorModoTesteEDispositivo) {
  auto f = NovaClassica(1366, 618, 2, 0);
  const auto& k = f->Controles();
  f->SetTituloCargo("Presidente", 0, 1);
  EXPECT_EQ(k.LabelTitulo->text(), "Presidente");
  f->SetTituloCargo("Conselho", 0, 3);
  EXPECT_EQ(k.LabelTitulo->text(), "Conselho | Voto 1 de 3");
  f->SetEleitor("  Zélia  ");
  EXPECT_EQ(k.LabelEleitor->text(), "Eleitor: Zélia");
  EXPECT_FALSE(k.LabelEleitor->isHidden());
  const int tituloComEleitor = k.LabelTitulo->y();
  f->LimparEleitor();
  EXPECT_TRUE(k.LabelEleitor->isHidden());
  EXPECT_EQ(k.LabelEleitor->text(), "");
  EXPECT_LT(k.LabelTitulo->y(), tituloComEleitor);
  f->SetModoTeste(true);
  EXPECT_FALSE(k.LabelModoTeste->isHidden());
  EXPECT_EQ(k.LabelModoTeste->text(), "MODO TESTE");
  EXPECT_EQ(k.LabelVotePara->y(), k.LabelModoTeste->y() + k.LabelModoTeste->height() + 6);
  f->SetModoTeste(false);
  EXPECT_TRUE(k.LabelModoTeste->isHidden());

  // Keyboard or keypad: no keypad, the screen centred; back to the mouse: the keypad again.
  f->SetDispositivo(2);
  EXPECT_TRUE(k.PainelTeclado->isHidden());
  EXPECT_TRUE(f->Teclas().isEmpty());
  EXPECT_EQ(k.PainelTela->x(), (k.PainelFundo->width() - k.PainelTela->width()) / 2);
  f->PrepararEntrada();
  EXPECT_FALSE(k.PainelTeclado->isEnabled());
  f->SetDispositivo(0);
  f->PrepararEntrada();
  EXPECT_EQ(f->Teclas().size(), 13);
  EXPECT_TRUE(k.PainelTeclado->isEnabled());
}

TEST(CedulaClassica, CoresEAparenciaDasTeclas) {
  TNaTela<TFrameVotoClassico> f;
  QPalette p = f->palette();
  p.setColor(QPalette::Window, CorParaQColor(RGBToColor(200, 100, 50)));
  f->setPalette(p);
  f->resize(1366, 618);
  const TColor teclado = EscurecerCor20(EscurecerCor20(RGBToColor(200, 100, 50)));
  EXPECT_EQ(f->CorTeclado(), teclado);
  EXPECT_EQ(CorDoWidget(f->Controles().PainelTeclado), teclado);
  struct Caso {
    const char* tecla;
    TColor fundo, borda, fonte, hoverFundo;
    int larguraBorda, arredondamento;
  };
  const Caso casos[] = {
      {"7", CorTexto, CorFundo, clWhite, EscurecerCor20(CorTexto), 1, 12},
      {"0", CorTexto, CorFundo, clWhite, EscurecerCor20(CorTexto), 1, 6},
      {"BRANCO", clWhite, CorFundo, clBlack, CorFundo, 1, 6},
      {"CORRIGE", CorAmbarEscura, CorFundo, clBlack, EscurecerCor20(CorAmbarEscura), 4, 6},
      {"CONFIRMA", CorPrimariaEscura, CorFundo, clWhite, EscurecerCor20(CorPrimariaEscura), 4, 6},
  };
  for (const Caso& c : casos) {
    const TAparenciaTecla& a = f->Tecla(c.tecla)->Aparencia();
    EXPECT_EQ(a.normal.fundo, c.fundo) << c.tecla;
    EXPECT_EQ(a.normal.borda, c.borda) << c.tecla;
    EXPECT_EQ(a.normal.fonte, c.fonte) << c.tecla;
    EXPECT_EQ(a.hover.fundo, c.hoverFundo) << c.tecla;
    EXPECT_EQ(a.hover.borda, CorTextoSecundario) << c.tecla;
    EXPECT_EQ(a.pressionado.fundo, c.hoverFundo) << c.tecla;
    EXPECT_TRUE(a.pressionado.negrito) << c.tecla;
    EXPECT_FALSE(a.hover.negrito) << c.tecla;
    EXPECT_EQ(a.larguraBorda, c.larguraBorda) << c.tecla;
    EXPECT_EQ(a.arredondamento, c.arredondamento) << c.tecla;
  }
}

// A photo that cannot be read shows as no photo; the number, the hints and the events go on.
TEST(CedulaClassica, FotoIlegivel) {
  for (const QByteArray& foto : {JpegCorrompido(), QByteArray("nada disso é uma foto")}) {
    auto f = NovaClassica(1366, 618, 2, 0, {Candidato("12", "Ana", "Chapa A", foto)});
    TGravadorEventos g;
    g.Ligar(f.get());
    Digitar(*f, "12");
    f->ConfirmarVoto();
    RodarFila();
    const auto& k = f->Controles();
    EXPECT_FALSE(k.ImagemFoto->TemImagem());
    EXPECT_EQ(k.LabelNome->text(), "Ana");
    EXPECT_FALSE(k.LabelConfirmar->isHidden());
    EXPECT_EQ(g.eventos, QStringList({"digito:1", "digito:2", "confirma:12"}));
  }
  // A readable one shows.
  auto f = NovaClassica(1366, 618, 2, 0, {Candidato("12", "Ana", "", Jpeg())});
  Digitar(*f, "12");
  EXPECT_TRUE(f->Controles().ImagemFoto->TemImagem());
}

// The notices fit the digit row even where it is narrow.
TEST(CedulaClassica, AvisoCabeNaLinhaDeDigitos) {
  for (int n = 1; n <= 5; ++n) {
    auto f = NovaClassica(1024, 618, n, 0);
    f->EscolherBranco();
    const QLabel* a = f->Controles().LabelAviso;
    EXPECT_LE(QFontMetrics(a->font()).horizontalAdvance(a->text()), a->width()) << n;
    EXPECT_LE(a->width(), f->Controles().PainelDigitos->width());
    for (const TFormaCedula* c : f->Caixas()) EXPECT_TRUE(c->isHidden());
    f->Corrigir();
    for (const TFormaCedula* c : f->Caixas()) EXPECT_FALSE(c->isHidden());
  }
}
