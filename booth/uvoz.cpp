// Voice: the sound channel, the player thread and its queue, standard clips, spoken numbers, the clip
// being edited and speech synthesis.
#include "booth/uvoz.h"

#include <QFile>
#include <QIODevice>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "booth/plataforma_fala.h"
#include "core/ulog.h"

QByteArray AudioAtual;

namespace {

using Relogio = std::chrono::steady_clock;
constexpr auto kEsperaMaxima = std::chrono::milliseconds(200);  // bounds every wait of the player
constexpr qint64 kFolgaFimMs = 3000;  // past a clip's length plus this, a silent device counts as done

// The one sound channel of the process. Lock order: op_, then the sink's own lock, then m_; the sink
// calls Terminou (m_ only) from its audio thread.
class CanalSom {
 public:
  // Plays wav in place of whatever plays. Returns its ticket, 0 when nothing plays.
  uint64_t Tocar(const QByteArray& wav) {
    std::lock_guard<std::mutex> op(op_);
    return TocarSemTrava(wav);
  }

  // Plays wav as soon as the channel is free (nothing playing), unless continuar() turns false or the
  // channel is shutting down meanwhile. Returns its ticket, 0 when nothing plays.
  uint64_t TocarQuandoLivre(const QByteArray& wav, const std::function<bool()>& continuar) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lk(m_);
        while (Ocupado() && !encerrando_) cv_.wait_for(lk, kEsperaMaxima);
        if (encerrando_) return 0;
      }
      std::lock_guard<std::mutex> op(op_);
      if (!continuar()) return 0;
      {
        std::lock_guard<std::mutex> g(m_);
        if (encerrando_) return 0;
        if (Ocupado()) continue;  // someone played a clip in between: wait for it too
      }
      return TocarSemTrava(wav);
    }
  }

  // Waits until the clip of this ticket has ended, was cut or replaced.
  void EsperarFim(uint64_t id) {
    if (id == 0) return;
    std::unique_lock<std::mutex> lk(m_);
    while (atual_ == id && Ocupado() && !encerrando_) cv_.wait_for(lk, kEsperaMaxima);
  }

  void Parar() {
    std::lock_guard<std::mutex> op(op_);
    if (saida_ && aberta_) saida_->Parar();
    std::lock_guard<std::mutex> g(m_);
    tocando_ = false;
    cv_.notify_all();
  }

  // Closes the current output and uses saida from now on (nullptr: the SDL device, opened on use).
  void Trocar(std::unique_ptr<ISaidaSom> saida) {
    std::unique_ptr<ISaidaSom> velha;
    {
      std::lock_guard<std::mutex> op(op_);
      if (saida_ && aberta_) saida_->Fechar();
      velha = std::move(saida_);
      saida_ = std::move(saida);
      aberta_ = false;
      tentou_ = false;
      std::lock_guard<std::mutex> g(m_);
      tocando_ = false;
      atual_ = 0;
      cv_.notify_all();
    }
  }

  void Encerrando(bool sim) {
    std::lock_guard<std::mutex> g(m_);
    encerrando_ = sim;
    cv_.notify_all();
  }

 private:
  // Under m_: a clip plays and has not outlived its length by far (a stalled device would otherwise
  // hold the channel for ever).
  bool Ocupado() const { return tocando_ && Relogio::now() < prazo_; }

  void Terminou(uint64_t id) {
    std::lock_guard<std::mutex> g(m_);
    if (atual_ == id) {
      tocando_ = false;
      cv_.notify_all();
    }
  }

  // Under op_.
  bool GarantirAberta() {
    if (aberta_) return true;
    if (tentou_) return false;
    tentou_ = true;
    if (!saida_) saida_ = CriarSaidaSomSdl();
    QString erro;
    aberta_ = saida_->Abrir(erro);
    if (!aberta_)
      RegistrarLogSistema(QStringLiteral("voz.sem_dispositivo"),
                          QStringLiteral("Nenhum dispositivo de som disponível; o programa segue sem som (%1).")
                              .arg(erro));
    return aberta_;
  }

  // Under op_.
  uint64_t TocarSemTrava(const QByteArray& wav) {
    if (!WavValido(wav) || !GarantirAberta()) return 0;
    saida_->Parar();
    uint64_t id;
    {
      std::lock_guard<std::mutex> g(m_);
      id = ++seq_;
      atual_ = id;
      tocando_ = true;
      prazo_ = Relogio::time_point::max();
      cv_.notify_all();  // whoever waited on the replaced clip
    }
    qint64 duracao = 0;
    const bool ok = saida_->Iniciar(wav, [this, id] { Terminou(id); }, duracao);
    std::lock_guard<std::mutex> g(m_);
    if (atual_ == id) {
      if (!ok)
        tocando_ = false;
      else
        prazo_ = Relogio::now() + std::chrono::milliseconds(std::max<qint64>(0, duracao) + kFolgaFimMs);
      cv_.notify_all();
    }
    return ok ? id : 0;
  }

  std::mutex op_;
  std::unique_ptr<ISaidaSom> saida_;
  bool aberta_ = false;
  bool tentou_ = false;

  std::mutex m_;
  std::condition_variable cv_;
  uint64_t seq_ = 0;
  uint64_t atual_ = 0;
  bool tocando_ = false;
  bool encerrando_ = false;
  Relogio::time_point prazo_ = Relogio::time_point::max();
};

