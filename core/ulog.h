#pragma once
// Local event log: table log_local, one line per event (dotted code, Portuguese sentence, origin).
#include <QDateTime>
#include <QString>
#include <QStringList>

class TQuery;

inline constexpr int kMaxBytesLinhaLog = 1000;
class TTransacao;

void VincularLog(TQuery* query, TTransacao* trans);
void DesvincularLog();  // tests and shut-down only

// Writes one line. Never shows anything, and raises only when the line's failure made the engine undo
// the caller's whole open transaction: then the database error goes on to the caller, whose later
// statements would otherwise each commit alone (and whose commit fails, should it go on). Safe to call
// from any thread: lines from other threads are handed to the user-interface thread.
// Each text is cleaned (LimparTextoLog) and kept to at most kMaxBytesLinhaLog bytes of UTF-8: a longer
// one (a text from outside the program: a reply, a library's message) keeps its beginning, cut between
// characters and ended by "…".
void RegistrarLog(const QString& eventoTecnico, const QString& detalheHumano, qint64 idOrigem);
void RegistrarLogSistema(const QString& eventoTecnico, const QString& detalheHumano);

void ListarLogs(int categoria, int periodo, qint64 idVotacao, bool tecnico, QStringList& lista);
void ApagarLogs(int categoria, int periodo, qint64 idVotacao);
QDateTime InicioPeriodoLog(int periodo);  // invalid QDateTime = no lower limit
QString FormatarDataHoraLog(const QString& texto);
QString LimparTextoLog(const QString& texto);
// At most kMaxBytesLinhaLog bytes of UTF-8: the text itself, or its beginning and "…".
QString TrechoDoLog(const QString& texto);
