/*
 * Implements the report model and its standard page header. Each drawing element only forwards its
 * fields to the renderer; a page draws its elements in insertion order between NovaPagina and
 * FinalizarPagina, and the document sets colour mode, metadata and footer before walking its pages
 * numbered from 1. The header element splits the width into a logo column, a text column and a QR
 * column, and AdicionarModeloPadrao builds it by laying only non-blank, non-zero or positive
 * parameters over the header's defaults. Header text fitting goes through a per-thread cache of up
 * to eight recent results, replaced in turn.
 */
#include "documents/umodelorelatorio.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "documents/ucomponentesrelatorio.h"
#include "documents/ufontesdocumentos.h"

TMargens MargensPadrao() { return TMargens{12, 12, 12, 12}; }

double ArredondarMeioPar(double v) {
  // Values such as 2.5 computed in floating point land a hair off the half; snap those first.
  const double r = std::nearbyint(v);
  const double f = std::floor(v);
  // Anything within 1e-9 of an exact half goes to the even neighbour: 2.5 has floor 2, which is
  // even, so it gives 2; 3.5 gives 4; -2.5 has floor -3, which is odd, so it gives -2.
  if (std::fabs(v - f - 0.5) < 1e-9) return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
  // Away from a half, nearbyint rounds to the nearest integer under the default rounding mode.
  return r;
}

// For example, 12 mm at 96 dpi is 45.35 px, which rounds to 45.
int MmParaPixels(double mm, int dpi) { return static_cast<int>(ArredondarMeioPar(dpi * mm / 25.4)); }

// ---- Elements -----------------------------------------------------------------------------------

void TElementoTexto::Desenhar(IRenderizadorRelatorio& r) const {
  r.DesenharTexto(X, Y, Texto, Fonte, Tamanho, Negrito, Italico, Cor, Largura, QuebraLinha, Alinhamento);
}

void TElementoLinha::Desenhar(IRenderizadorRelatorio& r) const { r.DesenharLinha(X1, Y1, X2, Y2, Espessura, Cor); }

void TElementoImagem::CarregarDeStream(const QByteArray* origem) {
  // A null source leaves Imagem empty, so Desenhar then draws nothing.
  Imagem = origem ? *origem : QByteArray();
}

void TElementoImagem::Desenhar(IRenderizadorRelatorio& r) const {
  if (!Imagem.isEmpty()) r.DesenharImagem(X, Y, Largura, Altura, Imagem);
}

void TElementoQRCode::Desenhar(IRenderizadorRelatorio& r) const {
  // Unlike the image's emptiness test, the text is trimmed first, so a text of only blanks draws
  // no code.
  if (!Texto.trimmed().isEmpty()) r.DesenharQRCode(X, Y, Tamanho, Texto);
}

void TElementoRetangulo::Desenhar(IRenderizadorRelatorio& r) const {
  r.DesenharRetangulo(X, Y, Largura, Altura, Espessura, CorLinha, CorPreenchimento, Raio);
}

// These defaults survive whenever AdicionarModeloPadrao is given a blank text, a zero colour or a
// non-positive measure.
TElementoModeloPadrao::TElementoModeloPadrao() {
  P.Fonte = QStringLiteral("Arial");
  P.CorDoTexto = 0;
  P.CorSecundaria = 0x656565;
  P.CorDaBorda = 0xDDD4D0;
  P.CorTema = CorPrimariaEscura;
  P.CorTemaClara = ClarearCor(CorPrimariaEscura, 85);
  P.LogoLargura = 30;
  P.LogoAltura = 30;
  P.TamanhoQR = 22;
  P.Espacamento = 3;
}

