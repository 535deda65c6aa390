// The winner post: one 1080 x 1600 picture announcing one elected candidate.
#include "core/uapuracao.h"
#include "core/udat.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upostagens.h"

namespace {

// Nome stays "—" when the row is missing or the name is blank.
struct TVencedor {
  QString Nome = QStringLiteral("—");
  QString Legenda;
  QByteArray Foto;
};

// Dereferences Dtm without a check, and relies on GerarPostagemVencedor having tested it. The
// photo is read only when the column is not NULL.
TVencedor LerVencedor(qint64 idConcorrente) {
  TDtm& d = *Dtm;
  d.P(QStringLiteral("SELECT nome, legenda, foto FROM concorrente WHERE id_concorrente = :id"),
      {{QStringLiteral("id"), idConcorrente}});
  TVencedor v;
  if (!d.Query.Eof()) {
    const QString nome = d.Query.Field(0).AsString().trimmed();
    if (!nome.isEmpty()) v.Nome = nome;
    v.Legenda = d.Query.Field(1).AsString().trimmed();
    if (!d.Query.Field(2).IsNull()) v.Foto = d.Query.Field(2).AsBytes();
  }
  d.Query.Close();
  return v;
}

// The sentence above the position's name.
QString FraseDaPostagemVencedor(int vencedores, const TEmpateUltimaVaga* empate, qint64 idConcorrente) {
  // A tie sentence is used only when a tie is passed and this candidate is in it. Otherwise the
  // wording depends on whether there is more than one winner.
  if (empate && empate->Empatado(idConcorrente))
    return QStringLiteral("Empatou com %1 %2 de:").arg(VotosDoEmpate(*empate), VagasDoEmpate(*empate));
  return vencedores <= 1 ? QStringLiteral("Venceu para:") : QStringLiteral("Está entre as pessoas vencedoras para:");
}

}  // namespace

TDocumentoPtr GerarPostagemVencedor(qint64 idVotacao, qint64 idCargo, qint64 idConcorrente, int vencedores,
                                    TOpcoesImpressao& opcoes, const TEmpateUltimaVaga* empate) {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  auto doc = std::make_unique<TDocumentoRelatorio>();
  const double W = 285.75, H = 423.33;
  TPagina* p = NovaPaginaPostagem(*doc, W, H);
  QString instituicao = InstituicaoAtual.trimmed();
  if (instituicao.isEmpty()) instituicao = QStringLiteral("Instituição");
  const QString titulo = TituloDaPostagem(opcoes);
  const QString cargo = NomeDoCargoPostagem(idCargo);
  const TVencedor v = LerVencedor(idConcorrente);
  const TPaletaModelo paleta = PaletaDoModelo(opcoes);
  // The ink contrasts with the plain theme colour.
  const TColor tinta = CorTextoContraste(paleta.CorTema);

  FundoPostagem(*doc, p, paleta.CorTema, GradienteVencedor, QStringLiteral("ivenceu"));
  AdicionarImagemPostagem(p, PxMm(72), PxMm(64), PxMm(140), PxMm(140), LogoDoDocumento(*doc));
  // Each text from the data keeps to its own box, down to what follows it: the institution beside the
  // logo and the title above the photo, the name above the legenda, the position above the QR frame.
  const double folga = PxMm(8);
  const QByteArray* qr = QRCodeDoLink(*doc, opcoes, PxMm(168));
  AdicionarTextoAjustado(p, PxMm(252), PxMm(74), W - PxMm(324), instituicao, 34, true, 0, tinta,
                         PxMm(274 - 74) - folga);
  // centro is a width: the page less 72 px on each side.
  const double centro = W - PxMm(144);
  AdicionarTextoAjustado(p, PxMm(72), PxMm(274), centro, titulo, 34, true, 1, tinta, PxMm(465 - 274) - folga);
  // Without a photo, nothing is drawn in its area.
  if (!v.Foto.isEmpty())
    AdicionarImagemPostagem(p, (W - PxMm(780)) / 2, PxMm(465), PxMm(780), PxMm(438), doc->AdicionarRecurso(v.Foto));
  AdicionarTextoAjustado(p, PxMm(72), PxMm(950), centro, v.Nome, 54, true, 1, tinta,
                         PxMm((v.Legenda.isEmpty() ? 1150 : 1050) - 950) - folga);
  if (!v.Legenda.isEmpty())
    AdicionarTextoAjustado(p, PxMm(72), PxMm(1050), centro, v.Legenda, 30, false, 1, tinta, PxMm(1150 - 1050) - folga);
  const QString frase = FraseDaPostagemVencedor(vencedores, empate, idConcorrente);
  // The tie sentence's length varies with the counts, so it is fitted to the space above the
  // position. The fixed sentences are drawn as they are.
  if (empate && empate->Empatado(idConcorrente))
    // Its count comes from the data: one line of its box, down to the name of the position.
    AdicionarTextoAjustado(p, PxMm(72), PxMm(1150), centro, frase, 26, true, 1, tinta, PxMm(1194 - 1150) - folga);
  else
    AdicionarTextoPostagem(p, PxMm(72), PxMm(1150), centro, frase, 26, true, 1, tinta, false);
  // The hashtag sits 60 px above the bottom when there is a QR code and 36 px otherwise. The
  // position's box ends at the QR frame's top or at the hashtag.
  const double yHashtag = H - PxMm(qr ? 60 : 36);
  AdicionarTextoAjustado(p, PxMm(72), PxMm(1194), centro, cargo, 40, true, 1, tinta,
                         (qr ? H - PxMm(264) : yHashtag) - PxMm(1194) - folga);
  AdicionarTextoPostagem(p, PxMm(72), yHashtag, centro, QStringLiteral("#ciranduvel"), 24, true, 1, tinta, false);
  if (qr) {
    // A 200 px white frame, 72 px from the right edge and 264 px from the bottom. The QR code is
    // inset 16 px inside it.
    const double x = W - PxMm(272), y = H - PxMm(264);
    AdicionarRetangulo(p, x, y, PxMm(200), PxMm(200), 0.25, paleta.CorDaBorda, clWhite, 6);
    AdicionarImagemPostagem(p, x + PxMm(16), y + PxMm(16), PxMm(168), PxMm(168), qr);
  }
  return doc;
}
