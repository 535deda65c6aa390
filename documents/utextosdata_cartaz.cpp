/*
 * Reads an election's status, dates, duration and voter-identification flag in one statement and
 * derives the date printed on posters. DataHoraLocalDeUtc turns stored UTC text into local time.
 * LerDatasVotacao fills TDatasVotacao through the shared Dtm query. DataDoCartaz prefers the real
 * start, then the planned date, then today.
 */
#include "documents/utextosdata_cartaz.h"

#include <stdexcept>

#include "core/udat.h"
#include "core/urelogio.h"
#include "core/uvotacoes.h"

QDateTime DataHoraLocalDeUtc(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return QDateTime();
  // Formats are tried in order on the first 19 characters, so fractions or a zone suffix are
  // ignored. The first match is marked UTC and converted.
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
    QDateTime dt = QDateTime::fromString(t.left(19), QString::fromLatin1(f));
    if (dt.isValid()) {
      dt.setTimeSpec(Qt::UTC);
      return dt.toLocalTime();
    }
  }
  // A plain date: midnight of that day, local.
  const QDate d = DataDeTexto(t.left(10));
  // A plain date becomes local midnight and is not shifted from UTC.
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

TDatasVotacao LerDatasVotacao(qint64 idVotacao) {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  TDatasVotacao r;
  // COALESCE turns a NULL duration or flag into 0.
  Dtm->P(QStringLiteral("SELECT status, data_prevista, data_inicio_real, data_fim_real, "
                        "COALESCE(duracao_votacao, 0) AS dur, COALESCE(identifica_eleitor, 0) AS ident "
                        "FROM votacao WHERE id_votacao = :id"),
         {{QStringLiteral("id"), idVotacao}});
  TQuery& q = Dtm->Query;
  // With no row, Existe stays false and every field keeps its default.
  if (!q.Eof()) {
    r.Existe = true;
    r.Status = static_cast<int>(q.FieldByName(QStringLiteral("status")).AsInteger());
    const TCampo prev = q.FieldByName(QStringLiteral("data_prevista"));
    if (!prev.IsNull()) r.Prevista = DataDeTexto(prev.AsString().trimmed().left(10));
    const TCampo ini = q.FieldByName(QStringLiteral("data_inicio_real"));
    if (!ini.IsNull()) r.Inicio = DataHoraLocalDeUtc(ini.AsString());
    const TCampo fim = q.FieldByName(QStringLiteral("data_fim_real"));
    if (!fim.IsNull()) r.Fim = DataHoraLocalDeUtc(fim.AsString());
    r.DuracaoSegundos = q.FieldByName(QStringLiteral("dur")).AsInteger();
    // Only exactly 1 counts as true.
    r.IdentificaEleitor = q.FieldByName(QStringLiteral("ident")).AsInteger() == 1;
  }
  q.Close();
  return r;
}

QDate DataDoCartaz(const TDatasVotacao& d) {
  // The status is not checked: any valid start wins. Inicio is already local, so its date is the
  // local date.
  if (d.Inicio.isValid()) return d.Inicio.date();
  if (d.Prevista.isValid()) return d.Prevista;
  return HojeLocal();
}

QDate DataDoCartaz(qint64 idVotacao) { return DataDoCartaz(LerDatasVotacao(idVotacao)); }
