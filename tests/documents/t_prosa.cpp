// The prose documents, the poster, the booth sign and the voter cards over a fresh encrypted
// database, emitted to real PDF files and read back with poppler's tools and zbarimg.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <functional>
#include <tuple>
#include <sys/mount.h>

#include "core/uapuracao.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uqrcode.h"
#include "core/uini.h"
#include "core/urelogio.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/udoc_div_01_cartaz.h"
#include "documents/udoc_doc_01_edital.h"
#include "documents/udoc_doc_02_checklist.h"
#include "documents/udoc_doc_06_ata.h"
#include "documents/udoc_ele_01_titulos.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginamoldurada.h"
#include "documents/utextosdata_cartaz.h"
#include "ferramentas.h"
#include "support/apoio.h"

namespace {

// Save choices: every save goes to the folder set, under the name given next (or the proposed one).
class SalvarEm : public IDialogosDocumentos {
 public:
  // Folder every save goes into. SetUp points it at the test's output folder, and
  // DiscoCheioNaoDeixaArquivo repoints it at a small tmpfs.
  QString pasta;
  // When non-empty, this replaces the name the emission proposes, so Emitir can rebuild the exact
  // path of the PDF. When empty, MontarNomeDocumento builds the name from type, title, detail and
  // format.
  QString nome;
  // Counts save requests. The database-fault test resets it to 0 and expects it to stay 0, which
  // shows that a failed read ends the emission before any save is asked for.
  int pedidos = 0;
  // Always accepts. The path is written into arquivo and true is returned, so the emission goes on
  // to write the file with no real dialog.
  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override {
    ++pedidos;
    arquivo = pasta + QLatin1Char('/') + (nome.isEmpty() ? MontarNomeDocumento(tipo, titulo, detalhe, formato) : nome);
    return true;
  }
  // Declining the folder choice means any path that asks for an output folder sees a cancelled
  // choice rather than a folder.
  bool EscolherPastaSaida(const QString&, QString&) override { return false; }
};

// Whitespace of the extracted text made single blanks.
QString Plano(const QString& t) { return t.simplified(); }

// Runs pdfinfo and reads the number after "Pages:". For example, an info line "Pages:          3"
// gives 3. It returns -1 when the pattern is absent, such as when the tool printed only an error,
// so a page-count check fails instead of matching a count.
int Paginas(const QString& pdf) {
  const QString info = ferramentas::Rodar(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One word as the PDF text extraction places it, with its box in points. y grows downward from the
// page's top, as the footer helper's bound against the page height relies on.
struct TPalavra {
  QString texto;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// Copies one page's word boxes (page 1 by default) from ferramentas::PalavrasComCaixa, asked for
// the range pagina..pagina, into the local word type.
std::vector<TPalavra> PalavrasPdf(const QString& pdf, int pagina = 1) {
  std::vector<TPalavra> r;
  for (const ferramentas::TPalavraCaixa& w : ferramentas::PalavrasComCaixa(pdf, pagina, pagina))
    r.push_back({w.texto, w.xMin, w.yMin, w.xMax, w.yMax});
  return r;
}

// Points per millimetre: 72 points and 25.4 mm both make one inch, so about 2.835. Layout
// expectations written in mm are multiplied by it to compare with the boxes poppler reports in
// points.
const double kPt = 72.0 / 25.4;

// Fixture for every PDF test. Each test gets a new data module, a fake clock, a fixed time zone
// and captured dialogs. Test bodies build rows with the helpers below, emit through Emitir, and
// read the PDF back.
class Prosa : public ::testing::Test {
 protected:
  // A GTEST_SKIP here skips the test body. d then stays nullptr, and TearDown's delete of a null
  // pointer does nothing.
  void SetUp() override {
    if (!ferramentas::Tem(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils missing";
    // Clears the global voting context, so a ResultadoPonderado set by an earlier test does not
    // change this test's shares.
    Atual = TContextoVotacao{};
    // Called before the data module exists, so DataModuleCreate runs only after the data location
    // has been replaced for this test.
    apoio::NovoXdgData();
    d = new TDtm;
    // The document code reads the global Dtm. It is set to the same object as d, and TearDown
    // nulls it right after the delete so nothing is left pointing at a freed module.
    Dtm = d;
    d->DataModuleCreate();
    // Routes every save request to salvar, so emissions write into pasta without asking anyone.
    DefinirDialogosDocumentos(&salvar);
    // Opening the finished PDF is replaced by recording its local path in abertos, and returning
    // true reports success. Tests check abertos to see that a completed emission opened its file
    // and a failed one opened none.
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos << u.toLocalFile();
      return true;
    });
    // A new folder per test. salvar.pasta gets the same string so the path Emitir rebuilds matches
    // the one SalvarEm hands out.
    pasta = apoio::NovaPasta(QStringLiteral("saida"));
    salvar.pasta = pasta;
    // Globals read by the documents. The first case of the minutes table quotes this institution
    // name in its expected text.
    InstituicaoAtual = QStringLiteral("Escola Estadual Aurora");
    LinhaSistemaAtual = QStringLiteral("Sistema de votação");
  }
  void TearDown() override {
    // Turns off injected database failures, so a test that stopped partway through its fault loop
    // cannot make the next test's reads fail.
    FalharChamadaDoBanco(0);
    // Both hooks are reset before the fixture's members die: the opener's lambda captures this,
    // and the dialog sink points at salvar.
    DefinirAbridorUrl({});
    DefinirDialogosDocumentos(nullptr);
    InstituicaoAtual.clear();
    LinhaSistemaAtual.clear();
    // The context is reset again, and d is deleted before Dtm is nulled, so no later code sees
    // either a stale context or a freed module.
    Atual = TContextoVotacao{};
    delete d;
    Dtm = nullptr;
  }

  // Inserts a voting row with a fixed cor and returns its id. status defaults to 2, and tests pass
  // 0 or 1 to reach the other states. The static counter outlives fixture instances, so uuids run
  // "p-1", "p-2", … across the whole process.
  qint64 NovaVotacao(const QString& titulo = QStringLiteral("Grêmio Estudantil"), int status = 2) {
    static int n = 0;
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor) VALUES (:u, :t, :s, 3368601)"),
         {{QStringLiteral("u"), QStringLiteral("p-%1").arg(++n)}, {QStringLiteral("t"), titulo}, {QStringLiteral("s"), status}});
    // The id is read from the same Query right after its INSERT, before any other statement can
    // replace it.
    return d->Query.UltimoIdInserido();
  }
  // The column name is spliced in with arg because bound placeholders carry values, not
  // identifiers. Callers pass only literal column names. A null QVariant stores NULL, as the QR
  // image cases use.
  void Definir(qint64 v, const QString& coluna, const QVariant& valor) {
    d->E(QStringLiteral("UPDATE votacao SET %1 = :x WHERE id_votacao = :v").arg(coluna),
         {{QStringLiteral("x"), valor}, {QStringLiteral("v"), v}});
  }
  // Adds a position with quantidade_digitos 2. win is a QVariant so a test can store NULL for a
  // position with no number of winners. The defaults are 1 winner, 1 vote and no repetition.
  qint64 NovoCargo(qint64 v, const QString& nome, int ordem, const QVariant& win = 1, int votos = 1, int repetir = 0) {
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                        "repetir) VALUES (:v, :n, 2, :w, :q, :o, :r)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("w"), win}, {QStringLiteral("q"), votos},
          {QStringLiteral("o"), ordem}, {QStringLiteral("r"), repetir}});
    return d->Query.UltimoIdInserido();
  }
  // The default QString() is null and is stored as a NULL legenda. Any non-null string, even a
  // blank one, is stored as given.
  qint64 NovoConcorrente(qint64 c, const QString& numero, const QString& nome, const QString& legenda = QString()) {
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, :n, :m, :l)"),
         {{QStringLiteral("c"), c}, {QStringLiteral("n"), numero}, {QStringLiteral("m"), nome},
          {QStringLiteral("l"), legenda.isNull() ? QVariant() : QVariant(legenda)}});
    return d->Query.UltimoIdInserido();
  }
  // Groups weigh 1 unless given; the weight tests pass 2, 3 or 5.
  qint64 NovoGrupo(qint64 v, const QString& nome, int peso = 1) {
    d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, :p)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("p"), peso}});
    return d->Query.UltimoIdInserido();
  }
  // documento defaults to "123" and votou to 0. A group id with no row, such as 999 in the
  // voter-card test, is inserted as given.
  void NovoEleitor(qint64 v, qint64 g, const QString& nome, const QString& doc = QStringLiteral("123"), int votou = 0) {
    d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, :n, :d, :x, :g)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("d"), doc}, {QStringLiteral("x"), votou},
          {QStringLiteral("g"), g}});
  }
  // Inserts vezes rows, all in slot 1. A k of 0 or less stores a NULL candidate, which the tests
  // pair with tipo "branco" or "nulo". For example, Votar(v, g, c, 0, 2, "nulo") adds two null
  // votes naming no candidate.
  void Votar(qint64 v, qint64 g, qint64 c, qint64 k, int vezes = 1, const QString& tipo = QStringLiteral("valido")) {
    for (int i = 0; i < vezes; ++i)
      d->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                          "VALUES (:v, :g, :c, :k, 1, :t)"),
           {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c},
            {QStringLiteral("k"), k > 0 ? QVariant(k) : QVariant()}, {QStringLiteral("t"), tipo}});
  }
  // Only the colour is set; every other option keeps TOpcoesImpressao's default.
  TOpcoesImpressao Opcoes() const {
    TOpcoesImpressao o;
    o.Cor = 0x336699;
    return o;
  }
  // Emits through the real emission into the test folder; the PDF's path ("" when it did not complete).
  using TEmitir = std::function<TResultadoEmissao(qint64, TOpcoesImpressao&)>;
  // The file name is fixed before the call because SalvarEm is asked during the emission.
  // EXPECT_EQ records a failure without leaving the function, and the empty return lets the
  // caller's ASSERT_FALSE(pdf.isEmpty()) stop the test.
  QString Emitir(const TEmitir& f, qint64 v, const QString& nome) {
    salvar.nome = nome + QStringLiteral(".pdf");
    TOpcoesImpressao o = Opcoes();
    const TResultadoEmissao r = f(v, o);
    EXPECT_EQ(r, TResultadoEmissao::Concluida) << nome.toStdString();
    return r == TResultadoEmissao::Concluida ? pasta + QLatin1Char('/') + salvar.nome : QString();
  }
  // Each factory wraps one emission in the TEmitir shape, passing 0 for the extra argument, so
  // tests can loop over builders alike.
  static TEmitir Edital() { return [](qint64 v, TOpcoesImpressao& o) { return EmitirEditalConvocacao(v, 0, o); }; }
  static TEmitir Ata() { return [](qint64 v, TOpcoesImpressao& o) { return EmitirAtaFinalizacao(v, 0, o); }; }
  static TEmitir Checklist() { return [](qint64 v, TOpcoesImpressao& o) { return EmitirChecklist(v, 0, o); }; }
  static TEmitir Cartaz() { return [](qint64 v, TOpcoesImpressao& o) { return EmitirCartaz(v, 0, o); }; }
  static TEmitir Cabine() { return [](qint64 v, TOpcoesImpressao& o) { return EmitirCabine(v, 0, o); }; }
  // g filters the voter cards by group. 0 takes every voter, as CarregarEleitoresDosTitulos(v, 0)
  // returns all six voters in the voter-card test.
  static TEmitir Titulos(qint64 g = 0) {
    return [g](qint64 v, TOpcoesImpressao& o) { return EmitirTitulosEleitor(v, g, 0, o); };
  }

  // Fixes the zone for local dates. For example, 00:30 UTC on 11/03 prints as 21:30 on 10/03 in
  // the local-time test.
  apoio::FusoNoTeste fuso{"America/Sao_Paulo"};
  // 15:00 UTC on 10/03/2026 is 12:00 local, so "today" in the documents is 10/03/2026. That is why
  // a voting with no stored dates is "realizada em 10/03/2026" in the minutes.
  TRelogioFalso relogio{QDateTime(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC)};
  // Declared after relogio, so it is built after and destroyed before the clock it points to.
  TRelogioNoTeste noTeste{&relogio};
  // Captures shown dialogs; the fault tests read dialogos.d.linhas and its Mostrou and Contar
  // helpers.
  apoio::DialogosNoTeste dialogos;
  SalvarEm salvar;
  QStringList abertos;
  QString pasta;
  TDtm* d = nullptr;
};

}  // namespace

// ---- Text helpers ------------------------------------------------------------------------------------

