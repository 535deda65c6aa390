#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest/QTest>
#include <map>
#include <vector>

#include "visual/flexiswitch.h"
#include <QTableWidget>

#include "admin/tela_cargos.h"
#include "admin/tela_votacoes.h"
#include "admin/programa.h"
#include "core/ucontexto.h"
#include "admin/umain.h"
#include "core/uapp.h"
#include "core/ucores.h"
#include "core/udat.h"
#include "core/uini.h"
#include "core/usys.h"
#include "support/apoio.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The start-up steps that ask the user, answered by the test.
class FmainTeste : public TFmain {
 public:
  std::function<void()> aoVerificarTela;  // an early step of the start-up (may throw)
  std::function<void()> aposSenha;        // runs as the password is accepted
  bool telaOk = true;
  bool senhaOk = true;
  int senhaPedida = 0;
  bool VerificarTelaInicio() override {
    if (aoVerificarTela) aoVerificarTela();
    return telaOk;
  }
  bool verificarsenha() override {
    ++senhaPedida;
    if (senhaOk && aposSenha) aposSenha();
    return senhaOk;
  }
};

class JanelaPrincipal : public testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::ConsumirTerminoPedido();
    // A fresh encrypted database in a private data folder, as the program has when its window opens.
    apoio::NovoXdgData();
    dtm_ = new TDtm;
    Dtm = dtm_;
    dtm_->DataModuleCreate();
    dlg_.d.linhas.clear();
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos_.push_back(u);
      return true;
    });
    w_ = new FmainTeste;
  }
  void TearDown() override {
    delete w_;
    // A termination asked for by a test ends a loop of its own, which leaves Qt as the test found it.
    apoio::ConsumirTerminoPedido();
    DefinirAbridorUrl({});
    delete dtm_;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  void Clicar(QPushButton* b) {
    HabilitarTudo();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void HabilitarTudo() {
    for (QPushButton* b : {w_->Bvot, w_->Bcar, w_->Bcon, w_->Bgru, w_->Bele, w_->Bmat, w_->Burn, w_->Bres, w_->Bopc,
                           w_->Binfo})
      b->setEnabled(true);
  }
  QColor CorNaBarra() {
    // A point of the bar above the title's text.
    const QImage img = w_->grab().toImage();
    return img.pixelColor(kEsquerdaConteudo + 600, 14);
  }

  apoio::DialogosNoTeste dlg_;
  TDtm* dtm_ = nullptr;
  std::vector<QUrl> abertos_;
  FmainTeste* w_ = nullptr;
};

TEST_F(JanelaPrincipal, TemOsControlesComSeusNomesETextos) {
  EXPECT_EQ(w_->windowTitle(), QStringLiteral("Ciranduvel"));
  EXPECT_EQ(Fmain, w_);
  EXPECT_EQ(w_->Ltab->text(), U("Início"));
  EXPECT_EQ(w_->Linst->text(), QStringLiteral("Ciranduvel"));
  EXPECT_EQ(w_->MenuAtual, -1);
  EXPECT_FALSE(w_->IlogoP->pixmap().isNull());

  struct TBotao {
    QPushButton* b;
    const char* nome;
    const char* legenda;
    int tag;
  };
  const TBotao menu[] = {{w_->Bvot, "Bvot", "Votações", 0},     {w_->Bcar, "Bcar", "Cargos", 1},
                         {w_->Bcon, "Bcon", "Concorrentes", 2}, {w_->Bgru, "Bgru", "Grupos", 3},
                         {w_->Bele, "Bele", "Eleitores", 4},    {w_->Bmat, "Bmat", "Materiais", 5},
                         {w_->Burn, "Burn", "Urna", 6},         {w_->Bres, "Bres", "Resultados", 7},
                         {w_->Bopc, "Bopc", "Opções", 10},      {w_->Binfo, "Binfo", "Sobre", 11}};
  for (const auto& m : menu) {
    SCOPED_TRACE(m.nome);
    ASSERT_NE(m.b, nullptr);
    EXPECT_EQ(m.b->objectName(), QString::fromLatin1(m.nome));
    EXPECT_EQ(m.b->text(), U(m.legenda));
    EXPECT_EQ(m.b->property("Tag").toInt(), m.tag);
    EXPECT_EQ(w_->BotaoDoMenu(m.tag), m.b);
    // Every button carries its own icon ("<name>_P" on the white menu).
    EXPECT_EQ(m.b->property("RecursoIcone").toString(), QString::fromLatin1(m.nome) + QStringLiteral("_P"));
    ASSERT_NE(w_->PainelDoMenu(m.tag), nullptr);
    EXPECT_EQ(w_->PainelDoMenu(m.tag)->parentWidget(), w_->Paineis);
  }
  for (const char* nome : {"Pvot", "Pcar", "Pcon", "Pgru", "Pele", "Pmat", "Purn", "Pres", "Popc", "Pinfo", "Bhelp",
                           "Bupdate", "IlogoP", "Ltab", "Linst", "Lversao", "CheckNovidades", "Bface1", "Binst1",
                           "TimerBridgeLog"})
    EXPECT_NE(w_->findChild<QObject*>(QString::fromLatin1(nome)), nullptr) << nome;
  EXPECT_EQ(w_->Bhelp->text(), QStringLiteral("Ajuda"));
  EXPECT_EQ(w_->Bupdate->text(), QStringLiteral("Atualizar"));

  // The Sobre panel.
  EXPECT_EQ(w_->Linfo1->text(), U("Cada votação é mais que um momento: é construção. E você faz parte disso. 💚"));
  EXPECT_EQ(w_->Linfo2->text(), U("Mais do que um software, o Ciranduvel é um convite:"));
  EXPECT_EQ(w_->Linfo3->text(), U("Viver a democracia, desde cedo, sempre."));
  EXPECT_EQ(w_->Lversao->text(), U("Versão: 10.4"));
  EXPECT_EQ(w_->Lnovidades->text(), U("Fique por dentro das novidades"));
  EXPECT_EQ(w_->Bface1->toolTip(), QStringLiteral("Facebook"));
  EXPECT_EQ(w_->Binst1->toolTip(), QStringLiteral("Instagram"));
  for (QWidget* c : std::initializer_list<QWidget*>{w_->Linfo1, w_->Lversao, w_->CheckNovidades, w_->Bface1, w_->Binst1})
    EXPECT_EQ(c->parentWidget(), w_->Pinfo) << c->objectName().toStdString();
}

TEST_F(JanelaPrincipal, TudoCabeNoDesenhoDaJanela) {
  const QRect area(0, 0, kLarguraJanela, kAlturaJanela);
  EXPECT_LE(kAlturaJanela, 700);
  EXPECT_EQ(w_->size(), QSize(kLarguraJanela, kAlturaJanela));
  for (QWidget* c : w_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (c->isHidden() && c != w_->Bupdate) continue;
    EXPECT_TRUE(area.contains(c->geometry())) << c->objectName().toStdString();
  }
  for (QWidget* c : w_->Pinfo->findChildren<QWidget*>())
    EXPECT_TRUE(QRect(0, 0, 820, kAlturaJanela).contains(c->geometry())) << c->objectName().toStdString();
}

TEST_F(JanelaPrincipal, MenuTrazOPainelETitulaABarra) {
  Atual.VotacaoAtualTitulo = U("Grêmio 2025");
  Atual.VotacaoAtualCor = RGBToColor(180, 20, 60);
  struct TCaso {
    QPushButton* b;
    QWidget* painel;
    QString titulo;
    TColor cor;
  };
  const TCaso casos[] = {
      {w_->Bvot, w_->Pvot, U("Votações"), CorFundo},
      {w_->Bcar, w_->Pcar, U("Cargos | Grêmio 2025"), Atual.VotacaoAtualCor},
      {w_->Bcon, w_->Pcon, U("Concorrentes | Grêmio 2025"), Atual.VotacaoAtualCor},
      {w_->Bres, w_->Pres, U("Resultados | Grêmio 2025"), Atual.VotacaoAtualCor},
      {w_->Bopc, w_->Popc, U("Opções"), CorFundo},
      {w_->Bgru, w_->Pgru, U("Grupos | Grêmio 2025"), Atual.VotacaoAtualCor},
      {w_->Binfo, w_->Pinfo, U("Sobre"), CorFundo},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.titulo.toStdString());
    Clicar(c.b);
    EXPECT_EQ(w_->Paineis->currentWidget(), c.painel);
    EXPECT_EQ(w_->Ltab->text(), c.titulo);
    EXPECT_EQ(w_->CorBarraTitulo(), c.cor);
    EXPECT_EQ(w_->MenuAtual, c.b->property("Tag").toInt());
    EXPECT_EQ(CorNaBarra(), CorParaQColor(c.cor));
    // Title and product name read against the bar's colour.
    const QString texto = CorParaHex(CorTextoContraste(c.cor));
    EXPECT_TRUE(w_->Ltab->styleSheet().contains(texto, Qt::CaseInsensitive));
    EXPECT_TRUE(w_->Linst->styleSheet().contains(texto, Qt::CaseInsensitive));
    // The pressed button shows the active look and its white-text icon.
    EXPECT_EQ(c.b->property("EstadoIcone").toInt(), 0);
  }
  // The bar is the rounded box of the design, under the title.
  ASSERT_NE(w_->BarraTitulo(), nullptr);
  EXPECT_EQ(w_->BarraTitulo()->geometry(), QRect(190, 10, 820, 80));
  EXPECT_EQ(w_->BarraTitulo()->parentWidget(), w_->Paineis->parentWidget());
  // The button of the previous screen went back to its dark icon.
  EXPECT_EQ(w_->Bgru->property("EstadoIcone").toInt(), 2);
}

