/*
 * Draws the parts of the signature list pages: dashed rules, a new framed A4 page, each row's
 * frame and the voting receipt in the row's right-hand column. NovaPaginaLista sets the page and
 * the TPaginaLista layout fields (x0, w0, yTopo, yLimite, xInterno, wInterno, y).
 * AdicionarMolduraLinha and AdicionarComprovante draw on s.Pagina and position themselves from
 * xInterno, wInterno, XAssinatura and XComprovante, so a page must be started before its rows are
 * drawn.
 */
#include "documents/ulistaassinaturas.h"

#include <algorithm>

namespace {
const QString kArial = QStringLiteral("Arial");
constexpr double kTraco = 2.0;
constexpr double kVao = 1.6;
constexpr double kFolga = 1e-6;  // mm: less than this is no dash
}  // namespace

void LinhaTracejadaH(TPagina* pagina, double x1, double y, double x2, double espessura, TColor cor) {
  // Each start from its index: added-up steps would drift and leave a sliver of a dash at the end.
  for (int i = 0;; ++i) {
    const double x = x1 + i * (kTraco + kVao);
    // With x1 = 0 and x2 = 8, dashes start at 0, 3.6 and 7.2, and the last one is clipped to end
    // at 8. An empty or reversed span draws nothing.
    if (x >= x2 - kFolga) break;
    AdicionarLinhaH(pagina, x, y, std::min(x + kTraco, x2), espessura, cor);
  }
}

void LinhaTracejadaV(TPagina* pagina, double x, double y1, double y2, double espessura, TColor cor) {
  for (int i = 0;; ++i) {
    const double y = y1 + i * (kTraco + kVao);
    if (y >= y2 - kFolga) break;
    AdicionarLinhaV(pagina, x, y, std::min(y + kTraco, y2), espessura, cor);
  }
}

void NovaPaginaLista(TPaginaLista& s) {
  TPagina* p = s.Doc->AdicionarPagina(210, 297, s.Orientacao);
  s.Pagina = p;
  p->Margens = MargensPadrao();
  const TMargens& m = p->Margens;
  s.x0 = m.Esquerda;
  s.w0 = p->Largura - m.Esquerda - m.Direita;
  AdicionarModeloPadrao(p, s.Params);
  // The bottom limit stays at least 40 mm below the top margin, so the box keeps some height even
  // on a short page.
  s.yLimite = std::max(p->Altura - m.Inferior - 12, m.Superior + 40);
  s.yTopo = AlturaCabecalho(s.Params) + m.Superior + 14;
  double h = 0;
  AdicionarCaixaLimitada(p, s.x0, s.yTopo, s.w0, s.yLimite, 0.3, s.Paleta.CorDaBorda, 0xFFFFFF, 4, 40, h);
  s.xInterno = s.x0 + 6;
  s.wInterno = s.w0 - 12;
  s.y = s.yTopo + 8;
}

void AdicionarMolduraLinha(TPaginaLista& s, double topo) {
  TPagina* p = s.Pagina;
  const TColor borda = s.Paleta.CorDaBorda;
  const double base = topo + kAlturaLinhaLista;
  AdicionarLinhaV(p, s.XAssinatura(), topo, base, 0.2, borda);
  LinhaTracejadaV(p, s.XComprovante(), topo, base, 0.25, borda);
  AdicionarLinhaH(p, s.xInterno, base, s.XComprovante(), 0.18, borda);
  LinhaTracejadaH(p, s.XComprovante(), base, s.xInterno + s.wInterno, 0.25, borda);
  const double x1 = s.XAssinatura() + 5;
  // The signature line keeps at least 18 mm of length even when the signature column is narrow.
  const double x2 = std::max(s.XComprovante() - 5, x1 + 18);
  AdicionarLinhaH(p, x1, topo + 11.16, x2, 0.25, s.Paleta.CorDoTexto);
}

void AdicionarComprovante(TPaginaLista& s, double topo, const QString& terceiraLinha) {
  TPagina* p = s.Pagina;
  const double x = s.XComprovante() + 2;
  const double w = s.LarguraComprovante() - 4;
  AdicionarTexto(p, kArial, x, topo + 3, w, QStringLiteral("COMPROVANTE DE VOTAÇÃO"), 8, true, 0, s.Paleta.CorTema, false);
  // The title in the space above the third line, the third line down to the row's base.
  AdicionarTextoNaCaixa(p, kArial, x, topo + 7, w, 5.3, s.TituloVotacao, 9, true, 0, s.Paleta.CorDoTexto);
  // This box starts at topo + 12.5 and ends 0.2 mm above the row's base line.
  AdicionarTextoNaCaixa(p, kArial, x, topo + 12.5, w, kAlturaLinhaLista - 12.7, terceiraLinha, 8, false, 0,
                        s.Paleta.CorSecundaria);
}
