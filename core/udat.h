#pragma once
// The data module: one SQLCipher connection, one shared transaction, one shared query and the
// event-log query, with the helpers every screen uses to read and change the database.
//
// Every value that comes from a user or a file is passed as a bound parameter (TParametros), never
// spliced into the SQL text.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Error raised by the database layer; what() is the engine's message (UTF-8, English). The user
// never sees that text: a failure is shown as "MSG C03" once. Mostrado() is true once the failure was
// shown and logged (by TDtm.P or TDtm.E), so no guard or caller reports it again.
class ErroBanco : public std::runtime_error {
 public:
  explicit ErroBanco(const std::string& msg, int codigo = 0, bool mostrado = false)
      : std::runtime_error(msg), codigo_(codigo), mostrado_(mostrado) {}
  int codigo() const { return codigo_; }
  bool Mostrado() const { return mostrado_; }

 private:
  int codigo_;
  bool mostrado_;
};

// The standard message of a database failure.
QString TextoMsgC03();
// Logs the failure once ("<evento> | <engine text>" with the sentence) and shows MSG C03.
void AvisarFalhaDoBanco(const QString& evento, const QString& sentenca, const std::exception& erro);

// Named parameters: name without the leading ':'; a QByteArray binds as a blob, a null QVariant as
// NULL, integers as integers, QString as text, double as real.
using TParametros = std::vector<std::pair<QString, QVariant>>;

// Name of the collation every connection has for ordering names ("ORDER BY nome COLLATE PTBR"):
// Portuguese order, as CompararNomes in core/usys.h. Only for queries: no table or index uses it, so
// the file stays readable without it.
inline constexpr char kColacaoNomes[] = "PTBR";

class TConexao {
 public:
  TConexao() = default;
  ~TConexao();
  TConexao(const TConexao&) = delete;
  TConexao& operator=(const TConexao&) = delete;

  QString DatabaseName;  // path of the file
  void Open();           // opens DatabaseName (created when missing); raises ErroBanco
  void Close();
  bool Connected() const { return db_ != nullptr; }
  void ExecuteDirect(const QString& sql);  // one or more statements, no parameters; raises ErroBanco
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The one transaction of the connection. Commit/Rollback end it; the "Retaining" forms keep a
// transaction open afterwards.
class TTransacao {
 public:
  explicit TTransacao(TConexao* c) : conec_(c) {}
  bool Active() const { return ativa_; }
  void StartTransaction();
  void Commit();
  void Rollback();
  void CommitRetaining();
  void RollbackRetaining();
  TConexao* Database() const { return conec_; }

 private:
  TConexao* conec_;
  bool ativa_ = false;
};

// One field of the current row.
class TCampo {
 public:
  TCampo() = default;
  explicit TCampo(QVariant v) : v_(std::move(v)) {}
  bool IsNull() const { return v_.isNull(); }
  QString AsString() const;     // NULL -> ""
  qint64 AsInteger() const;     // NULL or not a number -> 0
  double AsFloat() const;
  QByteArray AsBytes() const;   // NULL -> empty
  const QVariant& Valor() const { return v_; }

 private:
  QVariant v_;
};

// A query on the connection: Close, SQL, parameters, then Open (a SELECT, positioned on its first
// row) or ExecSQL (a change).
class TQuery {
 public:
  TQuery(TConexao* c, TTransacao* t) : conec_(c), trans_(t) {}
  ~TQuery();
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  void Close();
  void SetSQL(const QString& sql);
  QString SQL() const { return sql_; }
  void ParamByName(const QString& nome, const QVariant& valor);
  void Params(const TParametros& p);
  void Open();     // raises ErroBanco
  void ExecSQL();  // raises ErroBanco
  bool Active() const { return stmt_ != nullptr; }
  bool Eof() const { return eof_; }
  void Next();
  bool TemCampo(const QString& nome) const;
  TCampo FieldByName(const QString& nome) const;  // case-insensitive; raises ErroBanco when missing
  TCampo Field(int i) const;
  int FieldCount() const { return static_cast<int>(nomes_.size()); }
  qint64 UltimoIdInserido() const;
  int LinhasAfetadas() const;
  TTransacao* Transaction() const { return trans_; }
  // Runs the SELECT given by SetSQL and the parameters and hands every row to fn as the engine's
  // statement (columns read with sqlite3_column_*), copying nothing: for scans of many rows. The
  // preparation and each step count in the failure hook. Raises ErroBanco (not shown); the query is
  // closed afterwards, also when fn raises.
  void Percorrer(const std::function<void(sqlite3_stmt*)>& fn);