TEST_F(JanelaPrincipal, AtualizarBarraTituloRepintaNaCor) {
  w_->AtualizarBarraTitulo(CorAzul);
  EXPECT_EQ(w_->CorBarraTitulo(), CorAzul);
  EXPECT_EQ(CorNaBarra(), CorParaQColor(CorAzul));
  // The rounded corner leaves the window's white showing.
  const QImage img = w_->grab().toImage();
  EXPECT_EQ(img.pixelColor(190, 10), QColor(Qt::white));
  // With no election colour the bar keeps the background colour.
  w_->AtualizarBarraTitulo(clNone);
  EXPECT_EQ(CorNaBarra(), CorParaQColor(CorFundo));
}

TEST_F(JanelaPrincipal, MenuCancelaEdicoesAbertas) {
  QWidget* const paineis[] = {w_->TelaVotacoes->PvotAdi, w_->TelaCargos->Pcaradi};
  for (int volta = 0; volta < 2; ++volta) {
    SCOPED_TRACE(volta);
    for (QWidget* p : paineis) p->show();
    w_->TelaVotacoes->TabVotacao->setEnabled(false);
    w_->TelaCargos->TabCargo->setEnabled(false);
    // The panels are open on other screens than the one clicked: their cancel handlers close them.
    Clicar(volta == 0 ? w_->Bopc : w_->Binfo);
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("erro")), 0);
    for (QWidget* p : paineis) EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
    EXPECT_TRUE(w_->TelaVotacoes->TabVotacao->isEnabled());
    EXPECT_TRUE(w_->TelaCargos->TabCargo->isEnabled());
  }
  // Closed panels are left alone: the list stays as it is.
  w_->TelaCargos->TabCargo->setEnabled(false);
  Clicar(w_->Binfo);
  EXPECT_FALSE(w_->TelaCargos->TabCargo->isEnabled());
}

