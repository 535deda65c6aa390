// The table documents over a small encrypted database: zero report, results of a position, candidate
// list, voter list with receipts, blank list and attendance list. The model is read through a
// renderer that records its calls; one PDF per document is read back with poppler.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "core/uapuracao.h"
#include "core/udat.h"
#include "core/uini.h"
#include "core/urelogio.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/ulistaassinaturas.h"
#include "documents/upaginasecao.h"
#include "documents/uprivacidade.h"
#include "documents/urenderizadorpdf.h"
#include "documents/uresumogrupos.h"
#include "documents/utextosdata.h"
#include "ferramentas.h"
#include "gravador.h"
#include "support/apoio.h"

using namespace ferramentas;

namespace {

// The em dash the documents print in place of a blank value. Tests count it on pages to find a
// blank pill, a missing document, an empty name or a number-less row.
const QString kTraco = QStringLiteral("—");

// The recorded calls of a document, page by page (calls before the first page are dropped).
struct TPaginasGravadas {
  // One vector of recorded calls per page, in drawing order. Each inner vector starts with that
  // page's NovaPagina call, whose width and height later tests read as the page size.
  std::vector<std::vector<TChamada>> p;
  QStringList meta;  // title, author, subject, keywords

  size_t size() const { return p.size(); }
  // Keeps only the "Texto" calls, in drawing order. Tests therefore check reading order with
  // indexOf and take table rows with mid. at(i) throws when the page does not exist.
  QStringList Textos(size_t i) const {
    QStringList r;
    for (const auto& k : p.at(i))
      if (k.op == QLatin1String("Texto")) r << k.texto;
    return r;
  }
  // Filters one page's calls by operation name and keeps their order. Tests use it for the
  // geometry of rectangles, lines and texts.
  std::vector<TChamada> De(size_t i, const QString& op) const {
    std::vector<TChamada> r;
    for (const auto& k : p.at(i))
      if (k.op == op) r.push_back(k);
    return r;
  }
  // The text call of that page with that text (op "" when none).
  TChamada Texto(size_t i, const QString& t) const {
    // Only the first match is returned. When a text repeats on a page (a number such as "20"), the
    // earliest drawn call is the one examined.
    for (const auto& k : p.at(i))
      if (k.op == QLatin1String("Texto") && k.texto == t) return k;
    return TChamada{};
  }
  // Counts whole-text matches, not substrings. For example, "Grêmio 2026" is counted once per
  // receipt and once in the header.
  int Contar(size_t i, const QString& t) const { return static_cast<int>(Textos(i).count(t)); }
};

// Renders the document into a recorder, then splits the flat call list at each NovaPagina.
// Metadata is taken wherever DefinirMetadados appears, so it survives even when sent before the
// first page. A later metadata call would replace an earlier one.
TPaginasGravadas Gravar(const TDocumentoRelatorio& d) {
  TRenderizadorGravador g;
  d.Renderizar(g);
  TPaginasGravadas r;
  for (const auto& k : g.c) {
    if (k.op == QLatin1String("DefinirMetadados")) r.meta = k.textos;
    if (k.op == QLatin1String("NovaPagina")) r.p.emplace_back();
    // Appending after the emplace_back puts the NovaPagina call itself first on its page. Calls
    // seen while p is still empty are skipped.
    if (!r.p.empty()) r.p.back().push_back(k);
  }
  return r;
}

// Runs pdfinfo and returns the trimmed value after "Campo:". For example, "Pages:    3" gives "3".
// Returns an empty string when no line starts with that field name and colon.
QString Info(const QString& pdf, const QString& campo) {
  const QString s = Rodar(QStringLiteral("pdfinfo"), {pdf});
  for (const QString& l : s.split(QLatin1Char('\n')))
    if (l.startsWith(campo + QLatin1Char(':'))) return l.mid(campo.size() + 1).trimmed();
  return QString();
}

// The document's XMP metadata (title, subject, keywords, author).
QString Meta(const QString& pdf) { return Rodar(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf}); }

// -layout keeps a table row's columns on one output line. A page of 0 extracts the whole document,
// and a positive page limits output to that 1-based page through -f and -l. The final "-" sends
// the text to standard output, which Rodar returns.
QString TextoLayout(const QString& pdf, int pagina = 0) {
  QStringList a{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
  if (pagina > 0) a << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
  a << pdf << QStringLiteral("-");
  return Rodar(QStringLiteral("pdftotext"), a);
}

// Blanks of the layout squeezed to one, so that lines compare by their words.
QString Espremido(const QString& t) {
  QString r = t;
  // Only spaces and tabs are squeezed, never newlines, so each printed row stays on its own line.
  // For example, "20    Zélia Prado" becomes "20 Zélia Prado".
  r.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
  return r;
}

// Each test gets its own data module, a cleared institution and system line, and a new output
// folder. Helpers insert rows straight through SQL so each test builds exactly the election it
// prints.
class Tabelas : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before DataModuleCreate, so the module is created under the data location this call
    // sets.
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    InstituicaoAtual.clear();
    LinhaSistemaAtual.clear();
    pasta = apoio::NovaPasta(QStringLiteral("tabelas"));
  }
  // The failure switch is reset first, so a test that stopped with a failure armed cannot make the
  // next test's reads fail. The global Dtm is cleared after the delete so nothing keeps pointing
  // at the freed module.
  void TearDown() override {
    FalharChamadaDoBanco(0);
    delete d;
    Dtm = nullptr;
  }

  // The static counter lives across all tests in the run, so each election gets a distinct uuid:
  // "tab-1", "tab-2" and so on. The colour matches the one Opcoes sets. Returns the id of the
  // inserted row.
  qint64 NovaVotacao(const QString& titulo, int status = 0, int identifica = 0) {
    static int n = 0;
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, cor) "
                        "VALUES (:u, :t, :s, :i, :c)"),
         {{QStringLiteral("u"), QStringLiteral("tab-%1").arg(++n)},
          {QStringLiteral("t"), titulo},
          {QStringLiteral("s"), status},
          {QStringLiteral("i"), identifica},
          {QStringLiteral("c"), 0x336699}});
    return d->Query.UltimoIdInserido();
  }
  // Writes all three dates in one update. A null QVariant clears a date, which TextoDataVotacao
  // and the result summary treat as absent.
  void Datas(qint64 v, const QVariant& prevista, const QVariant& inicio, const QVariant& fim) {
    d->E(QStringLiteral("UPDATE votacao SET data_prevista = :p, data_inicio_real = :i, data_fim_real = :f "
                        "WHERE id_votacao = :v"),
         {{QStringLiteral("p"), prevista}, {QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim},
          {QStringLiteral("v"), v}});
  }
  // Every position gets 2 digits, 1 winner, 1 vote and no repetition. Only ordem sets where it is
  // shown, so a position created later can still be printed first.
  qint64 NovoCargo(qint64 v, const QString& nome, int ordem) {
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                        "repetir) VALUES (:v, :n, 2, 1, 1, :o, 0)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("o"), ordem}});
    return d->Query.UltimoIdInserido();
  }
  // A null legenda is stored as SQL NULL; a non-null empty string would be stored as text. The
  // returned id lets tests vote for this candidate.
  qint64 NovoConcorrente(qint64 c, const QString& numero, const QString& nome, const QString& legenda = QString()) {
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, :n, :m, :l)"),
         {{QStringLiteral("c"), c}, {QStringLiteral("n"), numero}, {QStringLiteral("m"), nome},
          {QStringLiteral("l"), legenda.isNull() ? QVariant() : QVariant(legenda)}});
    return d->Query.UltimoIdInserido();
  }
  // Every group starts with weight 1. ResultadoDizOQueCadaNumeroConta raises the weights
  // afterwards with its own updates.
  qint64 NovoGrupo(qint64 v, const QString& nome) {
    d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}});
    return d->Query.UltimoIdInserido();
  }
  // votou is a QVariant so fixtures can store 0, 1, 2 or NULL and check which of them the lists
  // count as having voted.
  qint64 NovoEleitor(qint64 v, qint64 g, const QString& nome, const QString& documento, const QVariant& votou = 0) {
    d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento, votou) VALUES (:v, :g, :n, :d, :o)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}, {QStringLiteral("n"), nome},
          {QStringLiteral("d"), documento}, {QStringLiteral("o"), votou}});
    return d->Query.UltimoIdInserido();
  }
  // Inserts vezes identical rows, all in slot 1. A k of zero or less stores a NULL candidate,
  // which is how blank and null votes are written.
  void Votar(qint64 v, qint64 g, qint64 c, qint64 k, const QString& tipo = QStringLiteral("valido"), int vezes = 1) {
    for (int i = 0; i < vezes; ++i)
      d->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                          "VALUES (:v, :g, :c, :k, 1, :t)"),
           {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c},
            {QStringLiteral("k"), k > 0 ? QVariant(k) : QVariant()}, {QStringLiteral("t"), tipo}});
  }
  // The default title equals the fixture election's title, so the headers and metadata of most
  // tests read "Grêmio 2026".
  TOpcoesImpressao Opcoes(const QString& titulo = QStringLiteral("Grêmio 2026")) const {
    TOpcoesImpressao o;
    o.Cor = 0x336699;
    o.TituloVotacao = titulo;
    return o;
  }
  // Renders through the real PDF renderer into the test folder and returns the path. A later call
  // with the same name writes over the same file.
  QString Pdf(const TDocumentoRelatorio& doc, const QString& nome) {
    const QString arq = pasta + QLatin1Char('/') + nome;
    TRenderizadorPDF r;
    r.DefinirArquivo(arq);
    doc.Renderizar(r);
    return arq;
  }
  // Tests that read PDFs back skip when either tool is missing. The recorded-call checks placed
  // before the skip still run.
  static bool TemPoppler() { return Tem(QStringLiteral("pdftotext")) && Tem(QStringLiteral("pdfinfo")); }

  // The election most table tests print: two positions (the second created first in the ballot order),
  // one without candidates, a legenda, three groups (one blank, one without voters), voters with and without
  // documents and votou 0, 1, NULL and 2.
  struct TFixture {
    // Row ids of what Montar inserted; zero until set. vazio is the id of the position named
    // Tesoureiro, which has no candidates.
    qint64 v = 0, presidente = 0, conselho = 0, vazio = 0, gA = 0, gBranco = 0, gVazio = 0;
  };
  // Conselho is created before Presidente but has display order 2. Zélia (20) is created before
  // Álvaro (10), so checks on order tell creation order apart from number order. gBranco's stored
  // name is two spaces, and gVazio ("Ávila") gets no voters.
  TFixture Montar(int status = 0, int identifica = 1) {
    TFixture f;
    f.v = NovaVotacao(QStringLiteral("Grêmio 2026"), status, identifica);
    f.conselho = NovoCargo(f.v, QStringLiteral("Conselho"), 2);
    f.presidente = NovoCargo(f.v, QStringLiteral("Presidente"), 1);
    f.vazio = NovoCargo(f.v, QStringLiteral("Tesoureiro"), 3);
    NovoConcorrente(f.presidente, QStringLiteral("20"), QStringLiteral("Zélia Prado"));
    NovoConcorrente(f.presidente, QStringLiteral("10"), QStringLiteral("Álvaro Lima"), QStringLiteral("Chapa Azul"));
    NovoConcorrente(f.conselho, QStringLiteral("5"), QStringLiteral("Bruna Reis"));
    f.gA = NovoGrupo(f.v, QStringLiteral("Turma Única"));
    f.gBranco = NovoGrupo(f.v, QStringLiteral("  "));
    f.gVazio = NovoGrupo(f.v, QStringLiteral("Ávila"));
    NovoEleitor(f.v, f.gA, QStringLiteral("Zeca Souza"), QStringLiteral("111"), 1);
    NovoEleitor(f.v, f.gA, QStringLiteral("élida Rocha"), QString(), 0);
    NovoEleitor(f.v, f.gA, QStringLiteral("Ana Costa"), QStringLiteral("333"), QVariant());
    NovoEleitor(f.v, f.gBranco, QStringLiteral("Carlos Dias"), QStringLiteral("444"), 2);
    return f;
  }

  // Owned by the fixture and deleted in TearDown. dialogos records the messages shown, which
  // EmissoesGravamOsSeisDocumentos inspects.
  TDtm* d = nullptr;
  apoio::DialogosNoTeste dialogos;
  QString pasta;
};

}  // namespace

