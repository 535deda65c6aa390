#pragma once
// The operations every document builder fills its pages with: texts, boxes, lines, a table header row,
// a box cut at a bottom limit, text measuring and wrapping, and the colours of a document.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/ucores.h"
#include "core/upalavras.h"
#include "core/usys.h"
#include "documents/umodelorelatorio.h"

struct TColunaTabela {
  QString Titulo;
  double Largura = 0;   // mm
  int Alinhamento = 0;  // 0 left, 1 centre, 2 right
};
using TColunasTabela = std::vector<TColunaTabela>;

struct TPaletaModelo {
  bool Monocromatico = false;
  TColor CorTema = 0, CorTemaClara = 0, CorTemaEscura = 0, CorDoTexto = 0, CorSecundaria = 0, CorDaBorda = 0;
  TColor CorTema12 = 0, CorTema18 = 0, CorTema22 = 0, CorFundoNota = 0, CorRealce = 0, CorRealceTom = 0;
};

// The PNG signature test (the stream's position is kept).
inline bool EhPNG(QIODevice* s) { return StreamEhPng(s); }
inline bool EhPNG(const QByteArray& dados) { return StreamEhPng(dados); }
// Width of the text in mm at that resolution (fonts registered first). Regular weight unless negrito:
// the PDF sets every text in the regular face, the PNG pictures draw bold texts in the bold face, and a
// text is measured in the face it is drawn in.
double MedirLarguraTextoMm(const QString& fonte, double tamanho, const QString& texto, int dpi,
                           bool negrito = false);

// The text in lines no wider than largura as MedirLarguraTextoMm measures them: the greedy word wrap of
// QuebrarEntrePalavras (a longer word stands alone).
QStringList QuebrarTexto(const QString& fonte, double tamanho, const QString& texto, double largura, int dpi = 96,
                         bool negrito = false);

// How a text from the data is set in a box: the largest size, 2 pt smaller at a time and never below
// half the size, at which it fits one line of the width; when even the smallest size is too wide, its
// lines at that size, at most maxLinhas, the last one cut with "…" (so is a word wider than the box).
struct TTextoAjustado {
  int Tamanho = 0;
  QStringList Linhas;
  bool Inteiro = true;  // false when the text was cut with "…" to fit
};
TTextoAjustado AjustarTextoNaLargura(const QString& fonte, const QString& texto, int tamanho, double largura,
                                     int maxLinhas, bool negrito = false);
// Width of the text in mm as the PDF sets it: the font's own advances at that size (the regular face
// of the PDF's families), where a measure in whole pixels at 96 dpi comes out about 1 % narrower at a
// poster's sizes.
double MedirLarguraPdfMm(const QString& fonte, double tamanho, const QString& texto);
// How the lines of a block are broken: between words (the blanks made single, a word wider than the
// block cut with "…"), or as the text stands, for what is typed from the page, a link: its blanks kept,
// and a word wider than the block broken, after a "/" or "-" where one falls in the second half of what
// fits, else after the last character that fits (never inside a character), never cut.
enum class TQuebraBloco { EntrePalavras, Exata };
// The exact mode's lines: QuebrarPartindoPalavras (core/upalavras.h).
// How a text from the data is set in a block of lines (the poster blocks): the largest size, from
// tamanho down a point at a time to MenorTamanhoAjustado(tamanho), at which it wraps into the lines
// the block holds at that size (linhasNoTamanho; 0 or less: any number), every line no wider than
// largura as MedirLarguraPdfMm measures it. When even the smallest size does not hold it, its lines at
// that size, as many as the block holds there, the last one cut with "…" (so is a word wider than the
// block when the lines break between words), and Inteiro false.
TTextoAjustado AjustarTextoNoBloco(const QString& fonte, const QString& texto, int tamanho, double largura,
                                   const std::function<int(int)>& linhasNoTamanho,
                                   TQuebraBloco quebra = TQuebraBloco::EntrePalavras);
// The step in mm from one line of that size to the next.
double PassoLinhaMm(int tamanho);
// The smallest size the rule above reaches from tamanho (2 points at a time, never below half).
int MenorTamanhoAjustado(int tamanho);
// The text fitted into the box at (x, y), largura wide and altura high: the rule above, with as many
// lines as the height holds at the smallest size (at least one); each line placed by hand (alinhamento
// 0 left, 1 centre, 2 right: X is where the line starts, Largura its width). medirNegrito: measured in
// the bold face. A blank text or a box without width gives no line.
struct TLinhaNaCaixa {
  double X = 0, Y = 0, Largura = 0;
  QString Texto;
};
struct TTextoNaCaixa {
  int Tamanho = 0;
  std::vector<TLinhaNaCaixa> Linhas;
};
TTextoNaCaixa ArranjarTextoNaCaixa(const QString& fonte, double x, double y, double largura, double altura,
                                   const QString& texto, int tamanho, int alinhamento, bool medirNegrito = false);
// Adds the lines of ArranjarTextoNaCaixa, each its own one-line element, so no renderer wraps it again.
// Number of lines added.
int AdicionarTextoNaCaixa(TPagina* pagina, const QString& fonte, double x, double y, double largura, double altura,
                          const QString& texto, int tamanho, bool negrito, int alinhamento, TColor cor,
                          bool medirNegrito = false);

void AdicionarTexto(TPagina* pagina, const QString& fonte, double x, double y, double largura, const QString& texto,
                    int tamanho, bool negrito, int alinhamento, TColor cor, bool quebraLinha);
void AdicionarRetangulo(TPagina* pagina, double x, double y, double largura, double altura, double espessura,
                        TColor corLinha, TColor corPreenchimento, double raio);
void AdicionarCaixa(TPagina* pagina, double x, double y, double largura, double altura, TColor cor, double raio);
void AdicionarLinhaH(TPagina* pagina, double x1, double y, double x2, double espessura, TColor cor);
void AdicionarLinhaV(TPagina* pagina, double x, double y1, double y2, double espessura, TColor cor);
void AdicionarCabecalhoTabela(TPagina* pagina, const QString& fonte, double x, double y, double altura,
                              const TColunasTabela& colunas, TColor corFundo, TColor corTexto, double recuo);
// A rectangle from y down to yLimite (height never below 0); altura gets the height used.
void AdicionarCaixaLimitada(TPagina* pagina, double x, double y, double largura, double yLimite, double espessura,
                            TColor corLinha, TColor corPreenchimento, double raio, double alturaMinima,
                            double& altura);

TPaletaModelo PaletaDoModelo(const TOpcoesImpressao& opcoes);
