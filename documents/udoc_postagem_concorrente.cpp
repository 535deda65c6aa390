// The candidate post: one 1080 x 1600 picture presenting one candidate before the vote.
#include <algorithm>

#include "core/udat.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upostagens.h"
#include "documents/upostagem_concorrente.h"

namespace {

// The defaults "—" and "Concorrente" remain when the row is missing or those fields are blank.
struct TConcorrentePost {
  QString Numero = QStringLiteral("—");
  QString Nome = QStringLiteral("Concorrente");
  QString Legenda;
  QByteArray Foto;
};

// Dereferences Dtm directly, so it relies on the caller having checked it. The photo is read only
// when the column is not NULL, so an empty Foto means there is no picture.
TConcorrentePost LerConcorrente(qint64 idConcorrente) {
  TDtm& d = *Dtm;
  d.P(QStringLiteral("SELECT numero, nome, legenda, foto FROM concorrente WHERE id_concorrente = :id"),
      {{QStringLiteral("id"), idConcorrente}});
  TConcorrentePost c;
  if (!d.Query.Eof()) {
    const QString numero = d.Query.Field(0).AsString().trimmed();
    const QString nome = d.Query.Field(1).AsString().trimmed();
    if (!numero.isEmpty()) c.Numero = numero;
    if (!nome.isEmpty()) c.Nome = nome;
    c.Legenda = d.Query.Field(2).AsString().trimmed();
    if (!d.Query.Field(3).IsNull()) c.Foto = d.Query.Field(3).AsBytes();
  }
  d.Query.Close();
  return c;
}

}  // namespace

// The starting size depends on the character count: up to 2 gives 170, 3 gives 140, 4 gives 118, 5
// gives 98, and more gives 90. The size then drops by 2 while the drawn width, converted from
// pixels at 96 per inch to mm, exceeds largura - 3. It never goes below 70.
int TamanhoNumero(const QString& numero, double largura) {
  const int n = static_cast<int>(numero.size());
  int s = n <= 2 ? 170 : n == 3 ? 140 : n == 4 ? 118 : n == 5 ? 98 : 90;
  while (s > 70 && LarguraDesenhadaPx(numero, s, true) * 25.4 / 96.0 > largura - 3) s -= 2;
  return std::max(70, s);
}

