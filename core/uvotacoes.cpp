/*
 * Reads and writes elections (votacao) and the rows that hang on them through Dtm's shared query:
 * the grid rows, the booth settings, insert, update, duplication, deletion and status checks.
 * Writes run inside NumaTransacao. InserirVotacao runs DuplicarVotacao inside its own transaction
 * lambda, and DuplicarVotacao reads its source ids with LerIds, which opens the query through
 * Abrir. Rule violations raise ErroRegra with a kind, a field and up to three lines of text. Dates
 * read from the database are shown as dd/MM/yyyy, or as empty text when they cannot be read.
 */
#include "core/uvotacoes.h"

#include <utility>

#include "core/uacesso.h"
#include "core/udat.h"
#include "core/usys.h"

namespace {

// Opens the shared query without the helpers' log line: used inside a transaction, where a log line
// would commit the half-done work.
void Abrir(const QString& sql, const TParametros& p) {
  TQuery& q = DtmCriado().Query;
  q.Close();
  q.SetSQL(sql);
  q.Params(p);
  q.Open();
}

qint32 Int(const TQuery& q, const char* campo) {
  // The field is read as a 64-bit integer and narrowed to 32 bits.
  return static_cast<qint32>(q.FieldByName(QString::fromLatin1(campo)).AsInteger());
}

// The booth settings of the first row of a query on votacao; false when there is none.
// identifica_eleitor is taken only where the query selects it.
bool LerConfiguracaoUrna(const QString& sql, const TParametros& p, TConfiguracaoUrna& base) {
  TDtm& d = DtmCriado();
  d.P(sql, p);
  TQuery& q = d.Query;
  // With no row, base is left untouched, so the caller's values stay.
  const bool achou = !q.Eof();
  if (achou) {
    base.modo_tela = Int(q, "modo_tela");
    base.dispositivo_votacao = Int(q, "dispositivo_votacao");
    base.dispositivo_controle = Int(q, "dispositivo_controle");
    base.modo_voz = Int(q, "modo_voz");
    base.monitor = Int(q, "monitor");
    if (q.TemCampo(QStringLiteral("identifica_eleitor"))) base.identifica_eleitor = Int(q, "identifica_eleitor");
    base.automatico = Int(q, "automatico");
  }
  q.Close();
  return achou;
}

std::vector<qint64> LerIds(const QString& sql, const TParametros& p) {
  // Reads through Abrir rather than d.P, since DuplicarVotacao calls it inside a transaction.
  Abrir(sql, p);
  return LerLinhas<qint64>(DtmCriado().Query, [](const TQuery& q) { return q.Field(0).AsInteger(); });
}

}  // namespace

QDate DataLocalDeUtc(const QString& texto) {
  const QString t = texto.trimmed();
  // Only the first 19 characters are tried, so a longer text, such as one with fractional seconds,
  // can still match. The value is read as UTC and turned into local time, so near midnight the
  // local date can differ from the date in the text.
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
    QDateTime dt = QDateTime::fromString(t.left(19), QString::fromLatin1(f));
    if (dt.isValid()) {
      dt.setTimeSpec(Qt::UTC);
      return dt.toLocalTime().date();
    }
  }
  // Falls back to a date without a time, read as it stands with no conversion.
  return DataDeTexto(t);
}

QDate DataDeTexto(const QString& texto) {
  const QString t = texto.trimmed();
  // Tries yyyy-MM-dd first, then dd/MM/yyyy, each on the first 10 characters. The result is an
  // invalid QDate when neither fits.
  QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
  return d;
}

ErroRegra::ErroRegra(QString c, QString a, QString b, QString t)
    : ErroRegra(TTipoRegra::Campo, std::move(c), std::move(a), std::move(b), std::move(t)) {}

ErroRegra::ErroRegra(TTipoRegra k, QString c, QString a, QString b, QString t)
    : std::runtime_error(a.toStdString()),
      tipo(k),
      campo(std::move(c)),
      l1(std::move(a)),
      l2(std::move(b)),
      l3(std::move(t)) {}

QString TextoStatusVotacao(qint32 status) {
  switch (status) {
    case 0:
      return QStringLiteral("Em configuração");
    case 1:
      return QStringLiteral("Em votação");
    case 2:
      return QStringLiteral("Encerrada");
    default:
      // An unknown status is shown as its number.
      return QString::number(status);
  }
}

