#include "core/ulog.h"

#include "core/urelogio.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>

#include <sqlite3.h>

#include "core/udat.h"
#include "core/usaida.h"

namespace {

TQuery* g_query = nullptr;
TTransacao* g_trans = nullptr;
std::atomic<QThread*> g_dono{nullptr};  // the thread that owns the log (the user-interface thread)

// Lines from any other thread are handed to the owner thread; true when this call was handed on.
bool EntregarAoDono(const std::function<void()>& fn) {
  QThread* dono = g_dono.load();
  QCoreApplication* app = QCoreApplication::instance();
  // Unbound: only the application's own thread may go on (and find nothing bound); a line from any
  // other thread is dropped, as an unbound log drops every line, so it never reads the binding
  // while it changes.
  if (!dono) return app && QThread::currentThread() != app->thread();
  if (QThread::currentThread() == dono) return false;
  if (app && app->thread() == dono) QMetaObject::invokeMethod(app, fn, Qt::QueuedConnection);
  return true;  // no application to queue on: the line is dropped rather than racing
}

QString TextoMin(int periodo) {
  const QDateTime inicio = InicioPeriodoLog(periodo);
  return inicio.isValid() ? inicio.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString Condicao(int categoria, qint64 idVotacao, TParametros& p, int periodo) {
  QString c = QStringLiteral(" WHERE ((:min = '') OR (data_hora >= :min)) ");
  if (categoria == 0) c += QStringLiteral(" AND (id_origem = 0) ");
  else if (categoria == 1) c += QStringLiteral(" AND (id_origem <> 0) ");
  p.emplace_back(QStringLiteral("min"), TextoMin(periodo));
  if (idVotacao > 0) {
    c += QStringLiteral(" AND (id_origem = :idv) ");
    p.emplace_back(QStringLiteral("idv"), idVotacao);
  }
  return c;
}

// Runs one change of the log. Inside someone's pending change it becomes part of that change
// through a savepoint (rolled back to on failure, the outer transaction left as it was); alone it
// commits itself. Never commits or rolls back anyone else's work; never raises.
void ExecutarNoLog(const QString& sql, const TParametros& p) {
  if (!g_query || !g_trans) return;
  TConexao* c = g_trans->Database();
  if (!c || !c->Connected()) return;
  const bool dentro = g_trans->Active();
  bool pontoAberto = false;
  try {
    if (dentro) {
      c->ExecuteDirect(QStringLiteral("SAVEPOINT cv_log"));
      pontoAberto = true;
    }
    g_query->Close();
    g_query->SetSQL(sql);
    g_query->Params(p);
    g_query->ExecSQL();
    if (pontoAberto) c->ExecuteDirect(QStringLiteral("RELEASE cv_log"));
  } catch (const std::exception&) {
    g_query->Close();
    // The engine undid the caller's whole transaction (a full disk or an I/O error does that): its
    // later statements would each commit alone, so the caller must learn of it and take its rollback.
    // The transaction stays marked open, so that a caller that goes on anyway still fails at its
    // commit (the engine has nothing to commit) instead of reporting the change as stored.
    if (dentro && sqlite3_get_autocommit(c->Handle()) && std::uncaught_exceptions() == 0) throw;
    if (pontoAberto) {
      try {
        c->ExecuteDirect(QStringLiteral("ROLLBACK TO cv_log"));
        c->ExecuteDirect(QStringLiteral("RELEASE cv_log"));
      } catch (const std::exception&) {
      }
    }
  } catch (...) {
  }
}

// Trims both ends: every character up to and including the blank (code 0x20) goes.
QString Aparar(const QString& t) {
  qsizetype i = 0, f = t.size();
  while (i < f && t.at(i).unicode() <= 0x20) ++i;
  while (f > i && t.at(f - 1).unicode() <= 0x20) --f;
  return t.mid(i, f - i);
}

}  // namespace

void VincularLog(TQuery* query, TTransacao* trans) {
  g_query = query;
  g_trans = trans;
  g_dono = QThread::currentThread();
}

void DesvincularLog() {
  g_dono = nullptr;
  g_query = nullptr;
  g_trans = nullptr;
  g_dono = nullptr;
}

void RegistrarLog(const QString& eventoTecnico, const QString& detalheHumano, qint64 idOrigem) {
  if (EntregarAoDono([eventoTecnico, detalheHumano, idOrigem] {
        RegistrarLog(eventoTecnico, detalheHumano, idOrigem);
      }))
    return;
  if (!g_query || !g_trans) return;
  if (idOrigem < 0) idOrigem = 0;
  ExecutarNoLog(QStringLiteral("INSERT INTO log_local (id_origem, data_hora, evento_tecnico, detalhe_humano) "
                               "VALUES (:o, :h, :e, :d)"),
                {{QStringLiteral("o"), idOrigem},
                 {QStringLiteral("h"), AgoraLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                 {QStringLiteral("e"), TrechoDoLog(LimparTextoLog(eventoTecnico))},
                 {QStringLiteral("d"), TrechoDoLog(LimparTextoLog(detalheHumano))}});
}

void RegistrarLogSistema(const QString& eventoTecnico, const QString& detalheHumano) {
  RegistrarLog(eventoTecnico, detalheHumano, 0);
}

void ListarLogs(int categoria, int periodo, qint64 idVotacao, bool tecnico, QStringList& lista) {
  if (!g_query) return;
  TParametros p;
  const QString sql = QStringLiteral("SELECT id_origem, data_hora, evento_tecnico, detalhe_humano FROM log_local ") +
                      Condicao(categoria, idVotacao, p, periodo) + QStringLiteral("ORDER BY data_hora DESC, id_log DESC");
  try {
    g_query->Close();
    g_query->SetSQL(sql);
    g_query->Params(p);
    g_query->Open();
    while (!g_query->Eof()) {
      const qint64 origem = g_query->FieldByName(QStringLiteral("id_origem")).AsInteger();
      const QString rotulo = origem == 0 ? QStringLiteral("Sistema") : QStringLiteral("Votação ") + QString::number(origem);
      const QString data = FormatarDataHoraLog(g_query->FieldByName(QStringLiteral("data_hora")).AsString());
      QString linha = data + QStringLiteral(" | [") + rotulo + QStringLiteral("] ");
      if (tecnico)
        linha += g_query->FieldByName(QStringLiteral("evento_tecnico")).AsString() + QStringLiteral(" | ");
      linha += g_query->FieldByName(QStringLiteral("detalhe_humano")).AsString();
      lista.append(linha);
      g_query->Next();
    }
  } catch (const std::exception&) {
  }
  g_query->Close();
}

void ApagarLogs(int categoria, int periodo, qint64 idVotacao) {
  if (!g_query || !g_trans) return;
  TParametros p;
  const QString sql = QStringLiteral("DELETE FROM log_local ") + Condicao(categoria, idVotacao, p, periodo);
  ExecutarNoLog(sql, p);
}

QDateTime InicioPeriodoLog(int periodo) {
  const QDateTime agora = AgoraLocal();
  if (periodo == 0) return agora.addDays(-7);
  if (periodo == 1) return agora.addDays(-30);
  return QDateTime();
}

QString FormatarDataHoraLog(const QString& texto) {
  if (texto.isEmpty()) return texto;
  static const char* const kFormatos[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
  const QString t = Aparar(texto);
  for (const char* f : kFormatos) {
    const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
    if (dt.isValid()) return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  }
  return texto;
}

QString LimparTextoLog(const QString& texto) {
  QString t = texto;
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return Aparar(t);
}

QString TrechoDoLog(const QString& texto) {
  // A short text costs no conversion: 3 bytes of UTF-8 at most per UTF-16 unit.
  if (texto.size() * 3 <= kMaxBytesLinhaLog || texto.toUtf8().size() <= kMaxBytesLinhaLog) return texto;
  static const QString kReticencias = QString(QChar(0x2026));
  return CortarUtf8(texto, kMaxBytesLinhaLog - static_cast<int>(kReticencias.toUtf8().size())) + kReticencias;
}
