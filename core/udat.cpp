#include "core/udat.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <utility>
#include <openssl/crypto.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/uapp.h"
#include "core/plataforma_protetor.h"
#include "core/ucores.h"
#include "core/ucript.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "core/uinstancia.h"
#include "core/ulog.h"
#include "core/upastas.h"
#include "core/uqrcode.h"
#include "core/urelogio.h"
#include "core/uschema.h"
#include "core/usys.h"

TDtm* Dtm = nullptr;

namespace {

// The failure hook of the tests: calls counted and the one that must fail (0 = none).
int g_chamadas = 0;
int g_falharEm = 0;
bool g_desfazerTudo = false;

// Counts one call; raises the injected failure when it is the chosen one (first undoing the open
// transaction when asked, as the engine does on a full disk).
void ContarChamada(sqlite3* db) {
  ++g_chamadas;
  if (g_falharEm > 0 && g_chamadas == g_falharEm) {
    g_falharEm = 0;
    if (g_desfazerTudo && db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw ErroBanco("disk I/O error (falha simulada)", SQLITE_IOERR);
  }
}

bool EhComandoDeTransacao(const QString& sql) {
  const QString s = sql.trimmed().toUpper();
  return s.startsWith(QLatin1String("BEGIN")) || s.startsWith(QLatin1String("COMMIT")) ||
         s.startsWith(QLatin1String("END")) || s.startsWith(QLatin1String("SAVEPOINT")) ||
         s.startsWith(QLatin1String("RELEASE"));
}

const char kMsgC03[] = "MSG C03: Não foi possível acessar o banco de dados";

[[noreturn]] void LancarSqlite(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int codigo = db ? sqlite3_extended_errcode(db) : rc;
  throw ErroBanco(msg ? msg : "erro do banco de dados", codigo);
}

sqlite3* ExigirConexao(const TConexao* c) {
  if (!c || !c->Connected()) throw ErroBanco("O banco de dados não está aberto.", SQLITE_MISUSE);
  return c->Handle();
}

// Rolls back, ignoring a failure of the rollback itself: used on the way out of a failed change, where
// the first error is the one that counts. Nothing happens when no transaction is open.
void DesfazerSemFalhar(TTransacao& t) {
  try {
    t.Rollback();
  } catch (const std::exception&) {
  }
}


// The query closed and set to the statement and its parameters.
void Preparar(TQuery& q, const QString& sql, const TParametros& p) {
  q.Close();
  q.SetSQL(sql);
  q.Params(p);
}

void ApagarMemoria(QByteArray& b) {
  if (!b.isEmpty()) OPENSSL_cleanse(b.data(), static_cast<size_t>(b.size()));
  b.clear();
}

void ApagarMemoria(QString& s) {
  if (!s.isEmpty()) OPENSSL_cleanse(s.data(), static_cast<size_t>(s.size()) * sizeof(QChar));
  s.clear();
}

}  // namespace

QString TextoMsgC03() { return QString::fromUtf8(kMsgC03); }

void AvisarFalhaDoBanco(const QString& evento, const QString& sentenca, const std::exception& erro) {
  RegistrarLogSistema(evento + QStringLiteral(" | ") + QString::fromUtf8(erro.what()), sentenca);
  Mensagem(TextoMsgC03(), QString(), QString());
}

void FalharChamadaDoBanco(int n, bool desfazTudo) {
  g_chamadas = 0;
  g_falharEm = n > 0 ? n : 0;
  g_desfazerTudo = desfazTudo;
}

int ChamadasDoBanco() { return g_chamadas; }

// ---------------------------------------------------------------------------------------------
// TConexao

namespace {

// "COLLATE PTBR": names in Portuguese order (CompararNomes); names that rule holds equal but that
// differ are ordered by their code units, so the engine always sees one strict order.
int CompararColacaoPortugues(void*, int tamA, const void* a, int tamB, const void* b) {
  const QStringView x(static_cast<const char16_t*>(a), tamA / 2);
  const QStringView y(static_cast<const char16_t*>(b), tamB / 2);
  const int r = CompararNomes(x, y);
  if (r != 0) return r;
  return x.compare(y, Qt::CaseSensitive);
}

void RegistrarColacaoPortugues(sqlite3* db) {
  const int rc = sqlite3_create_collation_v2(db, kColacaoNomes, SQLITE_UTF16_ALIGNED, nullptr,
                                             CompararColacaoPortugues, nullptr);
  if (rc != SQLITE_OK) LancarSqlite(db, rc);
}

}  // namespace

TConexao::~TConexao() { Close(); }

void TConexao::Open() {
  if (db_) return;
  sqlite3* db = nullptr;
  const QByteArray caminho = QFile::encodeName(DatabaseName);
  // A new database file is readable by its owner only, whatever the umask (the engine would make it
  // 0644); its journal files take the same mode from it.
  const int novo = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (novo >= 0) {
    ::fchmod(novo, 0600);
    ::close(novo);
  }
  const int rc = sqlite3_open_v2(caminho.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw ErroBanco(msg, rc);
  }
  sqlite3_extended_result_codes(db, 1);
  try {
    RegistrarColacaoPortugues(db);
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  db_ = db;
}

void TConexao::Close() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void TConexao::ExecuteDirect(const QString& sql) {
  sqlite3* db = ExigirConexao(this);
  if (EhComandoDeTransacao(sql)) ContarChamada(db);
  char* erro = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro);
  if (rc != SQLITE_OK) {
    std::string msg = erro ? erro : sqlite3_errmsg(db);
    sqlite3_free(erro);
    throw ErroBanco(msg, sqlite3_extended_errcode(db));
  }
}

// ---------------------------------------------------------------------------------------------
// TTransacao

void TTransacao::StartTransaction() {
  if (ativa_) throw ErroBanco("A transação já está ativa.", SQLITE_MISUSE);
  conec_->ExecuteDirect(QStringLiteral("BEGIN"));
  ativa_ = true;
}

void TTransacao::Commit() {
  if (!ativa_) return;
  sqlite3* db = ExigirConexao(conec_);
  try {
    conec_->ExecuteDirect(QStringLiteral("COMMIT"));
  } catch (...) {
    // A failed COMMIT may leave the transaction open (busy) or the engine may already have
    // rolled it back (disk full, I/O error): follow what the connection says.
    ativa_ = !sqlite3_get_autocommit(db);
    throw;
  }
  ativa_ = false;
}

void TTransacao::Rollback() {
  if (!ativa_) return;
  sqlite3* db = ExigirConexao(conec_);
  ativa_ = false;
  if (sqlite3_get_autocommit(db)) return;  // already undone by the engine
  conec_->ExecuteDirect(QStringLiteral("ROLLBACK"));
}

void TTransacao::CommitRetaining() {
  Commit();
  StartTransaction();
}

void TTransacao::RollbackRetaining() {
  Rollback();
  StartTransaction();
}

// ---------------------------------------------------------------------------------------------
// TCampo

QString TCampo::AsString() const {
  if (v_.isNull()) return QString();
  if (v_.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v_.toByteArray());
  return v_.toString();
}

qint64 TCampo::AsInteger() const {
  if (v_.isNull()) return 0;
  bool ok = false;
  qint64 n = 0;
  switch (v_.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
      return v_.toLongLong();
    case QMetaType::Double:
      return static_cast<qint64>(v_.toDouble());
    default:
      n = v_.toString().trimmed().toLongLong(&ok);
      return ok ? n : 0;
  }
}

double TCampo::AsFloat() const {
  if (v_.isNull()) return 0.0;
  bool ok = false;
  const double d = v_.typeId() == QMetaType::QString ? v_.toString().trimmed().toDouble(&ok) : v_.toDouble(&ok);
  return ok ? d : 0.0;
}

QByteArray TCampo::AsBytes() const {
  if (v_.isNull()) return QByteArray();
  if (v_.typeId() == QMetaType::QByteArray) return v_.toByteArray();
  return v_.toString().toUtf8();
}

// ---------------------------------------------------------------------------------------------
// TQuery

namespace {

// Binds one value: a QByteArray as a blob, a null QVariant as NULL, integers as integers, text as text.
int VincularValor(sqlite3_stmt* st, int i, const QVariant& valor) {
  int rc = SQLITE_OK;
  if (valor.isNull()) {
    rc = sqlite3_bind_null(st, i);
  } else {
    switch (valor.typeId()) {
      case QMetaType::QByteArray: {
        const QByteArray b = valor.toByteArray();
        rc = b.isEmpty() ? sqlite3_bind_zeroblob(st, i, 0)
                         : sqlite3_bind_blob64(st, i, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                               SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::UChar:
        rc = sqlite3_bind_int64(st, i, valor.toLongLong());
        break;
      case QMetaType::ULong:
      case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(st, i, static_cast<sqlite3_int64>(valor.toULongLong()));
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(st, i, valor.toDouble());
        break;
      case QMetaType::QDateTime: {
        const QByteArray t = valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        rc = sqlite3_bind_text64(st, i, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
      }
      case QMetaType::QDate: {
        const QByteArray t = valor.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        rc = sqlite3_bind_text64(st, i, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
      }
      default: {
        const QByteArray t = valor.toString().toUtf8();
        rc = sqlite3_bind_text64(st, i, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
      }
    }
  }
  return rc;
}

}  // namespace

TQuery::~TQuery() { Close(); }

void TQuery::Close() {
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  eof_ = true;
  nomes_.clear();
  linha_.clear();
}

void TQuery::SetSQL(const QString& sql) {
  Close();
  sql_ = sql;
  params_.clear();
}

void TQuery::ParamByName(const QString& nome, const QVariant& valor) {
  QString n = nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome;
  for (auto& p : params_) {
    if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
      p.second = valor;
      return;
    }
  }
  params_.emplace_back(n, valor);
}

void TQuery::Params(const TParametros& p) {
  params_.clear();
  for (const auto& [nome, valor] : p) ParamByName(nome, valor);
}

void TQuery::Preparar() {
  Close();
  sqlite3* db = ExigirConexao(conec_);
  const QByteArray texto = sql_.toUtf8();
  const char* resto = nullptr;
  sqlite3_stmt* st = nullptr;
  ContarChamada(db);
  int rc = sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, &resto);
  if (rc != SQLITE_OK) LancarSqlite(db, rc);
  if (!st) throw ErroBanco("Nenhum comando SQL para executar.", SQLITE_MISUSE);
  // Exactly one statement: a second one would be silently ignored by the engine.
  if (resto && *resto) {
    sqlite3_stmt* outro = nullptr;
    const char* fim = texto.constData() + texto.size();
    rc = sqlite3_prepare_v2(db, resto, static_cast<int>(fim - resto), &outro, nullptr);
    if (outro || rc != SQLITE_OK) {
      sqlite3_finalize(outro);
      sqlite3_finalize(st);
      throw ErroBanco("Apenas um comando SQL por execução.", SQLITE_MISUSE);
    }
  }
  for (const auto& [nome, valor] : params_) {
    const QByteArray chave = ":" + nome.toUtf8();
    const int i = sqlite3_bind_parameter_index(st, chave.constData());
    if (i == 0) {
      sqlite3_finalize(st);
      throw ErroBanco("Parâmetro não encontrado: " + nome.toStdString(), SQLITE_RANGE);
    }
    rc = VincularValor(st, i, valor);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      LancarSqlite(db, rc);
    }
  }
  stmt_ = st;
}

void TQuery::LerLinha() {
  const int n = sqlite3_column_count(stmt_);
  linha_.assign(static_cast<size_t>(n), QVariant());
  for (int i = 0; i < n; ++i) {
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER:
        linha_[i] = QVariant(static_cast<qint64>(sqlite3_column_int64(stmt_, i)));
        break;
      case SQLITE_FLOAT:
        linha_[i] = QVariant(sqlite3_column_double(stmt_, i));
        break;
      case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        linha_[i] = QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)));
        break;
      }
      case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        const int tam = sqlite3_column_bytes(stmt_, i);
        linha_[i] = QVariant(p && tam > 0 ? QByteArray(p, tam) : QByteArray(""));
        break;
      }
      default:
        break;  // NULL
    }
  }
}