TColor CorDeTexto(const QString& texto) {
  bool ok = false;
  const qint64 v = texto.trimmed().toLongLong(&ok);
  // Text that is not a whole number, or that lies outside the 32-bit range, gives clNone.
  if (!ok || v < INT32_MIN || v > INT32_MAX) return clNone;
  return static_cast<TColor>(v);
}

TColor CorDeValor(const QVariant& valor) {
  // Null gives clNone. Integers and doubles are cast directly; any other type goes through
  // CorDeTexto.
  if (valor.isNull()) return clNone;
  switch (valor.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
      return static_cast<TColor>(valor.toLongLong());
    case QMetaType::Double:
      return static_cast<TColor>(valor.toDouble());
    default:
      return CorDeTexto(valor.toString());
  }
}

qint64 IdDeTexto(const QString& texto) {
  bool ok = false;
  const qint64 v = texto.trimmed().toLongLong(&ok);
  // 0 when the text is not a whole number, so 0 also stands for no id.
  return ok ? v : 0;
}

namespace {
// The grid's rows: every election (idVotacao 0) or only that one.
std::vector<TLinhaVotacao> LinhasVotacoes(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  // Both uses run one query. status_texto comes from a CASE with no ELSE, so it is NULL for any
  // other status. votos is counted per election by a subquery.
  const QString sql = QStringLiteral(
      "SELECT v.id_votacao, v.titulo_votacao, v.cor, "
      "CASE v.status WHEN 0 THEN 'Em configuração' WHEN 1 THEN 'Em votação' WHEN 2 THEN 'Encerrada' END AS status_texto, "
      "v.status, v.data_fim_real, v.data_prevista, "
      "(SELECT COUNT(*) FROM voto o WHERE o.id_votacao = v.id_votacao) AS votos "
      "FROM votacao v ");
  // With 0, all elections come newest id first; otherwise only the row with that id.
  if (idVotacao == 0)
    d.P(sql + QStringLiteral("ORDER BY v.id_votacao DESC"));
  else
    d.P(sql + QStringLiteral("WHERE v.id_votacao = :id"), {{QStringLiteral("id"), idVotacao}});
  return LerLinhas<TLinhaVotacao>(d.Query, [](const TQuery& q) {
    TLinhaVotacao l;
    l.id = q.FieldByName(QStringLiteral("id_votacao")).AsInteger();
    l.titulo = q.FieldByName(QStringLiteral("titulo_votacao")).AsString();
    l.status = static_cast<qint32>(q.FieldByName(QStringLiteral("status")).AsInteger());
    l.statusTexto = q.FieldByName(QStringLiteral("status_texto")).AsString();
    // The real end date wins when it is set; otherwise the planned date is shown.
    const TCampo fim = q.FieldByName(QStringLiteral("data_fim_real"));
    // The end is written in UTC by the database: shown as the local date.
    const QDate data = !fim.IsNull() ? DataLocalDeUtc(fim.AsString())
                                     : DataDeTexto(q.FieldByName(QStringLiteral("data_prevista")).AsString());
    l.data = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    l.votos = q.FieldByName(QStringLiteral("votos")).AsInteger();
    l.cor = CorDeValor(q.FieldByName(QStringLiteral("cor")).Valor());
    return l;
  });
}
}  // namespace

std::vector<TLinhaVotacao> ListarLinhasVotacoes() { return LinhasVotacoes(0); }

bool LerLinhaVotacao(qint64 idVotacao, TLinhaVotacao& linha) {
  // An id of 0 or less would fall into the list-all branch of LinhasVotacoes, so it is refused
  // before any query.
  if (idVotacao <= 0) return false;
  const std::vector<TLinhaVotacao> linhas = LinhasVotacoes(idVotacao);
  if (linhas.empty()) return false;
  linha = linhas.front();
  return true;
}

bool LerConfiguracaoUltimaEncerrada(TConfiguracaoUrna& base) {
  // The most recently closed election by data_fim_real. identifica_eleitor is not selected, so
  // base keeps its own value for it; cor is selected but not read.
  return LerConfiguracaoUrna(
      QStringLiteral("SELECT modo_tela, dispositivo_votacao, dispositivo_controle, modo_voz, monitor, cor, automatico "
                     "FROM votacao WHERE status = 2 ORDER BY data_fim_real DESC LIMIT 1"),
      {}, base);
}

