// SDL2 implementation of the sound channel.
#include "booth/plataforma_audio.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

class SaidaSomSdl final : public ISaidaSom {
 public:
  ~SaidaSomSdl() override { Fechar(); }

  bool Abrir(QString& erro) override {
    if (dispositivo_ != 0) return true;
    // Sound only: SDL's audio brings up its event loop, which by default takes SIGINT and SIGTERM
    // for a quit event nobody reads here. A logout or a shutdown must end the program as it does
    // before any sound was played, and the device stays open for the rest of the run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      erro = QString::fromUtf8(SDL_GetError());
      return false;
    }
    SDL_AudioSpec pedido;
    SDL_zero(pedido);
    pedido.freq = 44100;
    pedido.format = AUDIO_S16SYS;
    pedido.channels = 2;
    pedido.samples = 1024;
    pedido.callback = &SaidaSomSdl::Callback;
    pedido.userdata = this;
    SDL_zero(formato_);
    dispositivo_ = SDL_OpenAudioDevice(nullptr, 0, &pedido, &formato_,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (dispositivo_ == 0) {
      erro = QString::fromUtf8(SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    SDL_PauseAudioDevice(dispositivo_, 0);
    return true;
  }

  bool Iniciar(const QByteArray& wav, FimClipe fim, qint64& duracaoMs) override {
    duracaoMs = 0;
    if (dispositivo_ == 0) return false;
    std::vector<Uint8> convertido;
    if (!Converter(wav, convertido)) return false;
    const int bytesPorQuadro = SDL_AUDIO_BITSIZE(formato_.format) / 8 * formato_.channels;
    if (bytesPorQuadro > 0 && formato_.freq > 0)
      duracaoMs = static_cast<qint64>(convertido.size()) * 1000 / (qint64(bytesPorQuadro) * formato_.freq);
    SDL_LockAudioDevice(dispositivo_);
    dados_.swap(convertido);
    posicao_ = 0;
    fim_ = std::move(fim);
    ativo_ = true;
    SDL_UnlockAudioDevice(dispositivo_);
    return true;  // the old samples (now in convertido) are freed outside the device lock
  }

  void Parar() override {
    if (dispositivo_ == 0) return;
    std::vector<Uint8> velho;
    FimClipe fimVelho;
    SDL_LockAudioDevice(dispositivo_);
    ativo_ = false;
    fimVelho.swap(fim_);
    velho.swap(dados_);
    posicao_ = 0;
    SDL_UnlockAudioDevice(dispositivo_);
  }

  void Fechar() override {
    if (dispositivo_ == 0) return;
    Parar();
    SDL_CloseAudioDevice(dispositivo_);
    dispositivo_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  bool Converter(const QByteArray& wav, std::vector<Uint8>& saida) const {
    SDL_RWops* rw = SDL_RWFromConstMem(wav.constData(), static_cast<int>(wav.size()));
    if (!rw) return false;
    SDL_AudioSpec origem;
    Uint8* buf = nullptr;
    Uint32 tam = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &origem, &buf, &tam)) return false;
    bool ok = false;
    SDL_AudioStream* fluxo = SDL_NewAudioStream(origem.format, origem.channels, origem.freq, formato_.format,
                                                formato_.channels, formato_.freq);
    if (fluxo) {
      if (SDL_AudioStreamPut(fluxo, buf, static_cast<int>(tam)) == 0 && SDL_AudioStreamFlush(fluxo) == 0) {
        const int disp = SDL_AudioStreamAvailable(fluxo);
        saida.resize(static_cast<size_t>(disp > 0 ? disp : 0));
        const int lidos = disp > 0 ? SDL_AudioStreamGet(fluxo, saida.data(), disp) : 0;
        if (lidos >= 0) {
          saida.resize(static_cast<size_t>(lidos));
          ok = true;
        }
      }
      SDL_FreeAudioStream(fluxo);
    }
    SDL_FreeWAV(buf);
    return ok;
  }

  // Runs on SDL's audio thread with the device locked.
  static void SDLCALL Callback(void* usuario, Uint8* saida, int tamanho) {
    auto* self = static_cast<SaidaSomSdl*>(usuario);
    const size_t tam = static_cast<size_t>(tamanho);
    size_t copiados = 0;
    if (self->ativo_) {
      const size_t resta = self->dados_.size() - self->posicao_;
      if (resta == 0) {
        // The last samples went out with the previous buffer: the clip has ended.
        self->ativo_ = false;
        FimClipe fim;
        fim.swap(self->fim_);
        if (fim) fim();
      } else {
        copiados = resta < tam ? resta : tam;
        std::memcpy(saida, self->dados_.data() + self->posicao_, copiados);
        self->posicao_ += copiados;
      }
    }
    if (copiados < tam) std::memset(saida + copiados, self->formato_.silence, tam - copiados);
  }

  SDL_AudioDeviceID dispositivo_ = 0;
  SDL_AudioSpec formato_{};
  // Guarded by the device lock (shared with the callback).
  std::vector<Uint8> dados_;
  size_t posicao_ = 0;
  bool ativo_ = false;
  FimClipe fim_;
};

}  // namespace

std::unique_ptr<ISaidaSom> CriarSaidaSomSdl() { return std::make_unique<SaidaSomSdl>(); }
