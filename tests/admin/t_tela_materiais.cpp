// The materials screen driven through its real widgets on a fresh encrypted database: the buttons
// enabled by the counts, the link form and its QR buttons, the switch set from stored data, and the
// document buttons handing the typed document and the filters' ids to the emission.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "visual/flexiswitch.h"
#include "admin/tela_cargos.h"
#include "admin/tela_concorrentes.h"
#include "admin/tela_eleitores.h"
#include "admin/tela_materiais.h"
#include "admin/tela_opcoes.h"
#include "admin/tela_resultados.h"
#include "admin/tela_votacoes.h"
#include "admin/usalvar.h"
#include "admin/umain.h"
#include "admin/usomtela.h"
#include "booth/uvoz.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uqrcode.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/uimpressaociranduvel.h"
#include "support/apoio.h"
#include "dialogo_arquivo_apoio.h"

namespace {

class FmainTeste : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

class PastaFalsa : public IDialogosDocumentos {
 public:
  int pedidos = 0;
  bool SalvarDocumentoComo(const QString&, const QString&, const QString&, int, QString&) override {
    ++pedidos;
    return false;
  }
  bool EscolherPastaSaida(const QString&, QString&) override {
    ++pedidos;
    return false;
  }
};

class Materiais : public ::testing::Test {
 public:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    DefinirDialogosDocumentos(&falsos);
    DefinirGeradorDeTeste([this](const TChamadaGerador& c, TOpcoesImpressao&) -> TDocumentoPtr {
      chamadas.push_back(c);
      return std::make_unique<TDocumentoRelatorio>();
    });
  }
  void TearDown() override {
    DefinirGeradorDeTeste({});
    DefinirDialogosDocumentos(nullptr);
    delete w;
    LimparAudioAtual();
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  qint64 NovaVotacao(int usarlink = 0, const QString& link = QString(), const QVariant& qr = QVariant()) {
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor, usarlink, link, tlink, QRcode) "
                        "VALUES ('u1', 'Grêmio', 0, 1234, :u, :l, 'Acesse', :q)"),
         {{QStringLiteral("u"), usarlink}, {QStringLiteral("l"), link}, {QStringLiteral("q"), qr}});
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoCargo(qint64 v, const QString& nome, int ordem) {
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                        "repetir) VALUES (:v, :n, 2, 1, 1, :o, 0)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("o"), ordem}});
    return d->Query.UltimoIdInserido();
  }
  void NovoConcorrente(qint64 c) {
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome) VALUES (:c, '10', 'Ana')"), {{QStringLiteral("c"), c}});
  }
  void NovoEleitor(qint64 v) {
    d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'Turma', 1)"), {{QStringLiteral("v"), v}});
    const qint64 g = d->Query.UltimoIdInserido();
    d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, id_grupo) VALUES (:v, 'Bia', '1', :g)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}});
  }
  QVariant Valor(const QString& coluna) {
    d->P(QStringLiteral("SELECT %1 FROM votacao WHERE id_votacao = 1").arg(coluna));
    const QVariant r = d->Query.Eof() ? QVariant() : d->Query.Field(0).Valor();
    d->Query.Close();
    return r;
  }
  // Opens the window, loads the newest election and shows the materials screen.
  void Abrir() {
    w = new FmainTeste;
    w->FormCreate();
    m = w->TelaMateriais;
    ASSERT_TRUE(m && w->TelaVotacoes);
    Clicar(w->TelaVotacoes->Bvabrir);
    ASSERT_TRUE(Atual.TelaCarregada);
    w->BCButtonClick(w->Bmat);
    dlg.d.linhas.clear();
  }
  void Clicar(QAbstractButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }

  apoio::DialogosNoTeste dlg;
  PastaFalsa falsos;
  std::vector<TChamadaGerador> chamadas;
  TDtm* d = nullptr;
  FmainTeste* w = nullptr;
  TTelaMateriais* m = nullptr;
};

}  // namespace