TEST_F(JanelaPrincipal, StatusLateralSegueOStatusDaEleicao) {
  struct TCaso {
    TStatusVotacao status;
    // Expected: Bmat Bres Burn Bele Bcar Bcon Bgru (voter identification off)
    bool esperado[7];
  };
  const TCaso casos[] = {
      {TStatusVotacao::EmConfiguracao, {true, false, true, true, true, true, true}},
      {TStatusVotacao::EmVotacao, {true, false, true, false, false, false, false}},
      {TStatusVotacao::Encerrada, {true, true, false, false, false, false, false}},
      {StatusDeValor(7), {true, false, true, true, false, false, false}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "status " << ValorDeStatus(c.status));
    // From a screen where everything is enabled.
    HabilitarTudo();
    Atual.VotacaoAtualStatus = c.status;
    w_->StatusLateral();
    QWidget* const controles[] = {w_->Bmat, w_->Bres, w_->Burn, w_->Bele, w_->Bcar, w_->Bcon, w_->Bgru};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(controles[i]->isEnabled(), c.esperado[i]) << controles[i]->objectName().toStdString();
    // Disabled menu buttons show their disabled icon.
    for (int i = 0; i < 7; ++i) {
      if (!c.esperado[i]) {
        EXPECT_EQ(controles[i]->property("EstadoIcone").toInt(), 1);
      }
    }
  }
}

