// The Story (1080 x 1920) and the feed post (1080 x 1350) announcing the election.
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upostagens.h"

namespace {

struct TLayoutRedes {
  double Altura;  // mm
  const char* Fundo;
  double LogoX, LogoY, LogoLado;
  double InstX, InstY, InstL, InstAlt;  // InstAlt: the height the institution's lines may take
  int InstTam;
  bool InstCentrar;
  double DataX, DataY, DataL;
  int DataTam;
  double TitX, TitY, TitL, TitAlt;
  int TitTam;
  bool TitCentrar;
  double QrX, QrY, QrLado;
  double TagX, TagY, TagL;
  int TagTam;
};

// Story: the institution beside the logo (192 px high) and centred on its middle; the title centred on
// 940 px within 300 px up and down (clear of the date and of the QR). Feed post: the institution down
// to 8 px above the date, the title down to 8 px above the QR.
const TLayoutRedes kStory{508.0, "Istory", 154, 157, 192, 408, 253, 612, 192, 44, true, 130, 520, 820, 34,
                          130, 940, 820, 600, 68, true, 170.5, 1579.5, 160, 50, 1870, 980, 24};
const TLayoutRedes kFeed{357.19, "Iquadrado", 90, 90, 150, 280, 106, 728, 310 - 106 - 8, 34, false, 72, 310, 936, 28,
                         84, 600, 912, 1050 - 600 - 8, 56, false, 445, 1050, 190, 72, 1278, 936, 20};

}  // namespace

TDocumentoPtr GerarPostagemRedes(qint64 idVotacao, const TOpcoesImpressao& opcoesOriginais, int story) {
  const TOpcoesImpressao opcoes = opcoesOriginais;
  const TLayoutRedes& L = story == 1 ? kStory : kFeed;
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TPagina* p = NovaPaginaPostagem(*doc, 285.75, L.Altura);
  const TPaletaModelo paleta = PaletaDoModelo(opcoes);
  const TColor base = paleta.CorTema;
  FundoPostagem(*doc, p, base, GradienteRedes, QString::fromLatin1(L.Fundo));
  const TColor tinta = CorTextoContraste(CorDoTopo(base, GradienteRedes));
  const QString data = DataDaVotacaoPostagem(idVotacao).toString(QStringLiteral("dd/MM/yyyy"));
  AdicionarImagemPostagem(p, PxMm(L.LogoX), PxMm(L.LogoY), PxMm(L.LogoLado), PxMm(L.LogoLado), LogoDoDocumento(*doc));
  AdicionarLinhasPostagem(p, PxMm(L.InstX), PxMm(L.InstY), PxMm(L.InstL), InstituicaoAtual.trimmed(), L.InstTam, true,
                          0, tinta, L.InstCentrar, PxMm(L.InstAlt));
  AdicionarTextoPostagem(p, PxMm(L.DataX), PxMm(L.DataY), PxMm(L.DataL), data, L.DataTam, true, 1, tinta, false);
  AdicionarLinhasPostagem(p, PxMm(L.TitX), PxMm(L.TitY), PxMm(L.TitL), TituloDaPostagem(opcoes), L.TitTam, true, 1,
                          tinta, L.TitCentrar, PxMm(L.TitAlt));
  if (const QByteArray* qr = QRCodeDoLink(*doc, opcoes, PxMm(L.QrLado)))
    AdicionarImagemPostagem(p, PxMm(L.QrX), PxMm(L.QrY), PxMm(L.QrLado), PxMm(L.QrLado), qr);
  AdicionarTextoPostagem(p, PxMm(L.TagX), PxMm(L.TagY), PxMm(L.TagL), QStringLiteral("#ciranduvel"), L.TagTam, true, 2,
                         tinta, false);
  return doc;
}

TDocumentoPtr GerarStory(qint64 idVotacao, TOpcoesImpressao& opcoes) { return GerarPostagemRedes(idVotacao, opcoes, 1); }
TDocumentoPtr GerarPostagem(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  return GerarPostagemRedes(idVotacao, opcoes, 0);
}
