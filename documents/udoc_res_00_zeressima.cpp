// The zero report: before the first vote, every position with its candidates and zero votes.
#include <QDate>
#include <stdexcept>
#include <vector>

#include "core/udat.h"
#include "core/urelogio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginasecao.h"

namespace {

// One position as LerCargos reads it. id_cargo keys the candidate query, and nome (trimmed) is the
// section label on every page of that position.
struct TCargoInfo {
  qint64 id_cargo = 0;
  QString nome;
};
using TCargoArray = std::vector<TCargoInfo>;

// nome already includes the legenda in parentheses when there is one, so the row builder never
// handles legenda on its own.
struct TConcInfo {
  QString numero;
  QString nome;
};
using TConcArray = std::vector<TConcInfo>;

const QString kArial = QStringLiteral("Arial");

// Every query in this file goes through the shared data module. Without it the exception leaves
// GerarZeressima, and no document is returned.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// First column of the first row as a number; 0 without a row.
qint64 Contar(const QString& sql, qint64 id) {
  // The single shared Query is reused by every reader, so each one closes it before returning; the
  // next P call relies on that.
  TDtm& d = D();
  d.P(sql, {{QStringLiteral("id"), id}});
  const qint64 n = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  return n;
}

// Fills summary slots 0, 1 and 3 of op.LinhasResumo and leaves slot 2 as it came. Example: 3
// positions and 7 candidates with no votes give "Cargos: 3 | Concorrentes: 7" and "Não há votos
// registrados.".
void PreencherResumoZeressima(qint64 idVotacao, TOpcoesImpressao& op) {
  const qint64 cargos = Contar(QStringLiteral("SELECT COUNT(1) FROM cargo WHERE id_votacao = :id"), idVotacao);
  const qint64 concorrentes =
      Contar(QStringLiteral("SELECT COUNT(1) FROM concorrente c JOIN cargo ca ON ca.id_cargo = c.id_cargo "
                            "WHERE ca.id_votacao = :id"),
             idVotacao);
  const qint64 votos = Contar(QStringLiteral("SELECT COUNT(1) FROM voto WHERE id_votacao = :id"), idVotacao);
  // Only a stored value of exactly 1 counts. A null becomes 0 through COALESCE, and a missing
  // election row gives 0 through Contar.
  const bool identifica =
      Contar(QStringLiteral("SELECT COALESCE(identifica_eleitor, 0) FROM votacao WHERE id_votacao = :id"), idVotacao) == 1;
  qint64 grupos = 0, eleitores = 0;
  // Groups and voters are counted only when voters are identified. Otherwise slot 3 is set to an
  // empty string, so no note is shown.
  if (identifica) {
    grupos = Contar(QStringLiteral("SELECT COUNT(1) FROM grupo WHERE id_votacao = :id"), idVotacao);
    eleitores = Contar(QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :id"), idVotacao);
  }
  op.LinhasResumo[0] = QStringLiteral("Cargos: %1 | Concorrentes: %2").arg(cargos).arg(concorrentes);
  op.LinhasResumo[1] = votos == 0 ? QStringLiteral("Não há votos registrados.") : QStringLiteral("Há votos registrados.");
  op.LinhasResumo[3] =
      identifica ? QStringLiteral("Grupos: %1 | Eleitores: %2").arg(grupos).arg(eleitores) : QString();
}

// A single A4 page with only the message, so a refused request still returns a document and not
// null.
TDocumentoPtr Recusa(const TOpcoesImpressao& op, const QString& texto) {
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TPagina* p = doc->AdicionarPagina(210, 297, op.Orientacao);
  p->Margens = MargensPadrao();
  AdicionarTexto(p, kArial, 20, 60, 170, texto, 14, true, 1, 0, true);
  return doc;
}

// Positions come in display order, with ties broken by id so the order is stable.
TCargoArray LerCargos(qint64 idVotacao) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT id_cargo, nome FROM cargo WHERE id_votacao = :id ORDER BY ordem_exibicao, id_cargo"),
      {{QStringLiteral("id"), idVotacao}});
  TCargoArray r;
  while (!d.Query.Eof()) {
    r.push_back({d.Query.Field(0).AsInteger(), d.Query.Field(1).AsString().trimmed()});
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

TConcArray LerConcorrentes(qint64 idCargo) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT numero, nome, legenda FROM concorrente WHERE id_cargo = :id ORDER BY id_concorrente"),
      {{QStringLiteral("id"), idCargo}});
  TConcArray r;
  while (!d.Query.Eof()) {
    TConcInfo c;
    c.numero = d.Query.Field(0).AsString().trimmed();
    c.nome = d.Query.Field(1).AsString().trimmed();
    const QString legenda = d.Query.Field(2).AsString().trimmed();
    // Example: nome "Ana" with legenda "Chapa 1" becomes "Ana (Chapa 1)".
    if (!legenda.isEmpty()) c.nome += QStringLiteral(" (") + legenda + QLatin1Char(')');
    r.push_back(c);
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

// Each row holds number, name, votes and percentage, with votes fixed at "0" and the percentage at
// "0,00". A blank number or name becomes a dash. A position without candidates still gets one
// placeholder row, so no section is empty.
std::vector<QStringList> MontarLinhasZeressima(const TConcArray& cs) {
  const QString traco = QStringLiteral("—");
  std::vector<QStringList> r;
  for (const TConcInfo& c : cs)
    r.push_back({c.numero.isEmpty() ? traco : c.numero, c.nome.isEmpty() ? traco : c.nome, QStringLiteral("0"),
                 QStringLiteral("0,00")});
  if (r.empty())
    r.push_back({traco, QStringLiteral("Nenhum concorrente cadastrado"), QStringLiteral("0"), QStringLiteral("0,00")});
  return r;
}

// Candidates are read before the section page opens. primeiro is true only for the first position.
void AdicionarSecaoCargo(TPaginaSecao& s, const TCargoInfo& cargo, bool primeiro) {
  const std::vector<QStringList> linhas = MontarLinhasZeressima(LerConcorrentes(cargo.id_cargo));
  NovaPaginaSecao(s, primeiro, cargo.nome, true);
  TEstiloLinhaSecao estilo;
  estilo.CorNum = estilo.CorNome = estilo.CorValores = s.Paleta.CorDoTexto;
  for (const QStringList& l : linhas) {
    // A row takes 7 mm and must end 6 mm above yLimite. Example: with yLimite 280 and y 268, 275 >
    // 274, so a new page with the same label opens.
    if (s.y + 7 > s.yLimite - 6) NovaPaginaSecao(s, false, cargo.nome, true);
    AdicionarLinhaSecao(s, l, estilo);
  }
}

void AdicionarEncerramentoZeressima(TPaginaSecao& s) {
  // The closing block needs 26 mm above yLimite − 4. Without that room it moves to a new page with
  // no label and no table header.
  if (s.y + 26 > s.yLimite - 4) NovaPaginaSecao(s, false, QString(), false);
  // The signature line sits 20 mm above the page limit, but never less than 30 mm below the
  // section's top.
  const double yAss = std::max(s.yLimite - 20, s.ySecao + 30);
  AdicionarLinhaH(s.Pagina, s.x0 + 18, yAss + 10, s.x0 + s.w0 - 18, 0.4, s.Paleta.CorDaBorda);
  AdicionarTexto(s.Pagina, kArial, s.x0 + s.w0 - 60, yAss + 13.5, 42, HojeLocal().toString(QStringLiteral("dd/MM/yyyy")),
                 10, false, 2, s.Paleta.CorSecundaria, false);
}

}  // namespace

TDocumentoPtr GerarZeressima(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  // Filled first, so a refusal page built from op carries the same orientation.
  TOpcoesImpressao op = opcoes;  // the summary lines are this document's own
  PreencherResumoZeressima(idVotacao, op);
  TDtm& d = D();
  d.P(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), idVotacao}});
  // A missing election row gives −1, which the check below refuses like any status other than 0.
  const int status = d.Query.Eof() ? -1 : static_cast<int>(d.Query.Field(0).AsInteger());
  d.Query.Close();
  const qint64 votos = Contar(QStringLiteral("SELECT COUNT(1) AS total FROM voto WHERE id_votacao = :id"), idVotacao);
  if (status != 0) return Recusa(op, QStringLiteral("Zeréssima só pode ser emitida antes do início da votação."));
  if (votos > 0)
    return Recusa(op, QStringLiteral("Existe pelo menos um voto registrado. A Zeréssima não pode ser emitida."));

  auto doc = std::make_unique<TDocumentoRelatorio>();
  TPaginaSecao s;
  s.Doc = doc.get();
  s.Orientacao = op.Orientacao;
  // Besides the header parameters, this call fills s.Paleta, which every later drawing call reads.
  s.Params = PreparacaoPadrao(*doc, op,
                              {QStringLiteral("Ciranduvel – Zeréssima – %s"),
                               QStringLiteral("Zeréssima (comprovação pré-votação)"),
                               QStringLiteral("Ciranduvel; Zeréssima; Resultado"), QStringLiteral("Zeréssima"), QString()},
                              &s.Paleta);
  s.Pilulas = QStringList{op.LinhasResumo[0], op.LinhasResumo[1]};
  s.Nota = op.LinhasResumo[3];
  const TCargoArray cargos = LerCargos(idVotacao);
  // With no positions, one page shows the header and a message. It returns before the note lines
  // are measured.
  if (cargos.empty()) {
    PrepararPaginaSecao(s, doc->AdicionarPagina(210, 297, s.Orientacao));
    AdicionarTexto(s.Pagina, kArial, s.x0, AlturaCabecalho(s.Params) + s.Pagina->Margens.Superior + 30, s.w0,
                   QStringLiteral("Nenhum cargo cadastrado para esta votação."), 12, false, 1, s.Paleta.CorDoTexto, true);
    return doc;
  }
  // The note's line count must be known before the first section page opens.
  s.LinhasNota = LinhasDaNota(s.Nota, LarguraNotaSecao());
  for (size_t i = 0; i < cargos.size(); ++i) AdicionarSecaoCargo(s, cargos[i], i == 0);
  AdicionarEncerramentoZeressima(s);
  return doc;
}
