#pragma once
// What the booth engine asks of its two windows and of the sound: abstract classes of ours. The
// windows (Qt Widgets) implement them; tests implement them with fakes. The windows send their
// commands back through the events they are given at binding.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "booth/utipos_urna.h"

// Commands of the poll-worker window (keys F1/F4/F5, keypad +/*/-, buttons).
struct TEventosOperador {
  std::function<void()> OnLiberar, OnSuspender, OnEncerrar;
};

// The poll-worker ("mesário") window.
class IJanelaOperador {
 public:
  virtual ~IJanelaOperador() = default;
  virtual void VincularEventos(const TEventosOperador& eventos) = 0;  // empty events: unbound
  virtual void MostrarEstado(qint32 estado) = 0;
  virtual void MostrarSessao(const QString& estado, const QString& cargo) = 0;
  virtual void MostrarStatus(const QString& texto) = 0;
  virtual void MostrarPosicao(int cargo, int cargos, int voto, int votos) = 0;
  virtual void MostrarContagemAuto(bool mostrar, int segundos) = 0;
  virtual void MostrarTotalVotos(qint64 n) = 0;
  virtual void MostrarDuracao(qint64 segundos) = 0;
  // One store wrote `linhas` votes of group idGrupo at dataHora (local "yyyy-MM-dd HH:mm:ss"): the
  // group panel follows without asking the database again.
  virtual void VotoRegistrado(qint64 idGrupo, const QString& dataHora, qint64 linhas) = 0;
  virtual void LimparEleitorSelecionado() = 0;
  virtual void LimparDocumento() = 0;
  virtual void SetIdentificaEleitor(bool ligado) = 0;
  virtual void SetDispositivoOperador(int dispositivo) = 0;
  virtual qint64 IdEleitorSelecionado() const = 0;
  virtual qint64 IdGrupoSelecionado() const = 0;
  virtual QString NomeEleitor() const = 0;  // caption of Cnome
  // Release refused for want of a voter: "Informe o documento e pressione ENTER", focus on Edoc.
  virtual void PedirDocumento() = 0;
  // Release refused because the database says the voter already voted: "ELEITOR JÁ VOTOU".
  virtual void MostrarEleitorJaVotou() = 0;
  virtual void Mostrar() = 0;  // shown, brought to the front and focused
  virtual void Ocultar() = 0;
  virtual bool Visivel() const = 0;
  virtual void Fechar() = 0;
};

// Events of the voter window (passed on from its ballot frame and its keys).
struct TEventosVotacao {
  std::function<void(QChar)> OnDigito;
  std::function<void()> OnBranco, OnCorrige;
  std::function<void()> OnEscolhido;  // a card chosen (cards ballot): shown for confirmation
  std::function<void(const QString&)> OnConfirma;
  std::function<bool(const QString&)> OnValidarNumero;
  std::function<void()> OnAlternarOperador, OnLiberar, OnSuspender, OnEncerrar;
};

// The voter window.
class IJanelaVotacao {
 public:
  virtual ~IJanelaVotacao() = default;
  virtual void VincularEventos(const TEventosVotacao& eventos) = 0;
  virtual void SetAguardando(bool aguardando) = 0;
  virtual void NotificarAguardando() = 0;
  virtual void PrepararEntrada() = 0;
  virtual void LimparEntrada() = 0;
  virtual void MostrarConfirmacao(bool mostrar) = 0;
  virtual QString GetNumeroDigitado() const = 0;
  virtual void SetTituloCargo(const QString& titulo, int voto, int total) = 0;
  virtual void SetEleitor(const QString& nome) = 0;
  virtual void LimparEleitor() = 0;
  virtual void MarcarJaEscolhidos(const QStringList& numeros) = 0;
  virtual void MostrarRecusa(const QString& numero) = 0;
  virtual void SetModoVoz(bool ligado) = 0;
  virtual void SetDispositivoControleAtual(int dispositivo) = 0;
  virtual int ModoTela() const = 0;  // 0 classic, 1 cards
  virtual void MostrarParaVotar() = 0;  // shown, brought to the front, key preview, focus
  virtual void CriarFrameVoto(int modo, int dispositivo) = 0;
  virtual void CarregarCargoNoFrame(int digitos, const TConcArray& concorrentes, int dispositivo) = 0;
  virtual void Fechar() = 0;
};

// The booth's sounds (over the voice module; tests record them).
class ISomUrna {
 public:
  virtual ~ISomUrna() = default;
  virtual void TocarSom(int som, bool enfileirar) = 0;  // a TSomUrna index
  virtual void FalarNumero(int numero, bool enfileirar) = 0;
  virtual void TocarWavBytes(const QByteArray& wav, bool enfileirar) = 0;
  virtual void PararSom() = 0;
};

// The real sounds: the voice module.
class TSomUrnaVoz final : public ISomUrna {
 public:
  void TocarSom(int som, bool enfileirar) override;
  void FalarNumero(int numero, bool enfileirar) override;
  void TocarWavBytes(const QByteArray& wav, bool enfileirar) override;
  void PararSom() override;
};
