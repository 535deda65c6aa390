#pragma once
// The small controls the two ballots are built from: keys with three looks, outlined shapes, pictures
// drawn stretched and proportional, clickable cards and focusable holder panels, the photo loader and
// the sound calls of the cards (a hook lets tests record them).
#include <QAbstractButton>
#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "booth/uvoz.h"
#include "core/ucores.h"

// ---- Keys -----------------------------------------------------------------------------------------

// One state of a key: background, border and text colours, and whether the text is bold.
struct TEstadoTecla {
  TColor fundo = clWhite;
  TColor borda = clBlack;
  TColor fonte = clBlack;
  bool negrito = false;
};

// The look of a key: normal, hover and pressed, border width and corner rounding (pixels).
struct TAparenciaTecla {
  TEstadoTecla normal;
  TEstadoTecla hover;
  TEstadoTecla pressionado;
  int larguraBorda = 1;
  int arredondamento = 0;
};

// A key drawn by the ballot itself (no style sheet: the look is fixed, whatever the desktop's style).
// Disabled, it keeps its normal colours with the text and border faded to grey.
class TBotaoCedula : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TBotaoCedula(const QString& texto, QWidget* pai = nullptr);
  void SetAparencia(const TAparenciaTecla& a);
  const TAparenciaTecla& Aparencia() const { return FAparencia; }
  // The state drawn now: 0 normal, 1 hover, 2 pressed.
  int EstadoAtual() const;
  QSize sizeHint() const override { return {120, 48}; }
  // Room kept free between the caption and each side edge (inside the border); 0: the caption is
  // drawn in the button's font whatever its width.
  void SetMargemTexto(int px) { FMargemTexto = std::max(px, 0); }
  // The font the caption is drawn in now: the button's (bold when pressed), smaller when the caption
  // would not keep its side margins.
  QFont FonteDesenhada() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  TAparenciaTecla FAparencia;
  int FMargemTexto = 0;
};

// ---- Shapes and pictures --------------------------------------------------------------------------

// A rectangle outline (clear brush) or, one pixel tall, a line.
class TFormaCedula : public QWidget {
  Q_OBJECT
 public:
  explicit TFormaCedula(QWidget* pai = nullptr);
  void SetCaneta(TColor cor, int largura);
  TColor CorCaneta() const { return FCor; }
  int LarguraCaneta() const { return FLargura; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TColor FCor = RGBToColor(128, 128, 128);
  int FLargura = 1;
};

// A picture drawn stretched and proportional, centred in the control; nothing when empty.
class TImagemCedula : public QWidget {
  Q_OBJECT
 public:
  explicit TImagemCedula(QWidget* pai = nullptr);
  void SetImagem(const QImage& img);
  void Limpar();
  bool TemImagem() const { return !FImagem.isNull(); }
  const QImage& Imagem() const { return FImagem; }
  // Where the picture is drawn inside the control.
  QRect AreaDesenho() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage FImagem;
};

// A candidate's photo from its stored bytes (format found from the bytes). A JPEG much larger than the
// box it is drawn in is read at a half, a quarter or an eighth of its size, never smaller than it is
// drawn there (stretched, proportional).
// A null picture when the bytes are empty or cannot be read.
QImage LerFotoCandidato(const QByteArray& bytes, const QSize& caixa);

// ---- Clickable panels -----------------------------------------------------------------------------

// A panel that reports a click made on it or on anything inside it (mouse or touch: a press and its
// release over the panel).
class TPainelClicavel : public QFrame {
  Q_OBJECT
 public:
  explicit TPainelClicavel(QWidget* pai = nullptr);
  // clNone: no background of its own (its parent's shows).
  void SetCorFundo(TColor cor);
  TColor CorFundo() const { return FCor; }
  std::function<void(TPainelClicavel*)> OnClick;
  // Keys the panel takes while it has the focus; true = consumed.
  std::function<bool(TPainelClicavel*, int key)> OnTecla;
  // Entering and leaving the focus.
  std::function<void(TPainelClicavel*, bool entrou)> OnFoco;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  TColor FCor = clWhite;
  bool FPressionado = false;
};

// ---- Sounds of the cards --------------------------------------------------------------------------

// The voice calls a ballot makes. The default plays through the booth's voice; tests put their own.
class ISonsCedula {
 public:
  virtual ~ISonsCedula() = default;
  virtual void PararSom() = 0;
  virtual void FalarNumero(int numero, bool enfileirar) = 0;
  virtual void TocarWavBytes(const QByteArray& bytes, bool enfileirar) = 0;
  virtual void TocarSom(TSomUrna som, bool enfileirar) = 0;
};
ISonsCedula& SonsCedula();
// nullptr = the booth's voice again.
void DefinirSonsCedula(ISonsCedula* sons);

// ---- Measures -------------------------------------------------------------------------------------

// Nearest integer, halves to even.
int Arredondar(double x);
// The label's frame colour as a palette value.
TColor CorDoWidget(const QWidget* w);

// ---- Text from the data in a fixed box ------------------------------------------------------------

// Height of the text drawn word-wrapped in the label's font within the width, plus 6 (at least "Mg"
// plus 6).
int AlturaTexto(const QLabel* label, const QString& texto, int largura);
// Sets the caption and lowers the label's font a point at a time from inicio (not below minimo) while
// a word is wider than largura, the text wrapped between words takes more than maxLinhas lines (0: any
// number) or is taller than maxAltura (as AlturaTexto measures it). What still does not fit at minimo
// shows the lines that fit, broken between words, the last one ending in "…" (a word wider than the
// box ends its line so). With partirPalavras a text that at minimo fits only with such a word broken
// (QuebrarPartindoPalavras, the next words going on after its last piece) is shown so, in lines, before
// anything is cut. The caption is texto itself whenever it fits whole words: callers keep texto to fit
// it again at another size.
void AjustarTextoNaCaixa(QLabel* label, const QString& texto, int largura, int maxAltura, int inicio, int minimo,
                         int maxLinhas = 0, bool partirPalavras = false);
// maxAltura of a text bounded by its width and number of lines only.
constexpr int kAlturaLivre = 1 << 30;

// ---- Building -------------------------------------------------------------------------------------

// A filled background of the colour.
void PintarFundo(QWidget* w, TColor cor);
void FonteLabel(QLabel* l, int pontos, bool negrito);
// A plain-text label that lets the mouse through to what is under it.
QLabel* NovoLabel(QWidget* pai, const char* nome, const QString& texto = QString());
// A ballot's refusal line, shown on its parent's background: bold, of the given size, in the text
// colour that reads on that background.
void MostrarLinhaRecusa(QLabel* l, const QString& texto, int pontos);
