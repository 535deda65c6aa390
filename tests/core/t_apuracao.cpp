// Vote tally: winners and ties, order, percentages, groups and weights, summary, dates and durations,
// and a database failing at each call of the tally.
#include <time.h>

#include <QtGlobal>
#include <optional>

#include "core/uapuracao.h"
#include "core/ucontexto.h"
#include "t_votacoes_apoio.h"

namespace {

// While alive, local time is São Paulo's.
class FusoSaoPaulo {
 public:
  // Remembers the current TZ and whether it was set at all, since qgetenv gives an empty value
  // both for an unset and for an empty variable; tzset makes the C library reread TZ so every
  // local-time conversion in the code under test uses São Paulo.
  FusoSaoPaulo() : antigo_(qgetenv("TZ")), tinha_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
  }
  // Puts back the old value when there was one, even an empty one, and otherwise removes TZ; the
  // second tzset brings later tests back to the machine's zone.
  ~FusoSaoPaulo() {
    if (tinha_) qputenv("TZ", antigo_);
    else qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray antigo_;
  bool tinha_;
};

// Fixture that writes elections, positions, candidates and votes straight into the test database
// through the BancoVotacoes helpers and d->E; each test then reads the figures back through
// TApuracao::Apurar.
class Apuracao : public BancoVotacoes {
 protected:
  // Each call creates "Eleição N", where N counts up within the fixture, so a test's first
  // election is "Eleição 1". The UPDATE then sets identification, the real start (NULL when inicio
  // is empty) and the stored duration (NULL for a default QVariant).
  qint64 Votacao(int identifica, const QString& fim = QString(), const QString& inicio = QString(),
                 const QVariant& duracao = QVariant()) {
    const qint64 v = NovaVotacaoDireta(QStringLiteral("Eleição %1").arg(++n_), 2, fim);
    d->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = :i, data_inicio_real = :a, duracao_votacao = :d "
                        "WHERE id_votacao = :v"),
         {{QStringLiteral("i"), identifica},
          {QStringLiteral("a"), inicio.isEmpty() ? QVariant() : QVariant(inicio)},
          {QStringLiteral("d"), duracao},
          {QStringLiteral("v"), v}});
    return v;
  }
  // qtde_win is overwritten after creation so a test can store NULL, zero or a negative number of
  // places.
  qint64 Cargo(qint64 v, const QString& nome, const QVariant& win, int ordem = 1) {
    const qint64 c = NovoCargoDireto(v, nome, 2, ordem);
    d->E(QStringLiteral("UPDATE cargo SET qtde_win = :w WHERE id_cargo = :c"),
         {{QStringLiteral("w"), win}, {QStringLiteral("c"), c}});
    return c;
  }
  // Inserts quantos single rows, all in slot 1; zero or fewer inserts nothing. A concorrente of
  // zero or less stores NULL, which is how blank and null votes are written.
  void Votos(qint64 v, qint64 grupo, qint64 cargo, const char* tipo, int quantos, qint64 concorrente = 0) {
    for (int i = 0; i < quantos; ++i) {
      d->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                          "VALUES (:v, :g, :c, :o, 1, :t)"),
           {{QStringLiteral("v"), v},
            {QStringLiteral("g"), grupo},
            {QStringLiteral("c"), cargo},
            {QStringLiteral("o"), concorrente > 0 ? QVariant(concorrente) : QVariant()},
            {QStringLiteral("t"), QString::fromLatin1(tipo)}});
    }
  }
  // Defaults: no group filter, no weights and percentages over valid votes, which is what most
  // tests want.
  static TEscolhasApuracao Escolhas(qint64 v, std::vector<qint64> grupos = {}, bool pesos = false,
                                    bool sobreValidos = true) {
    TEscolhasApuracao e;
    e.idVotacao = v;
    e.grupos = std::move(grupos);
    e.pesos = pesos;
    e.percentuaisSobreValidos = sobreValidos;
    return e;
  }
  // "name:votes:pct[*]" per row (a star marks a winner).
  static std::vector<std::string> Linhas(const TTabelaCargo& t) {
    std::vector<std::string> r;
    // The percentage is the row's own text, so the Brancos and Nulos rows show up only when the
    // table includes them; for example "Beto:27:96,43%*".
    for (const auto& l : t.linhas)
      r.push_back((l.nome + QStringLiteral(":%1:").arg(l.votos) + l.TextoPercentual() + (l.vencedor ? "*" : ""))
                      .toStdString());
    return r;
  }
  // Counts the elections made by Votacao; gtest builds a fresh fixture for each test, so it
  // restarts at zero.
  int n_ = 0;
};

// ---- Winners and ties --------------------------------------------------------------------------------

struct CasoVencedores {
  const char* nome;
  std::vector<int> votos;  // valid votes of candidates A, B, C... in insertion order
  // Blank and null votes, added after all the valid ones.
  int brancos, nulos;
  std::optional<int> win;  // nullopt = NULL
  std::vector<bool> marcados;  // in table order
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoVencedores& c, std::ostream* os) { *os << c.nome; }

class ApuracaoVencedores : public Apuracao, public ::testing::WithParamInterface<CasoVencedores> {};

