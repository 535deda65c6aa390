/*
 * Builds the fields of each usage event, mostly by reading the election tables through the
 * caller's transaction, and hands them to BridgeLog_Registrar. One file-level session record holds
 * the counters of a program run: BridgeLog_SessaoIniciada resets and starts it,
 * BridgeLog_ContarLink and BridgeLog_ContarVotacaoTocada add to it, and BridgeLog_SessaoEncerrada
 * reports it and marks it inactive. BridgeLog_CamposVotacao gathers an election's settings, counts
 * and arrays, and the closing and test events reuse it through VotacaoFinal. The reads here are
 * not wrapped, so a database exception from them passes to the caller.
 */
#include "online/ubridgerec.h"

#include <map>

#include "core/udat.h"
#include "core/uini.h"
#include "core/urelogio.h"
#include "online/ubridgelog.h"

namespace {

// The only session record; it is replaced only by BridgeLog_SessaoIniciada and
// ReiniciarSessaoBridgeLog.
TSessaoBridgeLog g_sessao;

std::string S(const QString& t) { return t.toStdString(); }

QVariant Id(qint64 id) { return QVariant(id); }

// Runs a one-value query with :idv bound on its own query over the transaction's connection; no
// row gives 0.
qint64 Contar(TTransacao* trans, const char* sql, qint64 idVotacao) {
  TQuery q(trans->Database(), trans);
  q.SetSQL(QString::fromLatin1(sql));
  q.ParamByName(QStringLiteral("idv"), Id(idVotacao));
  q.Open();
  const qint64 n = q.Eof() ? 0 : q.Field(0).AsInteger();
  q.Close();
  return n;
}

// A null column gives empty text, a readable date the standard form, and an unreadable one the
// stored text trimmed.
QString DataGravadaPadrao(const TCampo& c) {
  if (c.IsNull()) return QString();
  const QString t = c.AsString();
  const QDateTime dt = LerDataHoraGravada(t);
  return dt.isValid() ? DataHoraPadrao(dt) : t.trimmed();
}

// False without a query, a transaction, an id of at least 1 or an election row; sucesso is stored
// as 1 or 0, and modo_votacao only when it is non-blank after trimming.
bool VotacaoFinal(TQuery* query, TTransacao* trans, const char* evento, qint64 idVotacao, bool sucesso,
                  const QString& modoVotacao, bool comVotos) {
  if (!query || !trans || idVotacao < 1) return false;
  TJson campos;
  if (!BridgeLog_CamposVotacao(trans, idVotacao, comVotos, campos)) return false;
  campos["sucesso"] = sucesso ? 1 : 0;
  const QString modo = modoVotacao.trimmed();
  if (!modo.isEmpty()) campos["modo_votacao"] = S(modo);
  return BridgeLog_Registrar(query, trans, QString::fromLatin1(evento), &campos, idVotacao);
}

}  // namespace

// Both depend on the log query existing, so they are null together.
TQuery* QueryLogDtm() { return Dtm && Dtm->QueryLog ? Dtm->QueryLog.get() : nullptr; }
TTransacao* TransDtm() { return Dtm && Dtm->QueryLog ? &Dtm->Trans : nullptr; }

const TSessaoBridgeLog& SessaoBridgeLog() { return g_sessao; }
void ReiniciarSessaoBridgeLog() { g_sessao = TSessaoBridgeLog(); }

// Recorded once: a stored "1" skips it, and the flag is written only after a successful recording,
// so a failed one is tried again on the next call.
bool BridgeLog_InstalacaoRealizada(TQuery* query, TTransacao* trans) {
  const QString chave = QStringLiteral("BridgeLog_InstalacaoRegistrada");
  if (LerIni(QStringLiteral("Seguranca"), chave, QStringLiteral("0")) == QLatin1String("1")) return false;
  if (!BridgeLog_Registrar(query, trans, QStringLiteral("instalacao_realizada"), nullptr, 0)) return false;
  GravarIni(QStringLiteral("Seguranca"), chave, QStringLiteral("1"));
  return true;
}

