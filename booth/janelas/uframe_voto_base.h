#pragma once
// The ballot of one position ("cargo") as the voter window hosts it. The window never looks inside a
// style: it creates the frame of the election's style (0 classic, 1 cards), pushes the position's data
// through the virtual operations below and passes the frame's events on to the booth controller. The
// frame decides nothing about the vote: whether a number may be chosen is asked through
// OnValidarNumero, a confirmed number leaves through OnConfirma (empty = blank).
#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

#include "booth/utipos_urna.h"

class TFrameVotoBase : public QFrame {
  Q_OBJECT

 public:
  explicit TFrameVotoBase(QWidget* owner = nullptr);
  ~TFrameVotoBase() override = default;

  // ---- Events (assigned in code by the voter window; an unassigned one is skipped) ----
  std::function<void(TFrameVotoBase* sender, QChar key)> OnDigito;
  std::function<void(TFrameVotoBase* sender)> OnBranco;
  std::function<void(TFrameVotoBase* sender)> OnCorrige;
  // A candidate chosen and shown for confirmation (the cards style; the classic one sends its digits).
  std::function<void(TFrameVotoBase* sender)> OnEscolhido;
  std::function<void(TFrameVotoBase* sender, const QString& numero)> OnConfirma;
  // Asked before a complete number is shown as chosen; false = refused. Unassigned = accepted.
  std::function<bool(const QString& numero)> OnValidarNumero;

  // ---- Virtual operations, with the base behaviour ----
  virtual void PrepararEntrada() {}
  virtual void NotificarAguardando() {}
  virtual void LimparEntrada() { FNumeroDigitado.clear(); }
  virtual void SetOculto(bool oculto) { setVisible(!oculto); }
  virtual void MostrarConfirmacao(bool mostrar) {}
  virtual QString GetNumeroDigitado() const { return FNumeroDigitado; }
  virtual void SetQuantidadeDigitos(int n) { FQtdDigitos = n <= 0 ? 1 : n; }
  virtual void SetDispositivo(int d) { FDispositivo = d; }
  // A deep copy (photo and clip bytes included: the frame never shares the caller's buffers), then
  // the number typed so far is emptied.
  virtual void SetConcorrentes(const TConcArray& lista);
  virtual void SetModoVoz(bool ligado) { FModoVoz = ligado; }
  virtual void SetTituloCargo(const QString& titulo, int voto, int total) {}
  virtual void SetEleitor(const QString& nome) {}
  virtual void LimparEleitor() { SetEleitor(QString()); }
  virtual void MarcarJaEscolhidos(const QStringList& numeros) {}
  virtual void MostrarRecusa(const QString& numero) {}
  // The test-booth mark of the style.
  virtual void SetModoTeste(bool valor) { FModoTeste = valor; }

  // ---- Reading ----
  const TConcArray& Concorrentes() const { return FConcorrentes; }
  int QtdDigitos() const { return FQtdDigitos; }
  int Dispositivo() const { return FDispositivo; }
  bool ModoVoz() const { return FModoVoz; }
  bool ModoTeste() const { return FModoTeste; }
  // Taken out of its window (the window detaches a replaced ballot and deletes it later): what the
  // ballot still had queued is dropped.
  bool Descartado() const { return FDescartado; }

 protected:
  bool event(QEvent* e) override;

  // Runs acao from the event queue, bound to this frame: a frame deleted or discarded before the
  // queue runs never runs it.
  void NaFila(std::function<void()> acao);

  // The validation as a style asks it: a missing handler accepts.
  bool NumeroAceito(const QString& numero) const { return !OnValidarNumero || OnValidarNumero(numero); }

  TConcArray FConcorrentes;
  QString FNumeroDigitado;
  qint32 FQtdDigitos = 1;
  // Voting device of the booth (votacao.dispositivo_votacao): 0 mouse, 1 keyboard, 2 numeric keypad.
  qint32 FDispositivo = 0;
  bool FModoVoz = false;
  bool FModoTeste = false;
  bool FTevePai = false;
  bool FDescartado = false;
};