// One group, one position with the case's qtde_win, and candidates A, B, C... with numbers 10, 11,
// 12...; each row's flag and trophy suffix must match the expected marks, in table order.
TEST_P(ApuracaoVencedores, MarcaOsVencedoresComEmpateNoCorte) {
  const CasoVencedores& k = GetParam();
  const qint64 v = Votacao(0);
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("Geral"));
  // std::nullopt becomes a null QVariant, so the column is stored as NULL.
  const qint64 c = Cargo(v, QStringLiteral("Conselho"), k.win ? QVariant(*k.win) : QVariant());
  for (size_t i = 0; i < k.votos.size(); ++i) {
    // The i-th candidate is named after the i-th letter, and its number is 10 + i, so the third is
    // "C" with number "12".
    const qint64 id = NovoConcorrenteDireto(c, QString(QChar('A' + static_cast<int>(i))), QString::number(10 + i));
    Votos(v, g, c, "valido", k.votos[i], id);
  }
  Votos(v, g, c, "branco", k.brancos);
  Votos(v, g, c, "nulo", k.nulos);

  const TTabelaCargo t = TApuracao::Apurar(Escolhas(v)).Tabela(c);
  ASSERT_TRUE(t.encontrado);
  // Over valid votes the table has one row per candidate and no blank or null rows:
  // so_brancos_e_nulos has 3 blank and 2 null votes, yet only two rows.
  ASSERT_EQ(t.linhas.size(), k.marcados.size());
  for (size_t i = 0; i < t.linhas.size(); ++i) {
    EXPECT_EQ(t.linhas[i].vencedor, k.marcados[i]) << "linha " << i;
    // The trophy added by TextoNome must follow vencedor exactly, never being shown without the
    // mark or left off with it.
    EXPECT_EQ(t.linhas[i].TextoNome().endsWith(QStringLiteral(" 🏆")), k.marcados[i]) << "linha " << i;
  }
  size_t n = 0;
  // Vencedores() must return exactly the marked rows, no more and no fewer.
  for (bool m : k.marcados) n += m;
  EXPECT_EQ(t.Vencedores().size(), n);
  EXPECT_EQ(t.SemVotosValidos(), t.validos == 0);
}

// Traces: in empate_no_corte_de_um, {2,1,2} with 1 place, A and C tie at 2, so the table order is
// A, C, B and both A and C are marked. In 5_3_3 with 2 places, B and C tie for second, so all
// three are marked. Zero, NULL or negative places mark nobody, and so do no valid votes.
INSTANTIATE_TEST_SUITE_P(
    Casos, ApuracaoVencedores,
    ::testing::Values(CasoVencedores{"5_3_3_dois_vencedores", {5, 3, 3}, 0, 0, 2, {true, true, true}},
                      CasoVencedores{"4_0_0_dois_vencedores", {4, 0, 0}, 0, 0, 2, {true, true, false}},
                      CasoVencedores{"empate_no_corte_de_um", {2, 1, 2}, 0, 0, 1, {true, true, false}},
                      CasoVencedores{"sem_empate", {3, 2, 1}, 0, 0, 1, {true, false, false}},
                      CasoVencedores{"mais_vagas_que_concorrentes", {1, 0}, 0, 0, 5, {true, true}},
                      CasoVencedores{"so_brancos_e_nulos", {0, 0}, 3, 2, 1, {false, false}},
                      CasoVencedores{"sem_votos", {0, 0, 0}, 0, 0, 2, {false, false, false}},
                      CasoVencedores{"qtde_win_zero", {3, 1}, 0, 0, 0, {false, false}},
                      CasoVencedores{"qtde_win_nulo", {3, 1}, 0, 0, std::nullopt, {false, false}},
                      CasoVencedores{"qtde_win_negativo", {3, 1}, 0, 0, -2, {false, false}}),
    [](const ::testing::TestParamInfo<CasoVencedores>& i) { return std::string(i.param.nome); });

// ---- A tie at the last place beyond the places -----------------------------------------------------------

struct CasoEmpate {
  const char* nome;
  std::vector<int> votos;  // valid votes of candidates A (number 10), B (11), C (12)... in insertion order
  // Places of the position (qtde_win).
  int win;
  int marcados;            // candidates marked in all
  std::string empatados;   // the tied candidates' letters, in table order ("" = no tie)
  // How many of the places the tied candidates contest; 0 when there is no tie.
  int vagasEmDisputa;
  std::string texto;       // the line under the results
};

void PrintTo(const CasoEmpate& c, std::ostream* os) { *os << c.nome; }

class ApuracaoEmpate : public Apuracao, public ::testing::WithParamInterface<CasoEmpate> {};

