// Vote storage under failure: every call of a store and of a suspension made to fail in turn, and a
// commit refused by the engine.
#include <sqlite3.h>

#include "core/upontos.h"
#include "t_urna_apoio.h"

using namespace urna_teste;

namespace {

// One parameter row per kind of vote: valid, null and blank.
struct CasoVoto {
  const char* nome;
  const char* numero;  // empty: blank
  const char* linha;   // the row stored
};

// The number of dialogs of either kind, message or error.
int Mensagens(const apoio::DialogosGravados& d) {
  return d.Contar(QStringLiteral("mensagem")) + d.Contar(QStringLiteral("erro"));
}

}  // namespace

// Preparar rebuilds the same starting point before each pass. It clears votes and voter marks,
// reopens the booth, releases eleitor1 and enters the number or a blank. It also clears dialogs
// and the local log, so only the confirmation's effects are seen.
class UrnaVarredura : public Urna, public ::testing::WithParamInterface<CasoVoto> {
 protected:
  void Preparar() {
    dtm->E(QStringLiteral("DELETE FROM voto"));
    dtm->E(QStringLiteral("UPDATE eleitor SET votou = 0"));
    AbrirUrna(true);
    Liberar(eleitor1);
    if (*GetParam().numero) Digitar(QString::fromLatin1(GetParam().numero));
    else Branco();
    dialogos.linhas.clear();
    dtm->E(QStringLiteral("DELETE FROM log_local"));
  }
};

// Pass n makes the n-th database call fail. Once the store makes fewer than n calls, the failure
// never fired and the loop ends. The last check requires that at least 6 of the failures left no
// vote.
TEST_P(UrnaVarredura, CadaChamadaDoArmazenamentoFalhandoPorVez) {
  int falhas = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 80) << "a store should need far fewer calls";
    Preparar();
    FalharChamadaDoBanco(n);
    Confirmar();
    // This is read before the failure is reset, because it tells whether call n was reached.
    const bool disparou = ChamadasDoBanco() >= n;
    FalharChamadaDoBanco(0);
    SCOPED_TRACE("chamada " + std::to_string(n));
    EXPECT_FALSE(dtm->Trans.Active());
    const qint64 votos = Votos();
    if (votos == 0) {
      // A missing vote can only come from the injected failure.
      ASSERT_TRUE(disparou);
      ++falhas;
      // Nothing written, nothing marked, one message; the slot and the choice stay.
      EXPECT_EQ(Marcados(), 0);
      EXPECT_EQ(Mensagens(dialogos), 1);
      EXPECT_EQ(ctrl->IdxSlot(), 1);
      EXPECT_EQ(ctrl->Estado(), 4);
      EXPECT_EQ(ctrl->BrancoPendente(), !*GetParam().numero);
      EXPECT_TRUE(LogUrna().filter(QStringLiteral("voto.confirmar")).isEmpty());
      // The operator's vote count moves only with a stored vote: 0 here, 1 after the retry.
      EXPECT_EQ(op.total, 0);
      // The voter confirms again: one row.
      Confirmar();
      EXPECT_EQ(Linhas(), QStringList{QString::fromLatin1(GetParam().linha)});
      EXPECT_EQ(Marcados(), 1);
      EXPECT_EQ(ctrl->IdxSlot(), 2);
      EXPECT_EQ(op.total, 1);
    } else {
      // A failure after the commit (or in a log line) never makes the vote look failed.
      EXPECT_EQ(Linhas(), QStringList{QString::fromLatin1(GetParam().linha)});
      EXPECT_EQ(Marcados(), 1);
      EXPECT_EQ(ctrl->IdxSlot(), 2);
      EXPECT_LE(Mensagens(dialogos), 1);
    }
    if (!disparou) break;
  }
  EXPECT_GE(falhas, 6);
}