TEST(TextosProsa, RegrasPluralDuracaoPercentualPontuacao) {
  // One row per position rule: votes per voter, seats, the repetir flag, and the exact sentence
  // expected.
  struct R {
    int votos, win, repetir;
    const char* esperado;
  };
  // The {0, 0, 0} row shows that zero votes per voter is still announced as "1 voto", while zero
  // seats switches to the consultative sentence. Repetition is spoken of only when there are two
  // or more votes.
  for (const R& r : std::vector<R>{
           {1, 1, 0, "Você terá 1 voto. Ao final, será eleito 1 concorrente."},
           {1, 1, 1, "Você terá 1 voto. Ao final, será eleito 1 concorrente."},  // one vote: no repetition sentence
           {3, 2, 1, "Você terá 3 votos. Ao final, serão eleitos 2 concorrentes. É permitido repetir o mesmo concorrente, se desejar."},
           {2, 1, 0, "Você terá 2 votos. Ao final, será eleito 1 concorrente. Não é permitido repetir o mesmo concorrente."},
           // A position that elects nobody says so in place of the count of the elected.
           {0, 0, 0, "Você terá 1 voto. Este cargo não elege concorrentes: a votação é apenas consultiva."},
           {2, 0, 1, "Você terá 2 votos. Este cargo não elege concorrentes: a votação é apenas consultiva. É permitido "
                     "repetir o mesmo concorrente, se desejar."},
       }) {
    // Only the three fields under test are set; RegrasDoCargo reads nothing else of the position
    // that these rows vary.
    TCargoEdital c;
    c.qtde_votos = r.votos;
    c.qtde_win = r.win;
    c.repetir = r.repetir;
    EXPECT_EQ(RegrasDoCargo(c), QString::fromUtf8(r.esperado));
  }
  // Only exactly 1 takes the singular; 0 takes the plural, as Portuguese counts do.
  EXPECT_EQ(PluralSimples(1, QStringLiteral("grupo"), QStringLiteral("grupos")), QStringLiteral("grupo"));
  EXPECT_EQ(PluralSimples(0, QStringLiteral("grupo"), QStringLiteral("grupos")), QStringLiteral("grupos"));
  EXPECT_EQ(PluralSimples(2, QStringLiteral("grupo"), QStringLiteral("grupos")), QStringLiteral("grupos"));

  struct D {
    qint64 m;
    const char* t;
  };
  // Minutes become "H h M min". For example, 90 gives 1 h and 30 min. Whole hours drop the minutes
  // (120 gives "2 h"), minutes are not zero-padded (65 gives "1 h 5 min"), and zero or negative
  // durations give "—".
  for (const D& x : std::vector<D>{{45, "45 min"}, {90, "1 h 30 min"}, {120, "2 h"}, {0, "—"}, {-5, "—"}, {65, "1 h 5 min"}})
    EXPECT_EQ(FormatarDuracao(x.m), QString::fromUtf8(x.t)) << x.m;
  const QDateTime a(QDate(2026, 3, 5), QTime(8, 0));
  // 45 min 59 s counts as 45 minutes: the seconds are dropped, not rounded.
  EXPECT_EQ(DuracaoEmMinutos(a, a.addSecs(45 * 60 + 59)), QStringLiteral("45 min"));  // whole minutes, truncated
  EXPECT_EQ(DuracaoEmMinutos(a, a.addSecs(9 * 3600 + 30 * 60)), QStringLiteral("9 h 30 min"));
  EXPECT_EQ(DuracaoEmMinutos(a, a), QStringLiteral("—"));
  EXPECT_EQ(DuracaoEmMinutos(a.addSecs(60), a), QStringLiteral("—"));  // end before start
  // A null start, like an end at or before the start, gives "—" rather than a negative or zero
  // duration.
  EXPECT_EQ(DuracaoEmMinutos(QDateTime(), a), QStringLiteral("—"));

  // Always two decimals with a comma. 200/3 = 66.666… rounds to "66,67%", and 12345.5 shows no
  // thousands separator.
  EXPECT_EQ(FormatarPercentual(2 * 100.0 / 3), QStringLiteral("66,67%"));
  EXPECT_EQ(FormatarPercentual(100), QStringLiteral("100,00%"));
  EXPECT_EQ(FormatarPercentual(0), QStringLiteral("0,00%"));
  EXPECT_EQ(FormatarPercentual(12345.5), QStringLiteral("12345,50%"));

  struct N {
    const char* entrada;
    const char* saida;
  };
  // Runs of whitespace collapse to one blank, blanks before , . ; : are removed without adding one
  // after ("mundo .Fim" gives "mundo.Fim"), and a doubled comma collapses even with blanks
  // between. Empty input gives empty output.
  for (const N& n : std::vector<N>{{"  a\tb\n\nc  ", "a b c"},
                                   {"Olá , mundo .Fim ;x :y", "Olá, mundo.Fim;x:y"},
                                   {"a,, b", "a, b"},
                                   {"a , , b", "a, b"},
                                   {"", ""}})
    EXPECT_EQ(NormalizarPontuacao(QString::fromUtf8(n.entrada)), QString::fromUtf8(n.saida)) << n.entrada;
  // NormalizarEspacos only collapses whitespace, so the blank before the comma survives, unlike
  // with NormalizarPontuacao.
  EXPECT_EQ(NormalizarEspacos(QStringLiteral("a ,\tb")), QStringLiteral("a , b"));
  // A string of blanks counts as empty and yields the default.
  EXPECT_EQ(TextoOuPadrao(QStringLiteral("   "), QStringLiteral("—")), QStringLiteral("—"));

  // Names join with commas and "e" before the last, and an empty list gives a null QString.
  EXPECT_EQ(JuntarNomes({}), QString());
  EXPECT_EQ(JuntarNomes({QStringLiteral("Presidente")}), QStringLiteral("Presidente"));
  EXPECT_EQ(JuntarNomes({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A e B"));
  EXPECT_EQ(JuntarNomes({QStringLiteral("Presidente"), QStringLiteral("Vice"), QStringLiteral("Tesoureiro")}),
            QStringLiteral("Presidente, Vice e Tesoureiro"));
  EXPECT_TRUE(CorMuitoClara(0x99FFFF));   // pale yellow (0xBBGGRR)
  EXPECT_FALSE(CorMuitoClara(0x996633));
  EXPECT_FALSE(CorMuitoClara(0xFF0000));  // blue: luminance 18
}

// Each case gets its own voting, so the positions of one case never show up in another case's
// sentence.
TEST_F(Prosa, FraseDosCargos) {
  struct C {
    std::vector<QString> cargos;  // names, in display order
    std::vector<int> concorrentes;
    const char* frase;
  };
  for (const C& c : std::vector<C>{
           {{}, {}, ""},
           {{QStringLiteral("Presidente")}, {1}, "1 concorrente disputa 1 cargo: Presidente."},
           {{QStringLiteral("Presidente"), QStringLiteral("Vice")}, {3, 2}, "5 concorrentes disputam 2 cargos: Presidente e Vice."},
           {{QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("B"), QStringLiteral("C")}, {1, 1, 0, 0},
            "2 concorrentes disputam 3 cargos: A, B e C."},
           {{QStringLiteral("  "), QString()}, {2, 0}, "2 concorrentes disputam nesta votação."},
           {{QStringLiteral("Presidente")}, {0}, "0 concorrentes disputam 1 cargo: Presidente."},
       }) {
    // A new voting row per case within the same fixture; the earlier cases' rows stay but belong
    // to other votings.
    const qint64 v = NovaVotacao();
    // Stored last first: the display order, not the insertion order, names them.
    for (size_t i = c.cargos.size(); i-- > 0;) {
      const qint64 k = NovoCargo(v, c.cargos[i], static_cast<int>(i + 1));
      // Candidates are numbered from 10 upward and all named "X"; only their count reaches the
      // sentence.
      for (int j = 0; j < c.concorrentes[i]; ++j) NovoConcorrente(k, QString::number(10 + j), QStringLiteral("X"));
    }
    // Positions with blank names are left out of the position count and the list, but their
    // candidates still count: {1, 1, 0, 0} over "A", " ", "B", "C" gives 2 candidates for 3
    // positions. When no position has a name, the list becomes "nesta votação".
    EXPECT_EQ(FraseCargos(v), QString::fromUtf8(c.frase));
  }
}

// ---- Closing minutes -------------------------------------------------------------------------------------

TEST_F(Prosa, AtaComoTabelaDeCasos) {
  // A case builds its own voting and returns its id, then lists the phrases the minutes must
  // contain and must not contain.
  struct Caso {
    const char* nome;
    std::function<qint64()> montar;
    std::vector<QString> tem, naoTem;
  };
  std::vector<Caso> casos;
  // 10 voters, 7 of whom voted. The votes are 2 for Ana and 1 for Beto, so 3 valid, plus 1 blank
  // and 2 null, 6 in all. Ana wins with 2/3 = 66,67%, and Beto, not elected, must not be named.
  casos.push_back({"identificação ligada", [&] {
                     const qint64 v = NovaVotacao();
                     Definir(v, QStringLiteral("identifica_eleitor"), 1);
                     const qint64 g = NovoGrupo(v, QStringLiteral("Turma"));
                     for (int i = 0; i < 10; ++i) NovoEleitor(v, g, QStringLiteral("E%1").arg(i), QStringLiteral("1"), i < 7 ? 1 : 0);
                     const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
                     const qint64 a = NovoConcorrente(c, QStringLiteral("10"), QStringLiteral("Ana"));
                     const qint64 b = NovoConcorrente(c, QStringLiteral("20"), QStringLiteral("Beto"));
                     Votar(v, g, c, a, 2);
                     Votar(v, g, c, b, 1);
                     Votar(v, g, c, 0, 1, QStringLiteral("branco"));
                     Votar(v, g, c, 0, 2, QStringLiteral("nulo"));
                     return v;
                   },
                   {QStringLiteral("A instituição Escola Estadual Aurora registra, por meio desta ata, o encerramento da "
                                   "votação “Grêmio Estudantil”, realizada em 10/03/2026."),
                    QStringLiteral("Ao final do processo, foram registrados 6 votos. Desses, 3 foram válidos, 1 foram em "
                                   "branco e 2 foram nulos."),
                    QStringLiteral("constavam 10 eleitores cadastrados. Compareceram 7 eleitores, e 3 não compareceram."),
                    QStringLiteral("No cargo \"Presidente\", participaram 2 concorrentes. Segundo a apuração, os vencedores "
                                   "foram: 10 — Ana (66,67%)."),
                    QStringLiteral("Nada mais havendo a registrar, esta ata é emitida para fins de comprovação e arquivamento.")},
                   {QStringLiteral("Beto")}});
  // A blank institution drops the "A instituição … registra" opening for "Registra-se". With no
  // positions, the closing "Nada mais havendo" sentence is absent, and with identification off so
  // is the turnout sentence.
  casos.push_back({"identificação desligada, sem cargos, instituição em branco", [&] {
                     InstituicaoAtual = QStringLiteral("   ");
                     return NovaVotacao();
                   },
                   {QStringLiteral("Registra-se, por meio desta ata, o encerramento da votação “Grêmio Estudantil”"),
                    QStringLiteral("Não havia cargos cadastrados nesta votação, de modo que não há vencedores a registrar.")},
                   {QStringLiteral("Como a identificação"), QStringLiteral("Nada mais havendo"), QStringLiteral("A instituição")}});
  // A blank title prints as "Votação". The start of 12:00 UTC is 20/02 local and outranks the
  // planned 01/01. With no end, the stored 3600 s becomes "1 h" and the "teve início" sentence is
  // left out.
  casos.push_back({"início e duração guardada apenas", [&] {
                     const qint64 v = NovaVotacao(QStringLiteral("  "));
                     Definir(v, QStringLiteral("data_inicio_real"), QStringLiteral("2026-02-20 12:00:00"));
                     Definir(v, QStringLiteral("data_prevista"), QStringLiteral("2026-01-01"));
                     Definir(v, QStringLiteral("duracao_votacao"), 3600);
                     return v;
                   },
                   {QStringLiteral("votação “Votação”, realizada em 20/02/2026. A duração total registrada foi de 1 h.")},
                   {QStringLiteral("A votação teve início")}});
  // With no actual start, the planned date 02/04 becomes the date. A stored 59 s, under one
  // minute, leaves out any duration sentence.
  casos.push_back({"duração guardada abaixo de um minuto, data prevista", [&] {
                     const qint64 v = NovaVotacao();
                     Definir(v, QStringLiteral("data_prevista"), QStringLiteral("2026-04-02"));
                     Definir(v, QStringLiteral("duracao_votacao"), 59);
                     return v;
                   },
                   {QStringLiteral("realizada em 02/04/2026. Ao final")},
                   {QStringLiteral("duração")}});
  // 11:00 and 20:30 UTC print as 08:00 and 17:30 local, 9 h 30 min apart.
  casos.push_back({"início e fim", [&] {
                     const qint64 v = NovaVotacao();
                     Definir(v, QStringLiteral("data_inicio_real"), QStringLiteral("2026-03-05 11:00:00"));
                     Definir(v, QStringLiteral("data_fim_real"), QStringLiteral("2026-03-05 20:30:00"));
                     return v;
                   },
                   {QStringLiteral("A votação teve início em 05/03/2026 às 08:00 e foi encerrada em 05/03/2026 às 17:30, "
                                   "totalizando 9 h 30 min de duração.")},
                   {}});
  // The end one hour before the start gives DuracaoEmMinutos' "—" in place of the duration.
  casos.push_back({"fim antes do início", [&] {
                     const qint64 v = NovaVotacao();
                     Definir(v, QStringLiteral("data_inicio_real"), QStringLiteral("2026-03-05 11:00:00"));
                     Definir(v, QStringLiteral("data_fim_real"), QStringLiteral("2026-03-05 10:00:00"));
                     return v;
                   },
                   {QStringLiteral("totalizando — de duração.")},
                   {}});
  // Conselho has one seat with Ana and Bia tied at 2 of 4, so both are listed at 50,00%. Bia has
  // no number and prints bare. In Fiscal the only voted candidate has a blank name, printed "—"
  // after the number, giving "7 — —". Caio, with no votes, is not a winner.
  casos.push_back({"empate no último lugar, segundo vencedor, sem número, nome em branco", [&] {
                     const qint64 v = NovaVotacao();
                     const qint64 g = NovoGrupo(v, QStringLiteral("G"));
                     const qint64 c = NovoCargo(v, QStringLiteral("Conselho"), 1, 1);
                     const qint64 a = NovoConcorrente(c, QStringLiteral("11"), QStringLiteral("Ana"));
                     const qint64 b = NovoConcorrente(c, QString(), QStringLiteral("Bia"));
                     Votar(v, g, c, a, 2);
                     Votar(v, g, c, b, 2);
                     const qint64 c2 = NovoCargo(v, QStringLiteral("Fiscal"), 2, 1);
                     const qint64 f = NovoConcorrente(c2, QStringLiteral("7"), QStringLiteral("  "));
                     NovoConcorrente(c2, QStringLiteral("8"), QStringLiteral("Caio"));
                     Votar(v, g, c2, f, 1);
                     return v;
                   },
                   {QStringLiteral("No cargo \"Conselho\", participaram 2 concorrentes."), QStringLiteral("11 — Ana (50,00%)"),
                    QStringLiteral("Bia (50,00%)"),
                    QStringLiteral("No cargo \"Fiscal\", participaram 2 concorrentes. Segundo a apuração, os vencedores "
                                   "foram: 7 — — (100,00%).")},
                   {QStringLiteral("Caio")}});
  // Comissão has 68 valid votes: Alice 20 (29,41%) and Diego 18 (26,47%) win outright, and Bruno
  // and Carla tie at 15 (22,06%) for the 3rd seat. Conselho has 20 votes: Eva 8 (40,00%), then
  // three tied at 4 for seats 2 and 3. Fiscal's three single votes tie for both seats, so no
  // "vencedores foram" sentence precedes the tie.
  casos.push_back({"empate na última de três vagas, nas duas últimas e em todas", [&] {
                     const qint64 v = NovaVotacao();
                     const qint64 g = NovoGrupo(v, QStringLiteral("G"));
                     const qint64 c = NovoCargo(v, QStringLiteral("Comissão"), 1, 3);
                     Votar(v, g, c, NovoConcorrente(c, QStringLiteral("4101"), QStringLiteral("Alice")), 20);
                     Votar(v, g, c, NovoConcorrente(c, QStringLiteral("4202"), QStringLiteral("Bruno")), 15);
                     Votar(v, g, c, NovoConcorrente(c, QStringLiteral("4404"), QStringLiteral("Diego")), 18);
                     Votar(v, g, c, NovoConcorrente(c, QStringLiteral("4505"), QStringLiteral("Carla")), 15);
                     const qint64 c2 = NovoCargo(v, QStringLiteral("Conselho"), 2, 3);
                     Votar(v, g, c2, NovoConcorrente(c2, QStringLiteral("1"), QStringLiteral("Eva")), 8);
                     for (const char* nome : {"Fábio", "Gil", "Hugo"})
                       Votar(v, g, c2, NovoConcorrente(c2, QString(), QString::fromUtf8(nome)), 4);
                     const qint64 c3 = NovoCargo(v, QStringLiteral("Fiscal"), 3, 2);
                     for (const char* nome : {"Iara", "Jonas", "Kátia"})
                       Votar(v, g, c3, NovoConcorrente(c3, QString(), QString::fromUtf8(nome)), 1);
                     return v;
                   },
                   {QStringLiteral("No cargo \"Comissão\", participaram 4 concorrentes. Segundo a apuração, os vencedores "
                                   "foram: 4101 — Alice (29,41%), 4404 — Diego (26,47%); e empataram na última vaga (3ª) "
                                   "4202 — Bruno (22,06%) e 4505 — Carla (22,06%), com 15 votos cada. No cargo"),
                    QStringLiteral("Segundo a apuração, os vencedores foram: 1 — Eva (40,00%); e empataram nas 2 últimas "
                                   "vagas (2ª e 3ª) Fábio (20,00%), Gil (20,00%) e Hugo (20,00%), com 4 votos cada. No cargo"),
                    QStringLiteral("No cargo \"Fiscal\", participaram 3 concorrentes. Segundo a apuração, empataram nas 2 "
                                   "vagas Iara (33,33%), Jonas (33,33%) e Kátia (33,33%), com 1 voto cada. Nada mais")},
                   {QStringLiteral("(26,47%), 4202"), QStringLiteral("cada.."), QStringLiteral("os vencedores foram: Iara")}});
  // Presidente has only blank and null votes, and Vazio has no candidates: each gets its own "não
  // foi possível apurar" reason. Consulta (0 seats) and the NULL-seat position report their counts
  // instead, and none of their candidates is printed with a percentage.
  casos.push_back({"sem votos válidos, sem concorrentes e cargos que não elegem", [&] {
                     const qint64 v = NovaVotacao();
                     const qint64 g = NovoGrupo(v, QStringLiteral("G"));
                     const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
                     NovoConcorrente(c, QStringLiteral("10"), QStringLiteral("Ana"));
                     Votar(v, g, c, 0, 3, QStringLiteral("branco"));
                     Votar(v, g, c, 0, 1, QStringLiteral("nulo"));
                     NovoCargo(v, QStringLiteral("Vazio"), 2, 1);
                     // Elects nobody on purpose: its votes are given, no winner is declared.
                     const qint64 c3 = NovoCargo(v, QStringLiteral("Consulta"), 3, 0);
                     Votar(v, g, c3, NovoConcorrente(c3, QStringLiteral("5"), QStringLiteral("Rui")), 2);
                     Votar(v, g, c3, 0, 1, QStringLiteral("branco"));
                     // No number of winners stored (NULL): the tally marks no one either.
                     const qint64 c4 = NovoCargo(v, QStringLiteral("Sem número de eleitos"), 4, QVariant());
                     Votar(v, g, c4, NovoConcorrente(c4, QStringLiteral("6"), QStringLiteral("Lia")), 1);
                     return v;
                   },
                   {QStringLiteral("No cargo \"Presidente\", participaram 1 concorrentes. Segundo a apuração, os vencedores "
                                   "foram: não foi possível apurar vencedores (sem votos válidos). No cargo \"Vazio\", "
                                   "participaram 0 concorrentes. Segundo a apuração, os vencedores foram: não foi possível "
                                   "apurar vencedores (sem concorrentes cadastrados). No cargo \"Consulta\", participaram 1 "
                                   "concorrentes. Este cargo não elege concorrentes: registrou 2 votos válidos, 1 em branco "
                                   "e 0 nulos, e nenhum vencedor é declarado. No cargo \"Sem número de eleitos\", "
                                   "participaram 1 concorrentes. Este cargo não elege concorrentes: registrou 1 voto "
                                   "válido, 0 em branco e 0 nulos, e nenhum vencedor é declarado. Nada mais")},
                   {QStringLiteral("válidos).."), QStringLiteral("Ana ("), QStringLiteral("Rui ("), QStringLiteral("Lia ("),
                    QStringLiteral("ou sem votos")}});
  // The institution is reset before every case because the second case blanks it. montar runs only
  // after that, so a case that sets it keeps its own value.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InstituicaoAtual = QStringLiteral("Escola Estadual Aurora");
    const qint64 v = c.montar();
    // The file name carries the voting id, so each case writes its own PDF.
    const QString pdf = Emitir(Ata(), v, QStringLiteral("ata_%1").arg(v));
    ASSERT_FALSE(pdf.isEmpty());
    // Flattening the extracted whitespace lets a sentence that pdftotext broke across lines match
    // as one string.
    const QString texto = Plano(ferramentas::TextoPdf(pdf));
    for (const QString& t : c.tem) EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n---\n" << texto.toStdString();
    for (const QString& t : c.naoTem) EXPECT_FALSE(texto.contains(t)) << t.toStdString();
    // A completed emission opens its file through the hook installed in SetUp.
    EXPECT_TRUE(abertos.contains(pdf));
  }
}

// Alunos weigh 1 and cast 3 votes for Aluna; Professores weigh 5 and cast 1 for Professor. Plain
// counting elects Aluna and weighted counting elects Professor, and the tally's list, the minutes'
// winners and the PDF must agree in both modes.
TEST_F(Prosa, AtaNomeiaOsMesmosVencedoresQueAApuracaoComPesos) {
  const qint64 v = NovaVotacao();
  Definir(v, QStringLiteral("identifica_eleitor"), 1);  // weights apply with identification on
  const qint64 alunos = NovoGrupo(v, QStringLiteral("Alunos"), 1);
  const qint64 profs = NovoGrupo(v, QStringLiteral("Professores"), 5);
  const qint64 c = NovoCargo(v, QStringLiteral("Diretor"), 1, 1);
  const qint64 a = NovoConcorrente(c, QStringLiteral("1"), QStringLiteral("Aluna"));
  const qint64 p = NovoConcorrente(c, QStringLiteral("2"), QStringLiteral("Professor"));
  Votar(v, alunos, c, a, 3);
  Votar(v, profs, c, p, 1);
  // The global flag and the argument passed to the tally functions are set together, so the
  // emitted minutes use the same mode as ListarVencedoresDoCargo.
  for (bool ponderado : {false, true}) {
    SCOPED_TRACE(ponderado);
    Atual.ResultadoPonderado = ponderado;
    const std::vector<qint64> marcados = ListarVencedoresDoCargo(v, c, ponderado);
    ASSERT_EQ(marcados.size(), 1u);
    EXPECT_EQ(marcados[0], ponderado ? p : a);
    // The minutes' own winner loader, over ApuracaoDaAta, must pick the very candidate the tally
    // marked.
    const std::vector<TVencedorAta> w = CarregarVencedoresCargo(ApuracaoDaAta(v, ponderado), c);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].id_concorrente, marcados[0]);
    const QString texto = Plano(ferramentas::TextoPdf(Emitir(Ata(), v, QStringLiteral("ata_%1").arg(ponderado ? 1 : 0))));
    // 3 of 4 plain votes; 5 of 8 weighted ones.
    const QString esperado = ponderado ? QStringLiteral("foram: 2 — Professor (62,50%).")
                                       : QStringLiteral("foram: 1 — Aluna (75,00%).");
    EXPECT_TRUE(texto.contains(esperado)) << texto.toStdString();
    // Paragraph 2 stays a plain count.
    EXPECT_TRUE(texto.contains(QStringLiteral("foram registrados 4 votos. Desses, 4 foram válidos")));
  }
}