// Builds candidates A, B, C... with numbers 10, 11... and checks the last-place tie: who is in it,
// that each stays marked, the line of text and the counts.
TEST_P(ApuracaoEmpate, EmpateNaUltimaVagaQueMarcaMaisQueAsVagas) {
  const CasoEmpate& k = GetParam();
  const qint64 v = Votacao(0);
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("Geral"));
  const qint64 c = Cargo(v, QStringLiteral("Conselho"), k.win);
  for (size_t i = 0; i < k.votos.size(); ++i) {
    const qint64 id = NovoConcorrenteDireto(c, QString(QChar('A' + static_cast<int>(i))), QString::number(10 + i));
    Votos(v, g, c, "valido", k.votos[i], id);
  }
  const TTabelaCargo t = TApuracao::Apurar(Escolhas(v)).Tabela(c);
  ASSERT_TRUE(t.encontrado);
  // With a tie the marked count can exceed the places, for example 4 marked for 3.
  EXPECT_EQ(static_cast<int>(t.Vencedores().size()), k.marcados);
  const TEmpateUltimaVaga& e = t.empate;
  std::string empatados;
  for (const auto& l : e.empatados) {
    empatados += l.nome.toStdString();
    EXPECT_TRUE(e.Empatado(l.idConcorrente));
    EXPECT_TRUE(l.vencedor) << "every tied candidate stays marked";
  }
  EXPECT_EQ(empatados, k.empatados);
  EXPECT_EQ(e.Existe(), !k.empatados.empty());
  EXPECT_EQ(TextoEmpateUltimaVaga(e).toStdString(), k.texto);
  // Without a tie only the empty text and the empty list are checked.
  if (!e.Existe()) return;
  EXPECT_EQ(e.vagas, k.win);
  EXPECT_EQ(e.marcados, k.marcados);
  EXPECT_EQ(e.vagasEmDisputa, k.vagasEmDisputa);
  // Escolhas(v) asks for no weights, so the tie counts plain votes.
  EXPECT_FALSE(e.ponderado);
  // A winner above the tie is no part of it.
  for (const auto& l : t.Vencedores())
    if (l.votos != e.votos) {
      EXPECT_FALSE(e.Empatado(l.idConcorrente)) << l.nome.toStdString();
    }
}

// Trace of empate_na_ultima_de_tres: A 20 and C 18 take two places, then B and D share 15 for the
// third, so 4 are marked with 1 place in dispute. In empate_acima_da_ultima_nao_passa_das_vagas, A
// and B tie at 20 inside the 3 places, so nothing spills over and no tie is reported. The wording
// varies: "vaga única" for one place, "nas N vagas" when every place is contested, "nas N últimas
// vagas" otherwise, and "voto" for a count of 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, ApuracaoEmpate,
    ::testing::Values(
        CasoEmpate{"sem_empate", {20, 18, 15, 10}, 3, 3, "", 0, ""},
        CasoEmpate{"empate_na_ultima_de_tres", {20, 15, 18, 15}, 3, 4, "BD", 1,
                   "Empate na última vaga: 11 B e 13 D têm 15 votos cada; 4 marcados para 3 vagas."},
        CasoEmpate{"tres_empatados_nas_duas_ultimas", {20, 10, 10, 10, 2}, 3, 4, "BCD", 2,
                   "Empate nas 2 últimas vagas: 11 B, 12 C e 13 D têm 10 votos cada; 4 marcados para 3 vagas."},
        CasoEmpate{"tres_empatados_para_duas", {10, 10, 10}, 2, 3, "ABC", 2,
                   "Empate nas 2 vagas: 10 A, 11 B e 12 C têm 10 votos cada; 3 marcados para 2 vagas."},
        CasoEmpate{"todos_empatados", {5, 5, 5, 5}, 2, 4, "ABCD", 2,
                   "Empate nas 2 vagas: 10 A, 11 B, 12 C e 13 D têm 5 votos cada; 4 marcados para 2 vagas."},
        CasoEmpate{"empate_acima_da_ultima_nao_passa_das_vagas", {20, 20, 15, 10}, 3, 3, "", 0, ""},
        CasoEmpate{"empate_exato_nas_vagas", {7, 7, 1}, 2, 2, "", 0, ""},
        CasoEmpate{"vaga_unica", {15, 15, 3}, 1, 2, "AB", 1,
                   "Empate na vaga única: 10 A e 11 B têm 15 votos cada; 2 marcados para 1 vaga."},
        CasoEmpate{"um_voto_cada", {1, 1}, 1, 2, "AB", 1,
                   "Empate na vaga única: 10 A e 11 B têm 1 voto cada; 2 marcados para 1 vaga."},
        CasoEmpate{"zero_nunca_empata", {4, 0, 0}, 2, 2, "", 0, ""},
        CasoEmpate{"mais_vagas_que_concorrentes", {1, 0}, 5, 2, "", 0, ""},
        CasoEmpate{"sem_votos", {0, 0}, 1, 0, "", 0, ""}),
    [](const ::testing::TestParamInfo<CasoEmpate>& i) { return std::string(i.param.nome); });

// A hand-built tie: a weighted count adds "ponderados", and a candidate with no number is named
// alone.
TEST(ApuracaoTextos, EmpateNomeiaSemNumeroEContaPonderados) {
  TEmpateUltimaVaga e;
  e.vagas = 3;
  e.marcados = 4;
  e.vagasEmDisputa = 1;
  e.votos = 45;
  e.ponderado = true;
  TLinhaResultado a, b;
  a.numero = QStringLiteral("4202");
  a.nome = QStringLiteral("Fulano de Tal");
  b.nome = QStringLiteral("Beltrano");  // no number: the name alone
  e.empatados = {a, b};
  EXPECT_EQ(TextoEmpateUltimaVaga(e),
            QStringLiteral("Empate na última vaga: 4202 Fulano de Tal e Beltrano têm 45 votos ponderados cada; 4 "
                           "marcados para 3 vagas."));
  e.votos = 1;
  EXPECT_EQ(VotosDoEmpate(e), QStringLiteral("1 voto ponderado"));
  // With 3 places and 1 in dispute, the first contested place is 3.
  EXPECT_EQ(e.PrimeiraVagaEmDisputa(), 3);
  // A default tie object yields an empty line.
  EXPECT_EQ(TextoEmpateUltimaVaga(TEmpateUltimaVaga{}), QString());
}

