// ciranduvel-bench: speed of the encrypted data store.
//   open_ms            median time to open an existing database through the data module (key,
//                      cipher and key checks, schema check and schema statements)
//   voto_commit_ratio  time per vote row inserted and committed through the data module, divided by
//                      the same on an unencrypted file with the plain sqlite3 API (same folder, same
//                      journal mode and synchronous setting); the _nosync lines repeat it with
//                      synchronous = OFF to show the cost of the cipher and the wrapper alone
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/udat.h"
#include "core/uschema.h"
#include "bench/apoio_bench.h"
#include "bench/registro.h"

namespace {

const char kInsereVoto[] =
    "INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
    "VALUES (:v, :g, :c, :k, :o, :t)";

// Milliseconds per row through the data module, each row its own committed change.
double VotosPeloModulo(TDtm& d, int linhas, int base) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < linhas; ++i) {
    d.E(QString::fromLatin1(kInsereVoto), {{QStringLiteral("v"), 1},
                                           {QStringLiteral("g"), 1},
                                           {QStringLiteral("c"), 1 + (i % 3)},
                                           {QStringLiteral("k"), 10 + (i % 7)},
                                           {QStringLiteral("o"), base + i},
                                           {QStringLiteral("t"), QStringLiteral("valido")}});
  }
  return t.nsecsElapsed() / 1e6 / linhas;
}

// The same rows with the plain API: one prepared statement, each row committed on its own.
double VotosSqlitePuro(sqlite3* db, int linhas, int base) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kInsereVoto, -1, &st, nullptr);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < linhas; ++i) {
    sqlite3_bind_int64(st, 1, 1);
    sqlite3_bind_int64(st, 2, 1);
    sqlite3_bind_int64(st, 3, 1 + (i % 3));
    sqlite3_bind_int64(st, 4, 10 + (i % 7));
    sqlite3_bind_int64(st, 5, base + i);
    sqlite3_bind_text(st, 6, "valido", -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
  const double ms = t.nsecsElapsed() / 1e6 / linhas;
  sqlite3_finalize(st);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  // A GUI application (fonts, painting, widgets) on the offscreen platform unless one was chosen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Each figure line leaves whole and in its turn, never cut by a message on stderr.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  SepararMensagensQt();
  // The folders of the application itself (its runtime folder), for the whole run.
  const TPastasXdgBench doProcesso;
  if (!doProcesso.Valida()) {
    std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
    return 1;
  }
  QApplication app(argc, argv);

  try {
    const TPastasXdgBench raiz;
    if (!raiz.Valida()) {
      std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
      return 1;
    }
    {
      TDtm primeiro;  // first start: creates folder, key and database
      Dtm = &primeiro;
      primeiro.DataModuleCreate();
    }

    // open_ms
    std::vector<double> aberturas;
    for (int i = 0; i < 21; ++i) {
      TDtm d;
      Dtm = &d;
      QElapsedTimer t;
      t.start();
      d.DataModuleCreate();
      aberturas.push_back(t.nsecsElapsed() / 1e6);
    }

    // voto_commit_ratio
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    const QString journal = Pragma(d.conec.Handle(), "PRAGMA journal_mode");
    const QString sincrono = Pragma(d.conec.Handle(), "PRAGMA synchronous");

    const QByteArray puro = QFile::encodeName(raiz.Raiz() + QStringLiteral("/data/puro.db"));
    sqlite3* db = nullptr;
    if (sqlite3_open(puro.constData(), &db) != SQLITE_OK) throw std::runtime_error("sqlite3_open falhou");
    sqlite3_exec(db, ("PRAGMA journal_mode = " + journal.toStdString()).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("PRAGMA synchronous = " + sincrono.toStdString()).c_str(), nullptr, nullptr, nullptr);
    for (const char* sql : kComandosSchema) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);

    // Rounds of a few rows each, alternating the two sides so that both see the same disk.
    auto medir = [&](int rodadas, int linhas, int base, std::vector<double>& modulo, std::vector<double>& direto) {
      std::vector<double> razoes;
      for (int r = 0; r < rodadas; ++r) {
        const double a = VotosPeloModulo(d, linhas, base + r * linhas);
        const double b = VotosSqlitePuro(db, linhas, base + r * linhas);
        modulo.push_back(a);
        direto.push_back(b);
        razoes.push_back(a / b);
      }
      return Mediana(razoes);
    };
    VotosPeloModulo(d, 20, 0);  // warm-up of both files
    VotosSqlitePuro(db, 20, 0);
    std::vector<double> modulo, direto;
    const double razao = medir(40, 10, 100, modulo, direto);

    // The same without waiting for the disk: what the cipher and the wrapper cost by themselves.
    d.conec.ExecuteDirect(QStringLiteral("PRAGMA synchronous = OFF"));
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    std::vector<double> moduloSemSync, diretoSemSync;
    const double razaoSemSync = medir(20, 100, 100000, moduloSemSync, diretoSemSync);
    sqlite3_close(db);

    std::printf("open_ms: %.3f\n", Mediana(aberturas));
    std::printf("open_ms_min: %.3f\n", *std::min_element(aberturas.begin(), aberturas.end()));
    std::printf("voto_commit_ms: %.4f\n", Mediana(modulo));
    std::printf("voto_commit_plain_ms: %.4f\n", Mediana(direto));
    std::printf("voto_commit_ratio: %.3f\n", razao);
    std::printf("voto_commit_nosync_ms: %.4f\n", Mediana(moduloSemSync));
    std::printf("voto_commit_nosync_plain_ms: %.4f\n", Mediana(diretoSemSync));
    std::printf("voto_commit_nosync_ratio: %.3f\n", razaoSemSync);
    std::printf("journal_mode: %s\n", qUtf8Printable(journal));
    std::printf("synchronous: %s\n", qUtf8Printable(sincrono));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    return 1;
  }
  // The figures of the other areas (bench_<area>.cpp), each on temporary folders of its own.
  return RodarBenchsRegistrados() == 0 ? 0 : 1;
}