// The shares follow the results screen's weights while the vote counts stay plain: the minutes say so
// exactly when the weights were applied, with the weight of each group in Portuguese name order.
TEST_F(Prosa, AtaDizQuandoOsPesosDosGruposForamAplicados) {
  // Groups are inserted Professores first, yet the weights line lists Alunos first, in Portuguese
  // name order.
  const qint64 v = NovaVotacao();  // closed
  const qint64 profs = NovoGrupo(v, QStringLiteral("Professores"), 3);
  const qint64 alunos = NovoGrupo(v, QStringLiteral("Alunos"), 2);
  const qint64 c = NovoCargo(v, QStringLiteral("Diretor"), 1, 1);
  const qint64 a = NovoConcorrente(c, QStringLiteral("1"), QStringLiteral("Aluna"));
  const qint64 p = NovoConcorrente(c, QStringLiteral("2"), QStringLiteral("Professor"));
  // Plain: 4 valid for Aluna and 3 for Professor, 4 of 7 = 57,14%. Weighted: 4×2 = 8 and 3×3 = 9,
  // so Professor leads with 9 of 17 = 52,94%. The blank vote counts in the total of 8 but in
  // neither share.
  Votar(v, alunos, c, a, 4);
  Votar(v, profs, c, p, 3);
  Votar(v, alunos, c, 0, 1, QStringLiteral("branco"));
  const QString linhaPesos = QStringLiteral(
      "Pesos dos Grupos Aplicados: na apuração por cargo, cada voto vale o peso do grupo do eleitor (Alunos: 2; "
      "Professores: 3). Os números de votos registrados nesta ata são contagens simples, sem pesos; os percentuais "
      "dos vencedores consideram os pesos.");
  struct Caso {
    const char* nome;
    int identifica;
    bool ponderado;
    bool pesosAplicados;
    const char* vencedor;
  } casos[] = {
      {"weights off", 1, false, false, "foram: 1 — Aluna (57,14%)."},     // 4 of 7 votes
      {"weights on", 1, true, true, "foram: 2 — Professor (52,94%)."},   // 9 of 17 weighted votes
      {"weights on, no identification: not applied", 0, true, false, "foram: 1 — Aluna (57,14%)."},
  };
  // Numbers the output files so the three cases do not overwrite each other.
  int n = 0;
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // Identification is switched per case on the same voting. The third case asks for weights with
    // identification off and must get the plain shares with no weights line.
    Definir(v, QStringLiteral("identifica_eleitor"), k.identifica);
    Atual.ResultadoPonderado = k.ponderado;
    const QString texto = Plano(ferramentas::TextoPdf(Emitir(Ata(), v, QStringLiteral("ata_pesos_%1").arg(++n))));
    EXPECT_TRUE(texto.contains(QString::fromUtf8(k.vencedor))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("foram registrados 8 votos. Desses, 7 foram válidos, 1 foram em branco")))
        << texto.toStdString();
    EXPECT_EQ(texto.contains(linhaPesos), k.pesosAplicados) << texto.toStdString();
    EXPECT_EQ(texto.contains(QStringLiteral("Pesos dos Grupos")), k.pesosAplicados) << texto.toStdString();
    EXPECT_EQ(texto.contains(QStringLiteral("Segundo a apuração dos votos válidos, com os pesos dos grupos, o resultado "
                                            "por cargo ficou assim:")),
              k.pesosAplicados)
        << texto.toStdString();
    EXPECT_EQ(texto.contains(QStringLiteral("Segundo a apuração dos votos válidos, o resultado por cargo ficou assim:")),
              !k.pesosAplicados)
        << texto.toStdString();
  }
}

