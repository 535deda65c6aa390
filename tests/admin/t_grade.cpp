/*
 * Tests for OrdenarGrade, which sorts a QTableWidget by one column. Whole rows move, and an arrow
 * is put on the sorted column's header while arrows are removed from every other header. Mode 0
 * flips the direction the header's arrow shows, mode 1 forces ascending and mode 2 forces
 * descending. Grade builds a tagged grid from header labels and rows of texts, and Coluna and
 * Titulos read it back for the checks. The expected orders show how each column is compared: as
 * dates, integers or text.
 */
#include <gtest/gtest.h>

#include <QTableWidget>

#include "admin/ugrade.h"

namespace {

// A grid like the program's: header labels, rows of texts, its Tag.
struct Grade {
  QTableWidget t;
  // Rows shorter than the header get no item in their missing cells, so those cells stay null.
  Grade(int tag, const QStringList& titulos, const std::vector<QStringList>& linhas) {
    t.setProperty("Tag", tag);
    t.setColumnCount(static_cast<int>(titulos.size()));
    t.setHorizontalHeaderLabels(titulos);
    t.setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < static_cast<int>(linhas.size()); ++r)
      for (int c = 0; c < linhas[r].size(); ++c) t.setItem(r, c, new QTableWidgetItem(linhas[r][c]));
  }
  QStringList Coluna(int c) const {
    QStringList l;
    // A null item reads as an empty string, so Coluna cannot tell an empty text from a missing
    // cell.
    for (int r = 0; r < t.rowCount(); ++r) l << (t.item(r, c) ? t.item(r, c)->text() : QString());
    return l;
  }
  QStringList Titulos() const {
    QStringList l;
    // Assumes every header item exists; the last test checks a header without labels through the
    // table directly.
    for (int c = 0; c < t.columnCount(); ++c) l << t.horizontalHeaderItem(c)->text();
    return l;
  }
};

// Decodes UTF-8 so that accented letters and the arrows compare equal to what OrdenarGrade writes.
QStringList L(std::initializer_list<const char*> v) {
  QStringList l;
  for (const char* s : v) l << QString::fromUtf8(s);
  return l;
}

}  // namespace

TEST(OrdenarGrade, CliquesAlternamESetaMudaDeColuna) {
  Grade g(1, L({"Título", "Status", "Data", "Votos", "Id", "Cor"}),
          {L({"Grêmio", "Encerrada", "02/03/2025", "10", "1", "255"}),
           L({"Turma B", "Em votação", "10/01/2025", "3", "2", "0"}),
           L({"Conselho", "Em configuração", "15/12/2024", "—", "3", "16711680"})});

  OrdenarGrade(&g.t, 2, true, 0);  // dates as dates, not as text
  EXPECT_EQ(g.Coluna(2), L({"15/12/2024", "10/01/2025", "02/03/2025"}));
  EXPECT_EQ(g.Titulos(), L({"Título", "Status", "Data ↑", "Votos", "Id", "Cor"}));
  // Whole rows moved, the hidden Id and Cor columns too.
  EXPECT_EQ(g.Coluna(4), L({"3", "2", "1"}));
  EXPECT_EQ(g.Coluna(5), L({"16711680", "0", "255"}));

  // Mode 0 again: the header now shows "↑", so the order flips to descending.
  OrdenarGrade(&g.t, 2, true, 0);
  EXPECT_EQ(g.Coluna(2), L({"02/03/2025", "10/01/2025", "15/12/2024"}));
  EXPECT_EQ(g.Titulos()[2], QStringLiteral("Data ↓"));

  OrdenarGrade(&g.t, 3, true, 0);  // votes: "—" counts as 0 in the integer column
  EXPECT_EQ(g.Coluna(3), L({"—", "3", "10"}));
  EXPECT_EQ(g.Titulos(), L({"Título", "Status", "Data", "Votos ↑", "Id", "Cor"}));

  OrdenarGrade(&g.t, 4, true, 2);  // after a refill: Id, highest first
  EXPECT_EQ(g.Coluna(4), L({"3", "2", "1"}));
  EXPECT_EQ(g.Titulos()[4], QStringLiteral("Id ↓"));
  // Mode 2 ignores the header's current arrow.
  OrdenarGrade(&g.t, 4, true, 2);  // mode 2 again stays descending
  EXPECT_EQ(g.Coluna(4), L({"3", "2", "1"}));
  OrdenarGrade(&g.t, 4, true, 1);
  EXPECT_EQ(g.Coluna(4), L({"1", "2", "3"}));
  EXPECT_EQ(g.Titulos()[4], QStringLiteral("Id ↑"));
}

