/*
 * Reads and writes the positions (rows of `cargo`) of an election and keeps each election's
 * ordem_exibicao numbered 1..n. The reading functions open the data module's shared query with
 * d.P, read the few fields they need and close it before returning. The writing functions first
 * use VotacaoDoCargo and ExigirVotacaoEmConfiguracao to check that the position exists and that
 * its election may be changed, then run their statements inside the lambda passed to
 * NumaTransacao. TrocasArraste only computes the row swaps of a grid drag and reads nothing.
 */
#include "core/ucargos.h"

#include <stdexcept>

#include "core/uacesso.h"
#include "core/udat.h"
#include "core/uvotacoes.h"

// When the position is missing, idVotacao is also set to 0, so a caller comparing it with a real
// election id sees a mismatch.
bool VotacaoDoCargo(qint64 idCargo, qint64& idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT id_votacao FROM cargo WHERE id_cargo = :c"), {{QStringLiteral("c"), idCargo}});
  const bool existe = !d.Query.Eof();
  idVotacao = existe ? d.Query.FieldByName(QStringLiteral("id_votacao")).AsInteger() : 0;
  d.Query.Close();
  return existe;
}

std::vector<TLinhaCargo> ListarCargos(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  // The LEFT JOIN keeps positions that have no candidates, and COUNT of o.id_concorrente skips
  // their NULL row, so they show 0. Grouping by id keeps two positions with the same name apart.
  d.P(QStringLiteral(
          "SELECT c.nome, COUNT(o.id_concorrente) AS concorrentes, c.id_cargo FROM cargo c "
          "LEFT JOIN concorrente o ON o.id_cargo = c.id_cargo WHERE c.id_votacao = :v "
          "GROUP BY c.id_cargo, c.nome ORDER BY c.ordem_exibicao, c.id_cargo"),
      {{QStringLiteral("v"), idVotacao}});
  return LerLinhas<TLinhaCargo>(d.Query, [](const TQuery& q) {
    TLinhaCargo l;
    l.nome = q.FieldByName(QStringLiteral("nome")).AsString();
    l.concorrentes = q.FieldByName(QStringLiteral("concorrentes")).AsInteger();
    l.id = q.FieldByName(QStringLiteral("id_cargo")).AsInteger();
    return l;
  });
}

TCargo LerCargo(qint64 idCargo, qint64 idVotacao) {
  TDtm& d = DtmCriado();
  // Filtering by both ids makes a position of another election read as not found, the same as a
  // missing one.
  d.P(QStringLiteral("SELECT nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, repetir, som FROM cargo "
                     "WHERE id_cargo = :c AND id_votacao = :v"),
      {{QStringLiteral("c"), idCargo}, {QStringLiteral("v"), idVotacao}});
  TCargo c;
  TQuery& q = d.Query;
  if (!q.Eof()) {
    c.encontrado = true;
    c.nome = q.FieldByName(QStringLiteral("nome")).AsString();
    c.digitos = static_cast<int>(q.FieldByName(QStringLiteral("quantidade_digitos")).AsInteger());
    c.vencedores = static_cast<int>(q.FieldByName(QStringLiteral("qtde_win")).AsInteger());
    c.votos = static_cast<int>(q.FieldByName(QStringLiteral("qtde_votos")).AsInteger());
    c.ordem = static_cast<int>(q.FieldByName(QStringLiteral("ordem_exibicao")).AsInteger());
    // Any stored value other than 1, NULL included, reads as false.
    c.repetir = q.FieldByName(QStringLiteral("repetir")).AsInteger() == 1;
    c.som = d.BlobFieldToBytes(QStringLiteral("som"));
  }
  q.Close();
  return c;
}

int DigitosDoCargo(qint64 idCargo) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT quantidade_digitos FROM cargo WHERE id_cargo = :c"), {{QStringLiteral("c"), idCargo}});
  const int n = d.Query.Eof() ? 0 : static_cast<int>(d.Query.FieldByName(QStringLiteral("quantidade_digitos")).AsInteger());
  d.Query.Close();
  return n;
}

