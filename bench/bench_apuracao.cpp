// ciranduvel-bench, vote tally:
//   apuracao_1m_ms          median time of the tally service over 1 000 000 votes of one election (another
//                           election of 100 000 votes in the same file): 5 positions of 10 candidates, 50
//                           groups of weights 1 to 5, identification on, every group chosen, weighted,
//                           percentages over all votes; every position's table and summary and the
//                           election's summary
//   apuracao_raw_ms         the grouped query "SELECT id_cargo, id_concorrente, tipo_voto, id_grupo, COUNT(*)
//                           ... GROUP BY" those four, every row stepped with the plain sqlite3 API
//   apuracao_ratio          apuracao_1m_ms / apuracao_raw_ms
//   apuracao_leitura_ms     the same four columns of the election's rows only read (no grouping)
//   apuracao_leitura_ratio  apuracao_1m_ms / apuracao_leitura_ms
//   apuracao_tabela_ms      median time to build one position's table from a finished tally
//   apuracao_votos_contados votes the tally counted (1 000 000: every row of the election read)
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "core/uapuracao.h"
#include "core/udat.h"
#include "bench/apoio_bench.h"
#include "bench/registro.h"

namespace {

// Runs sql; throws with the engine's message on failure.
void ExecApuracao(sqlite3* db, const char* sql) {
  // The engine's message is copied into m before it is freed, then carried in the exception.
  // Nothing is printed here.
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    const std::string m = erro ? erro : "?";
    sqlite3_free(erro);
    throw std::runtime_error(m);
  }
}

// Ids created by Montar: concorrentes[c] holds the ten candidate ids of cargos[c], and grupos
// holds all 50 groups.
struct TEleicaoBench {
  qint64 id = 0;
  std::vector<qint64> cargos;
  std::vector<std::vector<qint64>> concorrentes;
  std::vector<qint64> grupos;
};

// Builds one whole election inside a single transaction. Both lambdas share st.
TEleicaoBench Montar(sqlite3* db, int n, int votos, std::mt19937& rng) {
  TEleicaoBench e;
  sqlite3_stmt* st = nullptr;
  // The previous statement is finalized before the next one is prepared, so only one is open at a
  // time. A failure throws with the connection's message.
  auto preparar = [&](const char* sql) {
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  };
  // The step must return DONE. The reset keeps the bindings so the statement can be reused, and
  // the new rowid is returned.
  auto passo = [&]() {
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(st);
    return static_cast<qint64>(sqlite3_last_insert_rowid(db));
  };
  ExecApuracao(db, "BEGIN");
  preparar("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, duracao_votacao) "
           "VALUES (?, ?, 2, 1, 3725)");
  // n keeps the two elections' uuids apart: "bench-1" and "bench-2".
  const std::string uuid = "bench-" + std::to_string(n);
  sqlite3_bind_text(st, 1, uuid.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, ("Eleição " + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
  e.id = passo();
  preparar("INSERT INTO grupo (id_votacao, nome, peso) VALUES (?, ?, ?)");
  for (int g = 0; g < 50; ++g) {
    sqlite3_bind_int64(st, 1, e.id);
    sqlite3_bind_text(st, 2, ("Grupo " + std::to_string(g)).c_str(), -1, SQLITE_TRANSIENT);
    // Weights run from 1 to 5 in a cycle: g=0 gives 1, g=4 gives 5, g=5 gives 1 again. Each weight
    // is held by ten groups.
    sqlite3_bind_int(st, 3, 1 + g % 5);
    e.grupos.push_back(passo());
  }
  // The position insert is prepared again on every pass because st was last used for the candidate
  // inserts.
  for (int c = 0; c < 5; ++c) {
    preparar("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, repetir) "
             "VALUES (?, ?, 2, 2, 1, ?, 0)");
    sqlite3_bind_int64(st, 1, e.id);
    sqlite3_bind_text(st, 2, ("Cargo " + std::to_string(c)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, c + 1);
    e.cargos.push_back(passo());
    e.concorrentes.emplace_back();
    preparar("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (?, ?, ?, '')");
    for (int k = 0; k < 10; ++k) {
      sqlite3_bind_int64(st, 1, e.cargos.back());
      sqlite3_bind_text(st, 2, std::to_string(10 + k).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, ("Concorrente " + std::to_string(k)).c_str(), -1, SQLITE_TRANSIENT);
      e.concorrentes.back().push_back(passo());
    }
  }
  preparar("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
           "VALUES (?, ?, ?, ?, 1, ?)");
  std::uniform_int_distribution<int> g50(0, 49), k10(0, 9), t100(0, 99);
  qint64 grupo = e.grupos[0];
  for (int i = 0; i < votos; ++i) {
    const int c = i % 5;  // a voter casts the five positions in turn
    // A group is drawn only at the first of each five votes, so one voter's five votes share a
    // group. For example, i=0..4 share one group and i=5 draws a new one.
    if (c == 0) grupo = e.grupos[static_cast<size_t>(g50(rng))];
    const int t = t100(rng);
    sqlite3_bind_int64(st, 1, e.id);
    sqlite3_bind_int64(st, 2, grupo);
    sqlite3_bind_int64(st, 3, e.cargos[static_cast<size_t>(c)]);
    // t runs from 0 to 99: 0..89 give a valid vote (90 %), 90..94 a blank vote and 95..99 a null
    // vote (5 % each).
    if (t < 90) {
      sqlite3_bind_int64(st, 4, e.concorrentes[static_cast<size_t>(c)][static_cast<size_t>(k10(rng))]);
      sqlite3_bind_text(st, 5, "valido", -1, SQLITE_STATIC);
    } else {
      sqlite3_bind_null(st, 4);
      sqlite3_bind_text(st, 5, t < 95 ? "branco" : "nulo", -1, SQLITE_STATIC);
    }
    passo();
  }
  sqlite3_finalize(st);
  ExecApuracao(db, "COMMIT");
  return e;
}

// The grouped baseline. The timed span includes preparing the statement. The counts are added to
// soma, so the rows stepped cannot be skipped and they sum to the election's vote count.
double Agrupada(sqlite3* db, qint64 v, qint64& soma) {
  QElapsedTimer t;
  t.start();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id_cargo, id_concorrente, tipo_voto, id_grupo, COUNT(*) FROM voto WHERE id_votacao = ? "
                     "GROUP BY id_cargo, id_concorrente, tipo_voto, id_grupo",
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, v);
  while (sqlite3_step(st) == SQLITE_ROW) soma += sqlite3_column_int64(st, 4);
  sqlite3_finalize(st);
  return t.nsecsElapsed() / 1e6;
}

double Leitura(sqlite3* db, qint64 v, qint64& soma) {
  QElapsedTimer t;
  t.start();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT id_cargo, id_concorrente, tipo_voto, id_grupo FROM voto WHERE id_votacao = ?", -1,
                     &st, nullptr);
  sqlite3_bind_int64(st, 1, v);
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Every column read is folded into soma, including the first byte of tipo, so each value is
    // really fetched.
    soma += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 3);
    const unsigned char* tipo = sqlite3_column_text(st, 2);
    soma += tipo ? tipo[0] : 0;
  }
  sqlite3_finalize(st);
  return t.nsecsElapsed() / 1e6;
}