namespace {

bool TemBytes(const QByteArray* s) { return s && !s->isEmpty(); }

// AlturaCabecalho uses this same test, so the header's reserved height and what Desenhar draws
// always agree.
bool TemBlocoQR(const TModeloParams& p) {
  return !p.TituloLink.trimmed().isEmpty() && (TemBytes(p.ImagemQR) || !p.TextoQR.trimmed().isEmpty());
}

void Texto(IRenderizadorRelatorio& r, const QString& fonte, double x, double y, double largura, const QString& t,
           int tamanho, bool negrito, TColor cor, bool quebra, int alinhamento = 0) {
  TElementoTexto e;
  e.X = x;
  e.Y = y;
  e.Largura = largura;
  e.Texto = t;
  e.Fonte = fonte;
  e.Tamanho = tamanho;
  e.Negrito = negrito;
  e.Cor = cor;
  e.QuebraLinha = quebra;
  e.Alinhamento = alinhamento;
  e.Desenhar(r);
}

void Imagem(IRenderizadorRelatorio& r, double x, double y, double l, double a, const QByteArray* s) {
  TElementoImagem e;
  e.X = x;
  e.Y = y;
  e.Largura = l;
  e.Altura = a;
  e.CarregarDeStream(s);
  e.Desenhar(r);
}

// ArranjarTextoNaCaixa of the header's texts: every page of a document draws the same header, so the
// last few fittings are kept.
const TTextoNaCaixa& ArranjoDoCabecalho(const QString& fonte, double x, double y, double largura, double altura,
                                        const QString& t, int tamanho, int alinhamento) {
  struct TArranjo {
    QString fonte, texto;
    double x, y, largura, altura;
    int tamanho, alinhamento;
    TTextoNaCaixa r;
  };
  // The cache is per thread; a hit needs all eight inputs to be equal, with the doubles compared
  // exactly.
  thread_local std::vector<TArranjo> guardados;
  thread_local size_t proximo = 0;
  // The returned reference points into the cache, so callers must use or copy it before the next
  // call.
  for (const TArranjo& a : guardados)
    if (a.x == x && a.y == y && a.largura == largura && a.altura == altura && a.tamanho == tamanho &&
        a.alinhamento == alinhamento && a.texto == t && a.fonte == fonte)
      return a.r;
  TArranjo novo{fonte, t, x, y, largura, altura, tamanho, alinhamento,
                ArranjarTextoNaCaixa(fonte, x, y, largura, altura, t, tamanho, alinhamento)};
  // Once all eight slots are full, proximo walks 0..7 in turn: the ninth new fitting replaces slot
  // 0, the tenth slot 1, and so on.
  constexpr size_t kGuardados = 8;
  if (guardados.size() < kGuardados) {
    guardados.push_back(std::move(novo));
    return guardados.back().r;
  }
  TArranjo& vaga = guardados[proximo];
  proximo = (proximo + 1) % kGuardados;
  vaga = std::move(novo);
  return vaga.r;
}

// A text from the data set in its box by the fitting rule, as one-line labels placed by hand.
void TextoNaCaixa(IRenderizadorRelatorio& r, const QString& fonte, double x, double y, double largura, double altura,
                  const QString& t, int tamanho, bool negrito, TColor cor) {
  const TTextoNaCaixa& a = ArranjoDoCabecalho(fonte, x, y, largura, altura, t, tamanho, 0);
  // Each fitted line is drawn unwrapped, with width 0 and left alignment, at a.Tamanho, which is
  // the size the fitting chose and may be below tamanho.
  for (const TLinhaNaCaixa& l : a.Linhas) Texto(r, fonte, l.X, l.Y, 0, l.Texto, a.Tamanho, negrito, cor, false);
}

QString OuPadrao(const QString& s, const QString& padrao) {
  const QString t = s.trimmed();
  return t.isEmpty() ? padrao : t;
}

}  // namespace

