#pragma once
// Voice of the booth and of the editing screens: a queue of WAV clips played one after the other by a
// player thread, the standard clips carried in the program (prompts, signals, number words), numbers
// spoken from 1 to 99999, recorded clips, the clip being edited and speech synthesis.
//
// All playback goes through one sound channel: a clip played at once (the caller waits for its end),
// an asynchronous clip or PararSom cuts the clip that is playing; the player goes on with the next
// queued clip once the channel is free. Without a sound device everything returns at once, silently.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "booth/plataforma_audio.h"
#include "core/udat.h"

class QIODevice;

// Standard sounds (index of TocarSom).
enum class TSomUrna : int {
  voz_liberado = 0,    // "Voto liberado"
  voz_para = 1,        // "Vote para"
  voz_corrigir = 2,    // "Corrigir voto"
  voz_branco = 3,      // "Voto em branco"
  voz_nulo = 4,        // "Voto nulo"
  voz_confirme = 5,    // "Confirme"
  voz_confirmado = 6,  // "Voto confirmado"
  voz_fim = 7,         // "Voto finalizado"
  ini = 8,             // signal: release, further vote, confirmed vote (guided voice off)
  num = 9,             // signal: each key, blank, correct (guided voice off)
  fim = 10,            // signal: end of a session (guided voice off)
};

// ---- Playback ----
// A standard sound by index; false when the index has no clip or its resource is missing or empty.
bool TocarSom(int som, bool enfileirar);
bool TocarSom(TSomUrna som, bool enfileirar);
// Any WAV resource of the program by name (":/sons/<nome>.wav"); false when missing or empty.
// Works in a buffer of its own: the clip being edited (AudioAtual) is left alone.
bool TocarRecurso(const QString& nome, bool enfileirar);
// A WAV in a byte array (recorded clips); ignored unless it passes WavValido.
void TocarWavBytes(const QByteArray& bytes, bool enfileirar);
// A WAV in memory, at once: returns at the clip's end (or when it is cut).
void TocarWavMemoria(const QByteArray& dados);
// Starts a WAV without waiting for it.
void TocarWavAssincrono(const QByteArray& dados);
void TocarWavAssincrono(const char* dados, qsizetype tamanho);
// Stops the clip that is playing; queued clips stay queued.
void PararSom();
// Queues a copy of the bytes; empty input is ignored. Starts the player on first use.
void EnfileirarSom(const QByteArray& dados);
void EnfileirarSom(const char* dados, qsizetype tamanho);
// Drops every clip still waiting for the player.
void LimparFilaSons();
// Speaks 1 to 99999 out of the number words; false outside that range or when a word is missing
// (the number ends there). Only the number's last clip honours enfileirar (see PlanoFalaNumero).
bool FalarNumero(int numero, bool enfileirar);

// Name of the word clip of n: "n_" + n.
QString NomeClipNumero(int n);
// One step of a spoken number: wait pausaAntesMs on the calling thread, then play clipe; the clip is
// queued only when segueEnfileirar is set and the caller asked for queueing, else it plays at once.
struct TPassoFala {
  QString clipe;
  int pausaAntesMs = 0;
  bool segueEnfileirar = false;
  bool operator==(const TPassoFala&) const = default;
};
// What FalarNumero plays for numero; empty outside 1..99999.
std::vector<TPassoFala> PlanoFalaNumero(int numero);

// A WAV held in memory is played when it has at least 12 bytes, starts with "RIFF" and holds "WAVE"
// at bytes 8 to 11.
bool WavValido(const QByteArray& dados);
// Copies the named WAV resource into destino; false for an empty name, a missing or an empty one.
bool CarregarRecursoWav(const QString& nome, QByteArray& destino);

// ---- The clip being edited (positions and candidates screens; user-interface thread only) ----
extern QByteArray AudioAtual;
void LimparAudioAtual();
bool TemAudioAtual();
// Whole content of a WAV file chosen by the user (read from its start).
void CarregarAudioDeStream(QIODevice& stream);
// A blob field; NULL gives an empty buffer.
void CarregarAudioDeCampo(const TCampo& campo);
// Nothing when empty; asynchronous, or at once (waits for its end).
void TocarAudioAtual(bool assincrono);
// Sets parametro in parametros (replacing one of the same name) to the buffer as a blob, or to NULL
// when the buffer is empty.
void GravarAudioEmParametro(TParametros& parametros, const QString& parametro);

// ---- Speech synthesis (espeak-ng, pt-br) ----
// Starts the speech service once per process; later calls give the remembered answer.
bool InicializarSapi();
// Synthesises the trimmed text into AudioAtual (a WAV). False with erro set on failure.
bool GerarAudioTTS(const QString& texto, QString& erro);

// ---- Life cycle ----
// Stops and joins the player, drops the queue, closes the sound device and empties the buffers. Called
// at the program's shut-down (and again, harmlessly, at static destruction). A later use starts the
// player and the device again. The speech engine stays up until the process ends.
void FinalizarVoz();
// Replaces the sound output (tests: a fake sink; nullptr = the SDL device again). Cuts what plays.
void DefinirSaidaSom(std::unique_ptr<ISaidaSom> saida);