TEST_F(Materiais, BotoesSeguemAsContagens) {
  const struct {
    bool concorrentes, eleitores;
  } casos[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.concorrentes << c.eleitores);
    TearDown();
    SetUp();
    const qint64 v = NovaVotacao();
    const qint64 cargo = NovoCargo(v, QStringLiteral("Presidente"), 1);
    if (c.concorrentes) NovoConcorrente(cargo);
    if (c.eleitores) NovoEleitor(v);
    Abrir();
    EXPECT_EQ(w->Paineis->currentWidget(), w->Pmat);
    for (QPushButton* b : {m->Blistcon, m->Bconcorrente, m->Bicon}) EXPECT_EQ(b->isEnabled(), c.concorrentes);
    EXPECT_EQ(m->Lmcar->isEnabled(), c.concorrentes);
    EXPECT_EQ(m->CcarM->isHidden(), !c.concorrentes);
    EXPECT_EQ(m->Lsemconcorrente->isHidden(), c.concorrentes);
    for (QPushButton* b : {m->Btit, m->Blisteleitor}) EXPECT_EQ(b->isEnabled(), c.eleitores);
    EXPECT_EQ(m->Lmgru->isEnabled(), c.eleitores);
    EXPECT_EQ(m->CgruM->isHidden(), !c.eleitores);
    EXPECT_EQ(m->Lsemeleitor->isHidden(), c.eleitores);
    for (QPushButton* b : {m->Blist, m->Bcheck, m->Blbranco, m->Bicab, m->Bicar, m->Bpostagem, m->Bpost})
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(m->CcarM->currentIndex(), 0);
  }
}

TEST_F(Materiais, ChaveDoLinkVemDoBancoSemGravar) {
  for (int usar : {0, 1}) {
    SCOPED_TRACE(usar);
    TearDown();
    SetUp();
    NovaVotacao(usar, QStringLiteral("https://a.org"));
    Abrir();
    EXPECT_EQ(m->CheckLink->isChecked(), usar == 1);
    EXPECT_EQ(m->Plink->isHidden(), usar == 0);
    EXPECT_EQ(Valor(QStringLiteral("usarlink")).toInt(), usar);
    EXPECT_EQ(m->Elink->text(), QStringLiteral("https://a.org"));
    EXPECT_FALSE(m->Elink->isEnabled());
    EXPECT_TRUE(m->Blinklimpar->isEnabled());
    EXPECT_FALSE(m->Bqrsalvar->isEnabled());
    EXPECT_TRUE(m->Bqrcodegerar->isEnabled());
    EXPECT_TRUE(m->Blocal->isEnabled());
    EXPECT_FALSE(m->Bver->isEnabled());
  }
  // Closing the election turns the switch off without writing.
  w->TelaVotacoes->FecharVotacao();
  EXPECT_FALSE(m->CheckLink->isChecked());
  EXPECT_EQ(Valor(QStringLiteral("usarlink")).toInt(), 1);
}

