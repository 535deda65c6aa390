#pragma once
// The main window: left-hand menu, coloured title bar, the stack of screen panels, start-up and
// shut-down. Each screen is its own class (admin/tela_*.h) that builds its controls inside its panel.
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "booth/plataforma_janelas.h"
#include "booth/ujanelas_urna.h"
#include "booth/utipos_urna.h"
#include "core/ucores.h"
#include "documents/uimpressaociranduvel.h"
#include "online/ubridge.h"

class QTimer;
class QWindow;
class TEnvioBridgeLog;
class TComunicados;
class TJanelasEmEspera;
class TSincronizacaoFrases;
class TFlexiSwitch;
class TControladorEleicao;
class TContadorDuracao;
class TServicosUrna;
class TTelaVotacoes;
class TTelaCargos;
class TTelaConcorrentes;
class TTelaGrupos;
class TTelaEleitores;
class TTelaMateriais;
class TTelaResultados;
class TTelaOpcoes;
class TTelaUrna;
class TTelaBase;
class TFormOperador;
class TFormVotacao;
class TSomUrnaVoz;

// Design size of the window's client area (fits a 1024 x 700 work area with the window frame).
constexpr int kLarguraJanela = 1024;
constexpr int kAlturaJanela = 664;
// Left edge of the screen panels and of the title bar, right of the menu.
constexpr int kEsquerdaConteudo = 190;
// Size of a screen panel; its controls go below the title bar (y >= 100).
constexpr int kLarguraPainel = 834;

// Help section of the screen with that menu Tag ("desconhecida" for any other value).
QString SecaoAjuda(int tag);

// The link a button opens: its key (counted and recorded as a usage event) and its page (empty while
// the address is not configured). An empty key: the button opens nothing.
struct TLink {
  QString chave;
  QString pagina;
};
TLink LinkDoBotao(const QString& nomeBotao, int menuAtual);

// Addresses set when the program is built (empty = not configured). The site address is
// UrlSite of the web-service client.
QString UrlInstagram();
QString UrlFacebook();

class TFmain : public QWidget {
  Q_OBJECT
 public:
  explicit TFmain(QWidget* parent = nullptr);
  ~TFmain() override;

  // Left-hand menu (Tag = property "Tag").
  QPushButton *Bvot = nullptr, *Bcar = nullptr, *Bcon = nullptr, *Bgru = nullptr, *Bele = nullptr,
              *Bmat = nullptr, *Burn = nullptr, *Bres = nullptr, *Bopc = nullptr, *Binfo = nullptr;
  QLabel *IlogoP = nullptr, *Ltab = nullptr, *Linst = nullptr;
  QPushButton *Bhelp = nullptr, *Bupdate = nullptr;
  // Screen panels, all in one stack.
  QStackedWidget* Paineis = nullptr;
  QWidget *Pvot = nullptr, *Pcar = nullptr, *Pcon = nullptr, *Pgru = nullptr, *Pele = nullptr,
          *Pmat = nullptr, *Purn = nullptr, *Pres = nullptr, *Popc = nullptr, *Pinfo = nullptr;

  // The Sobre panel.
  QLabel *Ilogoinfo = nullptr, *Linfo1 = nullptr, *Linfo2 = nullptr, *Linfo3 = nullptr, *Lversao = nullptr,
         *Lnovidades = nullptr;
  TFlexiSwitch* CheckNovidades = nullptr;
  QPushButton *Bface1 = nullptr, *Binst1 = nullptr;

  // Usage events: the sending timer (every 180000 ms from the window's creation) and the sender.
  QTimer* TimerBridgeLog = nullptr;
  TEnvioBridgeLog* EnvioBridgeLog = nullptr;
  // The notices pulls with their acknowledgements, and the phrase synchronisation of this run.
  TComunicados* Comunicados = nullptr;
  // What the program opens on its own waits here while a booth is open.
  TJanelasEmEspera* JanelasEmEspera = nullptr;
  std::unique_ptr<TSincronizacaoFrases> SyncFrases;

  // The booth objects (filled when the booth opens); freed in this order when the window goes.
  TControladorEleicao* ControladorAtual = nullptr;
  TFormOperador* FormOperadorAtual = nullptr;
  TFormVotacao* FormVotacaoAtual = nullptr;
  // The booth's handlers over its widget-free services, bound to the open booth's election.
  std::unique_ptr<TServicosUrna> ServicosUrna;

