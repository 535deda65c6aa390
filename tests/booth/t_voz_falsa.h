#pragma once
// A fake sound output for the voice tests: records every clip started and lets the test decide when
// the clip playing "ends".
#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "booth/plataforma_audio.h"
#include "booth/plataforma_fala.h"

namespace voz_teste {

struct EstadoSaidaFalsa {
  std::mutex m;
  std::condition_variable cv;
  std::vector<QByteArray> iniciados;
  std::vector<std::thread::id> threads;  // thread that started each clip
  ISaidaSom::FimClipe fim;               // of the clip playing
  int paradas = 0;
  int sobreposicoes = 0;  // clips started while another was still playing
  int aberturas = 0;
  bool fechada = false;
  bool falharAbertura = false;
  bool terminarSozinho = false;  // every clip ends as soon as it starts

  // Waits (generously) until n clips have started.
  bool EsperarIniciados(size_t n) {
    std::unique_lock<std::mutex> lk(m);
    return cv.wait_for(lk, std::chrono::seconds(20), [&] { return iniciados.size() >= n; });
  }
  // True when an n-th clip starts within the given time. Used to give a wrong start a chance to
  // show; correct code never starts it at all.
  bool ComecaEm(size_t n, std::chrono::milliseconds prazo) {
    std::unique_lock<std::mutex> lk(m);
    return cv.wait_for(lk, prazo, [&] { return iniciados.size() >= n; });
  }
  size_t Quantos() {
    std::lock_guard<std::mutex> g(m);
    return iniciados.size();
  }
  std::vector<QByteArray> Iniciados() {
    std::lock_guard<std::mutex> g(m);
    return iniciados;
  }
  // The clip playing reaches its end.
  void Terminar() {
    ISaidaSom::FimClipe f;
    {
      std::lock_guard<std::mutex> g(m);
      f.swap(fim);
    }
    if (f) f();
  }
};

class SaidaFalsa final : public ISaidaSom {
 public:
  explicit SaidaFalsa(std::shared_ptr<EstadoSaidaFalsa> e) : e_(std::move(e)) {}
  bool Abrir(QString& erro) override {
    std::lock_guard<std::mutex> g(e_->m);
    ++e_->aberturas;
    if (e_->falharAbertura) {
      erro = QStringLiteral("sem dispositivo de teste");
      return false;
    }
    return true;
  }
  bool Iniciar(const QByteArray& wav, FimClipe fim, qint64& duracaoMs) override {
    duracaoMs = 3600 * 1000;  // the test decides when a clip ends
    bool agora;
    {
      std::lock_guard<std::mutex> g(e_->m);
      if (e_->fim) ++e_->sobreposicoes;
      e_->iniciados.push_back(wav);
      e_->threads.push_back(std::this_thread::get_id());
      agora = e_->terminarSozinho;
      if (!agora) e_->fim = std::move(fim);
    }
    e_->cv.notify_all();
    if (agora) fim();
    return true;
  }
  void Parar() override {
    std::lock_guard<std::mutex> g(e_->m);
    e_->fim = nullptr;
    ++e_->paradas;
  }
  void Fechar() override {
    Parar();
    std::lock_guard<std::mutex> g(e_->m);
    e_->fechada = true;
  }

 private:
  std::shared_ptr<EstadoSaidaFalsa> e_;
};

// A small valid WAV whose samples all hold marca, so clips can be told apart.
inline QByteArray WavMarcado(int marca, int amostras = 64) {
  return MontarWav16(std::vector<int16_t>(static_cast<size_t>(amostras), static_cast<int16_t>(marca)), 22050);
}

}  // namespace voz_teste
