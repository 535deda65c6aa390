/*
 * Manages the candidates of a position: listing them by name, reading one with its photo and
 * sound, checking and saving the form, deleting, and the messages after an image crop. A save
 * first checks that the position exists and, for an edit, that the candidate belongs to it. It
 * then checks that the number has the position's digit count and is unused in that position, and
 * that the election is in configuration, before writing inside NumaTransacao. Readers use the
 * shared d.Query and close it before returning.
 */
#include "core/uconcorrentes.h"

#include <stdexcept>

#include "core/ucargos.h"
#include "core/uacesso.h"
#include "core/udat.h"
#include "core/uvotacoes.h"

namespace {

// Only ASCII 0–9 pass. An empty string returns true, so callers check length or emptiness
// themselves.
bool SoDigitos(const QString& s) {
  for (const QChar ch : s)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

std::vector<TLinhaConcorrente> ListarConcorrentes(qint64 idCargo) {
  TDtm& d = DtmCriado();
  // Names are ordered under the PTBR collation, and the id then gives equal names a fixed order.
  d.P(QStringLiteral("SELECT nome, numero, id_concorrente FROM concorrente WHERE id_cargo = :c "
                     "ORDER BY nome COLLATE PTBR, id_concorrente"),
      {{QStringLiteral("c"), idCargo}});
  return LerLinhas<TLinhaConcorrente>(d.Query, [](const TQuery& q) {
    TLinhaConcorrente l;
    l.nome = q.FieldByName(QStringLiteral("nome")).AsString();
    l.numero = q.FieldByName(QStringLiteral("numero")).AsString();
    l.id = q.FieldByName(QStringLiteral("id_concorrente")).AsInteger();
    return l;
  });
}

TConcorrente LerConcorrente(qint64 idConcorrente) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT id_cargo, nome, numero, legenda, foto, som FROM concorrente WHERE id_concorrente = :id"),
      {{QStringLiteral("id"), idConcorrente}});
  TConcorrente c;
  TQuery& q = d.Query;
  if (!q.Eof()) {
    c.encontrado = true;
    c.idCargo = q.FieldByName(QStringLiteral("id_cargo")).AsInteger();
    c.nome = q.FieldByName(QStringLiteral("nome")).AsString();
    c.numero = q.FieldByName(QStringLiteral("numero")).AsString();
    c.legenda = q.FieldByName(QStringLiteral("legenda")).AsString();
    c.foto = d.BlobFieldToBytes(QStringLiteral("foto"));
    c.som = d.BlobFieldToBytes(QStringLiteral("som"));
  }
  q.Close();
  return c;
}

bool NumeroConcorrenteEmUso(qint64 idCargo, const QString& numero, qint64 idIgnorar) {
  TDtm& d = DtmCriado();
  TParametros p{{QStringLiteral("n"), numero}, {QStringLiteral("c"), idCargo}};
  // The number is compared as text, so "07" and "7" are different numbers. idIgnorar leaves out
  // the candidate being edited, so its own number is not a duplicate.
  QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM concorrente WHERE numero = CAST(:n AS TEXT) AND id_cargo = :c");
  if (idIgnorar != 0) {
    sql += QStringLiteral(" AND id_concorrente <> :id");
    p.emplace_back(QStringLiteral("id"), idIgnorar);
  }
  d.P(sql, p);
  const qint64 n = d.Query.Eof() ? 0 : d.Query.FieldByName(QStringLiteral("n")).AsInteger();
  d.Query.Close();
  return n >= 1;
}

void ValidarConcorrente(const TConcorrenteEdicao& c, int digitos) {
  if (c.nome.trimmed().isEmpty())
    throw ErroRegra(QStringLiteral("Econ"), QStringLiteral("Preencha o nome do concorrente"));
  const QString numero = c.numero.trimmed();
  // digitos comes from DigitosDoCargo and is 0 for a missing position; then any non-empty
  // all-digit number passes. With 2 digits, "07" passes while "7" and "7a" are refused.
  if (digitos > 0) {
    if (numero.size() != digitos || !SoDigitos(numero))
      throw ErroRegra(QStringLiteral("EconN"), QStringLiteral("Preencha o número do concorrente com todos os dígitos(") +
                                                   QString::number(digitos) + QStringLiteral(")"));
  } else if (numero.isEmpty() || !SoDigitos(numero)) {
    throw ErroRegra(QStringLiteral("EconN"), QStringLiteral("Preencha o número do concorrente com todos os dígitos"));
  }
  // The trimmed number checked here is the same text that SalvarConcorrente stores.
  if (NumeroConcorrenteEmUso(c.idCargo, numero, c.idConcorrente))
    throw ErroRegra(TTipoRegra::Duplicado, QStringLiteral("EconN"), QStringLiteral("Já existe um concorrente com esse número"),
                    QStringLiteral("Escolha outro número"));
}

