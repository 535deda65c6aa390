// The attendance list: a summary of the election's turnout, then per group its voters with a Sim/Não
// mark from the voted flag the booth sets.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/udat.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/uprivacidade.h"
#include "documents/uresumogrupos.h"

namespace {

struct TGrupoInfo {
  qint64 id_grupo = 0;
  QString nome;
  QString nomeOriginal;
};
using TGrupoArray = std::vector<TGrupoInfo>;

// Only votou == 1 prints "Sim"; zero, NULL (read as 0) or any other value prints "Não".
struct TEleitorInfo {
  QString documento;
  QString nome;
  int votou = 0;
  qint64 id = 0;
};
using TEleitorArray = std::vector<TEleitorInfo>;

const QString kArial = QStringLiteral("Arial");

TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// Runs a count query and returns the first column of the first row, or 0 when there is no row. The
// query is closed before returning, so calls can follow one another.
qint64 Contar(const QString& sql, const TParametros& p) {
  TDtm& d = D();
  d.P(sql, p);
  const qint64 n = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  return n;
}

// Page state shared by the helpers below. x0 and w0 are the content box inside the margins, and
// yLimite is the lowest usable y. ySecao is the top of the current group section. xTabela, wTabela
// and wNome give the table geometry, and y is the top of the next row.
struct TLista {
  TDocumentoRelatorio* Doc = nullptr;
  qint64 IdVotacao = 0;
  int Orientacao = 0;
  TPaletaModelo Paleta;
  TModeloParams Params;
  TDocumentosImpressos Documentos;
  TPagina* Pagina = nullptr;
  double x0 = 0, w0 = 0, yLimite = 0, ySecao = 0, xTabela = 0, wTabela = 0, wNome = 0, y = 0;
};

// s.Pagina must already be set. The function applies the default margins, draws the template, and
// sets yLimite 12 mm above the bottom margin. yLimite is never set less than 40 mm below the top
// margin. For example, height 297 with a bottom margin of 10 gives 275.
void IniciarPaginaLista(TLista& s) {
  TPagina* p = s.Pagina;
  p->Margens = MargensPadrao();
  const TMargens& m = p->Margens;
  s.x0 = m.Esquerda;
  s.w0 = p->Largura - m.Esquerda - m.Direita;
  AdicionarModeloPadrao(p, s.Params);
  s.yLimite = std::max(p->Altura - m.Inferior - 12, m.Superior + 40);
}

// Content starts 14 mm below the header, measured from the top margin.
double TopoConteudo(const TLista& s) { return AlturaCabecalho(s.Params) + s.Pagina->Margens.Superior + 14; }

// A 7 mm rounded band with a single line of text. Blank text shows "---".
void AdicionarLinhaResumo(TLista& s, double x, double y, double w, const QString& texto) {
  QString t = texto.trimmed();
  if (t.isEmpty()) t = QStringLiteral("---");
  AdicionarRetangulo(s.Pagina, x, y, w, 7, 0.25, s.Paleta.CorDaBorda, s.Paleta.CorTema18, 3);
  AdicionarTexto(s.Pagina, kArial, x + 3, y + 2, w - 6, t, 10, false, 0, s.Paleta.CorDoTexto, false);
}

// Counts the lines that QuebrarTexto breaks the text into at Arial 9 and the given width.
int Linhas(const QString& t, double largura) { return static_cast<int>(QuebrarTexto(kArial, 9, t, largura).size()); }

}  // namespace