TEST_F(Materiais, FormularioDoLinkEBotoesDoQr) {
  NovaVotacao();
  Abrir();
  EXPECT_FALSE(m->CheckLink->isChecked());
  EXPECT_TRUE(m->Plink->isHidden());
  Clicar(m->CheckLink);
  EXPECT_FALSE(m->Plink->isHidden());
  EXPECT_EQ(Valor(QStringLiteral("usarlink")).toInt(), 1);
  EXPECT_TRUE(m->Bqrsalvar->isEnabled());
  for (QPushButton* b : {m->Blinklimpar, m->Bqrcodegerar, m->Blocal, m->Bver, m->Bqrexcluir}) EXPECT_FALSE(b->isEnabled());

  // Refusals: each with its message, nothing stored.
  const QString kLinkLongo = QStringLiteral(
      "Ops! O link é longo demais para o QR Code. Use um link de até %1 caracteres, contando o https:// (letras "
      "acentuadas e símbolos contam como dois ou mais).")
                                 .arg(kTamanhoMaximoLinkQr);
  const struct {
    QString link, titulo, mensagem;
  } recusas[] = {
      {QStringLiteral("   "), QStringLiteral("Vote"), QStringLiteral("Preencha o link")},
      {QStringLiteral("www.a.org"), QStringLiteral("  "), QStringLiteral("Preencha o título do link")},
      {QStringLiteral("sem-ponto"), QStringLiteral("Vote"), QStringLiteral("Ops! Parece que o link não é válido")},
      // One byte past what the smallest printed QR code carries: with the "https://" it adds, and with
      // accented letters of two bytes each.
      {QStringLiteral("a.org/") + QString(kTamanhoMaximoLinkQr - 8 - 6 + 1, QLatin1Char('x')), QStringLiteral("Vote"),
       kLinkLongo},
      {QStringLiteral("https://a.org/") + QString((kTamanhoMaximoLinkQr - 14) / 2 + 1, QChar(0xE7)),
       QStringLiteral("Vote"), kLinkLongo},
  };
  for (const auto& r : recusas) {
    dlg.d.linhas.clear();
    m->Elink->setText(r.link);
    m->Etlink->setText(r.titulo);
    Clicar(m->Bqrsalvar);
    ASSERT_EQ(dlg.d.linhas.size(), 1u);
    EXPECT_EQ(dlg.d.linhas[0].textos[0], r.mensagem);
    EXPECT_TRUE(Valor(QStringLiteral("link")).toString().isEmpty());
  }
  // Accepted links: trimmed, "https://" added only when neither prefix is there.
  const struct {
    QString digitado, gravado;
  } links[] = {
      {QStringLiteral("  www.exemplo.org/v "), QStringLiteral("https://www.exemplo.org/v")},
      {QStringLiteral("HTTP://Exemplo.org"), QStringLiteral("HTTP://Exemplo.org")},
      {QStringLiteral("Https://x.org"), QStringLiteral("Https://x.org")},
      // Exactly the longest, counted with the "https://" the screen adds.
      {QStringLiteral("a.org/") + QString(kTamanhoMaximoLinkQr - 8 - 6, QLatin1Char('x')),
       QStringLiteral("https://a.org/") + QString(kTamanhoMaximoLinkQr - 8 - 6, QLatin1Char('x'))},
  };
  for (const auto& l : links) {
    if (m->Blinklimpar->isEnabled()) {  // a saved link is cleared first, as the user does
      dlg.d.respostas = {1};
      Clicar(m->Blinklimpar);
      Clicar(m->CheckLink);
    }
    m->Elink->setText(l.digitado);
    m->Etlink->setText(QStringLiteral("Vote aqui"));
    Clicar(m->Bqrsalvar);
    EXPECT_EQ(Valor(QStringLiteral("link")).toString(), l.gravado);
    EXPECT_EQ(Valor(QStringLiteral("tlink")).toString(), QStringLiteral("Vote aqui"));
    EXPECT_EQ(m->Elink->text(), l.gravado);
    EXPECT_FALSE(m->Elink->isEnabled());
    EXPECT_TRUE(m->Blinklimpar->isEnabled());
    EXPECT_TRUE(m->Bqrcodegerar->isEnabled());
  }

  // Generate, show and delete the QR.
  dlg.d.linhas.clear();
  Clicar(m->Bqrcodegerar);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("QR Code salvo")));
  EXPECT_TRUE(StreamEhPng(Valor(QStringLiteral("QRcode")).toByteArray()));
  EXPECT_TRUE(m->Bver->isEnabled());
  EXPECT_FALSE(m->Bqrcodegerar->isEnabled());
  QByteArray mostrado;
  m->MostrarQr = [&](const QByteArray& b) { mostrado = b; };
  Clicar(m->Bver);
  EXPECT_EQ(mostrado, Valor(QStringLiteral("QRcode")).toByteArray());
  dlg.d.respostas = {2};
  Clicar(m->Bqrexcluir);
  EXPECT_FALSE(Valor(QStringLiteral("QRcode")).isNull());
  dlg.d.respostas = {1};
  Clicar(m->Bqrexcluir);
  EXPECT_TRUE(Valor(QStringLiteral("QRcode")).isNull());
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Excluído")));
  EXPECT_TRUE(m->Blocal->isEnabled());
  EXPECT_FALSE(m->Bver->isEnabled());

  // A QR from a file: refused when it is not a PNG, stored when it is.
  const QString pasta = apoio::NovaPasta(QStringLiteral("qr"));
  const QString falso = pasta + QStringLiteral("/qr.png");
  {
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GIF89a não é png");
  }
  m->EscolherArquivoQr = [&] { return falso; };
  dlg.d.linhas.clear();
  Clicar(m->Blocal);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 1);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Arquivo inválido. Selecione uma imagem PNG.")));
  EXPECT_TRUE(Valor(QStringLiteral("QRcode")).isNull());
  const QString verdadeiro = pasta + QStringLiteral("/bom.png");
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::black);
  ASSERT_TRUE(img.save(verdadeiro));
  m->EscolherArquivoQr = [&] { return verdadeiro; };
  Clicar(m->Blocal);
  QFile lido(verdadeiro);
  ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
  EXPECT_EQ(Valor(QStringLiteral("QRcode")).toByteArray(), lido.readAll());
  EXPECT_TRUE(m->Bqrexcluir->isEnabled());

  // Clearing the link: empty values, switch off, usarlink 0; an empty QR counts as none afterwards.
  dlg.d.respostas = {1};
  Clicar(m->Blinklimpar);
  EXPECT_EQ(Valor(QStringLiteral("link")).toString(), QString());
  EXPECT_FALSE(Valor(QStringLiteral("QRcode")).isNull());
  EXPECT_TRUE(Valor(QStringLiteral("QRcode")).toByteArray().isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("usarlink")).toInt(), 0);
  EXPECT_FALSE(m->CheckLink->isChecked());
  EXPECT_TRUE(m->Plink->isHidden());
  Clicar(m->CheckLink);
  m->Elink->setText(QStringLiteral("www.b.org"));
  m->Etlink->setText(QStringLiteral("B"));
  Clicar(m->Bqrsalvar);
  EXPECT_TRUE(m->Bqrcodegerar->isEnabled());
  EXPECT_TRUE(m->Blocal->isEnabled());
  EXPECT_FALSE(m->Bver->isEnabled());
  // Generating now stores a real picture, not the empty value left by the clearing.
  Clicar(m->Bqrcodegerar);
  EXPECT_TRUE(StreamEhPng(Valor(QStringLiteral("QRcode")).toByteArray()));
}

