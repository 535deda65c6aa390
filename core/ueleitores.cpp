/*
 * Reads and changes the voters of one election through the shared TDtm. Each read runs P on the
 * shared Query, copies what it needs and closes it, leaving Query free for the next call. Each
 * change first checks the election's status and the form's rules, then writes inside NumaTransacao
 * with Es, which works in the open transaction without committing. Deleting and moving a selection
 * prepare one TComando and run it once per id.
 */
#include "core/ueleitores.h"

#include "core/uacesso.h"
#include "core/udat.h"
#include "core/ugrupos.h"
#include "core/usys.h"
#include "core/uvotacoes.h"

std::vector<TLinhaEleitor> ListarEleitores(qint64 idVotacao, qint64 idGrupo) {
  TDtm& d = DtmCriado();
  if (idGrupo != 0) {
    d.P(QStringLiteral("SELECT nome, documento, id_eleitor, id_grupo FROM eleitor "
                       "WHERE id_votacao = :v AND id_grupo = :g ORDER BY nome COLLATE PTBR, id_eleitor"),
        {{QStringLiteral("v"), idVotacao}, {QStringLiteral("g"), idGrupo}});
  } else {
    d.P(QStringLiteral("SELECT e.nome, e.documento, e.id_eleitor, e.id_grupo, g.nome AS grupo FROM eleitor e "
                       "JOIN grupo g ON g.id_grupo = e.id_grupo WHERE e.id_votacao = :v "
                       "ORDER BY e.nome COLLATE PTBR, e.id_eleitor"),
        {{QStringLiteral("v"), idVotacao}});
  }
  // Must mirror the branch above: only the query without a group filter joins grupo and has a
  // fifth column.
  const bool comGrupo = idGrupo == 0;
  std::vector<TLinhaEleitor> linhas;
  TQuery& q = d.Query;
  while (!q.Eof()) {
    TLinhaEleitor l;
    l.nome = q.Field(0).AsString();
    l.documento = q.Field(1).AsString();
    l.id = q.Field(2).AsInteger();
    l.idGrupo = q.Field(3).AsInteger();
    if (comGrupo) l.grupo = q.Field(4).AsString();
    linhas.push_back(std::move(l));
    q.Next();
  }
  q.Close();
  return linhas;
}

qint64 ContarEleitores(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :v"), {{QStringLiteral("v"), idVotacao}});
  // A result with no row reads as 0 voters.
  const qint64 n = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  return n;
}

TEleitor LerEleitor(qint64 idEleitor, qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT nome, documento, id_grupo FROM eleitor WHERE id_eleitor = :e AND id_votacao = :v"),
      {{QStringLiteral("e"), idEleitor}, {QStringLiteral("v"), idVotacao}});
  TEleitor e;
  if (!d.Query.Eof()) {
    e.encontrado = true;
    e.nome = d.Query.Field(0).AsString();
    e.documento = d.Query.Field(1).AsString();
    e.idGrupo = d.Query.Field(2).AsInteger();
  }
  d.Query.Close();
  return e;
}

bool DocumentoValido(const QString& documento) {
  // Length is counted in QChar: "007" passes and keeps its zeros, since it is kept as text; a
  // 13-digit value fails.
  if (documento.isEmpty() || documento.size() > 12) return false;
  for (const QChar c : documento)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

bool DocumentoEmUso(qint64 idVotacao, const QString& documento, qint64 idIgnorar) {
  TDtm& d = DtmCriado();
  // idIgnorar leaves out the voter being edited, so saving a voter unchanged does not find its own
  // document.
  d.P(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :v AND documento = CAST(:d AS TEXT) "
                     "AND id_eleitor <> :e"),
      {{QStringLiteral("v"), idVotacao}, {QStringLiteral("d"), documento}, {QStringLiteral("e"), idIgnorar}});
  const bool usado = !d.Query.Eof() && d.Query.Field(0).AsInteger() > 0;
  d.Query.Close();
  return usado;
}

// Name, empty document and format are checked first; only the uniqueness check reads the database.
void ValidarEleitor(const TEleitorEdicao& e) {
  if (e.nome.trimmed().isEmpty()) throw ErroRegra(QStringLiteral("Enome"), QStringLiteral("Preencha o nome do eleitor"));
  const QString doc = e.documento.trimmed();
  if (doc.isEmpty()) throw ErroRegra(QStringLiteral("Edoc"), QStringLiteral("Preencha o documento do eleitor"));
  if (!DocumentoValido(doc))
    throw ErroRegra(QStringLiteral("Edoc"), QStringLiteral("Documento inválido"),
                    QStringLiteral("Use de 1 a 12 dígitos, apenas números"));
  if (DocumentoEmUso(e.idVotacao, doc, e.idEleitor))
    throw ErroRegra(TTipoRegra::Duplicado, QStringLiteral("Edoc"), QStringLiteral("Já existe um eleitor com esse documento"),
                    QStringLiteral("Cadastre outro número"));
}

