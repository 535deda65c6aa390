/*
 * Shared building blocks for the social-network posts. RGB/HSV conversion feeds CorDaFaixa, which
 * AdicionarGradiente paints as overlapping strips. FundoPostagem then lays the embedded background
 * picture over that gradient. Texts are measured with the documents' Arial on a 96-dpi probe
 * image, so widths match the PNG renderer, and are fitted either line by line or into a box.
 * Pictures are stored through the document's AdicionarRecurso, and elements receive the pointer it
 * returns.
 */
#include "documents/upostagens.h"

#include "documents/utextosdata_cartaz.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/udat.h"
#include "core/uqrcode.h"
#include "core/usaida.h"
#include "core/urelogio.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ufontesdocumentos.h"

// Fields in order: strip count, top value factor, value floor, bottom value factor, top and bottom
// saturation factors. Participantes and Vencedor hold identical values; Concorrente raises the
// floor and both saturation factors, and Redes uses 240 strips and a 1.22 bottom factor.
const TParametrosGradiente GradienteParticipantes{260, 0.78, 0.18, 1.28, 1.1, 1.04};
const TParametrosGradiente GradienteVencedor{260, 0.78, 0.18, 1.28, 1.1, 1.04};
const TParametrosGradiente GradienteConcorrente{260, 0.78, 0.2, 1.28, 1.12, 1.06};
const TParametrosGradiente GradienteRedes{240, 0.78, 0.18, 1.22, 1.1, 1.02};

namespace {

// Clamps v into [a, b]; the callers always pass a <= b.
double Limitar(double v, double a, double b) { return std::min(b, std::max(a, v)); }

// Example: 0.5 gives 127.5, which rounds to 128; inputs outside 0..1 end up as 0 or 255.
int Canal(double v) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int>(Limitar(std::nearbyint(v * 255.0), 0, 255));
}

// 3780 dots per metre is about 96 dpi, so font metrics built on this image measure in the pixels
// of a 96-dpi picture; it is built once on first use.
const QImage& Tela96() {
  static const QImage tela = [] {
    QImage t(8, 8, QImage::Format_ARGB32);
    t.setDotsPerMeterX(3780);
    t.setDotsPerMeterY(3780);
    return t;
  }();
  return tela;
}

// Fonts are registered before resolving, and the family list comes from FamiliasPng, so
// measurements use the faces the PNG renderer draws with.
QFont FontePostagem(int tamanho, bool negrito) {
  RegistrarFontesDocumentos();
  return FonteDocumento(FamiliasDaFonte(QStringLiteral("Arial"), FamiliasPng()), tamanho, negrito, false);
}

}  // namespace

// Greys (d == 0) keep hue 0, and black keeps saturation 0. Example: pure blue (0,0,1) takes the
// last branch, giving (0-0)/1+4 = 4 and so 240 degrees.
THSV CorParaHSV(TColor cor) {
  const TColor c = ColorToRGB(cor);
  const double r = Red(c) / 255.0, g = Green(c) / 255.0, b = Blue(c) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  THSV o;
  o.V = mx;
  o.S = mx > 0 ? d / mx : 0;
  if (d > 0) {
    double h;
    if (mx == r)
      h = std::fmod((g - b) / d, 6.0);
    else if (mx == g)
      h = (b - r) / d + 2.0;
    else
      h = (r - g) / d + 4.0;
    // The red branch goes negative when b > g: for (1, 0, 0.5) it gives -0.5, then -30, and the
    // wrap makes it 330.
    h *= 60.0;
    if (h < 0) h += 360.0;
    if (h >= 360.0) h -= 360.0;
    o.H = h;
  }
  return o;
}

// The sector comes from the integer part of h/60, and m lifts all three channels to the value.
// Example: h=120, s=v=1 gives c=1, hh=2, x=0, case 2, so pure green.
TColor HSVParaCor(double h, double s, double v) {
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360.0;
  s = Limitar(s, 0, 1);
  v = Limitar(v, 0, 1);
  const double c = v * s;
  const double hh = h / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(hh, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hh) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const double m = v - c;
  return RGBToColor(Canal(r + m), Canal(g + m), Canal(b + m));
}