TEST_F(Materiais, BotoesEntregamODocumentoEOsFiltros) {
  const qint64 v = NovaVotacao();
  NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 vice = NovoCargo(v, QStringLiteral("Vice"), 2);
  NovoConcorrente(vice);
  NovoEleitor(v);
  Abrir();
  ASSERT_EQ(m->CcarM->count(), 3);
  EXPECT_EQ(m->CcarM->itemText(2), QStringLiteral("Vice"));
  EXPECT_EQ(m->CcarM->itemData(2).toLongLong(), vice);

  Clicar(m->Blisteleitor);  // CgruM on item 0: every group
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].Gerador, QStringLiteral("GerarListaEleitores"));
  EXPECT_EQ(chamadas[0].IdItem, 0);
  EXPECT_EQ(chamadas[0].IdVotacao, v);
  EXPECT_EQ(falsos.pedidos, 1);  // the save dialog was asked (and cancelled)

  m->CcarM->setCurrentIndex(2);
  Clicar(m->Blistcon);
  ASSERT_EQ(chamadas.size(), 2u);
  EXPECT_EQ(chamadas[1].Gerador, QStringLiteral("GerarListaConcorrentes"));
  EXPECT_EQ(chamadas[1].IdCargo, vice);

  const struct {
    QPushButton* b;
    const char* gerador;
  } botoes[] = {{m->Blist, "GerarEditalConvocacao"}, {m->Bcheck, "GerarChecklist"}, {m->Blbranco, "GerarListaEmBranco"},
                {m->Bicab, "GerarCabine"},          {m->Bicar, "GerarCartaz"},     {m->Bpostagem, "GerarStory"},
                {m->Bpost, "GerarPostagem"},        {m->Btit, "GerarTitulosEleitor"}};
  for (const auto& b : botoes) {
    chamadas.clear();
    Clicar(b.b);
    ASSERT_EQ(chamadas.size(), 1u) << b.gerador;
    EXPECT_EQ(chamadas[0].Gerador, QString::fromLatin1(b.gerador));
  }
  // The folder emissions ask for the folder first; cancelled here, so no builder runs.
  chamadas.clear();
  falsos.pedidos = 0;
  for (QPushButton* b : {m->Bconcorrente, m->Bicon}) Clicar(b);
  EXPECT_EQ(falsos.pedidos, 2);
  EXPECT_TRUE(chamadas.empty());
  EXPECT_EQ(dlg.d.linhas.size(), 0u);
  // Every document of a button has its usage-event artefact.
  for (int i = 0; i <= static_cast<int>(TDocumentoMaterial::Participantes); ++i)
    EXPECT_FALSE(ArtefatoDoDocumento(static_cast<TDocumentoMaterial>(i)).isEmpty()) << i;
  EXPECT_EQ(ArtefatoDoDocumento(TDocumentoMaterial::PostagensVencedores), QStringLiteral("resultados/vencedor"));
  EXPECT_EQ(ArtefatoDoDocumento(TDocumentoMaterial::Zeressima), QStringLiteral("resultados/zeressima"));
}