bool LerConfiguracaoVotacao(qint64 idVotacao, TConfiguracaoUrna& base) {
  return LerConfiguracaoUrna(
      QStringLiteral("SELECT modo_tela, dispositivo_votacao, dispositivo_controle, modo_voz, monitor, identifica_eleitor, "
                     "automatico FROM votacao WHERE id_votacao = :id"),
      {{QStringLiteral("id"), idVotacao}}, base);
}

qint64 InserirVotacao(const TNovaVotacao& nova) {
  // A blank title raises before anything is written. The stored title is cut to 40 characters, the
  // status starts at 0, and clNone is stored as CorAzul, in its ColorToRGB form.
  if (nova.titulo.trimmed().isEmpty()) throw ErroRegra(QStringLiteral("EvotTitulo"), QStringLiteral("Preencha o título"));
  TDtm& d = DtmCriado();
  const TColor cor = nova.cor == clNone ? CorAzul : nova.cor;
  TParametros p{
      {QStringLiteral("VUUID"), NovoUuid()},
      {QStringLiteral("VTitulo"), nova.titulo.left(40)},
      {QStringLiteral("VData"), nova.data.isValid() ? QVariant(nova.data) : QVariant()},
      {QStringLiteral("Vstatus"), 0},
      {QStringLiteral("Vcor"), static_cast<qint64>(ColorToRGB(cor))},
  };
  // Settings left unbound are stored as NULL, which every reader takes as 0.
  const QVariant nulo;
  // Without usarConfiguracao every booth setting is bound as NULL. identifica_eleitor is copied
  // only when the election is also being duplicated.
  const bool cfg = nova.usarConfiguracao;
  p.emplace_back(QStringLiteral("Vmodotela"), cfg ? QVariant(nova.base.modo_tela) : nulo);
  p.emplace_back(QStringLiteral("Vmonitor"), cfg ? QVariant(nova.base.monitor) : nulo);
  p.emplace_back(QStringLiteral("Vcontrole"), cfg ? QVariant(nova.base.dispositivo_controle) : nulo);
  p.emplace_back(QStringLiteral("Vvotacao"), cfg ? QVariant(nova.base.dispositivo_votacao) : nulo);
  p.emplace_back(QStringLiteral("Vmodovoz"), cfg ? QVariant(nova.base.modo_voz) : nulo);
  p.emplace_back(QStringLiteral("Vautomatico"), cfg ? QVariant(nova.base.automatico) : nulo);
  p.emplace_back(QStringLiteral("Videntifica_eleitor"),
                 cfg && nova.duplicar ? QVariant(nova.base.identifica_eleitor) : nulo);

  qint64 id = 0;
  NumaTransacao([&] {
    // Starts a transaction only when none is active, so the insert and the copies made by
    // DuplicarVotacao run under one.
    if (!d.Trans.Active()) d.Trans.StartTransaction();
    d.Es(QStringLiteral(
             "INSERT INTO votacao (uuid_votacao, titulo_votacao, data_prevista, status, modo_tela, monitor, "
             "dispositivo_controle, dispositivo_votacao, modo_voz, identifica_eleitor, cor, automatico) VALUES "
             "(:VUUID, :VTitulo, :VData, :Vstatus, :Vmodotela, :Vmonitor, :Vcontrole, :Vvotacao, :Vmodovoz, "
             ":Videntifica_eleitor, :Vcor, :Vautomatico)"),
         p);
    // Read straight after the insert, before DuplicarVotacao's inserts change the last inserted
    // id.
    id = d.Query.UltimoIdInserido();
    if (nova.duplicar) DuplicarVotacao(nova.origem, id, nova.opcoes);
  });
  return id;
}

