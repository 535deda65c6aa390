// Positions: validation, ballot order after inserts, deletions and drags, repetition, digit lock.
#include "core/ucargos.h"
#include "core/uvotacoes.h"
#include "t_votacoes_apoio.h"

namespace {

// Fixture for position tests: after the base setup it creates one direct election, whose id v
// every helper below uses.
class Cargos : public BancoVotacoes {
 protected:
  void SetUp() override {
    BancoVotacoes::SetUp();
    v = NovaVotacaoDireta(QStringLiteral("Eleição"));
  }
  // Builds an unsaved edit for election v, with the vote and winner counts as text, as a form
  // sends them; idCargo stays default, so saving it inserts.
  TCargoEdicao Novo(const QString& nome, int digitos = 2, const QString& vezes = QStringLiteral("1"),
                    const QString& win = QStringLiteral("1")) {
    TCargoEdicao c;
    c.idVotacao = v;
    c.nome = nome;
    c.digitos = digitos;
    c.vezes = vezes;
    c.vencedores = win;
    return c;
  }
  // Returns "name:ordem_exibicao" for election v in display order, so one literal such as {"A:1",
  // "B:2"} checks the whole ballot.
  std::vector<QString> Ordem() {
    std::vector<QString> r;
    d->P(QStringLiteral("SELECT nome || ':' || ordem_exibicao FROM cargo WHERE id_votacao = :v ORDER BY ordem_exibicao"),
         {{QStringLiteral("v"), v}});
    while (!d->Query.Eof()) {
      r.push_back(d->Query.Field(0).AsString());
      d->Query.Next();
    }
    d->Query.Close();
    return r;
  }
  qint64 v = 0;
};

// One validation row: the texts to save, the field code expected in the refusal and its two
// message lines; an empty campo means the save must succeed.
struct CasoValidar {
  const char* nome;
  const char* vezes;
  const char* win;
  const char* campo;  // "" = accepted
  const char* l1;
  const char* l2;
};

// Labels each row by the field it should fail on, or "nenhum" for the accepted row.
void PrintTo(const CasoValidar& c, std::ostream* os) { *os << "falha em " << (*c.campo ? c.campo : "nenhum"); }

class CargosValidar : public Cargos, public ::testing::WithParamInterface<CasoValidar> {};

// The refusal must name the first bad field in form order: the second row has a valid name but
// blank vote and winner counts, and must fail on Evez, not Ewin.
TEST_P(CargosValidar, PrimeiraFalhaNaOrdemDoFormulario) {
  const CasoValidar& k = GetParam();
  const TCargoEdicao c = Novo(QString::fromUtf8(k.nome), 2, QString::fromUtf8(k.vezes), QString::fromUtf8(k.win));
  if (!*k.campo) {
    const qint64 id = SalvarCargo(c);
    EXPECT_GT(id, 0);
    return;
  }
  try {
    SalvarCargo(c);
    FAIL() << "accepted";
  } catch (const ErroRegra& e) {
    EXPECT_EQ(e.campo, QString::fromUtf8(k.campo));
    EXPECT_EQ(e.l1, QString::fromUtf8(k.l1));
    EXPECT_EQ(e.l2, QString::fromUtf8(k.l2));
  }
  // A refusal must leave the cargo table empty, so nothing is written before validation passes.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo")), 0);
}

// Whitespace counts as empty, and zero or negative vote counts get the empty-field message; the
// one accepted row has zero winners.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CargosValidar,
    ::testing::Values(
        CasoValidar{"  ", "", "", "Ecar", "Preencha o nome do cargo", ""},
        CasoValidar{"Líder", " ", "", "Evez", "Preencha o número de vezes que é possível votar nesse cargo",
                    "O comum é uma vez"},
        CasoValidar{"Líder", "1", "", "Ewin", "Preencha o número de vencedores(as) deste cargo",
                    "O comum é um(a) vencedor(a)"},
        // No vote per voter is refused as an empty field; no winner at all is allowed.
        CasoValidar{"Líder", "0", "1", "Evez", "Preencha o número de vezes que é possível votar nesse cargo",
                    "O comum é uma vez"},
        CasoValidar{"Líder", "-2", "1", "Evez", "Preencha o número de vezes que é possível votar nesse cargo",
                    "O comum é uma vez"},
        CasoValidar{"Líder", "1", "-1", "Ewin", "Preencha o número de vencedores(as) deste cargo",
                    "O comum é um(a) vencedor(a)"},
        CasoValidar{"Líder", "1", "0", "", "", ""}));

