/*
 * Checks the colour helpers against fixed numbers. TColor packs red in the low byte, system
 * colours are resolved with ColorToRGB before any arithmetic, and darkening, lightening and mixing
 * round halves to even. CorTextoContraste chooses dark 0x222222 or white text for a background,
 * and AjustarCorParaFundo steps a colour by 15 % until that choice differs from the background's.
 * LarguraTextoMm measures text in millimetres for a given resolution.
 */
#include <gtest/gtest.h>

#include "core/ucores.h"

namespace {

struct Rgb {
  int r, g, b;
};
TColor C(Rgb v) { return RGBToColor(v.r, v.g, v.b); }
::testing::AssertionResult MesmaCor(TColor obtida, Rgb esperada) {
  // Compares whole TColor values but reports both sides as r,g,b, so a failing case shows which
  // channel is off.
  if (obtida == C(esperada)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "obtida " << Red(obtida) << "," << Green(obtida) << "," << Blue(obtida)
                                       << " esperada " << esperada.r << "," << esperada.g << "," << esperada.b;
}

}  // namespace

// Each palette constant is checked against its expected components after InicializarCores.
TEST(Paleta, ValoresSaoRgbComVermelhoNoByteBaixo) {
  InicializarCores();
  const struct {
    TColor cor;
    Rgb rgb;
  } casos[] = {
      {CorPrimaria, {0, 178, 111}},       {CorPrimariaEscura, {0, 106, 80}}, {CorBranca, {255, 255, 255}},
      {CorTexto, {34, 34, 34}},           {CorFundo, {245, 245, 245}},       {CorFundoAlternado, {238, 238, 238}},
      {CorBorda, {204, 204, 204}},        {CorDesabilitada, {221, 221, 221}}, {CorTextoSecundario, {102, 102, 102}},
      {CorAzul, {30, 136, 229}},          {CorAzulEscura, {21, 101, 192}},   {CorAmbar, {255, 179, 0}},
      {CorVermelha, {229, 57, 53}},       {CorVerde, {0, 153, 90}},          {CorBotaoAtualizar, {221, 221, 221}},
      {CorVerdeClara, {217, 242, 233}},   {CorVerdeMenta, {178, 226, 211}},  {CorAzulClara, {208, 231, 250}},
      {CorCreme, {250, 247, 241}},        {CorAmbarEscura, {250, 179, 0}},
  };
  for (const auto& c : casos) EXPECT_TRUE(MesmaCor(c.cor, c.rgb));
  // 0,178,111 packs as 0x6FB200: blue 111 is 0x6F, green 178 is 0xB2, red 0 the low byte.
  EXPECT_EQ(CorPrimaria, 0x6FB200);  // 0xBBGGRR
  EXPECT_EQ(CorParaQColor(CorAzul), QColor(30, 136, 229));
  EXPECT_EQ(QColorParaCor(QColor(30, 136, 229)), CorAzul);
  // clNone converts to an invalid QColor.
  EXPECT_FALSE(CorParaQColor(clNone).isValid());
  // Hex text reverses the packing to #RRGGBB.
  EXPECT_EQ(CorParaHex(CorPrimaria), QStringLiteral("#00B26F"));
}

TEST(Paleta, CoresDoSistemaSaoResolvidasAntesDaConta) {
  const TColor corDoBotao = static_cast<TColor>(0x8000000F);  // button face
  EXPECT_EQ(ColorToRGB(corDoBotao), RGBToColor(240, 240, 240));
  // Darkening works on the resolved 240, giving 120 per channel.
  EXPECT_TRUE(MesmaCor(EscurecerCor(corDoBotao, 50), {120, 120, 120}));
  EXPECT_EQ(ColorToRGB(clNone), 0xFFFFFF);
}

// The expectations follow lighten c + (255 - c) * p / 100 and darken c * (1 - p / 100): lightening
// primary 0,178,111 by 10 gives 185.7 -> 186 and 125.4 -> 125 for green and blue, and darkening it
// by 20 gives 142.4 -> 142 and 88.8 -> 89.
TEST(AritmeticaDeCores, EscurecerEClarearArredondamMetadesParaPar) {
  const struct {
    const char* caso;
    TColor resultado;
    Rgb esperado;
  } casos[] = {
      {"clarear primaria 10", ClarearCor(CorPrimaria, 10), {26, 186, 125}},  // 25.5 -> 26
      {"escurecer20 primaria", EscurecerCor20(CorPrimaria), {0, 142, 89}},
      {"escurecer 50: 5*0.5=2.5 -> 2, 7*0.5=3.5 -> 4", EscurecerCor(RGBToColor(5, 7, 1), 50), {2, 4, 0}},
      {"escurecer 50: 1*0.5=0.5 -> 0, 3*0.5=1.5 -> 2", EscurecerCor(RGBToColor(1, 3, 255), 50), {0, 2, 128}},
      {"clarear 50: (255-250)*0.5=2.5 -> 2", ClarearCor(RGBToColor(250, 248, 0), 50), {252, 252, 128}},
      {"escurecer 0 mantem", EscurecerCor(CorAzul, 0), {30, 136, 229}},
      {"escurecer 100 preto", EscurecerCor(CorAzul, 100), {0, 0, 0}},
      {"clarear 100 branco", ClarearCor(CorAzul, 100), {255, 255, 255}},
      {"clarear 85 primaria escura", ClarearCor(CorPrimariaEscura, 85), {217, 233, 229}},
  };
  for (const auto& c : casos) EXPECT_TRUE(MesmaCor(c.resultado, c.esperado)) << c.caso;
}

// The weight goes to the first colour and is clamped to 0..1, so 1.5 gives a and -1 gives b; the
// 12 % tint is 0.88 * 255 + 0.12 * c, e.g. green 224.4 + 12.72 = 237.12 -> 237.
TEST(AritmeticaDeCores, MisturaLimitaOPesoEArredondaParaPar) {
  const TColor a = RGBToColor(1, 200, 3), b = RGBToColor(2, 100, 4);
  EXPECT_EQ(MisturarCores(a, b, 1.5), a);
  EXPECT_EQ(MisturarCores(a, b, -1), b);
  EXPECT_EQ(MisturarCores(a, b, 1.0), a);
  EXPECT_EQ(MisturarCores(a, b, 0.0), b);
  // 0.5*1 + 0.5*2 = 1.5 -> 2; 150; 0.5*3 + 0.5*4 = 3.5 -> 4
  EXPECT_TRUE(MesmaCor(MisturarCores(a, b, 0.5), {2, 150, 4}));
  // 0.5*0 + 0.5*5 = 2.5 -> 2
  EXPECT_TRUE(MesmaCor(MisturarCores(RGBToColor(0, 0, 0), RGBToColor(5, 5, 5), 0.5), {2, 2, 2}));
  // A tint of 12 % towards white, as the document palette uses it.
  EXPECT_TRUE(MesmaCor(MisturarCores(CorPrimariaEscura, clWhite, 0.12), {224, 237, 234}));
}

// In the table light backgrounds take dark 0x222222 text and dark ones white; CorTexto, itself
// 34,34,34, takes white.
TEST(Contraste, TextoEscuroOuBrancoPeloFundo) {
  const struct {
    TColor fundo;
    TColor texto;
  } casos[] = {
      {clWhite, 0x222222},          {CorAmbar, 0x222222},       {CorFundo, 0x222222},
      {CorAzulClara, 0x222222},     {CorPrimariaEscura, clWhite}, {CorAzulEscura, clWhite},
      {clBlack, clWhite},           {CorTexto, clWhite},
  };
  for (const auto& c : casos) EXPECT_EQ(CorTextoContraste(c.fundo), c.texto) << std::hex << c.fundo;
  EXPECT_NEAR(LuminanciaRelativa(clWhite), 1.0, 1e-12);
  EXPECT_NEAR(LuminanciaRelativa(clBlack), 0.0, 1e-12);
  // 21 is (1.0 + 0.05) / (0.0 + 0.05), the ratio of the white and black luminances above.
  EXPECT_NEAR(RazaoContraste(1.0, 0.0), 21.0, 1e-12);
}

TEST(Contraste, AjustarCorParaFundoEscureceOuClareiaAteLer) {
  // Amber on white: darkened 15 % three times, 217,152,0 -> 184,129,0 -> 156,110,0.
  EXPECT_TRUE(MesmaCor(AjustarCorParaFundo(CorAmbar, clWhite), {156, 110, 0}));
  // A colour whose text choice already differs from the background's is returned unchanged.
  EXPECT_EQ(AjustarCorParaFundo(CorAzulEscura, clWhite), CorAzulEscura);
  // On a dark background a dark colour is lightened until it takes dark text.
  const TColor r = AjustarCorParaFundo(CorAzulEscura, clBlack);
  EXPECT_EQ(CorTextoContraste(r), 0x222222);
  EXPECT_TRUE(MesmaCor(AjustarCorParaFundo(CorAmbar, clBlack), {255, 179, 0}));
  // White on white: 217, 184, 156, 133 still take dark text; 113 is the first that takes white.
  EXPECT_TRUE(MesmaCor(AjustarCorParaFundo(clWhite, clWhite), {113, 113, 113}));
  // Black on black: lightened 38, 71, 99, 122 (still white text), then 142.
  EXPECT_TRUE(MesmaCor(AjustarCorParaFundo(clBlack, clBlack), {142, 142, 142}));
}

// The width scales inversely with the resolution argument: doubling it from 96 to 192 halves the
// result; empty text is 0 and a larger point size is wider.
TEST(LarguraTexto, MilimetrosPelaResolucao) {
  const double w96 = LarguraTextoMm(QStringLiteral("Arial"), 12, QStringLiteral("Ciranduvel"), 96);
  const double w192 = LarguraTextoMm(QStringLiteral("Arial"), 12, QStringLiteral("Ciranduvel"), 192);
  EXPECT_GT(w96, 5.0);
  EXPECT_DOUBLE_EQ(w96, w192 * 2);
  EXPECT_DOUBLE_EQ(LarguraTextoMm(QStringLiteral("Arial"), 12, QString(), 96), 0.0);
  EXPECT_GT(LarguraTextoMm(QStringLiteral("Arial"), 24, QStringLiteral("Ciranduvel"), 96), w96);
}