// ---- Zero report -------------------------------------------------------------------------------------

TEST_F(Tabelas, ZeressimaRecusaForaDaConfiguracaoOuComVoto) {
  const QString antes = QStringLiteral("Zeréssima só pode ser emitida antes do início da votação.");
  const QString comVoto = QStringLiteral("Existe pelo menos um voto registrado. A Zeréssima não pode ser emitida.");
  // A status of -1 inserts nothing and leaves the id at 999999. The cases show that a running or
  // closed election is refused with the "before the start" message even when it has votes, so
  // status is judged before votes.
  struct Caso {
    const char* nome;
    int status;  // -1: no election
    bool voto;
    QString esperado;
  } casos[] = {
      {"running", 1, false, antes}, {"closed, with votes", 2, true, antes}, {"missing election", -1, false, antes},
      {"configuration with one vote", 0, true, comVoto},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    qint64 v = 999999;
    if (c.status >= 0) {
      v = NovaVotacao(QStringLiteral("Recusa"), c.status);
      const qint64 cargo = NovoCargo(v, QStringLiteral("Presidente"), 1);
      const qint64 g = NovoGrupo(v, QStringLiteral("G"));
      const qint64 k = NovoConcorrente(cargo, QStringLiteral("1"), QStringLiteral("Fulano"));
      if (c.voto) Votar(v, g, cargo, k);
    }
    // op is passed by reference. The last expectation checks that a refusal leaves the caller's
    // summary lines untouched.
    TOpcoesImpressao op = Opcoes();
    auto doc = GerarZeressima(v, op);
    ASSERT_TRUE(doc);
    const TPaginasGravadas g = Gravar(*doc);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g.Textos(0), QStringList{c.esperado});
    // The refusal text's placement and style are fixed: x 20, y 60, 170 wide, bold, alignment 1.
    const TChamada t = g.Texto(0, c.esperado);
    EXPECT_DOUBLE_EQ(t.x, 20);
    EXPECT_DOUBLE_EQ(t.y, 60);
    EXPECT_DOUBLE_EQ(t.largura, 170);
    EXPECT_TRUE(t.negrito);
    EXPECT_EQ(t.alinhamento, 1);
    EXPECT_TRUE(doc->Titulo.isEmpty()) << "a refusal page has no set-up";
    EXPECT_TRUE(op.LinhasResumo[0].isEmpty()) << "the caller's options stay as they were";
  }
}

TEST_F(Tabelas, ZeressimaListaCargosNaOrdemEConcorrentesPorCriacao) {
  // 01:30 UTC on 11/03 is 22:30 on 10/03 in São Paulo. The closing date is expected as 10/03, so
  // it must come from local time.
  apoio::FusoNoTeste fuso("America/Sao_Paulo");
  TRelogioFalso relogio(QDateTime(QDate(2026, 3, 11), QTime(1, 30), Qt::UTC));  // 10/03 22:30 local
  TRelogioNoTeste noTeste(&relogio);
  // Montar(0, 0): configuration status and no voter identification, so the summary carries no
  // group note.
  const TFixture f = Montar(0, 0);
  TOpcoesImpressao op = Opcoes();
  auto doc = GerarZeressima(f.v, op);
  ASSERT_TRUE(doc);
  const TPaginasGravadas g = Gravar(*doc);
  // The fixture has three positions (Presidente, Conselho, Tesoureiro), so the recorded document
  // has exactly three pages.
  ASSERT_EQ(g.size(), 3u) << "each position starts on its own page";
  EXPECT_EQ(g.meta, (QStringList{"Ciranduvel – Zeréssima – Grêmio 2026", "Ciranduvel",
                                 "Zeréssima (comprovação pré-votação)", "Ciranduvel; Zeréssima; Resultado"}));
  // Page 1: the summary box with its two pills and an empty note band, then Presidente.
  const QStringList p1 = g.Textos(0);
  // The counts take in every position and candidate of the election, including the position with
  // none.
  EXPECT_TRUE(p1.contains(QStringLiteral("Cargos: 3 | Concorrentes: 3")));
  EXPECT_TRUE(p1.contains(QStringLiteral("Não há votos registrados.")));
  EXPECT_TRUE(p1.contains(QStringLiteral("Zeréssima")));
  const int iPres = p1.indexOf(QStringLiteral("Presidente"));
  ASSERT_GE(iPres, 0);
  // Skips the five texts that follow the position name and takes two rows of four columns. Zélia
  // comes first though her number is higher, so rows follow creation order. A legenda is appended
  // to the name in parentheses, and a zero report shows 0 votes and "0,00".
  EXPECT_EQ(p1.mid(iPres + 5, 8),
            (QStringList{"20", "Zélia Prado", "0", "0,00", "10", "Álvaro Lima (Chapa Azul)", "0", "0,00"}))
      << p1.join(QLatin1Char('|')).toStdString();
  // The note band: CorTema22, 11.5 mm high without identification, and no note text.
  TPaletaModelo paleta = PaletaDoModelo(op);
  // Exactly one rectangle filled with CorTema22 may appear on the first page, and it must be 11.5
  // mm high.
  int bandas = 0;
  for (const auto& r : g.De(0, QStringLiteral("Retangulo")))
    if (r.cor2 == paleta.CorTema22) {
      ++bandas;
      EXPECT_NEAR(r.altura, 11.5, 1e-9);
    }
  EXPECT_EQ(bandas, 1);
  // Further pages: no summary, the label and the header again.
  for (size_t i = 1; i < g.size(); ++i) {
    EXPECT_FALSE(g.Textos(i).contains(QStringLiteral("Não há votos registrados.")));
    EXPECT_EQ(g.Contar(i, QStringLiteral("CARGO")), 1);
    EXPECT_EQ(g.Contar(i, QStringLiteral("NUM")), 1);
  }
  EXPECT_TRUE(g.Textos(1).contains(QStringLiteral("Conselho")));
  const QStringList p3 = g.Textos(2);
  EXPECT_TRUE(p3.contains(QStringLiteral("Tesoureiro")));
  EXPECT_TRUE(p3.contains(QStringLiteral("Nenhum concorrente cadastrado")));
  EXPECT_TRUE(p3.contains(QStringLiteral("10/03/2026"))) << "the closing date is today's local date";

  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const QString arq = Pdf(*doc, QStringLiteral("zeressima.pdf"));
  EXPECT_EQ(Info(arq, QStringLiteral("Title")), QStringLiteral("Ciranduvel – Zeréssima – Grêmio 2026"));
  EXPECT_TRUE(Meta(arq).contains(QStringLiteral("Zeréssima (comprovação pré-votação)")));
  EXPECT_TRUE(Meta(arq).contains(QStringLiteral("Ciranduvel; Zeréssima; Resultado")));
  EXPECT_EQ(Info(arq, QStringLiteral("Pages")), QStringLiteral("3"));
  // Page 1 is read back as squeezed layout text, so a row's four columns compare as one line of
  // words.
  const QString t1 = Espremido(TextoLayout(arq, 1));
  EXPECT_TRUE(t1.contains(QStringLiteral("20 Zélia Prado 0 0,00"))) << t1.toStdString();
  EXPECT_TRUE(t1.contains(QStringLiteral("10 Álvaro Lima (Chapa Azul) 0 0,00"))) << t1.toStdString();
  // The position without candidates still prints one row: a dash as its number, the notice as its
  // name, and zero values.
  EXPECT_TRUE(Espremido(TextoLayout(arq, 3)).contains(QStringLiteral("— Nenhum concorrente cadastrado 0 0,00")));
}

TEST_F(Tabelas, ZeressimaComIdentificacaoENotaDeGrupos) {
  // With identification on, the note counts all three groups and all four voters, including the
  // unnamed and empty groups and the voter whose votou is 2.
  const TFixture f = Montar(0, 1);
  TOpcoesImpressao op = Opcoes();
  const TPaginasGravadas g = Gravar(*GerarZeressima(f.v, op));
  EXPECT_TRUE(g.Textos(0).contains(QStringLiteral("Grupos: 3 | Eleitores: 4")));
}

TEST_F(Tabelas, ZeressimaSemCargos) {
  // An election with no positions gives one page with only the notice.
  const qint64 v = NovaVotacao(QStringLiteral("Vazia"));
  TOpcoesImpressao op = Opcoes();
  const TPaginasGravadas g = Gravar(*GerarZeressima(v, op));
  ASSERT_EQ(g.size(), 1u);
  const TChamada t = g.Texto(0, QStringLiteral("Nenhum cargo cadastrado para esta votação."));
  EXPECT_EQ(t.op, QStringLiteral("Texto"));
  // The notice's y is fixed at 64 mm, written here as 22 + 12 + 30.
  EXPECT_DOUBLE_EQ(t.y, 22 + 12 + 30);
  EXPECT_FALSE(g.Textos(0).contains(QStringLiteral("Não há votos registrados."))) << "no summary box";
  // Two lines at most are allowed on the page, so no closing rule is drawn.
  EXPECT_TRUE(g.De(0, QStringLiteral("Linha")).size() <= 2u) << "no closing rule";
}

TEST_F(Tabelas, ZeressimaPaginaLinhasEMoveEncerramentoQuandoFaltaEspaco) {
  // For every size the rows stop 6 mm above the limit and the closing block moves to a page of its own
  // exactly when fewer than 30 mm are left below the last row; both cases occur in the range.
  const double yLimite = 297 - 12 - 12;
  bool movido = false, ficou = false;
  // Sizes run from 20 candidates upward. Each size is a new election with one position, so only
  // row count changes between runs.
  for (int n = 20; n <= 60; n += 1) {
    const qint64 v = NovaVotacao(QStringLiteral("Grande %1").arg(n));
    const qint64 c = NovoCargo(v, QStringLiteral("Conselho"), 1);
    for (int i = 0; i < n; ++i) NovoConcorrente(c, QString::number(i + 1), QStringLiteral("Pessoa %1").arg(i + 1));
    TOpcoesImpressao op = Opcoes();
    const TPaginasGravadas g = Gravar(*GerarZeressima(v, op));
    double ultimaLinha = 0;
    size_t paginaUltima = 0;
    int linhas = 0;
    for (size_t p = 0; p < g.size(); ++p)
      for (const auto& t : g.De(p, QStringLiteral("Texto")))
        if (t.texto == QStringLiteral("0,00")) {
          ++linhas;
          EXPECT_LE(t.y + 7, yLimite - 6) << "n=" << n;
          ultimaLinha = t.y;
          paginaUltima = p;
        }
    ASSERT_EQ(linhas, n);
    const size_t ultima = g.size() - 1;
    // The closing block stood alone when the last row is not on the last page. The expected rule:
    // with last row y = 240, 240 + 7 + 26 = 273 > 269, so it moves.
    const bool sozinho = paginaUltima != ultima;
    EXPECT_EQ(sozinho, ultimaLinha + 7 + 26 > yLimite - 4) << "n=" << n;
    if (sozinho) {
      movido = true;
      EXPECT_EQ(g.Contar(ultima, QStringLiteral("NUM")), 0) << "the closing page has no table";
      EXPECT_EQ(g.Contar(ultima, QStringLiteral("CARGO")), 0);
    } else {
      ficou = true;
    }
    // The date sits under the closing rule at the foot of the frame of the last page.
    bool data = false;
    // Only one text of the last page may look like dd/mm/yyyy. It sits at 273 − 20 + 13.5 = 266.5
    // whether or not the closing block moved.
    for (const auto& t : g.De(ultima, QStringLiteral("Texto")))
      if (QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(t.texto).hasMatch()) {
        data = true;
        EXPECT_NEAR(t.y, yLimite - 20 + 13.5, 1e-9);
      }
    EXPECT_TRUE(data) << "n=" << n;
    for (size_t p = 1; p < g.size(); ++p)
      EXPECT_FALSE(g.Textos(p).contains(QStringLiteral("Não há votos registrados.")));
    // Once both outcomes are seen past 40 rows, the remaining sizes are skipped to save time.
    if (movido && ficou && n > 40) break;
  }
  EXPECT_TRUE(movido);
  EXPECT_TRUE(ficou);
}

