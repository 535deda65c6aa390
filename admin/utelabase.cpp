/*
 * Stores the grid, its hidden id column and the edit panel that a subclass hands over, and answers
 * row queries from them. When no grid is set, the row queries return the values for an empty list.
 */
#include "admin/utelabase.h"

#include <QFrame>
#include <QTableWidget>

#include "admin/uformulario.h"

TTelaBase::TTelaBase(TFmain* fmain, QWidget* painel, const char* nome)
    : QObject(painel), fmain_(fmain), painel_(painel) {
  setObjectName(QString::fromLatin1(nome));
}

bool TTelaBase::EdicaoAberta() const { return formulario_ && !formulario_->isHidden(); }

void TTelaBase::DefinirGrade(QTableWidget* grade, int colunaId) {
  grade_ = grade;
  colunaId_ = colunaId;
}

// With no grid, RowCount gives 1 (only the title row) and LinhaAtual gives 0 (no row selected).
int TTelaBase::RowCount() const { return grade_ ? LinhasDaGrade(grade_) : 1; }
int TTelaBase::LinhaAtual() const { return grade_ ? LinhaAtualDaGrade(grade_) : 0; }
void TTelaBase::DefinirLinhaAtual(int linha) {
  if (grade_) DefinirLinhaDaGrade(grade_, linha);
}
QString TTelaBase::Celula(int coluna, int linha) const { return TextoCelula(grade_, coluna, linha); }
// colunaId_ stays at -1 until DefinirGrade is called, and in that case every row gives the id 0.
qint64 TTelaBase::IdNaLinha(int linha) const { return colunaId_ >= 0 ? IdDaCelula(grade_, colunaId_, linha) : 0; }

// The list's controls are disabled first, even when no panel has been set. raise() then puts the
// panel above its sibling widgets.
void TTelaBase::MostrarFormulario(std::initializer_list<QWidget*> lista) {
  for (QWidget* w : lista)
    if (w) w->setEnabled(false);
  if (!formulario_) return;
  formulario_->show();
  formulario_->raise();
}

// Does the reverse of MostrarFormulario: the panel is hidden, then the list's controls are enabled
// again.
void TTelaBase::EsconderFormulario(std::initializer_list<QWidget*> lista) {
  if (formulario_) formulario_->hide();
  for (QWidget* w : lista)
    if (w) w->setEnabled(true);
}
