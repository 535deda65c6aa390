// Groups and voters: saving by tables of form values, status rules, deleting with counts, deleting
// empty groups, moving, voter identification, and the Portuguese order of the lists.
#include "core/ueleitores.h"
#include "core/ugrupos.h"
#include "core/uvotacoes.h"
#include "support/banco_teste.h"
#include "t_votacoes_apoio.h"

namespace {

// Each test gets a fresh election v. MudarStatus writes the status with plain SQL, so the rules
// under test are skipped when setting it.
class Grupos : public BancoVotacoes {
 protected:
  void SetUp() override {
    BancoVotacoes::SetUp();
    v = NovaVotacaoDireta(QStringLiteral("Eleição"));
  }
  // The table name is pasted into the SQL text, so only literal names from these tests go here.
  qint64 Contar(const char* tabela) {
    return Int(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela)));
  }
  void MudarStatus(int status) {
    d->E(QStringLiteral("UPDATE votacao SET status = :s WHERE id_votacao = :v"),
         {{QStringLiteral("s"), status}, {QStringLiteral("v"), v}});
  }
  qint64 v = 0;
};

// ---- Groups -------------------------------------------------------------------------------------

struct CasoGrupo {
  const char* nome;
  const char* peso;
  // A refused case gives the expected field, l1 and l2; pesoGravado is checked only for accepted
  // cases.
  const char* campo;  // "" = accepted
  const char* l1;
  const char* l2;
  qint64 pesoGravado;
};

// gtest uses this to name a failing parameter in its messages.
void PrintTo(const CasoGrupo& c, std::ostream* os) { *os << "nome '" << c.nome << "' peso '" << c.peso << "'"; }

class GruposSalvar : public Grupos, public ::testing::WithParamInterface<CasoGrupo> {};

TEST_P(GruposSalvar, CamposNaOrdemDoFormulario) {
  const CasoGrupo& k = GetParam();
  TGrupoEdicao g;
  g.idVotacao = v;
  g.nome = QString::fromUtf8(k.nome);
  g.peso = QString::fromUtf8(k.peso);
  // Accepted: the stored weight must match, and the name must be cut to 40 characters; shorter
  // names pass unchanged.
  if (!*k.campo) {
    const qint64 id = SalvarGrupo(g);
    const TGrupo lido = LerGrupo(id, v);
    ASSERT_TRUE(lido.encontrado);
    EXPECT_EQ(lido.peso, k.pesoGravado);
    EXPECT_EQ(lido.nome, g.nome.left(40));
    return;
  }
  // Refused: SalvarGrupo must throw ErroRegra with the table's field and lines, and leave no row
  // behind.
  try {
    SalvarGrupo(g);
    FAIL() << "accepted";
  } catch (const ErroRegra& e) {
    EXPECT_EQ(e.campo, QString::fromUtf8(k.campo));
    EXPECT_EQ(e.l1, QString::fromUtf8(k.l1));
    EXPECT_EQ(e.l2, QString::fromUtf8(k.l2));
  }
  EXPECT_EQ(Contar("grupo"), 0) << "nothing written";
}

// A blank name is reported before the weight. Weights outside 1 to 99 are refused, a blank weight
// has its own message, and text that is not a number is stored as 1.
INSTANTIATE_TEST_SUITE_P(
    Tabela, GruposSalvar,
    ::testing::Values(CasoGrupo{" ", "1", "Egru", "Preencha o nome do grupo", "", 0},
                      CasoGrupo{"Turma A", " ", "Epeso", "Preencha o peso", "O comum é uma vez", 0},
                      CasoGrupo{"Turma A", "0", "Epeso", "Peso inválido", "Use um número de 1 a 99", 0},
                      CasoGrupo{"Turma A", "100", "Epeso", "Peso inválido", "Use um número de 1 a 99", 0},
                      CasoGrupo{"Turma A", "-3", "Epeso", "Peso inválido", "Use um número de 1 a 99", 0},
                      CasoGrupo{"Turma A", "99", "", "", "", 99},
                      CasoGrupo{"Turma A", "1", "", "", "", 1},
                      CasoGrupo{"Turma A", "x", "", "", "", 1},  // not a number: weight 1
                      CasoGrupo{"Um nome de grupo muito comprido, bem mais que quarenta letras", "2", "", "", "", 2}));