TEST_F(Tabelas, ZeressimaFalhaDeLeituraNaoGeraDocumento) {
  const TFixture f = Montar();
  TOpcoesImpressao op = Opcoes();
  // n counts database calls. Failing the 1st, 5th or 12th call must each throw ErroBanco rather
  // than return a document. The reset after each run starts the next run clean.
  for (int n : {1, 5, 12}) {
    SCOPED_TRACE(n);
    FalharChamadaDoBanco(n);
    EXPECT_THROW(GerarZeressima(f.v, op), ErroBanco);
    FalharChamadaDoBanco(0);
  }
}

// ---- Results of a position ----------------------------------------------------------------------------

TEST_F(Tabelas, TextosDoResultado) {
  // Seconds become hours and minutes, rounded down. 59 gives 00:00, 7500 (2 h 5 min) gives 02:05,
  // negatives clamp to 00:00, and 360000 gives 100:00 because hours do not wrap.
  const struct {
    qint64 s;
    const char* esperado;
  } duracoes[] = {{0, "00:00"}, {-5, "00:00"}, {59, "00:00"}, {7500, "02:05"}, {360000, "100:00"}};
  for (const auto& c : duracoes) EXPECT_EQ(FormatarDuracaoHoras(c.s), QString::fromUtf8(c.esperado)) << c.s;
  // Runs of blanks collapse to one, ends are trimmed, and the trophy emoji becomes a star, even
  // when it stands alone at either end.
  const struct {
    const char* entrada;
    const char* saida;
  } nomes[] = {{"Ana  Souza 🏆", "Ana Souza ★"}, {"  🏆  Ana   🏆 ", "★ Ana ★"}, {"Brancos", "Brancos"}, {"", ""}};
  for (const auto& c : nomes)
    EXPECT_EQ(LimparTextoResultado(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;
  // LerBooleano returns (found, value). Numbers and numeric strings are true when non-zero; words
  // are trimmed and read regardless of case (" Sim ", "não", "off"). An unknown word, an empty
  // string and a null all give (false, false).
  const struct {
    QVariant v;
    bool achou, valor;
  } flags[] = {{qint64(1), true, true},  {qint64(0), true, false},  {qint64(7), true, true},
               {QStringLiteral(" Sim "), true, true}, {QStringLiteral("não"), true, false},
               {QStringLiteral("off"), true, false}, {QStringLiteral("12"), true, true},
               {QStringLiteral("talvez"), false, false}, {QStringLiteral(""), false, false}, {QVariant(), false, false}};
  for (const auto& c : flags) {
    const auto [achou, valor] = LerBooleano(c.v);
    EXPECT_EQ(achou, c.achou) << c.v.toString().toStdString();
    EXPECT_EQ(valor, c.valor) << c.v.toString().toStdString();
  }
}

TEST_F(Tabelas, ResumirGruposCabeEmTresLinhas) {
  const double w = LarguraNotaSecao();
  // Counts the wrapped lines of a text at Arial 9 over the section note width, the same width
  // passed to ResumirGrupos.
  auto linhas = [&](const QString& t) { return static_cast<int>(QuebrarTexto(QStringLiteral("Arial"), 9, t, w).size()); };
  // A blank list gives a single dash and one line. Empty entries between commas are dropped, so
  // "A, , B" becomes "A, B".
  EXPECT_EQ(ResumirGrupos(QStringLiteral("  "), w), std::make_pair(kTraco, 1));
  EXPECT_EQ(ResumirGrupos(QStringLiteral("Grupos: A, , B"), w).first, QStringLiteral("Grupos: A, B"));
  QStringList muitos;
  for (int i = 1; i <= 80; ++i) muitos << QStringLiteral("Turma número %1").arg(i);
  // 80 names cannot fit, so the result uses 3 lines and ends with ", (+k)". The names shown plus k
  // must add up to 80, and the first names must keep their order.
  const auto [texto, n] = ResumirGrupos(QStringLiteral("Grupos: ") + muitos.join(QStringLiteral(", ")), w);
  EXPECT_EQ(n, 3);
  EXPECT_LE(linhas(texto), 3);
  const QRegularExpression fim(QStringLiteral(", \\(\\+(\\d+)\\)$"));
  const auto m = fim.match(texto);
  ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
  const int mostrados = static_cast<int>(texto.count(QStringLiteral("Turma número")));
  EXPECT_EQ(mostrados + m.captured(1).toInt(), 80);
  EXPECT_TRUE(texto.startsWith(QStringLiteral("Grupos: Turma número 1, Turma número 2,")));
  // One more name would not have fitted with the suffix.
  const QString mais = texto.left(m.capturedStart()) + QStringLiteral(", ") + muitos[mostrados] +
                       QStringLiteral(", (+%1)").arg(80 - mostrados - 1);
  EXPECT_GT(linhas(mais), 3);
  // A first name that alone takes more than three lines: nothing but the count.
  QString longo;
  for (int i = 0; i < 90; ++i) longo += QStringLiteral("palavra ");
  // When even the first name overflows, every name is hidden and only the count remains: both
  // names give "(+2)".
  EXPECT_EQ(ResumirGrupos(QStringLiteral("Grupos: ") + longo + QStringLiteral(", B"), w).first,
            QStringLiteral("Grupos:, (+2)"));
}

TEST_F(Tabelas, ResumoDoResultado) {
  // Noon UTC on 11/03 is 09:00 local. This becomes the end time whenever an election has no
  // recorded end.
  apoio::FusoNoTeste fuso("America/Sao_Paulo");
  TRelogioFalso relogio(QDateTime(QDate(2026, 3, 11), QTime(12, 0), Qt::UTC));
  TRelogioNoTeste noTeste(&relogio);
  const TFixture f = Montar(2, 1);
  // Votes of every group; the totals never follow a filter or weights.
  const qint64 k = NovoConcorrente(f.presidente, QStringLiteral("30"), QStringLiteral("Outro"));
  Votar(f.v, f.gA, f.presidente, k, QStringLiteral("valido"), 3);
  Votar(f.v, f.gBranco, f.presidente, k, QStringLiteral("valido"), 2);
  Votar(f.v, f.gA, f.presidente, 0, QStringLiteral("branco"), 1);
  Votar(f.v, f.gA, f.presidente, 0, QStringLiteral("nulo"), 2);
  Votar(f.v, f.gA, f.conselho, 0, QStringLiteral("nulo"), 4);
  struct Caso {
    const char* nome;
    int identifica;
    QVariant inicio, fim;
    bool sobreTotal, ponderado;
    QString grupos;
    QString l1, l3, l4;
  } casos[] = {
      {"2h05 ending after midnight UTC, weights", 1, QStringLiteral("2026-03-10 23:00:00"),
       QStringLiteral("2026-03-11 01:05:00"), false, true, QStringLiteral("%1, 999").arg(f.gA),
       QStringLiteral("Término: 22:05, 10/03/2026 | Duração: 02:05"),
       QStringLiteral("% Sobre votos válidos | Pesos dos Grupos Aplicados (tabela em votos ponderados)"),
       QStringLiteral("Grupos: Turma Única, 999")},
      {"no start", 1, QVariant(), QStringLiteral("2026-03-11 01:05:00"), true, false, QString(),
       QStringLiteral("Término: 22:05, 10/03/2026 | Duração: 00:00"), QStringLiteral("% Sobre votos apurados"), QString()},
      {"no end: now", 1, QStringLiteral("2026-03-11 10:00:00"), QVariant(), true, false, QString(),
       QStringLiteral("Término: 09:00, 11/03/2026 | Duração: 02:00"), QStringLiteral("% Sobre votos apurados"), QString()},
      {"no identification: no weights, no groups", 0, QVariant(), QVariant(), false, true,
       QStringLiteral("%1").arg(f.gA), QStringLiteral("Término: 09:00, 11/03/2026 | Duração: 00:00"),
       QStringLiteral("% Sobre votos válidos"), QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    d->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = :i WHERE id_votacao = :v"),
         {{QStringLiteral("i"), c.identifica}, {QStringLiteral("v"), f.v}});
    Datas(f.v, QVariant(), c.inicio, c.fim);
    TOpcoesImpressao op = Opcoes();
    op.GruposSelecionados = c.grupos;
    // Preset with "antiga" so the check proves the fourth line is rewritten on every call, to
    // empty when there is no group list.
    op.LinhasResumo[3] = QStringLiteral("antiga");
    PreencherResumoResultado(f.v, f.presidente, op, c.sobreTotal, c.ponderado);
    EXPECT_EQ(op.LinhasResumo[0], c.l1);
    // Beside a table of one group and weighted votes, the plain counts say so.
    const QString rotulo = c.identifica && c.ponderado ? QStringLiteral("Votos registrados (todos os grupos, sem pesos)")
                                                       : QStringLiteral("Votos Apurados");
    EXPECT_EQ(op.LinhasResumo[1], rotulo + QStringLiteral(": 8 | Válidos: 5 | Brancos: 1 | Nulos: 2"));
    EXPECT_EQ(op.LinhasResumo[2], c.l3);
    EXPECT_EQ(op.LinhasResumo[3], c.l4);
    // Without identification the group selection is cleared. A document built from an empty grid
    // then shows one dash as its note and no weights text.
    if (!c.identifica) {
      EXPECT_TRUE(op.GruposSelecionados.isEmpty());
      auto doc = GerarResultadoPorCargo(TTabelaTextos{}, QString(), QStringLiteral("Presidente"), op);
      const TPaginasGravadas g = Gravar(*doc);
      EXPECT_EQ(g.Contar(0, kTraco), 1) << "the note shows a dash";
      EXPECT_FALSE(g.Textos(0).join(QLatin1Char('|')).contains(QStringLiteral("Pesos")));
    }
  }
}

TEST_F(Tabelas, ResultadoImprimeAGradeDaTela) {
  // The Id column is in the grid but not in the expected printed rows. 40 filler rows push the
  // table onto a second page.
  TTabelaTextos grade;
  grade.Colunas = QStringList{"Núm.", "Concorrente", "Votos", "%", "Id"};
  grade.Linhas.push_back({"10", "Álvaro  Lima 🏆", "7", "58,33%", "2"});
  grade.Linhas.push_back({"20", "Zélia Prado", "5", "41,67%", "1"});
  for (int i = 0; i < 40; ++i)
    grade.Linhas.push_back({QString::number(100 + i), QStringLiteral("Pessoa %1").arg(i), "0", "0,00%", "9"});
  grade.Linhas.push_back({"—", "Brancos", "1", "8,33%", ""});
  grade.Linhas.push_back({"—", "Nulos", "2", "16,67%", ""});
  // An empty election title; the metadata instead takes the grid title " Eleição Geral " trimmed.
  TOpcoesImpressao op = Opcoes(QString());
  op.LinhasResumo[0] = QStringLiteral("Término: 10:00, 10/03/2026 | Duração: 02:05");
  op.LinhasResumo[2] = QStringLiteral("  ");
  op.GruposSelecionados = QStringLiteral("3,4");
  auto doc = GerarResultadoPorCargo(grade, QStringLiteral(" Eleição Geral "), QString(), op);
  const TPaginasGravadas g = Gravar(*doc);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g.meta, (QStringList{"Ciranduvel – Resultado por cargo – Eleição Geral", "Ciranduvel",
                                 "Resultado detalhado por concorrente", "Ciranduvel; Resultado; Cargo"}));
  const TPaletaModelo paleta = PaletaDoModelo(op);
  // Summary: three pills (blank ones a dash) and the note from the group ids.
  const QStringList p1 = g.Textos(0);
  EXPECT_TRUE(p1.contains(QStringLiteral("Término: 10:00, 10/03/2026 | Duração: 02:05")));
  // Line two was never set and line three is blank, so both pills show a dash: two dashes in all.
  EXPECT_EQ(p1.count(kTraco), 2 + 0) << p1.join(QLatin1Char('|')).toStdString();
  // The ids "3,4" come back as "Grupos: 3, 4", split at the comma and joined with comma and space.
  EXPECT_TRUE(p1.contains(QStringLiteral("Grupos: 3, 4")));
  EXPECT_TRUE(p1.contains(QStringLiteral("Cargo"))) << "a blank position name still gets a label";
  // Row 1: banded, number and name bold, number in the highlight colour; the others regular.
  const TChamada venc = g.Texto(0, QStringLiteral("Álvaro Lima ★"));
  ASSERT_EQ(venc.op, QStringLiteral("Texto"));
  EXPECT_TRUE(venc.negrito);
  const TChamada num = g.Texto(0, QStringLiteral("10"));
  EXPECT_TRUE(num.negrito);
  EXPECT_EQ(num.cor, paleta.CorRealceTom);
  EXPECT_FALSE(g.Texto(0, QStringLiteral("Zélia Prado")).negrito);
  EXPECT_EQ(g.Texto(0, QStringLiteral("20")).cor, paleta.CorDoTexto);
  // Exactly one CorFundoNota band in the whole document: 8 mm high, starting 1 mm above the
  // highlighted row's text.
  int faixas = 0;
  for (size_t p = 0; p < g.size(); ++p)
    for (const auto& r : g.De(p, QStringLiteral("Retangulo")))
      if (r.cor2 == paleta.CorFundoNota) {
        ++faixas;
        EXPECT_NEAR(r.y, venc.y - 1, 1e-9);
        EXPECT_NEAR(r.altura, 8, 1e-9);
      }
  EXPECT_EQ(faixas, 1);
  // The continuation page: no summary, label and header again, blank and null rows at the end.
  const QStringList p2 = g.Textos(1);
  EXPECT_FALSE(p2.contains(QStringLiteral("Grupos: 3, 4")));
  EXPECT_EQ(p2.count(QStringLiteral("CARGO")), 1);
  EXPECT_EQ(p2.count(QStringLiteral("NUM")), 1);
  // The grid's blank and null rows close the table on the last page, each with a dash in the
  // number column.
  EXPECT_EQ(p2.mid(p2.size() - 8), (QStringList{"—", "Brancos", "1", "8,33%", "—", "Nulos", "2", "16,67%"}));

  // Monochrome: no band, the number in the text colour.
  TOpcoesImpressao mono = op;
  mono.ModoCor = 1;
  const TPaginasGravadas gm = Gravar(*GerarResultadoPorCargo(grade, QString(), QStringLiteral("X"), mono));
  const TPaletaModelo pm = PaletaDoModelo(mono);
  EXPECT_EQ(gm.Texto(0, QStringLiteral("10")).cor, pm.CorDoTexto);
  for (const auto& r : gm.De(0, QStringLiteral("Retangulo"))) EXPECT_FALSE(r.cor2 == pm.CorFundoNota && r.altura == 8);

  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const QString arq = Pdf(*doc, QStringLiteral("resultado.pdf"));
  EXPECT_TRUE(Meta(arq).contains(QStringLiteral("Resultado detalhado por concorrente")));
  EXPECT_TRUE(Meta(arq).contains(QStringLiteral("Ciranduvel; Resultado; Cargo")));
  const QString t = Espremido(TextoLayout(arq));
  EXPECT_TRUE(t.contains(QStringLiteral("10 Álvaro Lima ★ 7 58,33%"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("— Nulos 2 16,67%"))) << t.toStdString();
  // The trophy emoji never reaches the PDF; only the star does.
  EXPECT_FALSE(t.contains(QStringLiteral("🏆")));
}

// A tie beyond the places is told under the table, whole, in lines of the table's width: the usual one,
// and one of many long names that takes several lines and, at the page's foot, goes on the next page.
TEST_F(Tabelas, ResultadoDizOEmpateNaUltimaVagaSobATabela) {
  TTabelaTextos grade;
  grade.Colunas = QStringList{"Núm.", "Concorrente", "Votos", "%", "Id"};
  grade.Linhas.push_back({"4101", "Alice 🏆", "20", "29,41%", "1"});
  grade.Linhas.push_back({"4404", "Diego 🏆", "18", "26,47%", "3"});
  grade.Linhas.push_back({"4202", "Bruno 🏆", "15", "22,06%", "2"});
  grade.Linhas.push_back({"4505", "Carla 🏆", "15", "22,06%", "4"});
  const QString nota =
      QStringLiteral("Empate na última vaga: 4202 Bruno e 4505 Carla têm 15 votos cada; 4 marcados para 3 vagas.");
  QStringList longos;
  for (int i = 0; i < 12; ++i) longos << QStringLiteral("%1 Maria Aparecida dos Santos Oliveira %2").arg(100 + i).arg(i);
  const QString notaLonga = QStringLiteral("Empate nas 2 vagas: ") + longos.join(QStringLiteral(", ")) +
                            QStringLiteral(" têm 3 votos cada; 12 marcados para 2 vagas.");
  struct Caso {
    const char* nome;
    int linhasAntes;  // rows of no votes after the four marked ones (-1: found below)
    QString nota;
    int paginas;
  } casos[] = {{"sem empate", 0, QString(), 1},
               {"empate na última vaga", 0, nota, 1},
               {"nota longa", 0, notaLonga, 1},
               {"nota longa no pé da página", -1, notaLonga, 2}};
  // The rows that leave room on the first page for the table but not for the long note after it.
  auto comLinhas = [&](int n, const QString& nt) {
    // Adds n rows of zero votes after the four marked ones and sets the tie note, which may be
    // empty.
    TTabelaTextos g = grade;
    for (int i = 0; i < n; ++i)
      g.Linhas.push_back({QString::number(200 + i), QStringLiteral("Pessoa %1").arg(i), "0", "0,00%", "9"});
    g.NotaEmpate = nt;
    return g;
  };
  int pe = -1;
  // Looks for the smallest n (below 60) at which the table alone fits one page but the long note
  // needs a second. The note is then printed whole on the next page rather than split.
  for (int n = 0; n < 60 && pe < 0; ++n) {
    TOpcoesImpressao o1 = Opcoes(QString()), o2 = Opcoes(QString());
    if (GerarResultadoPorCargo(comLinhas(n, QString()), QString(), QStringLiteral("Comissão"), o1)->Paginas.size() == 1 &&
        GerarResultadoPorCargo(comLinhas(n, notaLonga), QString(), QStringLiteral("Comissão"), o2)->Paginas.size() == 2)
      pe = n;
  }
  ASSERT_GE(pe, 0);
  casos[3].linhasAntes = pe;
  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TTabelaTextos g = comLinhas(c.linhasAntes, c.nota);
    TOpcoesImpressao op = Opcoes(QString());
    auto doc = GerarResultadoPorCargo(g, QStringLiteral("Eleição"), QStringLiteral("Comissão"), op);
    ASSERT_EQ(doc->Paginas.size(), static_cast<size_t>(c.paginas));
    const QString arq = Pdf(*doc, QStringLiteral("empate.pdf"));
    // simplified() joins the whole document into one line, so a note wrapped over several lines
    // still matches in full.
    const QString t = Espremido(ferramentas::TextoPdf(arq)).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("4505 Carla ★ 15 22,06%"))) << t.toStdString();
    if (c.nota.isEmpty()) {
      EXPECT_FALSE(t.contains(QStringLiteral("Empate"))) << t.toStdString();
      continue;
    }
    // Whole, once (on the last page, under the position's label), and below the last row of the table.
    EXPECT_EQ(t.count(c.nota), 1) << t.toStdString();
    const QString ultima = Espremido(ferramentas::TextoPdf(arq, c.paginas)).simplified();
    EXPECT_TRUE(ultima.contains(c.nota));
    EXPECT_TRUE(ultima.contains(QStringLiteral("CARGO Comissão"))) << ultima.toStdString();
    if (c.paginas > 1) {
      EXPECT_FALSE(ultima.contains(QStringLiteral("NUM NOME"))) << "no header above no row";
    }
    // The note must come after the last zero-vote row and after Carla's row, that is, below the
    // table.
    EXPECT_GT(t.indexOf(c.nota), t.lastIndexOf(QStringLiteral(" 0,00%"))) << t.toStdString();
    EXPECT_GT(t.indexOf(c.nota), t.indexOf(QStringLiteral("4505 Carla ★"))) << t.toStdString();
    // Every word of the note between the table's left edge and its percentage column's right edge.
    const auto palavras = ferramentas::PalavrasComCaixa(arq);
    // The table's horizontal extent: from the left edge of the first row's number "4101" to the
    // right edge of the percentage "22,06%".
    double esquerda = 1e9, direita = 0;
    for (const auto& w : palavras) {
      if (w.texto == QStringLiteral("22,06%")) direita = std::max(direita, w.xMax);
      if (w.texto == QStringLiteral("4101")) esquerda = std::min(esquerda, w.xMin);
    }
    bool naNota = false;
    int vistas = 0;
    // Walks the words from the first "Empate" to the closing "vagas.". Each must lie within the
    // table's extent with 1 pt of slack, and their count must equal the note's word count.
    for (const auto& w : palavras) {
      if (w.texto == QStringLiteral("Empate")) naNota = true;
      if (!naNota) continue;
      ++vistas;
      EXPECT_GE(w.xMin, esquerda - 1) << w.texto.toStdString();
      EXPECT_LE(w.xMax, direita + 1) << w.texto.toStdString();
      if (w.texto == QStringLiteral("vagas.")) break;
    }
    EXPECT_EQ(vistas, static_cast<int>(c.nota.split(QLatin1Char(' ')).size()));
  }
}

