// The poster: the institution's header, the title in very large letters, the positions sentence, the
// date, "Participe!" and the link's QR code.
#include "documents/udoc_div_01_cartaz.h"

#include <stdexcept>

#include "core/udat.h"
#include "core/uqrcode.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/utextosdata_cartaz.h"

namespace {

// Throws when the data module does not exist, instead of dereferencing a null pointer.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

}  // namespace

// For example, {"A", "B", "C"} gives "A, B e C". An empty list gives an empty string.
QString JuntarNomes(const QStringList& nomes) {
  if (nomes.isEmpty()) return QString();
  if (nomes.size() == 1) return nomes.front();
  return nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.back();
}

// Two queries share the data module, each closed before the next. The first collects the non-blank
// position names in display order. The second counts the candidates across every position of the
// election, whether the position has a name or not.
QString FraseCargos(qint64 idVotacao) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT nome FROM cargo WHERE id_votacao = :id ORDER BY ordem_exibicao, id_cargo"),
      {{QStringLiteral("id"), idVotacao}});
  QStringList nomes;
  while (!d.Query.Eof()) {
    const QString n = d.Query.Field(0).AsString().trimmed();
    if (!n.isEmpty()) nomes << n;
    d.Query.Next();
  }
  d.Query.Close();
  d.P(QStringLiteral("SELECT COUNT(1) AS qtde FROM concorrente co JOIN cargo c ON c.id_cargo = co.id_cargo "
                     "WHERE c.id_votacao = :id"),
      {{QStringLiteral("id"), idVotacao}});
  const qint64 n = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  const qint64 m = nomes.size();
  // An empty result lets the poster leave the sentence out.
  if (n <= 0 && m <= 0) return QString();
  const QString conc = n == 1 ? QStringLiteral("concorrente") : QStringLiteral("concorrentes");
  const QString disp = n == 1 ? QStringLiteral("disputa") : QStringLiteral("disputam");
  // With candidates but no named position, only the count is given, such as "3 concorrentes
  // disputam nesta votação.". With named positions but 0 candidates, the full sentence still
  // prints the 0.
  if (m < 1) return QStringLiteral("%1 %2 %3 nesta votação.").arg(n).arg(conc, disp);
  return QString::number(n) + QLatin1Char(' ') + conc + QLatin1Char(' ') + disp + QLatin1Char(' ') +
         QString::number(m) + QLatin1Char(' ') + (m == 1 ? QStringLiteral("cargo") : QStringLiteral("cargos")) +
         QStringLiteral(": ") + JuntarNomes(nomes) + QLatin1Char('.');
}

// Red is read from the low byte and blue from the third. Weighted as shown, white gives 255 and
// black 0, and only values above 180 count as light.
bool CorMuitoClara(TColor cor) {
  const int r = static_cast<int>(cor & 0xFF), g = static_cast<int>((cor >> 8) & 0xFF),
            b = static_cast<int>((cor >> 16) & 0xFF);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b > 180;
}

