// The booth sign: "CABINE DE VOTAÇÃO", the election title, the date and the link's QR code.
#include "documents/udoc_div_01_cartaz.h"
#include "documents/ugeradores.h"

// The same assembly as the poster, with a 30 mm QR side. Below the header it stacks the fixed
// heading, the title and the date with gaps of 10 and 8 mm, then places the QR in the same
// bottom-right corner.
TDocumentoPtr GerarCabine(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  TCartazMontado c = MontarCartaz(idVotacao, opcoes, QStringLiteral("Ciranduvel – DIV-03 Cabine – %s"),
                                  QStringLiteral("DIV-03 — Cabine de votação"),
                                  QStringLiteral("Ciranduvel; Cartaz; Cabine; Votação"), 30);
  const TCartazParams& p = c.P;
  TPagina* pg = c.Pagina;
  const double x = p.Margens.Esquerda, y0 = p.Margens.Superior;
  const double w = 297 - p.Margens.Esquerda - p.Margens.Direita;
  const double h = 210 - p.Margens.Superior - p.Margens.Inferior;
  double hc = 0, hb = 0;
  AdicionarCabecalhoCartaz(pg, p, x, y0, w, hc);
  double y = y0 + hc + 10;
  AdicionarBlocoTexto(pg, p.Fonte, 74, x, y, w, QStringLiteral("CABINE DE VOTAÇÃO"), p.CorTema, true, 2, hb, false);
  y += hb + 10;
  AdicionarBlocoTexto(pg, p.Fonte, 44, x, y, w, p.TituloVotacao, p.CorDoTexto, true, 2, hb);
  y += hb + 8;
  AdicionarBlocoTexto(pg, p.Fonte, 32, x, y, w, p.DataVotacao, p.CorSecundaria, true, 1, hb);
  if (p.UsarLink) AdicionarBlocoLink(pg, p, x + w - p.LadoQR, y0 + h - p.LadoQR - 8);
  return std::move(c.Doc);
}