  // ---- Booth: opening, placement and tear-down (admin/urna_abertura.cpp) ----
  // INICIAR / Continuar and Testar of the booth screen.
  void BcomClick();
  void BtestClick();
  // Opens a real or test booth for the current election; a failure at any step leaves nothing built.
  void AbrirUrna(bool teste);
  void MarcarInicioVotacaoSeNecessario();
  void AplicarIdentidadeUrna();
  // The poll-worker window shown (at once or after a delay) or hidden; nothing while it is docked.
  void CtrlOperadorVisivel(bool mostrar, int atrasoMs);
  // The booth window that must have the keyboard now: the voter window during a session and while the
  // strip is hidden, else the poll worker's window (the strip, or this window when it is docked here);
  // nullptr without a booth.
  QWidget* JanelaDoTecladoDaUrna();
  // Gives that window the keyboard.
  void DarTecladoAUrna();
  void TimerOperadorTimer();
  void EncaixarOperadorNoPainel();
  // The poll-worker window out of the main window (when docked there), the panel that held it hidden.
  void DesencaixarOperador(TFormOperador* op);
  // The voter window closed: the booth stops (timers, duration, events) and is freed from the queue.
  void UrnaFormClose();
  void DestruirUrna();
  bool UrnaAberta() const { return ControladorAtual != nullptr; }
  // Tears down at once whatever booth is open or pending (opening failures, a reset of the screens).
  void DerrubarUrna();
  // Closing the main window with a booth open acts as its close key: false when refused (a session
  // is open); otherwise the booth is closed and freed.
  bool FecharUrnaAoSair();
  // The booth's sound (tests and benches); nullptr: the voice module.
  ISomUrna* SomUrna = nullptr;
  // The open booth is docked in the main window (two monitors).
  bool OperadorEncaixado() const { return operadorEncaixado_; }
  // Readiness line and summary of the booth screen.
  void StatusVotacao();
  void Resumo();
  // Panel of the main window that holds the docked poll-worker window (two monitors).
  QWidget* pnlOperador = nullptr;
  // Delayed reappearance of the poll-worker window (one monitor); made on first use.
  QTimer* TimerOperador = nullptr;

  // ---- Booth: the controller's handlers (thin, over booth/uservicos_urna.h and booth/udados_urna.h) ----
  // Binds the open booth's controller, windows and sound to the handlers below, for election idVotacao
  // (the booth's own id, whatever the main window shows meanwhile).
  void LigarUrna(TControladorEleicao* controlador, qint64 idVotacao, IJanelaOperador* operador,
                 IJanelaVotacao* votacao, ISomUrna* som);
  // The booth is going: the controller and the handlers forget the windows.
  void DesligarUrna();
  qint32 CargoAtualId() const;
  TResultadoGravacao PersistirVoto(const TGravacaoVotos& gravacao);
  void CtrlIniciarCargo(qint32 idCargo, qint32 digitos);
  bool CtrlChecarNumero(const QString& numero);
  void CtrlNumeroCompleto(qint32 idCargo, const QString& numero, bool valido);
  void CtrlEleitorVotou(qint64 idEleitor);
  void CtrlAguardando();
  void CtrlRegistrarLog(const QString& evento, const QString& detalhe);
  qint64 LookupConcorrenteId(qint32 idCargo, const QString& numero);
  void CarregarConcorrentes(TConcArray& lista, qint32 idCargo);
  void CarregarSomCargoBytes(QByteArray& bytes, qint32 idCargo);
  void CarregarSomConcorrenteBytes(QByteArray& bytes, qint32 idConcorrente);
  qint64 ObterTotalVotosDaVotacao(qint64 idVotacao);
  void AtualizarTotalVotosOperador();
  bool ExisteOutraVotacaoEmAndamento(qint64 idVotacao, qint64& idOutra, QString& titulo);
  // ENCERRAR of the booth screen.
  void BencerrarClick();
  // Voting duration of a real booth.
  void IniciarContagemDuracao(qint64 idVotacao);
  void PararContagemDuracao();
  qint64 ObterDuracaoSegundos() const;
  void SalvarDuracaoVotacao();
  TContadorDuracao* ContadorDuracao() const { return contadorDuracao_; }

  // The screens.
  TTelaVotacoes* TelaVotacoes = nullptr;
  TTelaCargos* TelaCargos = nullptr;
  TTelaConcorrentes* TelaConcorrentes = nullptr;
  TTelaGrupos* TelaGrupos = nullptr;
  TTelaEleitores* TelaEleitores = nullptr;
  TTelaMateriais* TelaMateriais = nullptr;
  TTelaResultados* TelaResultados = nullptr;
  TTelaOpcoes* TelaOpcoes = nullptr;
  TTelaUrna* TelaUrna = nullptr;
  // Every screen that exists, in menu order.
  std::vector<TTelaBase*> Telas() const;

  int MenuAtual = -1;

  // Start-up work run by the program body right after creating the window (screens may call back
  // into Fmain from here). Ends early when the application was told to terminate.
  void FormCreate();
  void FormShow();   // first showing of the window
  void FormClose();  // the window is being closed by the user
  void FormResize();
  void FormWindowStateChange();

  void BCButtonClick(QPushButton* sender);  // switch screens as a menu click does
  void StatusLateral();                     // enable the menu for Atual.VotacaoAtualStatus
  void FlexiPsiu(TFlexiSwitch* sw, int valor);
  void AtualizarBarraTitulo(TColor cor);
  void IlogoPClick();
  void BupdateClick();
  void BMouseEnter(QPushButton* b);
  void BMouseLeave(QPushButton* b);
  void Abrirlink(QPushButton* sender);  // Bhelp, Bshare, Bshare1, Bface1, Binst1
  void CheckNovidadesChange();

