// The local event log: what a line stores, how it is listed and deleted, and how it lives with the
// shared transaction and other threads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <memory>
#include <thread>

#include "core/udat.h"
#include "core/ulog.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class Log : public ::testing::Test {
 protected:
  // Each test starts from a fresh database, an empty log table and no dialog lines recorded.
  void SetUp() override {
    apoio::NovoBanco(dtm);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    dt.d.linhas.clear();
  }
  void TearDown() override { apoio::FecharBanco(dtm); }
  // Runs the query and reads the first column of its first row as an integer, as a count(*) needs.
  qint64 Contar(const QString& sql) {
    dtm->P(sql);
    return dtm->Query.Field(0).AsInteger();
  }
  qint64 Linhas() { return Contar(QStringLiteral("SELECT count(*) FROM log_local")); }
  // A line with a given age, written straight into the table.
  void LinhaComIdade(qint64 origem, const QString& detalhe, int diasAtras) {
    // Bypasses RegistrarLog so the timestamp can be set in the past, with the same format the log
    // writes.
    dtm->E(QStringLiteral("INSERT INTO log_local (id_origem, data_hora, evento_tecnico, detalhe_humano) "
                          "VALUES (:o, :d, 'teste.idade', :h)"),
           {{QStringLiteral("o"), origem},
            {QStringLiteral("d"), QDateTime::currentDateTime().addDays(-diasAtras).toString("yyyy-MM-dd HH:mm:ss")},
            {QStringLiteral("h"), detalhe}});
  }
  QStringList Listar(int categoria, int periodo, qint64 idv, bool tecnico = false) {
    return apoio::LinhasDoLog(categoria, periodo, idv, tecnico);
  }
  // A listed line reads "dd/MM/yyyy HH:mm:ss | [origin] detail"; keeping what follows the first "]
  // " leaves just the detail.
  static QStringList Detalhes(const QStringList& linhas) {
    QStringList r;
    for (const QString& l : linhas) r << l.section(QStringLiteral("] "), 1);
    return r;
  }
  // sqlite3_get_autocommit returns zero while the connection has a transaction open, so this
  // checks the engine itself and not only Trans's own flag.
  bool NoMotorHaTransacao() const { return !sqlite3_get_autocommit(dtm->conec.Handle()); }
  void FalharLinhasDoLog() {
    // From here on every insert into log_local aborts, so each log line fails at its statement.
    dtm->E(QStringLiteral("CREATE TRIGGER log_falha BEFORE INSERT ON log_local BEGIN SELECT RAISE(ABORT, 'x'); END"));
  }
  const QString insereGrupo = QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (1, :n, 1)");

  apoio::DialogosNoTeste dt;
  std::unique_ptr<TDtm> dtm;
};

TEST_F(Log, LinhaGuardaOrigemLimpaEHoraLocal) {
  // The origin -5 must come out as 0. The event is trimmed, and each CR, LF or CRLF in the detail
  // becomes one space.
  RegistrarLog(QStringLiteral("  teste.origem\r\n"), QStringLiteral("duas\r\nlinhas\ne\rmais "), -5);
  RegistrarLog(QStringLiteral("teste.votacao"), QStringLiteral("da votação"), 12);
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_FALSE(NoMotorHaTransacao());  // each line alone commits itself
  dtm->P(QStringLiteral("SELECT id_origem, evento_tecnico, detalhe_humano, data_hora FROM log_local ORDER BY id_log"));
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("id_origem")).AsInteger(), 0);
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("evento_tecnico")).AsString(), QStringLiteral("teste.origem"));
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("detalhe_humano")).AsString(), QStringLiteral("duas linhas e mais"));
  const QDateTime quando =
      QDateTime::fromString(dtm->Query.FieldByName(QStringLiteral("data_hora")).AsString(), "yyyy-MM-dd HH:mm:ss");
  ASSERT_TRUE(quando.isValid());
  EXPECT_LE(std::abs(quando.secsTo(QDateTime::currentDateTime())), 5);  // local time, not UTC
  dtm->Query.Next();
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("id_origem")).AsInteger(), 12);

  // Category 2 and period 2 list every line, newest first. Both lines fall in the same second, so
  // the newer id, the election line, comes first.
  const QStringList l = Listar(2, 2, 0);
  ASSERT_EQ(l.size(), 2);
  const QRegularExpression data(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2} \\| \\["));
  EXPECT_TRUE(data.match(l[1]).hasMatch()) << l[1].toStdString();
  EXPECT_TRUE(l[1].endsWith(QStringLiteral(" | [Sistema] duas linhas e mais"))) << l[1].toStdString();
  EXPECT_TRUE(l[0].endsWith(QStringLiteral(" | [Votação 12] da votação"))) << l[0].toStdString();
  // With the technical flag the event name appears between the origin and the detail.
  const QStringList t = Listar(2, 2, 0, true);
  EXPECT_TRUE(t[0].endsWith(QStringLiteral(" | [Votação 12] teste.votacao | da votação"))) << t[0].toStdString();
}

