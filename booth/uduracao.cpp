/*
 * Keeps a running count of seconds for one election. IniciarContagemDuracao loads the stored value
 * into FAcumulada and marks FInicioMs on the monotonic clock. ObterDuracaoSegundos adds the whole
 * seconds since then. SalvarDuracaoVotacao writes that sum to the row at the start, on each timer
 * tick and at the stop. PararContagemDuracao folds the running part into FAcumulada, so later
 * reads return a fixed total.
 */
#include "booth/uduracao.h"

#include <QTimer>

#include "core/uacesso.h"
#include "core/uapp.h"
#include "core/udat.h"
#include "core/urelogio.h"

TContadorDuracao::TContadorDuracao(QObject* owner) : QObject(owner) {
  FTimer = new QTimer(this);
  // 60000 ms is one save per minute. The timer is parented to this object, so it goes with the
  // counter.
  FTimer->setInterval(60000);
  connect(FTimer, &QTimer::timeout, this, &TContadorDuracao::TimerDuracaoTimer);
}

TContadorDuracao::~TContadorDuracao() {
  // A save runs a query, and nothing may escape a destructor, so any error from the final save is
  // dropped here.
  try {
    PararContagemDuracao();
  } catch (...) {
  }
}

qint64 TContadorDuracao::ObterDuracaoSegundos() const {
  if (!FContando) return FAcumulada;
  const qint64 dif = MonotonicoMs() - FInicioMs;
  // Example: FAcumulada 120 and a run started 90500 ms ago give 120 + 90 = 210. Part-seconds are
  // cut, and a negative difference counts as 0.
  return FAcumulada + (dif > 0 ? dif / 1000 : 0);
}

qint64 LerDuracaoVotacao(qint64 idVotacao) {
  if (idVotacao <= 0) return 0;
  qint64 s = 0;
  try {
    TDtm& d = DtmCriado();
    d.P(QStringLiteral("SELECT duracao_votacao FROM votacao WHERE id_votacao = :idv"), {{QStringLiteral("idv"), idVotacao}});
    if (!d.Query.Eof() && !d.Query.Field(0).IsNull()) {
      bool ok = false;
      // The text is trimmed before parsing, so " 42 " gives 42, while "abc" or "-5" give 0.
      const qint64 v = d.Query.Field(0).AsString().trimmed().toLongLong(&ok);
      s = ok && v > 0 ? v : 0;
    }
    d.Query.Close();
  } catch (...) {
    // already reported by the read; counts as 0
  }
  return s;
}

qint64 TContadorDuracao::DuracaoDaVotacao(qint64 idVotacao) const {
  // FIdVotacao is kept after a stop, so the election last counted still answers with FAcumulada,
  // not with a new read.
  if (idVotacao > 0 && idVotacao == FIdVotacao) return ObterDuracaoSegundos();
  return LerDuracaoVotacao(idVotacao);
}

void TContadorDuracao::IniciarContagemDuracao(qint64 idVotacao) {
  // An id of 0 or less clears FIdVotacao and leaves the counter idle.
  FIdVotacao = idVotacao > 0 ? idVotacao : 0;
  if (FIdVotacao <= 0) return;
  FAcumulada = LerDuracaoVotacao(FIdVotacao);
  FInicioMs = MonotonicoMs();
  FContando = true;
  FTimer->start();
  // Saves at once so the row holds the base value as soon as counting begins.
  SalvarDuracaoVotacao();
}

void TContadorDuracao::TimerDuracaoTimer() { SalvarDuracaoVotacao(); }

void TContadorDuracao::SalvarDuracaoVotacao() {
  // Without an election or a Dtm, nothing is written and OnMostrarDuracao is not called.
  if (FIdVotacao <= 0 || !Dtm) return;
  const qint64 s = ObterDuracaoSegundos();
  const bool ok = Protegido(
      [&] {
        Dtm->E(QStringLiteral("UPDATE votacao SET duracao_votacao = :s WHERE id_votacao = :idv"),
               {{QStringLiteral("s"), s}, {QStringLiteral("idv"), FIdVotacao}});
      },
      "urna.duracao");
  if (ok && OnMostrarDuracao) OnMostrarDuracao(s);
}

void TContadorDuracao::PararContagemDuracao() {
  FTimer->stop();
  if (!FContando) return;
  // The fold must happen while FContando is still true, because ObterDuracaoSegundos reads it.
  // Each run's part-second is lost here.
  FAcumulada = ObterDuracaoSegundos();
  FContando = false;
  SalvarDuracaoVotacao();
}