  // Emits the document of a button of the materials, results or booth screen with the current
  // election and the screens' filters, and records its usage event (a cancel records none). grade:
  // the results grid, for the results document only.
  TResultadoEmissao gerarmateriais(TDocumentoMaterial documento, const TTabelaTextos* grade = nullptr);

  // Usage events. The booth state: 0 none open, 1 open for real voting, 2 open in test mode.
  void BridgeLog_DefinirUrnaAberta(int estado);
  bool BridgeLog_PodeSincronizar() const;
  void BridgeLog_Sincronizar(const QString& motivo);  // "inicio", "timer", "fechamento"
  void TimerBridgeLogTimer();
  QString BridgeLog_ModoVotacaoAtual() const;  // "teste" while the booth runs as a test, else "real"
  // Records artefato_gerado for the current election (documents, posts, results copied or saved).
  void BridgeLog_Artefato(const QString& tipoArtefato, bool sucesso);
  void TratarMudancaDpi(int dpi);

  // The menu button and the panel of a Tag (nullptr for a Tag with no screen).
  QPushButton* BotaoDoMenu(int tag) const;
  QWidget* PainelDoMenu(int tag) const;
  QWidget* BarraTitulo() const { return barraTitulo_; }
  TColor CorBarraTitulo() const { return corBarraTitulo_; }

  // True once the start-up password was asked and answered (or none is stored): a failure before that
  // ends the program.
  bool SenhaVerificada() const { return SenhaVerificada_; }

  // Start-up steps that ask the user (overridden in tests).
  virtual bool VerificarTelaInicio();
  virtual bool verificarsenha();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  friend class TBarraTitulo;
  TContadorDuracao* contadorDuracao_ = nullptr;  // made on first use, owned by the window
  // The booth's sound and what the opening disabled of the main window while the booth is open.
  std::unique_ptr<TSomUrnaVoz> somUrna_;
  std::vector<QWidget*> bloqueadosPelaUrna_;
  bool operadorEncaixado_ = false;
  quint64 geracaoUrna_ = 0;  // one per opening: queued calls of an earlier booth do nothing
  // While a booth is open: the keyboard taken by another of the program's windows goes back to the
  // booth window that must have it.
  QMetaObject::Connection guardaTecladoUrna_;
  void GuardarTecladoDaUrna(QWindow* focada);
  // While a booth is open: where the window system has the keyboard, looked at again and again.
  static constexpr int kVigiaTecladoUrnaMs = 200;
  QTimer* vigiaTecladoUrna_ = nullptr;
  void VigiarTecladoDaUrna();
  bool fechandoJanela_ = false;
  // While a one-monitor booth is open it covers the screen: the keyboard gone to one of the program's
  // windows, the booth is put back over this window and over the desktop's panels (at once, a moment
  // later when the window manager has stacked what it stacks).
  QMetaObject::Connection guardaUrnaPorCima_;
  static constexpr int kEsperasUrnaPorCimaMs[] = {0, 100, 500};
  static constexpr int kRefeitasEmVao = 3;
  static constexpr int kPedidosDeCamada = 2;
  int refeitasEmVao_ = 0;
  int pedidosDeCamada_ = 0;
  TLugarDoTeclado lugarDoTeclado_ = TLugarDoTeclado::Programa;
  int estadoDaUrnaVisto_ = -1;
  void VigiarUrnaPorCima();
  // Whether a desktop's dock shows over the voter window or the strip (both open).
  bool PainelSobreAUrna() const;
  void GuardarUrnaPorCima(QWindow* focada);
  void ManterUrnaPorCima(bool principalAtivada);
  struct TObjetosUrna {
    TControladorEleicao* controlador = nullptr;
    TFormOperador* operador = nullptr;
    TFormVotacao* votacao = nullptr;
  };
  std::vector<TObjetosUrna> pendentesUrna_;  // torn down, freed by the queued DestruirUrna
  void BloquearJanelaPrincipal(bool bloquear);
  // Stops every timer of the open booth and clears the three fields; the objects are handed back.
  TObjetosUrna PararUrna();
  void LiberarObjetosUrna(const TObjetosUrna& o);
  void CriarControles();
  void CriarMenu();
  void CriarPainelSobre();
  void CriarTelas();
  void PosicionarConteudo(int esquerda);
  void LigarBotoes(QWidget* raiz);
  void IniciarTelasVazias();
  void CarregarEstadoOpcoes(bool senhaGuardada);
  void CancelarEdicoesAbertas();
  void TrabalhoAoMostrar(int tag);
  void PintarBarraTitulo(QWidget* caixa);
  // The screen title in Ltab: whole at the bar's size when it fits its width, else fitted (the
  // election's title is the user's text).
  void MostrarTituloDaTela(const QString& texto);

  QWidget* barraTitulo_ = nullptr;
  TColor corBarraTitulo_ = clNone;
  bool mostrou_ = false;
  bool SenhaVerificada_ = false;
  int esquerdaConteudo_ = kEsquerdaConteudo;
};

extern TFmain* Fmain;
// Display DPI last handled by the window; 0 at start.
extern int DpiAtual;