// A closed election with two weighted groups printed as the results screen shows it: where the summary's
// plain counts and the table count differently (weights, a group filter), each says what it counts.
TEST_F(Tabelas, ResultadoDizOQueCadaNumeroConta) {
  // Professores weigh 3 and Alunos 2. Raw votes: Aluna 4, Professor 3, blank 1 + 1, null 1, giving
  // 10, 7, 2, 1. Weighted blanks are 1×2 + 1×3 = 5 and nulls 1×3 = 3. Alunos alone: 1 blank (2
  // weighted) and no null.
  const qint64 v = NovaVotacao(QStringLiteral("Conselho Escolar"), 2, 1);
  const qint64 profs = NovoGrupo(v, QStringLiteral("Professores"));
  const qint64 alunos = NovoGrupo(v, QStringLiteral("Alunos"));
  d->E(QStringLiteral("UPDATE grupo SET peso = 3 WHERE id_grupo = :g"), {{QStringLiteral("g"), profs}});
  d->E(QStringLiteral("UPDATE grupo SET peso = 2 WHERE id_grupo = :g"), {{QStringLiteral("g"), alunos}});
  const qint64 c = NovoCargo(v, QStringLiteral("Diretor"), 1);
  Votar(v, alunos, c, NovoConcorrente(c, QStringLiteral("1"), QStringLiteral("Aluna")), QStringLiteral("valido"), 4);
  Votar(v, profs, c, NovoConcorrente(c, QStringLiteral("2"), QStringLiteral("Professor")), QStringLiteral("valido"), 3);
  Votar(v, alunos, c, 0, QStringLiteral("branco"));
  Votar(v, profs, c, 0, QStringLiteral("branco"));
  Votar(v, profs, c, 0, QStringLiteral("nulo"));
  const QString contagem = QStringLiteral(": 10 | Válidos: 7 | Brancos: 2 | Nulos: 1");
  struct Caso {
    const char* nome;
    int identifica;
    bool ponderado, soAlunos;
    QString l2, l3, brancos, nulos;  // the summary lines; the table's blank and null rows
  } casos[] = {
      {"weights off, every group", 1, false, false, QStringLiteral("Votos Apurados") + contagem,
       QStringLiteral("% Sobre votos apurados"), QStringLiteral("— Brancos 2"), QStringLiteral("— Nulos 1")},
      {"weights on, every group", 1, true, false, QStringLiteral("Votos registrados (sem pesos)") + contagem,
       QStringLiteral("% Sobre votos apurados | Pesos dos Grupos Aplicados (tabela em votos ponderados)"),
       QStringLiteral("— Brancos 5"), QStringLiteral("— Nulos 3")},
      {"weights off, one group", 1, false, true, QStringLiteral("Votos registrados (todos os grupos)") + contagem,
       QStringLiteral("% Sobre votos apurados"), QStringLiteral("— Brancos 1"), QStringLiteral("— Nulos 0")},
      {"weights on, one group", 1, true, true,
       QStringLiteral("Votos registrados (todos os grupos, sem pesos)") + contagem,
       QStringLiteral("% Sobre votos apurados | Pesos dos Grupos Aplicados (tabela em votos ponderados)"),
       QStringLiteral("— Brancos 2"), QStringLiteral("— Nulos 0")},
      {"no identification: weights and groups ignored", 0, true, true, QStringLiteral("Votos Apurados") + contagem,
       QStringLiteral("% Sobre votos apurados"), QStringLiteral("— Brancos 2"), QStringLiteral("— Nulos 1")},
  };
  int n = 0;
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    d->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = :i WHERE id_votacao = :v"),
         {{QStringLiteral("i"), k.identifica}, {QStringLiteral("v"), v}});
    // The table as the results screen fills it with these choices.
    TEscolhasApuracao e;
    e.idVotacao = v;
    e.grupos = k.soAlunos ? std::vector<qint64>{alunos} : std::vector<qint64>{profs, alunos};
    e.pesos = k.ponderado;
    e.percentuaisSobreValidos = false;
    // Builds the grid from the same calculation the results screen uses, with percentages over all
    // counted votes.
    const TTabelaCargo t = TApuracao::Apurar(e).Tabela(c);
    TTabelaTextos grade;
    grade.Colunas = TTabelaCargo::Titulos();
    for (const TLinhaResultado& l : t.linhas) grade.Linhas.push_back(l.Textos());
    TOpcoesImpressao op = Opcoes();
    QStringList ids;
    for (qint64 g : e.grupos) ids << QString::number(g);
    op.GruposSelecionados = ids.join(QLatin1Char(','));
    PreencherResumoResultado(v, c, op, true, k.ponderado);
    EXPECT_EQ(op.LinhasResumo[1], k.l2);
    EXPECT_EQ(op.LinhasResumo[2], k.l3);
    // Without poppler only the summary lines are checked for this case, and the loop moves on.
    if (!TemPoppler()) continue;
    const QString arq = Pdf(*GerarResultadoPorCargo(grade, QString(), QStringLiteral("Diretor"), op),
                            QStringLiteral("resultado_pesos_%1.pdf").arg(++n));
    const QString texto = Espremido(TextoLayout(arq));
    for (const QString& linha : {k.l2, k.l3, k.brancos, k.nulos})
      EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n---\n" << texto.toStdString();
    // The weights note reaches the PDF only with identification and weights both on.
    EXPECT_EQ(texto.contains(QStringLiteral("Pesos dos Grupos Aplicados")), k.identifica && k.ponderado);
  }
}