// Worked example for A4 with 12 mm margins and the default sizes: W = 186, qrX = 176, textX = 45
// and textW = 128.
void TElementoModeloPadrao::Desenhar(IRenderizadorRelatorio& r) const {
  const double x0 = P.Margens.Esquerda;
  const double y0 = P.Margens.Superior;
  const double W = P.Largura - P.Margens.Esquerda - P.Margens.Direita;
  const double qrX = x0 + W - P.TamanhoQR;
  const double textX = x0 + P.LogoLargura + P.Espacamento;
  const double textW = qrX - P.Espacamento - textX;

  // The logo is inset 1.7 mm on each side of its 30 mm box.
  if (TemBytes(P.Logo)) Imagem(r, x0 + 1.7, y0 + 1.7, P.LogoLargura - 3.4, P.LogoAltura - 3.4, P.Logo);

  const QString inst = OuPadrao(P.Instituicao, QStringLiteral("Instituição"));
  const int n = std::clamp(ContarLinhas(P.Fonte, 16, true, inst, textW), 1, 3);
  // Each institution line after the first pushes the system line down 6.5 mm, so a name of two
  // lines adds 6.5 and one of three or more adds 13.
  const double extra = (n - 1) * 6.5;
  Texto(r, P.Fonte, textX, y0 + 0.5, textW, inst, 16, true, P.CorDoTexto, true);
  // The lines under the institution keep their places; each text stays inside its own band of the
  // text column (the QR column is reserved beside it) and is brought down in size to fit.
  const double h = AlturaCabecalho(P);
  TextoNaCaixa(r, P.Fonte, textX, y0 + 7 + extra, textW, 3.5, OuPadrao(P.LinhaSistema, QStringLiteral("CIRANDUVEL")),
               8, true, P.CorSecundaria);
  TextoNaCaixa(r, P.Fonte, textX, y0 + 17, textW, 6.5, OuPadrao(P.TituloDocumento, QStringLiteral("Documento")), 16,
               true, P.CorTema);
  // The election title's box reaches down to 0.5 mm above the separator; with h = 30 it is 32 -
  // 23.5 - 0.5 = 8 mm tall.
  TextoNaCaixa(r, P.Fonte, textX, y0 + 23.5, textW, h + 2 - 23.5 - 0.5,
               OuPadrao(P.TituloVotacao, QStringLiteral("Título da votação")), 11, false, P.CorDoTexto);

  if (TemBlocoQR(P)) {
    // The caption ends at the QR's right edge and may reach left up to the institution's first line
    // (never less than the QR's width); it takes the 5 mm above the QR and keeps 2 mm of slack in its
    // box.
    const QStringList primeira = QuebrarTexto(P.Fonte, 16, inst, textW, 96);
    // fimInst is where the institution's first wrapped line ends, measured at 96 dpi.
    const double fimInst = textX + (primeira.isEmpty() ? 0.0 : MedirLarguraTextoMm(P.Fonte, 16, primeira[0], 96));
    const double direita = qrX + P.TamanhoQR;
    // The caption's left edge is kept between x0 and qrX; a first line ending at 120 gives 123,
    // one ending at 180 gives qrX.
    const double esquerda = std::max(x0, std::min(qrX, fimInst + P.Espacamento));
    // The caption is uppercased and fitted at size 7 with right alignment (2), inside a box 2 mm
    // narrower than the span that ends at the QR's right edge.
    const TTextoNaCaixa legenda = ArranjoDoCabecalho(P.Fonte, esquerda, y0 + 0.5, direita - esquerda - 2, 5,
                                                     P.TituloLink.trimmed().toUpper(), 7, 2);
    for (const TLinhaNaCaixa& l : legenda.Linhas) {
      // Placed by the width it prints at, so that it ends where it should, inside the page's margin.
      const double capW = MedirLarguraPdfMm(P.Fonte, legenda.Tamanho, l.Texto) + 2;
      Texto(r, P.Fonte, direita - capW, l.Y, capW, l.Texto, legenda.Tamanho, true, P.CorSecundaria, false, 2);
    }
    // A supplied QR picture takes precedence over TextoQR; the 5.5 mm offset matches the 5.5 +
    // TamanhoQR that AlturaCabecalho reserves.
    if (TemBytes(P.ImagemQR))
      Imagem(r, qrX, y0 + 5.5, P.TamanhoQR, P.TamanhoQR, P.ImagemQR);
    else
      r.DesenharQRCode(qrX, y0 + 5.5, P.TamanhoQR, P.TextoQR);
  }

  // The separator sits 2 mm below the header height; with h = 30 and a 12 mm top margin it is at y
  // = 44.
  r.DesenharLinha(x0, y0 + h + 2, x0 + W, y0 + h + 2, 0.25, P.CorDaBorda);
}

// ---- Pages and documents --------------------------------------------------------------------------

TElementoRelatorio* TPagina::AdicionarElemento(std::unique_ptr<TElementoRelatorio> e) {
  // A null element is ignored and nullptr is returned.
  if (!e) return nullptr;
  Elementos.push_back(std::move(e));
  return Elementos.back().get();
}

void TPagina::RenderizarPagina(IRenderizadorRelatorio& r, int numero, int total) const {
  r.NovaPagina(Largura, Altura, numero, total, Orientacao);
  for (const auto& e : Elementos) e->Desenhar(r);
  r.FinalizarPagina();
}

TPagina* TDocumentoRelatorio::AdicionarPagina(double largura, double altura, int orientacao) {
  auto p = std::make_unique<TPagina>();
  p->Largura = largura;
  p->Altura = altura;
  p->Orientacao = orientacao;
  Paginas.push_back(std::move(p));
  return Paginas.back().get();
}

const QByteArray* TDocumentoRelatorio::AdicionarRecurso(const QByteArray& dados) {
  // Each resource is held through its own unique_ptr, so growing the vector moves only the owning
  // pointers and the returned address stays put.
  Recursos.push_back(std::make_unique<QByteArray>(dados));
  return Recursos.back().get();
}

void TDocumentoRelatorio::Renderizar(IRenderizadorRelatorio& r) const {
  // These setup calls follow the renderer's required order; DefinirArquivo is not called here and
  // is left to the caller.
  r.DefinirMonocromatico(Monocromatico);
  r.DefinirMetadados(Titulo, Autor, Assunto, PalavrasChave);
  r.DefinirRodape(RodapeEsquerda, RodapeCentro, RodapeDireita);
  r.IniciarDocumento();
  const int n = static_cast<int>(Paginas.size());
  // Pages are numbered from 1, and each is told the total.
  for (int i = 0; i < n; ++i) Paginas[i]->RenderizarPagina(r, i + 1, n);
  r.FinalizarDocumento();
}

