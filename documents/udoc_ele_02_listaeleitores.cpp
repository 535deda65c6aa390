// The voter list with receipts: per group, one row per voter with name, document, a signature space
// and a tear-off receipt; and the blank list of the same rows to be filled in by hand.
#include <stdexcept>
#include <vector>

#include "core/udat.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/ulistaassinaturas.h"
#include "documents/uprivacidade.h"
#include "documents/utextosdata.h"

namespace {

struct TGrupoInfo {
  qint64 id_grupo = 0;
  QString nome;
  QString nomeOriginal;  // as stored, trimmed
};
using TGrupoArray = std::vector<TGrupoInfo>;

struct TEleitorInfo {
  QString documento;
  QString nome;
  qint64 id = 0;
};
using TEleitorArray = std::vector<TEleitorInfo>;

const QString kArial = QStringLiteral("Arial");

// Returns the shared data module and throws std::runtime_error when Dtm is null, so every query in
// this file fails with a message instead of dereferencing a null pointer.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// A title that is empty or only whitespace becomes "Votação".
QString TituloDoDocumento(const TOpcoesImpressao& op) {
  const QString t = op.TituloVotacao.trimmed();
  return t.isEmpty() ? QStringLiteral("Votação") : t;
}

// With idGrupo of 1 or more, only that group is read; 0 or a negative id lists every group of the
// election. Rows come in name order under kColacaoNomes, with id_grupo breaking ties so equal
// names keep a stable order. A blank name is shown as "Grupo 7" for id 7, while nomeOriginal keeps
// the trimmed stored text.
TGrupoArray LerGrupos(qint64 idVotacao, qint64 idGrupo) {
  TDtm& d = D();
  TParametros p{{QStringLiteral("v"), idVotacao}};
  QString sql = QStringLiteral("SELECT id_grupo, nome FROM grupo WHERE id_votacao = :v");
  if (idGrupo >= 1) {
    sql += QStringLiteral(" AND id_grupo = :g");
    p.push_back({QStringLiteral("g"), idGrupo});
  }
  // The ORDER BY is appended only after the optional group filter, so that it stays the last
  // clause of the statement.
  d.P(sql + QStringLiteral(" ORDER BY nome COLLATE ") + QString::fromLatin1(kColacaoNomes) + QStringLiteral(", id_grupo"),
      p);
  TGrupoArray r;
  while (!d.Query.Eof()) {
    TGrupoInfo g;
    g.id_grupo = d.Query.Field(0).AsInteger();
    g.nomeOriginal = d.Query.Field(1).AsString().trimmed();
    g.nome = g.nomeOriginal.isEmpty() ? QStringLiteral("Grupo %1").arg(g.id_grupo) : g.nomeOriginal;
    r.push_back(g);
    d.Query.Next();
  }
  // The query object is shared through the data module, so it is closed before the next reader
  // reuses it.
  d.Query.Close();
  return r;
}

// Reads the voters of one group in the same collated name order, with id_eleitor as the
// tie-breaker. Each stored document is trimmed and then passed through documentos before it is
// kept.
TEleitorArray LerEleitores(qint64 idVotacao, qint64 idGrupo, const TDocumentosImpressos& documentos) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT nome, documento, id_eleitor FROM eleitor WHERE id_votacao = :v AND id_grupo = :g "
                     "ORDER BY nome COLLATE ") +
          QString::fromLatin1(kColacaoNomes) + QStringLiteral(", id_eleitor"),
      {{QStringLiteral("v"), idVotacao}, {QStringLiteral("g"), idGrupo}});
  TEleitorArray r;
  while (!d.Query.Eof()) {
    TEleitorInfo e;
    e.nome = d.Query.Field(0).AsString().trimmed();
    e.documento = documentos(d.Query.Field(1).AsString().trimmed());
    e.id = d.Query.Field(2).AsInteger();
    r.push_back(std::move(e));
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

// Draws a 10 mm band holding the "GRUPO" label and the name, or "—" when the name is blank. Under
// the band, a solid rule covers the first 100 mm and a dashed rule covers the rest. The band needs
// 12 mm above yLimite - 6. For example, with yLimite 280 and y 263, 275 > 274, so a new page is
// started first. Afterwards y moves to 11.2 mm below the band's top.
void AdicionarFaixaGrupo(TPaginaLista& s, const QString& nome) {
  if (s.y + 12 > s.yLimite - 6) NovaPaginaLista(s);
  TPagina* p = s.Pagina;
  const TPaletaModelo& c = s.Paleta;
  const double topo = s.y;
  AdicionarRetangulo(p, s.xInterno, topo, s.wInterno, 10, 0.25, c.CorDaBorda, c.CorTemaClara, 3);
  AdicionarTexto(p, kArial, s.xInterno + 3, topo + 2.2, s.wInterno - 6, QStringLiteral("GRUPO"), 8, true, 0,
                 c.CorSecundaria, false);
  const QString n = nome.trimmed().isEmpty() ? QStringLiteral("—") : nome.trimmed();
  AdicionarTextoNaCaixa(p, kArial, s.xInterno + 3, topo + 5.2, s.wInterno - 6, 4.6, n, 11, true, 0, c.CorTema);
  AdicionarLinhaH(p, s.xInterno, topo + 10 + 0.6, s.xInterno + 100, 0.18, c.CorDaBorda);
  LinhaTracejadaH(p, s.xInterno + 100, topo + 10 + 0.6, s.xInterno + s.wInterno, 0.25, c.CorDaBorda);
  s.y = topo + 10 + 1.2;
}

// A row that would cross yLimite - 6 starts a new page, and the group band is repeated there so
// that continued pages stay labelled. The fit test uses kAlturaLinhaLista, but y then advances by
// kPassoLinhaLista.
void AdicionarLinhaEleitor(TPaginaLista& s, const TEleitorInfo& e, const QString& grupo) {
  if (s.y + kAlturaLinhaLista > s.yLimite - 6) {
    NovaPaginaLista(s);
    AdicionarFaixaGrupo(s, grupo);
  }
  const double topo = s.y;
  AdicionarMolduraLinha(s, topo);
  const QString traco = QStringLiteral("—");
  const QString documento = e.documento.isEmpty() ? traco : e.documento;
  // The name above the document, each in its own box of the column.
  AdicionarTextoNaCaixa(s.Pagina, kArial, s.xInterno + 2, topo + 2, 64, 6.6, e.nome.isEmpty() ? traco : e.nome, 11,
                        true, 0, s.Paleta.CorDoTexto);
  AdicionarTextoNaCaixa(s.Pagina, kArial, s.xInterno + 2, topo + 8.8, 64, PassoLinhaMm(9), documento, 9, false, 0,
                        s.Paleta.CorSecundaria);
  // The receipt carries the election date text and the same document shown in the row, or "—" when
  // the document is blank.
  AdicionarComprovante(s, topo, s.DataTexto + QStringLiteral("  |  Doc: ") + documento);
  s.y += kPassoLinhaLista;
}

// Fills the document, orientation, palette, parameters, title and date text held in s. The row and
// receipt helpers read these fields from s, so this must run before any page is added.
void IniciarLista(TPaginaLista& s, TDocumentoRelatorio& doc, qint64 idVotacao, const TOpcoesImpressao& op,
                  const TDadosDocumento& dados) {
  s.Doc = &doc;
  s.Orientacao = op.Orientacao;
  s.Params = PreparacaoPadrao(doc, op, dados, &s.Paleta);
  s.TituloVotacao = TituloDoDocumento(op);
  s.DataTexto = TextoDataVotacao(idVotacao);
}

}  // namespace

