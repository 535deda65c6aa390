// The ballot's base: the deep copy of the candidates and the digit count's floor.
#include <gtest/gtest.h>

#include "booth/janelas/uframe_voto_base.h"

TEST(FrameVotoBase, CopiaProfundaEDigitos) {
  TFrameVotoBase f;
  TConcArray lista(1);
  lista[0].numero = "12";
  lista[0].foto = QByteArray("abc");
  f.SetConcorrentes(lista);
  // Changing the caller's list after SetConcorrentes must leave the frame's copy as it was, "12"
  // and "abc".
  lista[0].numero = "99";
  lista[0].foto[0] = 'z';
  ASSERT_EQ(f.Concorrentes().size(), 1u);
  EXPECT_EQ(f.Concorrentes()[0].numero, "12");
  EXPECT_EQ(f.Concorrentes()[0].foto, QByteArray("abc"));
  // The frame's photo must not point at the same bytes as the caller's.
  EXPECT_NE(f.Concorrentes()[0].foto.constData(), lista[0].foto.constData());
  EXPECT_TRUE(f.GetNumeroDigitado().isEmpty());
  // Zero and negative digit counts are both raised to the floor of 1.
  for (int n : {0, -3}) {
    f.SetQuantidadeDigitos(n);
    EXPECT_EQ(f.QtdDigitos(), 1) << n;
  }
  f.SetQuantidadeDigitos(4);
  EXPECT_EQ(f.QtdDigitos(), 4);
  // An empty list clears the candidates held by the frame.
  f.SetConcorrentes({});
  EXPECT_TRUE(f.Concorrentes().empty());
}
