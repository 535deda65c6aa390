#pragma once
// The program's look: button styles (normal, hover, pressed, disabled), button icons chosen by the
// button's name and state, switch colours, and a few picture helpers.
//
// Button icons are the resources ":/icones/<base><suffix>.png": the suffix "_B" (state 0, for white text
// on a coloured background), "_C" (state 1, disabled) or "_P" (state 2, for dark text on white).
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include "core/ucores.h"

class QLabel;
class QPushButton;
class QWidget;

// ---- Button styles --------------------------------------------------------------------------------

// The colours and font weights of a button's states, kept on the button (property "EstiloBotao").
// Weight -1 leaves the font as it is, 0 regular, 1 bold.
// A default-made style is the standard look.
struct TEstiloBotao {
  TColor normalFundo = CorBranca;
  TColor normalFonte = CorTexto;
  TColor desabilitadoFonte = CorDesabilitada;
  int normalPeso = -1;
  TColor hoverFundo = CorPrimaria;
  TColor hoverFonte = CorBranca;
  int hoverPeso = 0;
  TColor pressionadoFundo = CorPrimariaEscura;
  TColor pressionadoFonte = CorBranca;
  int pressionadoPeso = 1;
};

// The button's current style (the standard one when it was never styled).
TEstiloBotao EstiloDoBotao(const QPushButton* b);
// Stores the style on the button and applies it as its style sheet.
void AplicarEstiloBotao(QPushButton* b, const TEstiloBotao& e);
// The style sheet of a style (rounded corners 8, icon and text from the left).
QString FolhaEstiloBotao(const TEstiloBotao& e);

// White button with dark text; hover CorPrimaria, pressed CorPrimariaEscura in bold. Icon unchanged.
void EstilizarBotaoPadrao(QPushButton* b);
// The standard look on every button inside the container, at any depth, except "Bupdate".
void EstilizarBotoes(QWidget* container);
// The selected menu button: CorPrimaria with white text, hover and pressed in bold; icon state 0.
void EstilizarBotaoMenuAtivo(QPushButton* b);
// A look made from one colour: text by contrast, hover 10 % lighter, pressed 20 % darker in bold.
void EstilizarBotaoCor(QPushButton* b, TColor cor);
// CorAzulClara, hover 20 % lighter; icon state 2.
void EstilizarBotaoAzulClaro(QPushButton* b);
// Enable / disable with the matching icon.
void HabilitarBotao(QPushButton* b);
void DesabilitarBotao(QPushButton* b);

// ---- Button icons ---------------------------------------------------------------------------------

// The icon base name of a button name (exact comparison; a name not in the table is its own base).
QString BaseIconeBotao(const QString& nomeBotao);
// "<base>_B", "_C" or "_P" for the state 0, 1 or 2.
QString NomeRecursoIcone(const QString& nomeBotao, int estado);
// Loads the icon of that state as the button's icon. A missing or unreadable picture is logged
// ("ui.icone_fail", once per picture and run) and the button keeps its icon; returns false then.
// The state asked for is kept in the button's property "EstadoIcone".
bool AplicarIconeBotao(QPushButton* b, int estado);
// The icon states the hover handlers choose.
int EstadoIconeAoEntrar(const QPushButton* b);  // 0 when the hover text is white, else 2
int EstadoIconeAoSair(const QPushButton* b);    // 1 when disabled, else 0 with white text, else 2
void IconeBotaoAoEntrar(QPushButton* b);
void IconeBotaoAoSair(QPushButton* b);
// Makes every button inside the container (any depth) call IconeBotaoAoEntrar / IconeBotaoAoSair as
// the mouse enters and leaves it.
void LigarIconesAoPassar(QWidget* container);

// ---- Switches -------------------------------------------------------------------------------------

// Every TFlexiSwitch inside the container, at any depth: knob CorBranca, on CorPrimaria, off CorBorda;
// background CorBranca for CheckVoz, Checkeleitor, CheckNovidades and CheckPrivacidade (any case),
// CorFundo for the others.
void EstilizarSwitches(QWidget* container);

// ---- Pictures -------------------------------------------------------------------------------------

// The part of a sw x sh picture kept for a largura x altura box: the centred band of the box's aspect
// (kept size rounded half to even, offset rounded down). Sets which sides are cut.
QRect RetanguloMantido(int sw, int sh, int largura, int altura, bool& cortouLados, bool& cortouTopoBase);
// The picture cut to the box's aspect around its centre and scaled (without smoothing) to exactly
// largura x altura. cortou: something was cut; cortouLados: the sides; cortouTopoBase: top and bottom.
// An empty source gives an empty (transparent) picture of the box's size.
QImage AjustarImagemNaCaixa(const QImage& fonte, int largura, int altura, bool& cortou, bool& cortouLados,
                            bool& cortouTopoBase);
QImage AjustarImagemNaCaixa(const QLabel* imagem, int largura, int altura, bool& cortou, bool& cortouLados,
                            bool& cortouTopoBase);
// The label's picture (QLabel::pixmap), or a null image.
QImage ImagemDoControle(const QLabel* imagem);
// True when the label holds a picture that is not empty.
bool ImagemTemConteudo(const QLabel* imagem);
// Writes the label's picture as a PNG file; nothing when it has none. Raises std::runtime_error when
// the file cannot be written.
void SalvarImagemPng(const QLabel* imagem, const QString& arquivo);
void SalvarImagemPng(const QImage& imagem, const QString& arquivo);
// The picture as a progressive JPEG of that quality (0..100); empty when there is no picture.
QByteArray ImagemParaJpegStream(const QLabel* imagem, int qualidade);
QByteArray ImagemParaJpegStream(const QImage& imagem, int qualidade);
