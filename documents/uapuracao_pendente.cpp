/*
 * Picks the winners of one position from its stored valid votes: one query totals each candidate's
 * valid votes in the election, weighted by group when asked, and the loop keeps the leaders. It
 * runs on Dtm's shared Query and closes it before returning.
 */
#include "documents/uapuracao_pendente.h"

#include <stdexcept>

#include "core/udat.h"

std::vector<qint64> VencedoresMarcadosPelaApuracao_Provisorio(qint64 idVotacao, qint64 idCargo, int vencedores,
                                                              bool ponderado) {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  // When weighted, a vote whose group has a NULL peso counts 1.
  const QString peso = ponderado ? QStringLiteral("COALESCE(g.peso, 1)") : QStringLiteral("1");
  // The LEFT JOINs keep candidates without votes at 0; ties are ordered by number as an integer,
  // then as text, then by id.
  Dtm->P(QStringLiteral("SELECT co.id_concorrente AS id, COALESCE(SUM(CASE WHEN v.id_voto IS NULL THEN 0 ELSE %1 END), 0) "
                        "AS votos FROM concorrente co "
                        "LEFT JOIN voto v ON v.id_concorrente = co.id_concorrente AND v.id_votacao = :v "
                        "AND v.tipo_voto = 'valido' "
                        "LEFT JOIN grupo g ON g.id_grupo = v.id_grupo "
                        "WHERE co.id_cargo = :c GROUP BY co.id_concorrente "
                        "ORDER BY votos DESC, CAST(co.numero AS INTEGER), co.numero, co.id_concorrente")
             .arg(peso),
         {{QStringLiteral("v"), idVotacao}, {QStringLiteral("c"), idCargo}});
  std::vector<std::pair<qint64, qint64>> lidos;
  while (!Dtm->Query.Eof()) {
    lidos.emplace_back(Dtm->Query.FieldByName(QStringLiteral("id")).AsInteger(),
                       Dtm->Query.FieldByName(QStringLiteral("votos")).AsInteger());
    Dtm->Query.Next();
  }
  Dtm->Query.Close();
  std::vector<qint64> r;
  if (vencedores < 1) vencedores = 1;
  for (size_t i = 0; i < lidos.size(); ++i) {
    // Nobody wins without a valid vote.
    if (lidos[i].second <= 0) break;
    // Past the first `vencedores`, only those tied with the last winning place stay: votes 10, 7,
    // 7, 5 with 2 winners keep three.
    if (static_cast<int>(i) >= vencedores && lidos[i].second != lidos[vencedores - 1].second) break;
    r.push_back(lidos[i].first);
  }
  return r;
}