void TQuery::Open() {
  Preparar();
  const int n = sqlite3_column_count(stmt_);
  nomes_.clear();
  for (int i = 0; i < n; ++i) nomes_.push_back(QString::fromUtf8(sqlite3_column_name(stmt_, i)));
  eof_ = true;
  Next();
}

void TQuery::Next() {
  if (!stmt_) {
    eof_ = true;
    return;
  }
  sqlite3* db = conec_->Handle();
  try {
    ContarChamada(db);
  } catch (...) {
    eof_ = true;
    Close();
    throw;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    eof_ = false;
    LerLinha();
  } else if (rc == SQLITE_DONE) {
    eof_ = true;
    linha_.assign(nomes_.size(), QVariant());
    sqlite3_reset(stmt_);  // releases the read lock; names stay available
  } else {
    eof_ = true;
    std::string msg = sqlite3_errmsg(db);
    const int codigo = sqlite3_extended_errcode(db);
    Close();
    throw ErroBanco(msg, codigo);
  }
}

void TQuery::Percorrer(const std::function<void(sqlite3_stmt*)>& fn) {
  Preparar();
  sqlite3* db = conec_->Handle();
  try {
    for (;;) {
      ContarChamada(db);
      const int rc = sqlite3_step(stmt_);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw ErroBanco(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
      fn(stmt_);
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

void TQuery::ExecSQL() {
  Preparar();
  sqlite3* db = conec_->Handle();
  try {
    ContarChamada(db);
  } catch (...) {
    Close();
    throw;
  }
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    std::string msg = sqlite3_errmsg(db);
    const int codigo = sqlite3_extended_errcode(db);
    Close();
    throw ErroBanco(msg, codigo);
  }
  linhas_ = sqlite3_changes(db);
  ultimoId_ = sqlite3_last_insert_rowid(db);
  Close();
}

bool TQuery::TemCampo(const QString& nome) const {
  for (const auto& n : nomes_)
    if (n.compare(nome, Qt::CaseInsensitive) == 0) return true;
  return false;
}

TCampo TQuery::FieldByName(const QString& nome) const {
  for (size_t i = 0; i < nomes_.size(); ++i) {
    if (nomes_[i].compare(nome, Qt::CaseInsensitive) == 0)
      return i < linha_.size() ? TCampo(linha_[i]) : TCampo();
  }
  throw ErroBanco("Campo não encontrado: " + nome.toStdString(), SQLITE_MISUSE);
}

TCampo TQuery::Field(int i) const {
  if (i < 0 || i >= FieldCount()) throw ErroBanco("Índice de campo inválido.", SQLITE_RANGE);
  return static_cast<size_t>(i) < linha_.size() ? TCampo(linha_[i]) : TCampo();
}

qint64 TQuery::UltimoIdInserido() const { return ultimoId_; }
int TQuery::LinhasAfetadas() const { return linhas_; }

// ---------------------------------------------------------------------------------------------
// TComando

TComando::TComando(TConexao* c, const QString& sql) : conec_(c) {
  sqlite3* db = ExigirConexao(c);
  const QByteArray texto = sql.toUtf8();
  const char* resto = nullptr;
  ContarChamada(db);
  const int rc = sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &stmt_, &resto);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    LancarSqlite(db, rc);
  }
  if (!stmt_) throw ErroBanco("Nenhum comando SQL para executar.", SQLITE_MISUSE);
  while (resto && *resto && static_cast<unsigned char>(*resto) <= ' ') ++resto;
  if (resto && *resto) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw ErroBanco("Apenas um comando SQL por execução.", SQLITE_MISUSE);
  }
}

