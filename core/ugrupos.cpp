/*
 * Reads and changes an election's voter groups through the TDtm that DtmCriado returns. Each
 * reader runs its SELECT with P, reads the rows and closes Query before returning. SalvarGrupo,
 * ExcluirGrupo and ExcluirGruposVazios first call ExigirGruposEmConfiguracao, which accepts only
 * an existing election whose status is 0. They then make their changes inside a NumaTransacao
 * lambda. The weight text goes through PesoDoCampo both when it is validated and when it is
 * stored, so the number written is the one that was checked.
 */
#include "core/ugrupos.h"

#include "core/uacesso.h"
#include "core/udat.h"
#include "core/ulog.h"
#include "core/usys.h"
#include "core/uvotacoes.h"

bool StatusDaVotacao(qint64 idVotacao, qint64& status) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), idVotacao}});
  const bool existe = !d.Query.Eof();
  // A missing election gets -1, a value that never equals the 0 that ExigirGruposEmConfiguracao
  // accepts.
  status = existe ? d.Query.FieldByName(QStringLiteral("status")).AsInteger() : -1;
  d.Query.Close();
  return existe;
}

void ExigirGruposEmConfiguracao(qint64 idVotacao) {
  qint64 status = -1;
  // Existence is tested before status, so a missing election is reported as NaoEncontrado rather
  // than StatusBloqueado.
  if (!StatusDaVotacao(idVotacao, status)) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Votação não encontrada"));
  if (status != 0)
    throw ErroRegra(TTipoRegra::StatusBloqueado, QString(), QStringLiteral("Esta votação não está em configuração"),
                    QStringLiteral("Grupos e eleitores só podem ser alterados antes do início da votação"));
}

std::vector<TLinhaGrupo> ListarGrupos(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  // The LEFT JOIN keeps groups without voters, and COUNT of e.id_eleitor skips the nulls, so such
  // a group lists 0 voters. Ordering by id after the collated name keeps equal names in a stable
  // order.
  d.P(QStringLiteral("SELECT g.nome, g.peso, COUNT(e.id_eleitor) AS eleitores, g.id_grupo FROM grupo g "
                     "LEFT JOIN eleitor e ON e.id_grupo = g.id_grupo WHERE g.id_votacao = :v "
                     "GROUP BY g.id_grupo, g.nome ORDER BY g.nome COLLATE PTBR, g.id_grupo"),
      {{QStringLiteral("v"), idVotacao}});
  return LerLinhas<TLinhaGrupo>(d.Query, [](const TQuery& q) {
    TLinhaGrupo l;
    l.nome = q.FieldByName(QStringLiteral("nome")).AsString();
    l.peso = q.FieldByName(QStringLiteral("peso")).AsInteger();
    l.eleitores = q.FieldByName(QStringLiteral("eleitores")).AsInteger();
    l.id = q.FieldByName(QStringLiteral("id_grupo")).AsInteger();
    return l;
  });
}

bool TemGrupoVazio(qint64 idVotacao) {
  // Id 0 answers false without querying.
  if (idVotacao == 0) return false;
  TDtm& d = DtmCriado();
  // LIMIT 1 stops at the first group with no voter, since only its existence matters.
  d.P(QStringLiteral("SELECT g.id_grupo FROM grupo g WHERE g.id_votacao = :v AND NOT EXISTS "
                     "(SELECT 1 FROM eleitor e WHERE e.id_grupo = g.id_grupo) LIMIT 1"),
      {{QStringLiteral("v"), idVotacao}});
  const bool tem = !d.Query.Eof();
  d.Query.Close();
  return tem;
}

TGrupo LerGrupo(qint64 idGrupo, qint64 idVotacao) {
  TDtm& d = DtmCriado();
  // Both ids must match, so a group id of another election reads as not found.
  d.P(QStringLiteral("SELECT nome, peso FROM grupo WHERE id_grupo = :g AND id_votacao = :v"),
      {{QStringLiteral("g"), idGrupo}, {QStringLiteral("v"), idVotacao}});
  TGrupo g;
  if (!d.Query.Eof()) {
    g.encontrado = true;
    g.nome = d.Query.FieldByName(QStringLiteral("nome")).AsString();
    g.peso = d.Query.FieldByName(QStringLiteral("peso")).AsInteger();
  }
  d.Query.Close();
  return g;
}

namespace {

// The weight as stored: the number typed, 1 when the text is not a number.
qint64 PesoDoCampo(const QString& texto) {
  bool ok = false;
  // The text is trimmed first: " 07 " gives 7, while "abc" fails the conversion and gives 1.
  const qint64 v = texto.trimmed().toLongLong(&ok);
  return ok ? v : 1;
}

}  // namespace