void AtualizarVotacao(qint64 idVotacao, const QString& titulo, const QDate& data, TColor cor) {
  if (titulo.trimmed().isEmpty()) throw ErroRegra(QStringLiteral("EvotTitulo"), QStringLiteral("Preencha o título"));
  TDtm& d = DtmCriado();
  // The status is read first, because it decides which columns the update may touch. A missing
  // election raises NaoEncontrado before any write.
  d.P(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), idVotacao}});
  if (d.Query.Eof()) {
    d.Query.Close();
    throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Votação não encontrada"));
  }
  const qint32 status = static_cast<qint32>(d.Query.FieldByName(QStringLiteral("status")).AsInteger());
  d.Query.Close();
  const TColor rgb = ColorToRGB(cor == clNone ? CorAzul : cor);
  // The title changes only in configuration; a closed election keeps its planned date (the form
  // shows its end date there).
  QString sql = QStringLiteral("UPDATE votacao SET cor = :Vcor");
  TParametros p{{QStringLiteral("Vcor"), static_cast<qint64>(rgb)}, {QStringLiteral("id"), idVotacao}};
  // For example, status 1 updates cor and data_prevista; status 2 updates only cor; status 0
  // updates all three.
  if (status == 0) {
    sql += QStringLiteral(", titulo_votacao = :VTitulo");
    p.emplace_back(QStringLiteral("VTitulo"), titulo.left(40));
  }
  if (status != 2) {
    sql += QStringLiteral(", data_prevista = :VData");
    // An invalid date is stored as NULL.
    p.emplace_back(QStringLiteral("VData"), data.isValid() ? QVariant(data) : QVariant());
  }
  sql += QStringLiteral(" WHERE id_votacao = :id");
  NumaTransacao([&] {
    d.Es(sql, p);
  });
}

// Copies offices (cargo) one at a time, so that each new office id can be paired with the old one
// when its candidates are copied. Candidates are copied only along with offices, and voters only
// along with groups, each new voter pointing to the new group. The link settings are always
// copied. Source ids are read in id order, so the copies keep the source's order.
void DuplicarVotacao(qint64 origem, qint64 novo, const TOpcoesDuplicacao& opcoes) {
  TDtm& d = DtmCriado();
  const TParametros porOrigem{{QStringLiteral("o"), origem}};
  if (opcoes.cargos) {
    const auto cargos =
        LerIds(QStringLiteral("SELECT id_cargo FROM cargo WHERE id_votacao = :o ORDER BY id_cargo"), porOrigem);
    for (const qint64 velho : cargos) {
      d.Es(QStringLiteral(
               "INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
               "repetir, som) SELECT :n, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, repetir, "
               "som FROM cargo WHERE id_cargo = :c"),
           {{QStringLiteral("n"), novo}, {QStringLiteral("c"), velho}});
      // Taken right after the office insert and before the candidate insert, which would change
      // it.
      const qint64 novoCargo = d.Query.UltimoIdInserido();
      if (opcoes.concorrentes)
        d.Es(QStringLiteral(
                 "INSERT INTO concorrente (id_cargo, numero, nome, legenda, som, foto) "
                 "SELECT :n, numero, nome, legenda, som, foto FROM concorrente WHERE id_cargo = :c "
                 "ORDER BY id_concorrente"),
             {{QStringLiteral("n"), novoCargo}, {QStringLiteral("c"), velho}});
    }
  }
  if (opcoes.grupos) {
    const auto grupos =
        LerIds(QStringLiteral("SELECT id_grupo FROM grupo WHERE id_votacao = :o ORDER BY id_grupo"), porOrigem);
    for (const qint64 velho : grupos) {
      d.Es(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) SELECT :n, nome, peso FROM grupo "
                          "WHERE id_grupo = :g"),
           {{QStringLiteral("n"), novo}, {QStringLiteral("g"), velho}});
      // Taken before the voter insert, for the same reason.
      const qint64 novoGrupo = d.Query.UltimoIdInserido();
      if (opcoes.eleitores)
        d.Es(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento) "
                            "SELECT :n, :ng, nome, documento FROM eleitor WHERE id_grupo = :g ORDER BY id_eleitor"),
             {{QStringLiteral("n"), novo}, {QStringLiteral("ng"), novoGrupo}, {QStringLiteral("g"), velho}});
    }
  }
  // A row-value UPDATE copies the four link columns of the source election in one statement.
  d.Es(QStringLiteral(
           "UPDATE votacao SET (usarlink, link, tlink, QRcode) = "
           "(SELECT usarlink, link, tlink, QRcode FROM votacao WHERE id_votacao = :o) WHERE id_votacao = :n"),
       {{QStringLiteral("o"), origem}, {QStringLiteral("n"), novo}});
  // A copy without voters identifies nobody: its booth would wait for a document that nobody has.
  d.Es(QStringLiteral("UPDATE votacao SET identifica_eleitor = 0 WHERE id_votacao = :n AND identifica_eleitor = 1 "
                      "AND NOT EXISTS (SELECT 1 FROM eleitor WHERE id_votacao = :n)"),
       {{QStringLiteral("n"), novo}});
}