TEST_F(Grupos, EditaSoNaPropriaVotacaoESoEmConfiguracao) {
  // idGrupo 0 makes a new group; the id returned turns the second save into an update.
  TGrupoEdicao g{0, v, QStringLiteral("Turma A"), QStringLiteral("1")};
  g.idGrupo = SalvarGrupo(g);
  g.nome = QStringLiteral("Turma B");
  g.peso = QStringLiteral("3");
  SalvarGrupo(g);
  EXPECT_EQ(LerGrupo(g.idGrupo, v).nome, QStringLiteral("Turma B"));
  EXPECT_EQ(LerGrupo(g.idGrupo, v).peso, 3);

  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Outra"));
  TGrupoEdicao alheio = g;
  alheio.idVotacao = outra;
  // The group belongs to v, so saving it under another election is refused and leaves it
  // unchanged.
  EXPECT_THROW(SalvarGrupo(alheio), ErroRegra);
  EXPECT_EQ(LerGrupo(g.idGrupo, v).nome, QStringLiteral("Turma B"));

  // Statuses 1 and 2 block saving, deleting and deleting empty groups, each with the same
  // StatusBloqueado error.
  for (int status : {1, 2}) {
    MudarStatus(status);
    try {
      SalvarGrupo(g);
      FAIL() << "status " << status;
    } catch (const ErroRegra& e) {
      EXPECT_EQ(e.tipo, TTipoRegra::StatusBloqueado);
      EXPECT_EQ(e.l1, QStringLiteral("Esta votação não está em configuração"));
      EXPECT_EQ(e.l2, QStringLiteral("Grupos e eleitores só podem ser alterados antes do início da votação"));
    }
    EXPECT_THROW(ExcluirGrupo(g.idGrupo, v), ErroRegra);
    EXPECT_THROW(ExcluirGruposVazios(v), ErroRegra);
  }
  EXPECT_EQ(Contar("grupo"), 1);
}

// Deleting a group takes its voters with it, but the election's vote stays.
TEST_F(Grupos, ExcluirLevaOsEleitoresEDeixaOsVotos) {
  const qint64 a = NovoGrupoDireto(v, QStringLiteral("A"));
  const qint64 b = NovoGrupoDireto(v, QStringLiteral("B"));
  NovoEleitorDireto(v, a, QStringLiteral("Ana"), QStringLiteral("1"));
  NovoEleitorDireto(v, a, QStringLiteral("Beto"), QStringLiteral("2"));
  NovoEleitorDireto(v, b, QStringLiteral("Caio"), QStringLiteral("3"));
  const qint64 c = NovoCargoDireto(v, QStringLiteral("Cargo"));
  NovoVotoDireto(v, a, c, NovoConcorrenteDireto(c, QStringLiteral("X"), QStringLiteral("10")));

  // A is listed before B, with two voters and one.
  const auto antes = ListarGrupos(v);
  ASSERT_EQ(antes.size(), 2u);
  EXPECT_EQ(antes[0].eleitores, 2);
  EXPECT_EQ(antes[1].eleitores, 1);

  ExcluirGrupo(a, v);
  EXPECT_EQ(Contar("eleitor"), 1);
  EXPECT_EQ(Contar("voto"), 1) << "the election's votes stay";
  const auto depois = ListarGrupos(v);
  ASSERT_EQ(depois.size(), 1u);
  EXPECT_EQ(depois[0].id, b);

  // No throw is expected here: with the wrong election id the call just deletes nothing.
  ExcluirGrupo(b, NovaVotacaoDireta(QStringLiteral("Outra")));  // a group goes only with its own election
  EXPECT_EQ(Contar("grupo"), 1);
}

// Each pass adds 0, 1 or 2 empty groups and deletes them all, so the next pass starts clean. The
// full group and the other election's empty group must survive every pass.
TEST_F(Grupos, ExcluirVaziosComZeroUmEDois) {
  const qint64 cheio = NovoGrupoDireto(v, QStringLiteral("Cheio"));
  NovoEleitorDireto(v, cheio, QStringLiteral("Ana"), QStringLiteral("1"));
  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Outra"));
  NovoGrupoDireto(outra, QStringLiteral("Vazio de outra"));

  const struct {
    int vazios;
    const char* texto;
  } casos[] = {{0, "Não há grupos vazios para excluir"},
               {1, "1 grupo vazio foi excluído"},
               {2, "2 grupos vazios foram excluídos"}};
  for (const auto& k : casos) {
    for (int i = 0; i < k.vazios; ++i) NovoGrupoDireto(v, QStringLiteral("Vazio %1").arg(i));
    EXPECT_EQ(TemGrupoVazio(v), k.vazios > 0);
    const int n = ExcluirGruposVazios(v);
    EXPECT_EQ(n, k.vazios);
    // Singular and plural texts differ; zero has its own sentence.
    EXPECT_EQ(TextoGruposVaziosExcluidos(n), QString::fromUtf8(k.texto));
    EXPECT_FALSE(TemGrupoVazio(v));
    // The log must record the count, zero included.
    EXPECT_TRUE(apoio::LinhasDoLog().join(QLatin1Char('\n')).contains(QStringLiteral("Excluídos: %1").arg(k.vazios)))
        << "log line for " << k.vazios;
  }
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM grupo WHERE id_votacao = :o"), {{QStringLiteral("o"), outra}}), 1);
  EXPECT_EQ(ListarGrupos(v).size(), 1u);
  // An election id of 0 has no empty groups.
  EXPECT_FALSE(TemGrupoVazio(0));
}

