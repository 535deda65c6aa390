// Speech synthesis with espeak-ng into the clip buffer.
#include <gtest/gtest.h>

#include <QtEndian>
#include <cstdlib>

#include "booth/uvoz.h"

namespace {

// Checks GerarAudioTTS end to end. InicializarSapi succeeds twice in a row, erro is cleared from
// its preset "resto" on success, and AudioAtual holds a 44-byte-header WAV that is PCM, mono,
// 22050 Hz and 16-bit, whose size fields agree with the buffer length.
TEST(VozFala, GeraWavComSomNoBuffer) {
  ASSERT_TRUE(InicializarSapi());
  EXPECT_TRUE(InicializarSapi());
  LimparAudioAtual();
  QString erro = QStringLiteral("resto");
  ASSERT_TRUE(GerarAudioTTS(QStringLiteral("  Presidente do grêmio  "), erro)) << erro.toStdString();
  EXPECT_TRUE(erro.isEmpty());
  const QByteArray& w = AudioAtual;
  ASSERT_GT(w.size(), 44);
  EXPECT_TRUE(WavValido(w));
  EXPECT_EQ(w.mid(12, 4), "fmt ");
  EXPECT_EQ(qFromLittleEndian<quint16>(w.constData() + 20), 1);      // PCM
  EXPECT_EQ(qFromLittleEndian<quint16>(w.constData() + 22), 1);      // mono
  EXPECT_EQ(qFromLittleEndian<quint32>(w.constData() + 24), 22050u);
  EXPECT_EQ(qFromLittleEndian<quint16>(w.constData() + 34), 16);
  EXPECT_EQ(w.mid(36, 4), "data");
  // For example, tamDados of 30000 bytes means a 30044-byte buffer and a RIFF size field of 30036.
  const quint32 tamDados = qFromLittleEndian<quint32>(w.constData() + 40);
  EXPECT_EQ(static_cast<qsizetype>(tamDados) + 44, w.size());
  EXPECT_EQ(qFromLittleEndian<quint32>(w.constData() + 4) + 8, static_cast<quint32>(w.size()));
  // At 22050 Hz mono 16-bit, 22050 data bytes are 11025 samples, which is half a second.
  EXPECT_GT(tamDados, 22050u);  // a few words last well over half a second
  int maior = 0;
  // Scans each 16-bit sample after the header for the largest magnitude; a peak of 3000 or less
  // counts as silence.
  for (qsizetype i = 44; i + 1 < w.size(); i += 2)
    maior = std::max(maior, std::abs(int(qFromLittleEndian<qint16>(w.constData() + i))));
  EXPECT_GT(maior, 3000) << "o áudio gerado está em silêncio";
}

// Whitespace-only and null texts both fail with "Texto vazio." and leave AudioAtual as it was,
// here a 12-byte buffer set beforehand.
TEST(VozFala, TextoEmBrancoNaoChegaAoSintetizador) {
  const QByteArray antes = QByteArray("RIFF1234WAVE");
  AudioAtual = antes;
  QString erro;
  EXPECT_FALSE(GerarAudioTTS(QStringLiteral(" \t\n "), erro));
  EXPECT_EQ(erro, QStringLiteral("Texto vazio."));
  EXPECT_FALSE(GerarAudioTTS(QString(), erro));
  EXPECT_EQ(erro, QStringLiteral("Texto vazio."));
  EXPECT_EQ(AudioAtual, antes);
  LimparAudioAtual();
}

// After FinalizarVoz the buffer is empty, and the next GerarAudioTTS still succeeds without
// InicializarSapi being called again.
TEST(VozFala, RecomecaDepoisDeFinalizar) {
  QString erro;
  ASSERT_TRUE(GerarAudioTTS(QStringLiteral("um"), erro)) << erro.toStdString();
  FinalizarVoz();
  EXPECT_FALSE(TemAudioAtual());
  ASSERT_TRUE(GerarAudioTTS(QStringLiteral("dois"), erro)) << erro.toStdString();
  EXPECT_TRUE(WavValido(AudioAtual));
  LimparAudioAtual();
}

}  // namespace