// Two positions that elect nobody, one with 0 seats and one with NULL, get the same votes. The
// minutes must report raw counts whether or not weights are on.
TEST_F(Prosa, AtaCargoQueNaoElegeDaOsVotosDadosComOuSemPesos) {
  const qint64 v = NovaVotacao();
  Definir(v, QStringLiteral("identifica_eleitor"), 1);  // weights apply with identification on
  const qint64 a = NovoGrupo(v, QStringLiteral("Alunos"), 1);
  const qint64 b = NovoGrupo(v, QStringLiteral("Professores"), 3);
  // Its group row is deleted after its null vote is cast, to check that votes whose group is gone
  // still count.
  const qint64 extinto = NovoGrupo(v, QStringLiteral("Extinto"), 2);
  struct Caso {
    const char* nome;
    QVariant win;
  };
  std::vector<std::pair<qint64, QString>> cargos;
  // Case "zero" stores 0 seats and case "nulo" stores NULL; the names "Consulta zero" and
  // "Consulta nulo" keep the positions apart in the text.
  for (const Caso& c : {Caso{"zero", 0}, Caso{"nulo", QVariant()}}) {
    const QString nome = QStringLiteral("Consulta %1").arg(QString::fromLatin1(c.nome));
    const qint64 k = NovoCargo(v, nome, static_cast<int>(cargos.size()) + 1, c.win);
    const qint64 x = NovoConcorrente(k, QStringLiteral("1"), QStringLiteral("Xisto"));
    const qint64 y = NovoConcorrente(k, QStringLiteral("2"), QStringLiteral("Ypsilon"));
    Votar(v, a, k, x, 3);
    Votar(v, b, k, y, 2);
    Votar(v, b, k, 0, 1, QStringLiteral("branco"));
    Votar(v, a, k, 0, 1, QStringLiteral("nulo"));
    Votar(v, extinto, k, 0, 1, QStringLiteral("nulo"));
    cargos.emplace_back(k, nome);
  }
  // Runs after all votes are in, so each position keeps a null vote that now points at a missing
  // group.
  d->E(QStringLiteral("DELETE FROM grupo WHERE id_grupo = :g"), {{QStringLiteral("g"), extinto}});
  // The votes as cast, counted here on their own.
  auto contar = [&](qint64 k, const char* tipo) {
    d->P(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v AND id_cargo = :c AND tipo_voto = :t"),
         {{QStringLiteral("v"), v}, {QStringLiteral("c"), k}, {QStringLiteral("t"), QString::fromLatin1(tipo)}});
    const qint64 n = d->Query.Field(0).AsInteger();
    d->Query.Close();
    return n;
  };
  // Each position holds 3 + 2 valid, 1 blank and 1 + 1 null. These guards confirm the setup before
  // the minutes are read.
  for (const auto& [k, nome] : cargos) {
    ASSERT_EQ(contar(k, "valido"), 5);
    ASSERT_EQ(contar(k, "branco"), 1);
    ASSERT_EQ(contar(k, "nulo"), 2);
  }
  for (bool ponderado : {false, true}) {
    SCOPED_TRACE(ponderado);
    Atual.ResultadoPonderado = ponderado;
    const QString texto =
        Plano(ferramentas::TextoPdf(Emitir(Ata(), v, QStringLiteral("ata_consulta_%1").arg(ponderado ? 1 : 0))));
    // The expected sentence is built from the raw counts, so the minutes must report plain counts
    // even in weighted mode.
    for (const auto& [k, nome] : cargos) {
      const QString frase = QStringLiteral("No cargo \"%1\", participaram 2 concorrentes. Este cargo não elege "
                                           "concorrentes: registrou %2 votos válidos, %3 em branco e %4 nulos, e "
                                           "nenhum vencedor é declarado.")
                                .arg(nome)
                                .arg(contar(k, "valido"))
                                .arg(contar(k, "branco"))
                                .arg(contar(k, "nulo"));
      EXPECT_TRUE(texto.contains(frase)) << frase.toStdString() << "\n---\n" << texto.toStdString();
    }
    // Two positions of 8 votes each: 16 in all, 10 valid, 2 blank and 4 null.
    EXPECT_TRUE(texto.contains(QStringLiteral("foram registrados 16 votos. Desses, 10 foram válidos, 2 foram em branco "
                                              "e 4 foram nulos.")))
        << texto.toStdString();
  }
}

// A position without a stored number of winners (older data) elects nobody in every document, as in
// the tally; the notice's rule for each number agrees with the winners the tally marks.
TEST_F(Prosa, NumeroDeEleitosIgualNoEditalNaApuracaoENaAta) {
  struct Caso {
    const char* nome;
    QVariant win;
    int marcados;          // winners the tally marks (three candidates with 3, 2 and 1 votes)
    const char* regra;     // the notice's sentence
    const char* ata;       // what the minutes say of the position
  };
  // Ana, Bia and Caio get 3, 2 and 1 of 6 valid votes. With one seat Ana wins at 50,00%; with two,
  // Bia joins at 33,33%. With NULL or 0 seats nobody is marked and the notice announces a
  // consultative vote.
  const Caso casos[] = {
      {"sem número", QVariant(), 0, "Você terá 1 voto. Este cargo não elege concorrentes: a votação é apenas consultiva.",
       "Este cargo não elege concorrentes: registrou 6 votos válidos"},
      {"zero", 0, 0, "Você terá 1 voto. Este cargo não elege concorrentes: a votação é apenas consultiva.",
       "Este cargo não elege concorrentes: registrou 6 votos válidos"},
      {"um", 1, 1, "Você terá 1 voto. Ao final, será eleito 1 concorrente.", "os vencedores foram: 1 — Ana (50,00%)."},
      {"dois", 2, 2, "Você terá 1 voto. Ao final, serão eleitos 2 concorrentes.",
       "os vencedores foram: 1 — Ana (50,00%), 2 — Bia (33,33%)."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const qint64 v = NovaVotacao();
    const qint64 g = NovoGrupo(v, QStringLiteral("G"));
    const qint64 k = NovoCargo(v, QStringLiteral("Presidente"), 1, c.win);
    Votar(v, g, k, NovoConcorrente(k, QStringLiteral("1"), QStringLiteral("Ana")), 3);
    Votar(v, g, k, NovoConcorrente(k, QStringLiteral("2"), QStringLiteral("Bia")), 2);
    Votar(v, g, k, NovoConcorrente(k, QStringLiteral("3"), QStringLiteral("Caio")), 1);
    // Only the voting id is set; every other choice keeps TEscolhasApuracao's default.
    TEscolhasApuracao e;
    e.idVotacao = v;
    // TApuracao::Apurar and ListarVencedoresDoCargo must mark the same number of winners for every
    // stored value.
    EXPECT_EQ(TApuracao::Apurar(e).Tabela(k).Vencedores().size(), static_cast<size_t>(c.marcados));
    EXPECT_EQ(ListarVencedoresDoCargo(v, k, false).size(), static_cast<size_t>(c.marcados));
    const QString edital = Plano(ferramentas::TextoPdf(Emitir(Edital(), v, QStringLiteral("edital_%1").arg(v))));
    EXPECT_TRUE(edital.contains(QStringLiteral("Cargo: Presidente ") + QString::fromUtf8(c.regra))) << edital.toStdString();
    const QString ata = Plano(ferramentas::TextoPdf(Emitir(Ata(), v, QStringLiteral("ata_%1").arg(v))));
    EXPECT_TRUE(ata.contains(QString::fromUtf8(c.ata))) << ata.toStdString();
  }
}

// ---- Dates in local time -------------------------------------------------------------------------------------

TEST_F(Prosa, InicioGuardadoEmUtcSaiNaDataLocal) {
  // Statuses 1 and 2 are both checked; status 0 is checked separately below.
  for (int status : {1, 2}) {
    SCOPED_TRACE(status);
    const qint64 v = NovaVotacao(QStringLiteral("Grêmio Estudantil"), status);
    // 00:30 UTC on 11/03 is 21:30 on 10/03 local. DataDoCartaz must give the local date of the
    // actual start, not the planned 09/03 and not the UTC day.
    Definir(v, QStringLiteral("data_inicio_real"), QStringLiteral("2026-03-11 00:30:00"));
    Definir(v, QStringLiteral("data_prevista"), QStringLiteral("2026-03-09"));
    EXPECT_EQ(DataDoCartaz(v), QDate(2026, 3, 10));
    const QString sufixo = QString::number(status);
    const QString edital = Plano(ferramentas::TextoPdf(Emitir(Edital(), v, QStringLiteral("edital") + sufixo)));
    EXPECT_TRUE(edital.contains(QStringLiteral("prevista para o dia 10/03/2026."))) << edital.toStdString();
    const QString ata = Plano(ferramentas::TextoPdf(Emitir(Ata(), v, QStringLiteral("ata") + sufixo)));
    EXPECT_TRUE(ata.contains(QStringLiteral("realizada em 10/03/2026.")));
    // An end of 02:00 UTC is 23:00 local on 10/03, 1 h 30 min after the start.
    Definir(v, QStringLiteral("data_fim_real"), QStringLiteral("2026-03-11 02:00:00"));
    const QString ata2 = Plano(ferramentas::TextoPdf(Emitir(Ata(), v, QStringLiteral("ata_fim") + sufixo)));
    EXPECT_TRUE(ata2.contains(QStringLiteral("teve início em 10/03/2026 às 21:30 e foi encerrada em 10/03/2026 às "
                                             "23:00, totalizando 1 h 30 min de duração.")))
        << ata2.toStdString();
    // Poster and booth sign print the local date; the UTC date 11/03 must appear nowhere.
    for (const auto& [f, nome] : {std::pair{Cartaz(), QStringLiteral("cartaz")}, std::pair{Cabine(), QStringLiteral("cabine")}}) {
      const QString t = Plano(ferramentas::TextoPdf(Emitir(f, v, nome + sufixo)));
      EXPECT_TRUE(t.contains(QStringLiteral("10/03/2026"))) << nome.toStdString();
      EXPECT_FALSE(t.contains(QStringLiteral("11/03/2026")));
    }
  }
  // In configuration the notice prints the planned date; without any date, today (local).
  const qint64 v = NovaVotacao(QStringLiteral("Outra"), 0);
  Definir(v, QStringLiteral("data_inicio_real"), QStringLiteral("2026-03-11 00:30:00"));
  Definir(v, QStringLiteral("data_prevista"), QStringLiteral("2026-03-20"));
  EXPECT_TRUE(Plano(ferramentas::TextoPdf(Emitir(Edital(), v, QStringLiteral("edital0")))).contains(QStringLiteral("dia 20/03/2026.")));
  const qint64 semData = NovaVotacao(QStringLiteral("Sem data"), 0);
  // 01:00 UTC on 01/07 is 22:00 on 30/06 local. A voting with no dates, and an id with no row at
  // all, both fall back to the local today.
  relogio.DefinirUtc(QDateTime(QDate(2026, 7, 1), QTime(1, 0), Qt::UTC));  // still 30/06 in São Paulo
  EXPECT_TRUE(Plano(ferramentas::TextoPdf(Emitir(Edital(), semData, QStringLiteral("edital_hoje")))).contains(QStringLiteral("dia 30/06/2026.")));
  EXPECT_EQ(DataDoCartaz(semData), QDate(2026, 6, 30));
  EXPECT_EQ(DataDoCartaz(9999), QDate(2026, 6, 30));  // no row
}

// ---- Call notice and checklist ----------------------------------------------------------------------------------

TEST_F(Prosa, EditalTextosESecoes) {
  // Identification on, one group with one voter, a position with 2 seats, 3 votes and repetition,
  // a blank candidate, and a second position with no candidates.
  const qint64 v = NovaVotacao();
  Definir(v, QStringLiteral("identifica_eleitor"), 1);
  const qint64 g = NovoGrupo(v, QStringLiteral("9º ano A"));
  NovoEleitor(v, g, QStringLiteral("Ana"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1, 2, 3, 1);
  NovoConcorrente(c, QStringLiteral("10"), QStringLiteral("Ana Lima"), QStringLiteral("Chapa Azul"));
  NovoConcorrente(c, QStringLiteral("  "), QStringLiteral("  "));
  NovoCargo(v, QStringLiteral("Vice"), 2);
  // With no institution, the opening reads "A instituição responsável".
  InstituicaoAtual.clear();
  const QString t = Plano(ferramentas::TextoPdf(Emitir(Edital(), v, QStringLiteral("edital"))));
  for (const QString& s : {
           QStringLiteral("A instituição responsável convoca você para participar da votação \"Grêmio Estudantil\", prevista "
                          "para o dia 10/03/2026. Veja abaixo os convocados, os cargos e os concorrentes. Para participar, é "
                          "obrigatória a identificação do eleitor por meio de seu documento."),
           QStringLiteral("1) Convocados Nesta eleição, participarão 1 grupo, totalizando 1 eleitor. Os grupos convocados são: "
                          "9º ano A. Lembrete: é obrigatória"),
           QStringLiteral("2) Cargos e concorrentes A seguir"),
           QStringLiteral("Cargo: Presidente Você terá 3 votos. Ao final, serão eleitos 2 concorrentes. É permitido repetir o "
                          "mesmo concorrente, se desejar."),
           QStringLiteral("Cargo: Vice Você terá 1 voto. Ao final, será eleito 1 concorrente. • Nenhum concorrente cadastrado."),
           QStringLiteral("3) Observações Recomenda-se que todos os participantes compareçam com antecedência."),
       })
    EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n---\n" << t.toStdString();
  // Candidates by number: the blank one first with "—" for number and name, then the legenda in parentheses.
  EXPECT_TRUE(QString(t).remove(QLatin1Char(' ')).contains(QStringLiteral("•———•10—AnaLima(ChapaAzul)Cargo:Vice")));
  // Identification off: only the sentence; no positions: the sentence of none.
  const qint64 v2 = NovaVotacao();
  NovoGrupo(v2, QStringLiteral("Oculto"));
  const QString t2 = Plano(ferramentas::TextoPdf(Emitir(Edital(), v2, QStringLiteral("edital2"))));
  EXPECT_TRUE(t2.contains(QStringLiteral("1) Convocados Você está convocado(a) a votar. Todos os eleitores aptos da "
                                         "instituição podem participar. 2) Cargos")));
  EXPECT_TRUE(t2.contains(QStringLiteral("No momento, não há cargos cadastrados para esta votação.")));
  EXPECT_FALSE(t2.contains(QStringLiteral("Oculto")));
  EXPECT_TRUE(t2.contains(QStringLiteral("Veja abaixo os convocados, os cargos e os concorrentes. 1)")));
  // No groups nor voters with identification on.
  const qint64 v3 = NovaVotacao();
  Definir(v3, QStringLiteral("identifica_eleitor"), 1);
  EXPECT_TRUE(Plano(ferramentas::TextoPdf(Emitir(Edital(), v3, QStringLiteral("edital3"))))
                  .contains(QStringLiteral("participarão 0 grupos, totalizando 0 eleitores.")));
}

// Group names and candidates that share a number read in Portuguese order, as in the attendance list
// (the database's plain order gives "Bruno, Zélia, Álvaro, Ônibus, ética").
TEST_F(Prosa, EditalGruposEConcorrentesEmOrdemPortuguesa) {
  const qint64 v = NovaVotacao();
  Definir(v, QStringLiteral("identifica_eleitor"), 1);
  // Inserted out of order, so only a Portuguese-aware sort gives Álvaro, Bruno, ética, Ônibus,
  // Zélia: accents and case do not push a name to the end.
  for (const char* nome : {"Bruno", "Zélia", "Álvaro", "Ônibus", "ética"}) NovoGrupo(v, QString::fromUtf8(nome));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  // Two candidates share number 10 and are then ordered by name, and "05" sorts before "10".
  NovoConcorrente(c, QStringLiteral("10"), QStringLiteral("Zélia Prado"));
  NovoConcorrente(c, QStringLiteral("10"), QStringLiteral("Álvaro Lima"));
  NovoConcorrente(c, QStringLiteral("05"), QStringLiteral("Ônix"));
  const QString t = Plano(ferramentas::TextoPdf(Emitir(Edital(), v, QStringLiteral("edital_ordem"))));
  EXPECT_TRUE(t.contains(QStringLiteral("Os grupos convocados são: Álvaro, Bruno, ética, Ônibus, Zélia. Lembrete:")))
      << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("• 05 — Ônix • 10 — Álvaro Lima • 10 — Zélia Prado"))) << t.toStdString();
}