TComando::~TComando() { sqlite3_finalize(stmt_); }

int TComando::Indice(const QString& nome) const {
  const QByteArray chave = ":" + (nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome).toUtf8();
  const int i = sqlite3_bind_parameter_index(stmt_, chave.constData());
  if (i == 0) throw ErroBanco("Parâmetro não encontrado: " + nome.toStdString(), SQLITE_RANGE);
  return i;
}

void TComando::Conferir(int rc) {
  if (rc != SQLITE_OK) LancarSqlite(conec_->Handle(), rc);
}

void TComando::Vincular(int indice, const QVariant& valor) { Conferir(VincularValor(stmt_, indice, valor)); }

void TComando::Vincular(int indice, qint64 valor) { Conferir(sqlite3_bind_int64(stmt_, indice, valor)); }

void TComando::Vincular(int indice, const QString& valor) {
  if (valor.isNull()) {
    Conferir(sqlite3_bind_null(stmt_, indice));
    return;
  }
  // UTF-16 as the string holds it; the engine copies it.
  Conferir(sqlite3_bind_text16(stmt_, indice, valor.utf16(), static_cast<int>(valor.size() * 2), SQLITE_TRANSIENT));
}

void TComando::Executar() {
  sqlite3* db = ExigirConexao(conec_);
  ContarChamada(db);
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    std::string msg = sqlite3_errmsg(db);
    const int codigo = sqlite3_extended_errcode(db);
    sqlite3_reset(stmt_);
    throw ErroBanco(msg, codigo);
  }
  linhas_ = sqlite3_changes(db);
  ultimoId_ = sqlite3_last_insert_rowid(db);
  sqlite3_reset(stmt_);
}