qint64 ContarConcorrentesDoCargo(qint64 idCargo) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT COUNT(*) AS n FROM concorrente WHERE id_cargo = :c"), {{QStringLiteral("c"), idCargo}});
  const qint64 n = d.Query.Eof() ? 0 : d.Query.FieldByName(QStringLiteral("n")).AsInteger();
  d.Query.Close();
  return n;
}

// " 3 " gives 3. Blank text, "abc" and digits too large for an int all fail toInt, so they give
// padrao.
int InteiroDoCampo(const QString& texto, int padrao) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : padrao;
}

// "1" gives false, and blank text reads as 0, so it also gives false.
bool RepeticaoPermitida(const QString& vezes) { return InteiroDoCampo(vezes, 0) >= 2; }

void ValidarCargo(const TCargoEdicao& c) {
  if (c.nome.trimmed().isEmpty()) throw ErroRegra(QStringLiteral("Ecar"), QStringLiteral("Preencha o nome do cargo"));
  // A position asks at least one vote of each voter; no winner at all is allowed (the tally marks none).
  bool vezesOk = false, vencedoresOk = false;
  const int vezes = c.vezes.trimmed().toInt(&vezesOk);
  const int vencedores = c.vencedores.trimmed().toInt(&vencedoresOk);
  // Text that does not parse fails the same way as a count below 1. The existing comment covers
  // why vencedores may be 0.
  if (!vezesOk || vezes < 1)
    throw ErroRegra(QStringLiteral("Evez"), QStringLiteral("Preencha o número de vezes que é possível votar nesse cargo"),
                    QStringLiteral("O comum é uma vez"));
  if (!vencedoresOk || vencedores < 0)
    throw ErroRegra(QStringLiteral("Ewin"), QStringLiteral("Preencha o número de vencedores(as) deste cargo"),
                    QStringLiteral("O comum é um(a) vencedor(a)"));
}

qint64 SalvarCargo(const TCargoEdicao& c) {
  ValidarCargo(c);
  // This runs after ValidarCargo, so the form's own faults are reported first, in field order.
  if (c.digitos < 1 || c.digitos > 5)
    throw ErroRegra(QStringLiteral("Cdig"), QStringLiteral("Quantidade de dígitos inválida"));
  ExigirVotacaoEmConfiguracao(c.idVotacao);
  if (c.idCargo != 0) {
    qint64 v = 0;
    const bool existe = VotacaoDoCargo(c.idCargo, v);
    if (!existe || v != c.idVotacao) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Cargo não encontrado"));
    // The digit count is locked once candidates exist, because ValidarConcorrente required their
    // numbers to have exactly the old count.
    if (DigitosDoCargo(c.idCargo) != c.digitos && ContarConcorrentesDoCargo(c.idCargo) > 0)
      throw ErroRegra(QStringLiteral("Cdig"), QStringLiteral("A quantidade de dígitos não pode ser alterada"),
                      QStringLiteral("O cargo já tem concorrentes cadastrados"));
  }
  // ValidarCargo has already required both texts to parse, so these calls return the typed values.
  const int votos = InteiroDoCampo(c.vezes, 1);
  const int vencedores = InteiroDoCampo(c.vencedores, 1);
  // The name is cut to 40 characters, and an empty sound is stored as NULL. Repetition is stored
  // only when votes are 2 or more, the same rule as RepeticaoPermitida.
  TParametros p{
      {QStringLiteral("nome"), c.nome.left(40)},
      {QStringLiteral("dig"), c.digitos},
      {QStringLiteral("win"), vencedores},
      {QStringLiteral("votos"), votos},
      {QStringLiteral("som"), c.som.isEmpty() ? QVariant() : QVariant(c.som)},
      {QStringLiteral("rep"), c.repetir && votos >= 2 ? 1 : 0},
  };
  TDtm& d = DtmCriado();
  qint64 id = c.idCargo;
  // The id parameter (for an update) or the election parameter (for an insert) is added inside the
  // lambda, so each statement binds only the names it uses.
  NumaTransacao([&] {
    if (c.idCargo != 0) {
      p.emplace_back(QStringLiteral("id"), c.idCargo);
      d.Es(QStringLiteral("UPDATE cargo SET nome = :nome, quantidade_digitos = :dig, qtde_win = :win, qtde_votos = :votos, "
                          "som = :som, repetir = :rep WHERE id_cargo = :id"),
           p);
    } else {
      p.emplace_back(QStringLiteral("v"), c.idVotacao);
      // The new position's order is the count of the election's positions + 1, which places it
      // last while the order is 1..n. With 3 positions it gets 4.
      d.Es(QStringLiteral(
               "INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, som, "
               "repetir) VALUES (:v, :nome, :dig, :win, :votos, "
               "(SELECT COUNT(*) + 1 FROM cargo WHERE id_votacao = :v), :som, :rep)"),
           p);
      // The id is read right after the INSERT, inside the same lambda.
      id = d.Query.UltimoIdInserido();
    }
  });
  return id;
}