TEST_F(Grupos, FalhaDoBancoNaoExcluiMetade) {
  const qint64 a = NovoGrupoDireto(v, QStringLiteral("A"));
  NovoEleitorDireto(v, a, QStringLiteral("Ana"), QStringLiteral("1"));
  // Every call of the deletion in turn fails: the group and its voter stay, or both go.
  for (int n = 1;; ++n) {
    FalharChamadaDoBanco(n);
    bool falhou = false;
    try {
      ExcluirGrupo(a, v);
    } catch (const ErroBanco&) {
      falhou = true;
    }
    // Switched off before counting, so the Contar queries themselves do not fail.
    FalharChamadaDoBanco(0);
    const qint64 grupos = Contar("grupo"), eleitores = Contar("eleitor");
    if (!falhou) {
      EXPECT_EQ(grupos + eleitores, 0);
      break;
    }
    EXPECT_EQ(grupos, 1) << "call " << n;
    EXPECT_EQ(eleitores, 1) << "call " << n;
    // Stops the loop if the deletion never succeeds.
    ASSERT_LT(n, 50);
  }
}

// ---- Voters -------------------------------------------------------------------------------------

class Eleitores : public Grupos {
 protected:
  // Adds group g and the voter Ana with document 111.
  void SetUp() override {
    Grupos::SetUp();
    g = NovoGrupoDireto(v, QStringLiteral("Turma"));
    existente = NovoEleitorDireto(v, g, QStringLiteral("Ana"), QStringLiteral("111"));
  }
  // idEleitor 0 makes a new voter.
  TEleitorEdicao Novo(const char* nome, const char* doc) {
    return TEleitorEdicao{0, v, g, QString::fromUtf8(nome), QString::fromUtf8(doc)};
  }
  qint64 g = 0, existente = 0;
};

struct CasoEleitor {
  const char* nome;
  const char* doc;
  bool edicao;  // edit the existing voter instead of adding
  int status;
  // With "-", the error must carry an empty field, as the status errors do.
  const char* campo;  // "" = accepted; "-" = refused without a field
  const char* l1;
};

void PrintTo(const CasoEleitor& c, std::ostream* os) {
  *os << (c.edicao ? "edita" : "adiciona") << " '" << c.nome << "' doc '" << c.doc << "' status " << c.status;
}

class EleitoresSalvar : public Eleitores, public ::testing::WithParamInterface<CasoEleitor> {};

TEST_P(EleitoresSalvar, RegrasDoFormularioEDoStatus) {
  const CasoEleitor& k = GetParam();
  // Beto (document 222) is created for each case; the edit cases target him.
  const qint64 outro = NovoEleitorDireto(v, g, QStringLiteral("Beto"), QStringLiteral("222"));
  if (k.status != 0) MudarStatus(k.status);
  TEleitorEdicao e = Novo(k.nome, k.doc);
  if (k.edicao) e.idEleitor = outro;
  const qint64 antes = Contar("eleitor");
  if (!*k.campo) {
    const qint64 id = SalvarEleitor(e);
    const TEleitor l = LerEleitor(id, v);
    ASSERT_TRUE(l.encontrado);
    // The document is stored trimmed.
    EXPECT_EQ(l.documento, e.documento.trimmed());
    EXPECT_EQ(l.idGrupo, g);
    EXPECT_EQ(Contar("eleitor"), antes + (k.edicao ? 0 : 1));
    return;
  }
  try {
    SalvarEleitor(e);
    FAIL() << "accepted";
  } catch (const ErroRegra& r) {
    EXPECT_EQ(r.campo, QString::fromUtf8(*k.campo == '-' ? "" : k.campo));
    EXPECT_EQ(r.l1, QString::fromUtf8(k.l1));
  }
  // On refusal the count is unchanged, and Beto keeps document 222.
  EXPECT_EQ(Contar("eleitor"), antes);
  EXPECT_EQ(LerEleitor(outro, v).documento, QStringLiteral("222")) << "the edited voter is unchanged";
}

