// The candidate list: for one position or all, the candidates in a tinted number box with their name
// and legenda, each position on pages of its own.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/udat.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginasecao.h"

namespace {

struct TCargoInfo {
  qint64 id_cargo = 0;
  QString nome;
};
using TCargoArray = std::vector<TCargoInfo>;

struct TConcInfo {
  QString numero, nome, legenda;
};
using TConcArray = std::vector<TConcInfo>;

const QString kArial = QStringLiteral("Arial");

// Fails with a message when the data module is absent, so none of the readers below dereferences a
// null Dtm.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// idCargo above 0 restricts the list to that position. The order follows the positions' display
// order, then their id.
TCargoArray LerCargos(qint64 idVotacao, qint64 idCargo) {
  TDtm& d = D();
  TParametros p{{QStringLiteral("v"), idVotacao}};
  QString sql = QStringLiteral("SELECT id_cargo, nome FROM cargo WHERE id_votacao = :v");
  if (idCargo > 0) {
    sql += QStringLiteral(" AND id_cargo = :c");
    p.push_back({QStringLiteral("c"), idCargo});
  }
  d.P(sql + QStringLiteral(" ORDER BY ordem_exibicao, id_cargo"), p);
  TCargoArray r;
  while (!d.Query.Eof()) {
    r.push_back({d.Query.Field(0).AsInteger(), d.Query.Field(1).AsString().trimmed()});
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

// Candidates come in registration order (id_concorrente), with blanks trimmed from every field.
TConcArray LerConcorrentes(qint64 idCargo) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT numero, nome, legenda FROM concorrente WHERE id_cargo = :id ORDER BY id_concorrente"),
      {{QStringLiteral("id"), idCargo}});
  TConcArray r;
  while (!d.Query.Eof()) {
    r.push_back({d.Query.Field(0).AsString().trimmed(), d.Query.Field(1).AsString().trimmed(),
                 d.Query.Field(2).AsString().trimmed()});
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

// Starts a fresh A4 page for a position. It draws the framed section from the top to yLimite (at
// least 40 mm high), writes the label and name when the name is not blank, and adds the two-column
// header. It then sets s.y 32 mm below the section top, where the first row goes. It is called
// again when a position overflows, so the name and header repeat on each page.
void NovaPaginaCargo(TPaginaSecao& s, const QString& nome) {
  PrepararPaginaSecao(s, s.Doc->AdicionarPagina(210, 297, s.Orientacao));
  const TPaletaModelo& c = s.Paleta;
  TPagina* p = s.Pagina;
  s.ySecao = s.yTopo;
  double h = 0;
  AdicionarCaixaLimitada(p, s.x0, s.ySecao, s.w0, s.yLimite, 0.3, c.CorDaBorda, 0xFFFFFF, 4, 40, h);
  if (!nome.trimmed().isEmpty()) {
    AdicionarTexto(p, kArial, s.x0 + 6, s.ySecao + 6, s.w0 - 12, QStringLiteral("CARGO"), 8, false, 0, c.CorSecundaria,
                   false);
    // The name gets a 6.4 mm high box at up to 14 pt, shrinking when it is long.
    AdicionarTextoNaCaixa(p, kArial, s.x0 + 6, s.ySecao + 10, s.w0 - 12, 6.4, nome.trimmed(), 14, true, 0, c.CorTema);
  }
  // The number column is 28 mm wide and centred. The name column takes the rest of the table
  // width.
  const TColunasTabela colunas{{QStringLiteral("NÚMERO"), 28, 1}, {QStringLiteral("NOME"), s.wTabela - 28, 0}};
  AdicionarCabecalhoTabela(p, kArial, s.xTabela, s.ySecao + 22, 8, colunas, c.CorTema, 0xFFFFFF, 2);
  s.y = s.ySecao + 32;
}

// Each row is 17 mm high: a 26 × 12.5 mm tinted number box, the name beside it, an optional
// indented legenda line, and a rule near the bottom. s.y advances by the full 17 mm.
void AdicionarConcorrente(TPaginaSecao& s, const TConcInfo& k) {
  const TPaletaModelo& c = s.Paleta;
  TPagina* p = s.Pagina;
  const double wNome = s.wTabela - 28;
  const double caixa = s.xTabela + 1;
  AdicionarRetangulo(p, caixa, s.y + 1.5, 26, 12.5, 0.25, c.CorDaBorda, c.CorTema12, 2.5);
  const QString numero = k.numero.isEmpty() ? QStringLiteral("—") : k.numero;
  const double largura = MedirLarguraTextoMm(kArial, 18, numero, 96);
  // The number is centred in the 26 mm box by its width measured at 18 pt, but starts at least 1
  // mm inside the left edge. resta is the width from there to the box's right edge. For example, a
  // 10 mm number starts 8 mm in with 18 mm left, and a 30 mm one starts 1 mm in with 25 mm.
  const double x = std::max(caixa + (26 - largura) / 2, caixa + 1);
  double resta = caixa + 26 - x;
  if (resta < 1) resta = 26;
  AdicionarTexto(p, kArial, x, s.y + 3.5, resta, numero, 18, true, 0, c.CorTema, false);
  // Blank names print as "—". The legenda is indented 3.5 mm further, in its own 6.8 mm box at up
  // to 11 pt.
  AdicionarTextoNaCaixa(p, kArial, s.xTabela + 30, s.y + 2, wNome - 4, 7, k.nome.isEmpty() ? QStringLiteral("—") : k.nome,
                        14, true, 0, c.CorDoTexto);
  if (!k.legenda.isEmpty())
    AdicionarTextoNaCaixa(p, kArial, s.xTabela + 33.5, s.y + 9.4, wNome - 7.5, 6.8, k.legenda, 11, false, 0,
                          c.CorSecundaria);
  AdicionarLinhaH(p, s.xTabela, s.y + 16.6, s.xTabela + s.wTabela, 0.2, c.CorDaBorda);
  s.y += 17;
}

}  // namespace

TDocumentoPtr GerarListaConcorrentes(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& opcoes) {
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TPaginaSecao s;
  s.Doc = doc.get();
  s.Orientacao = opcoes.Orientacao;
  s.Params = PreparacaoPadrao(*doc, opcoes,
                              {QStringLiteral("Ciranduvel – CON-03 – %s"),
                               QStringLiteral("CON-03 — Lista de Concorrentes (com foto)"),
                               QStringLiteral("Ciranduvel; Concorrentes; Lista; CON-03"),
                               QStringLiteral("Lista de Concorrentes"), QString()},
                              &s.Paleta);
  const TCargoArray cargos = LerCargos(idVotacao, idCargo);
  // Without any position, one page carries only the message, placed 30 mm below the header.
  if (cargos.empty()) {
    PrepararPaginaSecao(s, doc->AdicionarPagina(210, 297, s.Orientacao));
    AdicionarTexto(s.Pagina, kArial, s.x0, AlturaCabecalho(s.Params) + s.Pagina->Margens.Superior + 30, s.w0,
                   QStringLiteral("Nenhum cargo encontrado para esta votação."), 12, false, 1, s.Paleta.CorDoTexto,
                   true);
    return doc;
  }
  for (const TCargoInfo& cargo : cargos) {
    const TConcArray concorrentes = LerConcorrentes(cargo.id_cargo);
    NovaPaginaCargo(s, cargo.nome);
    // A position without candidates still gets its own framed page, with the message under the
    // header.
    if (concorrentes.empty()) {
      AdicionarTexto(s.Pagina, kArial, s.xTabela, s.y + 10, s.wTabela,
                     QStringLiteral("Nenhum concorrente cadastrado para este cargo."), 11, false, 1,
                     s.Paleta.CorDoTexto, true);
      continue;
    }
    for (const TConcInfo& k : concorrentes) {
      // A new page for the same position starts when the 17 mm row would come within 6 mm of
      // yLimite.
      if (s.y + 17 > s.yLimite - 6) NovaPaginaCargo(s, cargo.nome);
      AdicionarConcorrente(s, k);
    }
  }
  return doc;
}
