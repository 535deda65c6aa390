#pragma once
// How long a real booth was open, in whole seconds, in votacao.duracao_votacao: counted on the
// monotonic clock (which counts sleep, never the wall clock), added to what earlier openings stored,
// saved at the start, every minute and at the stop. A test booth is not counted.
#include <QObject>
#include <functional>

class QTimer;

// The stored duration of an election: 0 when NULL, not a number, negative or unreadable (the failed
// read was reported).
qint64 LerDuracaoVotacao(qint64 idVotacao);

class TContadorDuracao : public QObject {
  Q_OBJECT

 public:
  explicit TContadorDuracao(QObject* owner = nullptr);
  ~TContadorDuracao() override;  // a count still running is stopped and saved

  // Shows the total on the poll-worker window after each save (may stay empty).
  std::function<void(qint64 segundos)> OnMostrarDuracao;

  void IniciarContagemDuracao(qint64 idVotacao);
  void PararContagemDuracao();
  qint64 ObterDuracaoSegundos() const;
  // How long the election's booth was open: this counter's total when it counts or last counted that
  // election, else the election's stored duration (a fresh election, a duplicate: 0).
  qint64 DuracaoDaVotacao(qint64 idVotacao) const;
  void SalvarDuracaoVotacao();
  void TimerDuracaoTimer();

  bool Contando() const { return FContando; }
  qint64 IdVotacao() const { return FIdVotacao; }
  QTimer* TimerDuracao() const { return FTimer; }

 private:
  QTimer* FTimer = nullptr;
  qint64 FAcumulada = 0;
  qint64 FInicioMs = 0;
  bool FContando = false;
  qint64 FIdVotacao = 0;
};