// The groups line fitted into at most three lines of Arial 9 at that width: the names that do not fit
// are counted as ", (+N)". Gives the text and its line count.
std::pair<QString, int> AjustarLinhaGrupos(const QString& texto, double largura) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return {QStringLiteral("---"), 1};
  const QString prefixo = QStringLiteral("Grupos:");
  // Text without the "Grupos:" prefix is only measured and never shortened.
  if (!t.startsWith(prefixo)) return {t, Linhas(t, largura)};
  QStringList itens;
  // Names are split on commas, so a group name that contains a comma counts as two items.
  for (const QString& i : t.mid(prefixo.size()).trimmed().split(QLatin1Char(','))) itens << i.trimmed();
  auto montar = [&](int k) {
    QString r = prefixo;
    for (int i = 0; i < k; ++i) r += (i == 0 ? QStringLiteral(" ") : QStringLiteral(", ")) + itens[i];
    return r;
  };
  const int n = static_cast<int>(itens.size());
  int k = 0;
  while (k < n && Linhas(montar(k + 1), largura) <= 3) ++k;
  if (k == n) {
    const QString r = montar(k);
    return {r, Linhas(r, largura)};
  }
  // Each candidate counts the omitted names. For example, with 10 names where 6 fit, "…, (+4)" may
  // spill onto a fourth line, so the loop below tries 5 names with "(+5)", and so on. At k = 0 the
  // result is "Grupos:, (+10)" whatever its line count.
  auto candidato = [&](int kk) { return montar(kk) + QStringLiteral(", (+%1)").arg(n - kk); };
  QString r = candidato(k);
  while (Linhas(r, largura) > 3 && k >= 1) r = candidato(--k);
  return {r, Linhas(r, largura)};
}

