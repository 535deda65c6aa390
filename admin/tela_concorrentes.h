#pragma once
// The candidates screen (panel Pcon): the candidates of the position chosen in its combo, the candidate
// form with its number, caption, photo (16:9, 960 x 540) and voice clip, and deletion.
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

#include "admin/utelabase.h"
#include "core/uconcorrentes.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFmain;

class TTelaConcorrentes : public TTelaBase {
  Q_OBJECT
 public:
  TTelaConcorrentes(TFmain* fmain, QWidget* painel);

  QWidget* Pcon;
  QComboBox* Ccar;
  QTableWidget* TabConcorrente;
  QPushButton *Bconadi, *Bconeditar, *Bconapagar;
  QLabel* Lcon1;
  QFrame* Pconadi;
  QLineEdit *Econ, *EconN, *Einf;
  QLabel *LEcon, *LEconN, *LEinf, *LImagecon, *LnotaImagem, *Lsomcon;
  QLabel* Imagecon;  // preview, 208 x 117
  QPushButton *Bconimagem, *Bconapagarimage, *Bsomcon, *Bgerarsomcon, *Bplaycon, *Blimparsomcon, *Bconsal, *Bconcancelar;

  // The photo of the form (960 x 540 once loaded from a file) and what the next save does with it.
  QImage FotoAtual;
  TFotoSalvar FotoEstado = TFotoSalvar::Manter;

  // Open dialogs (tests replace them): the chosen file, empty when cancelled.
  std::function<QString()> EscolherArquivoAudio;
  std::function<QString()> EscolherArquivoImagem;

  void listaconcorrente();
  void CcarChange();
  void TabconcorrenteSelection(int coluna, int linha);  // rows from 1
  void TabConcorrenteHeaderClick(bool ehColuna, int indice);
  void BconadiClick(QObject* sender);
  void BconsalClick();
  void BconcancelarClick();
  void BconapagarClick();
  void CancelarEdicao() override { BconcancelarClick(); }
  void IniciarVazia() override;
  void FecharVotacao() override;
  void BconimagemClick();
  void BconapagarimageClick();
  void BsomconClick();
  void BgerarsomconClick();
  void BplayconClick();
  void BlimparsomconClick();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void CriarControles();
  void MostrarFoto(const QImage& foto);
};