// The link field holds whatever is pasted or typed, whole: a link longer than the QR code carries is
// refused by "Salvar" with its message and nothing is stored, never cut by the field and stored cut.
TEST_F(Materiais, LinkColadoOuDigitadoNuncaCortadoPeloCampo) {
  NovaVotacao(1);
  Abrir();
  const QString kLinkLongo = QStringLiteral(
      "Ops! O link é longo demais para o QR Code. Use um link de até 154 caracteres, contando o https:// (letras "
      "acentuadas e símbolos contam como dois ou mais).");
  const auto link = [](int tamanho) {
    const QString inicio = QStringLiteral("https://docs.exemplo.com/forms/d/e/");
    return inicio + QString(tamanho - inicio.size(), QLatin1Char('Q'));
  };
  const struct {
    QString link;
    bool colar;
  } casos[] = {{link(155), true}, {link(184), true}, {link(155), false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.link.size() << (c.colar ? " pasted" : " typed"));
    m->Elink->clear();
    m->Etlink->setText(QStringLiteral("Formulário"));
    m->Elink->setFocus();
    if (c.colar) {
      QGuiApplication::clipboard()->setText(c.link);
      QTest::keySequence(m->Elink, QKeySequence::Paste);
    } else {
      QTest::keyClicks(m->Elink, c.link);
    }
    EXPECT_EQ(m->Elink->text(), c.link);
    dlg.d.linhas.clear();
    Clicar(m->Bqrsalvar);
    ASSERT_EQ(dlg.d.linhas.size(), 1u);
    EXPECT_EQ(dlg.d.linhas[0].textos[0], kLinkLongo);
    EXPECT_EQ(m->Elink->text(), c.link);
    EXPECT_TRUE(m->Elink->isEnabled());
    EXPECT_TRUE(Valor(QStringLiteral("link")).toString().isEmpty());
  }
}

