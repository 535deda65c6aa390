/*
 * Runs at most one send of usage-event rows at a time. Sincronizar reads a batch through the
 * database source on the calling thread and hands its body to a worker thread for the network
 * step; Concluir then writes the outcome back on this object's thread. A generation counter ties
 * each queued completion to the send that started it, so a completion that arrives after Cancelar
 * or Aguardar has already ended that send does nothing. The worker and this object share
 * trabalho_, whose mutex and condition variable carry the reply and the ready flag between the
 * threads.
 */
#include "online/ubridgeenvio.h"

#include <QMetaObject>
#include <chrono>

#include "core/udat.h"
#include "core/ulog.h"
#include "core/urelogio.h"
#include "online/ubridge.h"

namespace {

// Default source: false, with both outputs null, when there is no data module or it has no log
// query; otherwise its log query and its transaction.
bool FonteDtm(TQuery*& query, TTransacao*& trans) {
  query = nullptr;
  trans = nullptr;
  if (!Dtm || !Dtm->QueryLog) return false;
  query = Dtm->QueryLog.get();
  trans = &Dtm->Trans;
  return true;
}

}  // namespace

TEnvioBridgeLog::TEnvioBridgeLog(QObject* pai) : QObject(pai), fonte_(&FonteDtm) {}

TEnvioBridgeLog::~TEnvioBridgeLog() {
  cancelamento_.Cancelar();
  Juntar();
}

void TEnvioBridgeLog::DefinirFonteBanco(TFonteBanco fonte) { fonte_ = fonte ? std::move(fonte) : TFonteBanco(&FonteDtm); }

void TEnvioBridgeLog::Juntar() {
  if (worker_.joinable()) worker_.join();
}

// Integer seconds since the last attempt: 19 999 ms gives 19, so the send is still refused until a
// full 20 s have passed.
bool TEnvioBridgeLog::PodeSincronizar() const {
  if (ocupado_ || urna_ != 0) return false;
  if (temUltimo_ && (MonotonicoMs() - ultimoMs_) / 1000 < 20) return false;
  TQuery* q = nullptr;
  TTransacao* t = nullptr;
  return fonte_ && fonte_(q, t) && q && t;
}

bool TEnvioBridgeLog::Sincronizar(const QString& motivo) {
  if (!PodeSincronizar()) return false;
  if (UrlSite().isEmpty()) return false;  // online off: nothing is sent and nothing is logged
  TQuery* q = nullptr;
  TTransacao* t = nullptr;
  fonte_(q, t);
  ocupado_ = true;
  motivo_ = motivo;
  // A worker left from an earlier send is joined before worker_ is assigned again, since assigning
  // over a joinable std::thread calls std::terminate.
  Juntar();
  // Each send gets a new generation, and Concluir acts only while its argument still equals
  // geracao_.
  const quint64 geracao = ++geracao_;
  try {
    lote_ = BridgeLog_PrepararLote(q, t, kMaxEventosLote, kMaxTentativasLote);
  } catch (const std::exception& e) {
    lote_ = TLoteBridgeLog();
    lote_.erro = QString::fromUtf8(e.what());
  }
  trabalho_ = std::make_shared<TTrabalho>();
  if (!lote_.pronto) {
    // The rows could not be read: there is nothing to send, so no network step.
    trabalho_->pronto = true;
    Concluir(geracao);
    return true;
  }
  cancelamento_.Rearmar();
  std::shared_ptr<TTrabalho> trabalho = trabalho_;
  const QString corpo = lote_.corpo;
  // The worker holds its own shared_ptr to the work record, so the record outlives
  // trabalho_.reset(). It also uses this, and the destructor and Cancelar both join the worker
  // before the object or the send is dropped.
  worker_ = std::thread([this, trabalho, corpo, geracao] {
    TRespostaLote r;
    {
      TCancelamentoNoEscopo escopo(&cancelamento_);
      r = BridgeLog_TransmitirLote(corpo);
    }
    {
      std::lock_guard<std::mutex> trava(trabalho->m);
      trabalho->resposta = r;
      trabalho->pronto = true;
    }
    trabalho->cv.notify_all();
    // If Aguardar already concluded this send, or Cancelar ran, geracao_ has moved on and this
    // queued call returns at once.
    QMetaObject::invokeMethod(this, [this, geracao] { Concluir(geracao); }, Qt::QueuedConnection);
  });
  return true;
}

void TEnvioBridgeLog::Concluir(quint64 geracao) {
  if (geracao != geracao_ || !ocupado_ || !trabalho_) return;
  TRespostaLote r;
  {
    std::lock_guard<std::mutex> trava(trabalho_->m);
    if (!trabalho_->pronto) return;
    r = trabalho_->resposta;
  }
  // pronto is already set, so the worker is at most returning; this join does not wait on the
  // network.
  Juntar();
  ++geracao_;  // a queued call for this send finds nothing more to do
  QString erro;
  bool ok = false;
  TQuery* q = nullptr;
  TTransacao* t = nullptr;
  if (fonte_ && fonte_(q, t) && q && t) {
    try {
      ok = BridgeLog_ConcluirLote(q, t, lote_, r, kMaxTentativasLote, erro);
    } catch (const std::exception& e) {
      erro = QString::fromUtf8(e.what());
    }
  } else {
    erro = QStringLiteral("BridgeLog: conexão com banco não informada.");
  }
  // The attempt time is recorded even on failure, so the 20-second gate also spaces out retries.
  temUltimo_ = true;
  ultimoMs_ = MonotonicoMs();
  // Cancelled sends and failures without a message are kept out of the system log.
  if (!ok && !r.cancelado && !erro.trimmed().isEmpty()) {
    try {
      RegistrarLogSistema(QStringLiteral("bridgelog.envio_falha"), QStringLiteral("Falha ao sincronizar monitoramento (") +
                                                                       motivo_ + QStringLiteral("): ") + erro.trimmed());
    } catch (...) {
    }
  }
  ocupado_ = false;
  lote_ = TLoteBridgeLog();
  trabalho_.reset();
  Q_EMIT Concluido(ok, erro);
}

void TEnvioBridgeLog::Reiniciar() {
  urna_ = 0;
  if (ocupado_) return;  // a send in flight keeps its state and ends as usual
  temUltimo_ = false;
  ultimoMs_ = 0;
}

// A negative deadline is treated as 0, which checks readiness once. On time, Concluir runs here
// with the current generation, so the queued call the worker posted finds the generation changed
// and does nothing.
bool TEnvioBridgeLog::Aguardar(int prazoMs) {
  if (!ocupado_ || !trabalho_) return true;
  bool pronto;
  {
    std::unique_lock<std::mutex> trava(trabalho_->m);
    pronto = trabalho_->cv.wait_for(trava, std::chrono::milliseconds(prazoMs < 0 ? 0 : prazoMs),
                                    [this] { return trabalho_->pronto; });
  }
  if (pronto) {
    Concluir(geracao_);
    return true;
  }
  Cancelar();
  return false;
}

void TEnvioBridgeLog::Cancelar() {
  // Idle: only a worker that may still be returning is joined.
  if (!ocupado_) {
    Juntar();
    return;
  }
  cancelamento_.Cancelar();
  Juntar();
  // Moving the generation on makes the worker's queued completion a no-op.
  ++geracao_;
  // The rows keep their state: they were not confirmed.
  temUltimo_ = true;
  ultimoMs_ = MonotonicoMs();
  ocupado_ = false;
  lote_ = TLoteBridgeLog();
  trabalho_.reset();
  Q_EMIT Concluido(false, QStringLiteral("Envio cancelado."));
}
