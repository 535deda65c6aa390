// The participants post: 1080 x 1350 pictures with up to six candidate cards each.
#include <algorithm>

#include "core/ucontexto.h"
#include "core/udat.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upostagens.h"

namespace {

struct TPartItem {
  qint64 id_cargo = 0;
  QString cargo;
  QString numero;
  QString nome;
  QByteArray foto;
};
using TPartItemArray = std::vector<TPartItem>;

// Reads every candidate of the election, or only those of one position when idCargo is above 0,
// into memory. The order groups the cards by position display order, then position id, then
// candidate registration order. The shared query is closed before returning, so the next query on
// Dtm starts clean.
TPartItemArray LerCandidatos(qint64 idVotacao, qint64 idCargo) {
  TDtm& d = *Dtm;
  QString sql = QStringLiteral(
      "SELECT ca.id_cargo, ca.nome AS cargo_nome, co.numero, co.nome, co.foto FROM cargo ca "
      "JOIN concorrente co ON co.id_cargo = ca.id_cargo WHERE ca.id_votacao = :v");
  TParametros par{{QStringLiteral("v"), idVotacao}};
  if (idCargo > 0) {
    sql += QStringLiteral(" AND ca.id_cargo = :c");
    par.push_back({QStringLiteral("c"), idCargo});
  }
  sql += QStringLiteral(" ORDER BY ca.ordem_exibicao, ca.id_cargo, co.id_concorrente");
  d.P(sql, par);
  TPartItemArray r;
  while (!d.Query.Eof()) {
    TPartItem i;
    i.id_cargo = d.Query.Field(0).AsInteger();
    i.cargo = d.Query.Field(1).AsString().trimmed();
    i.numero = d.Query.Field(2).AsString().trimmed();
    i.nome = d.Query.Field(3).AsString().trimmed();
    i.foto = d.Query.Field(4).AsBytes();
    r.push_back(std::move(i));
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

// Instituicao, Titulo, Cargo and Data are written the same way on every page. An empty Cargo,
// which is the case when all positions are listed, leaves out the "Concorrentes para" line.
struct TCabecalho {
  QString Instituicao, Titulo, Cargo, Data;
  const QByteArray* Logo = nullptr;
  const QByteArray* QR = nullptr;
  TColor Tinta = 0;
};

void Cabecalho(TPagina* p, const TCabecalho& c) {
  AdicionarImagemPostagem(p, 12, 12, 28.8, 28.8, c.Logo);
  // The texts from the data keep between the logo and the QR square (the centred ones in a band as wide
  // on both sides, so they stay centred on the page), each down to the line below it.
  const double faixaX = 46.8, faixaL = 285.75 - 2 * faixaX;
  // The last argument is the height the text may take down to the next line: 18 − 9 − 0.5 = 8.5
  // mm.
  AdicionarTextoAjustado(p, 46.8, 9, 190.15, c.Instituicao, 20, true, 0, c.Tinta, 18 - 9 - 0.5);
  // The title holds until the Cargo line at 30 mm when there is one (11.5 mm of height), else
  // until the date at 42 mm (23.5 mm).
  AdicionarTextoAjustado(p, faixaX, 18, faixaL, c.Titulo, 18, true, 1, c.Tinta,
                         (c.Cargo.isEmpty() ? 42 : 30) - 18 - 0.5);
  if (!c.Cargo.isEmpty())
    AdicionarTextoAjustado(p, faixaX, 30, faixaL, QStringLiteral("Concorrentes para ") + c.Cargo, 18, true, 1, c.Tinta,
                           42 - 30 - 0.5);
  // The date is centred over the page width between the 12 mm margins and is not fitted.
  AdicionarTextoPostagem(p, 12, 42, 261.75, c.Data, 18, true, 1, c.Tinta, false);
  AdicionarImagemPostagem(p, 244.95, 12, 28.8, 28.8, c.QR);
}

void Cartao(TDocumentoRelatorio& doc, TPagina* p, const TPartItem& item, double x, double y, double w, double h,
            const TPaletaModelo& paleta) {
  // The card face takes the current election's colour. With clNone the outline is still darkened
  // from white, so the card keeps a visible border.
  const TColor face = Atual.VotacaoAtualCor;
  const TColor contorno = EscurecerCor20(face == clNone ? clWhite : face);
  AdicionarRetangulo(p, x, y, w, h, 0.3, contorno, face, 6);
  // The photo frame leaves 25 mm below it for the 4 mm gap and the 14 mm number and name strip,
  // and it is never shorter than 24 mm. With the 83.73 mm card height, the frame is 58.73 mm high
  // and the strip ends 3.5 mm above the card's bottom.
  const double px = x + 3.5, py = y + 3.5, pw = w - 7, ph = std::max(h - 25, 24.0);
  AdicionarRetangulo(p, px, py, pw, ph, 0.25, paleta.CorDaBorda, clNone, 6);
  if (!item.foto.isEmpty())
    AdicionarImagemPostagem(p, px, py, pw, ph, doc.AdicionarRecurso(item.foto));
  else
    AdicionarTextoPostagem(p, px, py + ph / 2 - 4, pw, QStringLiteral("SEM FOTO"), 12, true, 1, paleta.CorDaBorda,
                           false);
  // The number badge takes 30 % of the inner width less 1.5 mm, and at least 18 mm. For a 121.875
  // mm card, pw = 114.875 gives bw ≈ 32.96 mm.
  const double by = py + ph + 4, bw = std::max(0.3 * pw - 1.5, 18.0);
  AdicionarRetangulo(p, px, by, bw, 14, 0, clBlack, clBlack, 6);
  AdicionarTextoPostagem(p, px, by + 2.4, bw, item.numero.isEmpty() ? QStringLiteral("—") : item.numero, 24, true, 1,
                         clWhite, false);
  // The name box fills the rest of the strip after a 3 mm gap. The name itself is inset 2 mm on
  // each side and shrinks to fit.
  AdicionarRetangulo(p, px + bw + 3, by, pw - bw - 3, 14, 0, paleta.CorDaBorda, clWhite, 6);
  AdicionarTextoAjustado(p, px + bw + 5, by + 3.3, pw - bw - 7, item.nome.isEmpty() ? QStringLiteral("—") : item.nome,
                         16, true, 1, clBlack);
}

}  // namespace

TDocumentoPtr GerarParticipantes(qint64 idVotacao, qint64 idCargo, int inicio, int quantidade,
                                 TOpcoesImpressao& opcoes) {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  auto doc = std::make_unique<TDocumentoRelatorio>();
  const double W = 285.75, H = 357.1875;
  const TPaletaModelo paleta = PaletaDoModelo(opcoes);
  TPartItemArray todos = LerCandidatos(idVotacao, idCargo);
  TPartItemArray itens;
  // A negative inicio counts as 0. A quantidade of 0 or less takes every candidate from comeco to
  // the end.
  const int comeco = std::max(0, inicio);
  for (int i = comeco; i < static_cast<int>(todos.size()); ++i) {
    if (quantidade > 0 && static_cast<int>(itens.size()) >= quantidade) break;
    itens.push_back(std::move(todos[i]));
  }
  // When no candidate is selected, the document still has one themed page, carrying only the
  // message.
  if (itens.empty()) {
    TPagina* p = NovaPaginaPostagem(*doc, W, H);
    FundoPostagem(*doc, p, paleta.CorTema, GradienteParticipantes, QStringLiteral("iparticipantes"));
    AdicionarTextoAjustado(p, 0, 120, W, QStringLiteral("Nenhum concorrente cadastrado."), 22, true, 1, clWhite);
    return doc;
  }
  TCabecalho c;
  c.Instituicao = InstituicaoAtual.trimmed();
  if (c.Instituicao.isEmpty()) c.Instituicao = QStringLiteral("Instituição");
  c.Titulo = TituloDaPostagem(opcoes);
  // Only with a single position selected does the header name it. The query was filtered to that
  // position, so the first item's name stands for all.
  if (idCargo > 0) c.Cargo = itens.front().cargo;
  c.Data = DataDaVotacaoPostagem(idVotacao).toString(QStringLiteral("dd/MM/yyyy"));
  c.Logo = LogoDoDocumento(*doc);
  c.QR = QRCodeDoLink(*doc, opcoes, 28.8);
  c.Tinta = CorTextoContraste(paleta.CorTema);

  const int n = static_cast<int>(itens.size());
  // (n + 5) / 6 rounds up: 6 cards give one page, and 7 give two.
  const int paginas = (n + 5) / 6;
  // ch = (291.1875 − 40) / 3 ≈ 83.73 mm. Rows start at 54, 157.73 and 261.46 mm, and the last ends
  // at 345.19 mm, 12 mm above the page bottom.
  const double cw = 121.875, ch = (291.1875 - 40) / 3;
  int k = 0;
  for (int pg = 0; pg < paginas; ++pg) {
    // The cards are spread evenly, with the first n % paginas pages taking one more: 7 cards give
    // 4 and 3, and 13 give 5, 4 and 4.
    const int nesta = n / paginas + (pg < n % paginas ? 1 : 0);
    TPagina* p = NovaPaginaPostagem(*doc, W, H);
    FundoPostagem(*doc, p, paleta.CorTema, GradienteParticipantes, QStringLiteral("iparticipantes"));
    Cabecalho(p, c);
    for (int i = 0; i < nesta; ++i, ++k) {
      // There are two columns, at x = 12 and 12 + 121.875 + 18 = 151.875 mm, so the second ends at
      // 273.75 mm, 12 mm from the right edge. Cards fill left to right, then down, with k running
      // on across pages.
      const int col = i % 2, lin = i / 2;
      Cartao(*doc, p, itens[k], 12 + col * (cw + 18), 54 + lin * (ch + 20), cw, ch, paleta);
    }
  }
  return doc;
}
