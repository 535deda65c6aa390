#pragma once
// The recorders of the usage events: each gathers its event's own fields (mostly from the election
// database) and hands them to BridgeLog_Registrar; and the counters of one program session, which
// the session's closing event reports. User-interface thread only. A database error in a recorder's
// own reads reaches its caller (ErroBanco); the recording step itself never raises.
#include <QDateTime>
#include <QString>

#include "online/ubridge.h"

class TQuery;
class TTransacao;

// The data module's log query and transaction (nullptr without a data module): what every caller passes.
TQuery* QueryLogDtm();
TTransacao* TransDtm();

bool BridgeLog_InstalacaoRealizada(TQuery* query, TTransacao* trans);
bool BridgeLog_SessaoIniciada(TQuery* query, TTransacao* trans);
bool BridgeLog_SessaoEncerrada(TQuery* query, TTransacao* trans);
bool BridgeLog_VotacaoCriada(TQuery* query, TTransacao* trans, qint64 idVotacao);
bool BridgeLog_VotacaoExcluida(TQuery* query, TTransacao* trans, qint64 idVotacao);
bool BridgeLog_VotacaoEncerrada(TQuery* query, TTransacao* trans, qint64 idVotacao, bool sucesso,
                                const QString& modoVotacao);
bool BridgeLog_VotacaoTeste(TQuery* query, TTransacao* trans, qint64 idVotacao, bool sucesso,
                            const QString& modoVotacao);
bool BridgeLog_ImportacaoCsv(TQuery* query, TTransacao* trans, qint64 idVotacao, const QString& separador,
                             int lidas, int validas, int invalidas, int duplicadas, bool sucesso,
                             const QString& motivo);
bool BridgeLog_ArtefatoGerado(TQuery* query, TTransacao* trans, qint64 idVotacao, const QString& tipoArtefato,
                              bool sucesso, const QString& modoVotacao);
bool BridgeLog_LinkAberto(TQuery* query, TTransacao* trans, const QString& chave);

// Session counters.
void BridgeLog_ContarLink(const QString& chave);
void BridgeLog_ContarVotacaoTocada(qint64 idVotacao);

struct TSessaoBridgeLog {
  bool ativa = false;
  bool temInicio = false;
  qint64 inicioMs = 0;  // monotonic
  qint32 votacoesTocadas = 0;
  qint32 ultimaVotacaoTocada = 0;
  TJson links = TJson::object();
  qint32 errosCriticos = 0;
};
const TSessaoBridgeLog& SessaoBridgeLog();
void ReiniciarSessaoBridgeLog();  // tests

// The settings, counts and arrays of one election as its closing event carries them; false when the
// election has no row (empty title).
bool BridgeLog_CamposVotacao(TTransacao* trans, qint64 idVotacao, bool comVotos, TJson& campos);