TEST_F(JanelaPrincipal, ChavesDosLinks) {
  struct TCaso {
    const char* botao;
    int menu;
    const char* chave;
  };
  const TCaso casos[] = {
      {"Bhelp", -1, "ajuda_desconhecida"}, {"Bhelp", 6, "ajuda_urna"},     {"Bhelp", 0, "ajuda_votacao"},
      {"Bhelp", 8, "ajuda_desconhecida"},  {"Bhelp", 10, "ajuda_opcoes"},  {"Bhelp", 11, "ajuda_sobre"},
      {"Bhelp", 7, "ajuda_resultado"},     {"Bhelp", 5, "ajuda_materiais"}, {"Bshare", 0, "site_compartilhar"},
      {"Bshare1", 7, "site_compartilhar"}, {"Binst1", 11, "rede_instagram"}, {"Bface1", 11, "rede_facebook"},
      {"Bvot", 0, ""},                     {"bhelp", 0, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(LinkDoBotao(QString::fromLatin1(c.botao), c.menu).chave, QString::fromLatin1(c.chave))
        << c.botao << " " << c.menu;

  // Before any menu click Ajuda names the unknown section; after Urna it names the booth.
  EXPECT_EQ(LinkDoBotao(w_->Bhelp->objectName(), w_->MenuAtual).chave, QStringLiteral("ajuda_desconhecida"));
  Clicar(w_->Burn);
  EXPECT_EQ(LinkDoBotao(w_->Bhelp->objectName(), w_->MenuAtual).chave, QStringLiteral("ajuda_urna"));
}

TEST_F(JanelaPrincipal, LinksSemEnderecoNaoAbremNada) {
  if (!UrlSite().isEmpty() || !UrlInstagram().isEmpty() || !UrlFacebook().isEmpty())
    GTEST_SKIP() << "built with the maker's addresses";
  EXPECT_TRUE(LinkDoBotao(QStringLiteral("Bhelp"), 6).pagina.isEmpty());
  for (QPushButton* b : {w_->Bhelp, w_->Bface1, w_->Binst1}) QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_TRUE(abertos_.empty());
  EXPECT_EQ(dlg_.d.Contar(QStringLiteral("erro")), 0);
}

TEST_F(JanelaPrincipal, FlexiPsiuNaoDisparaOManipulador) {
  TFlexiSwitch sw(w_->Pinfo, QStringLiteral("CheckTeste"));
  int mudancas = 0;
  QObject::connect(&sw, &QAbstractButton::toggled, [&] { ++mudancas; });
  w_->FlexiPsiu(&sw, 1);
  EXPECT_TRUE(sw.isChecked());
  w_->FlexiPsiu(&sw, 7);  // anything but 1 is off
  EXPECT_FALSE(sw.isChecked());
  w_->FlexiPsiu(&sw, 0);
  EXPECT_FALSE(sw.isChecked());
  EXPECT_EQ(mudancas, 0);
  // The handler is attached again afterwards.
  sw.setChecked(true);
  EXPECT_EQ(mudancas, 1);
}

TEST_F(JanelaPrincipal, ChaveDeNovidadesGravaAConfiguracao) {
  QTest::mouseClick(w_->CheckNovidades, Qt::LeftButton);
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QString()),
            w_->CheckNovidades->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  QTest::mouseClick(w_->CheckNovidades, Qt::LeftButton);
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QString()),
            w_->CheckNovidades->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

TEST_F(JanelaPrincipal, LogoEIconesAoPassar) {
  QTest::mouseClick(w_->IlogoP, Qt::LeftButton);
  EXPECT_EQ(w_->MenuAtual, 10);
  EXPECT_EQ(w_->Paineis->currentWidget(), w_->Popc);

  // A standard button turns white on hover: white-text icon in, dark icon out.
  QEvent entrar(QEvent::Enter), sair(QEvent::Leave);
  QApplication::sendEvent(w_->Bvot, &entrar);
  EXPECT_EQ(w_->Bvot->property("EstadoIcone").toInt(), 0);
  QApplication::sendEvent(w_->Bvot, &sair);
  EXPECT_EQ(w_->Bvot->property("EstadoIcone").toInt(), 2);
  w_->Bcar->setEnabled(false);
  QApplication::sendEvent(w_->Bcar, &sair);
  EXPECT_EQ(w_->Bcar->property("EstadoIcone").toInt(), 1);
}

TEST_F(JanelaPrincipal, InicioCompletoMostraVotacoes) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("0"));
  w_->FormCreate();
  EXPECT_FALSE(TerminoPedido());
  EXPECT_EQ(w_->senhaPedida, 1);
  EXPECT_EQ(w_->MenuAtual, 0);
  EXPECT_EQ(w_->Paineis->currentWidget(), w_->Pvot);
  EXPECT_EQ(w_->Ltab->text(), U("Votações"));
  EXPECT_EQ(w_->CorBarraTitulo(), CorFundo);
  EXPECT_FALSE(w_->CheckNovidades->isChecked());
  // The screens start empty: the election's menu entries wait for an election.
  for (QPushButton* b : {w_->Bcar, w_->Bcon, w_->Bgru, w_->Bele, w_->Bmat, w_->Burn, w_->Bres}) {
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(b->property("EstadoIcone").toInt(), 1);
  }
  EXPECT_TRUE(w_->Bvot->isEnabled());
  // Hints are set and the "Iniciando" box is closed at the end.
  EXPECT_FALSE(w_->Bvot->toolTip().isEmpty());
  ASSERT_FALSE(dlg_.d.linhas.empty());
  EXPECT_EQ(dlg_.d.linhas.back().tipo, QStringLiteral("fechar"));
}

