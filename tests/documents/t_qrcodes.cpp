// Every QR code the documents print, with the longest link the materials screen stores, read back
// with zbarimg at the size its document gives it: the posts as the PNG renderer paints them, the PDFs
// rasterised at 200 dpi (below any printer's resolution).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>

#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uqrcode.h"
#include "core/usys.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/urenderizadorpdf.h"
#include "documents/urenderizadorpng.h"
#include "ferramentas.h"
#include "support/apoio.h"

namespace {

// The link grown from its start with copies of the piece, then 'x', to exactly the longest the
// materials screen stores (in UTF-8 bytes).
QString LinkMaisLongo(const QString& inicio, const QString& peca) {
  QString s = inicio;
  while ((s + peca).toUtf8().size() <= kTamanhoMaximoLinkQr) s += peca;
  while (s.toUtf8().size() < kTamanhoMaximoLinkQr) s += QLatin1Char('x');
  return s;
}

// What zbarimg reads in the picture, looking for QR codes only.
QString LerQr(const QString& png) {
  QString lido = ferramentas::Rodar(QStringLiteral("zbarimg"),
                                    {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                     QStringLiteral("-Sqrcode.enable"), QStringLiteral("-Sbinary"), png});
  if (lido.endsWith(QLatin1Char('\n'))) lido.chop(1);
  return lido;
}

class QrCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"zbarimg", "pdftoppm"})
      if (!ferramentas::Tem(QString::fromLatin1(p))) GTEST_SKIP() << p << " is not installed";
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    pasta = apoio::NovaPasta(QStringLiteral("qrcodes"));
    InstituicaoAtual = QStringLiteral("Escola Estadual Aurora");
  }
  void TearDown() override {
    InstituicaoAtual.clear();
    Atual = TContextoVotacao{};
    delete d;
    Dtm = nullptr;
  }
  void E(const QString& sql, const TParametros& p = {}) { d->E(sql, p); }
  // An election with its link printed, one position and one candidate (v, c and k).
  void NovaVotacao() {
    E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor, data_prevista, usarlink, tlink) "
                     "VALUES ('q-1', 'Grêmio 2026', 0, 3368601, '2026-04-20', 1, 'Acesse a votação')"),
      {});
    v = d->Query.UltimoIdInserido();
    E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                     "repetir) VALUES (:v, 'Presidente', 2, 1, 1, 1, 0)"),
      {{QStringLiteral("v"), v}});
    c = d->Query.UltimoIdInserido();
    E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, '12', 'Ana Souza', 'Chapa')"),
      {{QStringLiteral("c"), c}});
    k = d->Query.UltimoIdInserido();
  }

  TDtm* d = nullptr;
  QString pasta;
  qint64 v = 0, c = 0, k = 0;
};

}  // namespace