 private:
  void Preparar();
  void LerLinha();
  TConexao* conec_;
  TTransacao* trans_;
  QString sql_;
  TParametros params_;
  sqlite3_stmt* stmt_ = nullptr;
  bool eof_ = true;
  std::vector<QString> nomes_;
  std::vector<QVariant> linha_;
  int linhas_ = 0;        // rows changed by the last ExecSQL
  qint64 ultimoId_ = 0;   // rowid of the last insert of ExecSQL
};

// A statement prepared once and run many times, each time with new values: for a batch of rows
// inside one transaction, which the caller opens and commits (TDtm::Trans, TDtm::Executar). The
// preparation and every run are counted by the failure hook of the tests.
class TComando {
 public:
  TComando(TConexao* c, const QString& sql);  // exactly one statement; raises ErroBanco
  ~TComando();
  TComando(const TComando&) = delete;
  TComando& operator=(const TComando&) = delete;

  int Indice(const QString& nome) const;  // position of ":nome"; raises ErroBanco when missing
  void Vincular(int indice, const QVariant& valor);  // same rules as TParametros
  void Vincular(int indice, qint64 valor);
  void Vincular(int indice, const QString& valor);
  // Runs the statement to its end; the values stay bound for the next run. Raises ErroBanco.
  void Executar();
  qint64 UltimoIdInserido() const { return ultimoId_; }
  int LinhasAfetadas() const { return linhas_; }

 private:
  void Conferir(int rc);
  TConexao* conec_;
  sqlite3_stmt* stmt_ = nullptr;
  qint64 ultimoId_ = 0;
  int linhas_ = 0;
};

class TDtm {
 public:
  TDtm();
  ~TDtm();

  TConexao conec;
  TTransacao Trans{&conec};
  TQuery Query{&conec, &Trans};
  std::unique_ptr<TQuery> QueryLog;

  // Opens Query with a SELECT. Failure: log "db.query_open_fail", MSG C03, raise again.
  void P(const QString& sql, const TParametros& p = {});
  // Executes one statement and commits. Failure: rollback, log "db.exec_fail", MSG C03, raise again.
  void E(const QString& sql, const TParametros& p = {});
  // Executes one statement inside the open transaction (started when inactive); no commit.
  // Failure: rollback when active, raise again (the caller reports).
  void Es(const QString& sql, const TParametros& p = {});
  // Commits (starting a transaction first when none is active). Failure: rollback, raise again.
  void Executar();

  QByteArray BlobFieldToBytes(const QString& campo) const;  // of Query's current row
  QByteArray LoadQRCodeFromDB(qint64 idVotacao);
  void SaveQRCodeStreamToDB(qint64 idVotacao, const QByteArray& png);
  QByteArray GetOrCreateQRCodeStream(qint64 idVotacao, const QString& texto, int tamanhoPx);

  // Start-up of the data layer and its steps.
  // The tip phrase of the "Iniciando" box, asked for once the data folder is known (none: no phrase).
  // Picking it writes nothing: `registrar` marks it as shown, and RegistrarFraseInicio runs that only
  // once the start is known to go on, so a start that ends leaves the settings as they were.
  struct TFraseInicio {
    QString frase;
    std::function<void()> registrar;
  };
  std::function<TFraseInicio()> FraseInicio;
  // Marks the start-up box's phrase as shown (at most once per start).
  void RegistrarFraseInicio();
  void DataModuleCreate();
  void pastasarquivos();
  void bancodedados();
  void DataModuleDestroy();

 private:
  std::function<void()> registrarFrase_;
};

// The first TDtm created becomes Dtm when it is still empty (and leaves it empty when destroyed).
extern TDtm* Dtm;

// Test hook: counts the calls that reach the engine (statement preparations, steps, and the
// transaction statements BEGIN, COMMIT, SAVEPOINT and RELEASE) and makes the n-th one from now fail
// as an I/O error; 0 switches it off. Rollbacks are never made to fail. With desfazTudo the failing
// call first undoes the whole open transaction, as the engine itself does on a full disk or an I/O
// error.
void FalharChamadaDoBanco(int n, bool desfazTudo = false);
int ChamadasDoBanco();  // calls counted since the last FalharChamadaDoBanco

// Inner steps of the database opening.
bool ArquivoEhSQLiteSemCifra(const QString& caminho);  // first 16 bytes are "SQLite format 3\0"
bool ErroDeBancoIlegivel(const QString& erro);