void ExcluirVotacao(qint64 idVotacao) {
  // Deletes children before their parents inside one transaction. Candidates are removed through
  // their offices' ids, so that step must come before the offices themselves are deleted.
  TDtm& d = DtmCriado();
  const TParametros p{{QStringLiteral("id"), idVotacao}};
  NumaTransacao([&] {
    d.Es(QStringLiteral("DELETE FROM log_local WHERE id_origem = :id"), p);
    d.Es(QStringLiteral("DELETE FROM voto WHERE id_votacao = :id"), p);
    d.Es(QStringLiteral("DELETE FROM eleitor WHERE id_votacao = :id"), p);
    d.Es(QStringLiteral("DELETE FROM grupo WHERE id_votacao = :id"), p);
    d.Es(QStringLiteral("DELETE FROM concorrente WHERE id_cargo IN (SELECT id_cargo FROM cargo WHERE id_votacao = :id)"),
         p);
    d.Es(QStringLiteral("DELETE FROM cargo WHERE id_votacao = :id"), p);
    d.Es(QStringLiteral("DELETE FROM votacao WHERE id_votacao = :id"), p);
  });
}

TDadosVotacao LerVotacao(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral(
          "SELECT titulo_votacao, modo_tela, identifica_eleitor, status, dispositivo_votacao, dispositivo_controle, "
          "modo_voz, monitor, automatico, cor, usarlink FROM votacao WHERE id_votacao = :id"),
      {{QStringLiteral("id"), idVotacao}});
  // When there is no row, encontrada stays false and the other fields keep their defaults.
  TDadosVotacao v;
  TQuery& q = d.Query;
  if (!q.Eof()) {
    v.encontrada = true;
    v.titulo = q.FieldByName(QStringLiteral("titulo_votacao")).AsString();
    v.modo_tela = Int(q, "modo_tela");
    v.identifica_eleitor = Int(q, "identifica_eleitor");
    v.status = Int(q, "status");
    v.dispositivo_votacao = Int(q, "dispositivo_votacao");
    v.dispositivo_controle = Int(q, "dispositivo_controle");
    v.modo_voz = Int(q, "modo_voz");
    v.monitor = Int(q, "monitor");
    v.automatico = Int(q, "automatico");
    v.cor = CorDeValor(q.FieldByName(QStringLiteral("cor")).Valor());
    v.usarlink = Int(q, "usarlink");
  }
  q.Close();
  return v;
}

qint32 LerStatusVotacao(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), idVotacao}});
  // A missing election reads as 0, the same value as an election in configuration.
  const qint32 s = d.Query.Eof() ? 0 : static_cast<qint32>(d.Query.FieldByName(QStringLiteral("status")).AsInteger());
  d.Query.Close();
  return s;
}

qint64 IdVotacaoEmAndamento() {
  TDtm& d = DtmCriado();
  // Among elections in voting (status 1), those with a start time come first (IS NULL sorts false
  // before true), then the latest start, then the highest id.
  d.P(QStringLiteral(
      "SELECT id_votacao FROM votacao WHERE status = 1 "
      "ORDER BY (data_inicio_real IS NULL), data_inicio_real DESC, id_votacao DESC LIMIT 1"));
  qint64 id = 0;
  if (!d.Query.Eof()) id = d.Query.FieldByName(QStringLiteral("id_votacao")).AsInteger();
  d.Query.Close();
  // 0 when there is no such row or its id is not positive.
  return id > 0 ? id : 0;
}

void ExigirVotacaoEmConfiguracao(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), idVotacao}});
  const bool existe = !d.Query.Eof();
  const qint64 status = existe ? d.Query.FieldByName(QStringLiteral("status")).AsInteger() : -1;
  d.Query.Close();
  // A missing election raises NaoEncontrado; any status other than 0 raises StatusBloqueado.
  if (!existe) throw ErroRegra(TTipoRegra::NaoEncontrado, QString(), QStringLiteral("Votação não encontrada"));
  if (status != 0)
    throw ErroRegra(TTipoRegra::StatusBloqueado, QString(), QStringLiteral("Esta votação não está em configuração"),
                    QStringLiteral("Cargos e concorrentes só podem ser alterados antes do início da votação"));
}