// A duplicate document is refused both when adding and when editing; a voter may keep its own.
// Documents of 12 digits pass, while 13 digits, letters or a minus sign are refused. Status 1
// still allows adding, and still checks duplicates, but refuses edits; status 2 refuses adding
// too.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EleitoresSalvar,
    ::testing::Values(
        CasoEleitor{"  ", "123", false, 0, "Enome", "Preencha o nome do eleitor"},
        CasoEleitor{"Caio", " ", false, 0, "Edoc", "Preencha o documento do eleitor"},
        CasoEleitor{"Caio", "111", false, 0, "Edoc", "Já existe um eleitor com esse documento"},
        CasoEleitor{"Caio", "111", true, 0, "Edoc", "Já existe um eleitor com esse documento"},
        CasoEleitor{"Caio", "222", true, 0, "", ""},  // its own document
        CasoEleitor{"Caio", "1234567890123", false, 0, "Edoc", "Documento inválido"},
        CasoEleitor{"Caio", "123456789012", false, 0, "", ""},
        CasoEleitor{"Caio", "12a", false, 0, "Edoc", "Documento inválido"},
        CasoEleitor{"Caio", "-12", false, 0, "Edoc", "Documento inválido"},
        CasoEleitor{"Caio", "333", false, 1, "", ""},  // a voter missing from the list, while voting
        CasoEleitor{"Caio", "333", true, 1, "-", "Esta votação não está em configuração"},
        CasoEleitor{"Caio", "333", false, 2, "-", "Esta votação não está em configuração"},
        CasoEleitor{"Caio", "111", false, 1, "Edoc", "Já existe um eleitor com esse documento"}));

TEST_F(Eleitores, GrupoDeOutraVotacaoRecusado) {
  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Outra"));
  const qint64 alheio = NovoGrupoDireto(outra, QStringLiteral("Alheio"));
  TEleitorEdicao e = Novo("Caio", "999");
  e.idGrupo = alheio;
  EXPECT_THROW(SalvarEleitor(e), ErroRegra);
  EXPECT_EQ(Contar("eleitor"), 1);
}

TEST_F(Eleitores, ExcluirEMoverSelecaoSoEmConfiguracao) {
  const qint64 b = NovoEleitorDireto(v, g, QStringLiteral("Beto"), QStringLiteral("2"));
  const qint64 c = NovoEleitorDireto(v, g, QStringLiteral("Caio"), QStringLiteral("3"));
  const qint64 destino = NovoGrupoDireto(v, QStringLiteral("Destino"));
  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Outra"));
  const qint64 alheio = NovoEleitorDireto(outra, NovoGrupoDireto(outra, QStringLiteral("X")), QStringLiteral("Z"),
                                          QStringLiteral("2"));

  // Returns the number moved: b and c, but not the voter of the other election.
  EXPECT_EQ(MoverEleitores({b, c, alheio}, destino, v), 2) << "a voter of another election does not move";
  EXPECT_EQ(LerEleitor(b, v).idGrupo, destino);
  EXPECT_EQ(LerEleitor(existente, v).idGrupo, g);
  // A target group from another election throws.
  EXPECT_THROW(MoverEleitores({existente}, NovoGrupoDireto(outra, QStringLiteral("Y")), v), ErroRegra);

  MudarStatus(1);
  try {
    MoverEleitores({existente}, destino, v);
    FAIL();
  } catch (const ErroRegra& e) {
    EXPECT_EQ(e.l1, QStringLiteral("Não é possível alterar o grupo dos eleitores após iniciada a votação"));
  }
  EXPECT_THROW(ExcluirEleitores({b}, v), ErroRegra);
  MudarStatus(0);

  // Only ids of this election are deleted and counted.
  EXPECT_EQ(ExcluirEleitores({b, c, alheio}, v), 2);
  EXPECT_EQ(Contar("eleitor"), 2) << "the voter of the other election stays";
  EXPECT_FALSE(LerEleitor(b, v).encontrado);
}

TEST_F(Eleitores, FalhaNoMeioDaExclusaoNaoApagaNenhum) {
  std::vector<qint64> ids{existente};
  for (int i = 0; i < 4; ++i)
    ids.push_back(NovoEleitorDireto(v, g, QStringLiteral("E%1").arg(i), QStringLiteral("9%1").arg(i)));
  // Five voters deleted together: any failed call must leave all five.
  for (int n = 1;; ++n) {
    FalharChamadaDoBanco(n);
    bool falhou = false;
    try {
      ExcluirEleitores(ids, v);
    } catch (const ErroBanco&) {
      falhou = true;
    }
    FalharChamadaDoBanco(0);
    if (!falhou) {
      EXPECT_EQ(Contar("eleitor"), 0);
      break;
    }
    EXPECT_EQ(Contar("eleitor"), 5) << "call " << n;
    ASSERT_LT(n, 50);
  }
}

