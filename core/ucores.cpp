/*
 * Holds the palette and the colour arithmetic. Each function first turns its input into plain RGB
 * through ColorToRGB, then splits the channels. Darkening and lightening round with integer
 * arithmetic, mixing rounds a double, and both clamp each channel to 0..255 through Limitar. Text
 * widths are measured on a fixed 96 dpi picture, so they do not depend on the screen.
 */
#include "core/ucores.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>

// RGBToColor is constexpr, so these globals are constant-initialized and already hold their
// colours in code that runs before dynamic initialization.
TColor CorPrimaria = RGBToColor(0, 178, 111);
TColor CorPrimariaEscura = RGBToColor(0, 106, 80);
TColor CorBranca = RGBToColor(255, 255, 255);
TColor CorTexto = RGBToColor(34, 34, 34);
TColor CorFundo = RGBToColor(245, 245, 245);
TColor CorFundoAlternado = RGBToColor(238, 238, 238);
TColor CorBorda = RGBToColor(204, 204, 204);
TColor CorDesabilitada = RGBToColor(221, 221, 221);
TColor CorTextoSecundario = RGBToColor(102, 102, 102);
TColor CorAzul = RGBToColor(30, 136, 229);
TColor CorAzulEscura = RGBToColor(21, 101, 192);
TColor CorAmbar = RGBToColor(255, 179, 0);
TColor CorVermelha = RGBToColor(229, 57, 53);
TColor CorVerde = RGBToColor(0, 153, 90);
TColor CorBotaoAtualizar = RGBToColor(221, 221, 221);
TColor CorVerdeClara = RGBToColor(217, 242, 233);
TColor CorVerdeMenta = RGBToColor(178, 226, 211);
TColor CorAzulClara = RGBToColor(208, 231, 250);
TColor CorCreme = RGBToColor(250, 247, 241);
TColor CorAmbarEscura = RGBToColor(250, 179, 0);

void InicializarCores() {
  CorPrimaria = RGBToColor(0, 178, 111);
  CorPrimariaEscura = RGBToColor(0, 106, 80);
  CorBranca = RGBToColor(255, 255, 255);
  CorTexto = RGBToColor(34, 34, 34);
  CorFundo = RGBToColor(245, 245, 245);
  CorFundoAlternado = RGBToColor(238, 238, 238);
  CorBorda = RGBToColor(204, 204, 204);
  CorDesabilitada = RGBToColor(221, 221, 221);
  CorTextoSecundario = RGBToColor(102, 102, 102);
  CorAzul = RGBToColor(30, 136, 229);
  CorAzulEscura = RGBToColor(21, 101, 192);
  CorAmbar = RGBToColor(255, 179, 0);
  CorVermelha = RGBToColor(229, 57, 53);
  CorVerde = RGBToColor(0, 153, 90);
  CorBotaoAtualizar = RGBToColor(221, 221, 221);
  CorVerdeClara = RGBToColor(217, 242, 233);
  CorVerdeMenta = RGBToColor(178, 226, 211);
  CorAzulClara = RGBToColor(208, 231, 250);
  CorCreme = RGBToColor(250, 247, 241);
  CorAmbarEscura = RGBToColor(250, 179, 0);
}

namespace {

// The classic desktop values of the system colours 0..24 (scroll bar, background, captions, window,
// menu, highlight, button face, ...), as red, green, blue.
constexpr int kSistema[][3] = {
    {200, 200, 200}, {0, 0, 0},       {153, 180, 209}, {191, 205, 219}, {240, 240, 240},
    {255, 255, 255}, {100, 100, 100}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {180, 180, 180}, {244, 247, 252}, {171, 171, 171}, {0, 120, 215},   {255, 255, 255},
    {240, 240, 240}, {160, 160, 160}, {109, 109, 109}, {0, 0, 0},       {0, 0, 0},
    {255, 255, 255}, {105, 105, 105}, {227, 227, 227}, {0, 0, 0},       {255, 255, 225},
};

int Limitar(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, 255)); }

// num / den (den > 0) rounded to the nearest integer, halves to the even neighbour.
long long DividirArredondandoPar(long long num, long long den) {
  // Example: 350 / 100 gives q 3 and r 50; 2r equals den and q is odd, so the result is 4, while
  // 250 / 100 stays at 2.
  long long q = num / den;
  long long r = num % den;
  // C++ division truncates toward zero, so a negative num leaves a negative remainder; this step
  // moves to floor division, so r lies in 0..den-1 and the tie test below holds.
  if (r < 0) {  // floor division
    r += den;
    --q;
  }
  const long long dobro = 2 * r;
  if (dobro > den || (dobro == den && (q & 1))) ++q;
  return q;
}

// Half to even only under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int ArredondarPar(double v) { return static_cast<int>(std::nearbyint(v)); }  // FE_TONEAREST