namespace {

double AdicionarResumoGeral(TLista& s, qint64 inscritos, qint64 votaram, qint64 ausencias, const QString& nomes) {
  const QString linha1 = QStringLiteral("Resumo Geral da Votação");
  const QString linha2 =
      QStringLiteral("Total: %1 | Compareceram: %2 | Ausências: %3").arg(inscritos).arg(votaram).arg(ausencias);
  const QString grupos =
      nomes.trimmed().isEmpty() ? QStringLiteral("Grupos: ---") : QStringLiteral("Grupos: ") + nomes.trimmed();
  const double y0 = TopoConteudo(s);
  const double yNota = y0 + 28 + 2;
  const auto [texto, n] = AjustarLinhaGrupos(grupos, s.w0 - 16);
  // Clamped because the fitted text can still measure more than three lines once no name is left
  // to drop.
  const int linhas = std::clamp(n, 1, 3);
  const double faixa = std::max(linhas * 4 + 3.2 + 2.8, 11.5);
  const double altura = yNota + faixa - y0;
  TPagina* p = s.Pagina;
  const TPaletaModelo& c = s.Paleta;
  AdicionarRetangulo(p, s.x0, y0, s.w0, altura, 0.3, c.CorDaBorda, ClarearCor(c.CorTema12, 22), 4);
  AdicionarLinhaResumo(s, s.x0 + 8, y0 + 6, s.w0 - 16, linha1);
  AdicionarLinhaResumo(s, s.x0 + 8, y0 + 15, s.w0 - 16, linha2);
  AdicionarLinhaH(p, s.x0 + 8, yNota, s.x0 + s.w0 - 8, 0.25, c.CorDaBorda);
  AdicionarCaixa(p, s.x0, yNota, s.w0, faixa, c.CorTema22, 0);
  AdicionarTexto(p, kArial, s.x0 + 8, yNota + 3.2, s.w0 - 16, texto, 9, false, 0, c.CorSecundaria, true);
  return y0 + altura;
}

// Counts the group's voters and those whose votou is 1, with NULL treated as 0. The absence count
// is floored at zero.
QString TextoTotaisGrupo(const TLista& s, qint64 idGrupo) {
  const TParametros p{{QStringLiteral("v"), s.IdVotacao}, {QStringLiteral("g"), idGrupo}};
  const qint64 total = Contar(QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :v AND id_grupo = :g"), p);
  const qint64 votaram = Contar(
      QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :v AND id_grupo = :g AND COALESCE(votou, 0) = 1"), p);
  const qint64 ausentes = std::max<qint64>(0, total - votaram);
  return QStringLiteral("Total: %1 | Presenças: %2 | Ausências: %3").arg(total).arg(votaram).arg(ausentes);
}

// Starts a group section at topo. The function draws a bounded box and writes the label, the name,
// and the totals 16.6 mm down when the totals are not blank. It then lays out the table. DOCUMENTO
// takes 42 mm and VOTOU 16 mm, and NOME gets the remainder (wTabela - 58). The header sits 26 mm
// below the section top, and rows start 10 mm below the header.
void AdicionarSecaoGrupo(TLista& s, const QString& nome, const QString& totais, double topo) {
  TPagina* p = s.Pagina;
  const TPaletaModelo& c = s.Paleta;
  s.ySecao = topo;
  double h = 0;
  AdicionarCaixaLimitada(p, s.x0, s.ySecao, s.w0, s.yLimite, 0.3, c.CorDaBorda, 0xFFFFFF, 4, 40, h);
  AdicionarTexto(p, kArial, s.x0 + 6, s.ySecao + 6, s.w0 - 12, QStringLiteral("GRUPO"), 8, false, 0, c.CorSecundaria, false);
  AdicionarTextoNaCaixa(p, kArial, s.x0 + 6, s.ySecao + 10, s.w0 - 12, 6.4, nome, 14, true, 0, c.CorTema);
  if (!totais.trimmed().isEmpty())
    AdicionarTexto(p, kArial, s.x0 + 6, s.ySecao + 16.6, s.w0 - 12, totais, 9, false, 0, c.CorSecundaria, true);
  s.xTabela = s.x0 + 6;
  s.wTabela = s.w0 - 12;
  s.wNome = s.wTabela - 58;
  const TColunasTabela colunas{{QStringLiteral("DOCUMENTO"), 42, 0},
                               {QStringLiteral("NOME"), s.wNome, 0},
                               {QStringLiteral("VOTOU"), 16, 0}};
  const double yCab = s.ySecao + 26;
  AdicionarCabecalhoTabela(p, kArial, s.xTabela, yCab, 8, colunas, c.CorTema, 0xFFFFFF, 2);
  s.y = yCab + 8 + 2;
}

// Adds an A4 page in the chosen orientation and repeats the section header, totals included, at
// the content top. The counts are queried again on every continuation page.
void NovaPaginaGrupo(TLista& s, const TGrupoInfo& g) {
  s.Pagina = s.Doc->AdicionarPagina(210, 297, s.Orientacao);
  IniciarPaginaLista(s);
  AdicionarSecaoGrupo(s, g.nome, TextoTotaisGrupo(s, g.id_grupo), TopoConteudo(s));
}

// Lists the group's voters in collated name order, 8 mm per row. A row whose bottom would pass
// yLimite - 6 moves to a new page that repeats the section header and table columns.
void AdicionarLinhasGrupo(TLista& s, const TGrupoInfo& g) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT documento, nome, COALESCE(votou, 0) AS votou, id_eleitor FROM eleitor "
                     "WHERE id_votacao = :v AND id_grupo = :g ORDER BY nome COLLATE ") +
          QString::fromLatin1(kColacaoNomes) + QStringLiteral(", id_eleitor"),
      {{QStringLiteral("v"), s.IdVotacao}, {QStringLiteral("g"), g.id_grupo}});
  TEleitorArray eleitores;
  while (!d.Query.Eof()) {
    TEleitorInfo e;
    e.documento = s.Documentos(d.Query.Field(0).AsString().trimmed());
    e.nome = d.Query.Field(1).AsString().trimmed();
    e.votou = static_cast<int>(d.Query.Field(2).AsInteger());
    e.id = d.Query.Field(3).AsInteger();
    eleitores.push_back(std::move(e));
    d.Query.Next();
  }
  d.Query.Close();
  const TPaletaModelo& c = s.Paleta;
  if (eleitores.empty()) {
    AdicionarTexto(s.Pagina, kArial, s.xTabela, s.y + 10, s.wTabela, QStringLiteral("Nenhum eleitor cadastrado neste grupo."),
                   11, false, 1, c.CorDoTexto, true);
    return;
  }
  const QString traco = QStringLiteral("—");
  for (const TEleitorInfo& e : eleitores) {
    if (s.y + 8 > s.yLimite - 6) NovaPaginaGrupo(s, g);
    TPagina* p = s.Pagina;
    // Each cell of the row is a box of its column, above the row's rule.
    AdicionarTextoNaCaixa(p, kArial, s.xTabela + 1, s.y + 1.2, 40, 5.6, e.documento.isEmpty() ? traco : e.documento, 10,
                          false, 0, c.CorDoTexto);
    AdicionarTextoNaCaixa(p, kArial, s.xTabela + 42 + 1, s.y + 1.2, s.wNome - 2, 5.6, e.nome.isEmpty() ? traco : e.nome,
                          10, false, 0, c.CorDoTexto);
    // The mark is written 2.5 mm into the 16 mm VOTOU column, past the 42 mm document column and
    // the name column, in a 13.5 mm box.
    AdicionarTexto(p, kArial, s.xTabela + 42 + s.wNome + 2.5, s.y + 1.2, 13.5,
                   e.votou == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"), 10, true, 1, c.CorTema, false);
    AdicionarLinhaH(p, s.xTabela, s.y + 8 - 0.6, s.xTabela + s.wTabela, 0.2, c.CorDaBorda);
    s.y += 8;
  }
}

}  // namespace