int BenchApuracao() {
  int rc = 0;
  try {
    TDtm d;
    // The global Dtm points at this local object while the bench runs.
    Dtm = &d;
    d.DataModuleCreate();
    sqlite3* db = d.conec.Handle();
    // A fixed seed gives the same data on every run.
    std::mt19937 rng(20260315);
    const TEleicaoBench grande = Montar(db, 1, 1000000, rng);
    // The second election adds only rows that the queries' id_votacao filter has to pass over.
    Montar(db, 2, 100000, rng);

    TEscolhasApuracao escolhas;
    escolhas.idVotacao = grande.id;
    escolhas.grupos = grande.grupos;
    escolhas.pesos = true;
    escolhas.percentuaisSobreValidos = false;

    // Each timed result is added to controle, which is printed only if it is 0. This keeps the
    // measured work in use.
    qint64 controle = 0;
    auto servico = [&]() {
      QElapsedTimer t;
      t.start();
      const TApuracao a = TApuracao::Apurar(escolhas);
      for (const auto& tab : a.Tabelas()) controle += tab.validos + static_cast<qint64>(tab.linhas.size());
      for (const qint64 c : a.Cargos()) controle += a.Resumo(c).total;
      controle += a.Resumo().total;
      return t.nsecsElapsed() / 1e6;
    };
    // The first run is thrown away, so no side is timed against a cold cache.
    servico();  // warm-up of the file and the page cache
    std::vector<double> s, g, l, razaoG, razaoL;
    // The three sides take turns at going first, so none always reads right after another.
    for (int i = 0; i < 9; ++i) {
      double a = 0, b = 0, c = 0;
      if (i % 3 == 0) {
        a = servico();
        b = Agrupada(db, grande.id, controle);
        c = Leitura(db, grande.id, controle);
      } else if (i % 3 == 1) {
        c = Leitura(db, grande.id, controle);
        a = servico();
        b = Agrupada(db, grande.id, controle);
      } else {
        b = Agrupada(db, grande.id, controle);
        c = Leitura(db, grande.id, controle);
        a = servico();
      }
      s.push_back(a);
      g.push_back(b);
      l.push_back(c);
      // A ratio is taken in each round, and the median of those ratios is printed, not the ratio
      // of the two medians.
      razaoG.push_back(a / b);
      razaoL.push_back(a / c);
    }
    // One finished tally is built once, and then 101 tables are built from it in turn over the
    // five positions. 101 is odd, so the median is a single sample.
    const TApuracao pronta = TApuracao::Apurar(escolhas);
    std::vector<double> tab;
    for (int i = 0; i < 101; ++i) {
      QElapsedTimer t;
      t.start();
      controle += static_cast<qint64>(pronta.Tabela(grande.cargos[static_cast<size_t>(i % 5)]).linhas.size());
      tab.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("apuracao_1m_ms: %.1f\n", Mediana(s));
    std::printf("apuracao_raw_ms: %.1f\n", Mediana(g));
    std::printf("apuracao_ratio: %.3f\n", Mediana(razaoG));
    std::printf("apuracao_leitura_ms: %.1f\n", Mediana(l));
    std::printf("apuracao_leitura_ratio: %.3f\n", Mediana(razaoL));
    std::printf("apuracao_tabela_ms: %.4f\n", Mediana(tab));
    // The summary total of the finished tally is printed, which is every vote row of the large
    // election.
    std::printf("apuracao_votos_contados: %lld\n", static_cast<long long>(pronta.Resumo().total));
    if (controle == 0) std::printf("apuracao_controle: 0\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "apuracao: %s\n", e.what());
    rc = 1;
  }
  return rc;
}

// Registers the bench under "apuracao" when static objects are initialized.
const TRegistroBench registro("apuracao", BenchApuracao);

}  // namespace
