#pragma once
// The main window's sending of usage events: the gate (no send while one runs, while a booth is open,
// or within 20 s of the previous attempt), one batch per call, the network step on a worker thread so
// the user-interface thread never waits for it, and the rows read and updated on the user-interface
// thread before and after.
#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "online/ubridgelote.h"
#include "online/uhttp.h"

class TQuery;
class TTransacao;

class TEnvioBridgeLog : public QObject {
  Q_OBJECT

 public:
  // Where the rows are: by default the data module's log query and transaction (none without Dtm).
  using TFonteBanco = std::function<bool(TQuery*& query, TTransacao*& trans)>;

  explicit TEnvioBridgeLog(QObject* pai = nullptr);
  ~TEnvioBridgeLog() override;  // cancels a running send and joins its worker

  void DefinirFonteBanco(TFonteBanco fonte);

  // 0 no booth open, 1 open for real voting, 2 open in test mode.
  void DefinirUrnaAberta(int estado) { urna_ = estado; }
  int UrnaAberta() const { return urna_; }
  bool Ocupado() const { return ocupado_; }

  bool PodeSincronizar() const;
  // Starts one send when the gate allows and the site is set; true when one was started. The outcome
  // arrives later, through Concluido, on this object's thread.
  bool Sincronizar(const QString& motivo);
  // Window shown: last send forgotten, booth closed; a send in flight is left alone.
  void Reiniciar();
  // Waits up to prazoMs for the running send to end (its outcome is written at once); past that, the
  // request is cancelled, the worker joined and the rows keep their state. True when it ended in time
  // or none was running.
  bool Aguardar(int prazoMs);
  // Cancels a running send and joins its worker; the rows keep their state.
  void Cancelar();

 Q_SIGNALS:
  void Concluido(bool ok, const QString& erro);

 private:
  struct TTrabalho {
    std::mutex m;
    std::condition_variable cv;
    bool pronto = false;
    TRespostaLote resposta;
  };
  void Concluir(quint64 geracao);
  void Juntar();

  TFonteBanco fonte_;
  int urna_ = 0;
  bool ocupado_ = false;
  bool temUltimo_ = false;
  qint64 ultimoMs_ = 0;
  quint64 geracao_ = 0;
  QString motivo_;
  TLoteBridgeLog lote_;
  std::shared_ptr<TTrabalho> trabalho_;
  TCancelamento cancelamento_;
  std::thread worker_;
};
