/*
 * Supports the benches. Each registered bench runs inside its own TPastasXdgBench. That object
 * saves the XDG variables and the program's folder paths, points XDG at a new temporary tree, and
 * puts everything back when it is destroyed. The file also provides dialogs that print instead of
 * asking, statistics over a sorted copy of the samples, small sqlite3 helpers used to fill vote
 * rows in bulk, and a generator of JPEG photos with detail.
 */
#include "bench/apoio_bench.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/udat.h"
#include "core/uinstancia.h"
#include "core/upastas.h"
#include "bench/registro.h"

namespace {

// These are the three variables saved and restored; they must be the same three that
// PrepararPastasXdg sets.
const char* const kVariaveisXdg[] = {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};

// The offscreen platform's notices of what its windows cannot do (raise(), propagateSizeHints(),
// setParent), one at nearly every window shown, say nothing of the run and are dropped.
void MensagemQt(QtMsgType, const QMessageLogContext&, const QString& texto) {
  // Lines with this prefix are dropped. All others go to stderr as "qt: <text>", so stdout carries
  // only the figures.
  if (texto.startsWith(QLatin1String("This plugin does not support "))) return;
  std::fprintf(stderr, "qt: %s\n", qUtf8Printable(texto));
}

}  // namespace

void PrepararPastasXdg(const QString& raiz) {
  for (const char* sub : {"data", "state", "run"}) QDir(raiz).mkpath(QString::fromLatin1(sub));
  // run/ gets owner-only read, write and execute rights, which the XDG base directory rules
  // require of XDG_RUNTIME_DIR.
  QFile::setPermissions(raiz + QStringLiteral("/run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_DATA_HOME", (raiz + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_STATE_HOME", (raiz + QStringLiteral("/state")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", (raiz + QStringLiteral("/run")).toUtf8());
}

// Members start in declaration order, so PastaDados and ArquivoConfig are copied before anything
// changes them. QTemporaryDir replaces XXXXXX with random characters.
TPastasXdgBench::TPastasXdgBench()
    : pastaDados_(PastaDados), arquivoConfig_(ArquivoConfig),
      raiz_(QDir::tempPath() + QStringLiteral("/ciranduvel-bench-XXXXXX")) {
  for (const char* v : kVariaveisXdg)
    variaveis_.emplace_back(v, qEnvironmentVariableIsSet(v) ? std::optional<QByteArray>(qgetenv(v)) : std::nullopt);
  // If the folder could not be created, nothing is prepared and Valida() returns false.
  if (raiz_.isValid()) PrepararPastasXdg(raiz_.path());
}

TPastasXdgBench::~TPastasXdgBench() {
  // The instance lock is released while XDG still points at the temporary tree. After the body
  // runs, raiz_ is destroyed and removes the folder.
  LiberarInstancia();
  for (const auto& [v, valor] : variaveis_) {
    if (valor) qputenv(v, *valor);
    else qunsetenv(v);
  }
  PastaDados = pastaDados_;
  ArquivoConfig = arquivoConfig_;
}

QtMessageHandler SepararMensagensQt() { return qInstallMessageHandler(MensagemQt); }

int RodarBenchsRegistrados() {
  int falhas = 0;
  // Each bench gets a new set of folders, and they are removed before the next bench starts. A
  // bench that returns anything other than 0, or whose folder fails, counts as one failure.
  for (const auto& b : BenchsRegistrados()) {
    TPastasXdgBench pastas;
    if (!pastas.Valida()) {
      std::fprintf(stderr, "%s: não foi possível criar a pasta temporária\n", b.nome);
      ++falhas;
      continue;
    }
    falhas += b.fn() != 0;
  }
  return falhas;
}

void TDialogosBench::Mensagem(const QString& l1, const QString&, const QString&) {
  if (imprimirMensagens_) std::fprintf(stderr, "mensagem: %s\n", qUtf8Printable(l1));
}

void TDialogosBench::MostrarErro(const QString& t) { std::fprintf(stderr, "erro: %s\n", qUtf8Printable(t)); }

double Percentil(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  // Nearest rank: the index is p*(n-1) rounded, capped at the last element. For example, n=9 and
  // p=0.95 give 7.6+0.5, which becomes 8, the maximum.
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  // For example, n=4 gives the mean of v[1] and v[2], and n=5 gives v[2].
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double ValorDoMeio(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // For example, n=4 gives v[2], the upper of the two middle values.
  return v.empty() ? 0 : v[v.size() / 2];
}

QString Pragma(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  QString r;
  // Returns an empty string when preparation fails or there is no row. sqlite3_finalize does
  // nothing when given a null statement.
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return r;
}

void Exec(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  // The engine's message is printed together with the SQL and freed before the exception is
  // thrown.
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s (%s)\n", erro ? erro : "?", sql);
    sqlite3_free(erro);
    throw std::runtime_error("sqlite");
  }
}

void EncherVotos(sqlite3* db, qint64 votacao, qint64 cargo, qint64 concorrente, qint64 grupo, int n,
                 const char* tipo) {
  // All n inserts share one transaction and one prepared statement. The statement is reset and
  // every value bound again on each pass, with ordem_slot 1 and a fixed timestamp.
  Exec(db, "BEGIN");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO voto (id_votacao, id_cargo, ordem_slot, id_concorrente, id_grupo, tipo_voto, data_hora) "
                     "VALUES (?, ?, 1, ?, ?, ?, '2026-03-10 10:00:00')",
                     -1, &st, nullptr);
  for (int i = 0; i < n; ++i) {
    sqlite3_bind_int64(st, 1, votacao);
    sqlite3_bind_int64(st, 2, cargo);
    // A concorrente of 0 stores NULL, as blank and null votes have no candidate.
    if (concorrente)
      sqlite3_bind_int64(st, 3, concorrente);
    else
      sqlite3_bind_null(st, 3);
    sqlite3_bind_int64(st, 4, grupo);
    sqlite3_bind_text(st, 5, tipo, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
}

std::vector<qint64> CriarCargos(TDtm& d, qint64 votacao) {
  std::vector<qint64> cargos;
  // The first position allows 3 votes and the second 1; their display order is 0 and 1.
  for (int c = 0; c < 2; ++c) {
    d.E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                       "repetir) VALUES (:v, :n, 2, 1, :q, :o, 0)"),
        {{QStringLiteral("v"), votacao}, {QStringLiteral("n"), QStringLiteral("Cargo %1").arg(c)},
         {QStringLiteral("q"), c == 0 ? 3 : 1}, {QStringLiteral("o"), c}});
    // The position's id is read right after its insert, before the candidate inserts change the
    // last inserted id.
    cargos.push_back(d.Query.UltimoIdInserido());
    for (int k = 10; k < 20; ++k)
      d.E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, :n, 'Nome', '')"),
          {{QStringLiteral("c"), cargos.back()}, {QStringLiteral("n"), QString::number(k)}});
  }
  return cargos;
}

QByteArray FotoDeCamera(int semente) {
  QImage img(960, 540, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, qRgb((x * 7 + semente * 31) & 0xFF, (y * 3 + x / 5) & 0xFF, (x * y / 97 + semente) & 0xFF));
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG", 85);
  return b;
}
