#pragma once
// The positions screen (panel Pcar): the loaded election's positions in ballot order, the position form
// with its voice clip, deletion, reordering by dragging rows, and the position combos of the other
// screens.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFlexiSwitch;
class TFmain;

class TTelaCargos : public QObject {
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

  Q_INVOKABLE void listacargo();
  Q_INVOKABLE void CargosCombo();
  Q_INVOKABLE void AtualizaOrdemExibicao();
  void MoveRow(int a, int b);
  void BcaradiClick(QObject* sender);
  Q_INVOKABLE void BcarsalClick();
  Q_INVOKABLE void BcarcancelarClick();
  Q_INVOKABLE void BcarapagarClick();
  void TabCargoSelection(int coluna, int linha);  // rows from 1
  void EvezChange();
  void TabCargoMouseDown(int linha);
  bool TabCargoDragOver(QObject* origem, int linha) const;
  void TabCargoDragDrop(int linha);
  void BsomcarClick();
  void BgerarsomcarClick();
  void BplaycarClick();
  void BlimparsomcarClick();

  // Grid helpers with the screen's row numbers (1 = first position).
  int RowCount() const;
  int LinhaAtual() const;
  void DefinirLinhaAtual(int linha);
  QString Celula(int coluna, int linha) const;
  // Adds delta to the "Concorrentes" cell of the current row (the candidates screen's saves and deletes).
  void SomarConcorrentesNaLinhaAtual(int delta);

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void CriarControles();
  TFmain* fmain_;
  bool arrastando_ = false;
  QPoint inicioArraste_;
};