// A link stored longer than the QR code carries (saved before its length was checked, or copied with an
// election) is shown whole with the word that it must be shortened; no QR of it, nor of part of it, is
// stored, and the documents say why they cannot print it.
TEST_F(Materiais, LinkSalvoLongoDemaisMostradoInteiroSemQr) {
  const QString longo = QStringLiteral("https://forms.exemplo.org/e/") + QString(300 - 28, QLatin1Char('a'));
  ASSERT_EQ(longo.size(), 300);
  const QString kLinkLongo = QStringLiteral(
      "Ops! O link é longo demais para o QR Code. Use um link de até 154 caracteres, contando o https:// (letras "
      "acentuadas e símbolos contam como dois ou mais).");
  NovaVotacao(1, longo);
  NovoConcorrente(NovoCargo(1, QStringLiteral("Presidente"), 1));
  Abrir();
  EXPECT_FALSE(m->Plink->isHidden());
  EXPECT_EQ(m->Elink->text(), longo);
  EXPECT_FALSE(m->Llinklongo->isHidden());
  EXPECT_EQ(m->Llinklongo->text(),
            QStringLiteral("Este link é longo demais para o QR Code e precisa ser encurtado: limpe-o e salve um link "
                           "de até 154 caracteres, contando o https:// (letras acentuadas e símbolos contam como dois "
                           "ou mais)."));
  // The red line holds its sentence whole.
  const QRect usado = QFontMetrics(m->Llinklongo->font())
                          .boundingRect(QRect(0, 0, m->Llinklongo->width(), 10000), Qt::TextWordWrap, m->Llinklongo->text());
  EXPECT_LE(usado.height(), m->Llinklongo->height());
  EXPECT_LE(usado.width(), m->Llinklongo->width());
  EXPECT_TRUE(m->Blinklimpar->isEnabled());

  // Neither a generated nor a chosen picture is stored for it.
  bool escolheu = false;
  m->EscolherArquivoQr = [&] {
    escolheu = true;
    return QString();
  };
  for (QPushButton* b : {m->Bqrcodegerar, m->Blocal}) {
    SCOPED_TRACE(b->objectName().toStdString());
    dlg.d.linhas.clear();
    Clicar(b);
    ASSERT_EQ(dlg.d.linhas.size(), 1u);
    EXPECT_EQ(dlg.d.linhas[0].tipo, QStringLiteral("mensagem"));
    EXPECT_EQ(dlg.d.linhas[0].textos[0], kLinkLongo);
    EXPECT_TRUE(Valor(QStringLiteral("QRcode")).isNull());
    EXPECT_TRUE(m->Bqrcodegerar->isEnabled());
    EXPECT_FALSE(m->Bver->isEnabled());
  }
  EXPECT_FALSE(escolheu);

  // A document button: the emission says why, and no document is built.
  for (QPushButton* b : {m->Bicar, m->Bicon}) {
    SCOPED_TRACE(b->objectName().toStdString());
    dlg.d.linhas.clear();
    chamadas.clear();
    falsos.pedidos = 0;
    Clicar(b);
    ASSERT_EQ(dlg.d.linhas.size(), 1u);
    EXPECT_EQ(dlg.d.linhas[0].textos[0], QStringLiteral("Não foi possível gerar o documento"));
    EXPECT_EQ(dlg.d.linhas[0].textos[1], QStringLiteral("O link da votação é longo demais para o QR Code"));
    EXPECT_TRUE(chamadas.empty());
    EXPECT_EQ(falsos.pedidos, 0);
  }

  // Cleared and saved again within the limit: the word goes and the QR is made of the whole link.
  dlg.d.respostas = {1};
  Clicar(m->Blinklimpar);
  Clicar(m->CheckLink);
  EXPECT_TRUE(m->Llinklongo->isHidden());
  const QString curto = longo.left(kTamanhoMaximoLinkQr);
  m->Elink->setText(curto);
  m->Etlink->setText(QStringLiteral("Acesse"));
  Clicar(m->Bqrsalvar);
  EXPECT_EQ(Valor(QStringLiteral("link")).toString(), curto);
  EXPECT_TRUE(m->Llinklongo->isHidden());
  dlg.d.linhas.clear();
  Clicar(m->Bqrcodegerar);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("QR Code salvo")));
  EXPECT_EQ(Valor(QStringLiteral("QRcode")).toByteArray(), QRCodePngStream(curto, 512));
}

