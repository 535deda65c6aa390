#pragma once
// The program's clock: the wall time (UTC, local time derived from it) and a monotonic time that keeps
// counting while the computer sleeps. Everything that reads the date or the time goes through here;
// durations, time-outs and rate limits read only the monotonic time, so a clock set back never
// stretches or silences them. Tests install a clock they can set and advance. Safe from any thread.
#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QTimeZone>
#include <QtGlobal>

class IRelogio {
 public:
  virtual ~IRelogio() = default;
  virtual QDateTime AgoraUtc() const = 0;  // wall time, in UTC
  virtual qint64 MonotonicoMs() const = 0; // milliseconds on a clock that never goes back and counts sleep
};

// The clock in use: the real one unless a test installed another.
const IRelogio& Relogio();
// Installs a clock (nullptr = the real clock again). The caller keeps it alive while installed.
void DefinirRelogio(const IRelogio* relogio);

QDateTime AgoraUtc();
QDateTime AgoraLocal();  // AgoraUtc() in the machine's time zone
QDate HojeLocal();
qint64 MonotonicoMs();

// A clock that stands still until moved (tests).
class TRelogioFalso : public IRelogio {
 public:
  explicit TRelogioFalso(const QDateTime& utc = QDateTime(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC),
                         qint64 monotonicoMs = 1000000);
  QDateTime AgoraUtc() const override;
  qint64 MonotonicoMs() const override;
  void DefinirUtc(const QDateTime& utc);  // wall time only (as when the user sets the clock)
  void Avancar(qint64 ms);                // both readings move forward

 private:
  mutable QMutex m_;
  QDateTime utc_;
  qint64 mono_;
};

// Installs a clock for the lifetime of the object (tests).
class TRelogioNoTeste {
 public:
  explicit TRelogioNoTeste(const IRelogio* r) { DefinirRelogio(r); }
  ~TRelogioNoTeste() { DefinirRelogio(nullptr); }
  TRelogioNoTeste(const TRelogioNoTeste&) = delete;
  TRelogioNoTeste& operator=(const TRelogioNoTeste&) = delete;
};