CanalSom Canal;

// The queue of the player: TravaFilaSons guards FilaSons, the player's stop flag and the generation
// (bumped whenever the queue is cleared, so a clip the player has taken but not started yet is dropped
// with the rest).
std::mutex TravaFilaSons;
std::condition_variable EventoFilaSons;
std::deque<QByteArray> FilaSons;
uint64_t GeracaoFila = 0;
bool PararPlayer = false;

std::mutex TravaThreadVoz;
std::thread ThreadVoz;
std::atomic<bool> VozDestruida{false};

void ExecutarPlayer() {
  for (;;) {
    QByteArray clipe;
    uint64_t geracao = 0;
    {
      std::unique_lock<std::mutex> lk(TravaFilaSons);
      EventoFilaSons.wait_for(lk, kEsperaMaxima, [] { return PararPlayer || !FilaSons.empty(); });
      if (PararPlayer) return;
      if (FilaSons.empty()) continue;
      clipe = std::move(FilaSons.front());
      FilaSons.pop_front();
      geracao = GeracaoFila;
    }
    if (clipe.isEmpty()) continue;
    const uint64_t id = Canal.TocarQuandoLivre(clipe, [geracao] {
      std::lock_guard<std::mutex> g(TravaFilaSons);
      return !PararPlayer && GeracaoFila == geracao;
    });
    Canal.EsperarFim(id);
  }
}

// Starts the player on first use (and again after FinalizarVoz); never during static destruction.
void GarantirThreadVoz() {
  std::lock_guard<std::mutex> g(TravaThreadVoz);
  if (ThreadVoz.joinable() || VozDestruida) return;
  {
    std::lock_guard<std::mutex> f(TravaFilaSons);
    PararPlayer = false;
  }
  ThreadVoz = std::thread(ExecutarPlayer);
}

const char* NomeSomUrna(int som) {
  switch (som) {
    case 0: return "voz_liberado";
    case 1: return "voz_para";
    case 2: return "voz_corrigir";
    case 3: return "voz_branco";
    case 4: return "voz_nulo";
    case 5: return "voz_confirme";
    case 6: return "voz_confirmado";
    case 7: return "voz_fim";
    case 8: return "ini";
    case 9: return "num";
    case 10: return "fim";
    default: return nullptr;
  }
}

// Number plans. pausa is the wait to put before the next clip added.
struct Plano {
  std::vector<TPassoFala> passos;
  int pausa = 0;
  void Clipe(int n, bool segue) {
    passos.push_back({NomeClipNumero(n), pausa, segue});
    pausa = 0;
  }
  void Clipe(const QString& nome, bool segue) {
    passos.push_back({nome, pausa, segue});
    pausa = 0;
  }
};