TEST_F(JanelaPrincipal, TelaInadequadaEncerraSemMaisNada) {
  w_->telaOk = false;
  w_->FormCreate();
  EXPECT_TRUE(TerminoPedido());
  EXPECT_EQ(w_->senhaPedida, 0);
  EXPECT_EQ(w_->MenuAtual, -1);
  EXPECT_EQ(w_->BarraTitulo(), nullptr);
  EXPECT_TRUE(w_->Bvot->toolTip().isEmpty());
}

TEST_F(JanelaPrincipal, SenhaRecusadaEncerraSemCarregarEleicao) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("0"));
  w_->senhaOk = false;
  w_->FormCreate();
  EXPECT_TRUE(TerminoPedido());
  EXPECT_EQ(w_->senhaPedida, 1);
  // Nothing after the prompt ran: no screen shown, settings not applied.
  EXPECT_EQ(w_->MenuAtual, -1);
  EXPECT_EQ(w_->Ltab->text(), U("Início"));
  EXPECT_TRUE(w_->CheckNovidades->isChecked());
}

// The program's own font for a test (the window is made again in it), the test runner's after it.
struct FonteDoPrograma {
  QFont antes = QApplication::font();
  FonteDoPrograma() { RegistrarFontes(); }
  ~FonteDoPrograma() { QApplication::setFont(antes); }
};