TEST_F(Prosa, EditalLongoEChecklistContinuamSemPartirBlocos) {
  const qint64 v = NovaVotacao();
  Definir(v, QStringLiteral("identifica_eleitor"), 1);
  QStringList grupos;
  // 40 long group names are enough to force the notice onto more than one page.
  for (int i = 0; i < 40; ++i) {
    grupos << QStringLiteral("Turma %1 do período integral").arg(100 + i);
    NovoGrupo(v, grupos.back());
  }
  QStringList itens;
  // 6 positions with 6 candidates each, all with long names and a legenda. itens keeps the bullet
  // text each must show, in the form "number — name (legenda)".
  for (int k = 0; k < 6; ++k) {
    const qint64 c = NovoCargo(v, QStringLiteral("Cargo número %1").arg(k + 1), k + 1);
    for (int j = 0; j < 6; ++j) {
      const QString nome = QStringLiteral("Concorrente %1%2 com um nome bastante comprido para ocupar espaço").arg(k).arg(j);
      NovoConcorrente(c, QStringLiteral("%1%2").arg(k).arg(j), nome, QStringLiteral("Legenda da chapa %1").arg(j));
      itens << QStringLiteral("%1%2 — ").arg(k).arg(j) + nome + QStringLiteral(" (Legenda da chapa %1)").arg(j);
    }
  }
  const QString edital = Emitir(Edital(), v, QStringLiteral("edital_longo"));
  // At least two pages are required before the continuation checks mean anything.
  const int n = Paginas(edital);
  ASSERT_GE(n, 2);
  std::vector<QString> paginas;
  for (int p = 1; p <= n; ++p) paginas.push_back(Plano(ferramentas::TextoPdf(edital, p)));
  // Only pages after the first repeat the header and are marked "Continuação".
  EXPECT_FALSE(paginas[0].contains(QStringLiteral("Continuação")));
  for (int p = 1; p < n; ++p) {
    EXPECT_TRUE(paginas[p].contains(QStringLiteral("Edital de Convocação")));  // the header again
    EXPECT_TRUE(paginas[p].contains(QStringLiteral("Continuação"))) << p;
  }
  // A block counts as whole if one page's text contains it in full; a block split across a page
  // break matches no single page.
  auto inteiroNumaPagina = [&](const QString& bloco) {
    for (const QString& pg : paginas)
      if (pg.contains(bloco)) return true;
    return false;
  };
  for (const QString& i : itens) EXPECT_TRUE(inteiroNumaPagina(QStringLiteral("• ") + i)) << i.toStdString();
  // Every group name printed once, each packed line ending in ".".
  QString todas;
  for (const QString& pg : paginas) todas += pg + QLatin1Char(' ');
  for (const QString& g : grupos) EXPECT_EQ(todas.count(g), 1) << g.toStdString();
  EXPECT_TRUE(todas.contains(grupos.back() + QStringLiteral(". Lembrete")));
  // The raw extraction keeps line breaks, so each packed line of group names can be checked for
  // its closing ".".
  const QString texto = ferramentas::TextoPdf(edital);
  for (const QString& linha : texto.split(QLatin1Char('\n')))
    if (linha.startsWith(QStringLiteral("Turma "))) {
      EXPECT_TRUE(linha.trimmed().endsWith(QLatin1Char('.'))) << linha.toStdString();
    }

  // The checklist: intro and the 29 items in order, each whole on one page, the first page without
  // "Continuação".
  InstituicaoAtual = QStringLiteral("Escola   com\tespaços");
  const QString check = Emitir(Checklist(), v, QStringLiteral("checklist"));
  const int nc = Paginas(check);
  ASSERT_GE(nc, 2);
  std::vector<QString> pc;
  for (int p = 1; p <= nc; ++p) pc.push_back(Plano(ferramentas::TextoPdf(check, p)));
  EXPECT_TRUE(pc[0].contains(QStringLiteral("Use este checklist para preparar a votação com antecedência. Marque cada item "
                                            "conforme for concluído.")));
  EXPECT_TRUE(pc[0].contains(QStringLiteral("Escola com espaços")));
  EXPECT_FALSE(pc[0].contains(QStringLiteral("Continuação")));
  for (int p = 1; p < nc; ++p) EXPECT_TRUE(pc[p].startsWith(QStringLiteral("Continuação")) || pc[p].contains(QStringLiteral("Continuação")));
  // The items are in order, with a cursor of page and offset. Each item is searched from the
  // cursor, moving to the start of later pages until it is found, so an item found only on an
  // earlier page fails.
  const QStringList lista = ItensDoChecklist();
  ASSERT_EQ(lista.size(), 29);
  int pagina = 0;
  qsizetype pos = 0;
  for (const QString& i : lista) {
    // In order: each item after the previous one, on the same page or a later one.
    while (pagina < nc && pc[pagina].indexOf(i, pos) < 0) {
      ++pagina;
      pos = 0;
    }
    ASSERT_LT(pagina, nc) << i.toStdString();
    // The cursor moves past the end of the item just found, so the next item must begin after it.
    pos = pc[pagina].indexOf(i, pos) + i.size();
  }
}

// GerarChecklist returns the page model without saving, so boxes and their positions can be read
// from its elements directly.
TEST_F(Prosa, ChecklistCaixasEAvancos) {
  TOpcoesImpressao o = Opcoes();
  // The title's runs of blanks and tabs must collapse to single blanks in the document title.
  o.TituloVotacao = QStringLiteral("  Grêmio \t  2026 ");
  TDocumentoPtr doc = GerarChecklist(0, o);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Titulo, QStringLiteral("Ciranduvel – Checklist – Grêmio 2026"));
  EXPECT_EQ(doc->Assunto, QStringLiteral("DOC-02 — Checklist de Preparação"));
  EXPECT_EQ(doc->PalavrasChave, QStringLiteral("Ciranduvel; Checklist; Preparação; Votação"));
  // Checkboxes are told apart from other rectangles by their exact 5.4 by 5.4 size, and there must
  // be one per checklist item.
  int caixas = 0;
  std::vector<double> ys;
  for (const auto& p : doc->Paginas)
    for (const auto& e : p->Elementos)
      if (const auto* r = dynamic_cast<const TElementoRetangulo*>(e.get()); r && r->Largura == 5.4 && r->Altura == 5.4) {
        ++caixas;
        ys.push_back(r->Y);
      }
  EXPECT_EQ(caixas, 29);
  // A one-line item advances 7.1 mm (5.1 + 2) on the same page.
  ASSERT_GE(ys.size(), 2u);
  EXPECT_NEAR(ys[1] - ys[0], 7.1, 1e-9);
}

// ---- Poster and booth sign ---------------------------------------------------------------------------------------