TEST_F(Tabelas, ResultadoSemDados) {
  TTabelaTextos soTitulos;
  soTitulos.Colunas = QStringList{"Núm.", "Concorrente", "Votos", "%"};
  TTabelaTextos poucasColunas;
  poucasColunas.Colunas = QStringList{"a", "b", "c"};
  poucasColunas.Linhas.push_back({"1", "2", "3"});
  // A grid with headers and no rows, and a grid of fewer than four columns, each give one page. It
  // has the notice, the header and the position name once each.
  for (const TTabelaTextos* t : {&soTitulos, &poucasColunas}) {
    TOpcoesImpressao op = Opcoes();
    const TPaginasGravadas g = Gravar(*GerarResultadoPorCargo(*t, QString(), QStringLiteral("Presidente"), op));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Nenhum dado disponível para este cargo.")), 1);
    EXPECT_EQ(g.Contar(0, QStringLiteral("NUM")), 1);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Presidente")), 1);
  }
}

// ---- Candidate list ---------------------------------------------------------------------------------

TEST_F(Tabelas, ListaDeConcorrentes) {
  const TFixture f = Montar();
  const qint64 outra = NovaVotacao(QStringLiteral("Outra"));
  const qint64 estranho = NovoCargo(outra, QStringLiteral("Alheio"), 1);
  NovoConcorrente(f.conselho, QStringLiteral("123456789012"), QStringLiteral("Número Comprido"));
  NovoConcorrente(f.conselho, QString(), QStringLiteral(""));
  TOpcoesImpressao op = Opcoes();
  {
    // A position id from another election finds nothing in this one, and only the notice is
    // printed.
    const TPaginasGravadas g = Gravar(*GerarListaConcorrentes(f.v, estranho, op));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Nenhum cargo encontrado para esta votação.")), 1);
  }
  {
    const TPaginasGravadas g = Gravar(*GerarListaConcorrentes(f.v, f.conselho, op));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(g.Textos(0).contains(QStringLiteral("Conselho")));
    EXPECT_FALSE(g.Textos(0).contains(QStringLiteral("Presidente")));
  }
  // A position id of 0 prints every position, each on its own page, in display order.
  auto doc = GerarListaConcorrentes(f.v, 0, op);
  const TPaginasGravadas g = Gravar(*doc);
  ASSERT_EQ(g.size(), 3u) << "every position on a page of its own";
  EXPECT_EQ(g.meta, (QStringList{"Ciranduvel – CON-03 – Grêmio 2026", "Ciranduvel",
                                 "CON-03 — Lista de Concorrentes (com foto)", "Ciranduvel; Concorrentes; Lista; CON-03"}));
  const QStringList p1 = g.Textos(0);
  EXPECT_LT(p1.indexOf(QStringLiteral("Zélia Prado")), p1.indexOf(QStringLiteral("Álvaro Lima"))) << "creation order";
  EXPECT_TRUE(p1.contains(QStringLiteral("Chapa Azul")));
  EXPECT_TRUE(p1.contains(QStringLiteral("NÚMERO")));
  // Number boxes: a short number centred by its width, an overlong one 1 mm inside the box.
  const double xTabela = 12 + 6;
  const TChamada curto = g.Texto(0, QStringLiteral("20"));
  const double w20 = MedirLarguraTextoMm(QStringLiteral("Arial"), 18, QStringLiteral("20"), 96);
  EXPECT_NEAR(curto.x, xTabela + 1 + (26 - w20) / 2, 1e-9);
  EXPECT_NEAR(curto.largura, xTabela + 1 + 26 - curto.x, 1e-9);
  EXPECT_EQ(curto.tamanho, 18);
  const TChamada longo = g.Texto(1, QStringLiteral("123456789012"));
  EXPECT_NEAR(longo.x, xTabela + 2, 1e-9);
  EXPECT_NEAR(longo.largura, 25, 1e-9);
  // The candidate with a null number and an empty name shows a dash for each.
  EXPECT_EQ(g.Contar(1, kTraco), 2) << "blank number and name";
  EXPECT_EQ(g.Contar(2, QStringLiteral("Nenhum concorrente cadastrado para este cargo.")), 1);
  // A long list continues on pages of the same position.
  const qint64 v2 = NovaVotacao(QStringLiteral("Longa"));
  const qint64 c2 = NovoCargo(v2, QStringLiteral("Conselho"), 1);
  for (int i = 0; i < 30; ++i) NovoConcorrente(c2, QString::number(i), QStringLiteral("Pessoa %1").arg(i));
  const TPaginasGravadas g2 = Gravar(*GerarListaConcorrentes(v2, 0, op));
  ASSERT_GE(g2.size(), 2u);
  for (size_t p = 0; p < g2.size(); ++p) {
    EXPECT_EQ(g2.Contar(p, QStringLiteral("Conselho")), 1);
    for (const auto& t : g2.De(p, QStringLiteral("Texto")))
      if (t.texto.startsWith(QStringLiteral("Pessoa"))) {
        EXPECT_LE(t.y - 2 + 17, 273 - 6);
      }
  }

  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const QString arq = Pdf(*doc, QStringLiteral("concorrentes.pdf"));
  EXPECT_EQ(Info(arq, QStringLiteral("Title")), QStringLiteral("Ciranduvel – CON-03 – Grêmio 2026"));
  const QString t = Espremido(TextoLayout(arq, 1));
  EXPECT_TRUE(t.contains(QStringLiteral("Álvaro Lima"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("Chapa Azul")));
}

// ---- Voter list and blank list ------------------------------------------------------------------------

TEST_F(Tabelas, TextoDataVotacaoPorStatusEDatas) {
  apoio::FusoNoTeste fuso("America/Sao_Paulo");
  // 02:00 UTC on 02/05 is 23:00 on 01/05 local, so "today" is 01/05. The start at 01:30 UTC on
  // 11/03 is likewise local 10/03.
  TRelogioFalso relogio(QDateTime(QDate(2026, 5, 2), QTime(2, 0), Qt::UTC));  // 01/05 23:00 local
  TRelogioNoTeste noTeste(&relogio);
  const QVariant nada;
  const QString inicioTarde = QStringLiteral("2026-03-11 01:30:00");  // 10/03 22:30 local
  struct Caso {
    int status;
    QVariant prevista, inicio;
    const char* esperado;
  } casos[] = {
      {1, QStringLiteral("2026-04-20"), inicioTarde, "10/03/2026"},
      {2, nada, inicioTarde, "10/03/2026"},
      {0, QStringLiteral("2026-04-20"), inicioTarde, "20/04/2026"},
      {1, QStringLiteral("2026-04-20"), nada, "20/04/2026"},
      {0, nada, inicioTarde, "10/03/2026"},
      {0, nada, nada, "01/05/2026"},
  };
  for (const Caso& c : casos) {
    const qint64 v = NovaVotacao(QStringLiteral("D"), c.status);
    Datas(v, c.prevista, c.inicio, nada);
    EXPECT_EQ(TextoDataVotacao(v), QString::fromLatin1(c.esperado))
        << c.status << " " << c.prevista.toString().toStdString() << " " << c.inicio.toString().toStdString();
  }
  EXPECT_EQ(TextoDataVotacao(987654), QStringLiteral("01/05/2026")) << "no election: today";
}

TEST_F(Tabelas, ListaDeEleitoresPorGrupo) {
  const TFixture f = Montar();
  Datas(f.v, QStringLiteral("2026-04-20"), QVariant(), QVariant());
  const qint64 outra = NovaVotacao(QStringLiteral("Outra"));
  const qint64 alheio = NovoGrupo(outra, QStringLiteral("Alheio"));
  TOpcoesImpressao op = Opcoes();
  {
    // A group of another election is not found in this one, and only the notice is printed.
    const TPaginasGravadas g = Gravar(*GerarListaEleitores(f.v, alheio, op));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Nenhum grupo encontrado para esta votação.")), 1);
  }
  {
    const TPaginasGravadas g = Gravar(*GerarListaEleitores(f.v, f.gBranco, op));
    ASSERT_EQ(g.size(), 1u);
    // A group whose name is blank is printed as "Grupo <id>". Only its own voters appear.
    EXPECT_EQ(g.Contar(0, QStringLiteral("Grupo %1").arg(f.gBranco)), 1);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Carlos Dias")), 1);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Turma Única")), 0);
  }
  auto doc = GerarListaEleitores(f.v, 0, op);
  const TPaginasGravadas g = Gravar(*doc);
  ASSERT_EQ(g.size(), 3u) << "every group on a page of its own";
  EXPECT_EQ(g.meta, (QStringList{"Ciranduvel – ELE-02 – Grêmio 2026", "Ciranduvel", "ELE-02 — Lista de Eleitores",
                                 "Ciranduvel; Lista; Eleitores; Assinatura; Comprovante; ELE-02"}));
  // Groups in Portuguese order of their stored names: blank, "Ávila", "Turma Única".
  EXPECT_EQ(g.Contar(0, QStringLiteral("Grupo %1").arg(f.gBranco)), 1);
  EXPECT_EQ(g.Contar(1, QStringLiteral("Ávila")), 1);
  EXPECT_EQ(g.Contar(1, QStringLiteral("Nenhum eleitor cadastrado neste grupo.")), 1);
  const QStringList p3 = g.Textos(2);
  // Within a group, "élida" falls between "Ana" and "Zeca", so the order ignores case and accents.
  // Her missing document prints as a dash after her name.
  const int ana = p3.indexOf(QStringLiteral("Ana Costa")), elida = p3.indexOf(QStringLiteral("élida Rocha")),
            zeca = p3.indexOf(QStringLiteral("Zeca Souza"));
  EXPECT_TRUE(ana >= 0 && ana < elida && elida < zeca) << p3.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(p3.at(elida + 1), kTraco) << "no document";
  // Each receipt shows the planned date and the document, with a dash for a missing one. One
  // receipt per voter gives three, and the title repeats on each receipt and once in the header.
  EXPECT_TRUE(p3.contains(QStringLiteral("20/04/2026  |  Doc: —")));
  EXPECT_TRUE(p3.contains(QStringLiteral("20/04/2026  |  Doc: 333")));
  EXPECT_EQ(p3.count(QStringLiteral("COMPROVANTE DE VOTAÇÃO")), 3);
  EXPECT_EQ(p3.count(QStringLiteral("Grêmio 2026")), 3 + 1) << "receipts and the header";
  // Dashed lines: 2 mm dashes 1.6 mm apart, the last one cut at the end.
  const double xRecibo = 12 + 6 + 100;
  std::vector<TChamada> verticais;
  for (const auto& l : g.De(2, QStringLiteral("Linha")))
    if (std::abs(l.x - xRecibo) < 1e-9 && std::abs(l.x2 - xRecibo) < 1e-9) verticais.push_back(l);
  ASSERT_EQ(verticais.size(), 3u * 5u) << "18 mm in dashes of 2 + 1.6";
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(verticais[i].y2 - verticais[i].y, 2.0, 1e-9);
    if (i > 0) {
      EXPECT_NEAR(verticais[i].y - verticais[i - 1].y, 3.6, 1e-9);
    }
  }

  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const QString arq = Pdf(*doc, QStringLiteral("eleitores.pdf"));
  EXPECT_TRUE(Meta(arq).contains(QStringLiteral("ELE-02 — Lista de Eleitores")));
  EXPECT_EQ(Info(arq, QStringLiteral("Pages")), QStringLiteral("3"));
  const QString t = Espremido(TextoLayout(arq, 3));
  EXPECT_TRUE(t.contains(QStringLiteral("Ana Costa"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("COMPROVANTE DE VOTAÇÃO")));
  EXPECT_TRUE(t.contains(QStringLiteral("20/04/2026 | Doc: 333"))) << t.toStdString();
}