// The screen title holds the election's title: whole when it fits the bar, else in one line that ends
// with "…", never cut inside a letter, at the two usual window widths.
TEST_F(JanelaPrincipal, TituloDaTelaCabeNaBarra) {
  const FonteDoPrograma fonte;
  delete w_;
  w_ = new FmainTeste;
  struct TCaso {
    const char* titulo;
    bool inteiro;
  };
  const TCaso casos[] = {
      {"Grêmio", true},
      {"Eleição do Conselho Escolar 2026", true},
      {"Eleição do Conselho Escolar 2026 - Turno", true},
      {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false},
      {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", false},
      {"MMMMMMMMMM MMMMMMMMMM MMMMMMMMMM MMMMMMMM", false},
  };
  for (const QSize janela : {QSize(1024, 768), QSize(1366, 768)}) {
    w_->resize(janela);
    w_->show();
    QCoreApplication::processEvents();
    for (const auto& c : casos) {
      for (QPushButton* tela : {w_->Bcon, w_->Bres, w_->Bcar}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(janela.width()).arg(tela->text(), U(c.titulo)).toStdString());
        Atual.VotacaoAtualTitulo = U(c.titulo);
        w_->BCButtonClick(tela);
        const QString cheio = tela->text() + QStringLiteral(" | ") + U(c.titulo);
        const QString mostrado = w_->Ltab->text();
        EXPECT_FALSE(mostrado.contains(QLatin1Char('\n')));
        EXPECT_LE(w_->Ltab->fontMetrics().horizontalAdvance(mostrado), w_->Ltab->contentsRect().width())
            << mostrado.toStdString();
        if (c.inteiro) {
          EXPECT_EQ(mostrado, cheio);
        } else {
          ASSERT_TRUE(mostrado.endsWith(U("…"))) << mostrado.toStdString();
          EXPECT_TRUE(cheio.startsWith(mostrado.chopped(1))) << mostrado.toStdString();
        }
      }
      // The screens without an election keep the bar's size.
      w_->BCButtonClick(w_->Bvot);
      EXPECT_EQ(w_->Ltab->text(), U("Votações"));
      EXPECT_EQ(w_->Ltab->font().pixelSize(), 26);
    }
  }
}

// Every button caption of every screen shows whole, in the normal and in the bold face (a pressed
// button, the active menu entry under the mouse): the icon, the space after it, the caption and the
// style's padding and border fit the button, and the button fits every box it lies in, at the two
// usual window widths.
TEST_F(JanelaPrincipal, LegendasDosBotoesInteiras) {
  const FonteDoPrograma fonte;
  delete w_;
  w_ = new FmainTeste;
  // Captions the screens put on a button as the work goes on, besides its first one.
  const std::map<QString, QStringList> outras = {
      {QStringLiteral("Bcom"), {U("Iniciar"), U("Continuar")}},
      {QStringLiteral("Bsenha"), {U("Inserir"), U("Remover")}},
      {QStringLiteral("Beleexcluir"), {U("Excluir"), U("Excluir seleção")}},
      {QStringLiteral("BgruR"), {U("Grupos"), U("Grupos (99)")}},
  };
  // text-align: left; padding-left: 8px; padding-right: 8px; border: 1px (the program's button style).
  constexpr int kPaddingEBorda = 2 * 8 + 2 * 1;
  constexpr int kEspacoIcone = 4;
  const auto conferir = [&](QPushButton* b) {
    const QString nome = b->objectName();
    SCOPED_TRACE(nome.toStdString());
    QStringList legendas{b->text()};
    if (auto i = outras.find(nome); i != outras.end()) legendas += i->second;
    for (const QString& legenda : legendas) {
      if (legenda.isEmpty()) continue;
      for (const bool negrito : {false, true}) {
        QFont f = b->font();
        f.setBold(negrito || f.bold());
        const int icone = b->icon().isNull() ? 0 : b->iconSize().width() + kEspacoIcone;
        const int precisa = QFontMetrics(f).horizontalAdvance(legenda) + icone + kPaddingEBorda;
        EXPECT_LE(precisa, b->width()) << legenda.toStdString() << (negrito ? " (bold)" : "");
      }
    }
    // And as the style measures the caption it shows.
    if (!b->text().isEmpty()) {
      EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }
    // The button inside each box it lies in, up to the window.
    for (QWidget* caixa = b->parentWidget(); caixa; caixa = caixa->parentWidget()) {
      const QRect r(b->mapTo(caixa, QPoint(0, 0)), b->size());
      EXPECT_TRUE(caixa->rect().contains(r)) << caixa->objectName().toStdString();
      if (caixa->isWindow()) break;
    }
  };
  int vistos = 0;
  for (const QSize janela : {QSize(1024, 768), QSize(1366, 768)}) {
    SCOPED_TRACE(janela.width());
    w_->resize(janela);
    w_->show();
    QCoreApplication::processEvents();
    // Each screen in front in its turn (the panels are laid out as they come to the front).
    for (int i = 0; i < w_->Paineis->count(); ++i) {
      QWidget* painel = w_->Paineis->widget(i);
      w_->Paineis->setCurrentWidget(painel);
      QCoreApplication::processEvents();
      for (QPushButton* b : painel->findChildren<QPushButton*>()) {
        conferir(b);
        ++vistos;
      }
    }
    // The menu and the rest of the window.
    for (QPushButton* b : w_->findChildren<QPushButton*>())
      if (!w_->Paineis->isAncestorOf(b)) {
        conferir(b);
        ++vistos;
      }
  }
  EXPECT_GT(vistos, 2 * 60);
}