TEST_F(Prosa, CartazECabinePaginaQrETituloCentrado) {
  // Decoding the QR needs zbarimg, so without it the whole test is skipped.
  if (!ferramentas::Tem(QStringLiteral("zbarimg"))) GTEST_SKIP() << "zbarimg missing";
  // Status 0, with positions holding 3 and 2 candidates, gives the poster's "5 concorrentes
  // disputam 2 cargos" sentence.
  const qint64 v = NovaVotacao(QStringLiteral("Grêmio Estudantil"), 0);
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 c2 = NovoCargo(v, QStringLiteral("Vice"), 2);
  for (int i = 0; i < 3; ++i) NovoConcorrente(c, QString::number(i), QStringLiteral("P"));
  for (int i = 0; i < 2; ++i) NovoConcorrente(c2, QString::number(i), QStringLiteral("V"));
  // Renders page 1 to a PNG next to the PDF, and zbarimg with -q --raw prints only the decoded
  // data. A page with no code gives an empty string, which the link-off case expects.
  auto lerQr = [&](const QString& pdf) {
    const QString prefixo = pdf + QStringLiteral("_pg");
    ferramentas::PaginaComoImagem(pdf, 1, 150, prefixo);
    return ferramentas::Rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), prefixo + QStringLiteral(".png")})
        .trimmed();
  };
  struct Caso {
    const char* nome;
    int usarLink;
    QVariant qr;
    QString lido;
  };
  const QString link = QStringLiteral("https://votar.exemplo.org/gremio");
  // A stored PNG is printed as stored, so its own address is read back. A stored non-PNG, or no
  // image, falls back to a code for the link. With the link off, no code is printed even though an
  // image is stored.
  const std::vector<Caso> casos{
      {"imagem guardada", 1, QRCodePngStream(QStringLiteral("https://guardado.exemplo.org/qr"), 300),
       QStringLiteral("https://guardado.exemplo.org/qr")},
      {"guardada que não é PNG", 1, QByteArray("GIF89a não é png"), link},
      {"sem imagem", 1, QVariant(), link},
      {"link desligado", 0, QRCodePngStream(QStringLiteral("https://guardado.exemplo.org/qr"), 300), QString()},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // The same voting is reused, so every column is rewritten in each case, including setting
    // QRcode back to NULL.
    Definir(v, QStringLiteral("usarlink"), k.usarLink);
    Definir(v, QStringLiteral("link"), link);
    Definir(v, QStringLiteral("tlink"), QStringLiteral("Vote pelo celular"));
    Definir(v, QStringLiteral("QRcode"), k.qr);
    for (const auto& [f, nome] : {std::pair{Cartaz(), QStringLiteral("cartaz")}, std::pair{Cabine(), QStringLiteral("cabine")}}) {
      SCOPED_TRACE(nome.toStdString());
      // The case's index from pointer arithmetic keeps each case's PDFs apart.
      const QString pdf = Emitir(f, v, nome + QString::number(&k - casos.data()));
      ASSERT_FALSE(pdf.isEmpty());
      const QString info = ferramentas::Rodar(QStringLiteral("pdfinfo"), {pdf});
      // 842 by 595 points is an A4 page in landscape.
      EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts"))) << info.toStdString();
      EXPECT_EQ(Paginas(pdf), 1);
      EXPECT_EQ(lerQr(pdf), k.lido);
      const QString t = Plano(ferramentas::TextoPdf(pdf));
      // No "página" text: the footer prints no page number.
      EXPECT_FALSE(t.contains(QStringLiteral("página")));
      EXPECT_EQ(t.contains(QStringLiteral("Vote pelo celular")), k.usarLink == 1);
      EXPECT_EQ(t.contains(link), k.usarLink == 1);  // the centre footer carries the link
      if (nome == QStringLiteral("cartaz")) {
        EXPECT_TRUE(t.contains(QStringLiteral("5 concorrentes disputam 2 cargos: Presidente e Vice.")));
        EXPECT_TRUE(t.contains(QStringLiteral("Participe!")));
        EXPECT_TRUE(info.contains(QStringLiteral("Ciranduvel – DIV-01 Cartaz – Grêmio Estudantil")));
      } else {
        EXPECT_TRUE(t.contains(QStringLiteral("CABINE DE")));
        EXPECT_FALSE(t.contains(QStringLiteral("Participe!")));
        EXPECT_FALSE(t.contains(QStringLiteral("disputam")));
        EXPECT_TRUE(info.contains(QStringLiteral("Ciranduvel – DIV-03 Cabine – Grêmio Estudantil")));
      }
      // The title's line is centred on the page within 2 mm.
      double xMin = 1e9, xMax = -1e9;
      for (const TPalavra& p : PalavrasPdf(pdf))
        if (p.texto == QStringLiteral("Grêmio") || p.texto == QStringLiteral("Estudantil")) {
          xMin = std::min(xMin, p.xMin);
          xMax = std::max(xMax, p.xMax);
        }
      ASSERT_LT(xMin, xMax);
      EXPECT_NEAR((xMin + xMax) / 2, 297 * kPt / 2, 2 * kPt);
    }
  }
}

// A title too long for two lines at 60 points, on a palette whose theme colour is too light to
// read.
TEST_F(Prosa, CartazTituloEscurecidoEQrNoCanto) {
  const QString titulo = QStringLiteral("Um título muito comprido que certamente não cabe em duas linhas de "
                                        "sessenta pontos no cartaz de divulgação da votação");
  const qint64 v = NovaVotacao(titulo, 0);
  Definir(v, QStringLiteral("usarlink"), 1);
  Definir(v, QStringLiteral("link"), QStringLiteral("https://a.org"));
  // A theme colour too light to read (the monochrome palette's white) darkens the title only.
  TOpcoesImpressao o = Opcoes();
  // ModoCor 1 with CarregarOpcoesImpressao on the voting; the ASSERT confirms the theme colour is
  // too light, which the darkening checks below need.
  o.ModoCor = 1;
  CarregarOpcoesImpressao(v, o, 0x336699);
  ASSERT_TRUE(CorMuitoClara(PaletaDoModelo(o).CorTema));
  TDocumentoPtr doc = GerarCartaz(v, o);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->Paginas.size(), 1u);
  const TPagina& p = *doc->Paginas[0];
  EXPECT_EQ(p.Orientacao, 1);
  EXPECT_DOUBLE_EQ(p.Largura, 297);
  // The centre footer is the link behind the marker prefix; with the link off below, only the
  // prefix remains.
  EXPECT_EQ(doc->RodapeCentro, QStringLiteral("@@NOPAG@@https://a.org"));
  TColor corTitulo = 0, corParticipe = 0;
  QStringList linhasTitulo;
  int tamanhoTitulo = 0;
  const TElementoImagem* qr = nullptr;
  // Title lines are found as texts of 30 points or more whose text is part of the title. The QR is
  // the image 34 mm wide.
  for (const auto& e : p.Elementos) {
    if (const auto* t = dynamic_cast<const TElementoTexto*>(e.get())) {
      if (t->Tamanho >= 30 && titulo.contains(t->Texto)) {
        linhasTitulo << t->Texto;
        tamanhoTitulo = t->Tamanho;
        corTitulo = t->Cor;
      }
      if (t->Texto == QStringLiteral("Participe!")) corParticipe = t->Cor;
    }
    if (const auto* i = dynamic_cast<const TElementoImagem*>(e.get()); i && i->Largura == 34) qr = i;
  }
  // Too long for two lines of 60 points: the largest size at which it wraps into the lines that the
  // height of the block's two lines of 60 points holds (0.42 x the size a line), every word printed,
  // larger than the 30 points of one line at half the size.
  EXPECT_GT(tamanhoTitulo, 30);
  EXPECT_LT(tamanhoTitulo, 60);
  EXPECT_GT(linhasTitulo.size(), 2);
  // Lines times size must not pass two lines of 60, that is lines × size ≤ 120. For example, 3
  // lines at 40 points gives exactly 120, while 3 at 42 would not fit.
  EXPECT_LE(linhasTitulo.size() * 0.42 * tamanhoTitulo, 2 * 0.42 * 60 + 1e-9);
  EXPECT_EQ(linhasTitulo.join(QLatin1Char(' ')), titulo);
  EXPECT_EQ(corParticipe, PaletaDoModelo(o).CorTema);
  EXPECT_NE(corTitulo, corParticipe);
  EXPECT_FALSE(CorMuitoClara(corTitulo));
  ASSERT_NE(qr, nullptr);
  // 253 + 34 = 287 mm, so the square ends at the 10 mm right margin of the 297 mm page.
  EXPECT_DOUBLE_EQ(qr->X, 253);
  EXPECT_DOUBLE_EQ(qr->Y, 158);
  // The booth sign's square is 30 mm wide at 257, which also ends at 287 mm, 4 mm lower at 162.
  TDocumentoPtr cab = GerarCabine(v, o);
  bool achou = false;
  for (const auto& e : cab->Paginas[0]->Elementos)
    if (const auto* i = dynamic_cast<const TElementoImagem*>(e.get()); i && i->Largura == 30) {
      achou = true;
      EXPECT_DOUBLE_EQ(i->X, 257);
      EXPECT_DOUBLE_EQ(i->Y, 162);
    }
  EXPECT_TRUE(achou);
  // Turning the link off, with options loaded again, leaves the booth sign's centre footer as the
  // bare prefix.
  Definir(v, QStringLiteral("usarlink"), 0);
  TOpcoesImpressao semLink = Opcoes();
  CarregarOpcoesImpressao(v, semLink, 0x336699);
  EXPECT_EQ(GerarCabine(v, semLink)->RodapeCentro, QStringLiteral("@@NOPAG@@"));
}

TEST_F(Prosa, CartazECabineMostramCadaPalavraDentroDaPagina) {
  // Realistic upper-case texts of 40 characters, the widest title (40 "W") and a positions sentence of
  // three long names: brought down in size, every word is printed, inside the page's side margins.
  const QString w40(40, QLatin1Char('W'));
  const QStringList cargos{QStringLiteral("CONSELHEIRO REPRESENTANTE DOS ESTUDANTES"),
                           QStringLiteral("REPRESENTANTE DOS PROFESSORES DO CAMPUS"),
                           QStringLiteral("SERVIDORES UNIVERSITÁRIOS DO CAMPUS")};
  const QString frase = QStringLiteral("6 concorrentes disputam 3 cargos: ") + cargos[0] + QStringLiteral(", ") +
                        cargos[1] + QStringLiteral(" e ") + cargos[2] + QLatin1Char('.');
  // A long upper-case institution that must still appear whole on both documents.
  InstituicaoAtual = QStringLiteral("INSTITUTO FEDERAL DE EDUCAÇÃO, CIÊNCIA E TECNOLOGIA DO NORTE DE MINAS GERAIS");
  const struct {
    QString titulo;
    bool inteiro;  // every word of the title printed (else one word wider than the page, cut with "…")
  } casos[] = {{QStringLiteral("CONSELHEIRO REPRESENTANTE DOS ESTUDANTES"), true},
               {QStringLiteral("ELEIÇÃO PARA REPRESENTANTES DE MEMBROS M"), true},
               {w40, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.titulo.toStdString());
    // All three titles are exactly 40 characters, so only their word widths differ.
    ASSERT_EQ(c.titulo.size(), 40);
    const qint64 v = NovaVotacao(c.titulo, 0);
    for (int i = 0; i < 3; ++i) {
      const qint64 k = NovoCargo(v, cargos[i], i + 1);
      NovoConcorrente(k, QString::number(10 + i), QStringLiteral("Ana"));
      NovoConcorrente(k, QString::number(20 + i), QStringLiteral("Bia"));
    }
    // The sentence is confirmed first, so the check that it is printed compares against the real
    // text.
    ASSERT_EQ(FraseCargos(v), frase);
    for (const auto& [f, nome] : {std::pair{Cartaz(), QStringLiteral("cartaz")}, std::pair{Cabine(), QStringLiteral("cabine")}}) {
      SCOPED_TRACE(nome.toStdString());
      const QString pdf = Emitir(f, v, nome + QString::number(&c - casos));
      ASSERT_FALSE(pdf.isEmpty());
      const QString t = Plano(ferramentas::TextoPdf(pdf));
      EXPECT_TRUE(t.contains(InstituicaoAtual)) << t.toStdString();
      if (c.inteiro) {
        EXPECT_TRUE(t.contains(c.titulo)) << t.toStdString();
      } else {
        EXPECT_TRUE(t.contains(QStringLiteral("WWWW…"))) << t.toStdString();
      }
      // The positions sentence belongs to the poster only, and "CABINE DE VOTAÇÃO" to the booth
      // sign only.
      EXPECT_EQ(t.contains(frase), nome == QStringLiteral("cartaz")) << t.toStdString();
      EXPECT_EQ(t.contains(QStringLiteral("CABINE DE VOTAÇÃO")), nome == QStringLiteral("cabine")) << t.toStdString();
      const auto palavras = ferramentas::PalavrasComCaixa(pdf);
      ASSERT_FALSE(palavras.empty());
      for (const auto& w : palavras) {
        // Inside the 842 x 595 point page, and inside its 10 mm side margins (but for the point a
        // line's place is rounded to): the 40 "W" cut with "…" on the booth sign ran 7 points past.
        const std::string caixa = w.texto.toStdString() + " [" + std::to_string(w.xMin) + ", " +
                                  std::to_string(w.yMin) + " – " + std::to_string(w.xMax) + ", " +
                                  std::to_string(w.yMax) + "]";
        EXPECT_TRUE(w.xMin >= 0 && w.xMax <= 842 && w.yMin >= 0 && w.yMax <= 595) << caixa;
        // 10 mm and 287 mm in points, each with one point of tolerance, are the side margins.
        EXPECT_TRUE(w.xMin >= 10 * kPt - 1 && w.xMax <= 287 * kPt + 1) << caixa;
      }
    }
  }
}

