/*
 * Gives the log viewer its data without widgets. ConsultaDoLog picks the query to read from;
 * VotacoesComLog and LogTituloVotacaoPorId run one query each on it, and LinhasDoVisorLog takes
 * the lines from ListarLogs and passes them through LogSubstituirOrigemPorTitulo. Each read closes
 * the query before it starts and again at its end, even after a failure, so the query it borrowed
 * is left closed.
 */
#include "core/uvisorlog.h"

#include <map>

#include "core/udat.h"
#include "core/ulog.h"

namespace {

TQuery* ConsultaDoLog() {
  // Without Dtm there is no query, and the callers then return an empty result.
  if (!Dtm) return nullptr;
  return Dtm->QueryLog ? Dtm->QueryLog.get() : &Dtm->Query;
}

}  // namespace

int CategoriaLogDoIndice(int indice) {
  if (indice == 0) return 1;
  if (indice == 1) return 0;
  return 2;
}

std::vector<TVotacaoComLog> VotacoesComLog() {
  std::vector<TVotacaoComLog> r;
  TQuery* q = ConsultaDoLog();
  if (!q) return r;
  try {
    q->Close();
    q->SetSQL(QStringLiteral("SELECT DISTINCT v.id_votacao, v.titulo_votacao FROM votacao v "
                             "JOIN log_local l ON l.id_origem = v.id_votacao WHERE l.id_origem <> 0 "
                             "ORDER BY v.id_votacao DESC"));
    q->Params({});
    q->Open();
    while (!q->Eof()) {
      r.push_back({q->Field(0).AsInteger(), q->Field(1).AsString()});
      q->Next();
    }
  } catch (const std::exception& e) {
    r.clear();
    RegistrarLogSistema(QStringLiteral("log.votacoes_fail"),
                        QStringLiteral("Falha ao listar as votações do registro: ") + QString::fromUtf8(e.what()));
  }
  // Reached after success and after a caught failure alike.
  q->Close();
  return r;
}

QString LogTituloVotacaoPorId(qint64 idVotacao) {
  if (idVotacao <= 0) return QString();
  TQuery* q = ConsultaDoLog();
  if (!q) return QString();
  QString titulo;
  try {
    q->Close();
    q->SetSQL(QStringLiteral("SELECT titulo_votacao FROM votacao WHERE id_votacao = :idv"));
    q->Params({{QStringLiteral("idv"), idVotacao}});
    q->Open();
    if (!q->Eof()) titulo = q->Field(0).AsString();
  } catch (const std::exception&) {
    titulo.clear();
  }
  q->Close();
  return titulo;
}

void LogSubstituirOrigemPorTitulo(QStringList& linhas) {
  static const QString kInicio = QStringLiteral("[Votação ");
  std::map<qint64, QString> titulos;  // one read per election
  for (QString& linha : linhas) {
    const int i = linha.indexOf(kInicio);
    if (i < 0) continue;
    // The search for ']' starts after the prefix, so a ']' earlier in the line is not taken.
    const int f = linha.indexOf(QLatin1Char(']'), i + kInicio.size());
    if (f < 0) continue;
    bool ok = false;
    // For "[Votação 12] abriu", mid takes "12" and id is 12; for "[Votação x]" the reading fails
    // and the line stays as it is.
    const qint64 id = linha.mid(i + kInicio.size(), f - i - kInicio.size()).toLongLong(&ok);
    if (!ok || id <= 0) continue;
    auto it = titulos.find(id);
    if (it == titulos.end()) {
      QString t = LogTituloVotacaoPorId(id);
      if (t.trimmed().isEmpty()) t = QStringLiteral("Votação");
      it = titulos.emplace(id, t).first;
    }
    // Replaces f - i + 1 characters, from '[' through ']', so "[Votação 12]" becomes "[" + the
    // title + "]". Only the first match in each line is replaced.
    linha.replace(i, f - i + 1, QLatin1Char('[') + it->second + QLatin1Char(']'));
  }
}

QStringList LinhasDoVisorLog(int categoria, int periodo, qint64 idVotacao, bool tecnico) {
  QStringList linhas;
  ListarLogs(categoria, periodo, idVotacao, tecnico, linhas);
  LogSubstituirOrigemPorTitulo(linhas);
  return linhas;
}
