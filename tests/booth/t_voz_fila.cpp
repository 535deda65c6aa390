// The player queue and the one sound channel, over a fake output.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <future>

#include "booth/uvoz.h"
#include "support/apoio.h"
#include "t_voz_falsa.h"

using voz_teste::EstadoSaidaFalsa;
using voz_teste::SaidaFalsa;
using voz_teste::WavMarcado;

namespace {

// Each test installs a fresh SaidaFalsa and keeps its shared state, so starts, stops and overlaps
// can be read after the voice code has used the output; the edit buffer is emptied first.
class VozFila : public ::testing::Test {
 protected:
  void SetUp() override {
    estado = std::make_shared<EstadoSaidaFalsa>();
    DefinirSaidaSom(std::make_unique<SaidaFalsa>(estado));
    LimparAudioAtual();
  }
  void TearDown() override {
    // Nothing may stay waiting on a clip the fake never ends.
    FinalizarVoz();
  }
  std::shared_ptr<EstadoSaidaFalsa> estado;
};

// Three queued clips play one at a time. The 300 ms window shows b is held until a ends, and
// PararSom cuts b so the player moves on to c, giving a, b, c with no overlap and at least one
// stop counted.
TEST_F(VozFila, TocaEmOrdemSemSobreposicaoEPararPassaAoProximo) {
  const QByteArray a = WavMarcado(1), b = WavMarcado(2), c = WavMarcado(3);
  EnfileirarSom(a);
  EnfileirarSom(b);
  EnfileirarSom(c);
  ASSERT_TRUE(estado->EsperarIniciados(1));
  EXPECT_FALSE(estado->ComecaEm(2, std::chrono::milliseconds(300))) << "o segundo clipe começou antes do fim do primeiro";
  estado->Terminar();  // a plays to its end
  ASSERT_TRUE(estado->EsperarIniciados(2));
  PararSom();  // b is cut; c follows
  ASSERT_TRUE(estado->EsperarIniciados(3));
  estado->Terminar();
  EXPECT_EQ(estado->Iniciados(), (std::vector<QByteArray>{a, b, c}));
  std::lock_guard<std::mutex> g(estado->m);
  EXPECT_EQ(estado->sobreposicoes, 0);
  EXPECT_GE(estado->paradas, 1);
}

// TocarWavMemoria runs on another thread because it blocks until its clip ends. It cuts in after
// a, plays x next, and b waits behind it, giving a, x, b.
TEST_F(VozFila, ClipeNaHoraCortaAFilaEsperaSeuFimEAFilaSegueDepois) {
  const QByteArray a = WavMarcado(1), b = WavMarcado(2), x = WavMarcado(9);
  EnfileirarSom(a);
  EnfileirarSom(b);
  ASSERT_TRUE(estado->EsperarIniciados(1));

  auto naHora = std::async(std::launch::async, [&] { TocarWavMemoria(x); });
  ASSERT_TRUE(estado->EsperarIniciados(2));
  EXPECT_EQ(estado->Iniciados()[1], x);
  // A zero wait only polls: timeout means the call is still blocked on x.
  EXPECT_EQ(naHora.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "TocarWavMemoria voltou antes do fim do clipe";
  EXPECT_FALSE(estado->ComecaEm(3, std::chrono::milliseconds(300))) << "a fila não pode cortar o clipe tocado na hora";

  estado->Terminar();  // x ends
  ASSERT_EQ(naHora.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  ASSERT_TRUE(estado->EsperarIniciados(3));
  EXPECT_EQ(estado->Iniciados(), (std::vector<QByteArray>{a, x, b}));
  estado->Terminar();
  std::lock_guard<std::mutex> g(estado->m);
  EXPECT_EQ(estado->sobreposicoes, 0);
}

// TocarWavAssincrono has already started x when it returns, so the count is 1 without waiting;
// PararSom then frees the player for the clip queued behind it.
TEST_F(VozFila, AssincronoNaoEsperaEPararCorta) {
  const QByteArray x = WavMarcado(5);
  TocarWavAssincrono(x);  // returns while x plays
  ASSERT_EQ(estado->Quantos(), 1u);
  EnfileirarSom(WavMarcado(6));
  PararSom();
  ASSERT_TRUE(estado->EsperarIniciados(2));  // the queue goes on once x was stopped
  EXPECT_EQ(estado->Iniciados()[1], WavMarcado(6));
  estado->Terminar();
}

// LimparFilaSons drops clips 2 and 3 while 1 plays. Ending 1 leaves the player idle until 4 is
// queued, so only 1 and 4 ever start.
TEST_F(VozFila, LimparFilaDescartaOQueEspera) {
  EnfileirarSom(WavMarcado(1));
  EnfileirarSom(WavMarcado(2));
  EnfileirarSom(WavMarcado(3));
  ASSERT_TRUE(estado->EsperarIniciados(1));
  LimparFilaSons();
  estado->Terminar();
  EnfileirarSom(WavMarcado(4));
  ASSERT_TRUE(estado->EsperarIniciados(2));
  estado->Terminar();
  EXPECT_EQ(estado->Iniciados(), (std::vector<QByteArray>{WavMarcado(1), WavMarcado(4)}));
}

// An 11-byte prefix, a RIFX header and an empty buffer are refused both queued and immediate. Only
// clip 8 reaches the output, which also shows that the refused data did not stall the queue.
TEST_F(VozFila, DadosQueNaoSaoWavNaoTocam) {
  const QByteArray curto = WavMarcado(1).left(11);
  QByteArray rifx = WavMarcado(1);
  rifx[3] = 'X';
  for (bool fila : {false, true}) {
    TocarWavBytes(curto, fila);
    TocarWavBytes(rifx, fila);
    TocarWavBytes(QByteArray(), fila);
  }
  EnfileirarSom(rifx);  // queued raw, still refused by the player
  TocarWavAssincrono(curto);
  EnfileirarSom(WavMarcado(8));
  ASSERT_TRUE(estado->EsperarIniciados(1));
  estado->Terminar();
  EXPECT_EQ(estado->Iniciados(), (std::vector<QByteArray>{WavMarcado(8)}));
}

// terminarSozinho ends each clip inside Iniciar, so immediate calls return at once. Sounds 0 to 10
// plus n_7 make 12 starts, one per call, so index 5 is sound 5. Out-of-range sounds and empty or
// unknown names return false and start nothing.
TEST_F(VozFila, SonsPadraoTocamSemTocarNoClipeEmEdicao) {
  estado->terminarSozinho = true;
  const QByteArray editado = WavMarcado(42);
  AudioAtual = editado;
  for (int som = 0; som <= 10; ++som) {
    EXPECT_TRUE(TocarSom(som, false)) << som;
    EXPECT_EQ(AudioAtual, editado) << "TocarSom trocou o clipe em edição";
  }
  EXPECT_TRUE(TocarRecurso(QStringLiteral("n_7"), false));
  EXPECT_EQ(AudioAtual, editado);
  EXPECT_EQ(estado->Quantos(), 12u);
  QByteArray confirme;
  ASSERT_TRUE(CarregarRecursoWav(QStringLiteral("voz_confirme"), confirme));
  EXPECT_EQ(estado->Iniciados()[5], confirme);

  EXPECT_FALSE(TocarSom(11, false));
  EXPECT_FALSE(TocarSom(-1, true));
  EXPECT_FALSE(TocarRecurso(QString(), false));
  EXPECT_FALSE(TocarRecurso(QStringLiteral("nao_existe"), true));
  EXPECT_EQ(estado->Quantos(), 12u);
}

// When the device fails to open, every play path returns without blocking and starts nothing,
// while TocarSom and FalarNumero still report true. Abrir is tried once across all these calls.
TEST_F(VozFila, SemDispositivoSegueEmSilencio) {
  estado->falharAbertura = true;
  TocarWavMemoria(WavMarcado(1));  // must return at once
  TocarWavAssincrono(WavMarcado(2));
  EXPECT_TRUE(TocarSom(TSomUrna::voz_liberado, false));
  EXPECT_TRUE(FalarNumero(2350, false));
  EnfileirarSom(WavMarcado(3));
  EXPECT_TRUE(TocarSom(TSomUrna::fim, true));
  PararSom();
  FinalizarVoz();  // joins the player, which drained the queue without playing
  std::lock_guard<std::mutex> g(estado->m);
  EXPECT_TRUE(estado->iniciados.empty());
  EXPECT_EQ(estado->aberturas, 1) << "o dispositivo é tentado uma vez só";
}

// FinalizarVoz must return even though clip 1 never ends: the output is closed and clip 2 never
// starts. A new output set afterwards gets the player going again with only the new clip.
TEST_F(VozFila, FinalizarParaOPlayerEDepoisRecomeca) {
  EnfileirarSom(WavMarcado(1));
  EnfileirarSom(WavMarcado(2));
  ASSERT_TRUE(estado->EsperarIniciados(1));
  FinalizarVoz();  // the player is waiting on a clip that never ends by itself
  {
    std::lock_guard<std::mutex> g(estado->m);
    EXPECT_TRUE(estado->fechada);
    EXPECT_EQ(estado->iniciados.size(), 1u);
  }
  auto novo = std::make_shared<EstadoSaidaFalsa>();
  DefinirSaidaSom(std::make_unique<SaidaFalsa>(novo));
  EnfileirarSom(WavMarcado(3));
  ASSERT_TRUE(novo->EsperarIniciados(1));
  EXPECT_EQ(novo->Iniciados(), (std::vector<QByteArray>{WavMarcado(3)}));
  novo->Terminar();
}

// Tests the edit buffer round trip. A stream is read whole, a field value fills the buffer and a
// null field empties it. GravarAudioEmParametro writes into an existing named pair or appends one,
// storing null for an empty buffer, and TocarAudioAtual plays only when the buffer holds data.
TEST_F(VozFila, BufferDeEdicao) {
  EXPECT_FALSE(TemAudioAtual());
  const QByteArray wav = WavMarcado(3);

  QBuffer arquivo;
  arquivo.setData(wav);
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  arquivo.seek(20);  // read from the start whatever the position
  CarregarAudioDeStream(arquivo);
  EXPECT_EQ(AudioAtual, wav);
  EXPECT_TRUE(TemAudioAtual());

  // The pair named "som" is p[1], so the write must land there and keep the size at 2.
  TParametros p{{QStringLiteral("id"), 5}, {QStringLiteral("som"), QStringLiteral("velho")}};
  GravarAudioEmParametro(p, QStringLiteral("som"));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].second.toByteArray(), wav);

  CarregarAudioDeCampo(TCampo(QVariant()));
  EXPECT_FALSE(TemAudioAtual());
  GravarAudioEmParametro(p, QStringLiteral("som"));
  EXPECT_TRUE(p[1].second.isNull());
  TParametros novo;
  GravarAudioEmParametro(novo, QStringLiteral("som"));
  ASSERT_EQ(novo.size(), 1u);
  EXPECT_TRUE(novo[0].second.isNull());

  CarregarAudioDeCampo(TCampo(QVariant(wav)));
  EXPECT_EQ(AudioAtual, wav);

  estado->terminarSozinho = true;
  TocarAudioAtual(false);
  TocarAudioAtual(true);
  EXPECT_EQ(estado->Quantos(), 2u);
  LimparAudioAtual();
  EXPECT_FALSE(TemAudioAtual());
  TocarAudioAtual(true);
  EXPECT_EQ(estado->Quantos(), 2u);
}

}  // namespace