// Yara's one vote puts her first. The zero-vote names follow a Portuguese order that ignores
// accents and case: Álvaro before bruno before Carla before Zélia, where a raw code-point order
// would push Á after Z and lowercase b after C.
TEST_F(Apuracao, OrdemPorVotosDepoisPorNomeEmPortugues) {
  const qint64 v = Votacao(0);
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("Geral"));
  const qint64 c = Cargo(v, QStringLiteral("Direção"), 1);
  for (const char* nome : {"Zélia", "bruno", "Álvaro", "Carla"})
    NovoConcorrenteDireto(c, QString::fromUtf8(nome), QStringLiteral("1"));
  const qint64 mais = NovoConcorrenteDireto(c, QStringLiteral("Yara"), QStringLiteral("2"));
  Votos(v, g, c, "valido", 1, mais);
  const TTabelaCargo t = TApuracao::Apurar(Escolhas(v)).Tabela(c);
  std::vector<QString> nomes;
  for (const auto& l : t.linhas) nomes.push_back(l.nome);
  EXPECT_EQ(nomes, (std::vector<QString>{QStringLiteral("Yara"), QStringLiteral("Álvaro"), QStringLiteral("bruno"),
                                         QStringLiteral("Carla"), QStringLiteral("Zélia")}));
  EXPECT_LT(CompararNomesPt(QStringLiteral("Álvaro"), QStringLiteral("Zélia")), 0);
  // The accented ã compares as a, so it comes before b.
  EXPECT_LT(CompararNomesPt(QStringLiteral("ção"), QStringLiteral("cb")), 0);
  EXPECT_EQ(CompararNomesPt(QStringLiteral("Ana"), QStringLiteral("Ana")), 0);
}

// ---- Percentages and the blank and null rows -----------------------------------------------------------

TEST(ApuracaoTextos, PercentualComDuasCasasMetadesParaLonge) {
  // Two decimals, a comma as the separator, halves rounded away from zero: 1/32 is 3.125% and
  // gives "3,13%". A zero base gives "0,00%". 1/200000 is 0.0005% and gives "0,00%", while 1/20000
  // is 0.005% and gives "0,01%". 5000000/5000001 is just under 100% and still prints "100,00%".
  struct {
    qint64 votos, base;
    const char* texto;
  } casos[] = {{1, 32, "3,13%"},   {2, 3, "66,67%"}, {1, 3, "33,33%"}, {1, 8, "12,50%"},  {1, 1, "100,00%"},
               {0, 5, "0,00%"},    {3, 0, "0,00%"},  {0, 0, "0,00%"},  {1, 200000, "0,00%"}, {1, 20000, "0,01%"},
               {7, 16, "43,75%"}, {5000000, 5000001, "100,00%"}};
  for (const auto& k : casos)
    EXPECT_EQ(TextoPercentual(k.votos, k.base), QString::fromUtf8(k.texto)) << k.votos << "/" << k.base;
}

// Ana 1, Beto 27, 3 blank and 1 null. Over valid votes the base is 28 and Ana has 1/28 ≈ 3.571%,
// so "3,57%". Over the total the base is 32, Ana has 1/32 = 3.125%, so "3,13%", and Brancos and
// Nulos rows are added.
TEST_F(Apuracao, UmEmTrintaEDoisEBaseSobreValidosOuSobreTotal) {
  const qint64 v = Votacao(0);
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("Geral"));
  const qint64 c = Cargo(v, QStringLiteral("Síndico"), 1);
  const qint64 a = NovoConcorrenteDireto(c, QStringLiteral("Ana"), QStringLiteral("11"));
  const qint64 b = NovoConcorrenteDireto(c, QStringLiteral("Beto"), QStringLiteral("22"));
  Votos(v, g, c, "valido", 1, a);
  Votos(v, g, c, "valido", 27, b);
  Votos(v, g, c, "branco", 3);
  Votos(v, g, c, "nulo", 1);

  const TTabelaCargo sobreValidos = TApuracao::Apurar(Escolhas(v)).Tabela(c);
  EXPECT_FALSE(sobreValidos.percentualSobreTotal);
  EXPECT_EQ(sobreValidos.base, 28);
  EXPECT_EQ(Linhas(sobreValidos), (std::vector<std::string>{"Beto:27:96,43%*", "Ana:1:3,57%"}));

  const TTabelaCargo sobreTotal = TApuracao::Apurar(Escolhas(v, {}, false, false)).Tabela(c);
  EXPECT_TRUE(sobreTotal.percentualSobreTotal);
  EXPECT_EQ(sobreTotal.base, 32);
  EXPECT_EQ(Linhas(sobreTotal),
            (std::vector<std::string>{"Beto:27:84,38%*", "Ana:1:3,13%", "Brancos:3:9,38%", "Nulos:1:3,13%"}));
  // The stored percentage is not rounded; only its text is.
  EXPECT_DOUBLE_EQ(sobreTotal.linhas[1].percentual, 3.125);
  // Textos gives the columns number, name, votes, percentage and id, the same order as Titulos.
  EXPECT_EQ(sobreTotal.linhas[1].Textos(),
            (QStringList{QStringLiteral("11"), QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("3,13%"),
                         QString::number(a)}));
  // A blank or null row shows a dash for its number and an empty id.
  EXPECT_EQ(sobreTotal.linhas[2].Textos(), (QStringList{QStringLiteral("—"), QStringLiteral("Brancos"),
                                                        QStringLiteral("3"), QStringLiteral("9,38%"), QString()}));
  EXPECT_EQ(sobreTotal.linhas[0].TextoNome(), QStringLiteral("Beto 🏆"));
  EXPECT_EQ(TTabelaCargo::Titulos(), (QStringList{QStringLiteral("Núm."), QStringLiteral("Concorrente"),
                                                   QStringLiteral("Votos"), QStringLiteral("%"), QStringLiteral("Id")}));
}