// t follows a square root, so the colour changes fastest near the top. With 260 strips, k=65 gives
// sqrt(65/259) ≈ 0.50: a quarter of the way down is already half-way in colour. The hue drifts by
// at most 2 degrees, and a single strip stays at t=0.
TColor CorDaFaixa(TColor base, const TParametrosGradiente& p, int k) {
  const THSV hsv = CorParaHSV(base);
  const double vTopo = std::max(p.FatorValorTopo * hsv.V, p.ValorMinimo);
  const double sTopo = Limitar(p.FatorSatTopo * hsv.S, 0.62, 1);
  const double vBase = std::min(p.FatorValorBase * hsv.V, 1.0);
  const double sBase = Limitar(p.FatorSatBase * hsv.S, 0.6, 1);
  const double t = p.Faixas > 1 ? std::sqrt(static_cast<double>(k) / (p.Faixas - 1)) : 0.0;
  return HSVParaCor(hsv.H + 2 * t, sTopo + (sBase - sTopo) * t, vTopo + (vBase - vTopo) * t);
}

// Each strip is 0.2 mm taller than its step so neighbours overlap and no seam shows; 300 mm over
// 260 strips gives a step of about 1.154 mm.
void AdicionarGradiente(TPagina* pagina, double x, double y, double largura, double altura, TColor base,
                        const TParametrosGradiente& p) {
  if (!pagina || largura <= 0 || altura <= 0 || p.Faixas <= 0) return;
  const double passo = altura / p.Faixas;
  for (int k = 0; k < p.Faixas; ++k)
    AdicionarCaixa(pagina, x, y + k * passo, largura, passo + 0.2, CorDaFaixa(base, p, k), 0);
}

// The bare name is tried before name.png, both under :/fundos/; a file that opens but reads empty
// counts as missing.
QByteArray CarregarRecursoPng(const QString& nome) {
  for (const QString& n : {nome, nome + QStringLiteral(".png")}) {
    QFile f(QStringLiteral(":/fundos/") + n);
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray b = f.readAll();
      if (!b.isEmpty()) return b;
    }
  }
  return QByteArray();
}

bool AdicionarImagemPostagem(TPagina* pagina, double x, double y, double largura, double altura,
                             const QByteArray* stream) {
  if (!pagina || !stream || stream->isEmpty()) return false;
  auto* e = pagina->Novo<TElementoImagem>();
  e->X = x;
  e->Y = y;
  e->Largura = largura;
  e->Altura = altura;
  e->CarregarDeStream(stream);
  return true;
}

void AdicionarTextoPostagem(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                            bool negrito, int alinhamento, TColor cor, bool quebraLinha) {
  AdicionarTexto(pagina, QStringLiteral("Arial"), x, y, largura, texto, tamanho, negrito, alinhamento, cor,
                 quebraLinha);
}

int LarguraDesenhadaPx(const QString& texto, int tamanho, bool negrito) {
  const QFontMetrics m(FontePostagem(tamanho, negrito), &Tela96());
  return m.horizontalAdvance(texto);
}

// simplified() collapses whitespace runs before fitting. The line cap uses the step of the
// smallest size the fit may reach, and 1e-9 keeps an exact multiple from losing a line. Example:
// if the smallest size is 20 at spacing 1.6, a line is 32 px ≈ 8.47 mm, so 30 mm holds 3 lines.
TTextoAjustado AjustarLinhasPostagem(const QString& texto, int tamanho, bool negrito, double largura, double altura,
                                     double entreLinhas) {
  const QString t = texto.simplified();
  if (t.isEmpty() || largura <= 0) return TTextoAjustado{tamanho, {}};
  const double passoMenor = PxMm(MenorTamanhoAjustado(tamanho) * entreLinhas);
  const int maxLinhas = std::max(1, static_cast<int>(std::floor(altura / passoMenor + 1e-9)));
  TTextoAjustado a = AjustarTextoNaLargura(QStringLiteral("Arial"), t, tamanho, largura, maxLinhas, negrito);
  a.Linhas.removeAll(QString());
  return a;
}

// The step uses the size the fit chose, not the requested one. Centring lifts the first line by
// half the distance between the first and last tops: 3 lines at 10 mm start 10 mm above y.
int AdicionarLinhas(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                    bool negrito, int alinhamento, TColor cor, double entreLinhas, bool centrar, double altura) {
  if (!pagina) return 0;
  const TTextoAjustado a = AjustarLinhasPostagem(texto, tamanho, negrito, largura, altura, entreLinhas);
  const qsizetype n = a.Linhas.size();
  const double passo = PxMm(a.Tamanho * entreLinhas);
  double topo = y;
  if (centrar && n > 1) topo = y - (n - 1) * passo / 2;
  for (qsizetype i = 0; i < n; ++i)
    AdicionarTextoPostagem(pagina, x, topo + i * passo, largura, a.Linhas[i], a.Tamanho, negrito, alinhamento, cor,
                           false);
  return static_cast<int>(n);
}

