#pragma once
// The dates of one election as the documents and posts print them. The real start and end are
// written in UTC by the database and come back here in local time; the planned date is a plain date.
#include <QDate>
#include <QDateTime>
#include <QtGlobal>

struct TDatasVotacao {
  bool Existe = false;  // the row was found
  int Status = 0;
  QDate Prevista;       // invalid when NULL or unreadable
  QDateTime Inicio;     // local time; invalid when NULL or unreadable
  QDateTime Fim;        // local time; invalid when NULL or unreadable
  qint64 DuracaoSegundos = 0;
  bool IdentificaEleitor = false;
};

// A date-time the database wrote in UTC ("yyyy-MM-dd HH:mm:ss") in local time; invalid otherwise.
QDateTime DataHoraLocalDeUtc(const QString& texto);
// Reads the election's dates (one statement through the shared query; raises on failure).
TDatasVotacao LerDatasVotacao(qint64 idVotacao);
// The date printed on the poster, the booth sign and the posts: the real start, else the planned date,
// else today (local). Raises when the read fails.
QDate DataDoCartaz(const TDatasVotacao& datas);
QDate DataDoCartaz(qint64 idVotacao);