// A positive idGrupo limits the list to that group, as in LerGrupos. With no groups, the document
// is a single page with a notice. Otherwise every group begins on a new page.
TDocumentoPtr GerarListaEleitores(qint64 idVotacao, qint64 idGrupo, TOpcoesImpressao& opcoes) {
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TPaginaLista s;
  IniciarLista(s, *doc, idVotacao, opcoes,
               {QStringLiteral("Ciranduvel – ELE-02 – %s"), QStringLiteral("ELE-02 — Lista de Eleitores"),
                QStringLiteral("Ciranduvel; Lista; Eleitores; Assinatura; Comprovante; ELE-02"),
                QStringLiteral("Lista de Eleitores"), QString()});
  const TGrupoArray grupos = LerGrupos(idVotacao, idGrupo);
  if (grupos.empty()) {
    NovaPaginaLista(s);
    AdicionarTexto(s.Pagina, kArial, s.xInterno, s.yTopo + 28, s.wInterno,
                   QStringLiteral("Nenhum grupo encontrado para esta votação."), 12, false, 1, s.Paleta.CorDoTexto, true);
    return doc;
  }
  const TDocumentosImpressos documentos;
  for (const TGrupoInfo& g : grupos) {
    NovaPaginaLista(s);
    const TEleitorArray eleitores = LerEleitores(idVotacao, g.id_grupo, documentos);
    AdicionarFaixaGrupo(s, g.nome);
    // An empty group still gets its band. Its notice needs 14 mm, or the band is repeated on a
    // fresh page. The notice then takes 12 mm.
    if (eleitores.empty()) {
      if (s.y + 14 > s.yLimite - 6) {
        NovaPaginaLista(s);
        AdicionarFaixaGrupo(s, g.nome);
      }
      AdicionarTexto(s.Pagina, kArial, s.xInterno, s.y + 4, s.wInterno,
                     QStringLiteral("Nenhum eleitor cadastrado neste grupo."), 11, false, 1, s.Paleta.CorDoTexto, true);
      s.y += 12;
      continue;
    }
    for (const TEleitorInfo& e : eleitores) AdicionarLinhaEleitor(s, e, g.nome);
  }
  return doc;
}

// Produces one page of blank rows. Each row has two writing rules, 6.2 and 12.2 mm below its top,
// running from the left edge to 2 mm before the signature column. Each row also has a receipt with
// an underscored document field.
TDocumentoPtr GerarListaEmBranco(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TPaginaLista s;
  IniciarLista(s, *doc, idVotacao, opcoes,
               {QStringLiteral("Ciranduvel – ELE-03 – %s"), QStringLiteral("ELE-03 — Lista em Branco"),
                QStringLiteral("Ciranduvel; Lista; Branco; Assinatura; Comprovante; ELE-03"),
                QStringLiteral("Lista em Branco"), QString()});
  NovaPaginaLista(s);
  const QString terceira = s.DataTexto + QStringLiteral("  |  Doc: __________________");
  // This is the negation of AdicionarLinhaEleitor's page-break test, so a blank page holds as many
  // rows as a filled page.
  while (!(s.y + kAlturaLinhaLista > s.yLimite - 6)) {
    const double topo = s.y;
    AdicionarMolduraLinha(s, topo);
    for (double dy : {6.2, 12.2})
      AdicionarLinhaH(s.Pagina, s.xInterno + 2, topo + dy, s.XAssinatura() - 2, 0.22, s.Paleta.CorDoTexto);
    AdicionarComprovante(s, topo, terceira);
    s.y += kPassoLinhaLista;
  }
  return doc;
}
