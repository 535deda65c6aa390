// Candidates: numbers of exactly the position's digits, unique in the position, photos kept as stored.
#include "core/ucargos.h"
#include "core/uconcorrentes.h"
#include "core/uvotacoes.h"
#include "t_votacoes_apoio.h"

namespace {

// Fixture with one election and three positions, two of 3 digits and one of 2, so numbers can be
// compared across positions with the same or a different digit count.
class Concorrentes : public BancoVotacoes {
 protected:
  void SetUp() override {
    BancoVotacoes::SetUp();
    v = NovaVotacaoDireta(QStringLiteral("Eleição"));
    k3 = NovoCargoDireto(v, QStringLiteral("Três"), 3, 1);
    k3b = NovoCargoDireto(v, QStringLiteral("Outro de três"), 3, 2);
    k2 = NovoCargoDireto(v, QStringLiteral("Dois"), 2, 3);
  }
  // Builds an unsaved candidate for the given position with legenda "Chapa " plus the name;
  // idConcorrente stays default, so saving inserts.
  TConcorrenteEdicao Novo(qint64 cargo, const QString& nome, const QString& numero) {
    TConcorrenteEdicao c;
    c.idCargo = cargo;
    c.nome = nome;
    c.numero = numero;
    c.legenda = QStringLiteral("Chapa ") + nome;
    return c;
  }
  // The text of the refusal, empty when accepted.
  QString Tentar(const TConcorrenteEdicao& c, QString* campo = nullptr) {
    // Joins the refusal's two lines with '|' so one comparison checks both; campo is written only
    // on refusal and only when a pointer is given.
    try {
      SalvarConcorrente(c);
      return QString();
    } catch (const ErroRegra& e) {
      if (campo) *campo = e.campo;
      return e.l1 + QLatin1Char('|') + e.l2;
    }
  }
  qint64 v = 0, k3 = 0, k3b = 0, k2 = 0;
};

// "12", "1234" and "1a2" are all refused with the same 3-digit message; "012" is accepted and kept
// as text with its leading zero, then refused again in the same position but accepted in k3b.
TEST_F(Concorrentes, TabelaDeNumerosDeTresDigitos) {
  QString campo;
  EXPECT_EQ(Tentar(Novo(k3, QStringLiteral("Ana"), QStringLiteral("12")), &campo),
            QStringLiteral("Preencha o número do concorrente com todos os dígitos(3)|"));
  EXPECT_EQ(campo, QStringLiteral("EconN"));
  EXPECT_EQ(Tentar(Novo(k3, QStringLiteral("Ana"), QStringLiteral("1234"))),
            QStringLiteral("Preencha o número do concorrente com todos os dígitos(3)|"));
  EXPECT_EQ(Tentar(Novo(k3, QStringLiteral("Ana"), QStringLiteral("1a2"))),
            QStringLiteral("Preencha o número do concorrente com todos os dígitos(3)|"));
  EXPECT_EQ(Tentar(Novo(k3, QStringLiteral("Ana"), QStringLiteral("012"))), QString());
  EXPECT_EQ(Valor(QStringLiteral("SELECT numero FROM concorrente WHERE nome = 'Ana'")).toString(), QStringLiteral("012"));
  EXPECT_EQ(Tentar(Novo(k3, QStringLiteral("Bia"), QStringLiteral("012")), &campo),
            QStringLiteral("Já existe um concorrente com esse número|Escolha outro número"));
  EXPECT_EQ(campo, QStringLiteral("EconN"));
  EXPECT_EQ(Tentar(Novo(k3b, QStringLiteral("Bia"), QStringLiteral("012"))), QString())
      << "the same number in another position";
  // The number 013 is valid, so this refusal comes from the blank name alone, flagged on Econ
  // rather than EconN.
  EXPECT_EQ(Tentar(Novo(k3, QStringLiteral(" "), QStringLiteral("013")), &campo),
            QStringLiteral("Preencha o nome do concorrente|"));
  EXPECT_EQ(campo, QStringLiteral("Econ"));
  // Only Ana in k3 and Bia in k3b were stored.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 2);
}

// Saving a candidate under its own number is not a duplicate, so renaming Ana keeps 100; switching
// to Bia's 200 is refused and the stored 100 stays.
TEST_F(Concorrentes, EditarMantemOProprioNumeroERecusaODeOutro) {
  const qint64 ana = SalvarConcorrente(Novo(k3, QStringLiteral("Ana"), QStringLiteral("100")));
  SalvarConcorrente(Novo(k3, QStringLiteral("Bia"), QStringLiteral("200")));
  TConcorrenteEdicao e = Novo(k3, QStringLiteral("Ana Maria"), QStringLiteral("100"));
  e.idConcorrente = ana;
  EXPECT_EQ(Tentar(e), QString());
  EXPECT_EQ(LerConcorrente(ana).nome, QStringLiteral("Ana Maria"));
  e.numero = QStringLiteral("200");
  EXPECT_EQ(Tentar(e), QStringLiteral("Já existe um concorrente com esse número|Escolha outro número"));
  EXPECT_EQ(LerConcorrente(ana).numero, QStringLiteral("100"));
}

// Numbers are matched as text: "07" is found in k2 but "7" is not, and k3 does not see k2's
// numbers.
TEST_F(Concorrentes, NumerosComparadosComoTexto) {
  NovoConcorrenteDireto(k2, QStringLiteral("Zero sete"), QStringLiteral("07"));
  EXPECT_TRUE(NumeroConcorrenteEmUso(k2, QStringLiteral("07"), 0));
  EXPECT_FALSE(NumeroConcorrenteEmUso(k2, QStringLiteral("7"), 0));
  EXPECT_FALSE(NumeroConcorrenteEmUso(k3, QStringLiteral("07"), 0));
  // The raw insert passes an integer 7, bypassing validation; "007" still does not match it.
  d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, nome, numero) VALUES (:c, 'Inteiro', 7)"),
       {{QStringLiteral("c"), k2}});
  EXPECT_FALSE(NumeroConcorrenteEmUso(k2, QStringLiteral("007"), 0));
}