namespace {

// The "threadsafe" style makes the child run this program again up to this test. The child exits
// with 3 via _Exit if no clip ever started, else with 7 via std::exit, which runs static
// destructors; the test expects code 7.
TEST(VozEncerramento, SaidaDoProcessoComOPlayerOcupadoNaoTrava) {
  // The process ends while the player waits on a clip that never ends and more clips are queued, with
  // no explicit shut-down: static destruction must stop and join the player.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this program again and ends without unwinding: its temporary folder is one of
  // ours, removed here.
  const QByteArray tmpAntes = qgetenv("TMPDIR");
  const QString temporaria = apoio::NovaPasta(QStringLiteral("filho"));
  // The child inherits TMPDIR, so whatever it leaves in its temporary folder lands in this new
  // folder.
  qputenv("TMPDIR", temporaria.toLocal8Bit());
  EXPECT_EXIT(
      {
        auto estado = std::make_shared<EstadoSaidaFalsa>();
        DefinirSaidaSom(std::make_unique<SaidaFalsa>(estado));
        EnfileirarSom(WavMarcado(1));
        EnfileirarSom(WavMarcado(2));
        if (!estado->EsperarIniciados(1)) std::_Exit(3);
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  // Restores TMPDIR, unsetting it when it was empty or absent before.
  if (tmpAntes.isEmpty()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", tmpAntes);
  EXPECT_TRUE(QDir(temporaria).removeRecursively());
}

}  // namespace