void FalarAte99(Plano& p, int n, bool segue) {
  if (n < 20) {
    p.Clipe(n, segue);
    return;
  }
  const int unidades = n % 10;
  p.Clipe(n - unidades, segue && unidades == 0);
  if (unidades != 0) {
    p.pausa = 80;
    p.Clipe(unidades, segue);
  }
}

void FalarAte999(Plano& p, int n, bool segue) {
  if (n <= 0) return;
  if (n < 100) {
    FalarAte99(p, n, segue);
  } else if (n == 100) {
    p.Clipe(100, segue);
  } else if (n < 200) {
    p.Clipe(QStringLiteral("n_cento"), false);
    p.pausa = 80;
    FalarAte99(p, n - 100, segue);
  } else {
    const int resto = n % 100;
    p.Clipe(n - resto, segue && resto == 0);
    if (resto != 0) {
      p.pausa = 80;
      FalarAte99(p, resto, segue);
    }
  }
}

}  // namespace

// ---- Numbers ----

QString NomeClipNumero(int n) { return QStringLiteral("n_") + QString::number(n); }

std::vector<TPassoFala> PlanoFalaNumero(int numero) {
  Plano p;
  if (numero < 1 || numero > 99999) return {};
  if (numero < 1000) {
    FalarAte999(p, numero, true);
    return p.passos;
  }
  const int milhares = numero / 1000;
  const int resto = numero % 1000;
  if (milhares != 1) {
    FalarAte99(p, milhares, false);
    p.pausa = 120;
  }
  p.Clipe(QStringLiteral("n_mil"), false);
  if (resto == 0) return p.passos;
  p.pausa = (resto >= 100 && resto % 100 != 0) ? 120 : 80;
  FalarAte999(p, resto, true);
  return p.passos;
}

bool FalarNumero(int numero, bool enfileirar) {
  const std::vector<TPassoFala> plano = PlanoFalaNumero(numero);
  if (plano.empty()) return false;
  for (const TPassoFala& passo : plano) {
    if (passo.pausaAntesMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(passo.pausaAntesMs));
    if (!TocarRecurso(passo.clipe, enfileirar && passo.segueEnfileirar)) return false;
  }
  return true;
}

// ---- Playback ----

bool WavValido(const QByteArray& dados) {
  return dados.size() >= 12 && dados.startsWith("RIFF") && dados.mid(8, 4) == "WAVE";
}

bool CarregarRecursoWav(const QString& nome, QByteArray& destino) {
  destino.clear();
  if (nome.isEmpty()) return false;
  QFile f(QStringLiteral(":/sons/") + nome + QStringLiteral(".wav"));
  if (!f.open(QIODevice::ReadOnly)) return false;
  destino = f.readAll();
  return !destino.isEmpty();
}

bool TocarRecurso(const QString& nome, bool enfileirar) {
  QByteArray clipe;
  if (!CarregarRecursoWav(nome, clipe)) return false;
  if (enfileirar)
    EnfileirarSom(clipe);
  else
    TocarWavMemoria(clipe);
  return true;
}

bool TocarSom(int som, bool enfileirar) {
  const char* nome = NomeSomUrna(som);
  if (!nome) return false;
  return TocarRecurso(QString::fromLatin1(nome), enfileirar);
}

bool TocarSom(TSomUrna som, bool enfileirar) { return TocarSom(static_cast<int>(som), enfileirar); }

void TocarWavBytes(const QByteArray& bytes, bool enfileirar) {
  if (!WavValido(bytes)) return;
  if (enfileirar)
    EnfileirarSom(bytes);
  else
    TocarWavMemoria(bytes);
}

void TocarWavMemoria(const QByteArray& dados) { Canal.EsperarFim(Canal.Tocar(dados)); }

