// Vote storage when a failing call makes the engine undo the whole open transaction (a full disk or
// an I/O error does that), the vote's log line included: the vote is stored whole or not at all.
#include <sqlite3.h>

#include "t_urna_apoio.h"

using namespace urna_teste;

TEST_F(Urna, FalhaQueDesfazTudoEmCadaChamadaDoVotoGuardaTudoOuNada) {
  int falhas = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 80) << "a store should need far fewer calls";
    SCOPED_TRACE("chamada " + std::to_string(n));
    dtm->E(QStringLiteral("DELETE FROM voto"));
    dtm->E(QStringLiteral("UPDATE eleitor SET votou = 0"));
    AbrirUrna(true);
    Liberar(eleitor1);
    Digitar(QStringLiteral("10"));
    dialogos.linhas.clear();
    FalharChamadaDoBanco(n, true);
    Confirmar();
    const bool disparou = ChamadasDoBanco() >= n;
    FalharChamadaDoBanco(0);
    EXPECT_FALSE(dtm->Trans.Active());
    EXPECT_TRUE(sqlite3_get_autocommit(dtm->conec.Handle()));
    const qint64 votos = Votos();
    ASSERT_EQ(votos, Marcados()) << "a vote without its voter marked, or the reverse";
    if (votos == 0) {
      ++falhas;
      EXPECT_EQ(dialogos.Contar(QStringLiteral("mensagem")) + dialogos.Contar(QStringLiteral("erro")), 1);
      EXPECT_EQ(ctrl->IdxSlot(), 1) << "the voter is still before the confirmation";
    } else {
      EXPECT_EQ(Linhas(), QStringList{QStringLiteral("A:1:valido:g1:c")});
      EXPECT_EQ(ctrl->IdxSlot(), 2);
    }
    if (!disparou) break;
  }
  EXPECT_GE(falhas, 6);
}