// Resetting first discards any previous session's counts without writing a closing event for them.
bool BridgeLog_SessaoIniciada(TQuery* query, TTransacao* trans) {
  g_sessao = TSessaoBridgeLog();
  g_sessao.temInicio = true;
  g_sessao.inicioMs = MonotonicoMs();
  g_sessao.ativa = true;
  return BridgeLog_Registrar(query, trans, QStringLiteral("sessao_iniciada"), nullptr, 0);
}

// Only an active session reports, and it becomes inactive even when recording raises, so each
// start yields at most one closing event.
bool BridgeLog_SessaoEncerrada(TQuery* query, TTransacao* trans) {
  if (!g_sessao.ativa) return false;
  TJson campos = TJson::object();
  // Whole seconds of monotonic time, e.g. 125900 ms gives 125.
  campos["tempo_aberto_seg"] = g_sessao.temInicio ? (MonotonicoMs() - g_sessao.inicioMs) / 1000 : 0;
  campos["qtde_votacoes_tocadas"] = g_sessao.votacoesTocadas;
  campos["links"] = g_sessao.links.is_object() ? g_sessao.links : TJson::object();
  campos["qtde_erros_criticos"] = g_sessao.errosCriticos;
  bool ok = false;
  try {
    ok = BridgeLog_Registrar(query, trans, QStringLiteral("sessao_encerrada"), &campos, 0);
  } catch (...) {
    g_sessao.ativa = false;
    throw;
  }
  g_sessao.ativa = false;
  return ok;
}

// Keys are trimmed and lowercased, and blank keys are ignored. Once 80 distinct keys are held new
// keys are refused while existing ones keep counting. The key is erased and written again with its
// count plus one; a non-integer value restarts at 1.
void BridgeLog_ContarLink(const QString& chave) {
  const std::string k = S(chave.trimmed().toLower());
  if (k.empty()) return;
  if (!g_sessao.links.is_object()) g_sessao.links = TJson::object();
  const auto it = g_sessao.links.find(k);
  if (it == g_sessao.links.end() && g_sessao.links.size() >= 80) return;
  qint64 n = 0;
  if (it != g_sessao.links.end() && it->is_number_integer()) n = it->get<qint64>();
  g_sessao.links.erase(k);
  g_sessao.links[k] = n + 1;
}

// Counts changes of election, not distinct elections: touching 3, 3, 5, 3 counts 3. Ids below 1
// are ignored.
void BridgeLog_ContarVotacaoTocada(qint64 idVotacao) {
  if (idVotacao < 1 || idVotacao == g_sessao.ultimaVotacaoTocada) return;
  g_sessao.ultimaVotacaoTocada = static_cast<qint32>(idVotacao);
  ++g_sessao.votacoesTocadas;
}

// Unlike BridgeLog_ContarLink, the key is recorded as given, without trimming or lowercasing.
bool BridgeLog_LinkAberto(TQuery* query, TTransacao* trans, const QString& chave) {
  TJson campos = TJson::object();
  campos["link"] = S(chave);
  return BridgeLog_Registrar(query, trans, QStringLiteral("link_aberto"), &campos, 0);
}

// Without the election row nothing is recorded and the result is false; the title is cut to 120
// UTF-8 bytes.
bool BridgeLog_VotacaoCriada(TQuery* query, TTransacao* trans, qint64 idVotacao) {
  if (!query || !trans || idVotacao < 1) return false;
  TQuery q(trans->Database(), trans);
  q.SetSQL(QStringLiteral("SELECT titulo_votacao, cor FROM votacao WHERE id_votacao = :idv LIMIT 1"));
  q.ParamByName(QStringLiteral("idv"), Id(idVotacao));
  q.Open();
  if (q.Eof()) return false;
  TJson campos = TJson::object();
  campos["id_votacao"] = idVotacao;
  campos["titulo"] = S(Truncar(q.FieldByName(QStringLiteral("titulo_votacao")).AsString(), 120));
  campos["cor"] = q.FieldByName(QStringLiteral("cor")).AsInteger();
  q.Close();
  return BridgeLog_Registrar(query, trans, QStringLiteral("votacao_criada"), &campos, idVotacao);
}