TEST(LinhasTracejadas, TracosDeDoisMmComVaosDeUmVirgulaSeis) {
  const struct {
    double de, ate;
    std::vector<double> comprimentos;
  } casos[] = {{0, 18, {2, 2, 2, 2, 2}}, {10, 18.2, {2, 2, 1}}, {5, 7, {2}}, {5, 5, {}}, {6, 5, {}},
               {0, 3.6, {2}}, {0, 3.7, {2, 0.1}}};
  // Dashes are 2 mm long and start every 3.6 mm from de; the last one is cut at ate. For 10..18.2
  // the dashes start at 10, 13.6 and 17.2, the last 1 mm long. For 0..3.7 a 0.1 mm stub follows.
  // An end at or before the start draws nothing.
  for (const auto& c : casos) {
    TPagina h, v;
    LinhaTracejadaH(&h, c.de, 50, c.ate, 0.25, 0x123456);
    LinhaTracejadaV(&v, 40, c.de, c.ate, 0.25, 0x123456);
    TRenderizadorGravador gh, gv;
    h.RenderizarPagina(gh, 1, 1);
    v.RenderizarPagina(gv, 1, 1);
    const auto lh = gh.De(QStringLiteral("Linha")), lv = gv.De(QStringLiteral("Linha"));
    ASSERT_EQ(lh.size(), c.comprimentos.size()) << c.de << ".." << c.ate;
    ASSERT_EQ(lv.size(), c.comprimentos.size());
    for (size_t i = 0; i < lh.size(); ++i) {
      EXPECT_NEAR(lh[i].x, c.de + 3.6 * i, 1e-9);
      EXPECT_NEAR(lh[i].x2 - lh[i].x, c.comprimentos[i], 1e-9);
      EXPECT_DOUBLE_EQ(lh[i].y, lh[i].y2);
      EXPECT_NEAR(lv[i].y2 - lv[i].y, c.comprimentos[i], 1e-9);
      EXPECT_DOUBLE_EQ(lv[i].x, lv[i].x2);
    }
  }
}

TEST_F(Tabelas, ListaDeEleitoresPaginaERepeteAFaixa) {
  const qint64 v = NovaVotacao(QStringLiteral("Muitos"));
  const qint64 gr = NovoGrupo(v, QStringLiteral("Turma"));
  // 30 voters in one group run over at least three pages. Every page repeats the GRUPO band once.
  for (int i = 0; i < 30; ++i) NovoEleitor(v, gr, QStringLiteral("Eleitor %1").arg(i, 2, 10, QLatin1Char('0')), "d");
  TOpcoesImpressao op = Opcoes();
  const TPaginasGravadas g = Gravar(*GerarListaEleitores(v, 0, op));
  ASSERT_GE(g.size(), 3u);
  const double yLimite = 273;
  int total = 0;
  for (size_t p = 0; p < g.size(); ++p) {
    EXPECT_EQ(g.Contar(p, QStringLiteral("GRUPO")), 1) << "page " << p;
    double ultimoTopo = -1;
    for (const auto& t : g.De(p, QStringLiteral("Texto")))
      if (t.texto.startsWith(QStringLiteral("Eleitor "))) {
        ++total;
        // A row's top is its name's y minus 2; each 18 mm row must end by 267.
        const double topo = t.y - 2;
        EXPECT_LE(topo + 18, yLimite - 6);
        ultimoTopo = topo;
      }
    // Every page but the last was full: another row 18.6 mm further down would have crossed 267.
    if (p + 1 < g.size()) {
      EXPECT_GT(ultimoTopo + 18.6 + 18, yLimite - 6) << "page " << p << " was full";
    }
  }
  EXPECT_EQ(total, 30);
}

TEST_F(Tabelas, ListaEmBrancoUmaPaginaCheia) {
  const qint64 v = NovaVotacao(QStringLiteral("Branco"));
  Datas(v, QStringLiteral("2026-06-01"), QVariant(), QVariant());
  TOpcoesImpressao op = Opcoes(QStringLiteral("Assembleia"));
  auto doc = GerarListaEmBranco(v, op);
  const TPaginasGravadas g = Gravar(*doc);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g.meta, (QStringList{"Ciranduvel – ELE-03 – Assembleia", "Ciranduvel", "ELE-03 — Lista em Branco",
                                 "Ciranduvel; Lista; Branco; Assinatura; Comprovante; ELE-03"}));
  // Rows from yTopo + 8 every 18.6 mm while the bottom stays 6 mm above the limit.
  const double yTopo = 22 + 12 + 14, yLimite = 273;
  int esperado = 0;
  for (double y = yTopo + 8; y + 18 <= yLimite - 6; y += 18.6) ++esperado;
  EXPECT_EQ(g.Contar(0, QStringLiteral("COMPROVANTE DE VOTAÇÃO")), esperado);
  // The date is the planned 01/06. The document field is left as a line of underscores for
  // handwriting.
  EXPECT_EQ(g.Contar(0, QStringLiteral("01/06/2026  |  Doc: __________________")), esperado);
  int escrita = 0;
  for (const auto& l : g.De(0, QStringLiteral("Linha")))
    if (std::abs(l.espessura - 0.22) < 1e-9) ++escrita;
  EXPECT_EQ(escrita, 2 * esperado) << "two writing lines per row";

  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const QString arq = Pdf(*doc, QStringLiteral("branco.pdf"));
  EXPECT_EQ(Info(arq, QStringLiteral("Pages")), QStringLiteral("1"));
  EXPECT_TRUE(Meta(arq).contains(QStringLiteral("Ciranduvel; Lista; Branco; Assinatura; Comprovante; ELE-03")));
  EXPECT_EQ(static_cast<int>(TextoLayout(arq).count(QStringLiteral("COMPROVANTE DE VOTAÇÃO"))), esperado);
}

// ---- Attendance list ------------------------------------------------------------------------------------

TEST_F(Tabelas, ListaDeComparecimento) {
  // A closed election without identification; attendance is printed regardless.
  const TFixture f = Montar(2, 0);
  TOpcoesImpressao op = Opcoes();
  {
    // With no groups, only the notice is printed and the general summary is left out.
    const qint64 sem = NovaVotacao(QStringLiteral("Sem grupos"));
    const TPaginasGravadas g = Gravar(*GerarListaComparecimento(sem, op));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Nenhum grupo cadastrado para esta votação.")), 1);
    EXPECT_EQ(g.Contar(0, QStringLiteral("Resumo Geral da Votação")), 0);
  }
  auto doc = GerarListaComparecimento(f.v, op);
  const TPaginasGravadas g = Gravar(*doc);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g.meta, (QStringList{"Ciranduvel – ELE-04 – Grêmio 2026", "Ciranduvel", "ELE-04 — Lista de Comparecimento",
                                 "Ciranduvel; Lista; Comparecimento; Eleitor; ELE-04"}));
  const QString branco = QStringLiteral("Grupo %1").arg(f.gBranco);
  const QStringList p1 = g.Textos(0);
  EXPECT_TRUE(p1.contains(QStringLiteral("Resumo Geral da Votação")));
  // Only votou 1 counts as present: Zeca. Carlos (2), élida (0) and Ana (NULL) are absences,
  // giving 4, 1 and 3.
  EXPECT_TRUE(p1.contains(QStringLiteral("Total: 4 | Compareceram: 1 | Ausências: 3")));
  // The summary's group list uses the same sorted order and names the unnamed group by its id.
  EXPECT_TRUE(p1.contains(QStringLiteral("Grupos: %1, Ávila, Turma Única").arg(branco)));
  // The first group on the first page under the summary; votou 2 is not a vote.
  EXPECT_TRUE(p1.contains(branco));
  // The unnamed group comes first, right under the summary. Carlos's votou of 2 prints "Não".
  EXPECT_TRUE(p1.contains(QStringLiteral("Total: 1 | Presenças: 0 | Ausências: 1")));
  const int carlos = p1.indexOf(QStringLiteral("Carlos Dias"));
  ASSERT_GE(carlos, 0);
  EXPECT_EQ(p1.at(carlos + 1), QStringLiteral("Não"));
  // The empty group still gets its own page, with zero totals and no general summary.
  EXPECT_EQ(g.Contar(1, QStringLiteral("Nenhum eleitor cadastrado neste grupo.")), 1);
  EXPECT_TRUE(g.Textos(1).contains(QStringLiteral("Total: 0 | Presenças: 0 | Ausências: 0")));
  EXPECT_FALSE(g.Textos(1).contains(QStringLiteral("Resumo Geral da Votação")));
  const QStringList p3 = g.Textos(2);
  struct {
    const char* nome;
    const char* marca;
  } votou[] = {{"Ana Costa", "Não"}, {"élida Rocha", "Não"}, {"Zeca Souza", "Sim"}};
  int anterior = -1;
  for (const auto& c : votou) {
    const int i = p3.indexOf(QString::fromUtf8(c.nome));
    ASSERT_GT(i, anterior) << c.nome;
    EXPECT_EQ(p3.at(i + 1), QString::fromUtf8(c.marca)) << c.nome;
    anterior = i;
  }
  // The document column comes before the name, so élida's missing document is the dash just before
  // her.
  EXPECT_EQ(p3.at(p3.indexOf(QStringLiteral("élida Rocha")) - 1), kTraco);

  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const QString arq = Pdf(*doc, QStringLiteral("presenca.pdf"));
  EXPECT_EQ(Info(arq, QStringLiteral("Title")), QStringLiteral("Ciranduvel – ELE-04 – Grêmio 2026"));
  const QString t = Espremido(TextoLayout(arq, 3));
  // Squeezed layout text reads each row as document, name, mark.
  EXPECT_TRUE(t.contains(QStringLiteral("333 Ana Costa Não"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("111 Zeca Souza Sim"))) << t.toStdString();
}