// ---------------------------------------------------------------------------------------------
// TDtm: query helpers

TDtm::TDtm() {
  if (!Dtm) Dtm = this;
}

TDtm::~TDtm() {
  DataModuleDestroy();
  if (Dtm == this) Dtm = nullptr;
}

void TDtm::P(const QString& sql, const TParametros& p) {
  try {
    Preparar(Query, sql, p);
    Query.Open();
  } catch (const std::exception& e) {
    AvisarFalhaDoBanco(QStringLiteral("db.query_open_fail"), QStringLiteral("Erro ao acessar banco de dados."), e);
    const auto* eb = dynamic_cast<const ErroBanco*>(&e);
    throw ErroBanco(e.what(), eb ? eb->codigo() : 0, true);
  }
}

void TDtm::E(const QString& sql, const TParametros& p) {
  try {
    Es(sql, p);
    Executar();
  } catch (const std::exception& e) {
    AvisarFalhaDoBanco(QStringLiteral("db.exec_fail"), QStringLiteral("Erro ao gravar dados no banco de dados."), e);
    const auto* eb = dynamic_cast<const ErroBanco*>(&e);
    throw ErroBanco(e.what(), eb ? eb->codigo() : 0, true);
  }
}

void TDtm::Es(const QString& sql, const TParametros& p) {
  try {
    if (!Trans.Active()) Trans.StartTransaction();
    Preparar(Query, sql, p);
    Query.ExecSQL();
  } catch (const std::exception&) {
    DesfazerSemFalhar(Trans);
    throw;
  }
}