// Zero winners are stored as 0, and repetir, though asked for, reads back false at one vote; the
// update to three votes keeps repetir set in c, and it then holds.
TEST_F(Cargos, ValoresGravadosZeroVencedoresERepetirSoComDoisVotos) {
  TCargoEdicao c = Novo(QStringLiteral("Conselho"), 4, QStringLiteral("1"), QStringLiteral("0"));
  c.repetir = true;
  c.som = QByteArray("RIFF....WAVE");
  const qint64 id = SalvarCargo(c);
  TCargo l = LerCargo(id, v);
  ASSERT_TRUE(l.encontrado);
  EXPECT_EQ(l.nome, QStringLiteral("Conselho"));
  EXPECT_EQ(l.digitos, 4);
  EXPECT_EQ(l.votos, 1);
  EXPECT_EQ(l.vencedores, 0);
  EXPECT_FALSE(l.repetir) << "repetition needs two or more votes";
  EXPECT_EQ(l.som, QByteArray("RIFF....WAVE"));

  // With idCargo set, the next save updates this row instead of inserting.
  c.idCargo = id;
  c.vezes = QStringLiteral("3");
  c.som.clear();
  SalvarCargo(c);
  l = LerCargo(id, v);
  EXPECT_TRUE(l.repetir);
  EXPECT_EQ(l.votos, 3);
  EXPECT_TRUE(l.som.isEmpty());
  // A cleared sound is stored as SQL NULL, not as an empty blob.
  EXPECT_TRUE(Valor(QStringLiteral("SELECT som FROM cargo WHERE id_cargo = :c"), {{QStringLiteral("c"), id}}).isNull());
  EXPECT_FALSE(LerCargo(id, v + 1).encontrado) << "a position is read only with its own election";
}

// RepeticaoPermitida holds only for counts of 2 or more, and empty or non-numeric text gives
// false; InteiroDoCampo falls back to its second argument, so "a" gives 1.
TEST(CargosRegras, RepeticaoPermitidaEInteiroDoCampo) {
  EXPECT_FALSE(RepeticaoPermitida(QStringLiteral("1")));
  EXPECT_FALSE(RepeticaoPermitida(QStringLiteral("")));
  EXPECT_FALSE(RepeticaoPermitida(QStringLiteral("x")));
  EXPECT_TRUE(RepeticaoPermitida(QStringLiteral("2")));
  EXPECT_TRUE(RepeticaoPermitida(QStringLiteral("10")));
  EXPECT_EQ(InteiroDoCampo(QStringLiteral("7"), 1), 7);
  EXPECT_EQ(InteiroDoCampo(QStringLiteral("a"), 1), 1);
}

// New positions go last (A:1, B:2, C:3); deleting A renumbers the rest to B:1, C:2, and the next
// new one, D, gets a higher id than C and place 3.
TEST_F(Cargos, NovoCargoVemPorUltimoEExcluirRenumera) {
  const qint64 a = SalvarCargo(Novo(QStringLiteral("A")));
  SalvarCargo(Novo(QStringLiteral("B")));
  const qint64 c = SalvarCargo(Novo(QStringLiteral("C")));
  EXPECT_EQ(Ordem(), (std::vector<QString>{"A:1", "B:2", "C:3"}));
  // One candidate under A and one under another election's position, to show the deletion removes
  // only A's candidates.
  NovoConcorrenteDireto(a, QStringLiteral("Ana"), QStringLiteral("10"));
  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Outra"));
  const qint64 k = NovoCargoDireto(outra, QStringLiteral("Outro"), 2, 1);
  NovoConcorrenteDireto(k, QStringLiteral("Fica"), QStringLiteral("10"));

  ExcluirCargo(a);
  EXPECT_EQ(Ordem(), (std::vector<QString>{"B:1", "C:2"}));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente WHERE id_cargo = :c"), {{QStringLiteral("c"), a}}), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 1);
  EXPECT_EQ(SalvarCargo(Novo(QStringLiteral("D"))) > c, true);
  EXPECT_EQ(Ordem(), (std::vector<QString>{"B:1", "C:2", "D:3"}));
}

// The listing follows display order, not creation: "Segundo" is created first with 2 as last
// argument, yet "Primeiro", given 1, comes first; each entry counts its candidates.
TEST_F(Cargos, ListaNaOrdemComContagemDeConcorrentes) {
  const qint64 a = NovoCargoDireto(v, QStringLiteral("Segundo"), 2, 2);
  const qint64 b = NovoCargoDireto(v, QStringLiteral("Primeiro"), 2, 1);
  NovoConcorrenteDireto(a, QStringLiteral("X"), QStringLiteral("11"));
  NovoConcorrenteDireto(a, QStringLiteral("Y"), QStringLiteral("12"));
  const auto l = ListarCargos(v);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].nome, QStringLiteral("Primeiro"));
  EXPECT_EQ(l[0].concorrentes, 0);
  EXPECT_EQ(l[0].id, b);
  EXPECT_EQ(l[1].concorrentes, 2);
  EXPECT_EQ(DigitosDoCargo(a), 2);
  // An unknown position gives 0 digits and an unknown election an empty list.
  EXPECT_EQ(DigitosDoCargo(9999), 0);
  EXPECT_TRUE(ListarCargos(v + 100).empty());
}

// ---- Drag and drop ----

struct CasoArraste {
  // origem and destino are 1-based places; trocas is the expected chain of adjacent swaps and
  // resultado the list A B C D after the drag.
  int origem, destino;
  std::vector<std::pair<int, int>> trocas;
  std::vector<QString> resultado;  // of A B C D
};

