#pragma once
// The poll worker's ("mesário") window of the booth: the booth's state, the position and vote the
// voter is on, the voting time, the stored votes and the automatic-release countdown; with voter
// identification the document look-up and the statistics per voter group; and the three commands
// (release, suspend, close) through keys or buttons. It decides nothing: the commands are events of
// the booth controller, which writes every caption through the operations below. Closing it by hand
// is always refused.
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

#include "booth/ujanelas_urna.h"
#include "core/ucores.h"

class QComboBox;
class QKeyEvent;
class QPixmap;
class TFormVotacao;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TFormOperador : public QWidget, public IJanelaOperador {
  Q_OBJECT

 public:
  explicit TFormOperador(QWidget* parent = nullptr);
  ~TFormOperador() override;

  // ---- Panels the opening arranges (each 100 px high) and their controls ----
  QWidget* Pteclado = nullptr;  // keys help, poll-worker device keyboard
  QWidget* Pnum = nullptr;      // keys help, numeric keypad
  QWidget* Pmouse = nullptr;    // the three buttons, mouse
  QPushButton* Burnavotar = nullptr;
  QPushButton* burnaencerrar = nullptr;
  QPushButton* burnasuspender = nullptr;
  QLabel* PStatus = nullptr;    // status line (MostrarStatus) holding the labels below
  QLabel* Lvotacao = nullptr;
  QLabel* Linicio = nullptr;
  QLabel* Lduracao = nullptr;
  QLabel* Lvotoatual = nullptr;
  QLabel* Lvotos = nullptr;
  QLabel* Lsessao = nullptr;
  QLabel* Lauto = nullptr;
  QWidget* Peleitor = nullptr;  // voter identification
  QLineEdit* Edoc = nullptr;
  QLabel* Lmsgeleitor = nullptr;
  QLabel* Cnome = nullptr;
  QLabel* Cgru = nullptr;
  QWidget* Pgrupo = nullptr;    // statistics per group
  QComboBox* Cgrupo = nullptr;
  QLabel* Lprimeirog = nullptr;
  QLabel* Lultimog = nullptr;
  QLabel* Leleitoresg = nullptr;
  QLabel* Lvotosg = nullptr;
  QWidget* Ptela = nullptr;     // header of the two-monitor layout
  QLabel* Ifundo = nullptr;     // its background picture
  QLabel* IlogoP = nullptr;
  QLabel* Linst = nullptr;
  QLabel* Ltit = nullptr;

  // ---- IJanelaOperador ----
  void VincularEventos(const TEventosOperador& eventos) override;
  void MostrarEstado(qint32 estado) override;
  void MostrarSessao(const QString& estado, const QString& cargo) override;
  void MostrarStatus(const QString& texto) override;
  void MostrarPosicao(int cargo, int cargos, int voto, int votos) override;
  void MostrarContagemAuto(bool mostrar, int segundos) override;
  void MostrarTotalVotos(qint64 n) override;
  void MostrarDuracao(qint64 segundos) override;
  void VotoRegistrado(qint64 idGrupo, const QString& dataHora, qint64 linhas) override;
  void LimparEleitorSelecionado() override;
  void LimparDocumento() override;
  void SetIdentificaEleitor(bool ligado) override;
  void SetDispositivoOperador(int dispositivo) override;
  qint64 IdEleitorSelecionado() const override { return FIdEleitorSelecionado; }
  qint64 IdGrupoSelecionado() const override { return FGrupoEleitorSelecionado; }
  QString NomeEleitor() const override;
  void PedirDocumento() override;
  void MostrarEleitorJaVotou() override;
  void Mostrar() override;
  void Ocultar() override;
  bool Visivel() const override;
  void Fechar() override;