// All groups of the election are read here, with no filter. Without groups, one page with a notice
// is returned. Otherwise the first page carries the overall summary before the first group.
TDocumentoPtr GerarListaComparecimento(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TLista s;
  s.Doc = doc.get();
  s.IdVotacao = idVotacao;
  s.Orientacao = opcoes.Orientacao;
  s.Params = PreparacaoPadrao(*doc, opcoes,
                              {QStringLiteral("Ciranduvel – ELE-04 – %s"), QStringLiteral("ELE-04 — Lista de Comparecimento"),
                               QStringLiteral("Ciranduvel; Lista; Comparecimento; Eleitor; ELE-04"),
                               QStringLiteral("Lista de Comparecimento"), QString()},
                              &s.Paleta);
  TDtm& d = D();
  d.P(QStringLiteral("SELECT id_grupo, nome FROM grupo WHERE id_votacao = :v ORDER BY nome COLLATE ") +
          QString::fromLatin1(kColacaoNomes) + QStringLiteral(", id_grupo"),
      {{QStringLiteral("v"), idVotacao}});
  TGrupoArray grupos;
  while (!d.Query.Eof()) {
    TGrupoInfo g;
    g.id_grupo = d.Query.Field(0).AsInteger();
    g.nomeOriginal = d.Query.Field(1).AsString().trimmed();
    g.nome = g.nomeOriginal.isEmpty() ? QStringLiteral("Grupo %1").arg(g.id_grupo) : g.nomeOriginal;
    grupos.push_back(g);
    d.Query.Next();
  }
  d.Query.Close();

  if (grupos.empty()) {
    s.Pagina = doc->AdicionarPagina(210, 297, s.Orientacao);
    IniciarPaginaLista(s);
    const TMargens& m = s.Pagina->Margens;
    AdicionarTexto(s.Pagina, kArial, m.Esquerda, AlturaCabecalho(s.Params) + m.Superior + 30, 210 - m.Esquerda - m.Direita,
                   QStringLiteral("Nenhum grupo cadastrado para esta votação."), 12, false, 1, s.Paleta.CorDoTexto, true);
    return doc;
  }
  const TParametros pv{{QStringLiteral("v"), idVotacao}};
  const qint64 inscritos = Contar(QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :v"), pv);
  const qint64 votaram =
      Contar(QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :v AND COALESCE(votou, 0) = 1"), pv);
  // The absence count is never negative, even if the two counts disagree.
  const qint64 ausencias = std::max<qint64>(0, inscritos - votaram);
  QStringList nomes;
  for (const TGrupoInfo& g : grupos) nomes << g.nome;

  s.Pagina = doc->AdicionarPagina(210, 297, s.Orientacao);
  IniciarPaginaLista(s);
  const double yInicio = AdicionarResumoGeral(s, inscritos, votaram, ausencias, nomes.join(QStringLiteral(", "))) + 8;
  // The first group shares the summary page only when at least 60 mm remain above yLimite.
  // Otherwise it opens its own page, and every later group always starts on a new page.
  if (yInicio <= s.yLimite - 60)
    AdicionarSecaoGrupo(s, grupos[0].nome, TextoTotaisGrupo(s, grupos[0].id_grupo), yInicio);
  else
    NovaPaginaGrupo(s, grupos[0]);
  AdicionarLinhasGrupo(s, grupos[0]);
  for (size_t i = 1; i < grupos.size(); ++i) {
    NovaPaginaGrupo(s, grupos[i]);
    AdicionarLinhasGrupo(s, grupos[i]);
  }
  return doc;
}