// An election with no votes at all, tried both ways: nobody is marked, every percentage is zero,
// and the summary shows "-" for its date and duration.
TEST_F(Apuracao, SemVotosTodoPercentualEhZero) {
  const qint64 v = Votacao(0);
  const qint64 c = Cargo(v, QStringLiteral("Vaga"), 1);
  NovoConcorrenteDireto(c, QStringLiteral("Ana"), QStringLiteral("1"));
  NovoConcorrenteDireto(c, QStringLiteral("Bia"), QStringLiteral("2"));
  for (bool sobreValidos : {true, false}) {
    const TApuracao ap = TApuracao::Apurar(Escolhas(v, {}, false, sobreValidos));
    const TTabelaCargo t = ap.Tabela(c);
    // Over the total the Brancos and Nulos rows are added even at zero votes, giving 4 rows
    // instead of 2.
    ASSERT_EQ(t.linhas.size(), sobreValidos ? 2u : 4u);
    for (const auto& l : t.linhas) {
      EXPECT_EQ(l.TextoPercentual(), QStringLiteral("0,00%"));
      EXPECT_FALSE(l.vencedor);
    }
    const TResumoApuracao r = ap.Resumo();
    EXPECT_EQ(r.total, 0);
    EXPECT_EQ(r.data, QStringLiteral("-"));
    EXPECT_EQ(r.duracao, QStringLiteral("-"));
  }
}

// ---- Groups and weights ---------------------------------------------------------------------------------

// Election with groups A (weight 1) and B (weight 3) and a group D that was deleted after its votes:
// candidates Ana (A: 2, B: 1, D: 1) and Beto (A: 3); A: 1 blank, B: 1 blank and 1 null.
class ApuracaoGrupos : public Apuracao {
 protected:
  // Deleting group D after its votes were written leaves a vote whose group id no longer exists;
  // its weight of 5 is gone with it.
  void Montar(int identifica) {
    v = Votacao(identifica);
    ga = NovoGrupoDireto(v, QStringLiteral("Alunos"), 1);
    gb = NovoGrupoDireto(v, QStringLiteral("Docentes"), 3);
    gd = NovoGrupoDireto(v, QStringLiteral("Extinto"), 5);
    c = Cargo(v, QStringLiteral("Reitoria"), 1);
    ana = NovoConcorrenteDireto(c, QStringLiteral("Ana"), QStringLiteral("10"));
    beto = NovoConcorrenteDireto(c, QStringLiteral("Beto"), QStringLiteral("20"));
    Votos(v, ga, c, "valido", 2, ana);
    Votos(v, gb, c, "valido", 1, ana);
    Votos(v, gd, c, "valido", 1, ana);
    Votos(v, ga, c, "valido", 3, beto);
    Votos(v, ga, c, "branco", 1);
    Votos(v, gb, c, "branco", 1);
    Votos(v, gb, c, "nulo", 1);
    d->E(QStringLiteral("DELETE FROM grupo WHERE id_grupo = :g"), {{QStringLiteral("g"), gd}});
  }
  // Ids filled in by Montar; they stay zero until it runs.
  qint64 v = 0, ga = 0, gb = 0, gd = 0, c = 0, ana = 0, beto = 0;
};

struct CasoGrupos {
  const char* nome;
  // Value written to identifica_eleitor.
  int identifica;
  std::vector<int> grupos;  // 0 = A, 1 = B, 2 = the deleted group
  bool pesos;
  // Expected flag: nothing counted because no group was chosen.
  bool semGrupos;
  // Expected flag: the table's counts are weighted.
  bool ponderado;
  std::vector<std::string> linhas;  // over all votes
  qint64 resumoTotal;               // summary of the position, counted one by one
  std::string empate = "";          // the tie line of the table as counted ("" = none)
};

void PrintTo(const CasoGrupos& c, std::ostream* os) { *os << c.nome; }

class ApuracaoGruposTabela : public ApuracaoGrupos, public ::testing::WithParamInterface<CasoGrupos> {};