// "QR Code de um arquivo PNG" opens the program's own open dialog where the other picture dialogs start
// (the user's pictures folder, else the home folder), never the folder the program was started from;
// cancelled, nothing is stored and nothing more is shown.
TEST_F(Materiais, DialogoDoQrAbreNaPastaDeImagens) {
  NovaVotacao(1, QStringLiteral("https://exemplo.org.br/eleicao"));
  Abrir();
  ASSERT_TRUE(m->Blocal->isEnabled());
  const QString esperada = PastaInicialDoUsuario(QStandardPaths::PicturesLocation);
  const QString partida = apoio::NovaPasta(QStringLiteral("partida"));
  dlg.d.linhas.clear();
  const apoio::TDialogoVisto d = apoio::DialogoCanceladoDe(partida, [&] { Clicar(m->Blocal); });
  EXPECT_EQ(QDir(d.pasta).canonicalPath(), QDir(esperada).canonicalPath());
  EXPECT_NE(QDir(d.pasta).canonicalPath(), QDir(partida).canonicalPath());
  EXPECT_EQ(d.titulo, QStringLiteral("Selecione a imagem do QR Code (PNG)"));
  EXPECT_TRUE(d.filtros.contains(QStringLiteral("*.png"))) << d.filtros.toStdString();
  EXPECT_FALSE(d.nativo);
  EXPECT_TRUE(dlg.d.linhas.empty());
  EXPECT_TRUE(Valor(QStringLiteral("QRcode")).isNull());
}

// A name typed without extension in each file dialog of the program, as the dialog opens: the QR
// picture's dialog takes "qrteste" for the qrteste.png beside it; the other open dialogs take a name as
// typed (that "qrteste" is a file that is not there); the save dialogs complete it with the extension
// of what they save.
TEST_F(Materiais, NomeSemExtensaoNosDialogosDeArquivo) {
  NovaVotacao();
  Abrir();
  const auto documento = [](const char* tipo, int formato) {
    QString arquivo;
    return SalvarDocumentoComo(QStringLiteral("Grêmio"), QString::fromUtf8(tipo), QString(), formato, arquivo) ? arquivo
                                                                                                           : QString();
  };
  const struct {
    const char* caso;
    std::function<QString()> abrir;  // the chosen file, empty when cancelled
    QString existente;               // a file in the folder the dialog opens at
    QString extensao;                // what the dialog adds to a name without one
  } casos[] = {
      {"imagem do QR Code", [&] { return m->EscolherArquivoQr(); }, QStringLiteral("qrteste.png"), QStringLiteral("png")},
      {"foto do concorrente", [&] { return w->TelaConcorrentes->EscolherArquivoImagem(); },
       QStringLiteral("qrteste.png"), QString()},
      {"logo", [&] { return w->TelaOpcoes->EscolherImagem(); }, QStringLiteral("qrteste.png"), QString()},
      {"áudio", [&] { return EscolherArquivoWav(w); }, QStringLiteral("qrteste.wav"), QString()},
      {"lista de eleitores", [&] { return w->TelaEleitores->EscolherArquivoCsv(); }, QStringLiteral("qrteste.csv"),
       QString()},
      {"resultado em CSV", [&] { return w->TelaResultados->EscolherArquivoCsv(QStringLiteral("Grêmio - Presidente.csv")); },
       QString(), QStringLiteral("csv")},
      {"documento em PDF", [&] { return documento("Ata", kFormatoPdf); }, QString(), QStringLiteral("pdf")},
      {"documento em PNG", [&] { return documento("Post", kFormatoPdf + 1); }, QString(), QStringLiteral("png")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QString pasta, extensao, recusa;
    apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* dialogo) {
      pasta = dialogo->directory().absolutePath();
      extensao = dialogo->defaultSuffix();
      if (!c.existente.isEmpty()) {
        QFile f(pasta + QLatin1Char('/') + c.existente);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      }
      recusa = apoio::DigitarNomeEConfirmar(dialogo, QStringLiteral("qrteste"));
    });
    const QString escolhido = c.abrir();
    if (!c.existente.isEmpty()) QFile::remove(pasta + QLatin1Char('/') + c.existente);
    EXPECT_EQ(extensao, c.extensao);
    if (c.extensao.isEmpty()) {
      EXPECT_FALSE(recusa.isEmpty());
      EXPECT_EQ(escolhido, QString());
    } else {
      EXPECT_EQ(recusa, QString());
      EXPECT_EQ(escolhido, pasta + QStringLiteral("/qrteste.") + c.extensao);
    }
  }
  EXPECT_TRUE(dlg.d.linhas.empty());
}
