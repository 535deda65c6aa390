#pragma once
// What the social-network pictures share: pixel placement on a 96-dpi page, the strip gradient of the
// election colour, the pictures carried inside the program, texts measured the way the PNG renderer
// draws them, and the texts from the data fitted into their boxes.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/ucores.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/umodelorelatorio.h"

// One pixel of a 96-dpi picture in mm (25.4 / 96 held in single precision, as every post places it).
constexpr double kMmPorPixel = static_cast<double>(static_cast<float>(25.4 / 96.0));
constexpr double PxMm(double pixels) { return pixels * kMmPorPixel; }

// The gradient of a post: strip count, top value factor and floor, bottom value factor, top and
// bottom saturation factors.
struct TParametrosGradiente {
  int Faixas = 260;
  double FatorValorTopo = 0.78, ValorMinimo = 0.18, FatorValorBase = 1.28, FatorSatTopo = 1.1, FatorSatBase = 1.04;
};
extern const TParametrosGradiente GradienteParticipantes;
extern const TParametrosGradiente GradienteVencedor;
extern const TParametrosGradiente GradienteConcorrente;
extern const TParametrosGradiente GradienteRedes;

struct THSV {
  double H = 0;  // degrees, 0 up to under 360
  double S = 0;  // 0..1
  double V = 0;  // 0..1
};
THSV CorParaHSV(TColor cor);
// The hue is brought into 0..360 first; each channel is rounded to the nearest (halves to even) within 0..255.
TColor HSVParaCor(double h, double s, double v);

// Colour of strip k of the gradient from that base colour (k = 0 is the top).
TColor CorDaFaixa(TColor base, const TParametrosGradiente& p, int k);
inline TColor CorDoTopo(TColor base, const TParametrosGradiente& p) { return CorDaFaixa(base, p, 0); }
// Horizontal strips from the darker top to the lighter bottom over the area (mm); nothing for an empty area.
void AdicionarGradiente(TPagina* pagina, double x, double y, double largura, double altura, TColor base,
                        const TParametrosGradiente& p);

// A picture carried inside the program: the name, then the name followed by ".png"; empty when neither exists.
QByteArray CarregarRecursoPng(const QString& nome);

// A picture element holding a copy of the bytes, when the page exists and the bytes are not empty.
bool AdicionarImagemPostagem(TPagina* pagina, double x, double y, double largura, double altura,
                             const QByteArray* stream);
// One Arial text element (not italic).
void AdicionarTextoPostagem(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                            bool negrito, int alinhamento, TColor cor, bool quebraLinha);

// Width in pixels the PNG renderer gives the text (the documents' fonts, bold included).
int LarguraDesenhadaPx(const QString& texto, int tamanho, bool negrito);

// A text from the data set line by line by the documents' fitting rule (AjustarTextoNaLargura in
// Arial), measured as it is drawn (bold in the bold face): the largest size, 2 points at a time down to
// half, at which it fits one line of largura; still too wide, its lines at that size, as many as altura
// holds at entreLinhas x size pixels a line (at least one), the last one cut with "…". Words are never
// broken, only a word wider than the box at the smallest size is cut with "…". No line for a blank text.
TTextoAjustado AjustarLinhasPostagem(const QString& texto, int tamanho, bool negrito, double largura, double altura,
                                     double entreLinhas);
// Those lines, one element per line (the box's width and alignment), each entreLinhas x size pixels
// below the previous one; with centrar the block is centred vertically on y. Nothing for a blank text
// or a width of 0 or less. Number of lines written.
int AdicionarLinhas(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                    bool negrito, int alinhamento, TColor cor, double entreLinhas, bool centrar, double altura);
// The Story and feed post's line spacing (1.6 x size) and the candidate post's (1.55 x size).
int AdicionarLinhasPostagem(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                            bool negrito, int alinhamento, TColor cor, bool centrar, double altura);
int AdicionarLinhasTexto(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                         bool negrito, int alinhamento, TColor cor, double altura);

// A text from the data that must stay inside its box (x, y, largura wide, altura high) by the documents'
// fitting rule, measured as it is drawn (bold in the bold face): the size drops 2 points at a time down
// to half; still too wide, it takes as many lines at that size as the height holds, the last one cut with
// "…". altura 0 or less: two lines of the smallest size. Each line is an element of the box's width and
// alignment. Number of lines written (0 for a blank text).
int AdicionarTextoAjustado(TPagina* pagina, double x, double y, double largura, const QString& texto, int tamanho,
                           bool negrito, int alinhamento, TColor cor, double altura = 0);

// A page of a post, in mm, with the standard margins.
TPagina* NovaPaginaPostagem(TDocumentoRelatorio& doc, double largura, double altura);
// The gradient from the base colour over the whole page, then the named background picture over it
// (kept in the document's resources; nothing when it is missing).
void FundoPostagem(TDocumentoRelatorio& doc, TPagina* pagina, TColor base, const TParametrosGradiente& p,
                   const QString& recurso);
// The QR picture of the election's trimmed link (made from the link text, never the stored picture)
// at the pixels of the square of ladoMm it is drawn in, so every module keeps whole pixels; kept in
// the document's resources; nullptr when the link is off or blank.
const QByteArray* QRCodeDoLink(TDocumentoRelatorio& doc, const TOpcoesImpressao& opcoes, double ladoMm);
// The logo of the institution, kept in the document's resources (possibly empty).
const QByteArray* LogoDoDocumento(TDocumentoRelatorio& doc);
// The election title of the options, trimmed, or "Votação".
QString TituloDaPostagem(const TOpcoesImpressao& opcoes);

// The date of the vote the posts print: the real start (stored in UTC, given in local time), else the
// planned date, else today.
QDate DataDaVotacaoPostagem(qint64 idVotacao);

// The trimmed name of a position for a post; "Cargo" when it has none or does not exist.
QString NomeDoCargoPostagem(qint64 idCargo);

// The Story (story 1) or the feed post (story 0) of the election, on a copy of the options.
TDocumentoPtr GerarPostagemRedes(qint64 idVotacao, const TOpcoesImpressao& opcoes, int story);
