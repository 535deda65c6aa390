/*
 * Turns database date values into QDate and QDateTime and chooses the date printed for an
 * election. DataHoraUtcDoBanco accepts several ISO shapes and returns UTC. DataSimplesDoBanco
 * reads the first ten characters. TextoDataVotacao reads one row through the shared Dtm query and
 * decides between the row's dates.
 */
#include "documents/utextosdata.h"

#include <QTimeZone>
#include <stdexcept>

#include "core/udat.h"
#include "core/urelogio.h"

QDateTime DataHoraUtcDoBanco(const QVariant& valor) {
  if (valor.isNull() || !valor.isValid()) return {};
  QString t = valor.toString().trimmed();
  if (t.isEmpty()) return {};
  t.replace(QLatin1Char(' '), QLatin1Char('T'));
  // The trailing Z is dropped, so the text parses as local and is relabelled UTC below.
  if (t.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)) t.chop(1);
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  // Tries milliseconds first, then plain ISO, and finally the date part alone at midnight.
  if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
  if (!d.isValid()) {
    const QDate so = QDate::fromString(t.left(10), Qt::ISODate);
    if (!so.isValid()) return {};
    d = QDateTime(so, QTime(0, 0));
  }
  // A value with its own offset keeps it; a bare one is UTC, as CURRENT_TIMESTAMP writes it.
  if (d.timeSpec() == Qt::LocalTime) d = QDateTime(d.date(), d.time(), Qt::UTC);
  return d.toUTC();
}

QDate DataSimplesDoBanco(const QVariant& valor) {
  if (valor.isNull() || !valor.isValid()) return {};
  const QString t = valor.toString().trimmed();
  if (t.isEmpty()) return {};
  QDate d = QDate::fromString(t.left(10), Qt::ISODate);
  if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
  return d;
}

QString TextoDataVotacao(qint64 idVotacao) {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  TDtm& d = *Dtm;
  d.P(QStringLiteral("SELECT status, data_prevista, data_inicio_real FROM votacao WHERE id_votacao = :id"),
      {{QStringLiteral("id"), idVotacao}});
  int status = 0;
  QDate prevista;
  QDateTime inicio;
  // With no row, status stays 0 and both dates stay invalid, so today's date is used.
  if (!d.Query.Eof()) {
    status = static_cast<int>(d.Query.Field(0).AsInteger());
    prevista = DataSimplesDoBanco(d.Query.Field(1).Valor());
    inicio = DataHoraUtcDoBanco(d.Query.Field(2).Valor());
  }
  // The shared query is closed before choosing, leaving it free for other reads.
  d.Query.Close();
  QDate data;
  if (status != 0 && inicio.isValid())
    data = inicio.toLocalTime().date();
  else if (prevista.isValid())
    data = prevista;
  else if (inicio.isValid())
    data = inicio.toLocalTime().date();
  else
    data = HojeLocal();
  return data.toString(QStringLiteral("dd/MM/yyyy"));
}
