#pragma once
// The brain of an open booth: its state, the positions in ballot order, the progress of the voter who
// is voting and the numbers already chosen. It touches neither the database nor the sound files
// itself: storage, ballots, clips and log lines go through its events, which the booth's owner
// implements; the two windows through the interfaces of booth/ujanelas_urna.h. No widgets.
//
// Every command runs on the user-interface thread, one at a time; none raises (a failure is shown
// once through the application's standard error message). From the close of the booth on it takes
// no command and calls no window.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "booth/ujanelas_urna.h"
#include "booth/utipos_urna.h"

class QTimer;

class TControladorEleicao : public QObject {
  Q_OBJECT

 public:
  explicit TControladorEleicao(QObject* owner = nullptr);
  ~TControladorEleicao() override;

  // ---- Events (each fired only when assigned) ----
  std::function<void(qint32 id_cargo, const QString& numero, bool valido)> OnNumeroCompleto;
  std::function<void(const QString& evento, const QString& detalhe)> OnLog;
  std::function<bool(const QString& numero)> OnChecarNumero;
  // Stores one step's votes in one transaction; raises with nothing stored.
  std::function<TResultadoGravacao(const TGravacaoVotos& gravacao)> OnRegistrarVoto;
  std::function<void(qint32 id_cargo, qint32 digitos)> OnIniciarCargo;
  std::function<void(bool mostrar, int atraso_ms)> OnOperadorVisivel;
  std::function<void(qint64 id_eleitor)> OnEleitorVotou;
  std::function<void()> OnAguardando;
  // Asked at every release with identification: the voter of this election has not voted yet.
  std::function<bool(qint64 id_eleitor)> OnEleitorPodeVotar;
  // Runs the log lines of one step as one write (one commit for all of them); unassigned: each line
  // is written on its own.
  std::function<void(const std::function<void()>& linhas)> OnLoteDeLog;

  // ---- Configuration, in the opening's order ----
  void ConfigurarAutomatico(bool automatico, int codigo_intervalo, bool identifica);
  void VincularFormularios(IJanelaOperador* operador, IJanelaVotacao* votacao);
  void SetDispositivoControle(int dispositivo);
  void SetVozGuiada(bool ligada);
  void SetModoTeste(bool teste) { FModoTeste = teste; }
  void SetIdVotacao(qint64 id);  // then the interrupted-session check
  void SetCargos(const std::vector<TCargoInfo>& cargos);
  void SetSom(ISomUrna* som) { FSom = som; }  // not owned; nullptr: silent
  // The windows are about to go: they are forgotten without being called.
  void Desvincular();

  // ---- Commands of the windows and the countdown ----
  void LiberarEleitor();
  void SuspenderSessao();
  void EncerrarUrna();
  void ReceberDigitoControlador(QChar key);
  void EscolherBrancoControlador();
  // A card chosen on the cards ballot: the same step as a complete number or a blank, so the poll
  // worker and the log see the same for every choice.
  void EscolherCartaoControlador();
  void CorrigirControlador();
  void ConfirmarVotoControlador(const QString& numero);
  bool ValidarNumeroEscolhido(const QString& numero);
  void AlternarOperador();
  void TimerAutoTimer();

  // ---- Queries ----
  static QString NomeEstado(qint32 codigo);
  TCargoInfo CargoAtual() const;
  int VotosDoCargoAtual() const;
  qint32 Estado() const { return FEstado; }
  bool SessaoAberta() const { return FSessaoAberta; }
  QString SessaoId() const { return FSessaoId; }
  qint64 IdVotacao() const { return FIdVotacao; }
  bool ModoTeste() const { return FModoTeste; }
  bool VozGuiada() const { return FVozGuiada; }
  bool IdentificaEleitor() const { return FIdentificaEleitor; }
  bool Automatico() const { return FAutomatico; }
  int Intervalo() const { return FIntervalo; }
  int Contagem() const { return FContagem; }
  int DispositivoControle() const { return FDispositivoControle; }
  int IdxCargo() const { return FIdxCargo; }
  int IdxSlot() const { return FIdxSlot; }
  bool BrancoPendente() const { return FBrancoPendente; }
  bool Fechada() const { return FFechada; }
  const std::vector<TCargoInfo>& Cargos() const { return FCargos; }
  QTimer* TimerAuto() const { return FTimerAuto; }

  // The booth's log line: "voto.digito" is never written; the sentence is chosen by code.
  void RegistrarEvento(const QString& codigo, const QString& detalhe);
  static QString SentencaDoEvento(const QString& codigo, const QString& detalhe);

 private:
  void SetEstado(qint32 codigo);
  void ReiniciarUrna();
  void NotificarInicioCargo();
  void EnviarEscolhidosAoFrame();
  void AtualizarContagemOperador();
  void AtualizarPosicaoOperador();
  void FecharFormularios();
  void IniciarSessao();
  void IniciarCargo();
  void ProximoSlot();
  void ConcluirSessao();
  bool RegistrarNulosRestantes();
  bool RegistrarVotoAtual(qint32 tipo, const QString& numero);
  bool Gravar(TGravacaoVotos& g);
  void TocarSomUrna(int som, bool enfileirar);
  void FalarDigito(QChar digito, bool enfileirar);
  void PararSom();
  bool NumeroJaEscolhido(const QString& numero) const;
  void GuardarNumeroEscolhido(const QString& numero);
  void SalvarEstadoUrna();
  void VerificarSessaoInterrompida();
  qint64 EleitorAMarcar() const;
  // One command of a window or the countdown: a failure is shown once; the step's log lines are
  // written together when the outermost command ends.
  void Comando(const std::function<void()>& fn);
  void EscreverLinha(const QString& tecnico, const QString& sentenca);
  void DescarregarLog();
  bool EmSessao() const;  // a session open and the state 2, 3 or 4

  IJanelaOperador* FFormOperador = nullptr;
  IJanelaVotacao* FFormVotacao = nullptr;
  ISomUrna* FSom = nullptr;
  qint32 FEstado = 0;
  bool FModoTeste = false;
  QString FSessaoId;
  bool FVozGuiada = false;
  bool FAutomatico = false;
  int FIntervalo = 5;
  int FContagem = 0;
  bool FIdentificaEleitor = false;
  QTimer* FTimerAuto = nullptr;
  std::vector<TCargoInfo> FCargos;
  int FIdxCargo = 0;
  int FIdxSlot = 1;
  bool FBrancoPendente = false;
  std::vector<QStringList> FEscolhidos;
  qint64 FIdEleitor = 0;
  qint64 FIdGrupo = 0;
  qint64 FIdVotacao = 0;
  bool FSessaoAberta = false;
  int FDispositivoControle = 0;
  bool FHouveEntrada = false;       // the voter gave input since the release
  bool FAvisoInterrupcao = false;   // the interruption notice stays until the next release
  bool FFechada = false;            // the booth was closed
  bool FEstadoDefinido = false;     // SetEstado ran at least once
  int FProfundidade = 0;            // commands running (nested through a modal message)
  bool FNaGravacao = false;         // inside a store's transaction: lines go straight into it
  std::vector<std::pair<QString, QString>> FLogPendente;
};
