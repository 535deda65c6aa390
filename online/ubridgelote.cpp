/*
 * Selects the pending usage-event rows, turns them into one JSON batch body, posts it and writes
 * the reply's outcome back into every row of that batch. BridgeLog_PrepararLote reads the rows and
 * has BridgeLog_MontarLote build the body. BridgeLog_TransmitirLote does the network step without
 * touching the database. BridgeLog_ConcluirLote reads the reply through LerRespostaLote and picks
 * the status that BridgeLog_AtualizarLote writes. The batch value (ids and body) carries state
 * from the first step to the last, so the three must run in that order, as BridgeLog_EnviarLote
 * does.
 */
#include "online/ubridgelote.h"

#include <QStringList>

#include "core/udat.h"
#include "core/ulog.h"
#include "core/urelogio.h"
#include "online/ubridgelog.h"
#include "online/uhttp.h"

namespace {

// Logged text for a missing log_bridge table, shared by the select path and the update path.
const char kTabelaAusente[] = "Tabela log_bridge ausente. Rodar migração/UPDATE do banco.";

// Any exception from the system log is swallowed, so logging from an error path cannot raise out
// of the callers here.
void Log(const char* codigo, const QString& texto) {
  try {
    RegistrarLogSistema(QString::fromLatin1(codigo), texto);
  } catch (...) {
  }
}

std::string S(const QString& t) { return t.toStdString(); }

}  // namespace

// All outputs are cleared first, so a false result never leaves a partial id list or body behind.
bool BridgeLog_MontarLote(TQuery& rows, int maxLote, std::vector<qint64>& ids, QString& json, int& eventos) {
  ids.clear();
  json.clear();
  eventos = 0;
  TJson corpo = TJson::object();
  corpo["versao_contrato"] = "2.0";
  AdicionarIdentidade(corpo);
  // No batch without an identity.
  const std::string install = corpo.value("install_id", std::string());
  const std::string hash = corpo.value("machine_hash", std::string());
  // Returning here reads no row, so the cursor and the rows stay untouched and the rows remain
  // pending.
  if (install.empty() || QString::fromStdString(hash).trimmed().isEmpty()) return false;
  corpo["versao_app"] = S(VersaoApp());
  corpo["is_test"] = 0;
  TJson lista = TJson::array();
  // Reads at most maxLote rows from the cursor's current position; the select's own LIMIT already
  // caps it, and this bound holds for any query passed in.
  while (!rows.Eof() && eventos < maxLote) {
    const qint64 id = rows.FieldByName(QStringLiteral("id_log_bridge")).AsInteger();
    const QString guardada = rows.FieldByName(QStringLiteral("data_hora")).AsString();
    const QDateTime dt = LerDataHoraGravada(guardada);
    const TCampo idv = rows.FieldByName(QStringLiteral("id_votacao"));
    TJson e = TJson::object();
    e["id_log_bridge"] = id;
    // A readable stored text such as "yyyy-MM-dd HH:mm:ss" is resent as "dd/MM/yyyy HH:mm:ss" (the
    // date alone at exact midnight); an unreadable one is sent exactly as stored.
    e["data_hora"] = S(dt.isValid() ? DataHoraPadrao(dt) : guardada);
    e["nome_evento"] = S(rows.FieldByName(QStringLiteral("nome_evento")).AsString());
    e["tipo_evento"] = S(rows.FieldByName(QStringLiteral("tipo_evento")).AsString());
    e["origem"] = S(rows.FieldByName(QStringLiteral("origem")).AsString());
    // A null election id is sent as JSON null, not as 0.
    if (idv.IsNull()) e["id_votacao"] = nullptr;
    else e["id_votacao"] = idv.AsInteger();
    // The payload and its signature go out as the stored text, not re-parsed or re-serialised.
    e["payload_json"] = S(rows.FieldByName(QStringLiteral("payload_json")).AsString());
    e["assinatura_hmac"] = S(rows.FieldByName(QStringLiteral("assinatura_hmac")).AsString());
    lista.push_back(std::move(e));
    // ids keeps the same order as the events; these are the rows the outcome is later written
    // into.
    ids.push_back(id);
    ++eventos;
    rows.Next();
  }
  corpo["eventos"] = std::move(lista);
  // An empty cursor gives false with no body even though the identity was present.
  if (eventos == 0) {
    ids.clear();
    return false;
  }
  json = QString::fromStdString(EscreverJson(corpo));
  // An empty serialisation also counts as a failed build.
  return !json.isEmpty();
}

