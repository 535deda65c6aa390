#pragma once
// The notice window TFcomunica and the showing of a batch of notices on the user-interface thread:
// alerts, then news, each in a modal window of its own, with the acknowledgements of what the user saw
// and did. Also the start-up calls of the notices and of the phrase synchronisation.
#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <functional>

#include "online/ucomunicados.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QRadioButton;
class QFrame;
class TFlexiSwitch;

class TFcomunica : public QDialog {
  Q_OBJECT
 public:
  // Interactions are posted through the queue given (none: nothing is posted).
  explicit TFcomunica(TFilaAcksComunicados* acks, QWidget* parent = nullptr);
  ~TFcomunica() override;

  QLabel *IlogoP = nullptr, *Lciranduvel = nullptr, *Ltitulo = nullptr;
  QFrame* Pimagem = nullptr;
  QLabel *Ifundoimagem = nullptr, *Imagem = nullptr;
  QFrame* Pradio = nullptr;
  QLabel *Ifundoradio = nullptr, *LTituloRadio = nullptr;
  std::array<QRadioButton*, 5> Radios{};  // Radio1 .. Radio5
  TFlexiSwitch* FlexiCheck = nullptr;
  QLabel* Lcheck = nullptr;
  QFrame* Pmensagem = nullptr;
  QLabel *Ifundomensagem = nullptr, *Lmensagem = nullptr;
  // In the message label's place, the text that not even the smallest size holds there: whole, with a
  // scroll bar.
  QTextEdit* Rmensagem = nullptr;
  QPushButton *Bacessar = nullptr, *Bok = nullptr;

  void Limpar();
  // The title and the message are fitted to their boxes (the largest size, from the window's own down
  // to the smallest, at which they fit); a message that not even the smallest size holds in its box is
  // shown whole in the same box with a scroll bar.
  void DefinirCabecalho(const QString& tipo, const QString& titulo);
  void DefinirMensagem(const QString& texto);
  // A picture already fetched and read (its temporary file is deleted with the window's picture); a
  // null picture hides the picture panel, the options and the check switch.
  void DefinirImagem(const QString& caminho, const QImage& imagem);
  void DefinirOpcoes(const QString& titulo, const std::array<QString, 5>& opcoes);
  void DefinirCheck(const QString& texto);
  // Only an http or https address shows the button; any other counts as none.
  void DefinirLink(const QString& url, const QString& label);
  void AtualizarBotaoOk();
  void AjustarLayout();
  void DefinirIdentidade(const TIdentidadeComunicado& ident, qint32 idMensagem);
  void EnviarInteracao(const QString& acao, const QString& botao, const std::optional<TJson>& extra);
  // Shows the window modally; its temporary picture is deleted when it closes. The result of exec.
  int Exibir();

  void Radio1Change();
  void FlexiCheckChange();
  void BacessarClick();
  void BokClick();

  QString AcaoFechamento() const { return acaoFechamento_; }
  QString OpcaoEscolhida() const { return opcaoEscolhida_; }
  bool CheckMarcado() const { return checkMarcado_; }
  QString LinkUrl() const { return linkUrl_; }
  QString CaminhoImagem() const { return caminhoImagem_; }
  // The text an option button stands for (its caption without the mnemonic escape).
  QString TextoOpcao(int i) const { return i >= 0 && i < 5 ? opcoes_[static_cast<size_t>(i)] : QString(); }

  // Tests: called (through the event queue) once the window is shown modally; it must close it.
  static void DefinirAoExibirNoTeste(std::function<void(TFcomunica&)> fn);

 protected:
  void reject() override;  // only the OK button closes the window
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  TFilaAcksComunicados* acks_ = nullptr;
  QString linkUrl_, linkLabel_, opcaoEscolhida_, acaoFechamento_, caminhoImagem_, tituloRadio_, checkTexto_;
  bool checkMarcado_ = false;
  bool fechando_ = false;
  TIdentidadeComunicado ident_;
  qint32 idMensagem_ = 0;
  std::array<QString, 5> opcoes_;
  int pontosTitulo_ = 0, pontosMensagem_ = 0;  // the window's own sizes, where fitting starts
};

// Shows the notices of one list ("alerta" or "novidades"), at most maximo of them; the number shown.
int ExibirComunicados(const TJson& lista, const TLoteComunicados& lote, bool novidades, const QString& tipoLista,
                      int maximo, TFilaAcksComunicados& acks);
// Shows a batch: alerts, then news, 5 of each at most.
void ProcessarComunicados(const TLoteComunicados& lote, TFilaAcksComunicados& acks);
// The user-interface side of a batch handed over by the worker: the "Carregando comunicado..." box
// around ProcessarComunicados.
void MostrarLoteComunicados(const TLoteComunicados& lote, TFilaAcksComunicados& acks);

// Start the notices pull ("startup", "new_vote") and the phrase synchronisation of the main window.
void IniciarComunicados(const QString& gatilho);
void IniciarSyncFrases();