void TDtm::Executar() {
  try {
    if (!Trans.Active()) Trans.StartTransaction();
    Trans.Commit();
  } catch (const std::exception&) {
    DesfazerSemFalhar(Trans);
    throw;
  }
}

QByteArray TDtm::BlobFieldToBytes(const QString& campo) const {
  if (!Query.Active() || !Query.TemCampo(campo)) return QByteArray();
  const TCampo f = Query.FieldByName(campo);
  if (f.IsNull()) return QByteArray();
  return f.AsBytes();
}

namespace {
// Closes the shared query when the scope ends, whatever happens.
struct FecharAoSair {
  TQuery& q;
  ~FecharAoSair() { q.Close(); }
};
}  // namespace

QByteArray TDtm::LoadQRCodeFromDB(qint64 idVotacao) {
  FecharAoSair f{Query};
  Query.Close();
  Query.SetSQL(QStringLiteral("SELECT qrcode FROM votacao WHERE id_votacao = :id"));
  Query.ParamByName(QStringLiteral("id"), idVotacao);
  Query.Open();
  if (Query.Eof()) return QByteArray();
  return BlobFieldToBytes(QStringLiteral("qrcode"));
}

void TDtm::SaveQRCodeStreamToDB(qint64 idVotacao, const QByteArray& png) {
  if (png.isNull()) return;
  try {
    if (!Trans.Active()) Trans.StartTransaction();
    Query.Close();
    Query.SetSQL(QStringLiteral("UPDATE votacao SET qrcode = :png WHERE id_votacao = :id"));
    Query.ParamByName(QStringLiteral("id"), idVotacao);
    Query.ParamByName(QStringLiteral("png"), png);
    Query.ExecSQL();
    Trans.Commit();
  } catch (const std::exception& e) {
    DesfazerSemFalhar(Trans);
    RegistrarLogSistema(QStringLiteral("db.qrcode_save_fail"),
                        QStringLiteral("Falha ao salvar QR Code no banco: ") + QString::fromUtf8(e.what()));
    throw;
  }
}

QByteArray TDtm::GetOrCreateQRCodeStream(qint64 idVotacao, const QString& texto, int tamanhoPx) {
  QByteArray atual;
  bool nulo = true;
  {
    FecharAoSair f{Query};
    Query.Close();
    Query.SetSQL(QStringLiteral("SELECT qrcode FROM votacao WHERE id_votacao = :id"));
    Query.ParamByName(QStringLiteral("id"), idVotacao);
    Query.Open();
    if (!Query.Eof() && !Query.FieldByName(QStringLiteral("QRcode")).IsNull()) {
      nulo = false;
      atual = BlobFieldToBytes(QStringLiteral("QRcode"));
    }
  }
  if (!nulo) return atual;
  QByteArray png = QRCodePngStream(texto, tamanhoPx);
  SaveQRCodeStreamToDB(idVotacao, png);
  Query.Close();
  return png;
}

// ---------------------------------------------------------------------------------------------
// TDtm: start-up

namespace {

// Why the data in the folder cannot be opened as they stand. Each reason is said in the first line of
// the reset question.
enum class TMotivoReset {
  BancoLegado,             // an unencrypted database of an earlier version
  ArquivoIlegivel,         // the database file cannot be read (damaged, or not a database)
  PastaDaChaveAusente,     // the key is stored, but the user's master key (or its folder) is missing
  ChaveDeOutroComputador,  // the key is stored, the master key is there, but it cannot read the key
  ChaveNaoGuardada,        // a database without its key in the settings
};

QString LinhaDoMotivo(TMotivoReset motivo) {
  switch (motivo) {
    case TMotivoReset::BancoLegado:
      return QStringLiteral("Detectamos dados de uma versão anterior do Ciranduvel nesta pasta");
    case TMotivoReset::ArquivoIlegivel:
      return QStringLiteral("O arquivo de dados do Ciranduvel nesta pasta não pode ser lido: está danificado ou é de outra instalação");
    case TMotivoReset::PastaDaChaveAusente: {
      QString pasta = protetor::PastaChaveMestra();
      if (pasta.endsWith(QLatin1Char('/'))) pasta.chop(1);
      return QStringLiteral("A chave de segurança deste usuário não foi encontrada (pasta ") + pasta +
             QStringLiteral(")");
    }
    case TMotivoReset::ChaveDeOutroComputador:
      return QStringLiteral("Os dados desta pasta vieram de outro computador ou usuário e não podem ser abertos aqui");
    case TMotivoReset::ChaveNaoGuardada:
      return QStringLiteral("A chave de segurança destes dados não está no arquivo de configurações");
  }
  return QString();
}

}  // namespace

