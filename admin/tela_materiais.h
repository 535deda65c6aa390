#pragma once
// The materials screen (panel Pmat): a button per document and post, the position and group filters,
// and the election's link with its QR code.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "admin/utelabase.h"
#include "documents/uimpressaociranduvel.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFlexiSwitch;
class TFmain;

class TTelaMateriais : public TTelaBase {
  Q_OBJECT
 public:
  TTelaMateriais(TFmain* fmain, QWidget* painel);

  QWidget* Pmat;
  QPushButton *Blistcon, *Bicab, *Bicar, *Blist, *Bpostagem, *Btit, *Blisteleitor, *Bconcorrente, *Bicon, *Bcheck,
      *Bpost, *Blbranco;
  QLabel *Lsimples2, *Lsimples3, *Lmcar, *Lmgru, *Lsemconcorrente, *Lsemeleitor;
  // Item 0 is "all"; every other item carries its position's or group's id as item data.
  QComboBox *CcarM, *CgruM;
  QLabel* Lsimples6;
  TFlexiSwitch* CheckLink;
  QFrame* Plink;
  QLineEdit *Elink, *Etlink;
  QLabel *LLink1, *Llink2, *Lqr1;
  // Shown under the QR buttons while the stored link is too long for the QR code.
  QLabel* Llinklongo;
  QPushButton *Bqrsalvar, *Blinklimpar, *Bqrcodegerar, *Blocal, *Bver, *Bqrexcluir;

  // The open dialog for the QR picture (tests replace it): the chosen file, empty when cancelled.
  std::function<QString()> EscolherArquivoQr;
  // Shows the stored QR picture in its window (tests replace it).
  std::function<void(const QByteArray&)> MostrarQr;

  // The document button of each document of this screen, and the document of each button.
  QPushButton* BotaoDoDocumento(TDocumentoMaterial d) const;

  // Position and group chosen in the filters: 0 for "all".
  qint64 CargoEscolhido() const;
  qint64 GrupoEscolhido() const;

  void materiais();
  void linklimpar();
  void carregarlink();
  void CheckLinkChange();
  void BqrsalvarClick();
  void BlinklimparClick();
  void BqrcodegerarClick();
  void BlocalClick();
  void BverClick();
  void BqrexcluirClick();

  void IniciarVazia() override;
  void CarregarVotacao(const TDadosVotacao& v) override;
  void FecharVotacao() override;

 private:
  void CriarControles();
  void BotoesDoQr(bool temQr);
  // False, with the message, when the link in the field is too long for the QR code.
  bool LinkCabeNoQr();
};
