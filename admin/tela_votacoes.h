#pragma once
// The elections screen (panel Pvot): the list of elections, the election form with its booth-settings
// and duplication switches, and the loading and unloading of the current election that every other
// screen works on.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>

#include "admin/utelabase.h"
#include "core/ucores.h"
#include "core/uvotacoes.h"

class QColorDialog;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFlexiSwitch;
class TFmain;
class TRetanguloCor;

class TTelaVotacoes : public TTelaBase {
  Q_OBJECT
 public:
  TTelaVotacoes(TFmain* fmain, QWidget* painel);

  // ---- Controls ----
  QWidget* Pvot;
  QTableWidget* TabVotacao;
  QPushButton *Bvadicionar, *Bveditar, *Bvduplicar, *Bvexcluir, *Bvabrir, *Bshare;
  QLabel *Lvot, *Lvot1, *Lvot2;
  QFrame* PvotAdi;
  QLineEdit* EvotTitulo;
  QDateEdit* Evotdata;
  QLabel *Lvotdata, *Lvotdata1, *Ltitulo;
  QPushButton *Bvsalvar, *Bvcancelar;
  QFrame* Pconfig;
  QLabel *Lconfig1, *Lconfig2;
  TFlexiSwitch* Cvoturna;
  QFrame* Pduplicar;
  QLabel *Lduplicar, *LFScargo, *LFsconcorrente, *LFSgrupo, *LFSeleitor;
  TFlexiSwitch *FScargo, *Fsconcorrente, *FSgrupo, *FSeleitor;
  TRetanguloCor* RetanguloCor = nullptr;  // made on first use
  QPointer<QColorDialog> DialogoCor;

  // ---- Screen state ----
  TConfiguracaoUrna ConfiguracaoUrnaBase;
  qint64 VotacaoOrigemDuplicacao = 0;

  // The colour dialog (tests replace it): the start colour in, the chosen one out; invalid = cancelled.
  std::function<QColor(const QColor&)> EscolherCor;

  // ---- Interfaces ----
  void listavotacao();
  void carregarvotacao();
  void FecharVotacao() override;
  bool AbrirVotacaoEmAndamento();
  void BvadicionarClick(QObject* sender);
  void BvsalvarClick();
  void BvcancelarClick();
  void BvexcluirClick();
  void BicomecarClick();
  void CancelarEdicao() override { BvcancelarClick(); }
  void IniciarVazia() override;
  void TabVotacaoSelection(int coluna, int linha);  // linha counts from 1 (0 is the title row)
  void TabVotacaoHeaderClick(bool ehColuna, int indice);
  void CorAbrir();
  void GerarRetanguloCor();
  void RetanguloCorClick();
  void FScargoDirection();
  void FsconcorrenteDirection();
  void FSgrupoDirection();
  void FSeleitorChange();
  int LinhaVotacaoNaTabela(qint64 id) const;  // grid row from 1, -1 when not listed
  void AtualizarLinhaVotacaoNaTabela();

 private:
  void CriarControles();
};