qint64 SalvarConcorrente(const TConcorrenteEdicao& c) {
  qint64 idVotacao = 0;
  if (!VotacaoDoCargo(c.idCargo, idVotacao)) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Cargo não encontrado"));
  if (c.idConcorrente != 0) {
    const TConcorrente atual = LerConcorrente(c.idConcorrente);
    // Requiring the same position stops an edit from moving a candidate into another position.
    if (!atual.encontrado || atual.idCargo != c.idCargo)
      throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Concorrente não encontrado"));
  }
  ValidarConcorrente(c, DigitosDoCargo(c.idCargo));
  ExigirVotacaoEmConfiguracao(idVotacao);

  TParametros p{
      {QStringLiteral("nome"), c.nome.left(40)},
      {QStringLiteral("numero"), c.numero.trimmed()},
      {QStringLiteral("legenda"), c.legenda.left(40)},
      {QStringLiteral("som"), c.som.isEmpty() ? QVariant() : QVariant(c.som)},
  };
  // On an edit with Manter, the foto column is left out of the UPDATE. A new candidate always
  // binds foto. Only Nova with bytes stores a photo; every other case stores NULL.
  const bool gravaFoto = c.foto != TFotoSalvar::Manter || c.idConcorrente == 0;
  if (gravaFoto)
    p.emplace_back(QStringLiteral("foto"), c.foto == TFotoSalvar::Nova && !c.fotoJpeg.isEmpty() ? QVariant(c.fotoJpeg)
                                                                                               : QVariant());
  TDtm& d = DtmCriado();
  qint64 id = c.idConcorrente;
  NumaTransacao([&] {
    if (c.idConcorrente != 0) {
      p.emplace_back(QStringLiteral("id"), c.idConcorrente);
      d.Es(QStringLiteral("UPDATE concorrente SET nome = :nome, numero = :numero, legenda = :legenda, som = :som") +
               (gravaFoto ? QStringLiteral(", foto = :foto") : QString()) +
               QStringLiteral(" WHERE id_concorrente = :id"),
           p);
    } else {
      // On an insert, gravaFoto is always true, so :foto is already bound for the VALUES list.
      p.emplace_back(QStringLiteral("c"), c.idCargo);
      d.Es(QStringLiteral("INSERT INTO concorrente (id_cargo, nome, numero, legenda, foto, som) "
                          "VALUES (:c, :nome, :numero, :legenda, :foto, :som)"),
           p);
      id = d.Query.UltimoIdInserido();
    }
  });
  return id;
}

void ExcluirConcorrente(qint64 idConcorrente) {
  const TConcorrente atual = LerConcorrente(idConcorrente);
  // A missing candidate is no error; nothing is deleted.
  if (!atual.encontrado) return;
  qint64 idVotacao = 0;
  // The configuration check runs only when the candidate's position is found.
  if (VotacaoDoCargo(atual.idCargo, idVotacao)) ExigirVotacaoEmConfiguracao(idVotacao);
  DtmCriado().E(QStringLiteral("DELETE FROM concorrente WHERE id_concorrente = :id"), {{QStringLiteral("id"), idConcorrente}});
}

// One message for each cut side; the list is empty when neither side was cut.
QStringList MensagensCorteImagem(bool laterais, bool topoBase) {
  QStringList m;
  if (laterais) m << QStringLiteral("A imagem foi cortada nas laterais (esquerda/direita)");
  if (topoBase) m << QStringLiteral("A imagem foi cortada em cima/baixo (topo/base)");
  return m;
}
