#pragma once
// The window the voter sees: the election's header (logo, institution lines, title), the ballot of the
// current position, and between voters the waiting screen with the poll worker's keys or, after a
// session, "FIM". It turns physical keys into poll-worker commands and, on the classic ballot, into
// voter input; every ballot event goes on unchanged to the booth controller through its events.
#include <QWidget>
#include <functional>

#include "booth/ujanelas_urna.h"
#include "core/ucores.h"

class QImage;
class QKeyEvent;
class QLabel;
class QTimer;
class TFrameVotoBase;

class TFormVotacao : public QWidget, public IJanelaVotacao {
  Q_OBJECT

 public:
  explicit TFormVotacao(QWidget* parent = nullptr);
  ~TFormVotacao() override;

  // ---- Controls (the main window dresses them at the opening) ----
  QWidget* Pvotacao = nullptr;   // header
  QLabel* IlogoP = nullptr;      // logo; double click: IlogoPDblClick
  QLabel* Linst = nullptr;       // institution line
  QLabel* Ldoc = nullptr;        // second institution line
  QLabel* Ltitulo = nullptr;     // election title
  QWidget* PanelHost = nullptr;  // the ballot's parent
  QLabel* Lfim = nullptr;        // waiting and end texts

  // The window closes (only through Fechar, when the controller closes the booth): the main window's
  // tear-down. It runs once, after the window has been hidden.
  std::function<void()> OnClose;

  // ---- IJanelaVotacao ----
  void VincularEventos(const TEventosVotacao& eventos) override;
  void SetAguardando(bool aguardando) override;
  void NotificarAguardando() override;
  void PrepararEntrada() override;
  void LimparEntrada() override;
  void MostrarConfirmacao(bool mostrar) override;
  QString GetNumeroDigitado() const override;
  void SetTituloCargo(const QString& titulo, int voto, int total) override;
  void SetEleitor(const QString& nome) override;
  void LimparEleitor() override;
  void MarcarJaEscolhidos(const QStringList& numeros) override;
  void MostrarRecusa(const QString& numero) override;
  void SetModoVoz(bool ligado) override;
  void SetDispositivoControleAtual(int dispositivo) override;
  int ModoTela() const override { return FModoTela; }
  void MostrarParaVotar() override;
  void CriarFrameVoto(int modo, int dispositivo) override;
  void CarregarCargoNoFrame(int digitos, const TConcArray& concorrentes, int dispositivo) override;
  void Fechar() override;

  // The keyboard to this window (activated, focused), as it is.
  void TomarTeclado();

  // ---- Set by the opening ----
  void SetModoTela(int modo) { FModoTela = modo; }
  void AplicarModoTeste(bool valor);
  // Pixels at the bottom of this window that another window covers (the poll-worker strip over it
  // with one monitor): the waiting and end texts stay above them.
  void SetReservaInferior(int px);
  // Two monitors: the poll worker's buttons are in his own window on the other monitor, and the
  // waiting text says so.
  void SetOperadorEmOutroMonitor(bool valor);
  // The election's dress: colour of the header, the ballot's host and the window; text colour of the
  // title, end, institution and document labels; the logo (a null image keeps the built-in one); the
  // two institution lines.
  void AplicarIdentidade(TColor cor, TColor corTexto, const QImage& logo, const QString& inst,
                         const QString& doc);

  // ---- Keys ----
  // A key typed in this window (or passed on by the poll-worker window): poll-worker commands of the
  // poll worker's device, then, in a session on the classic ballot, the voter's keys. True when the
  // key was consumed. Auto-repeats of those keys are consumed and do nothing.
  bool TratarTecla(const QKeyEvent* e);
  // Only the voter's keys (the poll-worker window's share): true when consumed.
  bool TratarTeclaEleitor(const QKeyEvent* e);

  // ---- Handlers ----
  void IlogoPDblClick();
  // The end screen's time is over: the waiting screen replaces it.
  void TimerFimTimer();

  // ---- Reading (tests and the main window) ----
  TFrameVotoBase* Frame() const { return FFrame; }
  bool EmSessao() const { return FEmSessao; }
  bool TelaFim() const { return FTelaFim; }
  bool ModoTeste() const { return FModoTeste; }
  int DispositivoControleAtual() const { return FDispositivoControleAtual; }
  int DispositivoVotacaoAtual() const { return FDispositivoVotacaoAtual; }
  const QTimer* TimerFim() const { return FTimerFim; }
  int TamanhoFimDesenho() const { return FTamanhoFim; }
  // The waiting text of a poll-worker device (the mouse's names where its buttons are).
  static QString TextoAguardando(int dispositivoControle, bool operadorEmOutroMonitor = false);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void MostrarTelaAguardando();
  void MostrarTelaFim();
  // Lfim with that text at that size, smaller when it would not fit the window.
  void MostrarTextoFim(const QString& texto, int tamanho);
  void AjustarFonteFim();
  void ArranjarCabecalho();
  void RodarOnClose();
  void LigarEventosDoFrame(TFrameVotoBase* f);
  bool FrameAtual(const TFrameVotoBase* f) const { return f && f == FFrame && FEmSessao; }

  TEventosVotacao FEventos;
  TFrameVotoBase* FFrame = nullptr;
  QTimer* FTimerFim = nullptr;
  QString FNomeEleitor;
  QString FTituloCargo;
  int FVotoAtual = 0;
  int FTotalVotos = 0;
  int FModoTela = 0;
  int FTamanhoFim = 0;
  int FTamanhoFimPedido = 0;  // the size the current text asks for, before fitting
  int FReservaInferior = 0;
  bool FOperadorEmOutroMonitor = false;
  int FDispositivoControleAtual = 0;  // poll worker: 0 keyboard, 1 numeric keypad, 2 mouse
  int FDispositivoVotacaoAtual = 0;   // voter: 0 mouse, 1 keyboard, 2 numeric keypad
  TColor FCor = clNone;
  bool FModoVoz = false;
  bool FTeveSessao = false;
  bool FTelaFim = false;
  bool FModoTeste = false;
  bool FEmSessao = false;
  bool FFechando = false;
  bool FFechado = false;
};