void ExcluirCargo(qint64 idCargo) {
  qint64 v = 0;
  const bool existe = VotacaoDoCargo(idCargo, v);
  // A position that does not exist is no error; nothing is deleted.
  if (!existe) return;
  ExigirVotacaoEmConfiguracao(v);
  TDtm& d = DtmCriado();
  NumaTransacao([&] {
    // The candidates are deleted before their position.
    d.Es(QStringLiteral("DELETE FROM concorrente WHERE id_cargo = :c"), {{QStringLiteral("c"), idCargo}});
    d.Es(QStringLiteral("DELETE FROM cargo WHERE id_cargo = :c"), {{QStringLiteral("c"), idCargo}});
    // The remaining positions keep their order, numbered 1..n.
    TQuery& q = d.Query;
    // The shared query is closed and reopened with the SELECT. All ids are read into a vector
    // before the UPDATEs run. Example: orders 1, 2, 4 left after deleting the third position
    // become 1, 2, 3.
    q.Close();
    q.SetSQL(QStringLiteral("SELECT id_cargo FROM cargo WHERE id_votacao = :v ORDER BY ordem_exibicao, id_cargo"));
    q.ParamByName(QStringLiteral("v"), v);
    q.Open();
    const std::vector<qint64> ids = LerLinhas<qint64>(q, [](const TQuery& r) { return r.Field(0).AsInteger(); });
    for (size_t i = 0; i < ids.size(); ++i)
      d.Es(QStringLiteral("UPDATE cargo SET ordem_exibicao = :o WHERE id_cargo = :c"),
           {{QStringLiteral("o"), static_cast<qint64>(i + 1)}, {QStringLiteral("c"), ids[i]}});
  });
}

void GravarOrdemCargos(const std::vector<qint64>& idsEmOrdem) {
  if (idsEmOrdem.empty()) return;
  qint64 v = 0;
  // The election is taken from the first id. The id_votacao filter in each UPDATE leaves positions
  // of any other election unchanged.
  const bool existe = VotacaoDoCargo(idsEmOrdem.front(), v);
  if (existe) ExigirVotacaoEmConfiguracao(v);
  TDtm& d = DtmCriado();
  NumaTransacao([&] {
    for (size_t i = 0; i < idsEmOrdem.size(); ++i)
      d.Es(QStringLiteral("UPDATE cargo SET ordem_exibicao = :o WHERE id_cargo = :c AND id_votacao = :v"),
           {{QStringLiteral("o"), static_cast<qint64>(i + 1)}, {QStringLiteral("c"), idsEmOrdem[i]},
            {QStringLiteral("v"), v}});
  });
}

// Example: origem 4, destino 2 gives (3,4) then (2,3), so row 4 rises to 2 and rows 2 and 3 move
// down. Origem 2, destino 4 gives (2,3) then (3,4).
std::vector<std::pair<int, int>> TrocasArraste(int origem, int destino) {
  std::vector<std::pair<int, int>> trocas;
  // Row 0 is the title row, so rows below 1 and a drop on the same row give no swaps. No upper
  // limit is checked here.
  if (origem < 1 || destino < 1 || origem == destino) return trocas;
  if (destino < origem) {
    for (int i = origem - 1; i >= destino; --i) trocas.emplace_back(i, i + 1);
  } else {
    for (int i = origem; i < destino; ++i) trocas.emplace_back(i, i + 1);
  }
  return trocas;
}
