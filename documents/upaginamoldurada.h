#pragma once
// The framed text page of the prose documents (closing minutes, call notice, checklist): the standard
// header, one rounded frame around the content and a writing position moving down it. A block that
// does not fit above the frame's bottom limit goes whole to a new page marked "Continuação".
#include <QString>

#include "core/ucores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/umodelorelatorio.h"

struct TPaginaMoldurada {
  TDocumentoRelatorio* Doc = nullptr;
  int Orientacao = 0;
  TModeloParams Cabecalho;  // header of every page
  TColor CorDoTexto = 0, CorSecundaria = 0, CorDaBorda = 0, CorTema = 0;
  TPagina* Pagina = nullptr;  // the current page
  // Layout of the current page, in mm.
  double x0 = 0, w0 = 0, yTopo = 0, yLimite = 0, xTexto = 0, wTexto = 0, y = 0;
};

// The standard preparation of a framed document (header, metadata, palette) and its page state, with
// the pages in the given orientation. No page is added yet.
TPaginaMoldurada PrepararPaginaMoldurada(TDocumentoRelatorio& doc, const TOpcoesImpressao& opcoes,
                                         const TDadosDocumento& dados, int orientacao);

// Appends a page with its header and frame; with continuacao set it also writes "Continuação".
void NovaPaginaMoldurada(TPaginaMoldurada& m, bool continuacao);
// Starts a continuation page when a block of that height does not fit above 6 mm from the limit.
void GarantirEspaco(TPaginaMoldurada& m, double altura);
// One paragraph of running text (Arial 11, blanks and punctuation cleaned), never split across pages;
// espaco: the space after it in mm.
void AdicionarParagrafo(TPaginaMoldurada& m, const QString& texto, double espaco);

// The trimmed text, or padrao when it is blank.
QString TextoOuPadrao(const QString& texto, const QString& padrao);
// Control characters and tabs become blanks, runs of blanks one blank; trimmed.
QString NormalizarEspacos(const QString& texto);
// NormalizarEspacos, then no blank before ",", ".", ";" or ":", and ",," made ",".
QString NormalizarPontuacao(const QString& texto);
