#pragma once
// The voters screen (panel Pele): the voters of one group or of all groups, the voter form, deleting
// and moving a selection, search with find-next, the voter identification switch and the CSV import.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "admin/utelabase.h"
#include "core/ucontexto.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFlexiSwitch;
class TFmain;

class TTelaEleitores : public TTelaBase {
  Q_OBJECT
 public:
  TTelaEleitores(TFmain* fmain, QWidget* painel);

  QWidget* Pele;
  QTableWidget* TabEleitor;
  QComboBox *Cgru, *Cmgrupo;
  QLineEdit* Elocalizar;
  QPushButton *Beleadi, *Beleditar, *Beleexcluir, *Bcsv;
  QLabel *Lele2, *Lele3, *Lqtdeeleitor, *Lidentifica, *Lidentifica1;
  TFlexiSwitch* Checkeleitor;
  QFrame* Peleadi;
  QLabel *LEnome, *LEdoc, *LEgrupo, *Egrupo;
  QLineEdit *Enome, *Edoc;
  QPushButton *Belesal, *Belecancelar;

  // The election's voter count as last seen by HouveNovosEleitores.
  qint32 QtdeEleitoresAnterior = 0;

  // The open dialog for the CSV file (tests replace it): the chosen file, empty when cancelled.
  std::function<QString()> EscolherArquivoCsv;

  void listaeleitor();
  void HouveNovosEleitores(bool avisar);
  // No voter: identification off, stored and shown.
  void DesligarIdentificacaoSemEleitores();
  void CgruChange();
  void TabeleitorSelection();
  void TabEleitorHeaderClick(int coluna);
  void ElocalizarChange();
  void ElocalizarKeyDown(int tecla);
  void BeleadiClick(QObject* sender);
  void BelesalClick();
  void BelecancelarClick();
  void BeleexcluirClick();
  void CmgrupoChange();
  void CheckeleitorChange();
  void BcsvClick();

  void CancelarEdicao() override { BelecancelarClick(); }
  void IniciarVazia() override;
  void CarregarVotacao(const TDadosVotacao& v) override;
  void FecharVotacao() override;
  // The menu state's part on this screen; true when voter identification is on.
  bool StatusLateral(TStatusVotacao status);

  // The selected data rows, from the top (rows from 1).
  std::vector<int> LinhasSelecionadas() const;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void CriarControles();
  // The first row from `de` to the end holding a cell that contains the text (ASCII case ignored); 0 when none.
  int ProcurarDesde(int de, const QString& texto) const;
  void RecarregarAposImportacao();
};
