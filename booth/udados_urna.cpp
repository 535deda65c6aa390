/*
 * Reads and writes the booth's data through the shared data module returned by DtmCriado: contests
 * and their candidates with photo and sound bytes, the election's settings and vote total, voter
 * eligibility, the storing of one step's votes and the closing of an election. Each reader runs a
 * parameterized SELECT on the shared query and closes it before returning, so the next call finds
 * it closed. PersistirVoto rechecks that the election is open, inserts one row per vote, marks the
 * voter and runs the step's log line, all inside one transaction. It rolls back and rethrows on
 * any failure.
 */
#include "booth/udados_urna.h"

#include "core/uacesso.h"
#include "core/udat.h"
#include "core/upontos.h"
#include "core/urelogio.h"

// Any code other than valid or blank maps to "nulo", so an unknown type is stored as a null vote.
QString TextoTipoVoto(qint32 tipo) {
  if (tipo == VotoValido) return QStringLiteral("valido");
  if (tipo == VotoBranco) return QStringLiteral("branco");
  return QStringLiteral("nulo");
}

namespace {

// A SELECT on the shared query inside the open transaction, without a message (the store reports).
void AbrirNaTransacao(TDtm& d, const QString& sql, const TParametros& p) {
  // Closing first lets the shared query be reused even when an earlier step left it open.
  d.Query.Close();
  d.Query.SetSQL(sql);
  d.Query.Params(p);
  d.Query.Open();
}

// Shared by LookupConcorrenteId and the valid-vote check in PersistirVoto, so both resolve a
// number to a candidate the same way. LIMIT 1 keeps a single row if a number repeats within a
// contest.
const QString kSqlLookup =
    QStringLiteral("SELECT id_concorrente FROM concorrente WHERE id_cargo = :idc AND numero = :num LIMIT 1");

qint64 PrimeiroInteiro(TDtm& d) {
  // No row gives 0, which callers read as not found. The query is closed either way.
  const qint64 v = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  return v;
}

QByteArray PrimeiroBlob(TDtm& d) {
  QByteArray b;
  // Both a missing row and a NULL column yield an empty array.
  if (!d.Query.Eof() && !d.Query.Field(0).IsNull()) b = d.Query.Field(0).AsBytes();
  d.Query.Close();
  return b;
}

}  // namespace

qint64 LookupConcorrenteId(qint64 idCargo, const QString& numero) {
  TDtm& d = DtmCriado();
  d.P(kSqlLookup, {{QStringLiteral("idc"), idCargo}, {QStringLiteral("num"), numero}});
  return PrimeiroInteiro(d);
}

TConcArray CarregarConcorrentes(qint64 idCargo) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT id_concorrente, numero, nome, legenda, foto, som FROM concorrente "
                     "WHERE id_cargo = :idc ORDER BY numero"),
      {{QStringLiteral("idc"), idCargo}});
  return LerLinhas<TConcorrenteInfo>(d.Query, [](TQuery& q) {
    TConcorrenteInfo c;
    c.id = static_cast<qint32>(q.Field(0).AsInteger());
    c.numero = q.Field(1).AsString();
    c.nome = q.Field(2).AsString();
    c.legenda = q.Field(3).AsString();
    c.foto = q.Field(4).AsBytes();
    c.som = q.Field(5).AsBytes();
    // The flags come from the blob's emptiness, so an empty stored blob counts as no photo or no
    // sound.
    c.tem_foto = !c.foto.isEmpty();
    c.tem_som = !c.som.isEmpty();
    return c;
  });
}

QByteArray CarregarSomCargoBytes(qint64 idCargo) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT som FROM cargo WHERE id_cargo = :id LIMIT 1"), {{QStringLiteral("id"), idCargo}});
  return PrimeiroBlob(d);
}

QByteArray CarregarSomConcorrenteBytes(qint64 idConcorrente) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT som FROM concorrente WHERE id_concorrente = :id LIMIT 1"),
      {{QStringLiteral("id"), idConcorrente}});
  return PrimeiroBlob(d);
}

std::vector<TCargoInfo> CarregarCargosUrna(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT id_cargo, nome, quantidade_digitos, qtde_votos, repetir FROM cargo "
                     "WHERE id_votacao = :idv ORDER BY ordem_exibicao"),
      {{QStringLiteral("idv"), idVotacao}});
  return LerLinhas<TCargoInfo>(d.Query, [](TQuery& q) {
    TCargoInfo c;
    c.id = static_cast<qint32>(q.Field(0).AsInteger());
    c.nome = q.Field(1).AsString();
    c.digitos = static_cast<qint32>(q.Field(2).AsInteger());
    c.qtde_votos = static_cast<qint32>(q.Field(3).AsInteger());
    // Only the value 1 turns repetir on; any other value leaves it off.
    c.repetir = q.Field(4).AsInteger() == 1;
    return c;
  });
}

qint64 ObterTotalVotosDaVotacao(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT COUNT(1) AS total FROM voto WHERE id_votacao = :idv"),
      {{QStringLiteral("idv"), idVotacao}});
  return PrimeiroInteiro(d);
}

int LerDispositivoVotacao(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT dispositivo_votacao FROM votacao WHERE id_votacao = :idv"),
      {{QStringLiteral("idv"), idVotacao}});
  return static_cast<int>(PrimeiroInteiro(d));
}

