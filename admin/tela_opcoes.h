#pragma once
// The Opções screen (panel Popc): the custom logo, the program's folder, erasing all local data, the
// start-up password, and in its lower half the event log viewer.
#include <QString>
#include <functional>

#include "admin/utelabase.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TFdialog;
class TFlexiSwitch;
class TFmain;

class TTelaOpcoes : public TTelaBase {
  Q_OBJECT
 public:
  TTelaOpcoes(TFmain* fmain, QWidget* painel);

  QWidget* Popc;
  QLabel *Ilogo, *Llogo, *Llogotitulo, *Llocalizar, *Llimpar, *Lsenha;
  QPushButton *Blogo, *Blogolimpar, *Blocalizar, *Blimpar, *Bsenha;
  // Privacy of the printed voter documents (Sistema/Mascarar).
  QLabel *Lmascaratitulo, *Lmascara;
  TFlexiSwitch* CheckMascara;
  // Log viewer.
  QLabel *Llog, *Ilogvotacoes, *LdadosTec;
  QComboBox *Clogcategoria, *Clogperiodo, *Clogvotacoes;
  TFlexiSwitch* CheckDadosTec;
  QPlainTextEdit* Mlog;
  QPushButton *Blogcopiar, *Bloglimpar;

  // Dialogs the tests replace: the picture to open (empty when cancelled), the new password typed
  // (null when cancelled), and the checking prompt (true only when the right password was typed).
  std::function<QString()> EscolherImagem;
  std::function<QString()> PedirSenhaNova;
  std::function<bool(const QString& esperada)> PedirSenha;

  void BlogoClick();
  void BlogolimparClick();
  void BlocalizarClick();
  void BlimparClick();
  void BsenhaClick();
  // True when no password is stored or the right one was typed; false when the prompt was cancelled or
  // used for the reset. Start-up and the booth ask it too.
  bool verificarsenha();
  // "Resetar" of the password prompt: erase everything and end, closing the prompt first.
  void SenhaResetarClick(TFdialog* prompt);
  // The privacy switch: "1" on, "0" off; a failed write is one message and the switch goes back.
  void CheckMascaraChange();

  // Log viewer.
  void AjustarFiltroLog();
  void PreencherVotacoesLog();
  void AtualizarListaLog();
  void ClogcategoriaChange();
  void ClogvotacoesChange();
  void CheckDadosTecChange();
  void BloglimparClick();
  void BlogcopiarClick();
  // Opening the screen from the menu: "Sistema", then the listing.
  void MostrarLogSistema();

  // Start-up: the log combos on their first item when none is chosen; Ilogo from the stored logo.
  void IniciarTelaOpcoes();
  // After the start-up password: the caption of Bsenha from the password state the start read (this
  // reads no password again), Blogolimpar with a custom logo, CheckMascara from Sistema/Mascarar ("1"
  // on, "0" off, anything else leaves it off).
  void CarregarEstadoTelaOpcoes(bool senhaGuardada);

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void CriarControles();
  int Categoria() const;
  int Periodo() const;
  qint64 VotacaoDoFiltro() const;
  bool PedirSenhaComDialogo(const QString& esperada);
  QString PedirSenhaNovaComDialogo();
};
