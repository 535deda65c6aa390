#pragma once
// The main window: left-hand menu, coloured title bar, the stack of screen panels, start-up and
// shut-down. Each screen is its own class (admin/tela_*.h) that builds its controls inside its panel.
#include <QPushButton>
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>

#include "core/ucores.h"

class TFlexiSwitch;
class TTelaVotacoes;
class TTelaCargos;
class TTelaConcorrentes;

class TFmain : public QWidget {
  Q_OBJECT
 public:
  explicit TFmain(QWidget* parent = nullptr);
  ~TFmain() override;

  // Left-hand menu (Tag = property "Tag").
  QPushButton *Bvot = nullptr, *Bcar = nullptr, *Bcon = nullptr, *Bgru = nullptr, *Bele = nullptr,
              *Bmat = nullptr, *Burn = nullptr, *Bres = nullptr, *Bopc = nullptr, *Binfo = nullptr;
  QLabel *IlogoP = nullptr, *Ltab = nullptr, *Linst = nullptr;
  QPushButton *Bhelp = nullptr, *Bupdate = nullptr;
  // Screen panels, all in one stack.
  QStackedWidget* Paineis = nullptr;
  QWidget *Pvot = nullptr, *Pcar = nullptr, *Pcon = nullptr, *Pgru = nullptr, *Pele = nullptr,
          *Pmat = nullptr, *Purn = nullptr, *Pres = nullptr, *Popc = nullptr, *Pinfo = nullptr;

  // The screens.
  TTelaVotacoes* TelaVotacoes = nullptr;
  TTelaCargos* TelaCargos = nullptr;
  TTelaConcorrentes* TelaConcorrentes = nullptr;

  int MenuAtual = -1;

  void BCButtonClick(QPushButton* sender);  // switch screens as a menu click does
  void StatusLateral();                     // enable the menu for Atual.VotacaoAtualStatus
  void FlexiPsiu(TFlexiSwitch* sw, int valor);
  void AtualizarBarraTitulo(TColor cor);
};

extern TFmain* Fmain;