// Maps the case's indices to real group ids and counts over the total, then checks the table, its
// tie line and a summary limited to the position.
TEST_P(ApuracaoGruposTabela, FiltroEPesosPorId) {
  const CasoGrupos& k = GetParam();
  Montar(k.identifica);
  std::vector<qint64> ids;
  for (int i : k.grupos) ids.push_back(i == 0 ? ga : i == 1 ? gb : gd);
  const TApuracao ap = TApuracao::Apurar(Escolhas(v, ids, k.pesos, false));
  const TTabelaCargo t = ap.Tabela(c);
  EXPECT_EQ(t.semGrupos, k.semGrupos);
  EXPECT_EQ(t.ponderado, k.ponderado);
  EXPECT_EQ(Linhas(t), k.linhas);
  // The tie is the table's, as filtered and weighted.
  EXPECT_EQ(TextoEmpateUltimaVaga(t.empate).toStdString(), k.empate);
  // A tie is marked as weighted only when there is one and the table is weighted.
  EXPECT_EQ(t.empate.ponderado, t.empate.Existe() && k.ponderado);
  const TResumoApuracao r = ap.Resumo(c);
  EXPECT_EQ(r.total, k.resumoTotal);
  // A summary asked for a position is always restricted.
  EXPECT_TRUE(r.restrito);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ApuracaoGruposTabela,
    ::testing::Values(
        // Identification off: groups and weights are ignored.
        CasoGrupos{"sem_identificacao",
                   0,
                   {1},
                   true,
                   false,
                   false,
                   {"Ana:4:40,00%*", "Beto:3:30,00%", "Brancos:2:20,00%", "Nulos:1:10,00%"},
                   10},
        // Identification on, groups exist, none chosen: nothing to count (the summary counts all).
        CasoGrupos{"nenhum_grupo_escolhido", 1, {}, true, true, true, {}, 10},
        CasoGrupos{"todos_sem_pesos",
                   1,
                   {0, 1},
                   false,
                   false,
                   false,
                   {"Ana:3:33,33%*", "Beto:3:33,33%*", "Brancos:2:22,22%", "Nulos:1:11,11%"},
                   9,
                   "Empate na vaga única: 10 Ana e 20 Beto têm 3 votos cada; 2 marcados para 1 vaga."},
        // Weight 3 counts in the votes, the base and the blank and null rows; the summary does not weigh.
        CasoGrupos{"todos_com_pesos",
                   1,
                   {0, 1},
                   true,
                   false,
                   true,
                   {"Ana:5:33,33%*", "Beto:3:20,00%", "Brancos:4:26,67%", "Nulos:3:20,00%"},
                   9},
        CasoGrupos{"so_docentes_com_pesos",
                   1,
                   {1},
                   true,
                   false,
                   true,
                   {"Ana:3:33,33%*", "Beto:0:0,00%", "Brancos:3:33,33%", "Nulos:3:33,33%"},
                   3},
        // A vote whose group is gone weighs 1 (its id still among the chosen ones).
        CasoGrupos{"grupo_apagado_pesa_um",
                   1,
                   {0, 1, 2},
                   true,
                   false,
                   true,
                   {"Ana:6:37,50%*", "Beto:3:18,75%", "Brancos:4:25,00%", "Nulos:3:18,75%"},
                   10},
        // Weighted to a tie: the line says the counts are weighted.
        CasoGrupos{"alunos_e_apagado_com_pesos_empatam",
                   1,
                   {0, 2},
                   true,
                   false,
                   true,
                   {"Ana:3:42,86%*", "Beto:3:42,86%*", "Brancos:1:14,29%", "Nulos:0:0,00%"},
                   7,
                   "Empate na vaga única: 10 Ana e 20 Beto têm 3 votos ponderados cada; 2 marcados para 1 vaga."}),
    [](const ::testing::TestParamInfo<CasoGrupos>& i) { return std::string(i.param.nome); });

TEST_F(ApuracaoGrupos, SemGruposNaVotacaoContaTudoEGrupoAusentePesaUm) {
  // Identification on, the election has no group left: no filter, each vote of a missing group weighs 1.
  v = Votacao(1);
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("Único"), 4);
  c = Cargo(v, QStringLiteral("Vaga"), 1);
  ana = NovoConcorrenteDireto(c, QStringLiteral("Ana"), QStringLiteral("1"));
  Votos(v, g, c, "valido", 2, ana);
  // The only group goes, so the election has none left: no filter is applied, and the two votes
  // each weigh 1 rather than 4.
  d->E(QStringLiteral("DELETE FROM grupo WHERE id_grupo = :g"), {{QStringLiteral("g"), g}});
  const TTabelaCargo t = TApuracao::Apurar(Escolhas(v, {}, true)).Tabela(c);
  EXPECT_FALSE(t.semGrupos);
  EXPECT_TRUE(t.ponderado);
  EXPECT_EQ(Linhas(t), (std::vector<std::string>{"Ana:2:100,00%*"}));
}

// ---- Summary --------------------------------------------------------------------------------------------

