#pragma once
// The program's palette and colour arithmetic.
//
// Colours are 32-bit values with red in the low byte, green in the middle and blue in the high byte
// (0x00BBGGRR), the same values the database stores in `votacao.cor` and the documents use. A value whose
// high byte is 0x80 names a system colour (resolved by ColorToRGB); clNone (0x1FFFFFFF) means "no colour".
#include <QColor>
#include <QFontMetrics>
#include <QString>
#include <QtGlobal>

using TColor = qint32;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBToColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int Red(TColor c) { return c & 0xFF; }
constexpr int Green(TColor c) { return (c >> 8) & 0xFF; }
constexpr int Blue(TColor c) { return (c >> 16) & 0xFF; }

// A plain RGB value: system colours become their RGB value, anything else keeps its low 24 bits.
TColor ColorToRGB(TColor c);

// Conversions to and from Qt. clNone gives an invalid QColor; an invalid QColor gives clNone.
QColor CorParaQColor(TColor c);
TColor QColorParaCor(const QColor& q);
// "#RRGGBB", for style sheets.
QString CorParaHex(TColor c);

// The 20 named colours; InicializarCores sets them (they also start with these values).
extern TColor CorPrimaria;
extern TColor CorPrimariaEscura;
extern TColor CorBranca;
extern TColor CorTexto;
extern TColor CorFundo;
extern TColor CorFundoAlternado;
extern TColor CorBorda;
extern TColor CorDesabilitada;
extern TColor CorTextoSecundario;
extern TColor CorAzul;
extern TColor CorAzulEscura;
extern TColor CorAmbar;
extern TColor CorVermelha;
extern TColor CorVerde;
extern TColor CorBotaoAtualizar;
extern TColor CorVerdeClara;
extern TColor CorVerdeMenta;
extern TColor CorAzulClara;
extern TColor CorCreme;
extern TColor CorAmbarEscura;

void InicializarCores();

// Each channel times (100 - percent) / 100, rounded half to even.
TColor EscurecerCor(TColor c, int percent);
// Each channel plus (255 - channel) x percent / 100, the addend rounded half to even.
TColor ClarearCor(TColor c, int percent);
TColor EscurecerCor20(TColor c);

// WCAG 2 relative luminance (0..1) and contrast ratio of two luminances.
double LuminanciaRelativa(TColor c);
double RazaoContraste(double l1, double l2);
// 0x222222 when dark text reads at least as well as white on the background, else white.
TColor CorTextoContraste(TColor fundo);
// The colour darkened (on a light background) or lightened (on a dark one) by 15 % at a time, at most
// 6 times, until it takes the other text colour than the background does.
TColor AjustarCorParaFundo(TColor cor, TColor fundo);
// t of a plus (1 - t) of b per channel, t clamped to 0..1, rounded half to even.
TColor MisturarCores(TColor a, TColor b, double t);

// Width in millimetres of the text in that font (name, point size) at the given resolution, measured in
// whole pixels on an 8 x 8 picture.
double LarguraTextoMm(const QString& fonte, double tamanho, const QString& texto, int dpi);
// The metrics LarguraTextoMm measures with: that font on a 96 dpi picture, whatever the screen.
QFontMetrics MetricasTexto(const QString& fonte, double tamanho);
