// Placeholder until the event log lands.
#include "core/ulog.h"
void VincularLog(TQuery*, TTransacao*) {}
void DesvincularLog() {}
void RegistrarLog(const QString&, const QString&, qint64) {}
void RegistrarLogSistema(const QString&, const QString&) {}
void ListarLogs(int, int, qint64, bool, QStringList&) {}
void ApagarLogs(int, int, qint64) {}
QDateTime InicioPeriodoLog(int) { return {}; }
QString FormatarDataHoraLog(const QString& t) { return t; }
QString LimparTextoLog(const QString& t) { return t.trimmed(); }