TEST_F(ApuracaoGrupos, ResumoDaVotacaoDoCargoEDosGrupos) {
  // Adds a second position voted only by A and B, plus a second election whose 4 blank votes must
  // stay out.
  Montar(1);
  const qint64 outro = Cargo(v, QStringLiteral("Conselho"), 1, 2);
  const qint64 cida = NovoConcorrenteDireto(outro, QStringLiteral("Cida"), QStringLiteral("30"));
  Votos(v, gb, outro, "valido", 2, cida);
  Votos(v, ga, outro, "nulo", 1);
  // Another election's votes never count.
  const qint64 v2 = Votacao(1);
  const qint64 g2 = NovoGrupoDireto(v2, QStringLiteral("X"));
  const qint64 c2 = Cargo(v2, QStringLiteral("Y"), 1);
  Votos(v2, g2, c2, "branco", 4);

  struct {
    const char* nome;
    qint64 cargo;
    std::vector<qint64> grupos;
    qint64 validos, brancos, nulos;
    bool restrito;
  } casos[] = {{"tudo", 0, {}, 9, 2, 2, false},        {"cargo", c, {}, 7, 2, 1, true},
               {"outro_cargo", outro, {}, 2, 0, 1, true}, {"grupo_b", 0, {gb}, 3, 1, 1, true},
               {"cargo_e_grupo_a", c, {ga}, 5, 1, 0, true}};
  // Trace: "tudo" has 9 valid votes (Ana 4 including the deleted group's vote, Beto 3, Cida 2), 2
  // blank, and 2 null (one per position). grupo_b has 3 valid (Ana 1, Cida 2). The summary ignores
  // weights even with pesos on; choosing a position or a group sets restrito.
  for (const auto& k : casos) {
    const TResumoApuracao r = TApuracao::Apurar(Escolhas(v, k.grupos, true)).Resumo(k.cargo);
    EXPECT_EQ(r.validos, k.validos) << k.nome;
    EXPECT_EQ(r.brancos, k.brancos) << k.nome;
    EXPECT_EQ(r.nulos, k.nulos) << k.nome;
    EXPECT_EQ(r.total, k.validos + k.brancos + k.nulos) << k.nome;
    EXPECT_EQ(r.TextoTotal(), QString::number(r.total)) << k.nome;
    EXPECT_EQ(r.restrito, k.restrito) << k.nome;
  }
  // Without identification the chosen groups restrict nothing.
  d->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = 0 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  // Identification off: group B is ignored and all 13 votes count, which is 9 + 2 + 2.
  const TResumoApuracao r = TApuracao::Apurar(Escolhas(v, {gb}, true)).Resumo();
  EXPECT_EQ(r.total, 13);
  EXPECT_FALSE(r.restrito);
}

// Positions are created in reverse display order, yet Tabelas follows ordem_exibicao. The first
// position has no candidates, so its table is empty.
TEST_F(Apuracao, TodasAsTabelasNaOrdemDaCedula) {
  const qint64 v = Votacao(0);
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("G"));
  const qint64 c2 = Cargo(v, QStringLiteral("Segundo"), 1, 2);
  const qint64 c1 = Cargo(v, QStringLiteral("Primeiro"), 1, 1);
  const qint64 k = NovoConcorrenteDireto(c2, QStringLiteral("Ana"), QStringLiteral("1"));
  Votos(v, g, c2, "valido", 2, k);
  const TApuracao ap = TApuracao::Apurar(Escolhas(v));
  EXPECT_EQ(ap.Titulo(), QStringLiteral("Eleição 1"));
  const auto tabelas = ap.Tabelas();
  ASSERT_EQ(tabelas.size(), 2u);
  EXPECT_EQ(tabelas[0].idCargo, c1);
  EXPECT_EQ(tabelas[1].idCargo, c2);
  EXPECT_EQ(tabelas[1].Vencedores().at(0).idConcorrente, k);
  EXPECT_TRUE(tabelas[0].linhas.empty());
  // A position of another election, or no election at all.
  const qint64 v2 = Votacao(0);
  // A position that belongs to another election is not found.
  EXPECT_FALSE(TApuracao::Apurar(Escolhas(v2)).Tabela(c1).encontrado);
  // Id 0 and an id with no row both give no election and a summary of zero.
  const TApuracao nada = TApuracao::Apurar(Escolhas(0));
  EXPECT_FALSE(nada.Encontrada());
  EXPECT_EQ(nada.Resumo().total, 0);
  EXPECT_FALSE(TApuracao::Apurar(Escolhas(999999)).Encontrada());
}

// The test keeps the shared d->Query open over the positions while calling Apurar at each row.
// Both ids must still be seen, so the tally must not close or move the caller's query.
TEST_F(Apuracao, ConsultaCompartilhadaDoChamadorContinuaNoLugar) {
  const qint64 v = Votacao(0);
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("G"));
  const qint64 c1 = Cargo(v, QStringLiteral("Primeiro"), 1, 1);
  const qint64 c2 = Cargo(v, QStringLiteral("Segundo"), 1, 2);
  Votos(v, g, c1, "branco", 2);
  // A document walking the positions on the shared query asks for each table.
  d->P(QStringLiteral("SELECT id_cargo FROM cargo WHERE id_votacao = :v ORDER BY ordem_exibicao"), {{QStringLiteral("v"), v}});
  std::vector<qint64> vistos;
  while (!d->Query.Eof()) {
    const qint64 id = d->Query.Field(0).AsInteger();
    vistos.push_back(id);
    EXPECT_TRUE(TApuracao::Apurar(Escolhas(v, {}, false, false)).Tabela(id).encontrado);
    d->Query.Next();
  }
  d->Query.Close();
  EXPECT_EQ(vistos, (std::vector<qint64>{c1, c2}));
}

