/*
 * Checks the SQLite schema and brings it to the version the program supports. LerVersaoSchema
 * reads the version stored in cv_meta or infers it from the votacao table's columns.
 * VerificarSchema then stops on a newer database, rebuilds votacao for the older layouts and
 * rejects any other version. Every check runs on the data module's one shared query and closes it
 * before and after, so none can be called while a caller is iterating that query.
 */
#include "core/uschema.h"

#include <stdexcept>

#include "core/uapp.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/ulog.h"

namespace {

// One column list serves both the table definition in kComandosSchema and the rebuild in
// MigrarSchemaVotacao, so both produce the same layout.
#define CV_COLUNAS_VOTACAO                                                                           \
  "id_votacao INTEGER PRIMARY KEY AUTOINCREMENT, uuid_votacao TEXT NOT NULL UNIQUE, "                \
  "titulo_votacao TEXT NOT NULL, data_criacao DATE DEFAULT CURRENT_DATE, data_prevista DATE, "      \
  "data_inicio_real DATETIME, data_fim_real DATETIME, duracao_votacao INTEGER DEFAULT 0, "          \
  "cor INTEGER DEFAULT clNone, status INTEGER DEFAULT 0, modo_tela INTEGER DEFAULT 0, "             \
  "identifica_eleitor INTEGER DEFAULT 0, dispositivo_votacao INTEGER DEFAULT 0, "                   \
  "dispositivo_controle INTEGER DEFAULT 0, automatico INTEGER DEFAULT 0, monitor INTEGER DEFAULT 0, " \
  "modo_voz INTEGER DEFAULT 0, tela INTEGER DEFAULT 1, usarlink INTEGER DEFAULT 0, link TEXT, "     \
  "tlink TEXT, QRcode BLOB"

// Names the same columns in the same order with only the title column substituted, so one INSERT
// ... SELECT copies every column from the old layout to the new.
#define CV_LISTA_VOTACAO(titulo)                                                                     \
  "id_votacao, uuid_votacao, " titulo ", data_criacao, data_prevista, data_inicio_real, "           \
  "data_fim_real, duracao_votacao, cor, status, modo_tela, identifica_eleitor, "                    \
  "dispositivo_votacao, dispositivo_controle, automatico, monitor, modo_voz, tela, usarlink, link, " \
  "tlink, QRcode"

// Kept as one constant so CriarTabelaMeta and the first schema command create the same table.
const char kSqlMeta[] = "CREATE TABLE IF NOT EXISTS cv_meta (chave TEXT PRIMARY KEY, valor TEXT NOT NULL)";

TDtm& D() {
  // Every helper below reaches the database only through this, so a missing data module becomes a
  // runtime_error rather than a null dereference.
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

}  // namespace

// Every statement uses IF NOT EXISTS, so running them on an existing database changes nothing.
// Each referenced table appears before the tables whose columns refer to it.
const char* const kComandosSchema[13] = {
    kSqlMeta,
    "CREATE TABLE IF NOT EXISTS votacao (" CV_COLUNAS_VOTACAO ")",
    "CREATE TABLE IF NOT EXISTS cargo (id_cargo INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id_votacao INTEGER NOT NULL REFERENCES votacao(id_votacao), nome TEXT, quantidade_digitos INTEGER, "
    "qtde_win INTEGER, qtde_votos INTEGER, ordem_exibicao INTEGER, repetir INTEGER, som BLOB)",
    "CREATE TABLE IF NOT EXISTS concorrente (id_concorrente INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id_cargo INTEGER NOT NULL REFERENCES cargo(id_cargo), numero TEXT, nome TEXT, legenda TEXT, som BLOB, "
    "foto BLOB)",
    "CREATE TABLE IF NOT EXISTS grupo (id_grupo INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id_votacao INTEGER NOT NULL REFERENCES votacao(id_votacao), nome TEXT, "
    "peso INTEGER NOT NULL CHECK(peso >= 1))",
    "CREATE TABLE IF NOT EXISTS eleitor (id_eleitor INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id_votacao INTEGER NOT NULL REFERENCES votacao(id_votacao), nome TEXT NOT NULL, documento TEXT NOT NULL, "
    "votou INTEGER, id_grupo INTEGER NOT NULL REFERENCES grupo(id_grupo))",
    "CREATE TABLE IF NOT EXISTS voto (id_voto INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id_votacao INTEGER NOT NULL REFERENCES votacao(id_votacao), "
    "id_grupo INTEGER NOT NULL REFERENCES grupo(id_grupo), "
    "id_cargo INTEGER NOT NULL REFERENCES cargo(id_cargo), "
    "id_concorrente INTEGER REFERENCES concorrente(id_concorrente), ordem_slot INTEGER NOT NULL, "
    "tipo_voto TEXT NOT NULL CHECK(tipo_voto IN ('valido','branco','nulo')), "
    "data_hora DATETIME DEFAULT CURRENT_TIMESTAMP)",
    "CREATE TABLE IF NOT EXISTS log_local (id_log INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id_origem INTEGER NOT NULL, data_hora DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP, "
    "evento_tecnico TEXT NOT NULL, detalhe_humano TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS idx_log_local_data ON log_local (data_hora)",
    "CREATE INDEX IF NOT EXISTS idx_log_local_origem_data ON log_local (id_origem, data_hora)",
    "CREATE TABLE IF NOT EXISTS log_bridge (id_log_bridge INTEGER PRIMARY KEY AUTOINCREMENT, "
    "data_hora DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP, nome_evento TEXT NOT NULL, "
    "tipo_evento TEXT NOT NULL CHECK(tipo_evento IN ('unitario','agregado')), origem TEXT NOT NULL, "
    "id_votacao INTEGER REFERENCES votacao(id_votacao), payload_json TEXT NOT NULL, assinatura_hmac TEXT, "
    "enviado INTEGER NOT NULL DEFAULT 0 CHECK(enviado IN (0,1)), enviado_em DATETIME, "
    "tentativas INTEGER NOT NULL DEFAULT 0, status_envio TEXT NOT NULL DEFAULT 'pendente', ultimo_erro TEXT, "
    "http_status INTEGER, resposta_code TEXT, resposta_message TEXT)",
    "CREATE INDEX IF NOT EXISTS idx_log_bridge_fila ON log_bridge (enviado, data_hora)",
    "CREATE INDEX IF NOT EXISTS idx_log_bridge_votacao ON log_bridge (id_votacao, data_hora)",
};

bool TabelaExiste(const QString& tabela) {
  TQuery& q = D().Query;
  // Closing first discards whatever the shared query held.
  q.Close();
  q.SetSQL(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :n LIMIT 1"));
  q.ParamByName(QStringLiteral("n"), tabela);
  q.Open();
  const bool existe = !q.Eof();
  q.Close();
  return existe;
}

bool ColunaExiste(const QString& tabela, const QString& coluna) {
  // The table-valued form of table_info takes the table name as a bound value.
  TQuery& q = D().Query;
  q.Close();
  q.SetSQL(QStringLiteral("SELECT name FROM pragma_table_info(:t)"));
  q.ParamByName(QStringLiteral("t"), tabela);
  q.Open();
  bool achou = false;
  while (!q.Eof()) {
    // The comparison ignores case, as SQLite does for column names.
    if (q.FieldByName(QStringLiteral("name")).AsString().compare(coluna, Qt::CaseInsensitive) == 0) {
      achou = true;
      break;
    }
    q.Next();
  }
  q.Close();
  return achou;
}

void CriarTabelaMeta() { D().Es(QString::fromUtf8(kSqlMeta)); }

int LerVersaoSchema() {
  int v = 0;
  if (TabelaExiste(QStringLiteral("cv_meta"))) {
    TQuery& q = D().Query;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT valor FROM cv_meta WHERE chave = :c LIMIT 1"));
    q.ParamByName(QStringLiteral("c"), QStringLiteral("schema_version"));
    q.Open();
    // A value that fails to parse counts as 0. Any value not above 0 falls through to inferring
    // the version from the columns, and it is returned when nothing can be inferred.
    if (!q.Eof()) {
      bool ok = false;
      const int n = q.FieldByName(QStringLiteral("valor")).AsString().trimmed().toInt(&ok);
      v = ok ? n : 0;
    }
    q.Close();
    if (v > 0) return v;
  }
  if (TabelaExiste(QStringLiteral("votacao"))) {
    // A votacao table without a stored version is classified by its title column: titulo_votacao
    // reads as 102, the older titulo as 101.
    if (ColunaExiste(QStringLiteral("votacao"), QStringLiteral("titulo_votacao"))) return 102;
    if (ColunaExiste(QStringLiteral("votacao"), QStringLiteral("titulo"))) return 101;
  }
  return v;
}

void GravarVersaoSchema(int versao) {
  // Creating cv_meta first lets this run on a database that predates that table; the upsert keeps
  // a single schema_version row.
  CriarTabelaMeta();
  D().Es(QStringLiteral("INSERT INTO cv_meta (chave, valor) VALUES (:c, :v) "
                        "ON CONFLICT(chave) DO UPDATE SET valor = excluded.valor"),
         {{QStringLiteral("c"), QStringLiteral("schema_version")}, {QStringLiteral("v"), QString::number(versao)}});
}

void MigrarSchemaVotacao() {
  if (!TabelaExiste(QStringLiteral("votacao"))) return;
  if (ColunaExiste(QStringLiteral("votacao"), QStringLiteral("titulo_votacao"))) return;
  if (!ColunaExiste(QStringLiteral("votacao"), QStringLiteral("titulo")))
    throw std::runtime_error("Não foi possível migrar a tabela votacao: coluna titulo não encontrada.");

  TDtm& d = D();
  // A transaction is opened only when none is active, and whichever one is active is committed or
  // rolled back below.
  if (!d.Trans.Active()) d.Trans.StartTransaction();
  try {
    // The highest id ever handed out, so that the rebuilt table never reuses an old election's id.
    qint64 sequencia = 0;
    // The old seq is read before DROP TABLE, which removes the table's sqlite_sequence row. The
    // copy with explicit ids then leaves the new seq at the largest surviving id.
    if (TabelaExiste(QStringLiteral("sqlite_sequence"))) {
      d.Query.Close();
      d.Query.SetSQL(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :n"));
      d.Query.ParamByName(QStringLiteral("n"), QStringLiteral("votacao"));
      d.Query.Open();
      if (!d.Query.Eof()) sequencia = d.Query.FieldByName(QStringLiteral("seq")).AsInteger();
      d.Query.Close();
    }
    d.Es(QStringLiteral("CREATE TABLE votacao_nova (" CV_COLUNAS_VOTACAO ")"));
    d.Es(QStringLiteral("INSERT INTO votacao_nova (" CV_LISTA_VOTACAO("titulo_votacao") ") SELECT " CV_LISTA_VOTACAO(
        "titulo") " FROM votacao"));
    d.Es(QStringLiteral("DROP TABLE votacao"));
    d.Es(QStringLiteral("ALTER TABLE votacao_nova RENAME TO votacao"));
    // Example: an old seq of 12 with ids up to 9 left gives a new seq of 9, raised here to 12, so
    // the next election gets 13. A seq already at or above the old value is left as it is.
    if (sequencia > 0)
      d.Es(QStringLiteral("UPDATE sqlite_sequence SET seq = :s WHERE name = 'votacao' AND seq < :s"),
           {{QStringLiteral("s"), sequencia}});
    CriarTabelaMeta();
    GravarVersaoSchema(kVersaoSchema);
    d.Trans.Commit();
  } catch (const std::exception& e) {
    // A failing rollback is swallowed so that the migration's own error is what gets logged and
    // raised.
    try {
      if (d.Trans.Active()) d.Trans.Rollback();
    } catch (const std::exception&) {
    }
    const QString erro = QString::fromUtf8(e.what());
    RegistrarLogSistema(QStringLiteral("db.schema_migrate_fail"), erro);
    throw std::runtime_error(("Falha ao atualizar a estrutura do banco para a versão 10.3: " + erro).toStdString());
  }
}

void VerificarSchema() {
  const int v = LerVersaoSchema();
  if (v > kVersaoSchema) {
    // Nothing is written to a database of a newer version, not even the event-log line.
    Mensagem(QStringLiteral("Este banco de dados foi atualizado por uma versão mais nova do Ciranduvel"),
             QStringLiteral("Para proteger seus dados, esta versão não pode mais abrir esse banco"),
             QStringLiteral("Instale a versão mais recente do Ciranduvel neste computador"));
    // The user is told first, then PedirTermino and EncerrarProcesso(0) are called before any step
    // that could write.
    PedirTermino();
    EncerrarProcesso(0);
  }
  // 0, 101 and 102 all go to MigrarSchemaVotacao, which rewrites only a votacao table still
  // holding titulo. With no votacao table, or one already holding titulo_votacao, it returns
  // without writing.
  if (v == 0 || v == 101 || v == 102) {
    MigrarSchemaVotacao();
    return;
  }
  if (v == kVersaoSchema) return;
  // Any other version is logged and raised as a runtime_error.
  const QString texto = QStringLiteral("Versão de schema não suportada: ") + QString::number(v);
  RegistrarLogSistema(QStringLiteral("db.schema_unsupported"), texto);
  throw std::runtime_error(texto.toStdString());
}
