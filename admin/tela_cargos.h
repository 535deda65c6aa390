#pragma once
// The positions screen (panel Pcar): the loaded election's positions in ballot order, the position form
// with its voice clip, deletion, reordering by dragging rows, and the position combos of the other
// screens.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "admin/utelabase.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFlexiSwitch;
class TFmain;

class TTelaCargos : public TTelaBase {
  Q_OBJECT
 public:
  TTelaCargos(TFmain* fmain, QWidget* painel);

  QWidget* Pcar;
  QTableWidget* TabCargo;
  QPushButton *Bcaradi, *Bcareditar, *Bcarapagar;
  QLabel *Lcar1, *Lcar2, *Lcar3;
  QFrame* Pcaradi;
  QLineEdit *Ecar, *Evez, *Ewin;
  QComboBox* Cdig;
  TFlexiSwitch* Crepetir;
  QLabel *Lrepetir, *LEcar, *LCdig, *LEvez, *LEwin, *Lsomcar;
  QPushButton *Bsomcar, *Bgerarsomcar, *Bplaycar, *Blimparsomcar, *Bcarsal, *Bcarcancelar;

  int LinhaArrasteOrigem = 0;  // grid row on which the last drag started

  // The open dialog for a WAV file (tests replace it): the chosen file, empty when cancelled.
  std::function<QString()> EscolherArquivoAudio;

  void listacargo();
  void CargosCombo();
  void AtualizaOrdemExibicao();
  void MoveRow(int a, int b);
  void BcaradiClick(QObject* sender);
  void BcarsalClick();
  void BcarcancelarClick();
  void BcarapagarClick();
  void CancelarEdicao() override { BcarcancelarClick(); }
  void IniciarVazia() override;
  void FecharVotacao() override;
  void TabCargoSelection(int coluna, int linha);  // rows from 1
  void EvezChange();
  void TabCargoMouseDown(int linha);
  bool TabCargoDragOver(QObject* origem, int linha) const;
  void TabCargoDragDrop(int linha);
  void BsomcarClick();
  void BgerarsomcarClick();
  void BplaycarClick();
  void BlimparsomcarClick();

  // Adds delta to the "Concorrentes" cell of the current row (the candidates screen's saves and deletes).
  void SomarConcorrentesNaLinhaAtual(int delta);

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void CriarControles();
  bool arrastando_ = false;
  QPoint inicioArraste_;
};