// The title and vote count come from the current rows, so they are filled only while those rows
// exist; a missing election row still records the event, with an empty title.
bool BridgeLog_VotacaoExcluida(TQuery* query, TTransacao* trans, qint64 idVotacao) {
  if (!query || !trans || idVotacao < 1) return false;
  QString titulo;
  {
    TQuery q(trans->Database(), trans);
    q.SetSQL(QStringLiteral("SELECT titulo_votacao FROM votacao WHERE id_votacao = :idv LIMIT 1"));
    q.ParamByName(QStringLiteral("idv"), Id(idVotacao));
    q.Open();
    if (!q.Eof()) titulo = q.FieldByName(QStringLiteral("titulo_votacao")).AsString();
  }
  const qint64 votos = Contar(trans, "SELECT COUNT(1) AS total FROM voto WHERE id_votacao = :idv", idVotacao);
  TJson campos = TJson::object();
  campos["id_votacao"] = idVotacao;
  campos["titulo"] = S(Truncar(titulo, 120));
  campos["qtde_votos_total"] = votos;
  return BridgeLog_Registrar(query, trans, QStringLiteral("votacao_excluida"), &campos, idVotacao);
}

bool BridgeLog_CamposVotacao(TTransacao* trans, qint64 idVotacao, bool comVotos, TJson& campos) {
  // Reset first, so on false campos is an empty object.
  campos = TJson::object();
  if (!trans || idVotacao < 1) return false;
  TQuery q(trans->Database(), trans);
  q.SetSQL(QStringLiteral(
      "SELECT titulo_votacao, cor, status, modo_tela, identifica_eleitor, dispositivo_votacao, dispositivo_controle, "
      "automatico, monitor, modo_voz, tela, usarlink, duracao_votacao, data_inicio_real, data_fim_real "
      "FROM votacao WHERE id_votacao = :idv LIMIT 1"));
  q.ParamByName(QStringLiteral("idv"), Id(idVotacao));
  q.Open();
  if (q.Eof()) return false;
  auto inteiro = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)).AsInteger(); };
  const QString titulo = q.FieldByName(QStringLiteral("titulo_votacao")).AsString();
  // An empty title is treated like a missing election.
  if (titulo.isEmpty()) return false;
  campos["id_votacao"] = idVotacao;
  campos["titulo"] = S(Truncar(titulo, 120));
  campos["cor"] = inteiro("cor");
  // The coded settings are turned into words by the ...Texto helpers.
  campos["status"] = S(StatusVotacaoTexto(inteiro("status")));
  campos["modo_tela"] = S(ModoTelaTexto(inteiro("modo_tela")));
  campos["identifica_eleitor"] = S(AtivadoTexto(inteiro("identifica_eleitor")));
  campos["dispositivo_votacao"] = S(DispositivoVotacaoTexto(inteiro("dispositivo_votacao")));
  campos["dispositivo_controle"] = S(DispositivoControleTexto(inteiro("dispositivo_controle")));
  campos["automatico"] = S(AtivadoTexto(inteiro("automatico")));
  campos["monitor"] = S(MonitorTexto(inteiro("monitor")));
  campos["modo_voz"] = S(AtivadoTexto(inteiro("modo_voz")));
  campos["tela"] = S(TelaTexto(inteiro("tela")));
  campos["usarlink"] = S(AtivadoTexto(inteiro("usarlink")));
  campos["duracao_votacao"] = inteiro("duracao_votacao");
  campos["data_inicio_real"] = S(DataGravadaPadrao(q.FieldByName(QStringLiteral("data_inicio_real"))));
  campos["data_fim_real"] = S(DataGravadaPadrao(q.FieldByName(QStringLiteral("data_fim_real"))));
  q.Close();

  campos["qtde_cargos"] = Contar(trans, "SELECT COUNT(1) FROM cargo WHERE id_votacao = :idv", idVotacao);
  campos["qtde_concorrentes"] = Contar(trans,
                                       "SELECT COUNT(1) FROM concorrente c JOIN cargo ca ON ca.id_cargo = c.id_cargo "
                                       "WHERE ca.id_votacao = :idv",
                                       idVotacao);
  campos["qtde_grupos"] = Contar(trans, "SELECT COUNT(1) FROM grupo WHERE id_votacao = :idv", idVotacao);
  campos["qtde_eleitores"] = Contar(trans, "SELECT COUNT(1) FROM eleitor WHERE id_votacao = :idv", idVotacao);

  // Vote totals are added only with comVotos; COALESCE makes each typed total 0 when the election
  // has no votes.
  if (comVotos) {
    TQuery v(trans->Database(), trans);
    v.SetSQL(QStringLiteral(
        "SELECT COUNT(1), COALESCE(SUM(CASE WHEN tipo_voto = 'valido' THEN 1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN tipo_voto = 'branco' THEN 1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN tipo_voto = 'nulo' THEN 1 ELSE 0 END), 0) FROM voto WHERE id_votacao = :idv"));
    v.ParamByName(QStringLiteral("idv"), Id(idVotacao));
    v.Open();
    const bool tem = !v.Eof();
    campos["qtde_votos_total"] = tem ? v.Field(0).AsInteger() : 0;
    campos["qtde_votos_validos"] = tem ? v.Field(1).AsInteger() : 0;
    campos["qtde_votos_branco"] = tem ? v.Field(2).AsInteger() : 0;
    campos["qtde_votos_nulo"] = tem ? v.Field(3).AsInteger() : 0;
  }

  // Offices are ordered by display order, a null order placed last through 999999, then by id;
  // ordemCargos keeps that order for the per-office counts.
  TJson cargos = TJson::array();
  std::vector<qint64> ordemCargos;
  {
    TQuery c(trans->Database(), trans);
    c.SetSQL(QStringLiteral(
        "SELECT id_cargo, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, repetir, "
        "CASE WHEN som IS NOT NULL AND length(som) > 0 THEN 1 ELSE 0 END AS tem_som "
        "FROM cargo WHERE id_votacao = :idv ORDER BY COALESCE(ordem_exibicao, 999999), id_cargo"));
    c.ParamByName(QStringLiteral("idv"), Id(idVotacao));
    c.Open();
    while (!c.Eof()) {
      auto in = [&c](const char* n) { return c.FieldByName(QString::fromLatin1(n)).AsInteger(); };
      TJson o = TJson::object();
      o["id_cargo"] = in("id_cargo");
      o["nome"] = S(Truncar(c.FieldByName(QStringLiteral("nome")).AsString(), 120));
      o["quantidade_digitos"] = in("quantidade_digitos");
      o["qtde_win"] = in("qtde_win");
      o["qtde_votos"] = in("qtde_votos");
      o["ordem_exibicao"] = in("ordem_exibicao");
      o["repetir"] = in("repetir");
      o["tem_som"] = in("tem_som");
      ordemCargos.push_back(in("id_cargo"));
      cargos.push_back(std::move(o));
      c.Next();
    }
  }
  // porCargo counts the candidates of each office while the array is built; numbers are cut to 20
  // UTF-8 bytes.
  TJson concorrentes = TJson::array();
  std::map<qint64, qint64> porCargo;
  {
    TQuery c(trans->Database(), trans);
    c.SetSQL(QStringLiteral(
        "SELECT c.id_concorrente, c.id_cargo, c.numero, "
        "CASE WHEN c.som IS NOT NULL AND length(c.som) > 0 THEN 1 ELSE 0 END AS tem_som, "
        "CASE WHEN c.foto IS NOT NULL AND length(c.foto) > 0 THEN 1 ELSE 0 END AS tem_foto "
        "FROM concorrente c JOIN cargo ca ON ca.id_cargo = c.id_cargo WHERE ca.id_votacao = :idv "
        "ORDER BY c.id_cargo, c.id_concorrente"));
    c.ParamByName(QStringLiteral("idv"), Id(idVotacao));
    c.Open();
    while (!c.Eof()) {
      auto in = [&c](const char* n) { return c.FieldByName(QString::fromLatin1(n)).AsInteger(); };
      TJson o = TJson::object();
      o["id_concorrente"] = in("id_concorrente");
      o["id_cargo"] = in("id_cargo");
      o["numero"] = S(Truncar(c.FieldByName(QStringLiteral("numero")).AsString(), 20));
      o["tem_som"] = in("tem_som");
      o["tem_foto"] = in("tem_foto");
      ++porCargo[in("id_cargo")];
      concorrentes.push_back(std::move(o));
      c.Next();
    }
  }
  // One entry per office in display order, 0 for an office without candidates: offices 4 and 9
  // with two candidates on 9 give [{4, 0}, {9, 2}].
  TJson contagem = TJson::array();
  for (qint64 id : ordemCargos) {
    TJson o = TJson::object();
    o["id_cargo"] = id;
    const auto it = porCargo.find(id);
    o["qtde_concorrentes"] = it == porCargo.end() ? 0 : it->second;
    contagem.push_back(std::move(o));
  }
  campos["cargos"] = std::move(cargos);
  campos["concorrentes"] = std::move(concorrentes);
  campos["concorrentes_por_cargo"] = std::move(contagem);
  return true;
}

