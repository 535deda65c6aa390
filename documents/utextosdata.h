#pragma once
// Dates the documents print: the election's date, and the database's UTC stamps in local time.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// A date-time the database wrote with CURRENT_TIMESTAMP (UTC, "yyyy-MM-dd HH:mm:ss", optionally with
// a 'T', fractions or a zone suffix) as a UTC value; invalid when empty or unreadable.
QDateTime DataHoraUtcDoBanco(const QVariant& valor);
// A plain stored date ("yyyy-MM-dd", possibly followed by a time that is ignored); invalid when empty.
QDate DataSimplesDoBanco(const QVariant& valor);

// The election's date as dd/mm/yyyy: the real start (in local time) once the election has left
// configuration and started; otherwise the planned date; otherwise the real start; otherwise today.
// Raises ErroBanco (already shown) when the read fails.
QString TextoDataVotacao(qint64 idVotacao);
