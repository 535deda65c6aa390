/*
 * Checks the dialog helpers while apoio::DialogosNoTeste records them: Confirmar takes its answers
 * from the respostas queue, and Protegido turns a thrown exception into an error dialog.
 */
#include <gtest/gtest.h>

#include "core/uapp.h"
#include "core/udialogo.h"
#include "support/apoio.h"

TEST(Dialogos, GravadosRecebemEConfirmamPelaFila) {
  apoio::DialogosNoTeste dt;
  dt.d.respostas = {1};
  Mensagem(QStringLiteral("a"), QStringLiteral("b"));
  EXPECT_EQ(Confirmar(QStringLiteral("sim?")), 1);
  // The queue held one answer; once it is used up, Confirmar gives 2.
  EXPECT_EQ(Confirmar(QStringLiteral("de novo?")), 2);
  EXPECT_EQ(dt.d.Contar(QStringLiteral("confirmar")), 2);
  EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("b")));
}

TEST(Protegido, ErroViraMensagemPadraoENaoEscapa) {
  apoio::DialogosNoTeste dt;
  // Protegido catches the exception, returns false and shows its what() text as an error.
  const bool ok = Protegido([] { throw std::runtime_error("falhou aqui"); });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("erro"), QStringLiteral("falhou aqui")));
}