// ---- Helpers -----------------------------------------------------------------------------------------

int ContarLinhas(const QString& fonte, int tamanho, bool negrito, const QString& texto, double largura) {
  const QString t = texto.trimmed();
  // Blank text counts as one line.
  if (t.isEmpty()) return 1;
  // The width has a floor of 50 px, so 12 mm, which is 45 px, is measured as 50.
  const int larguraPx = std::max(50, MmParaPixels(largura, 96));
  QImage tela(10, 10, QImage::Format_RGB32);
  // 3780 dots per metre is about 96 dpi; the metrics are bound to this image so that they do not
  // depend on the screen.
  tela.setDotsPerMeterX(3780);
  tela.setDotsPerMeterY(3780);
  const QFontMetrics m(FonteDocumento(FamiliasDaFonte(fonte, FamiliasPng()), tamanho, negrito), &tela);
  QString atual;
  int linhas = 1;
  // Words are added greedily: a word that does not fit on the current line starts a new one.
  for (const QString& w : PalavrasDoTexto(t)) {
    const QString candidato = atual.isEmpty() ? w : atual + QLatin1Char(' ') + w;
    if (m.horizontalAdvance(candidato) > larguraPx) {
      ++linhas;
      atual = w;
      // Counting stops at 3, because callers only tell apart one, two and three or more lines.
      if (linhas > 2) return 3;
    } else {
      atual = candidato;
    }
  }
  return linhas;
}

double AlturaCabecalho(const TModeloParams& p) {
  // No QR gives max(30, 22, 0) = 30 with the default logo; a 30 mm QR gives 35.5.
  const double qr = TemBlocoQR(p) ? 5.5 + p.TamanhoQR : 0.0;
  return std::max({p.LogoAltura, 22.0, qr});
}

void AdicionarModeloPadrao(TPagina* pagina, const TModeloParams& params) {
  if (!pagina) return;
  TModeloParams c = params;
  // A size of zero or less and margins that are all exactly zero are taken from the page.
  if (c.Largura <= 0) c.Largura = pagina->Largura;
  if (c.Altura <= 0) c.Altura = pagina->Altura;
  if (c.Margens.Esquerda == 0 && c.Margens.Superior == 0 && c.Margens.Direita == 0 && c.Margens.Inferior == 0)
    c.Margens = pagina->Margens;

  auto e = std::make_unique<TElementoModeloPadrao>();
  TModeloParams& d = e->P;
  d.Largura = c.Largura;
  d.Altura = c.Altura;
  d.Margens = c.Margens;
  // A blank text keeps the default, so Desenhar's fallbacks such as "Instituição" still apply.
  auto texto = [](QString& destino, const QString& origem) {
    if (!origem.trimmed().isEmpty()) destino = origem;
  };
  texto(d.Instituicao, c.Instituicao);
  texto(d.TituloVotacao, c.TituloVotacao);
  texto(d.LinhaSistema, c.LinhaSistema);
  texto(d.TituloLink, c.TituloLink);
  texto(d.Link, c.Link);
  texto(d.TextoQR, c.TextoQR);
  texto(d.TituloDocumento, c.TituloDocumento);
  texto(d.Fonte, c.Fonte);
  // A null stream keeps the default, which is also null.
  if (c.Logo) d.Logo = c.Logo;
  if (c.ImagemQR) d.ImagemQR = c.ImagemQR;
  d.Filtros = c.Filtros;
  auto cor = [](TColor& destino, TColor origem) {
    // Zero means "not given", so a colour can never be set to 0 over a non-zero default such as
    // CorSecundaria.
    if (origem != 0) destino = origem;
  };
  cor(d.CorDoTexto, c.CorDoTexto);
  cor(d.CorSecundaria, c.CorSecundaria);
  cor(d.CorDaBorda, c.CorDaBorda);
  cor(d.CorTema, c.CorTema);
  cor(d.CorTemaClara, c.CorTemaClara);
  auto medida = [](double& destino, double origem) {
    // Non-positive measures keep the defaults of 30, 30, 22 and 3 mm.
    if (origem > 0) destino = origem;
  };
  medida(d.LogoLargura, c.LogoLargura);
  medida(d.LogoAltura, c.LogoAltura);
  medida(d.TamanhoQR, c.TamanhoQR);
  medida(d.Espacamento, c.Espacamento);
  pagina->AdicionarElemento(std::move(e));
}