TEST_F(JanelaPrincipal, JanelaNormalPoeOConteudoEm190) {
  w_->FormWindowStateChange();
  EXPECT_EQ(w_->Paineis->x(), 190);
  w_->AtualizarBarraTitulo(CorFundo);
  EXPECT_EQ(w_->BarraTitulo()->x(), 190);
  w_->show();
  w_->resize(1200, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->Paineis->height(), 700);
  EXPECT_EQ(w_->Paineis->x(), 190);
}

}  // namespace


namespace {

int Falhas(const apoio::DialogosGravados& d) {
  int n = d.Contar(QStringLiteral("erro"));
  for (const auto& l : d.linhas)
    if (l.tipo == QLatin1String("mensagem") && l.textos.value(0).startsWith(QLatin1String("MSG C03"))) ++n;
  return n;
}

}  // namespace

TEST_F(JanelaPrincipal, FalhaAntesDaSenhaEncerraOPrograma) {
  struct TCaso {
    const char* nome;
    std::function<void()> falha;
  };
  const TCaso casos[] = {
      {"exceção", [] { throw std::runtime_error("passo quebrado"); }},
      {"leitura do banco", [] { Dtm->P(QStringLiteral("SELECT titulo_votacao FROM votacao_que_nao_existe")); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    apoio::ConsumirTerminoPedido();
    dlg_.d.linhas.clear();
    auto* w = new FmainTeste;
    w->aoVerificarTela = c.falha;
    EXPECT_FALSE(CriarJanelaPrincipal(*w)) << "the window must not show without its password";
    EXPECT_TRUE(TerminoPedido());
    EXPECT_EQ(w->senhaPedida, 0);
    EXPECT_FALSE(w->SenhaVerificada());
    EXPECT_EQ(Falhas(dlg_.d), 1) << "one box for the failure";
    EXPECT_FALSE(dlg_.d.Mostrou(QStringLiteral("erro"), QStringLiteral("no such table")));
    delete w;
  }
}

TEST_F(JanelaPrincipal, FalhaDepoisDaSenhaMostraUmaVezESegue) {
  w_->aposSenha = [] { FalharChamadaDoBanco(1); };  // the election list's read fails
  EXPECT_TRUE(CriarJanelaPrincipal(*w_));
  FalharChamadaDoBanco(0);
  EXPECT_FALSE(TerminoPedido());
  EXPECT_TRUE(w_->SenhaVerificada());
  EXPECT_EQ(Falhas(dlg_.d), 1);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03")));
}

TEST(Traducao, DialogosDoQtEmPortugues) {
  ASSERT_TRUE(CarregarTraducoesQt());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}