// Names sort ignoring case and accents, and ties keep id order. Ana is the fixture's voter,
// created before "ana".
TEST_F(Eleitores, ListaEmOrdemPortuguesaComGrupoSoEmTodos) {
  const qint64 h = NovoGrupoDireto(v, QStringLiteral("Outra turma"));
  NovoEleitorDireto(v, h, QStringLiteral("Zélia"), QStringLiteral("5"));
  NovoEleitorDireto(v, g, QStringLiteral("álvaro"), QStringLiteral("6"));
  NovoEleitorDireto(v, h, QStringLiteral("Élida"), QStringLiteral("7"));
  NovoEleitorDireto(v, g, QStringLiteral("bruno"), QStringLiteral("8"));
  NovoEleitorDireto(v, g, QStringLiteral("ana"), QStringLiteral("9"));

  const auto todos = ListarEleitores(v, 0);
  QStringList nomes, grupos;
  for (const auto& l : todos) {
    nomes << l.nome;
    grupos << l.grupo;
  }
  EXPECT_EQ(nomes, (QStringList{"álvaro", "Ana", "ana", "bruno", "Élida", "Zélia"}));
  // Zélia sorts last; with all groups listed, each row carries its group's name.
  EXPECT_EQ(grupos[5], QStringLiteral("Outra turma"));
  EXPECT_EQ(todos[1].id, existente) << "equal names keep the order of their ids";

  const auto turma = ListarEleitores(v, g);
  ASSERT_EQ(turma.size(), 4u);
  // When filtered by one group, the group name is left empty.
  EXPECT_TRUE(turma[0].grupo.isEmpty());
  // Counts every voter of the election, whatever the group.
  EXPECT_EQ(ContarEleitores(v), 6);

  NovoGrupoDireto(v, QStringLiteral("Ética"));
  NovoGrupoDireto(v, QStringLiteral("alunos"));
  QStringList nomesGrupos;
  for (const auto& l : ListarGrupos(v)) nomesGrupos << l.nome;
  // Group names follow the same order: "Ética" sorts as E, between "alunos" and "Outra turma".
  EXPECT_EQ(nomesGrupos, (QStringList{"alunos", "Ética", "Outra turma", "Turma"}));
}

// ---- Identification -------------------------------------------------------------------------------

TEST_F(Grupos, IdentificacaoDesligaOAutomaticoNaMesmaMudanca) {
  // Reads one column of v's row; the column name is pasted into the SQL text.
  auto lido = [&](const char* campo) {
    return Int(QStringLiteral("SELECT %1 FROM votacao WHERE id_votacao = :v").arg(QString::fromLatin1(campo)),
               {{QStringLiteral("v"), v}});
  };
  d->E(QStringLiteral("UPDATE votacao SET automatico = 1, identifica_eleitor = 0 WHERE id_votacao = :v"),
       {{QStringLiteral("v"), v}});
  // It returns true when turning identification on also had to switch automatic release off.
  EXPECT_TRUE(GravarIdentificacaoEleitor(v, true)) << "automatic release was switched off";
  EXPECT_EQ(lido("identifica_eleitor"), 1);
  EXPECT_EQ(lido("automatico"), 0);

  d->E(QStringLiteral("UPDATE votacao SET automatico = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  EXPECT_FALSE(GravarIdentificacaoEleitor(v, false));
  EXPECT_EQ(lido("identifica_eleitor"), 0);
  EXPECT_EQ(lido("automatico"), 1) << "turning identification off leaves automatic release";

  // A failed write leaves both as they were.
  FalharChamadaDoBanco(2);
  EXPECT_THROW(GravarIdentificacaoEleitor(v, true), ErroBanco);
  FalharChamadaDoBanco(0);
  EXPECT_EQ(lido("identifica_eleitor"), 0);
  EXPECT_EQ(lido("automatico"), 1);

  // Outside configuration: the stored value asked again writes nothing and is no fault; a change is refused.
  MudarStatus(1);
  EXPECT_FALSE(GravarIdentificacaoEleitor(v, false));
  EXPECT_THROW(GravarIdentificacaoEleitor(v, true), ErroRegra);
  EXPECT_EQ(lido("identifica_eleitor"), 0);
}

}  // namespace
