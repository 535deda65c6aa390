#pragma once
// The Urna screen (panel Purn): the booth settings of the current election, each stored at once, the
// readiness line with its badge, the summary, and the buttons that open a test or real booth and
// close the election. The opening itself belongs to the main window (it keeps the booth's objects).
#include <QString>

#include "admin/utelabase.h"
#include "core/ucores.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TFlexiSwitch;
class TFmain;
struct TProntidaoUrna;

class TTelaUrna : public TTelaBase {
  Q_OBJECT
 public:
  TTelaUrna(TFmain* fmain, QWidget* painel);

  QWidget* Purn;
  QLabel *Lurna, *Linterface, *Lvotacao, *Lcontrole, *Lmonitor, *Lvoz, *Ltexto, *Lauto;
  QComboBox *Cvotacao, *Ccontrole, *Cmonitor, *Cinterface, *Cintervalo;
  TFlexiSwitch *CheckVoz, *CheckAutomatico, *CheckTexto;
  QLabel *Iauto, *Itela, *Istatus, *S0, *S1, *R1;
  QWidget *FundoUrna, *Pstatus;
  QPushButton *Btest, *Bcom, *Bencerrar;

  // Change handlers (each does nothing while the election is being loaded, except where said).
  void CheckAutomaticoChange();
  void CvotacaoChange();
  void CcontroleChange();
  void CmonitorChange();
  void CinterfaceChange();
  void CintervaloChange();
  void CheckVozChange();

  // The readiness line, its badge and the buttons; then the summary.
  void StatusVotacao();
  void Resumo();
  // Itela shows the preview of the interface of that index (0 classic, 1 cards).
  void MostrarTelaDaInterface(int indice);
  // The automatic switch turned off from elsewhere (voter identification switched on).
  void DesligarAutomatico();
  // The buttons after the election went into voting: Testar hidden, ENCERRAR shown, "Continuar".
  void MostrarEmVotacao(bool emVotacao);
  // Cintervalo, Iauto and Lauto as the automatic switch says.
  void AjustarAutomatico(bool ligado);
  TColor CorFundoUrna() const { return corFundo_; }

  void IniciarVazia() override;
  void CarregarVotacao(const TDadosVotacao& v) override;
  void FecharVotacao() override;

  // Pictures drawn by the program: the interface previews, the status badges, the timer icon.
  static QImage ImagemInterface(int indice, int largura, int altura);
  static QImage ImagemInsignia(int insignia, int lado);
  static QImage ImagemRelogio(int lado);
  void PintarFundoUrna(QWidget* caixa);

 private:
  void CriarControles();
  void AplicarProntidao(const TProntidaoUrna& p);
  TColor corFundo_ = clWhite;
};