void TocarWavAssincrono(const QByteArray& dados) { Canal.Tocar(dados); }

void TocarWavAssincrono(const char* dados, qsizetype tamanho) {
  if (!dados || tamanho <= 0) return;
  TocarWavAssincrono(QByteArray(dados, tamanho));
}

void PararSom() { Canal.Parar(); }

void EnfileirarSom(const QByteArray& dados) {
  if (dados.isEmpty()) return;
  GarantirThreadVoz();
  {
    std::lock_guard<std::mutex> g(TravaFilaSons);
    FilaSons.push_back(dados);
  }
  EventoFilaSons.notify_all();
}

void EnfileirarSom(const char* dados, qsizetype tamanho) {
  if (!dados || tamanho <= 0) return;
  EnfileirarSom(QByteArray(dados, tamanho));
}

void LimparFilaSons() {
  std::lock_guard<std::mutex> g(TravaFilaSons);
  FilaSons.clear();
  ++GeracaoFila;
}

// ---- The clip being edited ----

void LimparAudioAtual() { AudioAtual.clear(); }

bool TemAudioAtual() { return !AudioAtual.isEmpty(); }

void CarregarAudioDeStream(QIODevice& stream) {
  AudioAtual.clear();
  if (!stream.isSequential()) stream.seek(0);
  AudioAtual = stream.readAll();
}

void CarregarAudioDeCampo(const TCampo& campo) { AudioAtual = campo.IsNull() ? QByteArray() : campo.AsBytes(); }

void TocarAudioAtual(bool assincrono) {
  if (AudioAtual.isEmpty()) return;
  if (assincrono)
    TocarWavAssincrono(AudioAtual);
  else
    TocarWavMemoria(AudioAtual);
}

void GravarAudioEmParametro(TParametros& parametros, const QString& parametro) {
  const QVariant valor = AudioAtual.isEmpty() ? QVariant() : QVariant(AudioAtual);
  for (auto& par : parametros) {
    if (par.first == parametro) {
      par.second = valor;
      return;
    }
  }
  parametros.emplace_back(parametro, valor);
}

// ---- Speech synthesis ----

bool InicializarSapi() { return FalaDisponivel(); }

bool GerarAudioTTS(const QString& texto, QString& erro) {
  erro.clear();
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty()) {
    erro = QStringLiteral("Texto vazio.");
    return false;
  }
  if (!InicializarSapi()) {
    erro = QStringLiteral("Recurso de voz do Linux (TTS/espeak-ng) indisponível nesta máquina.");
    return false;
  }
  try {
    QByteArray wav;
    QString falha;
    if (!SintetizarFala(limpo, wav, falha)) {
      erro = falha;
      return false;
    }
    if (wav.isEmpty()) {
      erro = QStringLiteral("Falha ao gerar áudio (arquivo vazio).");
      return false;
    }
    AudioAtual = wav;
    return true;
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
    return false;
  }
}

// ---- Life cycle ----

void FinalizarVoz() {
  std::lock_guard<std::mutex> g(TravaThreadVoz);
  Canal.Encerrando(true);
  {
    std::lock_guard<std::mutex> f(TravaFilaSons);
    PararPlayer = true;
  }
  EventoFilaSons.notify_all();
  Canal.Parar();
  if (ThreadVoz.joinable()) ThreadVoz.join();
  Canal.Encerrando(false);
  LimparFilaSons();
  Canal.Trocar(nullptr);
  AudioAtual.clear();
}

void DefinirSaidaSom(std::unique_ptr<ISaidaSom> saida) {
  {
    std::lock_guard<std::mutex> g(TravaFilaSons);
    ++GeracaoFila;
  }
  Canal.Trocar(std::move(saida));
}

namespace {
// Last object of this file, so it goes first at static destruction: the player is joined while the
// channel and the queue still exist.
struct FinalizadorVoz {
  ~FinalizadorVoz() {
    VozDestruida = true;
    FinalizarVoz();
  }
} finalizadorVoz;
}  // namespace
