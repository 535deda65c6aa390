// The standard clips and number words carried in the program.
#include <gtest/gtest.h>

#include <SDL.h>

#include "booth/uvoz.h"

namespace {

// The format read back from a resource clip; ok stays false when loading, the header check or
// SDL's parse fails.
struct InfoWav {
  bool ok = false;
  int freq = 0, canais = 0, bits = 0;
  double segundos = 0;
};

InfoWav Ler(const QString& nome) {
  InfoWav info;
  QByteArray b;
  if (!CarregarRecursoWav(nome, b) || !WavValido(b)) return info;
  SDL_AudioSpec formato;
  Uint8* buf = nullptr;
  Uint32 tam = 0;
  // SDL_RWFromConstMem reads the QByteArray in place, and freesrc 1 makes SDL_LoadWAV_RW close
  // that stream itself.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(b.constData(), int(b.size())), 1, &formato, &buf, &tam)) return info;
  info.ok = true;
  info.freq = formato.freq;
  info.canais = formato.channels;
  info.bits = SDL_AUDIO_BITSIZE(formato.format);
  // Duration comes from the data bytes: for example, 11025 bytes at 22050 Hz mono 16-bit is 11025
  // / (22050 × 1 × 2) = 0.25 s.
  info.segundos = double(tam) / (formato.freq * formato.channels * (info.bits / 8));
  SDL_FreeWAV(buf);
  return info;
}

QStringList NomesPadrao() {
  return {"voz_liberado", "voz_para", "voz_corrigir", "voz_branco", "voz_nulo", "voz_confirme",
          "voz_confirmado", "voz_fim", "ini", "num", "fim"};
}

// Lists number words 0–20, tens 30–90, n_100 and n_cento, hundreds 200–900 and n_mil: 21 + 7 + 2 +
// 8 + 1 = 39 names.
QStringList PalavrasNumero() {
  QStringList l;
  for (int n = 0; n <= 20; ++n) l << NomeClipNumero(n);
  for (int n = 30; n <= 90; n += 10) l << NomeClipNumero(n);
  l << "n_100" << "n_cento";
  for (int n = 200; n <= 900; n += 100) l << NomeClipNumero(n);
  l << "n_mil";
  return l;
}

// Each of the 50 clips must be 22050 Hz mono 16-bit, longer than 0.05 s and shorter than 3 s.
TEST(VozRecursos, TodoClipePadraoEPalavraDeNumeroEUmWavValido) {
  const QStringList nomes = NomesPadrao() + PalavrasNumero();
  EXPECT_EQ(nomes.size(), 11 + 39);
  for (const QString& nome : nomes) {
    const InfoWav i = Ler(nome);
    ASSERT_TRUE(i.ok) << nome.toStdString();
    EXPECT_EQ(i.freq, 22050) << nome.toStdString();
    EXPECT_EQ(i.canais, 1) << nome.toStdString();
    EXPECT_EQ(i.bits, 16) << nome.toStdString();
    EXPECT_GT(i.segundos, 0.05) << nome.toStdString();
    EXPECT_LT(i.segundos, 3.0) << nome.toStdString();
  }
}

TEST(VozRecursos, SinaisDiferentesEOFinalEOMaisLongo) {
  const InfoWav ini = Ler("ini"), num = Ler("num"), fim = Ler("fim");
  ASSERT_TRUE(ini.ok && num.ok && fim.ok);
  EXPECT_GT(fim.segundos, ini.segundos);
  EXPECT_GT(fim.segundos, num.segundos);
  EXPECT_LT(num.segundos, 0.2);  // a key must not lag behind the typing
  QByteArray a, b, c;
  CarregarRecursoWav("ini", a);
  CarregarRecursoWav("num", b);
  CarregarRecursoWav("fim", c);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
}

// An empty name fails and clears the out buffer. n_21 is absent because 21 is spoken as n_20 plus
// n_1.
TEST(VozRecursos, NomesQueNaoExistem) {
  QByteArray b = "x";
  EXPECT_FALSE(CarregarRecursoWav(QString(), b));
  EXPECT_TRUE(b.isEmpty());
  EXPECT_FALSE(CarregarRecursoWav("n_21", b));
}

}  // namespace
