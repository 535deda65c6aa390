#pragma once
// The groups screen (panel Pgru): the loaded election's voter groups with their weights and voter
// counts, the group form, deleting a group with its voters, deleting every empty group, and the group
// lists of the voters, materials and results screens.
#include <QObject>
#include <QString>

#include "admin/utelabase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFmain;

class TTelaGrupos : public TTelaBase {
  Q_OBJECT
 public:
  TTelaGrupos(TFmain* fmain, QWidget* painel);

  QWidget* Pgru;
  QTableWidget* TabGrupo;
  QPushButton *Bgruadi, *Bgrueditar, *Bgruapagar, *Bgruvazio;
  QLabel *Lgru1, *Lgru2;
  QFrame* PgruAdi;
  QLabel *LEgru, *LEpeso, *Lpeso;
  QLineEdit *Egru, *Epeso;
  QPushButton *Bgrusal, *Bgrucancelar;

  void listagrupo();
  void GrupoCombo();
  bool TemGrupoVazioNaVotacaoAtual() const;
  void TabGrupoSelection(int linha);  // rows from 1
  void TabGrupoHeaderClick(int coluna);
  void BgruadiClick(QObject* sender);
  void BgrusalClick();
  void BgrucancelarClick();
  void BgruapagarClick();
  void BgruvazioClick();

  void CancelarEdicao() override { BgrucancelarClick(); }
  void IniciarVazia() override;
  void FecharVotacao() override;

  // Adds delta to the "Eleitores" cell of that group's row (the voters screen's saves and deletes) and
  // sets "Excluir vazios" again.
  void SomarEleitoresDoGrupo(qint64 idGrupo, int delta);
  // The group name of a data row, empty when none.
  QString NomeNaLinha(int linha) const { return Celula(0, linha); }

 private:
  void CriarControles();
  void AtualizarBgruvazio();
};
