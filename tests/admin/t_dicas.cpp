/*
 * Tests the tooltip catalogue and how it is applied to a window. CatalogoDicas must hold a fixed
 * number of entries with distinct case-insensitive names and non-empty texts. DicaDoControle must
 * find each name regardless of letter case and surrounding blanks, and give an empty string for
 * anything else. The fixture builds a small tree of matching, unmatched and unnamed controls plus
 * a QAction, and the tests check which tooltips AplicarDicas replaces or keeps, that a hint really
 * shows on hover, and that a null window changes nothing.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolTip>
#include <QWidget>
#include <QtTest/QTest>

#include "admin/udicas.h"

namespace {

// Turns a UTF-8 literal into a QString, so the accented texts in this file compare equal to what
// the catalogue returns.
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(CatalogoDicas, TemTodasAsEntradasComNomesUnicosETextos) {
  // The count is exact, so adding or removing a hint in the catalogue means updating this number.
  const auto catalogo = CatalogoDicas();
  EXPECT_EQ(catalogo.size(), 133u);
  QSet<QString> vistos;
  for (const TDica& d : catalogo) {
    const QString nome = U(d.controle);
    // Attaches the entry's name to any failure, so a bad entry among the many can be found.
    SCOPED_TRACE(nome.toStdString());
    EXPECT_FALSE(nome.isEmpty());
    // A name with outer blanks could never be reached, because lookup trims its input before
    // comparing.
    EXPECT_EQ(nome, nome.trimmed());
    EXPECT_FALSE(U(d.dica).isEmpty());
    // Two names that differ only in letter case would make one of them unreachable.
    EXPECT_FALSE(vistos.contains(nome.toLower()));
    // Storing the lowercased form makes the duplicate check above case-insensitive, matching how
    // lookup compares names.
    vistos.insert(nome.toLower());
    // Every entry is found by its own name, and gives its own text.
    EXPECT_EQ(DicaDoControle(nome), U(d.dica));
  }
}

// Pins the exact wording of a sample of controls, so any change of text in the catalogue must be
// mirrored here.
TEST(DicaDoControle, TextosExatosDosControles) {
  struct Caso {
    const char* nome;
    const char* dica;
  };
  // Several controls share one text, such as the three logo images, so only names must be unique,
  // not texts.
  const Caso casos[] = {
      {"Bvot", "Acesse as votações deste dispositivo."},
      {"Bmat", "Gere materiais, documentos e peças de divulgação da votação aberta."},
      {"IlogoP", "Clique para alterar."},
      {"Imagecon", "Clique para alterar."},
      {"Ilogo", "Clique para alterar."},
      {"TabCargo", "Aos eleitores, o cargo que estiver em primeiro também será exibido primeiro."},
      {"FScargo", "Mantém os cargos e suas configurações."},
      {"Fsconcorrente", "Ao manter os concorrentes, os cargos também serão mantidos."},
      {"Bgerarsomcar", "Gere o áudio a partir do nome do cargo."},
      {"Einf", "Informe detalhes (partido, turma, slogan etc.)."},
      {"EconN", "Insira o número conforme a quantidade de dígitos definida para o cargo."},
      {"Econ", "Informe o nome do concorrente."},
      {"Bicab", "Gere em PDF um cartaz com o texto \"CABINE DE VOTAÇÃO\"."},
      {"Ccar", "Selecione o cargo para gerenciar seus concorrentes."},
      {"CcarM", "Gere materiais de todos os cargos ou de um cargo específico."},
      {"CcarR", "Selecione o cargo para exibir os resultados."},
      {"Bgru", "Gerencie os grupos da votação aberta."},
      {"BgruR", "Acesse o filtro por grupos."},
      {"Blist", "Gere em PDF o edital de convocação."},
      {"Blistcon", "Gere em PDF a lista de concorrentes."},
      {"BcopiarR", "Copie o resultado para a área de transferência."},
      {"Checkeleitor",
       "Recomenda-se imprimir os títulos de eleitor e a lista de assinatura para facilitar a organização."},
      {"CheckNovidades", "Exibe as novidades ao iniciar o Ciranduvel."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(DicaDoControle(U(c.nome)), U(c.dica));
  }
}

// Lookup folds case and trims, but it needs the whole name: a prefix ("Bvo"), a longer name
// ("Bvotx", "Bvot2"), an inner blank ("B vot") and a plural ("TabCargos") all give empty. "Fmain",
// the fixture's root name, must also give empty.
TEST(DicaDoControle, IgnoraCaixaEEspacosEDesconhecidoDaVazio) {
  struct Caso {
    const char* nome;
    const char* dica;  // empty: not in the catalogue
  };
  const Caso casos[] = {
      {"bvot", "Acesse as votações deste dispositivo."},
      {"BVOT", "Acesse as votações deste dispositivo."},
      {"  Bvot\t", "Acesse as votações deste dispositivo."},
      {"econn", "Insira o número conforme a quantidade de dígitos definida para o cargo."},
      {"ECON", "Informe o nome do concorrente."},
      {"fSCONCORRENTE", "Ao manter os concorrentes, os cargos também serão mantidos."},
      {"checkvoz", "Todos os cargos precisam de áudio. O áudio dos concorrentes é opcional."},
      {"", ""},
      {"   ", ""},
      {"Bvo", ""},
      {"Bvotx", ""},
      {"Bvot2", ""},
      {"B vot", ""},
      {"TabCargos", ""},
      {"Fmain", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(DicaDoControle(U(c.nome)), U(c.dica));
  }
}

// A small window in the shape of the real one: screens in frames, controls at several depths.
class AplicarDicasJanela : public ::testing::Test {
 protected:
  // Controls sit at different depths (Bvot at two levels under raiz, BCARSAL and econ at three),
  // so the application must search the whole subtree, not only direct children.
  void SetUp() override {
    raiz.setObjectName(QStringLiteral("Fmain"));
    auto* menu = new QFrame(&raiz);
    menu->setObjectName(QStringLiteral("Pmenu"));
    bvot = new QPushButton(QStringLiteral("Votações"), menu);
    bvot->setObjectName(QStringLiteral("Bvot"));

    auto* tela = new QFrame(&raiz);
    tela->setObjectName(QStringLiteral("Pcargos"));
    auto* painel = new QFrame(tela);
    painel->setObjectName(QStringLiteral("Pcareditar"));
    bcarsal = new QPushButton(QStringLiteral("Salvar"), painel);
    // The upper-case name and the preset tooltip test two things together: case-folded matching,
    // and the catalogue text replacing the designed one.
    bcarsal->setObjectName(QStringLiteral("BCARSAL"));
    bcarsal->setToolTip(QStringLiteral("dica antiga"));
    econ = new QLineEdit(painel);
    // The lower-case "econ" must still match the catalogue's "Econ".
    econ->setObjectName(QStringLiteral("econ"));
    tab = new QTableWidget(2, 2, tela);
    tab->setObjectName(QStringLiteral("TabCargo"));
    ccar = new QComboBox(tela);
    ccar->setObjectName(QStringLiteral("Ccar"));

    // The test expects this designed hint to survive, so a name with no catalogue entry must leave
    // an existing tooltip alone.
    propria = new QLineEdit(painel);
    propria->setObjectName(QStringLiteral("Eobservacao"));
    propria->setToolTip(QStringLiteral("Dica própria"));
    semdica = new QLabel(QStringLiteral("rótulo"), tela);
    semdica->setObjectName(QStringLiteral("Lcargo"));
    // This label has no object name, so the lookup gets an empty name, which gives an empty hint.
    semnome = new QLabel(QStringLiteral("sem nome"), tela);

    // The QAction is a child of raiz but not a QWidget, and the test expects its own tooltip to
    // stay untouched.
    acao = new QAction(QStringLiteral("Resultados"), &raiz);
    acao->setObjectName(QStringLiteral("Bres"));
    acao->setToolTip(QStringLiteral("ação"));
  }

  // raiz is held by value, so destroying the fixture destroys it, and Qt's parent ownership
  // deletes every child made in SetUp; the pointers below do not own anything.
  QWidget raiz;
  QPushButton* bvot = nullptr;
  QPushButton* bcarsal = nullptr;
  QLineEdit* econ = nullptr;
  QTableWidget* tab = nullptr;
  QComboBox* ccar = nullptr;
  QLineEdit* propria = nullptr;
  QLabel* semdica = nullptr;
  QLabel* semnome = nullptr;
  QAction* acao = nullptr;
};

TEST_F(AplicarDicasJanela, DaACadaControleSuaDicaEPreservaAsDemais) {
  AplicarDicas(&raiz);

  EXPECT_EQ(bvot->toolTip(), U("Acesse as votações deste dispositivo."));
  // Found regardless of letter case; the catalogue's text replaces the one it was built with.
  EXPECT_EQ(bcarsal->toolTip(), U("Salve o cargo."));
  EXPECT_EQ(econ->toolTip(), U("Informe o nome do concorrente."));
  EXPECT_EQ(tab->toolTip(), U("Aos eleitores, o cargo que estiver em primeiro também será exibido primeiro."));
  EXPECT_EQ(ccar->toolTip(), U("Selecione o cargo para gerenciar seus concorrentes."));

  // Not in the catalogue: the designed hint stays, and no hint appears where there was none.
  EXPECT_EQ(propria->toolTip(), U("Dica própria"));
  // A control with no entry and no tooltip must stay empty, not receive a default or blank hint.
  EXPECT_TRUE(semdica->toolTip().isEmpty());
  EXPECT_TRUE(semnome->toolTip().isEmpty());
  EXPECT_TRUE(raiz.toolTip().isEmpty());
  // Only widgets take hints.
  EXPECT_EQ(acao->toolTip(), U("ação"));

  // Applying again changes nothing.
  AplicarDicas(&raiz);
  // A second pass must be idempotent: the catalogue text stays as it is, and designed hints are
  // still kept.
  EXPECT_EQ(bcarsal->toolTip(), U("Salve o cargo."));
  EXPECT_EQ(propria->toolTip(), U("Dica própria"));
}

TEST_F(AplicarDicasJanela, DicaApareceAoPararOCursorSobreOControle) {
  AplicarDicas(&raiz);
  raiz.resize(400, 300);
  raiz.show();
  // Waiting until the window is exposed makes mapToGlobal give real screen coordinates, and lets
  // QToolTip show.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&raiz));

  const QPoint local(2, 2);
  // A QEvent::ToolTip help event at (2, 2) inside the button, with its global position, is what Qt
  // delivers when the cursor rests there; sending it directly skips the hover delay.
  QHelpEvent ev(QEvent::ToolTip, local, bcarsal->mapToGlobal(local));
  QApplication::sendEvent(bcarsal, &ev);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), U("Salve o cargo."));
  // Hides the tooltip so it does not stay visible into a later test that expects none.
  QToolTip::hideText();
}

// With no window given nothing changes: not the windows that exist, not a control alone on the screen,
// not the designed hints; no widget is made and no hint is shown.
TEST_F(AplicarDicasJanela, SemJanelaNaoFazNada) {
  // raiz is shown but AplicarDicas is never called on it, so its controls must keep exactly the
  // tooltips SetUp gave them.
  raiz.show();
  // A parentless button named Bgru, which is a catalogue name, checks that a null window does not
  // fall back to scanning the top-level windows.
  QPushButton solto(QStringLiteral("Grupos"));
  solto.setObjectName(QStringLiteral("Bgru"));
  solto.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&solto));
  // Records every existing widget's tooltip, keyed by pointer, before the call.
  QHash<QWidget*, QString> antes;
  for (QWidget* w : QApplication::allWidgets()) antes.insert(w, w->toolTip());

  AplicarDicas(nullptr);

  const QWidgetList depois = QApplication::allWidgets();
  // An equal count, together with every widget already being in the snapshot, means no widget was
  // created or destroyed.
  EXPECT_EQ(depois.size(), antes.size());
  for (QWidget* w : depois) {
    ASSERT_TRUE(antes.contains(w)) << "a new widget " << w->metaObject()->className();
    EXPECT_EQ(w->toolTip(), antes.value(w)) << w->objectName().toStdString();
  }
  EXPECT_TRUE(solto.toolTip().isEmpty());
  EXPECT_TRUE(bvot->toolTip().isEmpty());
  EXPECT_EQ(bcarsal->toolTip(), U("dica antiga"));
  EXPECT_EQ(acao->toolTip(), U("ação"));
  EXPECT_FALSE(QToolTip::isVisible());
}
