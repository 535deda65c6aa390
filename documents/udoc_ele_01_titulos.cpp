// The voter cards: logo, institution, "TÍTULO ELEITORAL" and the fields of name, document, year of
// validity and group, nine cards a landscape page.
#include "documents/udoc_ele_01_titulos.h"

#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <stdexcept>

#include "core/udat.h"
#include "core/urelogio.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginamoldurada.h"
#include "documents/uprivacidade.h"

namespace {

// Every query in this file runs on the shared Dtm, and throws when that data module is missing.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// Trims the text and gives a dash for blank text, so a missing name, document or group still fills
// its field.
QString OuTraco(const QString& t) {
  const QString s = t.trimmed();
  return s.isEmpty() ? QStringLiteral("—") : s;
}

// The card's colours: faixa and campo are lightened tones of the theme, set in
// GerarTitulosEleitor.
struct TCoresCartao {
  TColor texto = 0, secundaria = 0, borda = 0, tema = 0, faixa = 0, campo = 0;
};

// A field: the rounded box and its text set to fit inside it.
void Campo(TPagina* p, double x, double y, double w, double h, const QString& texto, int tamanho, bool negrito,
           const TCoresCartao& c) {
  AdicionarRetangulo(p, x, y, w, h, 0.25, c.borda, c.campo, 2.2);
  // The text must fit the box width less 2.4 mm of padding on each side.
  const TTextoAjustado a = AjustarTextoAoCampo(texto, tamanho, w - 4.8);
  // One line sits 1.8 mm below the box top.
  if (a.Linhas.size() == 1) {
    AdicionarTexto(p, QStringLiteral("Arial"), x + 2.4, y + 1.8, 0, a.Linhas[0], a.Tamanho, negrito, 0, c.texto, false);
    return;
  }
  // Two lines are spaced by the font size turned from points to mm, times 1.15: 10 pt gives about
  // 3.53 × 1.15 ≈ 4.06 mm.
  const double passo = a.Tamanho * 25.4 / 72.0 * 1.15;
  for (int i = 0; i < a.Linhas.size(); ++i)
    AdicionarTexto(p, QStringLiteral("Arial"), x + 2.4, y + 1.0 + i * passo, 0, a.Linhas[i], a.Tamanho, negrito, 0,
                   c.texto, false);
}

// Draws one card. The header (logo, label, institution, system line) hangs from the top, the four
// fields are anchored to the bottom, and a rule sits between them.
void Cartao(TPagina* p, double x, double y, double w, double h, const TEleitorItem& e, const QString& inst,
            const QString& linha, int linhasInst, const QString& ano, const QByteArray* logo, const TCoresCartao& c) {
  AdicionarRetangulo(p, x, y, w, h, 0.25, c.borda, 0xFFFFFF, 2.6);
  // A 2.2 mm coloured strip runs across the card's top edge.
  AdicionarRetangulo(p, x, y, w, 2.2, 0, c.faixa, c.faixa, 2.6);
  const double xi = x + 3.4, wi = w - 6.8, yc = y + 9.8;
  // The 18 mm logo is drawn only when the resource holds data; the text column starts 20.6 mm
  // right of the inner margin in any case.
  if (logo && !logo->isEmpty()) AdicionarImagem(p, xi, yc, 18, 18, logo);
  const double xt = xi + 20.6, wt = wi - 20.6;
  AdicionarTexto(p, QStringLiteral("Arial"), xt, yc + 0.1, 0, QStringLiteral("TÍTULO ELEITORAL"), 9, true, 0, c.tema,
                 false);
  AdicionarTexto(p, QStringLiteral("Arial"), xt, yc + 5, wt, inst, 11, true, 0, c.texto, true);
  // The system line is moved down 4.2 mm for each institution line past the first.
  if (!linha.isEmpty())
    AdicionarTexto(p, QStringLiteral("Arial"), xt, yc + 10.3 + 4.2 * (linhasInst - 1), wt, linha, 8, false, 0,
                   c.secundaria, true);
  // 30.2 mm is the height of the field block: 9.4 + 2.4 + 8 + 2.4 + 8. The block's top is that far
  // above the 3.4 mm bottom margin.
  const double yf = y + h - 3.4 - 30.2;
  const int n = std::max(1, linhasInst);
  // The rule sits 3.2 mm above the fields, lower when a long institution name needs it, and never
  // closer than 1 mm to the fields.
  double yr = std::max(yf - 3.2, yc + 24.5 + 4.2 * (n - 1));
  yr = std::min(yr, yf - 1);
  AdicionarLinhaH(p, x + 3.4, yr, x + w - 3.4, 0.2, c.borda);
  Campo(p, xi, yf, wi, 9.4, e.nome, 13, true, c);
  // The document and year fields split the width in half, with a 2.6 mm gap between them.
  const double y2 = yf + 9.4 + 2.4, wm = (wi - 2.6) / 2;
  Campo(p, xi, y2, wm, 8, e.documento, 11, false, c);
  Campo(p, xi + wm + 2.6, y2, wm, 8, QStringLiteral("Válido em: ") + ano, 10, true, c);
  Campo(p, xi, y2 + 8 + 2.4, wi, 8, e.grupo, 10, false, c);
}

}  // namespace

TTextoAjustado AjustarTextoAoCampo(const QString& texto, int tamanho, double largura) {
  return AjustarTextoNaLargura(QStringLiteral("Arial"), texto, tamanho, largura, 2);
}

