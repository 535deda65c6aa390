#pragma once
// The shape every administration screen repeats: a panel of the main window, a grid refilled from
// one query with the rows' ids in a hidden column, an edit panel that opens over the list, and the
// cancel that closes it (also run by the main window when the user leaves the screen). The main
// window holds its screens by type and calls them through these members.
#include <QObject>
#include <QString>
#include <initializer_list>

#include "core/uvotacoes.h"

class QFrame;
class QTableWidget;
class QWidget;
class TFmain;

class TTelaBase : public QObject {
  Q_OBJECT
 public:
  TTelaBase(TFmain* fmain, QWidget* painel, const char* nome);

  // The edit panel is open (its own visibility, whichever screen is in front).
  bool EdicaoAberta() const;
  // Closes the open edit panel as its "Cancelar" button does.
  virtual void CancelarEdicao() {}

  // The screen as the program starts: its edit, delete and tool buttons off, its grid with only its
  // header row.
  virtual void IniciarVazia() {}

  // Loading and unloading of the current election: each screen sets its own controls from the
  // loaded election, and empties them when it is unloaded.
  virtual void CarregarVotacao(const TDadosVotacao&) {}
  virtual void FecharVotacao() {}

  // The grid with the screens' row numbers (1 = first data row, 0 = the title row).
  QTableWidget* Grade() const { return grade_; }
  int RowCount() const;       // data rows + 1
  int LinhaAtual() const;     // 0 when none
  void DefinirLinhaAtual(int linha);
  QString Celula(int coluna, int linha) const;
  qint64 IdNaLinha(int linha) const;  // the hidden id of a row, 0 when none
  qint64 IdDaLinhaAtual() const { return IdNaLinha(LinhaAtual()); }

 protected:
  void DefinirGrade(QTableWidget* grade, int colunaId);
  void DefinirFormulario(QFrame* formulario) { formulario_ = formulario; }
  // The edit panel over the list: the list's controls disabled while it is open.
  void MostrarFormulario(std::initializer_list<QWidget*> lista);
  void EsconderFormulario(std::initializer_list<QWidget*> lista);

  TFmain* fmain_;
  QWidget* painel_;

 private:
  QTableWidget* grade_ = nullptr;
  int colunaId_ = -1;
  QFrame* formulario_ = nullptr;
};
