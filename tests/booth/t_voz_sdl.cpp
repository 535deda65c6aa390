// The SDL2 output: the samples played reach the device (SDL's "disk" driver writes them to a file),
// and a machine without a usable driver stays silent without blocking.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>

#include "booth/uvoz.h"
#include "t_voz_falsa.h"

namespace {

// Sets an environment variable for the life of the object.
class VariavelAmbiente {
 public:
  VariavelAmbiente(const char* nome, const QByteArray& valor) : nome_(nome), tinha_(qEnvironmentVariableIsSet(nome)) {
    antes_ = qgetenv(nome);
    qputenv(nome, valor);
  }
  ~VariavelAmbiente() {
    if (tinha_)
      qputenv(nome_, antes_);
    else
      qunsetenv(nome_);
  }

 private:
  const char* nome_;
  bool tinha_;
  QByteArray antes_;
};

TEST(VozSdl, DriverDiscoRecebeAsAmostrasTocadas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString saida = dir.filePath(QStringLiteral("saida.raw"));
  {
    VariavelAmbiente driver("SDL_AUDIODRIVER", "disk");
    VariavelAmbiente arquivo("SDL_DISKAUDIOFILE", QFile::encodeName(saida));
    DefinirSaidaSom(CriarSaidaSomSdl());

    // 0.2 s of a stereo ramp in the device's own format (44100 Hz, 16-bit, 2 channels): it goes to the
    // file unchanged, so its bytes can be found there.
    std::vector<int16_t> amostras;
    for (int i = 0; i < 8820; ++i) {
      amostras.push_back(static_cast<int16_t>(1000 + (i * 7) % 20000));
      amostras.push_back(static_cast<int16_t>(-1000 - (i * 3) % 20000));
    }
    TocarWavMemoria(MontarWav16(amostras, 44100, 2));  // returns at the clip's end
    FinalizarVoz();                                    // closes the device: the file is complete
  }
  QFile f(saida);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << saida.toStdString();
  const QByteArray gravado = f.readAll();
  std::vector<int16_t> trecho;
  for (int i = 4000; i < 4200; ++i) {
    trecho.push_back(static_cast<int16_t>(1000 + (i * 7) % 20000));
    trecho.push_back(static_cast<int16_t>(-1000 - (i * 3) % 20000));
  }
  QByteArray procurado;
  for (int16_t s : trecho) {
    char c[2];
    qToLittleEndian(static_cast<quint16>(s), c);
    procurado.append(c, 2);
  }
  EXPECT_GE(gravado.size(), 8820 * 4);
  EXPECT_GE(gravado.indexOf(procurado), 0) << "as amostras tocadas não chegaram ao dispositivo";
}

TEST(VozSdl, ClipeDoProgramaConvertidoChegaAoDispositivo) {
  // A clip of the program (22050 Hz mono) is converted to the device's format: the file holds sound.
  QTemporaryDir dir;
  const QString saida = dir.filePath(QStringLiteral("saida.raw"));
  {
    VariavelAmbiente driver("SDL_AUDIODRIVER", "disk");
    VariavelAmbiente arquivo("SDL_DISKAUDIOFILE", QFile::encodeName(saida));
    DefinirSaidaSom(CriarSaidaSomSdl());
    EXPECT_TRUE(TocarSom(TSomUrna::num, false));
    FinalizarVoz();
  }
  QFile f(saida);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray gravado = f.readAll();
  int maior = 0;
  for (qsizetype i = 0; i + 1 < gravado.size(); i += 2)
    maior = std::max(maior, std::abs(int(qFromLittleEndian<qint16>(gravado.constData() + i))));
  EXPECT_GT(maior, 8000);
}

TEST(VozSdl, SemDriverDeSomNadaTravaNemQuebra) {
  {
    VariavelAmbiente driver("SDL_AUDIODRIVER", "driver_que_nao_existe");
    auto sdl = CriarSaidaSomSdl();
    QString erro;
    EXPECT_FALSE(sdl->Abrir(erro));
    EXPECT_FALSE(erro.isEmpty());
    qint64 dur = -1;
    EXPECT_FALSE(sdl->Iniciar(voz_teste::WavMarcado(1), [] {}, dur));
    sdl->Parar();
    sdl->Fechar();

    DefinirSaidaSom(CriarSaidaSomSdl());
    TocarWavMemoria(voz_teste::WavMarcado(1));
    EXPECT_TRUE(TocarSom(TSomUrna::voz_confirmado, false));
    EXPECT_TRUE(FalarNumero(25, true));
    TocarWavAssincrono(voz_teste::WavMarcado(2));
    PararSom();
  }
  FinalizarVoz();
}

TEST(VozSdl, DadosQueNaoSaoAudioSaoRecusados) {
  VariavelAmbiente driver("SDL_AUDIODRIVER", "dummy");
  auto sdl = CriarSaidaSomSdl();
  QString erro;
  ASSERT_TRUE(sdl->Abrir(erro)) << erro.toStdString();
  qint64 dur = -1;
  QByteArray falso = QByteArray("RIFF") + QByteArray(4, '\0') + "WAVE" + QByteArray(40, 'x');
  EXPECT_FALSE(sdl->Iniciar(falso, [] {}, dur));
  EXPECT_TRUE(sdl->Iniciar(voz_teste::WavMarcado(1, 22050), [] {}, dur));
  EXPECT_NEAR(static_cast<double>(dur), 1000.0, 30.0);
  sdl->Fechar();
}

}  // namespace
