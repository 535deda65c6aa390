#pragma once
// What the core must show the user goes through this small interface; the GUI installs the real
// dialogs, tests install a recording one. With nothing installed, texts go to stderr and
// confirmations answer "no".
#include <QString>

class IDialogos {
 public:
  virtual ~IDialogos() = default;
  // Modal three-line message.
  virtual void Mensagem(const QString& l1, const QString& l2, const QString& l3) = 0;
  // Yes/no confirmation: 1 for yes, 2 otherwise.
  virtual int Confirmar(const QString& l1, const QString& l2, const QString& l3) = 0;
  // A warning box with a caption and an OK button (the single-instance warning).
  virtual void Aviso(const QString& titulo, const QString& texto) = 0;
  // The one modeless progress box.
  virtual void MostrarProgresso(const QString& l1, const QString& l2, const QString& l3) = 0;
  // Replaces the three lines of the open progress box; nothing when none is open.
  virtual void AtualizarProgresso(const QString& l1, const QString& l2, const QString& l3) {}
  virtual void FecharProgresso() = 0;
  // The application's standard error report for an unexpected error.
  virtual void MostrarErro(const QString& texto) = 0;
};

void DefinirDialogos(IDialogos* d);  // not owned; nullptr restores the default
IDialogos& Dialogos();

// Shorthands used all over the program.
void Mensagem(const QString& l1, const QString& l2 = QString(), const QString& l3 = QString());
int Confirmar(const QString& l1, const QString& l2 = QString(), const QString& l3 = QString());
void MostrarProgresso(const QString& l1, const QString& l2 = QString(), const QString& l3 = QString());
void AtualizarProgresso(const QString& l1, const QString& l2 = QString(), const QString& l3 = QString());
void FecharProgresso();