TEST_F(QrCodes, CadaDocumentoLeOLinkMaisLongoNoTamanhoDoSeuQr) {
  NovaVotacao();

  // Each at the longest length: plain letters, accented letters (two bytes each) and characters of
  // three and four bytes.
  const QString links[] = {
      LinkMaisLongo(QStringLiteral("https://eleicao.exemplo.org/v/42?"), QStringLiteral("turma=9b&nome=ana-souza_")),
      LinkMaisLongo(QStringLiteral("https://grêmio.exemplo.org/votação/"), QStringLiteral("ação-eleição-")),
      LinkMaisLongo(QStringLiteral("https://投票.例え.jp/"), QStringLiteral("選挙🗳️")),
  };
  struct Caso {
    const char* nome;
    bool pdf;
    std::function<TDocumentoPtr(TOpcoesImpressao&)> gerar;
  };
  const Caso casos[] = {
      {"participants post (28.8 mm)", false, [&](TOpcoesImpressao& o) { return GerarParticipantes(v, c, 0, 0, o); }},
      {"story (160 px)", false, [&](TOpcoesImpressao& o) { return GerarStory(v, o); }},
      {"winner post (168 px)", false, [&](TOpcoesImpressao& o) { return GerarPostagemVencedor(v, c, k, 1, o); }},
      {"feed post (190 px)", false, [&](TOpcoesImpressao& o) { return GerarPostagem(v, o); }},
      {"candidate post (220 px)", false, [&](TOpcoesImpressao& o) { return GerarPostagemConcorrente(v, c, k, o); }},
      {"standard header (22 mm)", true, [&](TOpcoesImpressao& o) { return GerarChecklist(v, o); }},
      {"booth sign (30 mm)", true, [&](TOpcoesImpressao& o) { return GerarCabine(v, o); }},
      {"poster (34 mm)", true, [&](TOpcoesImpressao& o) { return GerarCartaz(v, o); }},
  };
  int n = 0;
  for (const QString& link : links) {
    ASSERT_EQ(link.toUtf8().size(), kTamanhoMaximoLinkQr);
    ASSERT_TRUE(CabeNoQRCode(link));
    E(QStringLiteral("UPDATE votacao SET link = :l, QRcode = NULL WHERE id_votacao = :v"),
      {{QStringLiteral("l"), link}, {QStringLiteral("v"), v}});
    for (const Caso& caso : casos) {
      SCOPED_TRACE(std::string(caso.nome) + " " + link.toStdString());
      TOpcoesImpressao o;
      o.Formato = caso.pdf ? 0 : 1;
      o.UsarCorVotacao = true;
      CarregarOpcoesImpressao(v, o, 0x336699);
      ASSERT_TRUE(o.UsarLink);
      ASSERT_EQ(o.Link, link);
      TDocumentoPtr doc = caso.gerar(o);
      ASSERT_TRUE(doc);
      const QString base = pasta + QStringLiteral("/d%1").arg(++n);
      if (caso.pdf) {
        TRenderizadorPDF r;
        r.DefinirArquivo(base + QStringLiteral(".pdf"));
        doc->Renderizar(r);
        ASSERT_FALSE(ferramentas::PaginaComoImagem(base + QStringLiteral(".pdf"), 1, 200, base).isNull());
      } else {
        TRenderizadorPNG r;
        doc->Renderizar(r);
        ASSERT_TRUE(r.Imagem().save(base + QStringLiteral(".png")));
      }
      EXPECT_EQ(LerQr(base + QStringLiteral(".png")), link);
    }
  }
}

// A stored link longer than a code carries (the emissions refuse it), with the picture stored of its
// first 154 characters: a builder still never prints that picture, whose code sends the reader to a
// wrong address, but a code of the whole link its footer carries.
TEST_F(QrCodes, LinkLongoDemaisNuncaImprimeOQrDoLinkCortado) {
  NovaVotacao();
  const QString link = QStringLiteral("https://forms.exemplo.org/e/") + QString(300 - 28, QLatin1Char('a'));
  const QString cortado = link.left(kTamanhoMaximoLinkQr);
  ASSERT_FALSE(CabeNoQRCode(link));
  E(QStringLiteral("UPDATE votacao SET link = :l, QRcode = :q WHERE id_votacao = :v"),
    {{QStringLiteral("l"), link}, {QStringLiteral("q"), QRCodePngStream(cortado, 512)}, {QStringLiteral("v"), v}});
  const struct {
    const char* nome;
    std::function<TDocumentoPtr(TOpcoesImpressao&)> gerar;
  } casos[] = {
      {"standard header", [&](TOpcoesImpressao& o) { return GerarChecklist(v, o); }},
      {"booth sign", [&](TOpcoesImpressao& o) { return GerarCabine(v, o); }},
      {"poster", [&](TOpcoesImpressao& o) { return GerarCartaz(v, o); }},
  };
  int n = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TOpcoesImpressao o;
    o.UsarCorVotacao = true;
    CarregarOpcoesImpressao(v, o, 0x336699);
    ASSERT_EQ(o.Link, link);
    TDocumentoPtr doc = caso.gerar(o);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->RodapeDireita == link || doc->RodapeCentro == QStringLiteral("@@NOPAG@@") + link);
    const QString base = pasta + QStringLiteral("/longo%1").arg(++n);
    TRenderizadorPDF r;
    r.DefinirArquivo(base + QStringLiteral(".pdf"));
    doc->Renderizar(r);
    ASSERT_FALSE(ferramentas::PaginaComoImagem(base + QStringLiteral(".pdf"), 1, 300, base).isNull());
    EXPECT_EQ(LerQr(base + QStringLiteral(".png")).toStdString(), link.toStdString());
  }
}
