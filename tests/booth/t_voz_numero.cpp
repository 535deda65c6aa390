// Spoken numbers (the clip plan and its playback) and the WAV check.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <thread>

#include "booth/uvoz.h"
#include "t_voz_falsa.h"

using voz_teste::EstadoSaidaFalsa;
using voz_teste::SaidaFalsa;

namespace {

// One table case: a number and the exact plan PlanoFalaNumero must return for it, empty when
// nothing is spoken.
struct CasoNumero {
  int numero;
  std::vector<TPassoFala> plano;
};

// Builds a step from a clip name, the pause before it in ms, and whether it goes to the queue
// instead of playing at once.
TPassoFala P(const char* clipe, int pausa, bool segue = false) { return {QString::fromLatin1(clipe), pausa, segue}; }

// Renders a plan as items like "[80ms n_5 (fila)]" so a failing case shows the whole plan.
std::string Mostrar(const std::vector<TPassoFala>& plano) {
  std::string s;
  for (const auto& p : plano)
    s += "[" + std::to_string(p.pausaAntesMs) + "ms " + p.clipe.toStdString() + (p.segueEnfileirar ? " (fila)" : "") + "] ";
  return s;
}

// The expected pauses are 0 ms on the first clip and 80 or 120 ms after it. For example, 2350 is
// n_2, then n_mil after 120, n_300 after 120 and n_50 after 80, queued. The cases 1000 and 2000
// have no queued step, and 0, 100000 and -5 give empty plans.
TEST(VozNumero, PlanoDeCadaNumero) {
  const std::vector<CasoNumero> casos = {
      {0, {}},
      {19, {P("n_19", 0, true)}},
      {20, {P("n_20", 0, true)}},
      {25, {P("n_20", 0), P("n_5", 80, true)}},
      {100, {P("n_100", 0, true)}},
      {101, {P("n_cento", 0), P("n_1", 80, true)}},
      {150, {P("n_cento", 0), P("n_50", 80, true)}},
      {300, {P("n_300", 0, true)}},
      {999, {P("n_900", 0), P("n_90", 80), P("n_9", 80, true)}},
      {1000, {P("n_mil", 0)}},
      {1001, {P("n_mil", 0), P("n_1", 80, true)}},
      {1500, {P("n_mil", 0), P("n_500", 80, true)}},
      {2000, {P("n_2", 0), P("n_mil", 120)}},
      {2350, {P("n_2", 0), P("n_mil", 120), P("n_300", 120), P("n_50", 80, true)}},
      {21005, {P("n_20", 0), P("n_1", 80), P("n_mil", 120), P("n_5", 80, true)}},
      {99999, {P("n_90", 0), P("n_9", 80), P("n_mil", 120), P("n_900", 120), P("n_90", 80), P("n_9", 80, true)}},
      {100000, {}},
      {-5, {}},
  };
  for (const auto& c : casos) {
    const auto plano = PlanoFalaNumero(c.numero);
    EXPECT_EQ(plano, c.plano) << c.numero << ": " << Mostrar(plano);
  }
}

TEST(VozNumero, TodoNumeroTemClipesEUmSoPodeIrParaAFila) {
  // Every clip a number from 1 to 99999 can ask for exists, and at most the last one is queued.
  QSet<QString> vistos;
  // Walks all 99999 numbers: every plan is non-empty, and a queued step may only be the last one.
  for (int n = 1; n <= 99999; ++n) {
    const auto plano = PlanoFalaNumero(n);
    ASSERT_FALSE(plano.empty()) << n;
    for (size_t i = 0; i < plano.size(); ++i) {
      vistos.insert(plano[i].clipe);
      if (plano[i].segueEnfileirar) {
        ASSERT_EQ(i + 1, plano.size()) << n;
      }
    }
  }
  // Each distinct clip name seen in any plan must load as a resource.
  for (const QString& nome : vistos) {
    QByteArray b;
    EXPECT_TRUE(CarregarRecursoWav(nome, b)) << nome.toStdString();
  }
}

TEST(VozNumero, NomeClipNumero) {
  EXPECT_EQ(NomeClipNumero(0), "n_0");
  EXPECT_EQ(NomeClipNumero(700), "n_700");
}

// WavValido needs at least 12 bytes, with "RIFF" at 0 and "WAVE" at 8. A zero size field passes,
// exactly 12 bytes pass, and "WAVE" shifted by one byte fails.
TEST(VozWav, Verificacao) {
  const QByteArray bom = QByteArray("RIFF") + QByteArray(4, '\0') + "WAVE";
  struct Caso {
    const char* nome;
    QByteArray dados;
    bool valido;
  } casos[] = {
      {"vazio", QByteArray(), false},
      {"11 bytes", bom.left(11), false},
      {"12 bytes exatos", bom, true},
      {"arquivo real", voz_teste::WavMarcado(7), true},
      {"RIFX", QByteArray("RIFX") + QByteArray(4, '\0') + "WAVE", false},
      {"sem WAVE", QByteArray("RIFF") + QByteArray(4, '\0') + "AVI ", false},
      {"WAVE fora do lugar", QByteArray("RIFF") + QByteArray(5, '\0') + "WAVE", false},
  };
  for (const auto& c : casos) EXPECT_EQ(WavValido(c.dados), c.valido) << c.nome;
}

// The fake output here ends every clip as soon as it starts, so immediate clips never block the
// test thread.
class VozFalarNumero : public ::testing::Test {
 protected:
  void SetUp() override {
    estado = std::make_shared<EstadoSaidaFalsa>();
    estado->terminarSozinho = true;
    DefinirSaidaSom(std::make_unique<SaidaFalsa>(estado));
  }
  void TearDown() override { FinalizarVoz(); }
  // Loads a named clip and records a failure if it is missing, so expected sequences can be
  // compared by bytes.
  static QByteArray Recurso(const char* nome) {
    QByteArray b;
    EXPECT_TRUE(CarregarRecursoWav(QString::fromLatin1(nome), b)) << nome;
    return b;
  }
  std::shared_ptr<EstadoSaidaFalsa> estado;
};

// The first three clips start on this thread. The last, marked for the queue, starts on the player
// thread, so the test waits for four starts instead of counting at once.
TEST_F(VozFalarNumero, TocaOsClipesEmOrdemEOUltimoVaiParaAFila) {
  ASSERT_TRUE(FalarNumero(2350, true));
  ASSERT_TRUE(estado->EsperarIniciados(4));
  const std::vector<QByteArray> esperado = {Recurso("n_2"), Recurso("n_mil"), Recurso("n_300"), Recurso("n_50")};
  EXPECT_EQ(estado->Iniciados(), esperado);
  std::lock_guard<std::mutex> g(estado->m);
  const auto eu = std::this_thread::get_id();
  EXPECT_EQ(estado->threads[0], eu);
  EXPECT_EQ(estado->threads[2], eu);
  EXPECT_NE(estado->threads[3], eu) << "o último clipe devia ter ido para a fila";
}

// The plan for 2000 has no queued step, so both clips have started by the time FalarNumero
// returns.
TEST_F(VozFalarNumero, MilharRedondoTocaTudoNaHora) {
  ASSERT_TRUE(FalarNumero(2000, true));
  // Both clips played at once, on this thread, before FalarNumero returned.
  ASSERT_EQ(estado->Quantos(), 2u);
  EXPECT_EQ(estado->Iniciados(), (std::vector<QByteArray>{Recurso("n_2"), Recurso("n_mil")}));
  std::lock_guard<std::mutex> g(estado->m);
  EXPECT_EQ(estado->threads[1], std::this_thread::get_id());
}

// 0 and 100000 give empty plans, so FalarNumero returns false; 101 plays n_cento and then n_1.
TEST_F(VozFalarNumero, ForaDaFaixaNaoTocaNadaECentoEUm) {
  EXPECT_FALSE(FalarNumero(0, false));
  EXPECT_FALSE(FalarNumero(100000, false));
  EXPECT_TRUE(FalarNumero(101, false));
  EXPECT_EQ(estado->Iniciados(), (std::vector<QByteArray>{Recurso("n_cento"), Recurso("n_1")}));
}

}  // namespace
