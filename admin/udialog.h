#pragma once
// The program's own message form: three centred lines, up to three buttons (Bsim "Ok", Bnao "Não",
// Bcan "Cancelar" side by side from the right edge), and an optional password field with a lock
// picture. The form widens itself to its longest line when shown.
//
// Keys, whatever control has the focus: Enter = clicking Bsim (only while it is enabled), Esc = close
// with mrCancel, N = close with mrNo (even when those buttons are hidden).
//
// The form is never wider than the work area of the screen it opens on: a line longer than that wraps
// inside it, at its spaces, and a word longer than a whole line (a path) anywhere in it; the lines below
// and the buttons move down and the form grows as tall as the lines need, but never taller than the work
// area either: the tallest line keeps the lines of its text that fit and ends in one that says how many
// more there are (NotaDeLinhasOmitidas), so that the buttons are always on the screen.
//
// Use the static functions for messages, questions and the progress box; for the password prompt make
// a TFdialog, set its lines and captions, call PrepararSenhaNova or PrepararSenhaVerificar and exec().
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <limits>

#include "core/udialogo.h"

class QLineEdit;
class QPushButton;

// Widths and left edges of the form when shown (pure, so it can be checked by table).
struct TLayoutDialogo {
  int largura = 0;   // the form's width
  int larguraLinha = 0;
  int esqBsim = 0;
  int esqBnao = 0;
  int esqBcan = 0;
  int esqIsenha = 0;
};
// maisLarga: the widest of the three lines' text widths in pixels; larguraMaxima: the widest the form
// may be (the screen's work area less a margin), the lines then being narrower than their text.
TLayoutDialogo CalcularLayoutDialogo(int maisLarga, bool bnaoVisivel, bool bcanVisivel,
                                     int larguraMaxima = std::numeric_limits<int>::max());

// The last line of a text cut to the height it has: "… e mais 3 linhas que não cabem na tela".
QString NotaDeLinhasOmitidas(int quantas);
// The text itself when altura(texto) is at most maxAltura; otherwise its first lines (as the line breaks
// of the text make them) that fit with the note of how many lines more it has below them. A first line
// too tall even alone is cut where it fits, ending in "…" (then the note, when more lines follow and it
// fits too).
QString CortarTextoNaAltura(const QString& texto, int maxAltura, const std::function<int(const QString&)>& altura);

// A line of the form: plain text centred in the label. Text wider than the label wraps at its spaces,
// and a word wider than the label (a path has no spaces) anywhere in it; several lines of text are
// centred as a block in the label's height, spaced as a plain label spaces its rows. The label paints
// the very layout it measures its height with, so every row it has room for is painted whole.
class TLinhaDialogo : public QLabel {
  Q_OBJECT
 public:
  explicit TLinhaDialogo(QWidget* parent = nullptr) : QLabel(parent) {}
  // The rectangle each line of text takes when the label is largura wide, from the top of the text.
  QList<QRectF> LinhasDoTexto(int largura) const;
  // The height the text needs in that width (0 for an empty text).
  int AlturaDoTexto(int largura) const;
  // The text's lines as drawn now, in the label's own coordinates.
  QList<QRectF> LinhasDesenhadas() const;
  // The height the label needs for another text in that width, as FormShow gives it.
  int AlturaDaLinha(const QString& texto, int largura) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TFdialog : public QDialog {
  Q_OBJECT
 public:
  // Results of exec() (the values of the classic modal results).
  enum TResultado { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
  enum class TModoSenha { Nenhum, Nova, Verificar };

  explicit TFdialog(QWidget* parent = nullptr);
  ~TFdialog() override;

  TLinhaDialogo* L1;
  TLinhaDialogo* L2;
  TLinhaDialogo* L3;
  QPushButton* Bsim;
  QPushButton* Bnao;
  QPushButton* Bcan;
  QLabel* Isenha;
  QLineEdit* Esenha;

  void DefinirLinhas(const QString& a, const QString& b, const QString& c);

  // Password prompt for a new password: lock and field shown, Bsim enabled only while the field has text;
  // the caller reads Esenha after mrYes and checks it.
  void PrepararSenhaNova();
  // Password prompt checking a password: typing exactly the expected password (trimmed) closes the form
  // with mrYes; L1 reads "Senha incorreta" after a wrong keystroke. An empty expected password means it
  // could not be read back: then no typed text is ever accepted and only Bnao or Bcan leave the prompt.
  void PrepararSenhaVerificar(const QString& esperada);
  TModoSenha ModoSenha() const { return modoSenha_; }

  // When set, clicking Bnao runs this (guarded) instead of closing with mrNo.
  std::function<void(QPushButton*)> AoClicarBnao;

  // Sizes and places everything for the current lines and visible buttons, and centres the form.
  void FormShow();

  // ---- The four wrappers ----
  static void Mensagem(const QString& a, const QString& b, const QString& c);
  static int Confirmar(const QString& a, const QString& b, const QString& c);  // 1 yes, 2 otherwise
  static void MostrarProgresso(const QString& a, const QString& b, const QString& c);
  static void AtualizarProgresso(const QString& a, const QString& b, const QString& c);
  static void FecharProgresso();
  // The one open progress box, or null.
  static TFdialog* DialogoProgresso();

 public Q_SLOTS:
  void reject() override;  // Esc and the window's own close: mrCancel

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* ev) override;

 private:
  bool TratarTecla(QKeyEvent* e);
  void BsimClick();
  void BnaoClick();
  void BcanClick();
  void EsenhaChange(const QString& texto);
  void MostrarCampoSenha();

  // Fits the lines into the height the work area leaves (maxAltura: the form's height at most).
  void CaberNaAltura(int maxAltura, int larguraLinha);

  QString SenhaEsperada;
  // A line cut to the screen's height: its whole text and the cut one it was given, so that the form
  // shown again (on another screen, with other lines) starts from the whole text.
  std::array<QString, 3> inteiros_, cortados_;
  TModoSenha modoSenha_ = TModoSenha::Nenhum;
  bool progresso_ = false;
};

// The dialogs the program installs with DefinirDialogos: TFdialog for messages, questions and progress,
// a warning box for Aviso, the standard error box for MostrarErro. Those two are the system's boxes with
// their text as written (never markup), fitted to the work area of the screen they open on as the form
// is: the text wraps (a path after its "/", a word longer than the box anywhere), the box is never wider
// nor taller than the work area, and the rows that do not fit give way to the note of how many more.
class TDialogosJanela : public IDialogos {
 public:
  void Mensagem(const QString& l1, const QString& l2, const QString& l3) override;
  int Confirmar(const QString& l1, const QString& l2, const QString& l3) override;
  void Aviso(const QString& titulo, const QString& texto) override;
  void MostrarProgresso(const QString& l1, const QString& l2, const QString& l3) override;
  void AtualizarProgresso(const QString& l1, const QString& l2, const QString& l3) override;
  void FecharProgresso() override;
  void MostrarErro(const QString& texto) override;
};