TEST_F(Tabelas, ComparecimentoPaginaERepeteOGrupo) {
  const qint64 v = NovaVotacao(QStringLiteral("Grande"));
  const qint64 gr = NovoGrupo(v, QStringLiteral("Turma"));
  // 60 voters alternating votou 0 and 1 give 30 presences and 30 absences.
  for (int i = 0; i < 60; ++i) NovoEleitor(v, gr, QStringLiteral("Pessoa %1").arg(i, 2, 10, QLatin1Char('0')), "d", i % 2);
  TOpcoesImpressao op = Opcoes();
  const TPaginasGravadas g = Gravar(*GerarListaComparecimento(v, op));
  ASSERT_GE(g.size(), 2u);
  int linhas = 0;
  // Every page repeats the group band, its totals and the DOCUMENTO header. The general summary
  // appears on the first page only.
  for (size_t p = 0; p < g.size(); ++p) {
    EXPECT_EQ(g.Contar(p, QStringLiteral("GRUPO")), 1);
    EXPECT_EQ(g.Contar(p, QStringLiteral("Turma")), 1);
    EXPECT_EQ(g.Contar(p, QStringLiteral("Total: 60 | Presenças: 30 | Ausências: 30")), 1);
    EXPECT_EQ(g.Contar(p, QStringLiteral("DOCUMENTO")), 1);
    EXPECT_EQ(g.Contar(p, QStringLiteral("Resumo Geral da Votação")), p == 0 ? 1 : 0);
    for (const auto& t : g.De(p, QStringLiteral("Texto")))
      if (t.texto.startsWith(QStringLiteral("Pessoa "))) {
        ++linhas;
        // Each row's bottom (name y − 1.2 + 8) stays at or above 267.
        EXPECT_LE(t.y - 1.2 + 8, 273 - 6);
      }
  }
  EXPECT_EQ(linhas, 60);
}

TEST_F(Tabelas, ComparecimentoComQuarentaGruposENomesEmBranco) {
  const qint64 v = NovaVotacao(QStringLiteral("Quarenta"));
  // Two unnamed groups, one stored as null and one as a space, plus 38 long names. With no voters,
  // each group is one page: 40 pages.
  const qint64 b1 = NovoGrupo(v, QString());
  const qint64 b2 = NovoGrupo(v, QStringLiteral(" "));
  for (int i = 0; i < 38; ++i) NovoGrupo(v, QStringLiteral("Turma de formação número %1").arg(i + 1, 2, 10, QLatin1Char('0')));
  TOpcoesImpressao op = Opcoes();
  const TPaginasGravadas g = Gravar(*GerarListaComparecimento(v, op));
  ASSERT_EQ(g.size(), 40u);
  const TPaletaModelo paleta = PaletaDoModelo(op);
  int bandas = 0;
  // The general summary's band on the first page is 18 mm high.
  for (const auto& r : g.De(0, QStringLiteral("Retangulo")))
    if (r.cor2 == paleta.CorTema22) {
      ++bandas;
      EXPECT_NEAR(r.altura, 18, 1e-9);
    }
  EXPECT_EQ(bandas, 1);
  QString linha;
  for (const QString& t : g.Textos(0))
    if (t.startsWith(QStringLiteral("Grupos:"))) linha = t;
  // Both unnamed groups are listed first as "Grupo <id>", the null name before the space. The list
  // is cut with ", (+k)" when it outgrows its lines.
  EXPECT_TRUE(linha.startsWith(QStringLiteral("Grupos: Grupo %1, Grupo %2, Turma").arg(b1).arg(b2))) << linha.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral(", \\(\\+\\d+\\)$")).match(linha).hasMatch()) << linha.toStdString();
  EXPECT_EQ(g.Contar(0, QStringLiteral("Grupo %1").arg(b1)), 1);
  EXPECT_EQ(g.Contar(1, QStringLiteral("Grupo %1").arg(b2)), 1);
}

// ---- Emissions with the real builders -------------------------------------------------------------------

namespace {

// Answers the save dialog by accepting the name MontarNomeDocumento builds, placed inside pasta,
// and records each name. It declines any output-folder choice.
class EscolhaNaPasta : public IDialogosDocumentos {
 public:
  QString pasta;
  QStringList propostos;
  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override {
    propostos << MontarNomeDocumento(tipo, titulo, detalhe, formato);
    arquivo = pasta + QLatin1Char('/') + propostos.back();
    return true;
  }
  bool EscolherPastaSaida(const QString&, QString&) override { return false; }
};

}  // namespace

TEST_F(Tabelas, EmissoesGravamOsSeisDocumentos) {
  // Every case reads its PDF back, so the whole test needs poppler.
  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const TFixture f = Montar(0, 1);
  EscolhaNaPasta escolha;
  escolha.pasta = pasta;
  // Emissions now save through escolha and open files through this lambda, which records the local
  // path instead of opening anything.
  DefinirDialogosDocumentos(&escolha);
  QStringList abertos;
  DefinirAbridorUrl([&](const QUrl& u) {
    abertos << u.toLocalFile();
    return true;
  });
  TTabelaTextos grade;
  grade.Colunas = QStringList{"Núm.", "Concorrente", "Votos", "%", "Id"};
  grade.Linhas.push_back({"10", "Álvaro Lima 🏆", "0", "0,00%", "2"});
  struct Caso {
    const char* nome;
    std::function<TResultadoEmissao(TOpcoesImpressao&)> emitir;
    QString trecho;
  } casos[] = {
      {"Bcom", [&](TOpcoesImpressao& o) { return EmitirZeressima(f.v, 0, o); }, QStringLiteral("Zélia Prado")},
      {"Bpdf", [&](TOpcoesImpressao& o) { return EmitirResultadoPorCargo(f.v, f.presidente, 0, o, &grade, false, false); },
       QStringLiteral("Álvaro Lima ★")},
      {"Blistcon", [&](TOpcoesImpressao& o) { return EmitirListaConcorrentes(f.v, 0, 0, o); }, QStringLiteral("Chapa Azul")},
      {"Blisteleitor", [&](TOpcoesImpressao& o) { return EmitirListaEleitores(f.v, f.gA, 0, o); },
       QStringLiteral("Zeca Souza")},
      {"Blbranco", [&](TOpcoesImpressao& o) { return EmitirListaEmBranco(f.v, 0, o); },
       QStringLiteral("Doc: __________________")},
      {"Bpresenca", [&](TOpcoesImpressao& o) { return EmitirListaComparecimento(f.v, 0, o); },
       QStringLiteral("Resumo Geral da Votação")},
  };
  // Each emission must finish, and open a .pdf whose text contains the snippet that document type
  // must show.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TOpcoesImpressao op;
    op.Cor = 0x336699;
    EXPECT_EQ(c.emitir(op), TResultadoEmissao::Concluida);
    ASSERT_FALSE(abertos.isEmpty());
    const QString arq = abertos.back();
    EXPECT_TRUE(arq.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(TextoLayout(arq).contains(c.trecho)) << arq.toStdString();
  }
  // All six documents opened, and no error message was shown on the way.
  EXPECT_EQ(abertos.size(), 6);
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 0);
  // Once a vote is stored the zero report is refused with a message and writes nothing.
  Votar(f.v, f.gA, f.presidente, 0, QStringLiteral("branco"));
  TOpcoesImpressao op;
  // After one stored vote the zero report is refused with a message, and nothing more is opened.
  EXPECT_EQ(EmitirZeressima(f.v, 0, op), TResultadoEmissao::Recusada);
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Há votos registrados")));
  EXPECT_EQ(abertos.size(), 6);
  // A failed read anywhere on the way: a failure, no file, never a document with defaults.
  FalharChamadaDoBanco(0);
  TOpcoesImpressao inteira;
  ASSERT_EQ(EmitirListaComparecimento(f.v, 0, inteira), TResultadoEmissao::Concluida);
  const int chamadas = ChamadasDoBanco();
  const int abertosAntes = static_cast<int>(abertos.size());
  // Failing the first, a middle, the next-to-last or the last call must each end as Falhou, and no
  // file may be opened.
  for (int n : {1, chamadas / 2, chamadas - 1, chamadas}) {
    SCOPED_TRACE(n);
    TOpcoesImpressao o;
    FalharChamadaDoBanco(n);
    EXPECT_EQ(EmitirListaComparecimento(f.v, 0, o), TResultadoEmissao::Falhou);
    FalharChamadaDoBanco(0);
  }
  EXPECT_EQ(static_cast<int>(abertos.size()), abertosAntes);
  // Both hooks refer to objects local to this test; clearing them keeps later code from reaching
  // them after they are gone.
  DefinirAbridorUrl({});
  DefinirDialogosDocumentos(nullptr);
}

// ---- Long texts and the privacy switch ------------------------------------------------------------------