void ValidarGrupo(const TGrupoEdicao& g) {
  // Checks run in form order: name, blank weight, then range. Only the first fault is raised.
  if (g.nome.trimmed().isEmpty()) throw ErroRegra(QStringLiteral("Egru"), QStringLiteral("Preencha o nome do grupo"));
  if (g.peso.trimmed().isEmpty())
    throw ErroRegra(QStringLiteral("Epeso"), QStringLiteral("Preencha o peso"), QStringLiteral("O comum é uma vez"));
  const qint64 peso = PesoDoCampo(g.peso);
  // "0" and "100" are refused here. "abc" has already become 1 and passes.
  if (peso < 1 || peso > 99)
    throw ErroRegra(QStringLiteral("Epeso"), QStringLiteral("Peso inválido"), QStringLiteral("Use um número de 1 a 99"));
}

qint64 SalvarGrupo(const TGrupoEdicao& g) {
  // Form faults are reported before the election's status is looked up.
  ValidarGrupo(g);
  ExigirGruposEmConfiguracao(g.idVotacao);
  // An existing id must belong to this election; otherwise the UPDATE below, filtered by
  // id_votacao, would silently change nothing.
  if (g.idGrupo != 0 && !LerGrupo(g.idGrupo, g.idVotacao).encontrado)
    throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Grupo não encontrado"));
  TDtm& d = DtmCriado();
  // The name is stored cut to 40 characters, and the weight is converted exactly as ValidarGrupo
  // checked it.
  TParametros p{{QStringLiteral("nome"), CortarTexto(g.nome, 40)},
                {QStringLiteral("peso"), PesoDoCampo(g.peso)},
                {QStringLiteral("v"), g.idVotacao}};
  qint64 id = g.idGrupo;
  NumaTransacao([&] {
    if (g.idGrupo != 0) {
      p.emplace_back(QStringLiteral("g"), g.idGrupo);
      d.Es(QStringLiteral("UPDATE grupo SET nome = :nome, peso = :peso WHERE id_grupo = :g AND id_votacao = :v"), p);
    } else {
      d.Es(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :nome, :peso)"), p);
      // A new group's id comes from the insert just run on Query; an update returns the id it was
      // given.
      id = d.Query.UltimoIdInserido();
    }
  });
  return id;
}

void ExcluirGrupo(qint64 idGrupo, qint64 idVotacao) {
  // A group id that is not in this election deletes nothing, because both statements also filter
  // by id_votacao.
  ExigirGruposEmConfiguracao(idVotacao);
  TDtm& d = DtmCriado();
  const TParametros p{{QStringLiteral("g"), idGrupo}, {QStringLiteral("v"), idVotacao}};
  NumaTransacao([&] {
    // Voters are deleted before their group, so no voter row is left pointing at a removed group.
    d.Es(QStringLiteral("DELETE FROM eleitor WHERE id_grupo = :g AND id_votacao = :v"), p);
    d.Es(QStringLiteral("DELETE FROM grupo WHERE id_grupo = :g AND id_votacao = :v"), p);
  });
}

int ExcluirGruposVazios(qint64 idVotacao) {
  ExigirGruposEmConfiguracao(idVotacao);
  TDtm& d = DtmCriado();
  const TParametros p{{QStringLiteral("v"), idVotacao}};
  int n = 0;
  NumaTransacao([&] {
    // Inside the subquery, grupo.id_grupo refers to the row being deleted, so only groups with no
    // voter at all are removed.
    d.Es(QStringLiteral("DELETE FROM grupo WHERE id_votacao = :v AND NOT EXISTS "
                        "(SELECT 1 FROM eleitor e WHERE e.id_grupo = grupo.id_grupo)"),
         p);
    // The count is read right after the DELETE, before anything else runs on Query.
    n = d.Query.LinhasAfetadas();
  });
  // After the commit: a log line commits whatever is pending.
  RegistrarLog(QStringLiteral("grupo.excluir_vazios"), QStringLiteral("Excluídos: ") + QString::number(n), idVotacao);
  return n;
}

QString TextoGruposVaziosExcluidos(int n) {
  // Zero or a negative count both read as nothing to delete. 1 takes the singular form, and 3
  // gives "3 grupos vazios foram excluídos".
  if (n <= 0) return QStringLiteral("Não há grupos vazios para excluir");
  if (n == 1) return QStringLiteral("1 grupo vazio foi excluído");
  return QString::number(n) + QStringLiteral(" grupos vazios foram excluídos");
}
