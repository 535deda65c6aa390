// The call notice: who is called, every position with its rules and candidates, and the remarks.
#include "documents/udoc_doc_01_edital.h"

#include <stdexcept>
#include <vector>

#include "core/udat.h"
#include "core/urelogio.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginamoldurada.h"
#include "documents/utextosdata_cartaz.h"

namespace {

TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// Runs a single-value count bound to :id. When the query returns no row, the result is 0.
qint64 Contar(const QString& sql, qint64 id) {
  TDtm& d = D();
  d.P(sql, {{QStringLiteral("id"), id}});
  const qint64 n = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  return n;
}

// The election's date on the lists and the notice: the real start once voting began, else the planned
// date, else the real start, else today.
QString TextoDataVotacao(const TDatasVotacao& d) {
  QDate data;
  if (d.Status != 0 && d.Inicio.isValid())
    data = d.Inicio.date();
  else if (d.Prevista.isValid())
    data = d.Prevista;
  else if (d.Inicio.isValid())
    data = d.Inicio.date();
  else
    data = HojeLocal();
  return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// The line step in mm by point size: up to 11 pt gives 4.2, 12 to 13 gives 5.0, and anything
// larger gives 5.6.
double AlturaLinha(int tamanho) { return tamanho <= 11 ? 4.2 : tamanho <= 13 ? 5.0 : 5.6; }

// Writes lines that were already wrapped, each as its own unwrapped element, and moves y down by
// passo after each. It asks for no room itself, so callers reserve the block's height first.
void EscreverLinhas(TPaginaMoldurada& m, const QStringList& linhas, int tamanho, bool negrito, double passo) {
  for (const QString& l : linhas) {
    AdicionarTexto(m.Pagina, QStringLiteral("Arial"), m.xTexto, m.y, m.wTexto, l, tamanho, negrito, 0, m.CorDoTexto,
                   false);
    m.y += passo;
  }
}

// Reserves 10 mm, then moves down a fixed 7.5 mm whatever the title's length.
void AdicionarTituloSecao(TPaginaMoldurada& m, const QString& texto, int tamanho, bool negrito) {
  GarantirEspaco(m, 10);
  AdicionarTexto(m.Pagina, QStringLiteral("Arial"), m.xTexto, m.y, m.wTexto, texto, tamanho, negrito, 0, m.CorTema,
                 true);
  m.y += 7.5;
}

// The text is wrapped to the frame's text width as measured at 96 dpi. An empty text still yields
// one blank line, so the spacing stays. The whole paragraph's height plus the space after it is
// requested in a single call before any line is written.
void AdicionarParagrafoEdital(TPaginaMoldurada& m, const QString& texto, int tamanho, bool negrito, double espaco) {
  QStringList linhas = QuebrarTexto(QStringLiteral("Arial"), tamanho, texto, m.wTexto, 96);
  if (linhas.isEmpty()) linhas << QString();
  const double passo = AlturaLinha(tamanho);
  GarantirEspaco(m, linhas.size() * passo + espaco);
  EscreverLinhas(m, linhas, tamanho, negrito, passo);
  m.y += espaco;
}

// The bullet is wrapped together with the text. The step here is 4.2 mm up to 11 pt and 5.0 mm
// above, which stays below AlturaLinha's 5.6 for large sizes. Each item is followed by a 1 mm gap.
void AdicionarItemLista(TPaginaMoldurada& m, const QString& texto, int tamanho) {
  QStringList linhas = QuebrarTexto(QStringLiteral("Arial"), tamanho, QStringLiteral("• ") + texto, m.wTexto, 96);
  if (linhas.isEmpty()) linhas << QStringLiteral("•");
  const double passo = tamanho <= 11 ? 4.2 : 5.0;
  GarantirEspaco(m, linhas.size() * passo + 1);
  EscreverLinhas(m, linhas, tamanho, false, passo);
  m.y += 1;
}

// Names packed into lines that each print on one line, every line ending in ".".
void AdicionarLinhasNomes(TPaginaMoldurada& m, const QStringList& nomes, int tamanho) {
  // Greedy packing: each non-blank name is tried appended with ", ", checked with the closing
  // period. When that no longer fits on one line, the current line is written and the name starts
  // a new one. A single name too long for a line becomes its own paragraph and wraps.
  QString atual;
  for (const QString& bruto : nomes) {
    const QString n = bruto.trimmed();
    if (n.isEmpty()) continue;
    if (atual.isEmpty()) {
      atual = n;
      continue;
    }
    const QString candidato = atual + QStringLiteral(", ") + n;
    if (QuebrarTexto(QStringLiteral("Arial"), tamanho, candidato + QLatin1Char('.'), m.wTexto, 96).size() <= 1) {
      atual = candidato;
    } else {
      // Packed lines are 0.8 mm apart. The last one gets 1.2 mm.
      AdicionarParagrafoEdital(m, atual + QLatin1Char('.'), tamanho, false, 0.8);
      atual = n;
    }
  }
  if (!atual.isEmpty()) AdicionarParagrafoEdital(m, atual + QLatin1Char('.'), tamanho, false, 1.2);
}

// A missing vote count reads as 1, and a missing repetir as 0, which means no repetition.
std::vector<TCargoEdital> CarregarCargos(qint64 idVotacao) {
  TDtm& d = D();
  // No stored number of winners (older data) elects nobody, as the tally counts it.
  d.P(QStringLiteral("SELECT id_cargo, nome, COALESCE(qtde_win, 0) AS w, COALESCE(qtde_votos, 1) AS q, "
                     "COALESCE(repetir, 0) AS r FROM cargo WHERE id_votacao = :id ORDER BY ordem_exibicao, id_cargo"),
      {{QStringLiteral("id"), idVotacao}});
  std::vector<TCargoEdital> r;
  while (!d.Query.Eof()) {
    TCargoEdital c;
    c.id_cargo = d.Query.Field(0).AsInteger();
    c.nome = d.Query.Field(1).AsString().trimmed();
    c.qtde_win = static_cast<int>(d.Query.Field(2).AsInteger());
    c.qtde_votos = static_cast<int>(d.Query.Field(3).AsInteger());
    c.repetir = static_cast<int>(d.Query.Field(4).AsInteger());
    r.push_back(c);
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

}  // namespace

// Only exactly 1 takes the singular, so 0 reads "grupos".
QString PluralSimples(qint64 n, const QString& singular, const QString& plural) { return n == 1 ? singular : plural; }

// For example, 3 votes, 2 winners and repetir 1 give "Você terá 3 votos. Ao final, serão eleitos 2
// concorrentes. É permitido repetir o mesmo concorrente, se desejar.". The repetition sentence
// appears only with more than one vote, and only repetir equal to 1 allows it.
QString RegrasDoCargo(const TCargoEdital& c) {
  const QString votos = c.qtde_votos > 1 ? QStringLiteral("Você terá %1 votos").arg(c.qtde_votos)
                                         : QStringLiteral("Você terá 1 voto");
  QString t = votos + QStringLiteral(". ");
  if (c.qtde_win <= 0)  // allowed on purpose: a position that only sounds out the voters
    t += QStringLiteral("Este cargo não elege concorrentes: a votação é apenas consultiva.");
  else
    t += QStringLiteral("Ao final, ") +
         (c.qtde_win > 1 ? QStringLiteral("serão eleitos %1 concorrentes").arg(c.qtde_win)
                         : QStringLiteral("será eleito 1 concorrente")) +
         QLatin1Char('.');
  if (c.qtde_votos > 1)
    t += c.repetir == 1 ? QStringLiteral(" É permitido repetir o mesmo concorrente, se desejar.")
                        : QStringLiteral(" Não é permitido repetir o mesmo concorrente.");
  return t;
}

TDocumentoPtr GerarEditalConvocacao(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  const QString titulo = TextoOuPadrao(opcoes.TituloVotacao, QStringLiteral("Votação"));
  const QString chamador = InstituicaoAtual.trimmed().isEmpty() ? QStringLiteral("A instituição responsável")
                                                                 : InstituicaoAtual;
  const TDatasVotacao datas = LerDatasVotacao(idVotacao);
  const bool identifica = datas.IdentificaEleitor;
  const qint64 grupos = Contar(QStringLiteral("SELECT COUNT(1) FROM grupo WHERE id_votacao = :id"), idVotacao);
  const qint64 eleitores = Contar(QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :id"), idVotacao);

  auto doc = std::make_unique<TDocumentoRelatorio>();
  TDadosDocumento dados;
  dados.PadraoTitulo = QStringLiteral("Ciranduvel – Edital de Convocação – %s");
  dados.Assunto = QStringLiteral("Edital de Convocação");
  dados.PalavrasChave = QStringLiteral("Ciranduvel; Edital; Convocação; Eleição");
  dados.TituloCabecalho = QStringLiteral("Edital de Convocação");
  // The framed page settings are prepared before anything is written. NovaPaginaMoldurada then
  // opens the first page.
  TPaginaMoldurada m = PrepararPaginaMoldurada(*doc, opcoes, dados, opcoes.Orientacao);

  const QString data = TextoDataVotacao(datas);
  const std::vector<TCargoEdital> cargos = CarregarCargos(idVotacao);

  NovaPaginaMoldurada(m, false);
  QString abertura = chamador + QStringLiteral(" convoca você para participar da votação \"") + titulo +
                     QStringLiteral("\", prevista para o dia ") + data + QStringLiteral(". ");
  abertura += identifica ? QStringLiteral("Veja abaixo os convocados, os cargos e os concorrentes. Para participar, é "
                                          "obrigatória a identificação do eleitor por meio de seu documento.")
                         : QStringLiteral("Veja abaixo os convocados, os cargos e os concorrentes.");
  AdicionarParagrafoEdital(m, abertura, 12, true, 3.0);

  AdicionarTituloSecao(m, QStringLiteral("1) Convocados"), 12, true);
  // Only an election that identifies its voters lists the called groups with the group and voter
  // counts, and repeats the document reminder. Otherwise a single general sentence stands in.
  if (identifica) {
    AdicionarParagrafoEdital(m,
                             QStringLiteral("Nesta eleição, participarão %1 %2, totalizando %3 %4. Os grupos convocados são:")
                                 .arg(grupos)
                                 .arg(PluralSimples(grupos, QStringLiteral("grupo"), QStringLiteral("grupos")))
                                 .arg(eleitores)
                                 .arg(PluralSimples(eleitores, QStringLiteral("eleitor"), QStringLiteral("eleitores"))),
                             11, false, 1.4);
    TDtm& d = D();
    // Group names are sorted with the kColacaoNomes collation, and ties are broken by id.
    d.P(QStringLiteral("SELECT nome FROM grupo WHERE id_votacao = :id ORDER BY nome COLLATE ") +
            QString::fromLatin1(kColacaoNomes) + QStringLiteral(", id_grupo"),
        {{QStringLiteral("id"), idVotacao}});
    QStringList nomes;
    while (!d.Query.Eof()) {
      nomes << d.Query.Field(0).AsString().trimmed();
      d.Query.Next();
    }
    d.Query.Close();
    AdicionarLinhasNomes(m, nomes, 11);
    AdicionarParagrafoEdital(m, QStringLiteral("Lembrete: é obrigatória a identificação do eleitor por meio de seu documento."),
                             11, true, 2.0);
  } else {
    AdicionarParagrafoEdital(
        m, QStringLiteral("Você está convocado(a) a votar. Todos os eleitores aptos da instituição podem participar."), 11,
        false, 2.0);
  }

  AdicionarTituloSecao(m, QStringLiteral("2) Cargos e concorrentes"), 12, true);
  if (cargos.empty()) {
    AdicionarParagrafoEdital(m, QStringLiteral("No momento, não há cargos cadastrados para esta votação."), 11, false, 2.0);
  } else {
    AdicionarParagrafoEdital(m,
                             QStringLiteral("A seguir você encontra os cargos desta votação e os concorrentes cadastrados. "
                                            "Em cada cargo, observe a quantidade de votos disponíveis, se é permitido "
                                            "repetir um concorrente e quantos serão eleitos."),
                             11, false, 2.0);
    for (const TCargoEdital& c : cargos) {
      AdicionarParagrafoEdital(m, QStringLiteral("Cargo: ") + TextoOuPadrao(c.nome, QStringLiteral("—")), 12, true, 0.8);
      AdicionarParagrafoEdital(m, RegrasDoCargo(c), 11, false, 1.2);
      TDtm& d = D();
      d.P(QStringLiteral("SELECT numero, nome, legenda FROM concorrente WHERE id_cargo = :id "
                         "ORDER BY numero, nome COLLATE ") +
              QString::fromLatin1(kColacaoNomes) + QStringLiteral(", id_concorrente"),
          {{QStringLiteral("id"), c.id_cargo}});
      QStringList itens;
      while (!d.Query.Eof()) {
        // A blank number or name prints as "—". A non-blank legenda is added in parentheses.
        QString item = TextoOuPadrao(d.Query.Field(0).AsString(), QStringLiteral("—")) + QStringLiteral(" — ") +
                       TextoOuPadrao(d.Query.Field(1).AsString(), QStringLiteral("—"));
        const QString legenda = d.Query.Field(2).AsString().trimmed();
        if (!legenda.isEmpty()) item += QStringLiteral(" (") + legenda + QLatin1Char(')');
        itens << item;
        d.Query.Next();
      }
      d.Query.Close();
      // A position without candidates still shows one item, so its rules are never left without a
      // list.
      if (itens.isEmpty()) itens << QStringLiteral("Nenhum concorrente cadastrado.");
      for (const QString& i : itens) AdicionarItemLista(m, i, 11);
      // An extra 1.5 mm separates each position's list from the next position.
      m.y += 1.5;
    }
  }

  AdicionarTituloSecao(m, QStringLiteral("3) Observações"), 12, true);
  AdicionarParagrafoEdital(m,
                           QStringLiteral("Recomenda-se que todos os participantes compareçam com antecedência. Em caso "
                                          "de dúvidas, consulte a organização responsável pela votação."),
                           11, false, 0);
  return doc;
}
