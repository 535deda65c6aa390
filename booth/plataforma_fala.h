#pragma once
// Speech synthesis with espeak-ng, Brazilian Portuguese voice, straight into memory.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Starts the speech engine once per process (later calls give the remembered answer); it stays up
// until the process ends. Thread-safe.
bool FalaDisponivel();
// Speaks texto (UTF-8 plain text) into a WAV held in memory (16-bit mono at the engine's rate,
// 22050 Hz for the pt-br voice). False with the engine's reason in erro when synthesis fails; an empty
// wav with true means the engine produced no sample. Thread-safe (the engine is serialised).
bool SintetizarFala(const QString& texto, QByteArray& wav, QString& erro);

// A RIFF/WAVE file of 16-bit PCM samples.
QByteArray MontarWav16(const std::vector<int16_t>& amostras, int taxa, int canais = 1);