// Photo modes: Nova stores the given bytes, Manter leaves the stored bytes even with fotoJpeg
// empty, and Remover stores NULL; a cleared sound reads back empty.
TEST_F(Concorrentes, FotoMantidaSemRecodificarTrocadaOuRemovida) {
  const QByteArray jpeg("\xFF\xD8\xFF\xE0 foto original \xFF\xD9", 20);
  TConcorrenteEdicao c = Novo(k3, QStringLiteral("Ana"), QStringLiteral("100"));
  c.foto = TFotoSalvar::Nova;
  c.fotoJpeg = jpeg;
  c.som = QByteArray("RIFF som");
  const qint64 id = SalvarConcorrente(c);
  EXPECT_EQ(LerConcorrente(id).foto, jpeg);

  c.idConcorrente = id;
  c.foto = TFotoSalvar::Manter;
  c.fotoJpeg.clear();
  c.legenda = QStringLiteral("Nova legenda");
  c.som.clear();
  SalvarConcorrente(c);
  TConcorrente l = LerConcorrente(id);
  EXPECT_EQ(l.foto, jpeg) << "the stored bytes stay as they are";
  EXPECT_EQ(l.legenda, QStringLiteral("Nova legenda"));
  EXPECT_TRUE(l.som.isEmpty());

  c.foto = TFotoSalvar::Nova;
  c.fotoJpeg = QByteArray("\xFF\xD8 outra", 8);
  SalvarConcorrente(c);
  EXPECT_EQ(LerConcorrente(id).foto, QByteArray("\xFF\xD8 outra", 8));

  c.foto = TFotoSalvar::Remover;
  SalvarConcorrente(c);
  EXPECT_TRUE(Valor(QStringLiteral("SELECT foto FROM concorrente WHERE id_concorrente = :id"), {{QStringLiteral("id"), id}})
                  .isNull());

  // A new candidate "keeping" its photo has none.
  TConcorrenteEdicao n = Novo(k3, QStringLiteral("Bia"), QStringLiteral("101"));
  const qint64 bia = SalvarConcorrente(n);
  EXPECT_TRUE(Valor(QStringLiteral("SELECT foto FROM concorrente WHERE id_concorrente = :id"), {{QStringLiteral("id"), bia}})
                  .isNull());
}

// The list is ordered by name ignoring case, so "bruno" sits between "Ana" and "Carla", although a
// case-sensitive sort would put it last.
TEST_F(Concorrentes, ListaPorNomeSemCaixaEContagens) {
  NovoConcorrenteDireto(k3, QStringLiteral("bruno"), QStringLiteral("101"));
  NovoConcorrenteDireto(k3, QStringLiteral("Ana"), QStringLiteral("102"));
  NovoConcorrenteDireto(k3, QStringLiteral("Carla"), QStringLiteral("103"));
  const auto l = ListarConcorrentes(k3);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].nome, QStringLiteral("Ana"));
  EXPECT_EQ(l[1].nome, QStringLiteral("bruno"));
  EXPECT_EQ(l[2].numero, QStringLiteral("103"));
  const qint64 novo = SalvarConcorrente(Novo(k3, QStringLiteral("Davi"), QStringLiteral("104")));
  // k3 was created with 1 as last argument, so it is first in ListarCargos, and its count follows
  // the insert and the delete.
  EXPECT_EQ(ListarCargos(v)[0].concorrentes, 4);
  ExcluirConcorrente(novo);
  EXPECT_EQ(ListarCargos(v)[0].concorrentes, 3);
  EXPECT_FALSE(d->Trans.Active());
}

// Status 2 is also out of configuration: inserting and deleting are refused and the count stays 1;
// an unknown position id is refused with "Cargo não encontrado" and an empty second line.
TEST_F(Concorrentes, SoAlteraEmConfiguracao) {
  const qint64 id = SalvarConcorrente(Novo(k3, QStringLiteral("Ana"), QStringLiteral("100")));
  d->E(QStringLiteral("UPDATE votacao SET status = 2 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  // section with 0, 0 keeps only the first message line.
  EXPECT_EQ(Tentar(Novo(k3, QStringLiteral("Bia"), QStringLiteral("101"))).section(QLatin1Char('|'), 0, 0),
            QStringLiteral("Esta votação não está em configuração"));
  EXPECT_THROW(ExcluirConcorrente(id), ErroRegra);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 1);
  EXPECT_EQ(Tentar(Novo(9999, QStringLiteral("Bia"), QStringLiteral("101"))), QStringLiteral("Cargo não encontrado|"));
}

// The first flag gives the side message, the second the top/bottom one, and neither gives an empty
// list.
TEST(ConcorrentesFoto, MensagensDeCorte) {
  EXPECT_EQ(MensagensCorteImagem(true, false),
            QStringList{QStringLiteral("A imagem foi cortada nas laterais (esquerda/direita)")});
  EXPECT_EQ(MensagensCorteImagem(false, true),
            QStringList{QStringLiteral("A imagem foi cortada em cima/baixo (topo/base)")});
  EXPECT_TRUE(MensagensCorteImagem(false, false).isEmpty());
}

}  // namespace
