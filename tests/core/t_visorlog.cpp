// Log viewer without widgets: categories, the elections with lines, titles in place of numbers, and
// deleting exactly the listed kind.
#include <QDateTime>

#include "core/ulog.h"
#include "core/uvisorlog.h"
#include "support/banco_teste.h"
#include "t_votacoes_apoio.h"

namespace {

// Builds on the elections database fixture and empties log_local, so each test sees only the lines
// it writes with Linha.
class VisorLog : public BancoVotacoes {
 protected:
  void SetUp() override {
    BancoVotacoes::SetUp();
    d->E(QStringLiteral("DELETE FROM log_local"));
  }
  // Inserts one log line for an election id, or 0 for a system line. It is dated diasAtras days
  // before now in local "yyyy-MM-dd HH:mm:ss" form and carries the given event code.
  void Linha(qint64 origem, const QString& detalhe, int diasAtras, const QString& codigo = QStringLiteral("teste.x")) {
    d->E(QStringLiteral("INSERT INTO log_local (id_origem, data_hora, evento_tecnico, detalhe_humano) "
                        "VALUES (:o, :d, :c, :h)"),
         {{QStringLiteral("o"), origem},
          {QStringLiteral("d"), QDateTime::currentDateTime().addDays(-diasAtras).toString("yyyy-MM-dd HH:mm:ss")},
          {QStringLiteral("c"), codigo},
          {QStringLiteral("h"), detalhe}});
  }
  // The sentences of the listed lines, in order.
  static QStringList Frases(const QStringList& linhas) {
    QStringList r;
    // section keeps everything after the first "] ", that is, after the bracketed origin. For
    // example, "x | [Alfa] um" gives "um".
    for (const QString& l : linhas) r << l.section(QStringLiteral("] "), 1);
    return r;
  }
};

// Combo index 0 gives category 1 (election lines) and index 1 gives category 0 (system lines). Any
// other index, negative or too large, gives 2, which lists every line.
TEST(VisorLogCategoria, ItemDoCombo) {
  EXPECT_EQ(CategoriaLogDoIndice(0), 1);
  EXPECT_EQ(CategoriaLogDoIndice(1), 0);
  EXPECT_EQ(CategoriaLogDoIndice(-1), 2);
  EXPECT_EQ(CategoriaLogDoIndice(5), 2);
}

// Only a first "[Votação N]" with a positive N is replaced. It becomes the title when the election
// exists and its title is not blank, and "[Votação]" otherwise. Zero, negative, non-numeric and
// unclosed tags stay as written.
TEST_F(VisorLog, TitulosNoLugarDosNumeros) {
  const qint64 a = NovaVotacaoDireta(QStringLiteral("Grêmio 2026"));
  // A title of spaces counts as having no title.
  const qint64 branca = NovaVotacaoDireta(QStringLiteral("   "));
  const qint64 apagada = NovaVotacaoDireta(QStringLiteral("Apagada"));
  // The id now names no row, as after a deletion.
  d->E(QStringLiteral("DELETE FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), apagada}});
  struct {
    QString antes, depois;
  } casos[] = {
      {QStringLiteral("01/01/2026 10:00:00 | [Votação %1] Abriu").arg(a), QStringLiteral("01/01/2026 10:00:00 | [Grêmio 2026] Abriu")},
      {QStringLiteral("x | [Votação %1] Abriu [Votação %1]").arg(a), QStringLiteral("x | [Grêmio 2026] Abriu [Votação %1]").arg(a)},
      {QStringLiteral("x | [Votação %1] Sumiu").arg(apagada), QStringLiteral("x | [Votação] Sumiu")},
      {QStringLiteral("x | [Votação %1] Sem título").arg(branca), QStringLiteral("x | [Votação] Sem título")},
      {QStringLiteral("x | [Sistema] Início"), QStringLiteral("x | [Sistema] Início")},
      {QStringLiteral("x | [Votação 0] Zero"), QStringLiteral("x | [Votação 0] Zero")},
      {QStringLiteral("x | [Votação -4] Menos"), QStringLiteral("x | [Votação -4] Menos")},
      {QStringLiteral("x | [Votação abc] Texto"), QStringLiteral("x | [Votação abc] Texto")},
      {QStringLiteral("x | [Votação 12 sem fim"), QStringLiteral("x | [Votação 12 sem fim")},
  };
  QStringList linhas;
  for (const auto& k : casos) linhas << k.antes;
  LogSubstituirOrigemPorTitulo(linhas);
  for (int i = 0; i < linhas.size(); ++i) EXPECT_EQ(linhas[i], casos[i].depois) << casos[i].antes.toStdString();

  // LogTituloVotacaoPorId gives an empty string for a deleted election and for id 0.
  EXPECT_EQ(LogTituloVotacaoPorId(a), QStringLiteral("Grêmio 2026"));
  EXPECT_EQ(LogTituloVotacaoPorId(apagada), QString());
  EXPECT_EQ(LogTituloVotacaoPorId(0), QString());
}

// Only elections with log lines are listed. b, created last, comes before a even though its only
// line is 40 days old.
TEST_F(VisorLog, VotacoesComLinhasMaisNovaPrimeiro) {
  const qint64 a = NovaVotacaoDireta(QStringLiteral("Antiga"));
  const qint64 semLinhas = NovaVotacaoDireta(QStringLiteral("Sem linhas"));
  const qint64 b = NovaVotacaoDireta(QStringLiteral("Nova"));
  Linha(a, QStringLiteral("um"), 0);
  Linha(a, QStringLiteral("dois"), 0);
  Linha(b, QStringLiteral("três"), 40);
  // A line with origin 0 belongs to the system and adds no election.
  Linha(0, QStringLiteral("sistema"), 0);
  const auto v = VotacoesComLog();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].id, b);
  EXPECT_EQ(v[0].titulo, QStringLiteral("Nova"));
  EXPECT_EQ(v[1].id, a);
  (void)semLinhas;
}

TEST_F(VisorLog, FiltrosListamEApagamExatamenteOTipoMostrado) {
  const qint64 a = NovaVotacaoDireta(QStringLiteral("Alfa"));
  const qint64 b = NovaVotacaoDireta(QStringLiteral("Beta"));
  // System lines are 0, 10 and 40 days old; Alfa has 0 and 20; Beta has 0 and 50.
  Linha(0, QStringLiteral("sis-hoje"), 0, QStringLiteral("sis.hoje"));
  Linha(0, QStringLiteral("sis-10d"), 10);
  Linha(0, QStringLiteral("sis-40d"), 40);
  Linha(a, QStringLiteral("alfa-hoje"), 0, QStringLiteral("urna.abre"));
  Linha(a, QStringLiteral("alfa-20d"), 20);
  Linha(b, QStringLiteral("beta-hoje"), 0);
  Linha(b, QStringLiteral("beta-50d"), 50);

  // Each case: combo index, period and election id (0 for all), with the expected sentences.
  // Traced from the data: period 0 keeps today only, period 1 also keeps the 10- and 20-day lines
  // but not 40 or more, and period 2 keeps everything.
  struct {
    int indiceCategoria, periodo;
    qint64 votacao;
    QStringList frases;
  } casos[] = {
      {1, 0, 0, {QStringLiteral("sis-hoje")}},
      {1, 1, 0, {QStringLiteral("sis-hoje"), QStringLiteral("sis-10d")}},
      {1, 2, 0, {QStringLiteral("sis-hoje"), QStringLiteral("sis-10d"), QStringLiteral("sis-40d")}},
      {0, 0, 0, {QStringLiteral("beta-hoje"), QStringLiteral("alfa-hoje")}},
      {0, 1, a, {QStringLiteral("alfa-hoje"), QStringLiteral("alfa-20d")}},
      {0, 2, b, {QStringLiteral("beta-hoje"), QStringLiteral("beta-50d")}},
  };
  for (const auto& k : casos) {
    QStringList f = Frases(LinhasDoVisorLog(CategoriaLogDoIndice(k.indiceCategoria), k.periodo, k.votacao, false));
    // Lines written in the same second keep no fixed order between them.
    QStringList esperadas = k.frases;
    f.sort();
    esperadas.sort();
    EXPECT_EQ(f, esperadas) << k.indiceCategoria << "/" << k.periodo << "/" << k.votacao;
  }
  // Titles in brackets and, with the technical switch, the code after them.
  const QStringList tec = LinhasDoVisorLog(1, 2, a, true);
  ASSERT_EQ(tec.size(), 2);
  EXPECT_TRUE(tec[0].contains(QStringLiteral("[Alfa] urna.abre | alfa-hoje"))) << tec[0].toStdString();
  EXPECT_TRUE(LinhasDoVisorLog(1, 2, a, false)[0].contains(QStringLiteral("[Alfa] alfa-hoje")));

  // "Limpar este tipo" with Sistema and the last 7 days deletes only those lines.
  ApagarLogs(CategoriaLogDoIndice(1), 0, 0);
  // Category 0, period 0 is the kind just deleted, and nothing of it remains.
  EXPECT_TRUE(LinhasDoVisorLog(0, 0, 0, false).isEmpty());
  // Category 2 with period 2 and id 0 lists every remaining line.
  QStringList resto = Frases(LinhasDoVisorLog(2, 2, 0, false));
  resto.sort();
  EXPECT_EQ(resto, (QStringList{QStringLiteral("alfa-20d"), QStringLiteral("alfa-hoje"), QStringLiteral("beta-50d"),
                                QStringLiteral("beta-hoje"), QStringLiteral("sis-10d"), QStringLiteral("sis-40d")}));
  // One election, every period.
  ApagarLogs(CategoriaLogDoIndice(0), 2, b);
  // Beta's lines are gone at every age. The other election and the system lines stay.
  resto = Frases(LinhasDoVisorLog(2, 2, 0, false));
  resto.sort();
  EXPECT_EQ(resto, (QStringList{QStringLiteral("alfa-20d"), QStringLiteral("alfa-hoje"), QStringLiteral("sis-10d"),
                                QStringLiteral("sis-40d")}));
}

}  // namespace