std::vector<TEleitorItem> CarregarEleitoresDosTitulos(qint64 idVotacao, qint64 idGrupo) {
  TDtm& d = D();
  TParametros p{{QStringLiteral("v"), idVotacao}};
  QString sql = QStringLiteral(
      "SELECT e.nome AS enome, e.documento AS edoc, g.nome AS gnome FROM eleitor e "
      "LEFT JOIN grupo g ON g.id_grupo = e.id_grupo WHERE e.id_votacao = :v ");
  // A group id above 0 limits the cards to that group; 0 or less prints every voter of the
  // election.
  if (idGrupo > 0) {
    sql += QStringLiteral("AND e.id_grupo = :g ");
    p.push_back({QStringLiteral("g"), idGrupo});
  }
  sql += QStringLiteral("ORDER BY e.nome COLLATE NOCASE, e.id_eleitor");
  d.P(sql, p);
  std::vector<TEleitorItem> r;
  while (!d.Query.Eof()) {
    r.push_back({OuTraco(d.Query.Field(0).AsString()), OuTraco(d.Query.Field(1).AsString()),
                 OuTraco(d.Query.Field(2).AsString())});
    d.Query.Next();
  }
  d.Query.Close();
  // Portuguese order: accents and case never move a name past another letter.
  std::vector<QCollatorSortKey> chaves;
  chaves.reserve(r.size());
  for (const auto& e : r) chaves.push_back(ChaveNome(e.nome));
  std::vector<size_t> ordem(r.size());
  for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
  // A stable sort keeps the SQL order (NOCASE name, then id) between names whose keys compare
  // equal.
  std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return chaves[a].compare(chaves[b]) < 0; });
  std::vector<TEleitorItem> s;
  s.reserve(r.size());
  for (size_t i : ordem) s.push_back(std::move(r[i]));
  return s;
}

TDocumentoPtr GerarTitulosEleitor(qint64 idVotacao, qint64 idGrupo, TOpcoesImpressao& opcoes) {
  auto doc = std::make_unique<TDocumentoRelatorio>();
  doc->Titulo = QStringLiteral("Ciranduvel – ELE-01 Título de Eleitor");
  doc->Assunto = QStringLiteral("ELE-01 — Título de Eleitor");
  doc->Autor = QStringLiteral("Ciranduvel");
  doc->Monocromatico = false;
  // The cards are always in colour: a monochrome palette would print white text on them.
  TOpcoesImpressao cor = opcoes;
  if (cor.ModoCor == 1) cor.ModoCor = 0;
  const TPaletaModelo paleta = PaletaDoModelo(cor);
  TCoresCartao c;
  c.texto = paleta.CorDoTexto;
  c.secundaria = paleta.CorSecundaria;
  c.borda = paleta.CorDaBorda;
  c.tema = paleta.CorTema;
  c.faixa = ClarearCor(paleta.CorTema, 78);
  c.campo = ClarearCor(paleta.CorTema12, 70);
  const QString inst = InstituicaoAtual.trimmed().isEmpty() ? QStringLiteral("Instituição") : InstituicaoAtual.trimmed();
  const QString linha = LinhaSistemaAtual.trimmed();
  // The year of validity is the current local year.
  const QString ano = QString::number(HojeLocal().year());
  // The logo is added to the document once, and every card draws the same resource.
  const QByteArray* logo = doc->AdicionarRecurso(LogoStream());

  std::vector<TEleitorItem> eleitores = CarregarEleitoresDosTitulos(idVotacao, idGrupo);
  // Documents are masked before any card is drawn, only when masking is on.
  if (const TDocumentosImpressos documentos; documentos.Mascarar)
    for (TEleitorItem& e : eleitores) e.documento = documentos(e.documento);
  // With no voters, one landscape page carries a centred message wrapped to 257 mm.
  if (eleitores.empty()) {
    TPagina* p = doc->AdicionarPagina(297, 210, 1);
    const QStringList l =
        QuebrarTexto(QStringLiteral("Arial"), 14, QStringLiteral("Nenhum eleitor cadastrado para esta votação."), 257, 96);
    for (int i = 0; i < l.size(); ++i)
      AdicionarLinhaCentrada(p, QStringLiteral("Arial"), 20, 80 + i * 6.5, 257, l[i], 14, true, c.texto);
    return doc;
  }
  // Lines of the institution name beside the logo, the same on every card.
  const double cw = 281.0 / 3, ch = 194.0 / 3;
  const double wCartao = cw - 2, hCartao = ch - 2;
  // This width matches the text column wt in Cartao (card width less 6.8 mm of margins and 20.6 mm
  // for the logo), so the count matches the lines drawn there.
  const int linhasInst =
      ContarLinhas(QStringLiteral("Arial"), 11, true, NormalizarEspacos(inst), wCartao - 6.8 - 20.6);
  TPagina* p = nullptr;
  for (size_t i = 0; i < eleitores.size(); ++i) {
    // A new page starts every 9 voters: the tenth (i = 9) gives k 0 and opens page 2 at the top
    // left.
    const int k = static_cast<int>(i % 9);
    if (k == 0) p = doc->AdicionarPagina(297, 210, 1);
    const int col = k % 3, lin = k / 3;
    // Each card is placed 1 mm inside its cell, which splits the 2 mm gap evenly on both sides.
    Cartao(p, 8 + col * cw + 1, 8 + lin * ch + 1, wCartao, hCartao, eleitores[i], inst, linha, linhasInst, ano, logo, c);
  }
  return doc;
}
