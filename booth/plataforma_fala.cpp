// espeak-ng behind a mutex: the library keeps global state and is not thread-safe. The engine is
// started once and kept for the whole run (its shut-down cannot be followed by a new start).
#include "booth/plataforma_fala.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QtEndian>
#include <mutex>

namespace {

// Never destroyed: the voice unit may release the engine during static destruction.
std::mutex& TravaFala() {
  static auto* trava = new std::mutex;
  return *trava;
}
// Only the first start is tried: its outcome is remembered, so a failed start is never retried and
// later calls return falaOk at once.
bool falaTentada = false;
bool falaOk = false;
// Kept unless the engine reports a positive rate; MontarWav16 writes this rate into every clip's
// header.
int taxaFala = 22050;
std::vector<int16_t>* amostrasDestino = nullptr;  // set while a synthesis runs (under TravaFala)

// Called by espeak-ng while espeak_ng_Synthesize runs, in chunks; each chunk is appended to the
// caller's vector. A null chunk or no destination is skipped.
int ColetarAmostras(short* wav, int numAmostras, espeak_EVENT*) {
  if (wav && numAmostras > 0 && amostrasDestino)
    amostrasDestino->insert(amostrasDestino->end(), wav, wav + numAmostras);
  return 0;  // go on
}

// Falls back to the numeric status when the engine gives no message text.
QString MensagemStatus(espeak_ng_STATUS status) {
  char buf[512] = {0};
  espeak_ng_GetStatusCodeMessage(status, buf, sizeof buf);
  QString msg = QString::fromUtf8(buf).trimmed();
  return msg.isEmpty() ? QStringLiteral("espeak-ng: erro %1").arg(static_cast<unsigned>(status)) : msg;
}

// The caller must hold TravaFala: the flags and the engine are shared.
bool IniciarSemTrava() {
  if (falaTentada) return falaOk;
  falaTentada = true;
  espeak_ng_InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT contexto = nullptr;
  espeak_ng_STATUS st = espeak_ng_Initialize(&contexto);
  if (contexto) espeak_ng_ClearErrorContext(&contexto);
  if (st != ENS_OK) return falaOk = false;
  if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK ||
      espeak_ng_SetVoiceByName("pt-br") != ENS_OK) {
    // A failure after espeak_ng_Initialize shuts the engine down again.
    espeak_ng_Terminate();
    return falaOk = false;
  }
  espeak_SetSynthCallback(&ColetarAmostras);
  const int taxa = espeak_ng_GetSampleRate();
  if (taxa > 0) taxaFala = taxa;
  return falaOk = true;
}

void PutU16(QByteArray& b, quint16 v) {
  char c[2];
  qToLittleEndian(v, c);
  b.append(c, 2);
}
void PutU32(QByteArray& b, quint32 v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}

}  // namespace

bool FalaDisponivel() {
  std::lock_guard<std::mutex> g(TravaFala());
  return IniciarSemTrava();
}

bool SintetizarFala(const QString& texto, QByteArray& wav, QString& erro) {
  wav.clear();
  erro.clear();
  std::lock_guard<std::mutex> g(TravaFala());
  if (!IniciarSemTrava()) {
    erro = QStringLiteral("espeak-ng indisponível");
    return false;
  }
  const QByteArray utf8 = texto.toUtf8();
  std::vector<int16_t> amostras;
  amostrasDestino = &amostras;
  // The size counts the terminating NUL. Synchronous output means every sample has reached
  // amostras before this returns.
  const espeak_ng_STATUS st = espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                                                   POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  // Cleared so a callback outside a synthesis cannot write to the finished local vector.
  amostrasDestino = nullptr;
  if (st != ENS_OK) {
    erro = MensagemStatus(st);
    return false;
  }
  if (!amostras.empty()) wav = MontarWav16(amostras, taxaFala, 1);
  return true;
}

// Example: 22050 mono samples give 44100 data bytes, a RIFF size of 44136, a byte rate of 44100
// and a block align of 2, in a 44100 + 44 byte buffer.
QByteArray MontarWav16(const std::vector<int16_t>& amostras, int taxa, int canais) {
  const quint32 tamDados = static_cast<quint32>(amostras.size() * sizeof(int16_t));
  QByteArray b;
  b.reserve(static_cast<qsizetype>(44 + tamDados));
  b.append("RIFF", 4);
  PutU32(b, 36 + tamDados);
  b.append("WAVE", 4);
  b.append("fmt ", 4);
  PutU32(b, 16);
  PutU16(b, 1);  // PCM
  PutU16(b, static_cast<quint16>(canais));
  PutU32(b, static_cast<quint32>(taxa));
  PutU32(b, static_cast<quint32>(taxa * canais * 2));
  PutU16(b, static_cast<quint16>(canais * 2));
  PutU16(b, 16);
  b.append("data", 4);
  PutU32(b, tamDados);
  // Each sample is written as its two's-complement bits, little-endian.
  for (int16_t s : amostras) PutU16(b, static_cast<quint16>(s));
  return b;
}