bool LerRespostaLote(const QString& corpo, bool& ok, bool& retry, QString& code, QString& message) {
  TBridgeResponse r;
  const bool lida = LerRespostaBridge(corpo, r);
  // An unreadable reply resets r, so the outputs take the default response values rather than
  // anything partly read.
  if (!lida) r = TBridgeResponse();
  ok = r.ok;
  retry = r.retry;
  code = r.code;
  message = r.message;
  return lida;
}

// Ids below 1 are dropped, e.g. {5, 0, 7} gives "5,7"; with none left the text is "0", so the
// bound array is "[0]".
QString ListaIdsLote(const std::vector<qint64>& ids) {
  QStringList partes;
  for (qint64 id : ids)
    if (id > 0) partes << QString::number(id);
  return partes.isEmpty() ? QStringLiteral("0") : partes.join(QLatin1Char(','));
}

void BridgeLog_AtualizarLote(TQuery* query, TTransacao* trans, const std::vector<qint64>& ids,
                             const QString& statusEnvio, bool confirmado, bool somarTentativa, bool definirTentativas,
                             int tentativas, int httpStatus, const QString& code, const QString& message,
                             const QString& erro) {
  // Without a query or transaction nothing is written and nothing is logged.
  if (!query || !trans) return;
  TConexao* c = trans->Database();
  const bool dentro = trans->Active();
  bool pontoAberto = false;
  try {
    if (!c || !c->Connected()) throw ErroBanco("banco de dados não conectado");
    // Inside the caller's active transaction the update runs under a savepoint, so a failure rolls
    // back only this update and keeps the caller's pending changes.
    if (dentro) {
      c->ExecuteDirect(QStringLiteral("SAVEPOINT cv_bridge_lote"));
      pontoAberto = true;
    }
    query->Close();
    // The ids travel as one bound JSON array, never spliced into the statement.
    query->SetSQL(QStringLiteral(
        "UPDATE log_bridge SET status_envio = :st, http_status = :hs, resposta_code = :rc, "
        "resposta_message = :rm, ultimo_erro = :ue, enviado = :env, "
        "enviado_em = CASE WHEN :env = 1 THEN :em ELSE enviado_em END, "
        "tentativas = CASE WHEN :def = 1 THEN :tv WHEN :soma = 1 THEN tentativas + 1 ELSE tentativas END "
        "WHERE id_log_bridge IN (SELECT value FROM json_each(:ids))"));
    // A negative httpStatus is bound as null; the texts are normalised and cut to 100, 500 and
    // 1000 UTF-8 bytes; env = 1 also stamps enviado_em with local time; in the tentativas CASE def
    // wins over soma.
    query->Params({{QStringLiteral("st"), statusEnvio},
                   {QStringLiteral("hs"), httpStatus < 0 ? QVariant() : QVariant(httpStatus)},
                   {QStringLiteral("rc"), Truncar(NormalizarTextoLog(code), 100)},
                   {QStringLiteral("rm"), Truncar(NormalizarTextoLog(message), 500)},
                   {QStringLiteral("ue"), Truncar(NormalizarTextoLog(erro), 1000)},
                   {QStringLiteral("env"), confirmado ? 1 : 0},
                   {QStringLiteral("em"), AgoraLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   {QStringLiteral("def"), definirTentativas ? 1 : 0},
                   {QStringLiteral("tv"), tentativas},
                   {QStringLiteral("soma"), somarTentativa ? 1 : 0},
                   {QStringLiteral("ids"), QLatin1Char('[') + ListaIdsLote(ids) + QLatin1Char(']')}});
    query->ExecSQL();
    if (pontoAberto) {
      c->ExecuteDirect(QStringLiteral("RELEASE cv_bridge_lote"));
      pontoAberto = false;
    }
  } catch (const std::exception& e) {
    // The rollback's own errors are ignored, so the first error is the one logged, and the
    // function returns normally.
    query->Close();
    if (pontoAberto) {
      try {
        c->ExecuteDirect(QStringLiteral("ROLLBACK TO cv_bridge_lote"));
        c->ExecuteDirect(QStringLiteral("RELEASE cv_bridge_lote"));
      } catch (const std::exception&) {
      }
    }
    if (ErroTabelaAusente(e)) Log("bridgelog.schema_missing", QString::fromUtf8(kTabelaAusente));
    else
      Log("bridgelog.lote_update_fail",
          QStringLiteral("Falha ao atualizar lote: ") + NormalizarTextoLog(QString::fromUtf8(e.what())));
  }
}

TLoteBridgeLog BridgeLog_PrepararLote(TQuery* query, TTransacao* trans, int maxLote, int maxTentativas) {
  TLoteBridgeLog lote;
  // Every early return leaves pronto false with erro set, which BridgeLog_ConcluirLote passes on
  // unchanged.
  if (!query || !trans || !trans->Database()) {
    lote.erro = QStringLiteral("BridgeLog: conexão com banco não informada.");
    return lote;
  }
  if (maxLote <= 0) {
    lote.erro = QStringLiteral("BridgeLog: MaxEventosLote inválido.");
    return lote;
  }
  // A local query on the transaction's connection holds the cursor, leaving the caller's query
  // free for the later update.
  TQuery q(trans->Database(), trans);
  try {
    q.SetSQL(QStringLiteral(
        "SELECT id_log_bridge, data_hora, nome_evento, tipo_evento, origem, id_votacao, payload_json, "
        "assinatura_hmac FROM log_bridge WHERE enviado = 0 AND status_envio IN (:p, :f) AND tentativas < :max "
        "ORDER BY id_log_bridge ASC LIMIT :lim"));
    // Only unsent rows in "pendente" or "falha" with fewer than maxTentativas attempts are taken,
    // oldest id first.
    q.Params({{QStringLiteral("p"), QStringLiteral("pendente")},
              {QStringLiteral("f"), QStringLiteral("falha")},
              {QStringLiteral("max"), maxTentativas},
              {QStringLiteral("lim"), maxLote}});
    q.Open();
  } catch (const std::exception& e) {
    q.Close();
    if (ErroTabelaAusente(e)) {
      Log("bridgelog.schema_missing", QString::fromUtf8(kTabelaAusente));
      lote.erro = QStringLiteral("Tabela log_bridge ausente.");
    } else {
      lote.erro = QStringLiteral("Falha ao consultar pendentes: ") + NormalizarTextoLog(QString::fromUtf8(e.what()));
    }
    return lote;
  }
  try {
    // Nothing pending is still a ready batch, with no ids and an empty body.
    if (q.Eof()) {
      lote.pronto = true;
      return lote;
    }
    if (!BridgeLog_MontarLote(q, maxLote, lote.ids, lote.corpo, lote.eventos)) {
      lote.ids.clear();
      lote.corpo.clear();
      lote.erro = QStringLiteral("Falha ao montar lote de envio.");
      return lote;
    }
  } catch (const std::exception& e) {
    // An exception while building resets the whole batch, so no partial ids reach the update.
    lote = TLoteBridgeLog();
    lote.erro = QStringLiteral("Falha ao consultar pendentes: ") + NormalizarTextoLog(QString::fromUtf8(e.what()));
    return lote;
  }
  lote.pronto = true;
  return lote;
}

// The availability check comes first, and cancellation is checked both before and after the POST;
// enviado turns true once the POST is made, whatever its outcome.
TRespostaLote BridgeLog_TransmitirLote(const QString& corpo) {
  TRespostaLote r;
  r.servidor = ServidorDisponivel();
  if (CancelamentoPedido()) {
    r.cancelado = true;
    return r;
  }
  // An empty body makes no POST even when the server answered, leaving status at -1.
  if (!r.servidor || corpo.isEmpty()) return r;
  QString cab, texto;
  // The reply headers and the extra text are discarded.
  ApiPost(QStringLiteral("/log/batch"), corpo, r.status, r.corpo, cab, texto);
  r.enviado = true;
  if (CancelamentoPedido()) r.cancelado = true;
  return r;
}

bool BridgeLog_ConcluirLote(TQuery* query, TTransacao* trans, const TLoteBridgeLog& lote, const TRespostaLote& r,
                            int maxTentativas, QString& erro) {
  // Not ready, cancelled or no server all return false before any row is updated, so the rows stay
  // selectable.
  erro.clear();
  if (!lote.pronto) {
    erro = lote.erro;
    return false;
  }
  if (r.cancelado) {
    erro = QStringLiteral("Envio cancelado.");
    return false;
  }
  if (!r.servidor) {
    erro = QStringLiteral("Sem internet ou servidor indisponível.");
    return false;
  }
  // A ready batch with no ids means nothing was pending, which counts as success.
  if (lote.ids.empty()) return true;
  // These defaults make an unread reply a retryable failure.
  bool ok = false, retry = true;
  QString code, message;
  // Without an answer the body holds the client's error text, not a reply.
  const bool lida = r.status >= 0 && LerRespostaLote(r.corpo, ok, retry, code, message);
  // A confirmed batch is marked sent; the attempt count is left unchanged.
  if (lida && ok) {
    BridgeLog_AtualizarLote(query, trans, lote.ids, QStringLiteral("enviado"), true, false, false, 0, r.status, code,
                            message, QString());
    return true;
  }
  // A rejection sets the attempts to maxTentativas, so the select's "tentativas < :max" never
  // takes these rows again.
  if (lida && !retry) {
    erro = message.trimmed().isEmpty() ? QStringLiteral("Servidor rejeitou o lote.") : message;
    BridgeLog_AtualizarLote(query, trans, lote.ids, QStringLiteral("rejeitado"), false, false, true, maxTentativas,
                            r.status, code, message, erro);
    return false;
  }
  // A readable reply that is neither confirmed nor final adds one attempt; with maxTentativas 10,
  // a row at 9 attempts that fails reaches 10 and drops out of selection.
  if (lida) {
    erro = message.trimmed().isEmpty() ? QStringLiteral("Servidor não confirmou o lote.") : message;
    BridgeLog_AtualizarLote(query, trans, lote.ids, QStringLiteral("falha"), false, true, false, 0, r.status, code,
                            message, erro);
    return false;
  }
  // A status below 0 means no HTTP answer arrived; otherwise the body could not be read as a
  // reply.
  if (r.status < 0) erro = QStringLiteral("Falha de conexão (proxy/firewall/SSL).");
  else erro = QStringLiteral("Resposta inesperada do servidor (HTTP %1).").arg(r.status);
  BridgeLog_AtualizarLote(query, trans, lote.ids, QStringLiteral("falha"), false, true, false, 0, r.status, QString(),
                          QString(), erro);
  return false;
}

// All three steps run here on the calling thread, so the network step blocks it.
bool BridgeLog_EnviarLote(TQuery* query, TTransacao* trans, int maxLote, int maxTentativas, QString& erro) {
  erro.clear();
  const TLoteBridgeLog lote = BridgeLog_PrepararLote(query, trans, maxLote, maxTentativas);
  if (!lote.pronto) {
    erro = lote.erro;
    return false;
  }
  const TRespostaLote r = BridgeLog_TransmitirLote(lote.corpo);
  return BridgeLog_ConcluirLote(query, trans, lote, r, maxTentativas, erro);
}