  // ---- The main window's calls ----
  // The keyboard to this window (to the main window it is docked in), on the document field with voter
  // identification.
  void TomarTeclado();
  void SetIdVotacao(qint64 id) { FIdVotacao = id; }
  // The help panel of the poll worker's device (0 Pteclado, 1 Pnum, 2 Pmouse); the others hidden.
  void MostrarPainelDispositivo(int dispositivo);
  // One monitor: the strip at the bottom of the screen (header hidden, panels side by side).
  void ArranjarFaixa();
  // The strip's place: the bottom of its screen, the screen's whole width (not its work area: the
  // booth covers the desktop's panels; the work area's bottom only where a panel stays above the
  // voter window). Computed from the screen at every show, never moved from where the window manager
  // left it.
  static QRect RetanguloFaixa(const QRect& tela);
  void PosicionarFaixa();
  // Two monitors, docked in the main window: the election's colour, the header with its background,
  // the voter window's logo and the institution line; status, help and voter panels below it,
  // Pgrupo below Peleitor.
  void ArranjarEncaixado(TColor cor, const QPixmap& logo, const QString& inst);
  void RenovarEstatisticasGrupo();
  static QString TextoEstadoOperador(qint32 estado);
  // The voter window of the same booth: in a session the voter's keys typed here reach its ballot.
  void SetJanelaVotacao(TFormVotacao* votacao) { FVotacao = votacao; }

  // ---- Handlers ----
  void BurnavotarClick();
  void burnaencerrarClick();
  void burnasuspenderClick();
  void BuscarEleitorPorDocumento();
  void CgrupoChange();
  // A key typed in this window (alvo: the widget it was going to): the poll worker's commands of its
  // device, in a session the voter's keys (never from Edoc), the six command keys consumed. True when
  // consumed.
  bool TratarTecla(const QWidget* alvo, const QKeyEvent* e);

  // A stored local time "yyyy-MM-dd HH:mm:ss" (anything after the seconds is ignored) as a date and
  // time, without any time-zone change; false when the text is not one.
  static bool LerDataHora(const QString& texto, QDateTime& valor);
  // The time as shown in the group panel: "dd/MM/yyyy HH:mm", or "--".
  static QString TextoDataHora(const QString& texto);

  // ---- Reading (tests) ----
  bool EleitorSelecionado() const { return FEleitorSelecionado; }
  bool IdentificaEleitor() const { return FIdentificaEleitor; }
  int DispositivoOperador() const { return FDispositivoControle; }
  qint64 IdVotacao() const;
  qint64 EleitoresDoGrupo(qint64 g) const;
  qint64 GrupoEscolhido() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  struct TEstatisticaGrupo {
    qint64 votos = 0;
    QString primeiro, ultimo;  // as stored
  };
  void LimparSelecao(const QString& mensagem);
  void DocumentoRecusado();
  // The selected voter's name and group, fitted in Cnome and Cgru (again at every resize).
  void MostrarNomes(const QString& nome, const QString& grupo);
  void AjustarNomes();
  void AjustarSessao();  // the session line fitted in Lsessao (again at every resize)
  void EstiloEleitor(bool negrito, TColor cor);
  void CarregarContagemEleitores();
  void CarregarGrupos();
  void AtualizarEstatisticasGrupo();
  void MostrarEstatisticas(qint64 g);
  void SelecionarGrupoNoCombo(qint64 idGrupo);
  void HabilitarLiberar(bool sim);
  void FocarDocumento();
  void TrocarLayout(class QBoxLayout* novo);
  void PararEsperaMostrar();

  TEventosOperador FEventos;
  QPointer<TFormVotacao> FVotacao;
  std::map<qint64, TEstatisticaGrupo> FEstatisticas;  // read from the database, then kept up to date
  bool FEncaixado = false;
  TColor FCor = clNone;
  qint64 FIdVotacao = 0;
  bool FEleitorSelecionado = false;
  qint64 FIdEleitorSelecionado = 0;
  qint64 FGrupoEleitorSelecionado = 0;
  bool FIdentificaEleitor = false;
  QString FNomeEleitor, FGrupoEleitor, FSessao;  // as given: the labels may hold a fitted form
  int FDispositivoControle = 0;  // 0 keyboard, 1 numeric keypad, 2 mouse
  bool FEstatisticasProntas = false;
  bool FCarregandoGrupos = false;
  std::map<qint64, qint64> FEleitoresPorGrupo;
  qint64 FTotalEleitores = 0;
  bool FFechando = false;
  // Showing waits while the window manager still holds the hidden strip (see Mostrar).
  static constexpr int kIntervaloEsperaMostrarMs = 20;
  static constexpr int kEsperasMostrar = 50;
  QTimer* FTimerMostrar = nullptr;
  int FEsperasMostrar = 0;
};