// A stored duration, with spaces trimmed, wins when it is a positive number. "0", empty or
// non-numeric text falls back to end minus start, for example 23:59:00 to 00:00:30 is 90 s. A
// missing start, or an end before the start, gives 0. Hours do not wrap into days: 90000 s is "25h
// 0m 0s".
TEST(ApuracaoTextos, Duracao) {
  struct {
    const char* duracao;
    const char* inicio;
    const char* fim;
    qint64 segundos;
  } casos[] = {{"3725", "", "", 3725},
               {" 3725 ", "2026-03-10 10:00:00", "2026-03-10 12:00:00", 3725},
               {"", "2026-03-10 10:00:00", "2026-03-10 10:01:05", 65},
               {"0", "2026-03-10 23:59:00", "2026-03-11 00:00:30", 90},
               {"abc", "2026-03-10 10:00:00", "2026-03-10 10:00:10", 10},
               {"abc", "", "2026-03-10 10:00:10", 0},
               {"", "2026-03-10 10:00:10", "2026-03-10 10:00:00", 0},
               {"90000", "", "", 90000}};
  for (const auto& k : casos)
    EXPECT_EQ(DuracaoEmSegundos(QString::fromLatin1(k.duracao), QString::fromLatin1(k.inicio),
                                QString::fromLatin1(k.fim)),
              k.segundos)
        << k.duracao << " " << k.inicio << " " << k.fim;
  EXPECT_EQ(TextoDuracao(3725), QStringLiteral("1h 2m 5s"));
  EXPECT_EQ(TextoDuracao(90000), QStringLiteral("25h 0m 0s"));
  EXPECT_EQ(TextoDuracao(59), QStringLiteral("0h 0m 59s"));
}

TEST_F(Apuracao, DataDeFimEmHoraLocalEDuracaoNoResumo) {
  FusoSaoPaulo fuso;
  // 01:30 UTC on the 11th is 22:30 of the 10th in São Paulo.
  const qint64 v = Votacao(0, QStringLiteral("2026-03-11 01:30:00"), QStringLiteral("2026-03-10 23:00:00"), 3725);
  TResumoApuracao r = TApuracao::Apurar(Escolhas(v)).Resumo();
  EXPECT_EQ(r.data, QStringLiteral("10/03/2026"));
  EXPECT_EQ(r.duracaoSegundos, 3725);
  EXPECT_EQ(r.duracao, QStringLiteral("1h 2m 5s"));
  // No stored duration: the time between the real dates.
  d->E(QStringLiteral("UPDATE votacao SET duracao_votacao = NULL WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  r = TApuracao::Apurar(Escolhas(v)).Resumo();
  EXPECT_EQ(r.duracao, QStringLiteral("2h 30m 0s"));
  // 03:00 UTC is still the 11th in São Paulo.
  EXPECT_EQ(TextoDataFimLocal(QStringLiteral("2026-03-11 03:00:00")), QStringLiteral("11/03/2026"));
  EXPECT_EQ(TextoDataFimLocal(QString()), QStringLiteral("-"));
  // Empty or unparseable end dates print "-".
  EXPECT_EQ(TextoDataFimLocal(QStringLiteral("lixo")), QStringLiteral("-"));
}

TEST_F(Apuracao, EscolhasDoContexto) {
  TContextoVotacao ctx;
  ctx.VotacaoAtualId = 7;
  ctx.GruposSelecionados = {3, 1};
  ctx.ResultadoPonderado = true;
  ctx.PercentualSobreTotal = true;
  // Group order is kept, and PercentualSobreTotal is inverted into percentuaisSobreValidos.
  const TEscolhasApuracao e = EscolhasDoContexto(ctx);
  EXPECT_EQ(e.idVotacao, 7);
  EXPECT_EQ(e.grupos, (std::vector<qint64>{3, 1}));
  EXPECT_TRUE(e.pesos);
  EXPECT_FALSE(e.percentuaisSobreValidos);
}

// ---- Failures -----------------------------------------------------------------------------------------

TEST_F(ApuracaoGrupos, BancoFalhandoEmCadaChamadaMostraUmaVezENadaParcial) {
  Montar(1);
  FalharChamadaDoBanco(0);
  (void)ChamadasDoBanco();
  FalharChamadaDoBanco(1000000);  // counts without failing
  const TApuracao boa = TApuracao::Apurar(Escolhas(v, {ga, gb}, true));
  // Number of database calls made by one good tally; every one of them is failed in turn below.
  const int chamadas = ChamadasDoBanco();
  FalharChamadaDoBanco(0);
  // More than five calls, so the loop covers several stages of the tally.
  ASSERT_GT(chamadas, 5);
  const auto esperado = Linhas(boa.Tabela(c));
  for (int n = 1; n <= chamadas; ++n) {
    // Clears the recorded dialogs so each round counts only its own messages.
    dialogos.d.linhas.clear();
    // Makes the n-th call fail; Apurar must throw an ErroBanco already marked as shown, so no
    // partial result ever comes back.
    FalharChamadaDoBanco(n);
    bool lancou = false;
    try {
      (void)TApuracao::Apurar(Escolhas(v, {ga, gb}, true));
    } catch (const ErroBanco& e) {
      lancou = true;
      EXPECT_TRUE(e.Mostrado()) << "chamada " << n;
    }
    // Disarmed before the checks, so later queries and the next round start from a working
    // database.
    FalharChamadaDoBanco(0);
    EXPECT_TRUE(lancou) << "chamada " << n;
    // Exactly one C03 message per failure, never one per layer the error passes through.
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 1) << "chamada " << n;
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03"))) << "chamada " << n;
  }
  // The database is usable again and gives the same figures.
  EXPECT_EQ(Linhas(TApuracao::Apurar(Escolhas(v, {ga, gb}, true)).Tabela(c)), esperado);
}

}  // namespace