namespace {

// A word of the PDF as pdftotext -bbox gives it, in millimetres from the page's top-left corner.
struct TPalavraPdf {
  int pagina = 0;
  QString texto;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::vector<TPalavraPdf> PalavrasPdf(const QString& pdf) {
  std::vector<TPalavraPdf> r;
  // One PDF point in millimetres. For example, 72 pt is 25.4 mm, matching the mm units of the
  // recorded calls.
  const double mm = 25.4 / 72.0;
  for (const TPalavraCaixa& w : PalavrasComCaixa(pdf))
    r.push_back({w.pagina, w.texto, w.xMin * mm, w.yMin * mm, w.xMax * mm, w.yMax * mm});
  return r;
}

// A straight edge of the page: a line, or a side of a rectangle.
struct TBorda {
  double x0, y0, x1, y1;
};

// Lines are taken as they are. A rectangle with positive width and height adds its four sides, and
// a degenerate rectangle adds none.
std::vector<TBorda> BordasDaPagina(const std::vector<TChamada>& pagina) {
  std::vector<TBorda> r;
  for (const auto& k : pagina) {
    if (k.op == QLatin1String("Linha")) r.push_back({k.x, k.y, k.x2, k.y2});
    if (k.op == QLatin1String("Retangulo") && k.largura > 0 && k.altura > 0) {
      const double x1 = k.x + k.largura, y1 = k.y + k.altura;
      r.push_back({k.x, k.y, x1, k.y});
      r.push_back({k.x, y1, x1, y1});
      r.push_back({k.x, k.y, k.x, y1});
      r.push_back({x1, k.y, x1, y1});
    }
  }
  return r;
}

// Positions in the PDF are whole points: what lies within this of an edge touches it, never crosses it.
constexpr double kFolgaPdf = 0.4;

// Only vertical and horizontal edges are tested; slanted lines never count. A word crosses a
// vertical edge at x = 50 only if it reaches past 49.6 on the left and 50.4 on the right, within
// the edge's span shrunk by the slack.
bool Cruza(const TPalavraPdf& w, const TBorda& b) {
  if (std::abs(b.x0 - b.x1) < 1e-6) {  // vertical
    const double ya = std::min(b.y0, b.y1), yb = std::max(b.y0, b.y1);
    return w.x0 < b.x0 - kFolgaPdf && w.x1 > b.x0 + kFolgaPdf && w.y1 > ya + kFolgaPdf && w.y0 < yb - kFolgaPdf;
  }
  if (std::abs(b.y0 - b.y1) < 1e-6) {  // horizontal
    const double xa = std::min(b.x0, b.x1), xb = std::max(b.x0, b.x1);
    return w.y0 < b.y0 - kFolgaPdf && w.y1 > b.y0 + kFolgaPdf && w.x1 > xa + kFolgaPdf && w.x0 < xb - kFolgaPdf;
  }
  return false;
}

// Two boxes overlap only when they overlap by more than the slack on both axes, so boxes that
// merely touch pass.
bool Sobrepoe(const TPalavraPdf& a, const TPalavraPdf& b) {
  return a.x0 < b.x1 - kFolgaPdf && b.x0 < a.x1 - kFolgaPdf && a.y0 < b.y1 - kFolgaPdf && b.y0 < a.y1 - kFolgaPdf;
}

// Pages are shown 1-based and coordinates with one decimal.
std::string Descrever(const TPalavraPdf& w) {
  return QStringLiteral("p%1 \"%2\" [%3, %4 – %5, %6]")
      .arg(w.pagina + 1)
      .arg(w.texto)
      .arg(w.x0, 0, 'f', 1)
      .arg(w.y0, 0, 'f', 1)
      .arg(w.x1, 0, 'f', 1)
      .arg(w.y1, 0, 'f', 1)
      .toStdString();
}

}  // namespace

TEST_F(Tabelas, TextosLongosFicamNasSuasCaixas) {
  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  // The widest realistic texts: 40 characters of "W" and of "Ç", upper-case titles and groups of 40.
  const QString tituloLongo = QStringLiteral("ELEIÇÃO GERAL DO GRÊMIO ESTUDANTIL DE 26");
  const QString grupoLongo = QStringLiteral("Turma do Terceiro Ano Integrado Noturno");
  // W and Ç are wide letters, so 40 of them test the widest likely names.
  const QString w40(40, QLatin1Char('W')), c40(40, QChar(0x00C7));
  ASSERT_EQ(tituloLongo.size(), 40);
  // The group name has 39 characters; the 'X' added when inserting it makes 40.
  ASSERT_EQ(grupoLongo.size() + 1, 40);
  const qint64 v = NovaVotacao(tituloLongo, 0, 1);
  Datas(v, QStringLiteral("2026-04-20"), QVariant(), QVariant());
  const qint64 g1 = NovoGrupo(v, grupoLongo + QLatin1Char('X'));
  const qint64 g2 = NovoGrupo(v, QString(40, QChar(0x00C7)));
  NovoEleitor(v, g1, QStringLiteral("Maximiliano Washington Guimarães Mendes"), QStringLiteral("75745920712"), 1);
  NovoEleitor(v, g1, w40, QStringLiteral("12345678901234567890"), 0);
  NovoEleitor(v, g2, c40, QStringLiteral("98765432100"), 1);
  NovoEleitor(v, g2, QStringLiteral("Ana"), QStringLiteral("1"), 0);
  const QString cargoLongo = QStringLiteral("Representante Discente do Conselho Geral");
  ASSERT_EQ(cargoLongo.size(), 40);
  const qint64 cargo = NovoCargo(v, cargoLongo, 1);
  NovoConcorrente(cargo, QStringLiteral("10"), w40, QString(40, QLatin1Char('M')));
  NovoConcorrente(cargo, QStringLiteral("20"), c40, QStringLiteral("Chapa Renovação e Compromisso com Todos"));
  TTabelaTextos grade;
  grade.Colunas = QStringList{"Núm.", "Concorrente", "Votos", "%", "Id"};
  // A seven-digit count, a trophy and names of 40 wide letters in the results grid.
  grade.Linhas.push_back({"10", w40 + QStringLiteral(" 🏆"), "1234567", "100,00%", "1"});
  grade.Linhas.push_back({"20", c40, "0", "0,00%", "2"});
  struct Caso {
    const char* nome;
    std::function<TDocumentoPtr(TOpcoesImpressao&)> gerar;
  } casos[] = {
      {"voter list", [&](TOpcoesImpressao& o) { return GerarListaEleitores(v, 0, o); }},
      {"blank list", [&](TOpcoesImpressao& o) { return GerarListaEmBranco(v, o); }},
      {"attendance", [&](TOpcoesImpressao& o) { return GerarListaComparecimento(v, o); }},
      {"voter cards", [&](TOpcoesImpressao& o) { return GerarTitulosEleitor(v, 0, o); }},
      {"zero report", [&](TOpcoesImpressao& o) { return GerarZeressima(v, o); }},
      {"candidate list", [&](TOpcoesImpressao& o) { return GerarListaConcorrentes(v, 0, o); }},
      {"results", [&](TOpcoesImpressao& o) { return GerarResultadoPorCargo(grade, tituloLongo, cargoLongo, o); }},
      {"minutes", [&](TOpcoesImpressao& o) { return GerarAtaFinalizacao(v, o); }},
      {"checklist", [&](TOpcoesImpressao& o) { return GerarChecklist(v, o); }},
      {"poster", [&](TOpcoesImpressao& o) { return GerarCartaz(v, o); }},
      {"booth sign", [&](TOpcoesImpressao& o) { return GerarCabine(v, o); }},
  };
  // The headers and footers at their widest: a title of 40 "W", the QR's caption of 100 characters
  // (lower case with accents) and a link of 500 characters, printed at the right of every footer.
  TOpcoesImpressao largas = Opcoes(w40);
  // The widest header and footer: a title of 40 W, a 100-character caption for the QR and a
  // 500-character link.
  largas.UsarLink = true;
  largas.TituloLink = QStringLiteral("acompanhe a eleição e a apuração ao vivo ").repeated(3).left(100);
  largas.Link = QStringLiteral("https://eleicao.exemplo.org/v/");
  while (largas.Link.size() < 500) largas.Link += QStringLiteral("a1b2c3d4e5");
  largas.Link.truncate(500);
  ASSERT_EQ(largas.TituloLink.size(), 100);
  // Every document is built twice: once with the long title and once with the widest header and
  // footer.
  const TOpcoesImpressao opcoes[] = {Opcoes(tituloLongo), largas};
  for (const TOpcoesImpressao& base : opcoes)
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + (base.UsarLink ? " with the widest header and footer" : ""));
    TOpcoesImpressao op = base;
    const TDocumentoPtr doc = c.gerar(op);
    ASSERT_TRUE(doc);
    const TPaginasGravadas g = Gravar(*doc);
    const std::vector<TPalavraPdf> palavras = PalavrasPdf(Pdf(*doc, QStringLiteral("caixas.pdf")));
    ASSERT_FALSE(palavras.empty());
    // Checked only when the footer actually carries the link: every recorded page must show a word
    // starting with the link's prefix.
    if (base.UsarLink && (doc->RodapeDireita.contains(base.Link) || doc->RodapeCentro.contains(base.Link))) {
      // The footer's link is printed on every page, cut to its box (never run off the page).
      std::set<int> comLink;
      for (const TPalavraPdf& w : palavras)
        if (w.texto.startsWith(QStringLiteral("https://eleicao.exemplo.org/v/"))) comLink.insert(w.pagina);
      EXPECT_EQ(comLink.size(), g.size());
    }
    for (size_t i = 0; i < palavras.size(); ++i) {
      const TPalavraPdf& w = palavras[i];
      ASSERT_LT(static_cast<size_t>(w.pagina), g.size());
      ASSERT_TRUE(std::isfinite(w.x0) && std::isfinite(w.y0) && std::isfinite(w.x1) && std::isfinite(w.y1))
          << "a coordinate that could not be read: " << Descrever(w);
      // Inside the page and its side margins, clear of the edges, of the pictures (logo, QR) and of the
      // other words.
      const double largura = g.p[w.pagina][0].largura;
      EXPECT_TRUE(w.x0 > -kFolgaPdf && w.y0 > -kFolgaPdf && w.x1 < largura + kFolgaPdf &&
                  w.y1 < g.p[w.pagina][0].altura + kFolgaPdf)
          << Descrever(w);
      // The side margins allow for the measure: texts are measured in whole pixels at 96 dpi and printed
      // at the PDF's resolution, so a line of 40 wide letters fitted to its column may print up to 1 %
      // wider than measured.
      const TMargens& m = doc->Paginas[w.pagina]->Margens;
      // Slack of 1 % of the text width. For example, a 186 mm text width lets a word stand 1.86 mm
      // past either margin.
      const double folgaMedida = 0.01 * (largura - m.Esquerda - m.Direita);
      EXPECT_TRUE(w.x0 > m.Esquerda - folgaMedida && w.x1 < largura - m.Direita + folgaMedida)
          << Descrever(w) << " outside the side margins";
      for (const TBorda& b : BordasDaPagina(g.p[w.pagina])) {
        EXPECT_FALSE(Cruza(w, b)) << Descrever(w) << " crosses the edge (" << b.x0 << ", " << b.y0 << ") – (" << b.x1
                                  << ", " << b.y1 << ")";
      }
      for (const TChamada& k : g.p[w.pagina]) {
        if (k.op != QLatin1String("Imagem") && k.op != QLatin1String("QRCode")) continue;
        // A QR code is square, so its side is its width; an image uses its own height.
        const double lado = k.op == QLatin1String("QRCode") ? k.largura : k.altura;
        const TPalavraPdf figura{w.pagina, k.op, k.x, k.y, k.x + k.largura, k.y + lado};
        EXPECT_FALSE(Sobrepoe(w, figura)) << Descrever(w) << " over the picture " << Descrever(figura);
      }
      // Compares each pair of words once, and only words on the same page.
      for (size_t j = i + 1; j < palavras.size(); ++j) {
        if (palavras[j].pagina != w.pagina) continue;
        EXPECT_FALSE(Sobrepoe(w, palavras[j])) << Descrever(w) << " over " << Descrever(palavras[j]);
      }
    }
  }
  // Brought down in size, the title and the names fit; a single word wider than its box even at half
  // the size is cut with "…" on its line.
  TOpcoesImpressao op = Opcoes(tituloLongo);
  const QString t = Espremido(TextoLayout(Pdf(*GerarListaEleitores(v, 0, op), QStringLiteral("eleitores.pdf"))));
  EXPECT_TRUE(t.contains(tituloLongo)) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("Guimarães Mendes"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("75745920712")));
  EXPECT_TRUE(t.contains(QStringLiteral("WWWW…"))) << t.toStdString();
}

TEST(Privacidade, MascaraMostraSoOsTresUltimos) {
  // Everything before the third-to-last digit becomes a star, punctuation included.
  // "123.456.789-01" gives ten stars and "9-01", and "1234" gives "*234". Three digits or fewer
  // print "***" instead, while empty and a lone dash are kept as they are.
  const struct {
    const char* documento;
    const char* impresso;
  } casos[] = {
      {"75745920712", "********712"}, {"123.456.789-01", "**********9-01"}, {"1234", "*234"},
      {"123", "***"},                 {"12", "***"},                         {"-1.2", "***"},
      {"AB12345", "****345"},         {"", ""},                              {"—", "—"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MascararDocumento(QString::fromUtf8(c.documento)), QString::fromUtf8(c.impresso)) << c.documento;
}

TEST_F(Tabelas, PrivacidadeMascaraOsDocumentosDasTresImpressoes) {
  if (!TemPoppler()) GTEST_SKIP() << "poppler is not installed";
  const TFixture f = Montar(0, 1);
  NovoEleitor(f.v, f.gA, QStringLiteral("Maximiliano Washington Guimarães Mendes"), QStringLiteral("75745920712"), 1);
  struct Caso {
    const char* nome;
    std::function<TDocumentoPtr(TOpcoesImpressao&)> gerar;
  } casos[] = {
      {"voter list", [&](TOpcoesImpressao& o) { return GerarListaEleitores(f.v, 0, o); }},
      {"attendance", [&](TOpcoesImpressao& o) { return GerarListaComparecimento(f.v, o); }},
      {"voter cards", [&](TOpcoesImpressao& o) { return GerarTitulosEleitor(f.v, 0, o); }},
  };
  // Only the value "1" turns masking on; "0" and an empty value leave documents whole.
  for (const char* valor : {"0", "1", ""}) {
    GravarIni(QStringLiteral("Sistema"), QStringLiteral("Mascarar"), QString::fromLatin1(valor));
    const bool mascarar = QByteArray(valor) == "1";
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.nome) + " with the switch " + (mascarar ? "on" : "off"));
      TOpcoesImpressao op = Opcoes();
      const QString t = Espremido(TextoLayout(Pdf(*c.gerar(op), QStringLiteral("privacidade.pdf"))));
      // Names stay whole either way; a blank document keeps its dash.
      for (const char* nome : {"Maximiliano Washington Guimarães Mendes", "Zeca Souza", "Carlos Dias"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(nome))) << nome << "\n" << t.toStdString();
      // Each of the three documents shows the long document either whole or as eight stars and
      // "712".
      EXPECT_EQ(t.contains(QStringLiteral("75745920712")), !mascarar) << t.toStdString();
      EXPECT_EQ(t.contains(QStringLiteral("********712")), mascarar) << t.toStdString();
      // Three digits or fewer: nothing of them is printed.
      EXPECT_EQ(t.contains(QRegularExpression(QStringLiteral("\\b111\\b"))), !mascarar);
      EXPECT_EQ(t.contains(QStringLiteral("***")), mascarar);
    }
  }
  // The blank list prints no document either way.
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Mascarar"), QStringLiteral("1"));
  TOpcoesImpressao op = Opcoes();
  // The blank list has no documents to mask, so no asterisk appears even with masking on.
  EXPECT_FALSE(Espremido(TextoLayout(Pdf(*GerarListaEmBranco(f.v, op), QStringLiteral("branco.pdf")))).contains('*'));
}
