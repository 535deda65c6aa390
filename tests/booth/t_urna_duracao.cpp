// Voting duration on a fake monotonic clock.
#include <QTimer>

#include "booth/uduracao.h"
#include "core/urelogio.h"
#include "t_urna_apoio.h"

using namespace urna_teste;

// Fixture for the duration tests. Duracao reads the value stored for the fixture's voting idv. The
// fake clock is declared before its installer, so the clock is built first and destroyed last.
class UrnaDuracao : public Urna {
 protected:
  qint64 Duracao() {
    return Int(QStringLiteral("SELECT duracao_votacao FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), idv}});
  }
  TRelogioFalso relogio;
  TRelogioNoTeste instalado{&relogio};
};

// Trace: the stored 15 is shown at the start. One 60000 ms tick adds 60, giving 75. The last 30000
// ms are added at the stop, giving 105. Each of these three values is shown once, in that order.
TEST_F(UrnaDuracao, NoventaSegundosSomamNoventaSalvosEmZeroSessentaENoventa) {
  dtm->E(QStringLiteral("UPDATE votacao SET duracao_votacao = 15"));
  std::vector<qint64> mostrados;
  TContadorDuracao c;
  c.OnMostrarDuracao = [&](qint64 s) { mostrados.push_back(s); };
  c.IniciarContagemDuracao(idv);
  EXPECT_TRUE(c.TimerDuracao()->isActive());
  EXPECT_EQ(c.TimerDuracao()->interval(), 60000);
  EXPECT_EQ(Duracao(), 15);
  relogio.Avancar(60000);
  // The timer slot is called by hand right after the clock moves, so the test does not wait on the
  // real QTimer.
  c.TimerDuracaoTimer();
  EXPECT_EQ(Duracao(), 75);
  relogio.Avancar(30000);
  // Setting the wall clock back changes nothing.
  relogio.DefinirUtc(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
  c.PararContagemDuracao();
  EXPECT_EQ(Duracao(), 105);
  EXPECT_EQ(mostrados, (std::vector<qint64>{15, 75, 105}));
  EXPECT_FALSE(c.TimerDuracao()->isActive());
  EXPECT_EQ(c.ObterDuracaoSegundos(), 105);
}

// 42500 ms is saved as 42, which drops the fraction of a second. The counter's destructor at the
// end of the block saves it, with no stop call. Reopening then adds the 8 s on top: 42 + 8 = 50.
TEST_F(UrnaDuracao, ReaberturaContinuaESaidaSemPararSalva) {
  {
    TContadorDuracao c;
    c.IniciarContagemDuracao(idv);
    relogio.Avancar(42500);
  }  // the booth goes without an explicit stop
  EXPECT_EQ(Duracao(), 42);
  TContadorDuracao c;
  c.IniciarContagemDuracao(idv);
  relogio.Avancar(8000);
  c.PararContagemDuracao();
  EXPECT_EQ(Duracao(), 50);
}

// One stored value per row: nome names the test case, valor goes into duracao_votacao, and inicio
// is the start the counter must report.
struct CasoGuardado {
  const char* nome;
  QVariant valor;
  qint64 inicio;
};
class UrnaDuracaoGuardada : public UrnaDuracao, public ::testing::WithParamInterface<CasoGuardado> {};

// Whatever the stored value, the counter starts from the expected value and adds exactly the 3 s
// counted.
TEST_P(UrnaDuracaoGuardada, ValorGuardadoInvalidoComecaDoZero) {
  dtm->E(QStringLiteral("UPDATE votacao SET duracao_votacao = :d"), {{QStringLiteral("d"), GetParam().valor}});
  TContadorDuracao c;
  c.IniciarContagemDuracao(idv);
  EXPECT_EQ(c.ObterDuracaoSegundos(), GetParam().inicio);
  relogio.Avancar(3000);
  c.PararContagemDuracao();
  EXPECT_EQ(Duracao(), GetParam().inicio + 3);
}

// A number in text with spaces, " 77 ", is read as 77. Null and "abc" both start from 0.
INSTANTIATE_TEST_SUITE_P(Tabela, UrnaDuracaoGuardada,
                         ::testing::Values(CasoGuardado{"nulo", QVariant(), 0},
                                           CasoGuardado{"texto", QVariant(QStringLiteral("abc")), 0},
                                           CasoGuardado{"textoNumerico", QVariant(QStringLiteral(" 77 ")), 77},
                                           CasoGuardado{"inteiro", QVariant(120), 120}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Voting id 0 means no count is running and the timer is never started.
TEST_F(UrnaDuracao, SemVotacaoNadaConta) {
  TContadorDuracao c;
  c.IniciarContagemDuracao(0);
  EXPECT_FALSE(c.Contando());
  EXPECT_FALSE(c.TimerDuracao()->isActive());
}
