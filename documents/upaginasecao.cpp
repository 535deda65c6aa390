/*
 * Lays out A4 section pages of a results table. PrepararPaginaSecao fixes margins, the frame
 * limits and the table's left edge, then adds the header. NovaPaginaSecao can draw a summary block
 * of pills with a note, then a bounded frame, an optional office label and the table header, and
 * sets s.y for the first row. AdicionarLinhaSecao writes four cells and a rule and moves s.y down
 * 7 mm.
 */
#include "documents/upaginasecao.h"

#include <algorithm>

namespace {
const QString kArial = QStringLiteral("Arial");
}

double LarguraNotaSecao() {
  const TMargens m = MargensPadrao();
  // With 12 mm margins this is 170 mm, the same width the summary note gets on a standard page
  // (s.w0 - 16).
  return 210 - m.Esquerda - m.Direita - 16;
}

int LinhasDaNota(const QString& texto, double largura) {
  const int n = static_cast<int>(QuebrarTexto(kArial, 9, texto, largura).size());
  // The count is clamped to 1..3, matching the room the summary block reserves for its note.
  return std::clamp(n, 1, 3);
}

void PrepararPaginaSecao(TPaginaSecao& s, TPagina* pagina) {
  s.Pagina = pagina;
  pagina->Margens = MargensPadrao();
  const TMargens& m = pagina->Margens;
  s.x0 = m.Esquerda;
  s.w0 = pagina->Largura - m.Esquerda - m.Direita;
  // These are the same bottom limit and frame offset as the framed text pages.
  s.yLimite = std::max(pagina->Altura - m.Inferior - 12, m.Superior + 40);
  s.yTopo = AlturaCabecalho(s.Params) + m.Superior + 14;
  s.xTabela = s.x0 + 6;
  s.wTabela = s.w0 - 12;
  AdicionarModeloPadrao(pagina, s.Params);
}

void AdicionarLinhaResumo(TPagina* pagina, const TPaletaModelo& paleta, double x, double y, double largura,
                          const QString& texto) {
  AdicionarRetangulo(pagina, x, y, largura, 7, 0.25, paleta.CorDaBorda, paleta.CorTema18, 3);
  AdicionarTextoNaCaixa(pagina, kArial, x + 3, y + 2, largura - 6, 4.2, texto.trimmed(), 10, false, 0, paleta.CorDoTexto);
}

void NovaPaginaSecao(TPaginaSecao& s, bool comResumo, const QString& nomeCargo, bool comTabela) {
  PrepararPaginaSecao(s, s.Doc->AdicionarPagina(210, 297, s.Orientacao));
  TPagina* p = s.Pagina;
  const TPaletaModelo& c = s.Paleta;
  s.ySecao = s.yTopo;
  if (comResumo) {
    const double y0 = s.yTopo;
    const int pilulas = static_cast<int>(s.Pilulas.size());
    // Pills 7 mm high, 2 mm apart from y0 + 6; the note 8 mm below the last one.
    const double yNota = pilulas > 0 ? y0 + 6 + 9 * pilulas - 2 + 8 : y0 + 6;
    const int linhas = std::clamp(s.LinhasNota, 1, 3);
    // 4 mm per line plus 6, with a minimum of 11.5: one line gives 11.5 and three lines give 18.
    const double alturaNota = std::max(4.0 * linhas + 6, 11.5);
    const double altura = yNota + alturaNota - y0;
    AdicionarRetangulo(p, s.x0, y0, s.w0, altura, 0.3, c.CorDaBorda, ClarearCor(c.CorTema12, 22), 4);
    for (int i = 0; i < pilulas; ++i) AdicionarLinhaResumo(p, c, s.x0 + 8, y0 + 6 + 9 * i, s.w0 - 16, s.Pilulas[i]);
    AdicionarLinhaH(p, s.x0 + 8, yNota, s.x0 + s.w0 - 8, 0.25, c.CorDaBorda);
    AdicionarCaixa(p, s.x0, yNota, s.w0, alturaNota, c.CorTema22, 0);
    AdicionarTexto(p, kArial, s.x0 + 8, yNota + 3.2, s.w0 - 16, s.Nota, 9, false, 0, c.CorSecundaria, true);
    // The section starts 8 mm below the summary block.
    s.ySecao = y0 + altura + 8;
  }
  double h = 0;
  AdicionarCaixaLimitada(p, s.x0, s.ySecao, s.w0, s.yLimite, 0.3, c.CorDaBorda, 0xFFFFFF, 4, 40, h);
  QString nome = nomeCargo.trimmed();
  // A blank office name is shown as "Cargo" only when RotuloSempre is set.
  if (nome.isEmpty() && s.RotuloSempre) nome = QStringLiteral("Cargo");
  if (!nome.isEmpty()) {
    AdicionarTexto(p, kArial, s.x0 + 6, s.ySecao + 6, s.w0 - 12, QStringLiteral("CARGO"), 8, false, 0, c.CorSecundaria,
                   false);
    AdicionarTextoNaCaixa(p, kArial, s.x0 + 6, s.ySecao + 10, s.w0 - 12, 6.4, nome, 14, true, 0, c.CorTema);
  }
  if (comTabela || s.RotuloSempre) {
    // NUM, NOME, VOTOS and % are 14 mm, LarguraNome() mm, 16 mm and 22 mm wide; the numeric
    // columns are right-aligned (2).
    const TColunasTabela colunas{{QStringLiteral("NUM"), 14, 0},
                                 {QStringLiteral("NOME"), s.LarguraNome(), 0},
                                 {QStringLiteral("VOTOS"), 16, 2},
                                 {QStringLiteral("%"), 22, 2}};
    AdicionarCabecalhoTabela(p, kArial, s.xTabela, s.ySecao + 22, 8, colunas, c.CorTema, 0xFFFFFF, 2);
    // The table header sits 22 mm below the section top and the first row 32 mm below it; without
    // a table, rows start at 18 mm.
    s.y = s.ySecao + 32;
  } else {
    s.y = s.ySecao + 18;
  }
}

void AdicionarLinhaSecao(TPaginaSecao& s, const QStringList& celulas, const TEstiloLinhaSecao& e) {
  TPagina* p = s.Pagina;
  const double wn = s.LarguraNome();
  // A missing cell is drawn as an empty text.
  auto celula = [&](int i) { return i < celulas.size() ? celulas[i] : QString(); };
  // Each cell a box of its column above the row's rule.
  constexpr double kAltura = 5.6;
  // The cell boxes follow the header's columns: NUM at +2, NOME at +16, VOTOS at 14 + wn and % at
  // 30 + wn from the table's left edge.
  AdicionarTextoNaCaixa(p, kArial, s.xTabela + 2, s.y, 10, kAltura, celula(0), 9, e.NumNegrito, 0, e.CorNum);
  AdicionarTextoNaCaixa(p, kArial, s.xTabela + 16, s.y, wn - 4, kAltura, celula(1), 9, e.NomeNegrito, 0, e.CorNome);
  AdicionarTextoNaCaixa(p, kArial, s.xTabela + 14 + wn, s.y, 14, kAltura, celula(2), 9, false, 2, e.CorValores);
  AdicionarTextoNaCaixa(p, kArial, s.xTabela + 30 + wn, s.y, 20, kAltura, celula(3), 9, false, 2, e.CorValores);
  AdicionarLinhaH(p, s.xTabela, s.y + 6, s.xTabela + s.wTabela, 0.2, s.Paleta.CorDaBorda);
  // The 5.6 mm cell, the rule at +6 and a 1 mm gap give the 7 mm step.
  s.y += 7;
}