// A text that its block holds on its lines at the block's size is printed at that size, wrapped, not
// brought down to one line (a poster is read from across the room): the positions sentence of 113
// characters at 18 points on two lines (it printed at 10 on one), a title of 40 characters on two
// lines at the booth sign's 44 points (it printed at 30 on one) and at 48 on the poster, the largest
// size of its 60 at which it wraps into its two lines.
TEST_F(Prosa, CartazECabineQuebramAntesDeEncolher) {
  const QString titulo = QStringLiteral("CONSELHEIRO REPRESENTANTE DOS ESTUDANTES");
  const QStringList cargos{QStringLiteral("PRESIDENTE DO GRÊMIO ESTUDANTIL"), QStringLiteral("VICE-PRESIDENTE DO GRÊMIO"),
                           QStringLiteral("DIRETORA DE ARTES")};
  const qint64 v = NovaVotacao(titulo, 0);
  for (int i = 0; i < 3; ++i) {
    const qint64 k = NovoCargo(v, cargos[i], i + 1);
    NovoConcorrente(k, QString::number(10 + i), QStringLiteral("Ana"));
    NovoConcorrente(k, QString::number(20 + i), QStringLiteral("Bia"));
  }
  // The positions sentence of these three names is 113 characters.
  const QString frase = FraseCargos(v);
  ASSERT_EQ(frase.size(), 113);
  ASSERT_EQ(titulo.size(), 40);
  // A word's box is as tall as the face's ascent and descent: 1.117 x the size for the documents' sans.
  constexpr double kAlturaPorPonto = (1854.0 + 434.0) / 2048.0;
  const struct {
    const char* nome;
    TEmitir emitir;
    QString texto;
    double tamanho;  // the size the text takes, within half a point
  } casos[] = {{"cartaz, frase", Cartaz(), frase, 18},
               {"cartaz, título", Cartaz(), titulo, 48},
               {"cabine, título", Cabine(), titulo, 44}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The first six characters of the case name, "cartaz" or "cabine", plus the case index name
    // the file.
    const QString pdf = Emitir(c.emitir, v, QString::fromUtf8(c.nome).left(6) + QString::number(&c - casos));
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<TPalavra> palavras = PalavrasPdf(pdf);
    const QStringList procuradas = c.texto.split(QLatin1Char(' '));
    // The text's words in a run, as its lines were written.
    size_t inicio = palavras.size();
    for (size_t i = 0; i + procuradas.size() <= palavras.size() && inicio == palavras.size(); ++i) {
      bool todas = true;
      for (qsizetype j = 0; j < procuradas.size() && todas; ++j) todas = palavras[i + j].texto == procuradas[j];
      if (todas) inicio = i;
    }
    ASSERT_LT(inicio, palavras.size()) << Plano(ferramentas::TextoPdf(pdf)).toStdString();
    QSet<int> linhas;
    for (qsizetype j = 0; j < procuradas.size(); ++j) {
      const TPalavra& p = palavras[inicio + j];
      // Box height divided by 1.117 gives the size. For example, an 18-point word is about 20.1
      // points tall.
      EXPECT_NEAR((p.yMax - p.yMin) / kAlturaPorPonto, c.tamanho, 0.5) << p.texto.toStdString();
      EXPECT_TRUE(p.xMin >= 10 * kPt - 1 && p.xMax <= 287 * kPt + 1) << p.texto.toStdString();
      // Words of one line share a top edge, so rounding yMin groups them. Two distinct values mean
      // two lines.
      linhas.insert(qRound(p.yMin));
    }
    EXPECT_EQ(linhas.size(), 2);
  }
}

// ---- Footer link and QR caption ------------------------------------------------------------------------------------

namespace {

// The words of a page's footer (under the rule the footer draws 16 mm above the page's bottom edge).
std::vector<TPalavra> PalavrasDoRodape(const QString& pdf, double alturaPt) {
  // 17 mm above the bottom, one more than the rule's 16, so footer words reaching just above the
  // rule are still taken.
  std::vector<TPalavra> r;
  for (const TPalavra& p : PalavrasPdf(pdf))
    if (p.yMin >= alturaPt - 17 * kPt) r.push_back(p);
  return r;
}

// Strict comparisons: boxes that only share an edge do not count as overlapping.
bool Sobrepostas(const TPalavra& a, const TPalavra& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

}  // namespace

// The footer prints the election's link whole, as people type it: one line at the largest size that
// holds it, else more lines, broken after a "/" or a "-" (anywhere only when it must), never cut with
// "…"; inside the page's 12 mm side margins, above its bottom edge, no line over another.
TEST_F(Prosa, RodapeImprimeOLinkInteiro) {
  const QString link100 =
      QStringLiteral("https://www.associacaojardimacacias.org.br/eleicao-2026/acompanhamento-em-tempo-real/resultado-final");
  ASSERT_EQ(link100.size(), 100);
  // The longest link the program prints (its QR code holds 154 bytes), and one without "/" or "-" to
  // break at after its host.
  QString link154 = QStringLiteral("https://votacao.sindicatodosservidoresmunicipais.org.br/assembleia-geral-extraordinaria/");
  while (link154.size() < 154) link154 += QStringLiteral("resultado");
  link154.truncate(154);
  // After the host there is only "?" and letters, so the footer has no "/" or "-" to break at and
  // must break anywhere.
  QString semBarras = QStringLiteral("https://eleicao.exemplo.org/?");
  while (semBarras.size() < 140) semBarras += QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  semBarras.truncate(140);
  const qint64 v = NovaVotacao();
  // One position with one candidate, so every document has content to emit.
  NovoConcorrente(NovoCargo(v, QStringLiteral("Presidente"), 1), QStringLiteral("1"), QStringLiteral("Ana"));
  Definir(v, QStringLiteral("usarlink"), 1);
  Definir(v, QStringLiteral("tlink"), QStringLiteral("Acompanhe"));
  const struct {
    const char* nome;
    TEmitir emitir;
    double largura, altura;  // the page, in points
    double terco;            // where the link's third of the footer starts: the right one, or the centre one
  } documentos[] = {{"edital", Edital(), 595, 842, 396},    {"ata", Ata(), 595, 842, 396},
                    {"checklist", Checklist(), 595, 842, 396}, {"cartaz", Cartaz(), 842, 595, 280},
                    {"cabine", Cabine(), 842, 595, 280}};
  for (const QString& link : {link100, link154, semBarras}) {
    SCOPED_TRACE(link.toStdString());
    // All three links are ones the program accepts for its QR code.
    ASSERT_TRUE(CabeNoQRCode(link));
    Definir(v, QStringLiteral("link"), link);
    for (const auto& doc : documentos) {
      SCOPED_TRACE(doc.nome);
      // The document name plus the link's length (100, 154 or 140) names each file.
      const QString pdf = Emitir(doc.emitir, v, QString::fromUtf8(doc.nome) + QString::number(link.size()));
      ASSERT_FALSE(pdf.isEmpty());
      const std::vector<TPalavra> rodape = PalavrasDoRodape(pdf, doc.altura);
      ASSERT_FALSE(rodape.empty());
      QString lido;
      for (const TPalavra& p : rodape) {
        const std::string caixa = p.texto.toStdString() + " [" + std::to_string(p.xMin) + ", " + std::to_string(p.yMin) +
                                  " – " + std::to_string(p.xMax) + ", " + std::to_string(p.yMax) + "]";
        EXPECT_FALSE(p.texto.contains(QStringLiteral("…"))) << caixa;
        EXPECT_TRUE(p.xMin >= 12 * kPt - 1 && p.xMax <= doc.largura - 12 * kPt + 1) << caixa;
        EXPECT_LE(p.yMax, doc.altura - 4 * kPt) << caixa;
        for (const TPalavra& q : rodape) {
          if (&q == &p) continue;
          EXPECT_FALSE(Sobrepostas(p, q)) << caixa << " / " << q.texto.toStdString();
        }
        // Words inside the link's third are joined without blanks. Since the link has none, its
        // broken lines must reassemble into it exactly. 396 is about two thirds of 595, and 280
        // one third of 842.
        if (p.xMin >= doc.terco - 1 && p.xMax <= doc.terco + doc.largura / 3 + 1) lido += p.texto;
      }
      EXPECT_EQ(lido.toStdString(), link.toStdString());
    }
  }
}

// The QR code's caption of the poster and the booth sign is measured as the PDF prints it: centred over
// the square, moved left where it would pass the page's 10 mm margin, never past it, every word of a
// caption that fits printed, the code still read. The caption of the documents' header ends where it
// should too, inside their 12 mm margin.
TEST_F(Prosa, LegendaDoQrFicaDentroDasMargens) {
  // Here zbarimg is optional: without it the caption checks still run and only the decoding is
  // skipped.
  const bool zbar = ferramentas::Tem(QStringLiteral("zbarimg"));
  const qint64 v = NovaVotacao();
  const QString link = QStringLiteral("https://votar.exemplo.org/gremio");
  Definir(v, QStringLiteral("usarlink"), 1);
  Definir(v, QStringLiteral("link"), link);
  const struct {
    QString legenda;
    bool inteira;  // every word printed (else a word wider than the caption, cut with "…")
  } casos[] = {{QStringLiteral("Acesse"), true},
               {QStringLiteral("Aponte a câmera do celular para votar"), true},
               {QStringLiteral("ACOMPANHE A APURAÇÃO AO VIVO PELO CELULAR"), true},
               {QStringLiteral("APONTE A CÂMERA DO CELULAR PARA O CÓDIGO E ACOMPANHE A APURAÇÃO AO VIVO"), true},
               {QString(40, QLatin1Char('W')), true},
               {QString(60, QLatin1Char('W')), false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legenda.toStdString());
    Definir(v, QStringLiteral("tlink"), c.legenda);
    {
      // Every word of the notice must lie between 12 and 198 mm, within half a point, which is the
      // 12 mm margins of a 210 mm page.
      const QString pdf = Emitir(Edital(), v, QStringLiteral("edital") + QString::number(&c - casos));
      ASSERT_FALSE(pdf.isEmpty());
      for (const TPalavra& p : PalavrasPdf(pdf))
        EXPECT_TRUE(p.xMin >= 12 * kPt - 0.5 && p.xMax <= 198 * kPt + 0.5) << p.texto.toStdString() << " " << p.xMax;
    }
    // The QR's top edges, 158 and 162 mm, are the element positions that
    // CartazTituloEscurecidoEQrNoCanto checks.
    for (const auto& [f, nome, topoQr] : {std::tuple{Cartaz(), QStringLiteral("cartaz"), 158.0},
                                          std::tuple{Cabine(), QStringLiteral("cabine"), 162.0}}) {
      SCOPED_TRACE(nome.toStdString());
      const QString pdf = Emitir(f, v, nome + QString::number(&c - casos));
      ASSERT_FALSE(pdf.isEmpty());
      QStringList legenda;
      for (const TPalavra& p : PalavrasPdf(pdf)) {
        const std::string caixa = p.texto.toStdString() + " [" + std::to_string(p.xMin) + ", " + std::to_string(p.yMin) +
                                  " – " + std::to_string(p.xMax) + ", " + std::to_string(p.yMax) + "]";
        EXPECT_TRUE(p.xMin >= 10 * kPt - 0.5 && p.xMax <= 287 * kPt + 0.5) << caixa;
        // The caption's words: in the 7 mm above the square, right of the page's middle.
        if (p.xMin > 150 * kPt && p.yMin >= (topoQr - 7.5) * kPt && p.yMax <= topoQr * kPt + 0.5) legenda << p.texto;
      }
      if (c.inteira) {
        EXPECT_EQ(legenda.join(QLatin1Char(' ')).toStdString(), c.legenda.toStdString());
      } else {
        // The 60 "W" caption cannot fit, so the joined words must end in "…".
        EXPECT_TRUE(legenda.join(QString()).endsWith(QStringLiteral("…"))) << legenda.join(QLatin1Char(' ')).toStdString();
      }
      if (zbar) {
        const QString prefixo = pdf + QStringLiteral("_pg");
        ferramentas::PaginaComoImagem(pdf, 1, 150, prefixo);
        EXPECT_EQ(ferramentas::Rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                                 prefixo + QStringLiteral(".png")})
                      .trimmed(),
                  link);
      }
    }
  }
}

// ---- Voter cards ---------------------------------------------------------------------------------------------------

