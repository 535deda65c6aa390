// ciranduvel-bench, voters:
//   importacao_100k_s    median time of a voter import of a 100 000-line UTF-8 file (50 groups in mixed
//                        case, 25 of them already in the election, distinct documents), from reading the
//                        file to the commit: the election's documents, the check, the one-transaction store
//   importacao_raw_s     the same rows and new groups inserted with the plain sqlite3 API, one prepared
//                        statement each, one transaction, on an encrypted file in the same folder with the
//                        same journal and synchronous settings
//   importacao_ratio     importacao_100k_s / importacao_raw_s
//   listaeleitor_100k_ms median time to fill and sort the voters grid with all 100 000 voters (offscreen)
#include <sqlite3.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "admin/tela_eleitores.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uimportacao.h"
#include "core/upastas.h"
#include "core/uschema.h"
#include "bench/apoio_bench.h"
#include "bench/registro.h"

namespace {

constexpr int kLinhas = 100000;
constexpr int kGrupos = 50;

void ExecOuFalha(sqlite3* db, const std::string& sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
    const std::string m = erro ? erro : "?";
    sqlite3_free(erro);
    throw std::runtime_error(m);
  }
}

// Group i as the file spells it: alternating case, so that half of them match existing groups only
// without regard to case.
QString GrupoDoArquivo(int i) {
  const QString nome = QStringLiteral("Turma %1 Ciências").arg(i, 2, 10, QLatin1Char('0'));
  return i % 2 ? nome.toUpper() : nome.toLower();
}

QByteArray ArquivoDeEleitores(int base) {
  QByteArray b;
  b.reserve(kLinhas * 48);
  for (int i = 0; i < kLinhas; ++i) {
    b += QStringLiteral("Eleitor %1 da Silva;%2;%3\r\n")
             .arg(i)
             .arg(static_cast<qint64>(base) + i)
             .arg(GrupoDoArquivo(i % kGrupos))
             .toUtf8();
  }
  return b;
}

qint64 NovaEleicaoComGrupos(TDtm& d, int n) {
  d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status) VALUES (:u, 'Bench', 0)"),
      {{QStringLiteral("u"), QStringLiteral("bench-eleitores-%1").arg(n)}});
  const qint64 v = d.Query.UltimoIdInserido();
  // 25 of the file's 50 groups already there, in their own spelling.
  for (int i = 0; i < kGrupos; i += 2)
    d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 2)"),
        {{QStringLiteral("v"), v}, {QStringLiteral("n"), QStringLiteral("Turma %1 Ciências").arg(i, 2, 10, QLatin1Char('0'))}});
  return v;
}

