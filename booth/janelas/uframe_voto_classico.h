#pragma once
// The classic ballot: digit boxes, the candidate's photo and name, and the keypad with BRANCO,
// CORRIGE and CONFIRMA. Every control is built in code and laid out again at every change of size, at
// once (the ballot is right from its first paint).
#include <QVector>

#include "booth/janelas/uframe_voto_base.h"
#include "core/ucores.h"

class QLabel;
class QTimer;
class TBotaoCedula;
class TFormaCedula;
class TImagemCedula;

class TFrameVotoClassico : public TFrameVotoBase {
  Q_OBJECT

 public:
  explicit TFrameVotoClassico(QWidget* owner = nullptr);
  ~TFrameVotoClassico() override;

  // One input character: Enter (13) confirms, Space or "*" chooses blank, Backspace (8) or "-"
  // corrects, "0".."9" type a digit.
  void ProcessarTecla(QChar ch);
  // The three action keys.
  void EscolherBranco();
  void Corrigir();
  void ConfirmarVoto();

  void SetModoTeste(bool valor) override;
  void PrepararEntrada() override;
  void LimparEntrada() override;
  void MostrarConfirmacao(bool mostrar) override {}
  void SetQuantidadeDigitos(int n) override;
  void SetDispositivo(int d) override;
  void SetTituloCargo(const QString& titulo, int voto, int total) override;
  void SetEleitor(const QString& nome) override;
  void LimparEleitor() override { SetEleitor(QString()); }

  // ---- Reading (the voter window and tests) ----
  struct TControles {
    QWidget* PainelFundo = nullptr;
    QWidget* PainelTela = nullptr;
    QWidget* PainelTeclado = nullptr;
    QWidget* PainelDigitos = nullptr;
    QWidget* PainelRodape = nullptr;
    QLabel* LabelMensagem = nullptr;
    TImagemCedula* ImagemFoto = nullptr;
    QLabel* LabelNome = nullptr;
    QLabel* LabelLegenda = nullptr;
    QLabel* LabelConfirmar = nullptr;
    QLabel* LabelCorrigir = nullptr;
    TFormaCedula* LinhaSeparadora = nullptr;
    TImagemCedula* ImagemLogo = nullptr;
    QLabel* LabelRodape = nullptr;
    QLabel* LabelVotePara = nullptr;
    QLabel* LabelTitulo = nullptr;
    QLabel* LabelModoTeste = nullptr;
    QLabel* LabelAviso = nullptr;
    QLabel* LabelEleitor = nullptr;
    QTimer* TimerCursor = nullptr;
  };
  const TControles& Controles() const { return C; }
  const QVector<TFormaCedula*>& Caixas() const { return FCaixas; }
  const QVector<QLabel*>& TextosCaixas() const { return FTextosCaixas; }
  // The keypad's keys ("1".."9", "0", "BRANCO", "CORRIGE", "CONFIRMA"); empty without a keypad.
  const QVector<TBotaoCedula*>& Teclas() const { return FTeclas; }
  TBotaoCedula* Tecla(const QString& legenda) const;
  bool Branco() const { return FBranco; }
  bool Confirmando() const { return FConfirmando; }
  bool CursorAceso() const { return FCursorAceso; }
  // The colour of the keypad: the frame's colour darkened by 20 % twice.
  TColor CorTeclado() const;
  // One tick of the cursor (the timer's handler).
  void TimerCursorTimer();

  // The caption's font height (pixels) for a key: from proporcao of its height down to 12 until the
  // caption fits the width less the margins.
  static void AjustarFonteBotao(TBotaoCedula* b, double proporcao, int margemInterna);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void AjustarLayout();
  // Where the photo, the name and the legenda stand: Normal, the photo at its size and the name and
  // legenda under everything; FotoNaSobra, the photo keeps only the height the texts under it leave;
  // Compacto, the three in the column right of the title and the digit row.
  enum class TArranjo { Normal, FotoNaSobra, Compacto };
  // One pass at that title size, with the ballot's lines, gaps, digit row and hints at escala percent
  // of their sizes. False when a name and legenda would have no room above the hints (or the photo
  // none worth showing).
  bool AjustarLayoutCom(int tamanhoTitulo, int escala, TArranjo arranjo);
  // The compact arrangement's lower part, its column at colunaX, the line over the hints at linha.
  bool ArranjarCompacto(int colunaX, int linha);
  // v at the current scale of the layout.
  int Escalar(int v) const;
  void PosicionarCaixas();
  void CriarCaixas(int n);
  void AtualizarCaixas();
  void PosicionarDicas();
  void PosicionarRecusa();
  void MostrarDicas(bool v);
  void LayoutRodape();
  bool TecladoCompacto() const;
  void GarantirTeclado();
  void ConstruirTeclado();
  void LiberarTeclado();
  void BotaoClick(TBotaoCedula* b);
  void ExibirResultadoNumero();
  void MostrarCandidato(int i);
  void MostrarNulo();
  void LimparCandidato();
  void MostrarAviso(const QString& texto);
  void OcultarAviso();
  void AjustarFonteAviso();

  TControles C;
  bool FBranco = false;
  bool FCursorAceso = false;
  QVector<TFormaCedula*> FCaixas;
  QVector<QLabel*> FTextosCaixas;
  QVector<TBotaoCedula*> FTeclas;
  QLabel* LabelNumero = nullptr;
  QString FNumeroConfirmar;
  bool FConfirmando = false;
  QString FNomeEleitor;
  // The position's title line as set.
  QString FTitulo;
  // The candidate's name and legenda as stored: the labels show them fitted to their boxes.
  QString FNome;
  QString FLegenda;
  TColor FCorRodape = clWhite;
  // Percent of their sizes the lines, gaps, digit row and hints are laid out at (100 but on a screen
  // too short for them).
  int FEscala = 100;
  // The last pass left a name and a legenda of one line each their own places above the hints.
  bool FTextosTemLugar = false;
};
