#pragma once
// The position section page the zero report and the results document share: the standard header,
// an optional summary box (pills and a note band), a rounded frame down to the bottom limit, the
// position label and the four-column table header (NUM, NOME, VOTOS, %).
#include <QString>
#include <QStringList>

#include "documents/ucomponentesrelatorio.h"
#include "documents/umodelorelatorio.h"

struct TPaginaSecao {
  TDocumentoRelatorio* Doc = nullptr;
  int Orientacao = 0;
  TPaletaModelo Paleta;
  TModeloParams Params;  // the header of every page
  TPagina* Pagina = nullptr;

  // What the summary box shows: one pill per text (in order) and the note band's text and line count.
  QStringList Pilulas;
  QString Nota;
  int LinhasNota = 1;  // 1..3
  // Results document: the label is written even for a blank name ("Cargo") and the table header is
  // always drawn.
  bool RotuloSempre = false;

  // Layout of the current page, in mm.
  double x0 = 0, w0 = 0, yTopo = 0, yLimite = 0, ySecao = 0, xTabela = 0, wTabela = 0, y = 0;
  double LarguraNome() const { return wTabela - 52; }
};

// Margins, limits and standard header of a page just appended (it becomes the current page).
void PrepararPaginaSecao(TPaginaSecao& s, TPagina* pagina);
// Appends a page with the header, the summary box when comResumo is set, the position frame, the
// label when the name is not blank and the table header when comTabela is set; sets ySecao and y.
void NovaPaginaSecao(TPaginaSecao& s, bool comResumo, const QString& nomeCargo, bool comTabela);
// One summary pill: a 7 mm rounded box with the trimmed text.
void AdicionarLinhaResumo(TPagina* pagina, const TPaletaModelo& paleta, double x, double y, double largura,
                          const QString& texto);
// The four texts of a table row at the writing position (its rule below; y grows by 7 mm).
struct TEstiloLinhaSecao {
  bool NumNegrito = false, NomeNegrito = false;
  TColor CorNum = 0, CorNome = 0, CorValores = 0;
};
void AdicionarLinhaSecao(TPaginaSecao& s, const QStringList& celulas, const TEstiloLinhaSecao& estilo);
// Width of the summary note on the A4 page (content width less 16 mm).
double LarguraNotaSecao();
// Lines of the text wrapped at Arial 9 in that width, kept between 1 and 3.
int LinhasDaNota(const QString& texto, double largura);