bool LerIdentificaEleitor(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT identifica_eleitor FROM votacao WHERE id_votacao = :idv"),
      {{QStringLiteral("idv"), idVotacao}});
  return PrimeiroInteiro(d) == 1;
}

bool ExisteOutraVotacaoEmAndamento(qint64 idVotacao, qint64& idOutra, QString& titulo) {
  idOutra = 0;
  titulo.clear();
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT id_votacao, titulo_votacao FROM votacao WHERE status = 1 AND id_votacao <> :idv "
                     "LIMIT 1"),
      {{QStringLiteral("idv"), idVotacao}});
  // A row whose id is 0 or below counts as no other election: idOutra stays 0 and the result is
  // false.
  if (!d.Query.Eof() && d.Query.Field(0).AsInteger() > 0) {
    idOutra = d.Query.Field(0).AsInteger();
    titulo = d.Query.Field(1).AsString();
  }
  d.Query.Close();
  return idOutra > 0;
}

bool EleitorPodeVotar(qint64 idVotacao, qint64 idEleitor) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT votou FROM eleitor WHERE id_eleitor = :ide AND id_votacao = :idv LIMIT 1"),
      {{QStringLiteral("ide"), idEleitor}, {QStringLiteral("idv"), idVotacao}});
  // A voter with no row in this election cannot vote, and neither can one with votou = 1. Only a
  // row with votou other than 1 returns true.
  const bool existe = !d.Query.Eof();
  const bool votou = existe && d.Query.Field(0).AsInteger() == 1;
  d.Query.Close();
  return existe && !votou;
}

TResultadoGravacao PersistirVoto(const TGravacaoVotos& g) {
  TDtm& d = DtmCriado();
  TResultadoGravacao r;
  r.id_grupo = g.id_grupo;
  // One timestamp is shared by every row of the step and returned to the caller.
  r.data_hora = AgoraLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  try {
    // If a transaction is already active, the votes join it, and a failure rolls that whole
    // transaction back.
    if (!d.Trans.Active()) d.Trans.StartTransaction();
    AbrirNaTransacao(d, QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :idv"),
                     {{QStringLiteral("idv"), g.id_votacao}});
    const bool emVotacao = !d.Query.Eof() && d.Query.Field(0).AsInteger() == 1;
    d.Query.Close();
    // The status is reread inside the transaction. A closed election raises before any insert, and
    // the catch below undoes the transaction.
    if (!emVotacao) throw ErroUrna("A votação não está em andamento. O voto não foi registrado.");
    for (const TVotoSlot& v : g.votos) {
      QString tipo = TextoTipoVoto(v.tipo);
      QVariant conc;  // NULL
      // A valid vote whose number has no candidate in that contest is stored as "nulo" with a NULL
      // id_concorrente. For example, "99" not found gives a lookup of 0, so the type becomes nulo.
      if (v.tipo == VotoValido) {
        AbrirNaTransacao(d, kSqlLookup, {{QStringLiteral("idc"), v.id_cargo}, {QStringLiteral("num"), v.numero}});
        const qint64 id = PrimeiroInteiro(d);
        if (id > 0) conc = id;
        else tipo = QStringLiteral("nulo");
      }
      d.Es(QStringLiteral("INSERT INTO voto (id_votacao, id_cargo, ordem_slot, id_concorrente, id_grupo, tipo_voto, "
                          "data_hora) VALUES (:idv, :idc, :slot, :conc, :grupo, :tipo, :hora)"),
           {{QStringLiteral("idv"), g.id_votacao},
            {QStringLiteral("idc"), v.id_cargo},
            {QStringLiteral("slot"), v.ordem_slot},
            {QStringLiteral("conc"), conc},
            {QStringLiteral("grupo"), g.id_grupo},
            {QStringLiteral("tipo"), tipo},
            {QStringLiteral("hora"), r.data_hora}});
      ++r.linhas;
      PontoDeTeste("voto.linha");
    }
    // The voter is marked in the same transaction as the votes, so both are kept or lost together.
    // An id of 0 (no identification) skips the update.
    if (g.id_eleitor > 0)
      d.Es(QStringLiteral("UPDATE eleitor SET votou = 1 WHERE id_eleitor = :ide AND id_votacao = :idv"),
           {{QStringLiteral("ide"), g.id_eleitor}, {QStringLiteral("idv"), g.id_votacao}});
    // The step's log line is written inside the transaction, so it is stored together with the
    // votes.
    if (g.linhaDoLog) g.linhaDoLog();
    PontoDeTeste("voto.antes_do_commit");
    d.Executar();
  } catch (...) {
    // Rolling back before rethrowing leaves nothing of the step stored, and the caller still sees
    // the error.
    DesfazerTransacao();
    throw;
  }
  PontoDeTeste("voto.depois_do_commit");
  return r;
}

bool EncerrarVotacaoNoBanco(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :idv"), {{QStringLiteral("idv"), idVotacao}});
  const bool emVotacao = !d.Query.Eof() && d.Query.Field(0).AsInteger() == 1;
  d.Query.Close();
  // An election that is not at status 1, for example one already closed, is left unchanged and
  // reported as false.
  if (!emVotacao) return false;
  d.E(QStringLiteral("UPDATE votacao SET status = 2, data_fim_real = CURRENT_TIMESTAMP WHERE id_votacao = :idv"),
      {{QStringLiteral("idv"), idVotacao}});
  return true;
}