// The closing event carries the vote totals; the test event at 662 leaves them out.
bool BridgeLog_VotacaoEncerrada(TQuery* query, TTransacao* trans, qint64 idVotacao, bool sucesso,
                                const QString& modoVotacao) {
  return VotacaoFinal(query, trans, "votacao_encerrada", idVotacao, sucesso, modoVotacao, true);
}

bool BridgeLog_VotacaoTeste(TQuery* query, TTransacao* trans, qint64 idVotacao, bool sucesso,
                            const QString& modoVotacao) {
  return VotacaoFinal(query, trans, "votacao_teste", idVotacao, sucesso, modoVotacao, false);
}

bool BridgeLog_ImportacaoCsv(TQuery* query, TTransacao* trans, qint64 idVotacao, const QString& separador,
                             int lidas, int validas, int invalidas, int duplicadas, bool sucesso,
                             const QString& motivo) {
  // Counts are stored as given; the reason is normalised and cut to 80 UTF-8 bytes, the separator
  // trimmed and cut to 12.
  if (!query || !trans || idVotacao < 1) return false;
  TJson campos = TJson::object();
  campos["id_votacao"] = idVotacao;
  campos["separador"] = S(Truncar(separador.trimmed(), 12));
  campos["qtde_lidas"] = lidas;
  campos["qtde_validas"] = validas;
  campos["qtde_invalidas"] = invalidas;
  campos["qtde_duplicadas"] = duplicadas;
  campos["sucesso"] = sucesso ? 1 : 0;
  campos["motivo"] = S(Truncar(NormalizarTextoLog(motivo), 80));
  return BridgeLog_Registrar(query, trans, QStringLiteral("importacao_csv"), &campos, idVotacao);
}

// No pointer or id check here; an id of 0 is passed on, which BridgeLog_Registrar takes as no
// election.
bool BridgeLog_ArtefatoGerado(TQuery* query, TTransacao* trans, qint64 idVotacao, const QString& tipoArtefato,
                              bool sucesso, const QString& modoVotacao) {
  TJson campos = TJson::object();
  campos["id_votacao"] = idVotacao;
  campos["tipo_artefato"] = S(Truncar(tipoArtefato.trimmed(), 60));
  campos["sucesso"] = sucesso ? 1 : 0;
  const QString modo = modoVotacao.trimmed();
  if (!modo.isEmpty()) campos["modo_votacao"] = S(modo);
  return BridgeLog_Registrar(query, trans, QStringLiteral("artefato_gerado"), &campos, idVotacao);
}