qint64 SalvarEleitor(const TEleitorEdicao& e) {
  qint64 status = -1;
  if (!StatusDaVotacao(e.idVotacao, status)) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Votação não encontrada"));
  // Adding is still possible while voting (a voter missing from the list); anything else only in
  // configuration.
  if (status != 0 && !(status == 1 && e.idEleitor == 0)) ExigirGruposEmConfiguracao(e.idVotacao);
  ValidarEleitor(e);
  TDtm& d = DtmCriado();
  // The name is cut to 40 characters; the document is stored trimmed, the same text ValidarEleitor
  // checked.
  TParametros p{{QStringLiteral("nome"), CortarTexto(e.nome, 40)},
                {QStringLiteral("doc"), e.documento.trimmed()},
                {QStringLiteral("v"), e.idVotacao}};
  qint64 id = e.idEleitor;
  if (e.idEleitor != 0) {
    // Confirms the voter belongs to this election before the update, so another election's id is
    // refused rather than silently changing no row.
    if (!LerEleitor(e.idEleitor, e.idVotacao).encontrado) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Eleitor não encontrado"));
    p.emplace_back(QStringLiteral("e"), e.idEleitor);
    NumaTransacao([&] {
      d.Es(QStringLiteral("UPDATE eleitor SET nome = :nome, documento = :doc WHERE id_eleitor = :e AND id_votacao = :v"),
           p);
    });
  } else {
    // The group must belong to this election; an edit never reads or changes the group.
    if (!LerGrupo(e.idGrupo, e.idVotacao).encontrado) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Grupo não encontrado"));
    p.emplace_back(QStringLiteral("g"), e.idGrupo);
    NumaTransacao([&] {
      d.Es(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento) VALUES (:v, :g, :nome, :doc)"), p);
      // Read right after the insert, before anything else runs on Query, so it is this row's id.
      id = d.Query.UltimoIdInserido();
    });
  }
  return id;
}

namespace {

// Runs one prepared statement per id inside one transaction; returns the rows changed.
int PorId(const QString& sql, const std::vector<qint64>& ids, qint64 idVotacao, qint64 extra) {
  TDtm& d = DtmCriado();
  int n = 0;
  NumaTransacao([&] {
    // TComando runs directly on the connection, not through Es, so the transaction has to be
    // started here.
    if (!d.Trans.Active()) d.Trans.StartTransaction();
    TComando c(&d.conec, sql);
    const int iId = c.Indice(QStringLiteral("e")), iV = c.Indice(QStringLiteral("v"));
    // extra 0 means the SQL has no ":g"; Indice raises for a missing name, so the DELETE passes 0.
    if (extra != 0) c.Vincular(c.Indice(QStringLiteral("g")), extra);
    c.Vincular(iV, idVotacao);
    for (const qint64 id : ids) {
      // Values stay bound between runs, so only ":e" is bound again for each id.
      c.Vincular(iId, id);
      c.Executar();
      // An id that is missing or of another election changes 0 rows, so n can be smaller than
      // ids.size().
      n += c.LinhasAfetadas();
    }
  });
  return n;
}

}  // namespace

int ExcluirEleitores(const std::vector<qint64>& ids, qint64 idVotacao) {
  // Checked before the empty test, so an empty list is still refused outside configuration.
  ExigirGruposEmConfiguracao(idVotacao);
  if (ids.empty()) return 0;
  return PorId(QStringLiteral("DELETE FROM eleitor WHERE id_eleitor = :e AND id_votacao = :v"), ids, idVotacao, 0);
}

QString TextoMoverAposInicio() {
  return QStringLiteral("Não é possível alterar o grupo dos eleitores após iniciada a votação");
}

int MoverEleitores(const std::vector<qint64>& ids, qint64 idGrupoDestino, qint64 idVotacao) {
  qint64 status = -1;
  if (!StatusDaVotacao(idVotacao, status)) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Votação não encontrada"));
  if (status != 0) throw ErroRegra(TTipoRegra::StatusBloqueado, QString(), TextoMoverAposInicio());
  if (!LerGrupo(idGrupoDestino, idVotacao).encontrado) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Grupo não encontrado"));
  // Status and group are checked first, so an empty list still gets their refusals.
  if (ids.empty()) return 0;
  return PorId(QStringLiteral("UPDATE eleitor SET id_grupo = :g WHERE id_eleitor = :e AND id_votacao = :v"), ids,
               idVotacao, idGrupoDestino);
}

QString TextoAutomaticoDesativado1() {
  return QStringLiteral("O modo automático está indisponível quando a Identificação de Eleitor está ativa");
}
QString TextoAutomaticoDesativado2() { return QStringLiteral("Ele foi desativado"); }

bool GravarIdentificacaoEleitor(qint64 idVotacao, bool ligar) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT identifica_eleitor, automatico, status FROM votacao WHERE id_votacao = :v"),
      {{QStringLiteral("v"), idVotacao}});
  if (d.Query.Eof()) {
    d.Query.Close();
    throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Votação não encontrada"));
  }
  const bool ligada = d.Query.Field(0).AsInteger() == 1;
  const bool automatico = d.Query.Field(1).AsInteger() == 1;
  d.Query.Close();
  // Example: ligar true, identification already on, automatico on: ligada == ligar, yet a write
  // still happens to store automatico = 0.
  const bool desligarAutomatico = ligar && automatico;
  // Returns before the configuration check, so asking for the value already stored is never
  // refused.
  if (ligada == ligar && !desligarAutomatico) return false;
  ExigirGruposEmConfiguracao(idVotacao);
  NumaTransacao([&] {
    if (desligarAutomatico)
      d.Es(QStringLiteral("UPDATE votacao SET identifica_eleitor = 1, automatico = 0 WHERE id_votacao = :v"),
           {{QStringLiteral("v"), idVotacao}});
    else
      d.Es(QStringLiteral("UPDATE votacao SET identifica_eleitor = :i WHERE id_votacao = :v"),
           {{QStringLiteral("i"), ligar ? 1 : 0}, {QStringLiteral("v"), idVotacao}});
  });
  return desligarAutomatico;
}
