#include <gtest/gtest.h>

#include <QWidget>

#include "admin/utela.h"
#include "support/apoio.h"

namespace {

struct TCasoTela {
  int escala, largura, altura;
  bool estrito;
  bool ok;
  bool mensagem;
  const char* l1;  // the first line starts with this, when a message shows
  const char* l2;
};

const TCasoTela kCasos[] = {
    // A wrong scale is reported alone, whatever the size.
    {125, 1366, 768, true, false, true, "Para usar o Ciranduvel é necessário Escala", "Atual: 125%"},
    {125, 800, 600, true, false, true, "Para usar o Ciranduvel é necessário Escala", "Atual: 125%"},
    {150, 1920, 1080, false, true, true, "Para usar o Ciranduvel é necessário Escala", "Atual: 150%"},
    // At 100 % the work area must reach the minimum on both sides.
    {100, 1366, 650, true, false, true, "Para usar o Ciranduvel, é ncessáriao Resolução de Tela Mínima de : 1024 x 700",
     "Atual: 1366 x 650"},
    {100, 1023, 700, true, false, true, "Para usar o Ciranduvel, é ncessáriao Resolução de Tela Mínima de : 1024 x 700",
     "Atual: 1023 x 700"},
    {100, 1000, 650, false, true, true, "Para usar o Ciranduvel, é ncessáriao", "Atual: 1000 x 650"},
    {100, 1366, 768, true, true, false, "", ""},
    {100, 1024, 700, true, true, false, "", ""},
};

TEST(AvaliarTela, EscalaETamanhoPelaTabela) {
  for (const auto& c : kCasos) {
    SCOPED_TRACE(testing::Message() << c.escala << " " << c.largura << "x" << c.altura << " estrito=" << c.estrito);
    const TAvaliacaoTela r = AvaliarTela(c.escala, c.largura, c.altura, 1024, 700, c.estrito);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.mensagem, c.mensagem);
    if (!c.mensagem) {
      EXPECT_TRUE(r.l1.isEmpty() && r.l2.isEmpty() && r.l3.isEmpty());
      continue;
    }
    EXPECT_TRUE(r.l1.startsWith(QString::fromUtf8(c.l1))) << r.l1.toStdString();
    EXPECT_EQ(r.l2, QString::fromUtf8(c.l2));
    EXPECT_TRUE(r.l3.contains(QStringLiteral("na área de trabalho, acesse Configurações > Tela > "))) << r.l3.toStdString();
  }
}

TEST(AvaliarTela, TerceirasLinhasNomeiamOAjuste) {
  EXPECT_EQ(AvaliarTela(125, 1366, 768, 1024, 700, true).l3,
            QStringLiteral("Ajuste a Escala: na área de trabalho, acesse Configurações > Tela > Escala"));
  EXPECT_EQ(AvaliarTela(100, 800, 600, 1024, 700, true).l3,
            QStringLiteral("Ajuste a Resolução: na área de trabalho, acesse Configurações > Tela > Resolução de Tela"));
}

// The check on a real window measures its screen and shows exactly the message the rule gives.
TEST(VerificarTela, MostraAMensagemDaRegraParaATelaDaJanela) {
  apoio::DialogosNoTeste dlg;
  QWidget janela;
  int escala = 0, largura = 0, altura = 0;
  MedirTela(&janela, escala, largura, altura);
  EXPECT_GT(escala, 0);
  EXPECT_GT(largura, 0);
  EXPECT_GT(altura, 0);

  // A minimum above the screen's size always fails at 100 %; one of 1 x 1 never does.
  for (int minimo : {1, 100000}) {
    dlg.d.linhas.clear();
    const TAvaliacaoTela esperado = AvaliarTela(escala, largura, altura, minimo, minimo, true);
    EXPECT_EQ(VerificarTela(&janela, minimo, minimo, true), esperado.ok);
    ASSERT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), esperado.mensagem ? 1 : 0);
    if (esperado.mensagem) {
      EXPECT_EQ(dlg.d.linhas[0].textos.value(1), esperado.l2);
    }
  }
}

}  // namespace