TEST_F(Prosa, TitulosPaginasOrdemGrupoENomeLongo) {
  struct Caso {
    int eleitores, paginas;
  };
  // A 64 by 64 PNG is written and registered as the system logo before any cards are emitted.
  const QString logo = apoio::NovaPasta(QStringLiteral("logo")) + QStringLiteral("/logo.png");
  {
    QFile f(logo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ferramentas::PngCheio(64, 64, QColor(20, 90, 160)));
  }
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), logo);
  // Nine cards fit one page and a tenth opens a second; with no voters, one page carries the empty
  // notice.
  for (const Caso& k : std::vector<Caso>{{0, 1}, {1, 1}, {9, 1}, {10, 2}}) {
    SCOPED_TRACE(k.eleitores);
    const qint64 v = NovaVotacao();
    const qint64 g = NovoGrupo(v, QStringLiteral("Turma"));
    // Names are zero-padded, "Eleitor 00" to "Eleitor 09".
    for (int i = 0; i < k.eleitores; ++i) NovoEleitor(v, g, QStringLiteral("Eleitor %1").arg(i, 2, 10, QLatin1Char('0')));
    const QString pdf = Emitir(Titulos(), v, QStringLiteral("titulos%1").arg(k.eleitores));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(Paginas(pdf), k.paginas);
    EXPECT_TRUE(ferramentas::Rodar(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595 pts")));
    const QString t = Plano(ferramentas::TextoPdf(pdf));
    EXPECT_EQ(t.contains(QStringLiteral("Nenhum eleitor cadastrado para esta votação.")), k.eleitores == 0);
    EXPECT_EQ(t.count(QStringLiteral("TÍTULO ELEITORAL")), k.eleitores);
    EXPECT_EQ(t.count(QStringLiteral("Válido em: 2026")), k.eleitores);
    if (k.eleitores == 10) {
      // The second page holds only the tenth card.
      EXPECT_EQ(Plano(ferramentas::TextoPdf(pdf, 2)).count(QStringLiteral("TÍTULO ELEITORAL")), 1);
      // The logo of every card is drawn from one picture object.
      const QStringList imagens = ferramentas::ImagensPdf(pdf);
      EXPECT_EQ(imagens.size(), 10);
      QSet<QString> objetos;
      // Field 10, counted from zero, of each flattened listing line identifies the image object.
      // One distinct value across ten listed images means every logo is the same object.
      for (const QString& l : imagens) objetos.insert(l.simplified().section(QLatin1Char(' '), 10, 10));
      EXPECT_EQ(objetos.size(), 1) << imagens.join(QLatin1Char('\n')).toStdString();
    }
  }
  // Portuguese order, group filter, "—" for a voter without group.
  const qint64 v = NovaVotacao();
  const qint64 a = NovoGrupo(v, QStringLiteral("Alfa"));
  const qint64 b = NovoGrupo(v, QStringLiteral("Beta"));
  NovoEleitor(v, a, QStringLiteral("Zélia"));
  NovoEleitor(v, b, QStringLiteral("álvaro"));
  NovoEleitor(v, a, QStringLiteral("Bruno"));
  NovoEleitor(v, b, QStringLiteral("Élida"));
  NovoEleitor(v, b, QStringLiteral("ana"));
  // Group 999 has no row; the voter still gets a card, with "—" as the group.
  NovoEleitor(v, 999, QStringLiteral("Sem Grupo"));  // no such group
  auto nomes = [](const std::vector<TEleitorItem>& l) {
    QStringList r;
    for (const auto& e : l) r << e.nome + QLatin1Char('/') + e.grupo;
    return r;
  };
  // Portuguese order ignores case and accents: álvaro, ana, Bruno, Élida, Sem Grupo, Zélia.
  EXPECT_EQ(nomes(CarregarEleitoresDosTitulos(v, 0)),
            (QStringList{QStringLiteral("álvaro/Beta"), QStringLiteral("ana/Beta"), QStringLiteral("Bruno/Alfa"),
                         QStringLiteral("Élida/Beta"), QStringLiteral("Sem Grupo/—"), QStringLiteral("Zélia/Alfa")}));
  EXPECT_EQ(nomes(CarregarEleitoresDosTitulos(v, a)), (QStringList{QStringLiteral("Bruno/Alfa"), QStringLiteral("Zélia/Alfa")}));
  // Filtering by Beta keeps its 3 voters, álvaro, Élida and ana.
  const QString filtrado = Plano(ferramentas::TextoPdf(Emitir(Titulos(b), v, QStringLiteral("titulos_beta"))));
  EXPECT_EQ(filtrado.count(QStringLiteral("TÍTULO ELEITORAL")), 3);
  EXPECT_FALSE(filtrado.contains(QStringLiteral("Zélia")));
  // The model draws the names in that order.
  TOpcoesImpressao o = Opcoes();
  TDocumentoPtr doc = GerarTitulosEleitor(v, 0, o);
  QStringList desenhados;
  // Names are the bold texts of 7 to 13 points below 30 mm that are not the card's fixed labels or
  // the institution.
  for (const auto& e : doc->Paginas[0]->Elementos)
    if (const auto* t = dynamic_cast<const TElementoTexto*>(e.get()); t && t->Negrito && t->Tamanho <= 13 && t->Tamanho >= 7 &&
                                                                       t->Y > 30 && t->Texto != QStringLiteral("TÍTULO ELEITORAL") &&
                                                                       !t->Texto.startsWith(QStringLiteral("Válido")) &&
                                                                       t->Texto != InstituicaoAtual)
      desenhados << t->Texto;
  EXPECT_EQ(desenhados, (QStringList{QStringLiteral("álvaro"), QStringLiteral("ana"), QStringLiteral("Bruno"),
                                     QStringLiteral("Élida"), QStringLiteral("Sem Grupo"), QStringLiteral("Zélia")}));

  // A 40-character name stays inside its field, in the PDF as read back.
  const QString longo = QStringLiteral("Maria Aparecida Conceição Albuquerque Lo");
  ASSERT_EQ(longo.size(), 40);
  const qint64 vl = NovaVotacao();
  NovoEleitor(vl, NovoGrupo(vl, QStringLiteral("G")), longo, QStringLiteral("123456789012"));
  const QString pdf = Emitir(Titulos(), vl, QStringLiteral("titulo_longo"));
  // 281/3 - 2 - 6.8 = 84.87 mm, plus 12.4 gives 97.27 mm, about 275.7 points.
  const double direita = (9 + 3.4 + (281.0 / 3 - 2 - 6.8)) * kPt;  // right edge of the name field
  int palavras = 0;
  // Words longer than two letters are Maria, Aparecida, Conceição and Albuquerque, so 4; "Lo" is
  // skipped.
  for (const TPalavra& p : PalavrasPdf(pdf))
    if (longo.contains(p.texto) && p.texto.size() > 2) {
      ++palavras;
      EXPECT_LE(p.xMax, direita) << p.texto.toStdString();
    }
  EXPECT_EQ(palavras, 4);
}

TEST(TitulosCampos, TextoAjustadoCabeNoCampo) {
  struct Caso {
    QString texto;
    int tamanho;
    double largura;
    int linhas;
  };
  // 93.67 - 2 - 6.8 - 4.8 = 80.07 mm.
  const double wNome = 281.0 / 3 - 2 - 6.8 - 4.8;
  // The long name fits on one line in the name field but needs 2 lines at 40 mm. A single word
  // with no blanks stays on one line however narrow the field.
  for (const Caso& c : std::vector<Caso>{
           {QStringLiteral("Ana"), 13, wNome, 1},
           {QStringLiteral("Maria Aparecida Conceição Albuquerque Lo"), 13, wNome, 1},
           {QStringLiteral("Maria Aparecida Conceição Albuquerque Lo"), 13, 40, 2},
           {QStringLiteral("Pedro"), 11, 3, 1},
           {QStringLiteral("PalavraÚnicaSemEspaçoNenhumQueNãoCabe"), 10, 20, 1},
       }) {
    SCOPED_TRACE(c.texto.toStdString());
    const TTextoAjustado a = AjustarTextoAoCampo(c.texto, c.tamanho, c.largura);
    EXPECT_EQ(a.Linhas.size(), c.linhas);
    // The size drops from the one given in steps of 2 and never below half. For 13 the steps are
    // 13, 11, 9 and 7, and 5 would pass 6.5.
    EXPECT_LE(a.Tamanho, c.tamanho);
    EXPECT_GE(a.Tamanho, c.tamanho / 2.0);
    EXPECT_EQ((c.tamanho - a.Tamanho) % 2, 0);
    for (const QString& l : a.Linhas)
      EXPECT_LE(MedirLarguraTextoMm(QStringLiteral("Arial"), a.Tamanho, l, 96), c.largura + 1e-9) << l.toStdString();
  }
  // A short name keeps its full 13 points.
  EXPECT_EQ(AjustarTextoAoCampo(QStringLiteral("Ana"), 13, wNome).Tamanho, 13);
}

// ---- Faults ------------------------------------------------------------------------------------------------------

TEST_F(Prosa, FalhaDoBancoEmCadaLeituraNaoGravaNada) {
  // Every builder is run first without faults, to count the database calls it makes, then once per
  // call with that call failing.
  const qint64 v = NovaVotacao();
  Definir(v, QStringLiteral("identifica_eleitor"), 1);
  Definir(v, QStringLiteral("usarlink"), 1);
  Definir(v, QStringLiteral("link"), QStringLiteral("https://a.org"));
  const qint64 g = NovoGrupo(v, QStringLiteral("G"));
  NovoEleitor(v, g, QStringLiteral("Ana"), QStringLiteral("1"), 1);
  NovoEleitor(v, g, QStringLiteral("Bia"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 k = NovoConcorrente(c, QStringLiteral("1"), QStringLiteral("Ana"));
  NovoConcorrente(c, QStringLiteral("2"), QStringLiteral("Caio"));
  Votar(v, g, c, k, 2);
  NovoCargo(v, QStringLiteral("Vice"), 2);
  // Titulos() with no group, so the cards read every voter.
  const std::vector<std::pair<const char*, TEmitir>> builders{{"edital", Edital()},   {"ata", Ata()},
                                                              {"checklist", Checklist()}, {"cartaz", Cartaz()},
                                                              {"cabine", Cabine()},   {"titulos", Titulos()}};
  for (const auto& [nome, f] : builders) {
    SCOPED_TRACE(nome);
    FalharChamadaDoBanco(0);
    const QString ok = Emitir(f, v, QStringLiteral("ok_") + QString::fromUtf8(nome));
    const int chamadas = ChamadasDoBanco();
    ASSERT_GT(chamadas, 0);
    // The good file is removed, so the later check of an empty folder covers only the failing
    // runs.
    ASSERT_TRUE(QFile::exists(ok));
    QFile::remove(ok);
    abertos.clear();
    for (int n = 1; n <= chamadas; ++n) {
      SCOPED_TRACE(n);
      dialogos.d.linhas.clear();
      salvar.pedidos = 0;
      // Call n fails: the builder must return Falhou, show exactly one "MSG C03" message, and
      // never ask for a save.
      FalharChamadaDoBanco(n);
      TOpcoesImpressao o = Opcoes();
      EXPECT_EQ(f(v, o), TResultadoEmissao::Falhou);
      // Failures are switched off before the checks, so no later read is also made to fail.
      FalharChamadaDoBanco(0);
      EXPECT_EQ(dialogos.d.linhas.size(), 1u);
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03")));
      EXPECT_EQ(salvar.pedidos, 0);
    }
    // No failing run left a file in the folder or opened one.
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(abertos.isEmpty());
  }
}

TEST_F(Prosa, DiscoCheioNaoDeixaArquivo) {
  const QString ponto = apoio::NovaPasta(QStringLiteral("tmpfs"));
  // Mounting needs privileges; without them the test is skipped instead of failing.
  if (::mount("tmpfs", ponto.toLocal8Bit().constData(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "could not mount a small tmpfs here";
  // Unmounts when the scope ends, even after a failed ASSERT; MNT_DETACH detaches it even while
  // still in use.
  struct Desmontar {
    QString p;
    ~Desmontar() { ::umount2(p.toLocal8Bit().constData(), MNT_DETACH); }
  } desmontar{ponto};
  const qint64 v = NovaVotacao();
  NovoEleitor(v, NovoGrupo(v, QStringLiteral("G")), QStringLiteral("Ana"));
  NovoConcorrente(NovoCargo(v, QStringLiteral("Presidente"), 1), QStringLiteral("1"), QStringLiteral("Ana"));
  // Saves now target the 8 KiB tmpfs, too small for the PDFs.
  salvar.pasta = ponto;
  const std::vector<std::pair<const char*, TEmitir>> builders{{"edital", Edital()},   {"ata", Ata()},
                                                              {"checklist", Checklist()}, {"cartaz", Cartaz()},
                                                              {"cabine", Cabine()},   {"titulos", Titulos()}};
  for (const auto& [nome, f] : builders) {
    SCOPED_TRACE(nome);
    dialogos.d.linhas.clear();
    salvar.nome = QString::fromUtf8(nome) + QStringLiteral(".pdf");
    TOpcoesImpressao o = Opcoes();
    // The write fails: Falhou, one error dialog naming the file, no plain message, and no file or
    // hidden leftover on the mount.
    EXPECT_EQ(f(v, o), TResultadoEmissao::Falhou);
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 0);
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), salvar.nome));
    EXPECT_TRUE(QDir(ponto).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
  // No failed emission opened a file.
  EXPECT_TRUE(abertos.isEmpty());
}