TEST(OrdenarGrade, EleitoresNumerosETextoSemCaixa) {
  Grade g(3, L({"Nome", "Documento", "Grupo", "Id"}),
          {L({"bruna", "100", "A10", "1"}), L({"Ana", "20", "a2", "2"}), L({"carla", "3", "B1", "3"})});
  OrdenarGrade(&g.t, 1, true, 0);
  // Compared as numbers: as text the order would be "100", "20", "3".
  EXPECT_EQ(g.Coluna(1), L({"3", "20", "100"}));
  OrdenarGrade(&g.t, 2, true, 0);
  // Compared without case: "A10" comes before "a2" because '1' is less than '2'.
  EXPECT_EQ(g.Coluna(2), L({"A10", "a2", "B1"}));
  OrdenarGrade(&g.t, 0, true, 0);
  EXPECT_EQ(g.Coluna(0), L({"Ana", "bruna", "carla"}));
  EXPECT_EQ(g.Coluna(3), L({"2", "1", "3"}));
}

TEST(OrdenarGrade, EstavelParaIguaisNosDoisSentidos) {
  Grade g(0, L({"Nome", "Id"}), {L({"b", "1"}), L({"A", "2"}), L({"a", "3"}), L({"B", "4"}), L({"a ", "5"})});
  OrdenarGrade(&g.t, 0, true, 1);
  // The expected order treats "A", "a" and "a " as equal.
  EXPECT_EQ(g.Coluna(1), L({"2", "3", "5", "1", "4"}));  // equal texts keep their order
  OrdenarGrade(&g.t, 0, true, 2);
  // Descending: "b" (1) and "B" (4) come first, and the three equal texts keep the order 2, 3, 5.
  EXPECT_EQ(g.Coluna(1), L({"1", "4", "2", "3", "5"}));
}

TEST(OrdenarGrade, SoCabecalhoOuArgumentosInvalidos) {
  Grade vazia(2, L({"Grupo", "Peso", "Eleitores", "Id"}), {});
  OrdenarGrade(&vazia.t, 1, true, 0);
  // With no rows the header still gets its arrow.
  EXPECT_EQ(vazia.Titulos(), L({"Grupo", "Peso ↑", "Eleitores", "Id"}));
  EXPECT_EQ(vazia.t.rowCount(), 0);

  Grade g(2, L({"Grupo ↓", "Peso"}), {L({"x", "2"}), L({"y", "1"})});
  // Out-of-range or negative column, false flag and null table each leave the table unchanged.
  OrdenarGrade(&g.t, 5, true, 0);
  OrdenarGrade(&g.t, -1, true, 0);
  OrdenarGrade(&g.t, 1, false, 0);
  OrdenarGrade(nullptr, 0, true, 0);
  EXPECT_EQ(g.Coluna(0), L({"x", "y"}));
  EXPECT_EQ(g.Titulos(), L({"Grupo ↓", "Peso"}));

  // Arrows written without the blank are cleaned too.
  Grade h(0, L({"Nome↑", " Id ↓ "}), {L({"b", "1"}), L({"a", "2"})});
  OrdenarGrade(&h.t, 0, true, 0);  // "↑" present: descending
  // " Id ↓ " loses both its arrow and its blanks.
  EXPECT_EQ(h.Titulos(), L({"Nome ↓", "Id"}));
  EXPECT_EQ(h.Coluna(0), L({"b", "a"}));
}

TEST(OrdenarGrade, CelulasVaziasEColunasSemTitulo) {
  QTableWidget t(3, 2);
  t.setItem(0, 0, new QTableWidgetItem(QStringLiteral("b")));
  t.setItem(2, 0, new QTableWidgetItem(QStringLiteral("a")));
  t.setItem(0, 1, new QTableWidgetItem(QStringLiteral("id1")));
  t.setItem(1, 1, new QTableWidgetItem(QStringLiteral("id2")));
  OrdenarGrade(&t, 0, true, 0);
  ASSERT_TRUE(t.horizontalHeaderItem(0));
  // A missing header item is created with its 1-based column number.
  EXPECT_EQ(t.horizontalHeaderItem(0)->text(), QStringLiteral("1 ↑"));
  // Row 1 had no name cell, and that empty cell sorts first ascending.
  EXPECT_EQ(t.item(0, 0), nullptr);  // the empty cell first
  EXPECT_EQ(t.item(0, 1)->text(), QStringLiteral("id2"));
  EXPECT_EQ(t.item(1, 0)->text(), QStringLiteral("a"));
  EXPECT_EQ(t.item(2, 0)->text(), QStringLiteral("b"));
}