TDocumentoPtr GerarPostagemConcorrente(qint64 idVotacao, qint64 idCargo, qint64 idConcorrente,
                                       TOpcoesImpressao& opcoes) {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  auto doc = std::make_unique<TDocumentoRelatorio>();
  // The page is 1080 x 1600 pixels at 96 per inch in mm (1080 * 25.4 / 96 = 285.75). M is a 72 px
  // margin, and CW is the width left after a margin on each side.
  const double W = 285.75, H = 423.33;
  const double M = PxMm(72), CW = W - PxMm(144);
  TPagina* p = NovaPaginaPostagem(*doc, W, H);
  const QString instituicao = InstituicaoAtual.trimmed();
  const QString titulo = TituloDaPostagem(opcoes);
  const QString data = DataDaVotacaoPostagem(idVotacao).toString(QStringLiteral("dd/MM/yyyy"));
  const QString cargo = NomeDoCargoPostagem(idCargo);
  const TConcorrentePost c = LerConcorrente(idConcorrente);
  const TPaletaModelo paleta = PaletaDoModelo(opcoes);
  const TColor tinta = CorTextoContraste(CorDoTopo(paleta.CorTema, GradienteConcorrente));

  FundoPostagem(*doc, p, paleta.CorTema, GradienteConcorrente, QStringLiteral("iconcorrente"));
  AdicionarImagemPostagem(p, M, PxMm(64), PxMm(160), PxMm(160), LogoDoDocumento(*doc));
  // Each text from the data keeps to its own box: the institution beside the logo down to the title,
  // the name down to the legenda, the legenda down to "Concorrendo para:", the position down to the QR
  // (or to the hashtag).
  AdicionarTextoAjustado(p, PxMm(268), PxMm(50), W - PxMm(328), instituicao, 44, true, 0, tinta, PxMm(236 - 50 - 8));

  // The title takes at most the height of two lines at 44 points; the date follows its lines.
  const double alturaTitulo = PxMm(2 * 44 * 1.55);
  const TTextoAjustado linhasTitulo = AjustarLinhasPostagem(titulo, 44, true, CW, alturaTitulo, 1.55);
  const int n = std::max(1, static_cast<int>(linhasTitulo.Linhas.size()));
  // A two-line title starts higher (236 px) than a one-line title (254 px).
  const double topoTitulo = n > 1 ? 236 : 254;  // pixels
  AdicionarLinhasTexto(p, M, PxMm(topoTitulo), CW, titulo, 44, true, 1, tinta, alturaTitulo);
  // Uses the fitted size. For example, with one line at 44: 254 + 68.2 + 40 = 362.2 px.
  const double topoData = topoTitulo + n * linhasTitulo.Tamanho * 1.55 + 40 + (n > 1 ? 10 : 0);
  AdicionarTextoPostagem(p, M, PxMm(topoData), CW, data, 30, true, 1, tinta, false);

  // The block is the 338 px photo, the 125 px gap and the name's 80.6 px. It is centred on the
  // page (528.2 px top), but pushed below the date plus 44 px, and pulled up so that it ends 26 px
  // above "Concorrendo para:" at 1180.
  const double bloco = 338 + 125 + 80.6;
  double topoFoto = 1600 / 2.0 - bloco / 2;
  if (topoFoto < topoData + 44) topoFoto = topoData + 44;
  if (topoFoto > 1180 - 26 - bloco) topoFoto = 1180 - 26 - bloco;
  if (!c.Foto.isEmpty())
    AdicionarImagemPostagem(p, PxMm(394), PxMm(topoFoto), PxMm(600), PxMm(338), doc->AdicionarRecurso(c.Foto));
  else
    AdicionarRetangulo(p, PxMm(394), PxMm(topoFoto), PxMm(600), PxMm(338), 0.35, paleta.CorDaBorda, clNone, 8);
  const int s = TamanhoNumero(c.Numero, PxMm(288));
  // The number sits in a 288 px column left of the photo, raised by 0.62 of its size from the
  // photo's middle.
  AdicionarTextoPostagem(p, M, PxMm(topoFoto + 169 - 0.62 * s), PxMm(288), c.Numero, s, true, 1, tinta, false);
  const double topoNome = PxMm(topoFoto + 338 + 125) - 20;
  const double topoLegenda = PxMm(std::min(topoFoto + 338 + 125 + 35 + 57.2, 1180 - 26 - 46.5)) + 5;
  const double topoConcorrendo = PxMm(1180);
  const double folga = PxMm(8);
  // The name's box ends at the legenda, or at "Concorrendo para:" when there is no legenda, minus
  // the 8 px gap.
  AdicionarTextoAjustado(p, M, topoNome, CW, c.Nome, 52, true, 1, tinta,
                         (c.Legenda.isEmpty() ? topoConcorrendo : topoLegenda) - topoNome - folga);
  if (!c.Legenda.isEmpty())
    AdicionarTextoAjustado(p, M, topoLegenda, CW, c.Legenda, 30, false, 1, tinta,
                           topoConcorrendo - topoLegenda - folga);
  AdicionarTextoPostagem(p, M, topoConcorrendo, CW - PxMm(144), QStringLiteral("Concorrendo para:"), 22, true, 0, tinta,
                         false);
  const QByteArray* qr = QRCodeDoLink(*doc, opcoes, PxMm(220));
  // The position's box ends where the QR code starts (1310 px), or at the hashtag (1540 px) when
  // there is no QR code.
  const double fimCargo = PxMm(qr ? 1310 : 1540);
  AdicionarTextoAjustado(p, M, PxMm(1216), CW - PxMm(144), cargo, 34, true, 0, tinta, fimCargo - PxMm(1216) - folga);
  if (qr) AdicionarImagemPostagem(p, (W - PxMm(220)) / 2, PxMm(1310), PxMm(220), PxMm(220), qr);
  AdicionarTextoPostagem(p, M, PxMm(1540), CW, QStringLiteral("#ciranduvel"), 26, true, 2, tinta, false);
  return doc;
}