double Linearizar(int canal) {
  const double v = canal / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

TColor ColorToRGB(TColor c) {
  const quint32 u = static_cast<quint32>(c);
  // TColor is signed, so the test runs on the unsigned bits; only a high byte of exactly 0x80
  // selects the table, indexed by the low byte.
  if ((u & 0xFF000000u) == 0x80000000u) {
    const quint32 i = u & 0xFFu;
    if (i < sizeof kSistema / sizeof kSistema[0]) return RGBToColor(kSistema[i][0], kSistema[i][1], kSistema[i][2]);
    return clBlack;
  }
  // Dropping the high byte turns clNone into white 0xFFFFFF and clDefault into black; only
  // CorParaQColor tests clNone first.
  return static_cast<TColor>(u & 0xFFFFFFu);
}

QColor CorParaQColor(TColor c) {
  if (c == clNone) return QColor();
  const TColor rgb = ColorToRGB(c);
  return QColor(Red(rgb), Green(rgb), Blue(rgb));
}

TColor QColorParaCor(const QColor& q) {
  if (!q.isValid()) return clNone;
  return RGBToColor(q.red(), q.green(), q.blue());
}

QString CorParaHex(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QStringLiteral("#%1%2%3")
      .arg(Red(rgb), 2, 16, QLatin1Char('0'))
      .arg(Green(rgb), 2, 16, QLatin1Char('0'))
      .arg(Blue(rgb), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// Example at 20 % on CorPrimaria: 178 x 80 / 100 = 142.4 gives 142 and 111 x 80 / 100 = 88.8 gives
// 89.
TColor EscurecerCor(TColor c, int percent) {
  const TColor rgb = ColorToRGB(c);
  auto canal = [&](int v) { return Limitar(DividirArredondandoPar(static_cast<long long>(v) * (100 - percent), 100)); };
  return RGBToColor(canal(Red(rgb)), canal(Green(rgb)), canal(Blue(rgb)));
}

TColor ClarearCor(TColor c, int percent) {
  const TColor rgb = ColorToRGB(c);
  auto canal = [&](int v) {
    return Limitar(v + DividirArredondandoPar(static_cast<long long>(255 - v) * percent, 100));
  };
  return RGBToColor(canal(Red(rgb)), canal(Green(rgb)), canal(Blue(rgb)));
}

TColor EscurecerCor20(TColor c) { return EscurecerCor(c, 20); }

double LuminanciaRelativa(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return 0.2126 * Linearizar(Red(rgb)) + 0.7152 * Linearizar(Green(rgb)) + 0.0722 * Linearizar(Blue(rgb));
}

double RazaoContraste(double l1, double l2) {
  const double clara = std::max(l1, l2);
  const double escura = std::min(l1, l2);
  return (clara + 0.05) / (escura + 0.05);
}

TColor CorTextoContraste(TColor fundo) {
  // 0x222222 has equal channels, so byte order does not change it; its luminance is about 0.016,
  // so dark text wins from a background luminance of roughly 0.21, ties included.
  constexpr TColor escuro = 0x222222;
  const double l = LuminanciaRelativa(fundo);
  const double comEscuro = RazaoContraste(l, LuminanciaRelativa(escuro));
  const double comBranco = RazaoContraste(l, LuminanciaRelativa(clWhite));
  return comEscuro >= comBranco ? escuro : clWhite;
}

TColor AjustarCorParaFundo(TColor cor, TColor fundo) {
  TColor c = ColorToRGB(cor);
  const TColor f = ColorToRGB(fundo);
  constexpr TColor escuro = 0x222222;
  // A light background darkens the colour until it would itself take white text; six 15 % steps
  // leave each channel near 38 % of its start before the loop stops.
  if (CorTextoContraste(f) == escuro) {
    for (int i = 0; i < 6 && CorTextoContraste(c) == escuro; ++i) c = EscurecerCor(c, 15);
  } else {
    for (int i = 0; i < 6 && CorTextoContraste(c) != escuro; ++i) c = ClarearCor(c, 15);
  }
  return c;
}

TColor MisturarCores(TColor a, TColor b, double t) {
  if (!(t >= 0.0)) t = 0.0;  // also NaN
  if (t > 1.0) t = 1.0;
  const TColor ca = ColorToRGB(a);
  const TColor cb = ColorToRGB(b);
  // Example: a white, b black, t 0.5 gives 127.5 per channel, which rounds to 128.
  auto canal = [&](int x, int y) { return Limitar(ArredondarPar(t * x + (1.0 - t) * y)); };
  return RGBToColor(canal(Red(ca), Red(cb)), canal(Green(ca), Green(cb)), canal(Blue(ca), Blue(cb)));
}

QFontMetrics MetricasTexto(const QString& fonte, double tamanho) {
  QImage tela(8, 8, QImage::Format_RGB32);
  tela.setDotsPerMeterX(3780);  // 96 dpi whatever the screen
  tela.setDotsPerMeterY(3780);
  QFont f(fonte);
  if (tamanho > 0) f.setPointSizeF(tamanho);
  return QFontMetrics(f, &tela);
}

double LarguraTextoMm(const QString& fonte, double tamanho, const QString& texto, int dpi) {
  // A non-positive dpi returns 0 instead of dividing; otherwise 96-dpi pixels are read as pixels
  // at dpi, so 96 pixels at dpi 96 give 25.4 mm.
  if (dpi <= 0) return 0.0;
  return MetricasTexto(fonte, tamanho).horizontalAdvance(texto) * 25.4 / dpi;
}