int AdicionarLinhasPostagem(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                            bool negrito, int alinhamento, TColor cor, bool centrar, double altura) {
  return AdicionarLinhas(pagina, x, y, largura, texto, tamanho, negrito, alinhamento, cor, 1.6, centrar, altura);
}

int AdicionarLinhasTexto(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                         bool negrito, int alinhamento, TColor cor, double altura) {
  return AdicionarLinhas(pagina, x, y, largura, texto, tamanho, negrito, alinhamento, cor, 1.55, false, altura);
}

// A zero or negative width writes the whole text unfitted as one element. Otherwise
// ArranjarTextoNaCaixa gives each line's y and the common size.
int AdicionarTextoAjustado(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                           bool negrito, int alinhamento, TColor cor, double altura) {
  const QString t = texto.simplified();
  if (!pagina || t.isEmpty()) return 0;
  if (largura <= 0) {
    AdicionarTextoPostagem(pagina, x, y, largura, t, tamanho, negrito, alinhamento, cor, false);
    return 1;
  }
  const double h = altura > 0 ? altura : 2 * PassoLinhaMm(MenorTamanhoAjustado(tamanho));
  const TTextoNaCaixa a =
      ArranjarTextoNaCaixa(QStringLiteral("Arial"), x, y, largura, h, t, tamanho, alinhamento, negrito);
  // The renderer aligns each line in the box with the very face it draws.
  for (const TLinhaNaCaixa& l : a.Linhas)
    AdicionarTextoPostagem(pagina, x, l.Y, largura, l.Texto, a.Tamanho, negrito, alinhamento, cor, false);
  return static_cast<int>(a.Linhas.size());
}

// The page is added with orientation 0.
TPagina* NovaPaginaPostagem(TDocumentoRelatorio& doc, double largura, double altura) {
  TPagina* p = doc.AdicionarPagina(largura, altura, 0);
  p->Margens = MargensPadrao();
  return p;
}

// The gradient is added first so the picture is drawn over it; without the picture only the
// gradient remains.
void FundoPostagem(TDocumentoRelatorio& doc, TPagina* pagina, TColor base, const TParametrosGradiente& p,
                   const QString& recurso) {
  if (!pagina) return;
  AdicionarGradiente(pagina, 0, 0, pagina->Largura, pagina->Altura, base, p);
  const QByteArray fundo = CarregarRecursoPng(recurso);
  if (!fundo.isEmpty())
    AdicionarImagemPostagem(pagina, 0, 0, pagina->Largura, pagina->Altura, doc.AdicionarRecurso(fundo));
}

// The side is converted to 96-dpi pixels: 30 mm / 0.26458 ≈ 113.4, which rounds to 113.
const QByteArray* QRCodeDoLink(TDocumentoRelatorio& doc, const TOpcoesImpressao& opcoes, double ladoMm) {
  const QString link = opcoes.Link.trimmed();
  if (!opcoes.UsarLink || link.isEmpty()) return nullptr;
  return doc.AdicionarRecurso(QRCodePngStream(link, static_cast<int>(std::lround(ladoMm / kMmPorPixel))));
}

const QByteArray* LogoDoDocumento(TDocumentoRelatorio& doc) { return doc.AdicionarRecurso(LogoStream()); }

QString TituloDaPostagem(const TOpcoesImpressao& opcoes) {
  const QString t = opcoes.TituloVotacao.trimmed();
  return t.isEmpty() ? QStringLiteral("Votação") : t;
}

QDate DataDaVotacaoPostagem(qint64 idVotacao) { return DataDoCartaz(idVotacao); }

// The shared query is closed before returning, whether or not a row came back.
QString NomeDoCargoPostagem(qint64 idCargo) {
  TDtm& d = *Dtm;
  d.P(QStringLiteral("SELECT nome FROM cargo WHERE id_cargo = :id"), {{QStringLiteral("id"), idCargo}});
  QString nome;
  if (!d.Query.Eof()) nome = d.Query.Field(0).AsString().trimmed();
  d.Query.Close();
  return nome.isEmpty() ? QStringLiteral("Cargo") : nome;
}