INSTANTIATE_TEST_SUITE_P(Tabela, UrnaVarredura,
                         ::testing::Values(CasoVoto{"valido", "10", "A:1:valido:g1:c"},
                                           CasoVoto{"nulo", "99", "A:1:nulo:g1:-"},
                                           CasoVoto{"branco", "", "A:1:branco:g1:-"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The first vote, "10", is stored and marks the voter. The suspension then has to fill the
// remaining slots with nulls. A count of 1 or 4 means those 3 rows are written together or not at
// all.
TEST_F(Urna, SuspensaoFalhandoEmCadaChamadaGravaTodosOsNulosOuNenhum) {
  int falhas = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 80);
    dtm->E(QStringLiteral("DELETE FROM voto"));
    dtm->E(QStringLiteral("UPDATE eleitor SET votou = 0"));
    AbrirUrna(true);
    Liberar(eleitor1);
    Votar(QStringLiteral("10"));
    Digitar(QStringLiteral("2"));
    dialogos.linhas.clear();
    FalharChamadaDoBanco(n);
    ctrl->SuspenderSessao();
    const bool disparou = ChamadasDoBanco() >= n;
    FalharChamadaDoBanco(0);
    SCOPED_TRACE("chamada " + std::to_string(n));
    EXPECT_FALSE(dtm->Trans.Active());
    const qint64 votos = Votos();
    EXPECT_TRUE(votos == 1 || votos == 4) << votos;
    if (votos == 1) {
      ++falhas;
      EXPECT_EQ(Mensagens(dialogos), 1);
    }
    // The mark comes from the first vote, so it stays 1 whether or not the suspension's rows were
    // kept.
    EXPECT_EQ(Marcados(), 1);  // by the first vote
    // A suspension always reaches waiting.
    EXPECT_EQ(ctrl->Estado(), 1);
    EXPECT_FALSE(ctrl->SessaoAberta());
    if (!disparou) break;
  }
  EXPECT_GE(falhas, 6);
}

// The hook throws a disk I/O error at the third "voto.linha" point of the suspension. The two rows
// already written must be undone with it.
TEST_F(Urna, SuspensaoQueFalhaNoTerceiroNuloNaoGravaNenhum) {
  AbrirUrna(true);
  Liberar(eleitor2);
  Digitar(QStringLiteral("1"));
  int linha = 0;
  // The hook gets the name of each point the code passes.
  DefinirGanchoPonto([&](const char* p) {
    if (std::string(p) == "voto.linha" && ++linha == 3) throw ErroBanco("disk I/O error (teste)", SQLITE_IOERR);
  });
  ctrl->SuspenderSessao();
  DefinirGanchoPonto(nullptr);
  EXPECT_EQ(linha, 3);
  EXPECT_EQ(Votos(), 0);
  EXPECT_EQ(Marcados(), 0);
  EXPECT_EQ(dialogos.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(LogUrna().filter(QStringLiteral("voto.nulos.restantes")).isEmpty());
  EXPECT_EQ(ctrl->Estado(), 1);
}

// A commit hook that returns nonzero makes SQLite turn the commit into a rollback. The hook is
// removed before the retry.
TEST_F(Urna, CommitRecusadoPeloBancoNaoDeixaLinhaEORetryGravaUma) {
  AbrirUrna(true);
  Liberar(eleitor1);
  Digitar(QStringLiteral("10"));
  dialogos.linhas.clear();
  sqlite3_commit_hook(dtm->conec.Handle(), [](void*) { return 1; }, nullptr);
  Confirmar();
  sqlite3_commit_hook(dtm->conec.Handle(), nullptr, nullptr);
  EXPECT_EQ(Votos(), 0);
  EXPECT_EQ(Marcados(), 0);
  EXPECT_EQ(dialogos.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(dialogos.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03")));
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(ctrl->IdxSlot(), 1);
  EXPECT_EQ(ctrl->Estado(), 4);
  Confirmar();
  EXPECT_EQ(Linhas(), QStringList{QStringLiteral("A:1:valido:g1:c")});
  EXPECT_EQ(Marcados(), 1);
  // Dialogs are not cleared before the retry, so the count staying 1 means the successful store
  // showed no new message.
  EXPECT_EQ(dialogos.Contar(QStringLiteral("mensagem")), 1);
}