TCartazMontado MontarCartaz(qint64 idVotacao, const TOpcoesImpressao& op, const QString& padraoTitulo,
                            const QString& assunto, const QString& palavrasChave, double ladoQR) {
  TCartazMontado c;
  QString titulo = op.TituloVotacao.trimmed();
  if (titulo.isEmpty()) titulo = QStringLiteral("Votação");
  const QString data = DataDoCartaz(idVotacao).toString(QStringLiteral("dd/MM/yyyy"));
  // The link is used only when the option is set and the link is not blank.
  const bool comLink = op.UsarLink && !op.Link.trimmed().isEmpty();
  const TPaletaModelo paleta = PaletaDoModelo(op);
  c.Doc = std::make_unique<TDocumentoRelatorio>();
  TDocumentoRelatorio& doc = *c.Doc;
  QString t = padraoTitulo;
  // Each "%s" in the pattern is replaced by the title, which falls back to "Votação".
  t.replace(QStringLiteral("%s"), titulo);
  doc.Titulo = t;
  doc.Assunto = assunto;
  doc.Autor = QStringLiteral("Ciranduvel");
  doc.PalavrasChave = palavrasChave;
  doc.RodapeEsquerda = QStringLiteral("Ciranduvel");
  doc.RodapeCentro = comLink ? QStringLiteral("@@NOPAG@@") + op.Link : QStringLiteral("@@NOPAG@@");
  doc.RodapeDireita.clear();
  doc.Monocromatico = paleta.Monocromatico;
  // This is a single landscape A4 page. Its margins and the parameters' margins both come from
  // MargensCartaz, so the blocks and the renderer agree.
  c.Pagina = doc.AdicionarPagina(297, 210, 1);
  c.Pagina->Margens = MargensCartaz();

  TCartazParams& p = c.P;
  p.Largura = 297;
  p.Altura = 210;
  p.Margens = MargensCartaz();
  p.Fonte = QStringLiteral("Arial");
  p.CorDoTexto = paleta.CorDoTexto;
  p.CorSecundaria = paleta.CorSecundaria;
  p.CorDaBorda = paleta.CorDaBorda;
  p.CorTema = paleta.CorTema;
  p.CorTemaClara = paleta.CorTemaClara;
  p.Instituicao = InstituicaoAtual;
  p.LinhaSistema = LinhaSistemaAtual;
  p.TituloVotacao = titulo;
  p.DataVotacao = data;
  p.UsarLink = comLink;
  p.TituloLink = op.TituloLink;
  p.Link = op.Link;
  p.TextoQR = op.Link;
  // The stored picture only while the link fits a code (a longer one was stored cut, with its picture).
  if (comLink)
    p.ImagemQR = doc.AdicionarRecurso(StreamEhPng(op.QRCode) && CabeNoQRCode(op.Link)
                                          ? op.QRCode
                                          : QRCodePngStream(op.Link.trimmed(), 512));
  p.Logo = doc.AdicionarRecurso(LogoStream());
  p.LadoLogo = 44;
  // The QR side comes from the caller: 34 mm on the poster, 30 mm on the booth sign.
  p.LadoQR = ladoQR;
  return c;
}

TDocumentoPtr GerarCartaz(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  TCartazMontado c = MontarCartaz(idVotacao, opcoes, QStringLiteral("Ciranduvel – DIV-01 Cartaz – %s"),
                                  QStringLiteral("DIV-01 — Cartaz de divulgação"),
                                  QStringLiteral("Ciranduvel; Cartaz; Divulgação; Votação"), 34);
  const QString frase = FraseCargos(idVotacao);
  const TCartazParams& p = c.P;
  TPagina* pg = c.Pagina;
  const double x = p.Margens.Esquerda, y0 = p.Margens.Superior;
  const double w = 297 - p.Margens.Esquerda - p.Margens.Direita;
  const double h = 210 - p.Margens.Superior - p.Margens.Inferior;
  // A theme colour lighter than 180 luminance is darkened by 55 for the title, so it still reads
  // on the light page.
  const TColor corTitulo = CorMuitoClara(p.CorTema) ? EscurecerCor(p.CorTema, 55) : p.CorTema;
  double hc = 0, hb = 0;
  AdicionarCabecalhoCartaz(pg, p, x, y0, w, hc);
  double y = y0 + hc + 10;
  // Each block reports its height in hb, and the next block starts that far down plus a gap.
  AdicionarBlocoTexto(pg, p.Fonte, 60, x, y, w, p.TituloVotacao, corTitulo, true, 2, hb);
  y += hb + 5;
  if (!frase.trimmed().isEmpty()) {
    AdicionarBlocoTexto(pg, p.Fonte, 18, x, y, w, frase, p.CorSecundaria, true, 2, hb);
    y += hb + 6;
  } else {
    // Without a positions sentence, only the 6 mm gap is kept before the date.
    y += 6;
  }
  AdicionarBlocoTexto(pg, p.Fonte, 34, x, y, w, p.DataVotacao, p.CorSecundaria, true, 1, hb);
  y += hb + 6;
  AdicionarBlocoTexto(pg, p.Fonte, 22, x, y, w, QStringLiteral("Participe!"), p.CorTema, true, 1, hb);
  // The QR block sits in the bottom-right corner, inside the margins and raised 8 mm above the
  // bottom margin.
  if (p.UsarLink) AdicionarBlocoLink(pg, p, x + w - p.LadoQR, y0 + h - p.LadoQR - 8);
  // The page pointer stays valid only as long as the document that owns it. The document is moved
  // out to the caller.
  return std::move(c.Doc);
}