TEST_F(Log, CategoriasPeriodosEApagar) {
  LinhaComIdade(0, QStringLiteral("sis hoje"), 0);
  LinhaComIdade(0, QStringLiteral("sis 10 dias"), 10);
  LinhaComIdade(0, QStringLiteral("sis 40 dias"), 40);
  LinhaComIdade(12, QStringLiteral("v12 hoje"), 0);
  LinhaComIdade(12, QStringLiteral("v12 20 dias"), 20);
  LinhaComIdade(13, QStringLiteral("v13 2 dias"), 2);

  struct Caso {
    int categoria, periodo;
    qint64 idv;
    QStringList esperado;  // newest first
  } casos[] = {
      {2, 2, 0, {"sis hoje", "v12 hoje", "v13 2 dias", "sis 10 dias", "v12 20 dias", "sis 40 dias"}},
      {2, 0, 0, {"sis hoje", "v12 hoje", "v13 2 dias"}},
      {2, 1, 0, {"sis hoje", "v12 hoje", "v13 2 dias", "sis 10 dias", "v12 20 dias"}},
      {0, 2, 0, {"sis hoje", "sis 10 dias", "sis 40 dias"}},
      {1, 2, 0, {"v12 hoje", "v13 2 dias", "v12 20 dias"}},
      {1, 2, 12, {"v12 hoje", "v12 20 dias"}},
      {1, 0, 12, {"v12 hoje"}},
      {7, 9, 13, {"v13 2 dias"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.categoria << "/" << c.periodo << "/" << c.idv);
    QStringList obtidos = Detalhes(Listar(c.categoria, c.periodo, c.idv));
    // Lines of the same second come newest id first: compare the "today" ones as a set.
    EXPECT_EQ(obtidos.size(), c.esperado.size());
    QStringList a = obtidos, b = c.esperado;
    a.sort();
    b.sort();
    EXPECT_EQ(a, b);
    if (obtidos.size() == c.esperado.size()) {
      for (qsizetype i = 0; i < obtidos.size(); ++i) {
        if (!c.esperado[i].endsWith(QStringLiteral("hoje"))) {
          EXPECT_EQ(obtidos[i], c.esperado[i]);
        }
      }
    }
  }

  // Election 12 within 7 days: "v12 hoje" goes, "v12 20 dias" stays.
  ApagarLogs(1, 0, 12);  // only the recent lines of election 12
  EXPECT_EQ(Detalhes(Listar(1, 2, 12)), QStringList{QStringLiteral("v12 20 dias")});
  ApagarLogs(0, 2, 0);  // every system line
  EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM log_local WHERE id_origem = 0")), 0);
  // What is left is "v12 20 dias" and "v13 2 dias".
  EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM log_local WHERE id_origem <> 0")), 2);
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_FALSE(NoMotorHaTransacao());
}

TEST_F(Log, DentroDeUmaMudancaPendenteALinhaFazParteDela) {
  // A line inside a pending change: nothing is committed by it, and a rollback takes both away.
  dtm->Es(insereGrupo, {{QStringLiteral("n"), QStringLiteral("A")}});
  RegistrarLogSistema(QStringLiteral("teste.dentro"), QStringLiteral("no meio"));
  EXPECT_TRUE(dtm->Trans.Active());
  dtm->Trans.Rollback();
  EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM grupo")), 0);
  EXPECT_EQ(Linhas(), 0);

  // Committed together.
  dtm->Es(insereGrupo, {{QStringLiteral("n"), QStringLiteral("B")}});
  RegistrarLogSistema(QStringLiteral("teste.dentro"), QStringLiteral("no meio"));
  // This deletion removes the "no meio" line inside the pending change, so only "depois" survives
  // the commit.
  ApagarLogs(2, 2, 0);  // a deletion inside the change does not commit it either
  RegistrarLogSistema(QStringLiteral("teste.dentro"), QStringLiteral("depois"));
  EXPECT_TRUE(dtm->Trans.Active());
  dtm->Executar();
  EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM grupo")), 1);
  EXPECT_EQ(Detalhes(Listar(2, 2, 0)), QStringList{QStringLiteral("depois")});
}

TEST_F(Log, LinhaQueFalhaNaoPerdeNadaNemLanca) {
  FalharLinhasDoLog();
  dtm->Es(insereGrupo, {{QStringLiteral("n"), QStringLiteral("A")}});
  // The failing insert is swallowed: no exception, the caller's transaction stays open, and both
  // groups commit afterwards.
  EXPECT_NO_THROW(RegistrarLogSistema(QStringLiteral("teste.falha"), QStringLiteral("não entra")));
  EXPECT_NO_THROW(ApagarLogs(2, 2, 0));
  EXPECT_TRUE(dtm->Trans.Active());
  dtm->Es(insereGrupo, {{QStringLiteral("n"), QStringLiteral("B")}});
  dtm->Executar();
  EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM grupo")), 2);
  EXPECT_EQ(Linhas(), 0);

  // Alone, a failed line touches no transaction.
  RegistrarLogSistema(QStringLiteral("teste.falha"), QStringLiteral("sozinha"));
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_FALSE(NoMotorHaTransacao());
  EXPECT_TRUE(dt.d.linhas.empty());  // never shows anything
}

// A line whose failure made the engine undo the caller's whole change (a full disk does that): the
// caller learns of it and takes its rollback, so nothing of the change commits alone afterwards; a
// caller that swallows the error fails at its commit. Every call of the line fails in turn.
TEST_F(Log, LinhaCujaFalhaDesfezAMudancaChegaAQuemChamou) {
  dtm->Es(insereGrupo, {{QStringLiteral("n"), QStringLiteral("medida")}});
  // With injection at 0, one log line runs and its calls to the database are counted. That count
  // then bounds the loop below.
  FalharChamadaDoBanco(0);
  RegistrarLogSistema(QStringLiteral("teste.medida"), QStringLiteral("conta"));
  const int chamadas = ChamadasDoBanco();
  dtm->Trans.Rollback();
  ASSERT_GE(chamadas, 3);  // savepoint, statement, release

  // Each of the line's calls fails in turn. Each one is tried twice: once by a caller that
  // rethrows the error, and once by a caller that catches it and goes on to commit.
  for (int n = 1; n <= chamadas; ++n) {
    SCOPED_TRACE(n);
    for (const bool continua : {false, true}) {
      dtm->Es(insereGrupo, {{QStringLiteral("n"), QStringLiteral("A")}});
      FalharChamadaDoBanco(n, true);
      bool avisado = false;
      try {
        try {
          RegistrarLogSistema(QStringLiteral("teste.falha"), QStringLiteral("desfeita"));
        } catch (const ErroBanco&) {
          avisado = true;
          if (!continua) throw;
        }
        // Reached without the error only by a caller that swallows it: straight to its commit.
        if (!continua) dtm->Es(insereGrupo, {{QStringLiteral("n"), QStringLiteral("B")}});
        // The commit must throw. A caller that swallowed the error must not see the change
        // reported as stored.
        dtm->Executar();
        ADD_FAILURE() << "the change was reported as stored";
      } catch (const ErroBanco&) {
        // Any error from the rollback is ignored, because only the final state is checked below.
        try {
          dtm->Trans.Rollback();
        } catch (const ErroBanco&) {
        }
      }
      FalharChamadaDoBanco(0);
      EXPECT_TRUE(avisado);
      EXPECT_FALSE(dtm->Trans.Active());
      EXPECT_FALSE(NoMotorHaTransacao());
      // Group "A", and "B" when it was inserted, must both be gone. Commit or rollback, none of
      // the change may persist.
      EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM grupo")), 0) << "a part of the change committed alone";
      dtm->E(QStringLiteral("DELETE FROM grupo"));
    }
  }
  EXPECT_TRUE(dt.d.linhas.empty());
}

TEST_F(Log, LinhasDeOutraThreadVaoParaAThreadDaInterface) {
  std::thread t([] { RegistrarLogSistema(QStringLiteral("teste.thread"), QStringLiteral("de fora")); });
  t.join();
  // A line written from another thread is not stored at once. It is stored only once the main
  // thread processes its events.
  EXPECT_EQ(Linhas(), 0);  // not written from the other thread
  QCoreApplication::processEvents();
  EXPECT_EQ(Detalhes(Listar(2, 2, 0)), QStringList{QStringLiteral("de fora")});
}

TEST_F(Log, SemVinculoNadaEGravado) {
  // While unlinked, writing, deleting and listing all do nothing, and nothing written then appears
  // after relinking.
  DesvincularLog();
  RegistrarLogSistema(QStringLiteral("teste.solto"), QStringLiteral("x"));
  ApagarLogs(2, 2, 0);
  QStringList l;
  ListarLogs(2, 2, 0, false, l);
  EXPECT_TRUE(l.isEmpty());
  VincularLog(dtm->QueryLog.get(), &dtm->Trans);
  EXPECT_EQ(Linhas(), 0);
}

// A line keeps a short excerpt of a long text, whoever wrote it: each column at most kMaxBytesLinhaLog
// bytes of UTF-8, its beginning kept, never cut inside a character, and the cut shown by "…".
TEST_F(Log, TextoLongoGuardaUmTrechoCurto) {
  const struct {
    const char* nome;
    QString evento, humano;
  } casos[] = {
      {"2 MiB nos dois", QStringLiteral("teste.longo | ") + QString(2 * 1024 * 1024, QLatin1Char('e')),
       QStringLiteral("Falha: ") + QString(2 * 1024 * 1024, QLatin1Char('h'))},
      {"acentos no corte", QStringLiteral("teste.acento ") + QString(3000, QChar(0x00E7)),
       QStringLiteral("x") + QString(3000, QChar(0x20AC))},
      {"emoji no corte", QStringLiteral("teste.emoji") + QString::fromUtf8("\xF0\x9F\x97\xB3").repeated(1000),
       QStringLiteral("ab") + QString::fromUtf8("\xF0\x9F\x97\xB3").repeated(1000)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    RegistrarLogSistema(c.evento, c.humano);
    dtm->P(QStringLiteral("SELECT evento_tecnico, detalhe_humano FROM log_local"));
    ASSERT_FALSE(dtm->Query.Eof());
    const QString e = dtm->Query.FieldByName(QStringLiteral("evento_tecnico")).AsString();
    const QString h = dtm->Query.FieldByName(QStringLiteral("detalhe_humano")).AsString();
    dtm->Query.Close();
    for (const auto& [guardado, escrito] : {std::pair{e, c.evento}, std::pair{h, c.humano}}) {
      // The 8 bytes of slack cover the three-byte "…" plus up to three bytes left unused so a
      // character is not split.
      EXPECT_LE(guardado.toUtf8().size(), kMaxBytesLinhaLog);
      EXPECT_GE(guardado.toUtf8().size(), kMaxBytesLinhaLog - 8);
      EXPECT_TRUE(guardado.endsWith(QChar(0x2026)));
      EXPECT_FALSE(guardado.contains(QChar::ReplacementCharacter));
      // Once "…" is removed, what was stored must be the start of what was written.
      EXPECT_TRUE(escrito.startsWith(guardado.chopped(1))) << guardado.left(40).toStdString();
    }
  }
  // A text that fits is stored whole.
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  // ASCII text of exactly kMaxBytesLinhaLog bytes, which is right at the limit and stored without
  // "…".
  const QString cabe = QString(kMaxBytesLinhaLog, QLatin1Char('c'));
  RegistrarLogSistema(QStringLiteral("teste.cabe"), cabe);
  dtm->P(QStringLiteral("SELECT detalhe_humano FROM log_local"));
  EXPECT_EQ(dtm->Query.Field(0).AsString(), cabe);
  dtm->Query.Close();
}

TEST(LogTextos, LimparFormatarEPeriodo) {
  struct {
    const char* entrada;
    const char* saida;
  } limpar[] = {{"a\r\nb", "a b"}, {"a\n\nb", "a  b"}, {"a\r\rb\n", "a  b"}, {"  \t x \r\n", "x"}, {"", ""}};
  for (const auto& c : limpar)
    EXPECT_EQ(LimparTextoLog(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;

  struct {
    const char* entrada;
    const char* saida;
  } formatar[] = {{"2025-03-09 07:05:01", "09/03/2025 07:05:01"},
                  {"", ""},
                  {"ontem", "ontem"},
                  {"2025-13-40 10:00:00", "2025-13-40 10:00:00"}};
  for (const auto& c : formatar)
    EXPECT_EQ(FormatarDataHoraLog(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;

  const QDateTime agora = QDateTime::currentDateTime();
  // Period 0 starts 7 days back and period 1 starts 30 days back, within 2 seconds. Period 2 and
  // any other value give an invalid date, meaning no lower limit.
  EXPECT_LE(std::abs(InicioPeriodoLog(0).secsTo(agora.addDays(-7))), 2);
  EXPECT_LE(std::abs(InicioPeriodoLog(1).secsTo(agora.addDays(-30))), 2);
  EXPECT_FALSE(InicioPeriodoLog(2).isValid());
  EXPECT_FALSE(InicioPeriodoLog(-1).isValid());
}

}  // namespace