// The plain-API side: the rows already split, the new groups and voters inserted with one prepared
// statement each in one transaction. Seconds.
double ImportacaoPura(sqlite3* db, const std::vector<TLinhaImportacao>& linhas, qint64 v) {
  QElapsedTimer t;
  t.start();
  ExecOuFalha(db, "BEGIN");
  sqlite3_stmt* g = nullptr;
  sqlite3_stmt* e = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO grupo (id_votacao, nome, peso) VALUES (?1, ?2, 1)", -1, &g, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO eleitor (id_votacao, id_grupo, nome, documento) VALUES (?1, ?2, ?3, ?4)", -1, &e,
                     nullptr);
  QHash<QString, qint64> grupos;
  for (int i = 0; i < kGrupos; i += 2) grupos.insert(GrupoDoArquivo(i).toCaseFolded(), i + 1);
  for (const TLinhaImportacao& l : linhas) {
    const QString chave = l.grupo.toCaseFolded();
    auto it = grupos.constFind(chave);
    qint64 idGrupo;
    if (it == grupos.constEnd()) {
      const QByteArray nome = l.grupo.toUtf8();
      sqlite3_bind_int64(g, 1, v);
      sqlite3_bind_text(g, 2, nome.constData(), static_cast<int>(nome.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(g) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(g);
      idGrupo = sqlite3_last_insert_rowid(db);
      grupos.insert(chave, idGrupo);
    } else {
      idGrupo = it.value();
    }
    const QByteArray nome = l.nome.toUtf8(), doc = l.documento.toUtf8();
    sqlite3_bind_int64(e, 1, v);
    sqlite3_bind_int64(e, 2, idGrupo);
    sqlite3_bind_text(e, 3, nome.constData(), static_cast<int>(nome.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(e, 4, doc.constData(), static_cast<int>(doc.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(e) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(e);
  }
  sqlite3_finalize(g);
  sqlite3_finalize(e);
  ExecOuFalha(db, "COMMIT");
  return t.nsecsElapsed() / 1e9;
}

int BenchEleitores() {
  try {
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    const QString journal = Pragma(d.conec.Handle(), "PRAGMA journal_mode");
    const QString sincrono = Pragma(d.conec.Handle(), "PRAGMA synchronous");

    // The encrypted file of the plain side, next to the program's database.
    const QByteArray caminhoPuro = QFile::encodeName(PastaDados + QStringLiteral("eleitores_puro.db"));
    QFile::remove(QString::fromLocal8Bit(caminhoPuro));
    sqlite3* db = nullptr;
    if (sqlite3_open(caminhoPuro.constData(), &db) != SQLITE_OK) throw std::runtime_error("sqlite3_open falhou");
    const std::string chave = "x'" + std::string(64, 'a') + "'";
    sqlite3_key(db, chave.data(), static_cast<int>(chave.size()));
    ExecOuFalha(db, "PRAGMA journal_mode = " + journal.toStdString());
    ExecOuFalha(db, "PRAGMA synchronous = " + sincrono.toStdString());
    for (const char* sql : kComandosSchema) ExecOuFalha(db, sql);

    const QString arquivo = PastaDados + QStringLiteral("eleitores_bench.csv");
    std::vector<double> modulo, puro;
    qint64 ultima = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
      {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("não foi possível gravar o arquivo CSV");
        f.write(ArquivoDeEleitores(1000000 * (rodada + 1)));
      }
      const qint64 v = NovaEleicaoComGrupos(d, rodada);
      QElapsedTimer t;
      t.start();
      QFile f(arquivo);
      if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("não foi possível ler o arquivo CSV");
      const QByteArray bytes = f.readAll();
      const TExameCsv exame = ExaminarCsv(bytes, DocumentosDaVotacao(v));
      if (!exame.Aceito() || exame.validas.size() != static_cast<size_t>(kLinhas))
        throw std::runtime_error("arquivo de teste recusado");
      SalvarEleitoresGrupos(v, exame.validas);
      modulo.push_back(t.nsecsElapsed() / 1e9);

      ExecOuFalha(db, "DELETE FROM eleitor; DELETE FROM grupo; DELETE FROM votacao");
      ExecOuFalha(db, "INSERT INTO votacao (id_votacao, uuid_votacao, titulo_votacao, status) VALUES (1, 'u', 'Bench', 0)");
      for (int i = 0; i < kGrupos; i += 2)
        ExecOuFalha(db, "INSERT INTO grupo (id_grupo, id_votacao, nome, peso) VALUES (" + std::to_string(i + 1) +
                            ", 1, 'g', 2)");
      puro.push_back(ImportacaoPura(db, exame.validas, 1));
      ultima = v;
    }
    sqlite3_close(db);
    QFile::remove(arquivo);

    // The voters grid with every voter of the last election.
    std::vector<double> grade;
    {
      Atual = TContextoVotacao{};
      Atual.VotacaoAtualId = ultima;
      Atual.TelaCarregada = true;
      QWidget painel;
      painel.resize(834, 640);
      TTelaEleitores tela(nullptr, &painel);
      tela.Cgru->addItem(QStringLiteral("Todos os grupos"));
      tela.Cgru->setCurrentIndex(0);
      for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        tela.listaeleitor();
        grade.push_back(t.nsecsElapsed() / 1e6);
      }
      if (tela.TabEleitor->rowCount() != kLinhas) throw std::runtime_error("grade incompleta");
      Atual = TContextoVotacao{};
    }

    const double a = Mediana(modulo), b = Mediana(puro);
    std::printf("importacao_100k_s: %.3f\n", a);
    std::printf("importacao_raw_s: %.3f\n", b);
    std::printf("importacao_ratio: %.3f\n", a / b);
    std::printf("listaeleitor_100k_ms: %.1f\n", Mediana(grade));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "eleitores: %s\n", e.what());
    return 1;
  }
  return 0;
}

const TRegistroBench registro("eleitores", BenchEleitores);

}  // namespace
