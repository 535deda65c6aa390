#pragma once
// The signature lists with tear-off receipts (the voter list and the blank list): the page with its
// header and frame, the dashed lines and the row frame of 18 mm (name, signature, receipt).
#include <QString>

#include "documents/ucomponentesrelatorio.h"
#include "documents/umodelorelatorio.h"

struct TPaginaLista {
  TDocumentoRelatorio* Doc = nullptr;
  int Orientacao = 0;
  TPaletaModelo Paleta;
  TModeloParams Params;
  QString TituloVotacao;
  QString DataTexto;
  TPagina* Pagina = nullptr;
  double x0 = 0, w0 = 0, yLimite = 0, yTopo = 0, xInterno = 0, wInterno = 0, y = 0;

  double XAssinatura() const { return xInterno + 68; }
  double XComprovante() const { return xInterno + 100; }
  double LarguraComprovante() const { return wInterno - 100; }
};

// Row height and the step from one row to the next.
constexpr double kAlturaLinhaLista = 18;
constexpr double kPassoLinhaLista = 18.6;

// Dashes of 2 mm with gaps of 1.6 mm from the start to the end, each its own line; the last one is
// cut at the end; nothing when the start is not before the end.
void LinhaTracejadaH(TPagina* pagina, double x1, double y, double x2, double espessura, TColor cor);
void LinhaTracejadaV(TPagina* pagina, double x, double y1, double y2, double espessura, TColor cor);

// A new page: header, frame from yTopo down to yLimite, y at yTopo + 8.
void NovaPaginaLista(TPaginaLista& s);
// The four lines of a row (signature column, tear-off line, base rules) and the signature line.
void AdicionarMolduraLinha(TPaginaLista& s, double topo);
// The receipt of a row: title, election title and the third line given.
void AdicionarComprovante(TPaginaLista& s, double topo, const QString& terceiraLinha);
