#pragma once
// Sending recorded usage events: one POST of "/log/batch" with up to MaxEventosLote rows, whose reply
// decides for the whole batch. The rows are read and the body built on the user-interface thread
// (BridgeLog_PrepararLote), the network step runs anywhere (BridgeLog_TransmitirLote), and the rows
// are updated on the user-interface thread again (BridgeLog_ConcluirLote). BridgeLog_EnviarLote does
// the three in a row.
#include <QString>
#include <vector>

#include "online/ubridge.h"

class TQuery;
class TTransacao;

inline constexpr int kMaxEventosLote = 200;
inline constexpr int kMaxTentativasLote = 10;

struct TLoteBridgeLog {
  bool pronto = false;    // the rows were read (with or without rows)
  QString erro;           // why not
  std::vector<qint64> ids;
  QString corpo;          // empty when nothing is pending
  int eventos = 0;
};

struct TRespostaLote {
  bool servidor = false;   // "/ping" answered
  bool enviado = false;    // a POST was made
  bool cancelado = false;
  int status = -1;
  QString corpo;
};

// Builds the body from an open query positioned on the selected rows; false when no event was put in
// or the identity is missing.
bool BridgeLog_MontarLote(TQuery& rows, int maxLote, std::vector<qint64>& ids, QString& json, int& eventos);
// Reads a reply body; when it cannot be read: ok false, retry true, texts empty, result false.
bool LerRespostaLote(const QString& corpo, bool& ok, bool& retry, QString& code, QString& message);
QString ListaIdsLote(const std::vector<qint64>& ids);
// Writes the outcome into every row of the batch. Never raises; a failure is logged and the rows keep
// their state.
void BridgeLog_AtualizarLote(TQuery* query, TTransacao* trans, const std::vector<qint64>& ids,
                             const QString& statusEnvio, bool confirmado, bool somarTentativa, bool definirTentativas,
                             int tentativas, int httpStatus, const QString& code, const QString& message,
                             const QString& erro);

// User-interface thread: selects the pending rows and builds the body.
TLoteBridgeLog BridgeLog_PrepararLote(TQuery* query, TTransacao* trans, int maxLote, int maxTentativas);
// Any thread: "/ping", then the POST when there is a body. Touches no database.
TRespostaLote BridgeLog_TransmitirLote(const QString& corpo);
// User-interface thread: the outcome of the reply into the rows; true when nothing was pending or the
// service confirmed the batch.
bool BridgeLog_ConcluirLote(TQuery* query, TTransacao* trans, const TLoteBridgeLog& lote, const TRespostaLote& r,
                            int maxTentativas, QString& erro);
// The three in a row, on the calling thread.
bool BridgeLog_EnviarLote(TQuery* query, TTransacao* trans, int maxLote, int maxTentativas, QString& erro);
