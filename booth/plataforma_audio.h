#pragma once
// Sound output of the booth: one sound channel for the whole process. The voice unit plays every clip
// through an ISaidaSom; the program uses the SDL2 device, tests a fake one.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class ISaidaSom {
 public:
  using FimClipe = std::function<void()>;
  virtual ~ISaidaSom() = default;

  // Opens the device. False (with the reason in erro) when there is no usable sound device.
  virtual bool Abrir(QString& erro) = 0;
  // Starts playing a WAV clip in place of whatever is playing (the replaced clip's fim is never
  // called). fim is called once, from any thread (possibly before Iniciar returns), when the clip has
  // played to its end. duracaoMs gets the clip's length. False when the clip cannot be decoded or no
  // device is open (nothing plays then).
  virtual bool Iniciar(const QByteArray& wav, FimClipe fim, qint64& duracaoMs) = 0;
  // Cuts the clip that is playing; once it returns, that clip's fim will not be called.
  virtual void Parar() = 0;
  // Closes the device (Parar first). Abrir may be called again afterwards.
  virtual void Fechar() = 0;
};

// The SDL2 device (audio subsystem only), kept open from Abrir to Fechar; WAV from memory through
// SDL_LoadWAV_RW, converted to the device's format. The driver is SDL's choice (SDL_AUDIODRIVER).
std::unique_ptr<ISaidaSom> CriarSaidaSomSdl();
