/*
 * Sorts a QTableWidget by one column's cell texts and marks that column's header with an arrow;
 * the header text is the only sort state kept. OrdenarGrade picks the direction from the mode or
 * from the arrow already shown, rewrites every header without arrows plus the new one, and builds
 * typed keys from the column's texts using the grid's "Tag". It then gets a stable order from
 * OrdemDasChaves and moves whole rows by taking every item out and putting them back in that
 * order.
 */
#include "admin/ugrade.h"

#include <QTableWidget>
#include <vector>

#include "core/usys.h"

QString TituloSemSeta(const QString& titulo) {
  QString t = titulo;
  for (const char16_t* s : {u" ↑", u" ↓", u"↑", u"↓"}) t.remove(QString::fromUtf16(s));
  return t.trimmed();
}

namespace {

// Falls back to the model's header data when the column has no header item, so a column without
// one still yields a text to test for the arrow.
QString TextoCabecalho(QTableWidget* g, int c) {
  if (QTableWidgetItem* it = g->horizontalHeaderItem(c)) return it->text();
  return g->model()->headerData(c, Qt::Horizontal).toString();
}

void DefinirCabecalho(QTableWidget* g, int c, const QString& texto) {
  QTableWidgetItem* it = g->horizontalHeaderItem(c);
  if (!it) {
    it = new QTableWidgetItem();
    g->setHorizontalHeaderItem(c, it);
  }
  // Leaves an unchanged title alone, so columns whose text stays the same are not set again.
  if (it->text() != texto) it->setText(texto);
}

}  // namespace

void OrdenarGrade(QTableWidget* grade, int coluna, bool ehColuna, int modo) {
  if (!grade || !ehColuna || coluna < 0 || coluna >= grade->columnCount()) return;

  bool ascendente;
  if (modo == 1)
    ascendente = true;
  else if (modo == 2)
    ascendente = false;
  else
    ascendente = !TextoCabecalho(grade, coluna).contains(QStringLiteral("↑"));

  for (int c = 0; c < grade->columnCount(); ++c) {
    QString t = TituloSemSeta(TextoCabecalho(grade, c));
    if (c == coluna) t += ascendente ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
    DefinirCabecalho(grade, c, t);
  }

  const int linhas = grade->rowCount();
  // With zero or one row there is nothing to move, but the arrows above are already rewritten.
  if (linhas < 2) return;

  // The sort runs on the keys; the rows are moved once at the end.
  const int tag = grade->property("Tag").toInt();
  std::vector<TChaveGrade> chaves;
  chaves.reserve(linhas);
  for (int r = 0; r < linhas; ++r) {
    const QTableWidgetItem* it = grade->item(r, coluna);
    chaves.push_back(ChaveGrade(it ? it->text() : QString(), tag, coluna));
  }
  const std::vector<int> ordem = OrdemDasChaves(chaves, ascendente);
  bool mudou = false;
  // An identity order leaves every item in place and the grid untouched.
  for (int r = 0; r < linhas && !mudou; ++r) mudou = ordem[r] != r;
  if (!mudou) return;

  grade->setSortingEnabled(false);  // Qt's own sorting would fight this order
  grade->setUpdatesEnabled(false);
  const int colunas = grade->columnCount();
  // All items are taken out before any is put back, so setItem never lands on a cell that still
  // holds another row's item. Row r then receives old row ordem[r]: with ordem {2,0,1}, new row 0
  // gets old row 2's cells.
  std::vector<QTableWidgetItem*> itens(static_cast<size_t>(linhas) * colunas, nullptr);
  for (int r = 0; r < linhas; ++r)
    for (int c = 0; c < colunas; ++c) itens[static_cast<size_t>(r) * colunas + c] = grade->takeItem(r, c);
  for (int r = 0; r < linhas; ++r)
    for (int c = 0; c < colunas; ++c)
      if (QTableWidgetItem* it = itens[static_cast<size_t>(ordem[r]) * colunas + c]) grade->setItem(r, c, it);
  grade->setUpdatesEnabled(true);
}