bool ArquivoEhSQLiteSemCifra(const QString& caminho) {
  QFile f(caminho);
  if (!f.exists()) return false;
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray cab = f.read(16);
  static const char kCabecalho[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                      'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  return cab.size() >= 16 && std::memcmp(cab.constData(), kCabecalho, 16) == 0;
}

bool ErroDeBancoIlegivel(const QString& erro) {
  const QString t = erro.trimmed().toLower();
  static const char* const kTrechos[] = {"file is not a database", "not a database", "malformed",
                                         "wrong key",              "bad decrypt",    "file is encrypted"};
  for (const char* trecho : kTrechos)
    if (t.contains(QLatin1String(trecho))) return true;
  return false;
}

namespace {

// The question names the reason and what "Ok" does: the data stay as they are in the kept copy beside
// the data folder (the name it will have, for a move at momento) and the program starts empty.
bool ConfirmarResetDadosLocais(const QString& motivo, TMotivoReset razao, const QDateTime& momento) {
  const bool sim = Confirmar(LinhaDoMotivo(razao),
                             QStringLiteral("Os dados atuais serão guardados na pasta ") + NomePastaGuardada(momento) +
                                 QStringLiteral(", ao lado da pasta de dados,"),
                             QStringLiteral("e o Ciranduvel começará vazio. Deseja continuar?")) == 1;
  RegistrarLogSistema(QStringLiteral("db.legacy_reset_prompt"), QStringLiteral("Motivo: ") + motivo);
  return sim;
}

}  // namespace

namespace {

// Closes the database and moves the whole data folder aside (it stays as it was, in a sibling folder
// the program never reads again), so the start goes on with a fresh folder. Returns the text of the
// "db.reset_local" line, which names the kept folder; it is written once the new database holds the
// log. A failed move leaves everything in place and stops the start with its message.
QString ResetarBancoLocal(TDtm& dtm, const QString& motivo, const QDateTime& momento) {
  DesvincularLog();
  dtm.QueryLog.reset();
  dtm.Query.Close();
  if (dtm.conec.Connected()) dtm.conec.Close();
  QString erro;
  const QString guardada = GuardarPastaDados(&erro, momento);
  if (guardada.isEmpty()) throw std::runtime_error(erro.toStdString());
  PrepararPastaDados();
  return QStringLiteral("Reset local solicitado. Motivo: ") + motivo + QStringLiteral(". Dados anteriores guardados em ") +
         guardada;
}

[[noreturn]] void CancelarInstalacao(bool comMensagem) {
  if (comMensagem) {
    try {
      Mensagem(QStringLiteral("Você optou por NÃO apagar os dados locais"), QStringLiteral("Instalação cancelada"),
               QString());
    } catch (const std::exception&) {
    }
  }
  PedirTermino();
  EncerrarProcesso(0);
}

void LogFalhaChave() {
  RegistrarLogSistema(QStringLiteral("db.key_fail"),
                      QStringLiteral("Falha ao aplicar chave de segurança do banco de dados."));
}

// Reads the database key from the settings, making and storing a new one only when no key is stored
// and there is no database it could belong to (a stored key that cannot be unprotected counts as
// none). Returns false when a database exists but its key cannot be recovered; *razao then says why.
// A failed read of the settings decides nothing: it raises ErroLeituraIni and nothing is written.
bool ObterChave(const QString& caminhoBanco, QString& chave, TMotivoReset* razao) {
  const QString protegida = LerIniObrigatorio(QStringLiteral("Seguranca"), QStringLiteral("DBKey"));
  if (!protegida.isEmpty()) {
    chave = DesprotegerTexto(protegida, QString::fromLatin1(kEntropiaDBKey));
    if (!chave.isEmpty()) return true;
  }
  // A new key would never open the existing database: the reset question keeps it aside.
  const QFileInfo banco(caminhoBanco);
  if (banco.exists() && banco.size() > 0) {
    if (razao)
      *razao = protegida.isEmpty()                 ? TMotivoReset::ChaveNaoGuardada
               : !protetor::ChaveMestraPresente() ? TMotivoReset::PastaDaChaveAusente
                                                   : TMotivoReset::ChaveDeOutroComputador;
    return false;
  }
  chave = GerarHexAleatorio(32);
  const QString nova = ProtegerTexto(chave, QString::fromLatin1(kEntropiaDBKey), true);
  // A database made with a key that was not kept could never be opened again.
  QString relida;
  if (nova.isEmpty() || !GravarIni(QStringLiteral("Seguranca"), QStringLiteral("DBKey"), nova) ||
      LerIniEstado(QStringLiteral("Seguranca"), QStringLiteral("DBKey"), relida) != TLeituraIni::Lido ||
      relida != nova) {
    ApagarMemoria(chave);
    LogFalhaChave();
    throw ErroBanco("Falha ao aplicar chave de segurança do banco de dados.", SQLITE_AUTH);
  }
  return true;
}

bool ChaveValida(const QString& chave) {
  if (chave.size() != 64) return false;
  for (QChar c : chave)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
          (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
      return false;
  return true;
}

// Applies the key as SQLCipher's raw-key form x'<hex>'; no SQL text ever holds it.
void AplicarChave(TConexao& c, QString& chave) {
  QByteArray bruta;
  bruta.reserve(67);
  bruta.append("x'");
  for (QChar c : chave) bruta.append(static_cast<char>(c.unicode() & 0x7F));
  bruta.append('\'');
  const bool valida = ChaveValida(chave);
  ApagarMemoria(chave);
  int rc = SQLITE_MISUSE;
  if (valida) rc = sqlite3_key(c.Handle(), bruta.constData(), static_cast<int>(bruta.size()));
  ApagarMemoria(bruta);
  if (!valida) throw ErroBanco("Chave do banco de dados inválida.", SQLITE_MISUSE);
  if (rc != SQLITE_OK) LancarSqlite(c.Handle(), rc);
}

QString VersaoCifra(TConexao& c) {
  sqlite3_stmt* st = nullptr;
  QString versao;
  if (sqlite3_prepare_v2(c.Handle(), "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (p) versao = QString::fromUtf8(p).trimmed();
  }
  sqlite3_finalize(st);
  return versao;
}

}  // namespace

void TDtm::DataModuleCreate() {
  if (!InstanciaUnica()) {
    PedirTermino();
    EncerrarProcesso(0);
  }
  MostrarProgresso(QStringLiteral("Iniciando"), QString());
  InicializarCores();
  pastasarquivos();
  // This process holds the data folder: a temporary file of the writer there is a write that ended
  // before its rename, in an earlier run (a whole copy of the settings, key included).
  ApagarTemporariosDaPastaDados();
  registrarFrase_ = nullptr;
  if (FraseInicio) {
    TFraseInicio escolhida;
    try {
      escolhida = FraseInicio();
    } catch (...) {
      escolhida = TFraseInicio{};  // the box simply shows no phrase
    }
    registrarFrase_ = std::move(escolhida.registrar);
    AtualizarProgresso(QStringLiteral("Iniciando"), escolhida.frase);
  }
  bancodedados();
}

void TDtm::RegistrarFraseInicio() {
  const std::function<void()> registrar = std::exchange(registrarFrase_, nullptr);
  if (!registrar) return;
  try {
    registrar();
  } catch (...) {
    // Only the rotation of the phrases is lost.
  }
}

void TDtm::pastasarquivos() {
  PastaDados = CalcularPastaDados();
  if (PastaDados.isEmpty()) {
    ArquivoConfig.clear();
    throw std::runtime_error("Não foi possível determinar a pasta de dados (HOME ou XDG_DATA_HOME).");
  }
  PrepararPastaDados();
  ArquivoConfig = PastaDados + QStringLiteral("config.ini");
  // The first-start defaults, written only where nothing is stored (a failed read is not "nothing").
  const auto padrao = [](const QString& chave, const QString& valor) {
    QString atual;
    const TLeituraIni lido = LerIniEstado(QStringLiteral("Sistema"), chave, atual);
    if (lido == TLeituraIni::Ausente || (lido == TLeituraIni::Lido && atual.isEmpty()))
      GravarIni(QStringLiteral("Sistema"), chave, valor);
  };
  padrao(QStringLiteral("Intervalo"), QStringLiteral("0"));
  padrao(QStringLiteral("Novidades"), QStringLiteral("1"));
}

void TDtm::bancodedados() {
  QString caminho = PastaDados + QStringLiteral("data.crv");
  conec.DatabaseName = caminho;

  // The local data moved aside, the folder and its defaults prepared again, and a fresh path.
  // The question's answer: the time it was asked fixes the kept copy's name it gave.
  QString linhaReset;
  QDateTime momento;
  auto perguntar = [&](const QString& motivo, TMotivoReset razao) {
    momento = AgoraLocal();
    return ConfirmarResetDadosLocais(motivo, razao, momento);
  };
  auto recomecar = [&](const QString& motivo) {
    linhaReset = ResetarBancoLocal(*this, motivo, momento);
    pastasarquivos();
    caminho = PastaDados + QStringLiteral("data.crv");
    conec.DatabaseName = caminho;
  };

  if (ArquivoEhSQLiteSemCifra(caminho)) {
    const QString motivo = QStringLiteral("banco_legado_sqlite_puro");
    if (!perguntar(motivo, TMotivoReset::BancoLegado)) CancelarInstalacao(true);
    recomecar(motivo);
  }

  bool resetFeito = false;
  for (;;) {
    // Key, before anything touches the file.
    QString chave;
    TMotivoReset razao = TMotivoReset::ChaveNaoGuardada;
    if (!ObterChave(caminho, chave, &razao)) {
      const QString motivo = QStringLiteral("chave_indisponivel");
      // A master key that is there but refused (for example its permissions were changed) is not a
      // lost key: the data stays and the program stops until the file is put right.
      if (resetFeito || protetor::ChaveMestraRecusada()) {
        LogFalhaChave();
        throw ErroBanco("Falha ao aplicar chave de segurança do banco de dados.", SQLITE_AUTH);
      }
      if (!perguntar(motivo, razao)) CancelarInstalacao(true);
      resetFeito = true;
      recomecar(motivo);
      continue;
    }

    // Open.
    try {
      conec.Open();
    } catch (const ErroBanco& e) {
      ApagarMemoria(chave);
      const QString erro = QString::fromUtf8(e.what());
      if (!resetFeito && ErroDeBancoIlegivel(erro)) {
        resetFeito = true;
        const QString motivo = QStringLiteral("erro_open: ") + erro;
        if (!perguntar(motivo, TMotivoReset::ArquivoIlegivel)) CancelarInstalacao(false);
        recomecar(motivo);
        continue;
      }
      RegistrarLogSistema(QStringLiteral("db.open_fail"),
                          QStringLiteral("Não foi possível abrir o banco de dados local: ") + erro);
      throw;
    }
    sqlite3_exec(conec.Handle(), "PRAGMA cipher_log_source = NONE", nullptr, nullptr, nullptr);

    try {
      AplicarChave(conec, chave);
    } catch (const ErroBanco&) {
      LogFalhaChave();
      throw;
    }

    // Cipher.
    if (VersaoCifra(conec).isEmpty()) {
      const std::string texto = "Falha ao inicializar criptografia do banco de dados: PRAGMA cipher_version sem resposta";
      RegistrarLogSistema(QStringLiteral("db.cipher_fail"), QString::fromStdString(texto));
      throw ErroBanco(texto, SQLITE_ERROR);
    }

    // Proof of the key: the first read of the file.
    try {
      conec.ExecuteDirect(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const ErroBanco& e) {
      const QString erro = QString::fromUtf8(e.what());
      LogFalhaChave();
      if (!resetFeito && ErroDeBancoIlegivel(erro)) {
        resetFeito = true;
        const QString motivo = QStringLiteral("erro_open: ") + erro;
        if (!perguntar(motivo, TMotivoReset::ArquivoIlegivel)) CancelarInstalacao(false);
        recomecar(motivo);
        continue;
      }
      throw;
    }
    break;
  }

  if (!QueryLog) QueryLog = std::make_unique<TQuery>(&conec, &Trans);
  VincularLog(QueryLog.get(), &Trans);

  VerificarSchema();

  if (!Trans.Active()) Trans.StartTransaction();
  try {
    for (const char* sql : kComandosSchema) Es(QString::fromUtf8(sql));
    GravarVersaoSchema(kVersaoSchema);
    if (Trans.Active()) Trans.Commit();
  } catch (const std::exception& e) {
    DesfazerSemFalhar(Trans);
    RegistrarLogSistema(QStringLiteral("db.schema_fail"),
                        QStringLiteral("Falha ao preparar estrutura do banco de dados: ") + QString::fromUtf8(e.what()));
    throw;
  }
  if (!linhaReset.isEmpty()) RegistrarLogSistema(QStringLiteral("db.reset_local"), linhaReset);
}

void TDtm::DataModuleDestroy() {
  if (QueryLog) DesvincularLog();
  Query.Close();
  QueryLog.reset();
  DesfazerSemFalhar(Trans);
  conec.Close();
}