void PrintTo(const CasoArraste& c, std::ostream* os) { *os << c.origem << " para " << c.destino; }

// Pure list logic with no database, so no fixture.
class CargosArraste : public ::testing::TestWithParam<CasoArraste> {};

TEST_P(CargosArraste, TrocasEDeslocamento) {
  const CasoArraste& k = GetParam();
  // Both functions must agree: 4 to 1 swaps places 3-4, 2-3, 1-2, moving D up one step at a time
  // to give D A B C; equal places or a 0 give no swaps.
  EXPECT_EQ(TrocasArraste(k.origem, k.destino), k.trocas);
  std::vector<QString> l{"A", "B", "C", "D"};
  AplicarArraste(l, k.origem, k.destino);
  EXPECT_EQ(l, k.resultado);
}

INSTANTIATE_TEST_SUITE_P(
    Pares, CargosArraste,
    ::testing::Values(CasoArraste{4, 1, {{3, 4}, {2, 3}, {1, 2}}, {"D", "A", "B", "C"}},
                      CasoArraste{1, 4, {{1, 2}, {2, 3}, {3, 4}}, {"B", "C", "D", "A"}},
                      CasoArraste{3, 2, {{2, 3}}, {"A", "C", "B", "D"}},
                      CasoArraste{2, 3, {{2, 3}}, {"A", "C", "B", "D"}},
                      CasoArraste{1, 3, {{1, 2}, {2, 3}}, {"B", "C", "A", "D"}},
                      CasoArraste{2, 2, {}, {"A", "B", "C", "D"}},
                      CasoArraste{3, 0, {}, {"A", "B", "C", "D"}},
                      CasoArraste{0, 2, {}, {"A", "B", "C", "D"}}));

// The drag is applied to ids, and GravarOrdemCargos writes places 1..n in vector order: 3 to 1
// over A B C stores C:1, A:2, B:3.
TEST_F(Cargos, GravarOrdemDoArraste) {
  std::vector<qint64> ids{SalvarCargo(Novo(QStringLiteral("A"))), SalvarCargo(Novo(QStringLiteral("B"))),
                          SalvarCargo(Novo(QStringLiteral("C")))};
  AplicarArraste(ids, 3, 1);
  GravarOrdemCargos(ids);
  EXPECT_EQ(Ordem(), (std::vector<QString>{"C:1", "A:2", "B:3"}));
  // No transaction may be left open after writing.
  EXPECT_FALSE(d->Trans.Active());
}

// ---- Locks ----

TEST_F(Cargos, DigitosTravadosQuandoHaConcorrentes) {
  // Digits are free while the position has no candidates; once a 3-digit candidate exists, saving
  // with 2 or 6 is refused and 3 stays, but other fields still save.
  const qint64 id = SalvarCargo(Novo(QStringLiteral("Líder"), 2));
  TCargoEdicao e = Novo(QStringLiteral("Líder"), 3);
  e.idCargo = id;
  SalvarCargo(e);  // no candidates yet: the digit count may change
  EXPECT_EQ(DigitosDoCargo(id), 3);
  NovoConcorrenteDireto(id, QStringLiteral("Ana"), QStringLiteral("123"));
  e.digitos = 2;
  EXPECT_THROW(SalvarCargo(e), ErroRegra);
  EXPECT_EQ(DigitosDoCargo(id), 3);
  e.digitos = 3;
  e.nome = QStringLiteral("Líder geral");
  SalvarCargo(e);  // other fields still change
  EXPECT_EQ(LerCargo(id, v).nome, QStringLiteral("Líder geral"));
  e.digitos = 6;
  EXPECT_THROW(SalvarCargo(e), ErroRegra);
}

// A position changes only through its own election and only while that election is in
// configuration; afterwards update, insert, delete and reorder are all refused and nothing
// changes.
TEST_F(Cargos, SoAlteraEmConfiguracaoEDaPropriaVotacao) {
  const qint64 id = SalvarCargo(Novo(QStringLiteral("Líder")));
  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Outra"));
  TCargoEdicao e = Novo(QStringLiteral("Tomado"));
  e.idCargo = id;
  e.idVotacao = outra;
  EXPECT_THROW(SalvarCargo(e), ErroRegra);
  // Status is set in raw SQL, bypassing the rules under test, to take the election out of
  // configuration.
  d->E(QStringLiteral("UPDATE votacao SET status = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  e.idVotacao = v;
  try {
    SalvarCargo(e);
    FAIL();
  } catch (const ErroRegra& x) {
    EXPECT_EQ(x.l1, QStringLiteral("Esta votação não está em configuração"));
  }
  EXPECT_THROW(SalvarCargo(Novo(QStringLiteral("Novo"))), ErroRegra);
  EXPECT_THROW(ExcluirCargo(id), ErroRegra);
  EXPECT_THROW(GravarOrdemCargos({id}), ErroRegra);
  EXPECT_EQ(LerCargo(id, v).nome, QStringLiteral("Líder"));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo")), 1);
}

}  // namespace
