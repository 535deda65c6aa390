/*
 * Supplies the real clock and an atomic pointer to a substitute, and every free time function
 * reads through it. The fake clock keeps its two readings under a mutex and moves them only when
 * told.
 */
#include "core/urelogio.h"

#include <QTimeZone>
#include <atomic>
#include <ctime>

namespace {

class TRelogioReal : public IRelogio {
 public:
  QDateTime AgoraUtc() const override { return QDateTime::currentDateTimeUtc(); }
  qint64 MonotonicoMs() const override {
    timespec ts{};
    // CLOCK_BOOTTIME keeps counting during suspend; when that call fails, CLOCK_MONOTONIC is read
    // instead.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
};

const TRelogioReal kReal;
std::atomic<const IRelogio*> g_relogio{nullptr};

}  // namespace

const IRelogio& Relogio() {
  // The acquire load pairs with the release store in DefinirRelogio, so a clock installed on one
  // thread is seen fully built on another.
  const IRelogio* r = g_relogio.load(std::memory_order_acquire);
  return r ? *r : kReal;
}

void DefinirRelogio(const IRelogio* relogio) { g_relogio.store(relogio, std::memory_order_release); }

QDateTime AgoraUtc() { return Relogio().AgoraUtc(); }
QDateTime AgoraLocal() { return Relogio().AgoraUtc().toLocalTime(); }
QDate HojeLocal() { return AgoraLocal().date(); }
qint64 MonotonicoMs() { return Relogio().MonotonicoMs(); }

TRelogioFalso::TRelogioFalso(const QDateTime& utc, qint64 monotonicoMs)
    : utc_(utc.toUTC()), mono_(monotonicoMs) {}

QDateTime TRelogioFalso::AgoraUtc() const {
  QMutexLocker l(&m_);
  return utc_;
}

qint64 TRelogioFalso::MonotonicoMs() const {
  QMutexLocker l(&m_);
  return mono_;
}

void TRelogioFalso::DefinirUtc(const QDateTime& utc) {
  QMutexLocker l(&m_);
  utc_ = utc.toUTC();
}

void TRelogioFalso::Avancar(qint64 ms) {
  QMutexLocker l(&m_);
  utc_ = utc_.addMSecs(ms);
  mono_ += ms;
}
