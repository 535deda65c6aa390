#pragma once
// Usage events: the catalogue of event names, the common payload, the signature and the one writer
// of log_bridge rows. Recording runs on the user-interface thread only, online or not.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

#include "online/ubridge.h"

class TQuery;
class TTransacao;

inline constexpr int kMaxPayloadBridgeLog = 245760;  // UTF-8 bytes of one event's payload

struct TEventoCatalogo {
  QString origem;
  QString tipoEvento;
  QStringList obrigatorios;
};
// False for a name that is not in the catalogue (names are compared exactly).
bool BridgeLog_Catalogo(const QString& nome, TEventoCatalogo& evento);
// True when every required field is present (whatever its type); faltando = the missing names joined
// with ", ".
bool BridgeLog_CamposFaltando(const QStringList& obrigatorios, const TJson& payload, QString& faltando);

TJson BridgeLog_PayloadBase();
// Copies every member of campos with a non-empty name into payload; a member of the same name moves to
// the end.
void MesclarJson(TJson& payload, const TJson& campos);
// The signing secret of this installation (created and stored when none is stored yet); true when at
// least 16 bytes are available.
bool BridgeLog_Segredo(QByteArray& segredo);

// Writes one event. campos (may be null) is an object of the event's own fields; idVotacao 0 = none.
// Never raises for a database failure: it is logged and the result is false. Inside a pending change
// of the caller the row joins it through a savepoint, and a failure undoes only that row.
bool BridgeLog_Registrar(TQuery* query, TTransacao* trans, const QString& nome, const TJson* campos,
                         qint64 idVotacao);

// Text helpers shared by the usage-event code.
QString NormalizarTextoLog(const QString& texto);
QString Truncar(const QString& texto, int maxBytes);  // at most maxBytes of UTF-8, never inside a character
bool ErroTabelaAusente(const std::exception& erro);
bool ErroTabelaAusente(const QString& mensagem);
// The default date-time text: "dd/MM/yyyy HH:mm:ss", the date alone at exact midnight.
QString DataHoraPadrao(const QDateTime& dt);
// A stored date-time text ("yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", ...); invalid when unreadable.
QDateTime LerDataHoraGravada(const QString& texto);

// Machine bands and words.
QString SistemaOperacionalTexto();
QString MemoriaFaixa();
QString FaixaDeMemoria(quint64 bytes);
QString ResolucaoFaixa();
QString FaixaDeResolucao(int largura, int altura);
QString DpiFaixa();
QString FaixaDeDpi(double dpi);
QString NovoEventId();
QString AgoraUtcIso();

QString StatusVotacaoTexto(qint64 v);
QString ModoTelaTexto(qint64 v);
QString AtivadoTexto(qint64 v);
QString MonitorTexto(qint64 v);
QString DispositivoVotacaoTexto(qint64 v);
QString DispositivoControleTexto(qint64 v);
QString TelaTexto(qint64 v);

// Tests: os-release file read by SistemaOperacionalTexto (empty = /etc/os-release).
void DefinirOsReleaseNoTeste(const QString& caminho);
