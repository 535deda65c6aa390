// The elections, positions and candidates screens driven through their real widgets, on a fresh
// encrypted database.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest/QTest>

#include "visual/flexiswitch.h"
#include "admin/tela_cargos.h"
#include "admin/tela_concorrentes.h"
#include "admin/tela_eleitores.h"
#include "admin/tela_grupos.h"
#include "admin/tela_resultados.h"
#include "admin/tela_votacoes.h"
#include "admin/uformulario.h"
#include "core/ucontexto.h"
#include "admin/umain.h"
#include "booth/uvoz.h"
#include "core/ucores.h"
#include "core/udat.h"
#include "core/uini.h"
#include "support/apoio.h"

namespace {

// Main window whose two start-up checks, VerificarTelaInicio and verificarsenha, always return
// true, so FormCreate carries the test straight through to the screens.
class FmainTeste : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

// Each test builds its own data module in SetUp. The window is created only when the test calls
// Abrir, so rows inserted before that are already there when the window starts up.
class Telas : public ::testing::Test {
 public:
  // The global context is reset first, and the global Dtm points at the new module before
  // DataModuleCreate runs, so anything reached through Dtm during creation uses this test's
  // module.
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
  }
  // The window goes before the data module because the screens work through Dtm. When Abrir was
  // never called, w is still null and deleting it does nothing. LimparAudioAtual and the context
  // reset keep one test's audio buffer and selection out of the next test.
  void TearDown() override {
    delete w;
    LimparAudioAtual();
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  // Creates the window and runs its start-up (election list, election in voting, first screen).
  void Abrir() {
    // The window is created here and not in SetUp, so NovaVotacaoDireta rows and UPDATEs made
    // beforehand are what the start-up lists and selects.
    w = new FmainTeste;
    w->FormCreate();
    v = w->TelaVotacoes;
    c = w->TelaCargos;
    k = w->TelaConcorrentes;
    ASSERT_TRUE(v && c && k);
    // The colour picker is replaced by a lambda returning corEscolhida, so a click on the swatch
    // sets (10, 20, 30) with no dialog.
    v->EscolherCor = [this](const QColor&) { return corEscolhida; };
    // Dialogs shown during start-up are dropped, so later Contar and Mostrou checks see only what
    // the test's own clicks produced.
    dlg.d.linhas.clear();
  }
  // Fails with the button's objectName when the button is disabled. Being a fatal assertion inside
  // a void helper, it ends only this helper, and the test goes on.
  void Clicar(QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Returns the first column of the first row, or 0 when there is no row, and closes the query so
  // the next helper can reuse d->Query. Example: COUNT(*) on an empty table returns one row
  // holding 0.
  qint64 Int(const QString& sql, const TParametros& p = {}) {
    d->P(sql, p);
    const qint64 n = d->Query.Eof() ? 0 : d->Query.Field(0).AsInteger();
    d->Query.Close();
    return n;
  }
  // Inserts an election directly, without the screens, with a fixed planned date and colour 1234.
  // Only status 2 gets an end time; other statuses get NULL. The returned id is what later tests
  // compare against; in a fresh database the first insert gets 1 and the second gets 2.
  qint64 NovaVotacaoDireta(const QString& titulo, int status) {
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, data_prevista, data_fim_real, cor) "
                        "VALUES (:u, :t, :s, '2025-04-01', :f, 1234)"),
         {{QStringLiteral("u"), titulo + QStringLiteral("-uuid")},
          {QStringLiteral("t"), titulo},
          {QStringLiteral("s"), status},
          {QStringLiteral("f"), status == 2 ? QVariant(QStringLiteral("2025-04-03 18:00:00")) : QVariant()}});
    return d->Query.UltimoIdInserido();
  }
  // Writes a solid-colour PNG of the given size into a new folder. The size decides the crop:
  // 1920x540 loses its sides and is stored as 960x540, while 800x900 loses top and bottom.
  QString Imagem(int largura, int altura) {
    const QString arq = apoio::NovaPasta(QStringLiteral("img")) + QStringLiteral("/foto.png");
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    img.save(arq);
    return arq;
  }
  // The page the main window's stacked widget currently shows, compared against panels such as
  // Pvot, Pcar or Pcon.
  QWidget* TelaMostrada() const { return w->Paineis->currentWidget(); }

  // indiceDigitos is the Cdig index, not a digit count: in these tests index 1 gives two-digit
  // numbers and index 2 gives three. Every click first asserts that its button is enabled.
  void NovoCargoPelaTela(const QString& nome, int indiceDigitos, const QString& vezes = QStringLiteral("1")) {
    Clicar(c->Bcaradi);
    c->Ecar->setText(nome);
    c->Cdig->setCurrentIndex(indiceDigitos);
    c->Evez->setText(vezes);
    Clicar(c->Bcarsal);
  }
  // A photo is attached only when a path is given, by replacing the file chooser before clicking
  // Bconimagem. That chooser stays replaced after this call returns. The caption is always "Chapa
  // " plus the name.
  void NovoConcorrentePelaTela(const QString& nome, const QString& numero, const QString& foto = QString()) {
    Clicar(k->Bconadi);
    k->Econ->setText(nome);
    k->EconN->setText(numero);
    k->Einf->setText(QStringLiteral("Chapa ") + nome);
    if (!foto.isEmpty()) {
      k->EscolherArquivoImagem = [foto] { return foto; };
      Clicar(k->Bconimagem);
    }
    Clicar(k->Bconsal);
  }
  // A real drag in the positions grid: press on one row, move, release on another.
  void Arrastar(int de, int para) {
    QWidget* vp = c->TabCargo->viewport();
    auto centro = [&](int linha) { return c->TabCargo->visualItemRect(c->TabCargo->item(linha - 1, 0)).center(); };
    const QPoint a = centro(de), b = centro(para);
    QMouseEvent press(QEvent::MouseButtonPress, a, vp->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent move(QEvent::MouseMove, b, vp->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, b, vp->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
  }
  // Position names of one election in ordem_exibicao order, so reorders and deletions can be
  // checked against what is stored, not only against the grid.
  std::vector<QString> OrdemNoBanco(qint64 votacao) {
    std::vector<QString> r;
    d->P(QStringLiteral("SELECT nome FROM cargo WHERE id_votacao = :v ORDER BY ordem_exibicao"), {{QStringLiteral("v"), votacao}});
    while (!d->Query.Eof()) {
      r.push_back(d->Query.Field(0).AsString());
      d->Query.Next();
    }
    d->Query.Close();
    return r;
  }

  // Records every dialog as a line with a tipo and textos. respostas queues the answers to
  // confirmations: in these tests 1 confirms and 2 declines.
  apoio::DialogosNoTeste dlg;
  TDtm* d = nullptr;
  FmainTeste* w = nullptr;
  TTelaVotacoes* v = nullptr;
  TTelaCargos* c = nullptr;
  TTelaConcorrentes* k = nullptr;
  // The colour the replaced picker returns; saved, it reads back as RGBToColor(10, 20, 30).
  QColor corEscolhida = QColor(10, 20, 30);
};

TEST_F(Telas, CaminhoCompletoCriarCargosConcorrentesReordenarDuplicarExcluir) {
  Abrir();
  // With no election the window opens on the election list, the list is disabled, and nothing is
  // selected.
  EXPECT_EQ(TelaMostrada(), w->Pvot);
  EXPECT_EQ(v->TabVotacao->rowCount(), 0);
  EXPECT_FALSE(v->TabVotacao->isEnabled());
  EXPECT_FALSE(v->Bveditar->isEnabled());
  EXPECT_FALSE(v->Bvabrir->isEnabled());
  EXPECT_EQ(Atual.VotacaoAtualId, 0);

  // Create the first election.
  Clicar(v->Bvadicionar);
  EXPECT_FALSE(v->PvotAdi->isHidden());
  EXPECT_FALSE(v->Pconfig->isEnabled()) << "no closed election to take the booth settings from";
  EXPECT_TRUE(v->Pduplicar->isHidden());
  EXPECT_EQ(v->Lvotdata->text(), QStringLiteral("Data Prevista"));
  EXPECT_EQ(v->Evotdata->date(), QDate::currentDate());
  EXPECT_FALSE(v->TabVotacao->isEnabled());
  EXPECT_EQ(Atual.VotacaoAtualCor, CorAzul) << "the swatch starts blue";
  // Saving with an empty title is refused with a message, and no row is written.
  Clicar(v->Bvsalvar);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Preencha o título")));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM votacao")), 0);
  v->EvotTitulo->setText(QStringLiteral("Grêmio estudantil"));
  // The swatch is found by objectName inside the form, and clicking it goes through the replaced
  // picker.
  QTest::mouseClick(v->PvotAdi->findChild<QWidget*>(QStringLiteral("RetanguloCor")), Qt::LeftButton);
  EXPECT_EQ(Atual.VotacaoAtualCor, RGBToColor(10, 20, 30));
  dlg.d.linhas.clear();
  Clicar(v->Bvsalvar);
  EXPECT_TRUE(v->PvotAdi->isHidden());
  ASSERT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_EQ(dlg.d.linhas[0].textos[0], QStringLiteral("Primeira votação criada!"));
  EXPECT_EQ(dlg.d.linhas[0].textos[1], QStringLiteral("Para configurá-la, clique em Abrir no menu Votação"));
  ASSERT_EQ(v->TabVotacao->rowCount(), 1);
  // Celula takes the column first and a 1-based row second: (0, 1) is the title of row 1, (1, 1)
  // its status, (2, 1) its date, and (5, 1) the stored colour as an integer.
  EXPECT_EQ(v->Celula(0, 1), QStringLiteral("Grêmio estudantil"));
  EXPECT_EQ(v->Celula(1, 1), QStringLiteral("Em configuração"));
  EXPECT_EQ(v->Celula(2, 1), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  EXPECT_EQ(v->Celula(3, 1), QStringLiteral("0"));
  EXPECT_EQ(v->Celula(5, 1), QString::number(RGBToColor(10, 20, 30)));
  EXPECT_EQ(Atual.VotacaoAtualId, 1);
  EXPECT_TRUE(v->Bvabrir->isEnabled());

  // Open it: the positions screen of an election in configuration, with the hint shown once.
  dlg.d.linhas.clear();
  // Opening loads the election into Atual. The one-time hint is marked as shown in the ini under
  // Mensagens/AbriV.
  Clicar(v->Bvabrir);
  EXPECT_TRUE(Atual.TelaCarregada);
  EXPECT_EQ(Atual.VotacaoAtualStatus, TStatusVotacao::EmConfiguracao);
  EXPECT_EQ(Atual.VotacaoAtualTitulo, QStringLiteral("Grêmio estudantil"));
  EXPECT_EQ(TelaMostrada(), w->Pcar);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O menu esquerdo está disponível")));
  EXPECT_EQ(LerIni(QStringLiteral("Mensagens"), QStringLiteral("AbriV"), QString()), QStringLiteral("1"));
  EXPECT_EQ(Atual.CargoSelecionadoId, 0);
  EXPECT_FALSE(w->Bcon->isEnabled()) << "no position yet";
  EXPECT_FALSE(k->Ccar->isEnabled());

  // Two positions; the second takes three digits and two votes with repetition.
  NovoCargoPelaTela(QStringLiteral("Presidente"), 1);
  Clicar(c->Bcaradi);
  c->Ecar->setText(QStringLiteral("Conselho"));
  c->Cdig->setCurrentIndex(2);
  // Repetition is only offered once more than one vote is allowed; typing 2 enables both the
  // checkbox and its label.
  EXPECT_FALSE(c->Crepetir->isEnabled());
  c->Evez->setText(QStringLiteral("2"));
  EXPECT_TRUE(c->Crepetir->isEnabled());
  EXPECT_TRUE(c->Lrepetir->isEnabled());
  c->Crepetir->setChecked(true);
  Clicar(c->Bcarsal);
  ASSERT_EQ(c->TabCargo->rowCount(), 2);
  EXPECT_EQ(c->Celula(0, 1), QStringLiteral("Presidente"));
  EXPECT_EQ(c->Celula(0, 2), QStringLiteral("Conselho"));
  EXPECT_EQ(c->LinhaAtual(), 2) << "the new position is selected";
  EXPECT_EQ(Int(QStringLiteral("SELECT repetir FROM cargo WHERE nome = 'Conselho'")), 1);
  EXPECT_TRUE(w->Bcon->isEnabled());
  EXPECT_EQ(k->Ccar->count(), 2);

  // Three candidates: two for Presidente (two digits), one for Conselho (three digits).
  w->BCButtonClick(w->Bcon);
  EXPECT_EQ(TelaMostrada(), w->Pcon);
  // Choosing a position in Ccar also moves the selected row in the positions grid, and the number
  // field's length limit follows that position's digit count (2 here).
  k->Ccar->setCurrentIndex(0);
  EXPECT_EQ(c->LinhaAtual(), 1);
  EXPECT_EQ(LimiteDoCampo(k->EconN), 2);
  dlg.d.linhas.clear();
  // The 1920x540 picture is wider than the stored shape, so its sides are cut. The check at the
  // end of this block reads the stored bytes back as 960x540.
  NovoConcorrentePelaTela(QStringLiteral("Ana"), QStringLiteral("12"), Imagem(1920, 540));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("A imagem foi cortada nas laterais (esquerda/direita)")));
  NovoConcorrentePelaTela(QStringLiteral("bia"), QStringLiteral("13"));
  // Column 1 of the positions grid counts candidates, and each insert updates it without a reload.
  EXPECT_EQ(c->Celula(1, 1), QStringLiteral("2")) << "the count follows the inserts";
  ASSERT_EQ(k->TabConcorrente->rowCount(), 2);
  EXPECT_EQ(k->Celula(0, 1), QStringLiteral("Ana"));
  d->P(QStringLiteral("SELECT foto FROM concorrente WHERE nome = 'Ana'"));
  const QImage foto = QImage::fromData(d->Query.Field(0).AsBytes());
  d->Query.Close();
  EXPECT_EQ(foto.size(), QSize(960, 540));

  k->Ccar->setCurrentIndex(1);
  EXPECT_EQ(c->LinhaAtual(), 2);
  EXPECT_EQ(LimiteDoCampo(k->EconN), 3);
  EXPECT_EQ(k->TabConcorrente->rowCount(), 0);
  dlg.d.linhas.clear();
  // "7" is refused because the position needs three digits. The form stays open, and "007" is then
  // stored as text with its leading zeros.
  NovoConcorrentePelaTela(QStringLiteral("Caio"), QStringLiteral("7"));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Preencha o número do concorrente com todos os dígitos(3)")));
  EXPECT_FALSE(k->Pconadi->isHidden()) << "the form stays open";
  k->EconN->setText(QStringLiteral("007"));
  Clicar(k->Bconsal);
  EXPECT_TRUE(k->Pconadi->isHidden());
  EXPECT_EQ(c->Celula(1, 2), QStringLiteral("1"));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente WHERE numero = '007'")), 1);
  // Opening and cancelling the form leaves nothing in edit before the page is switched.
  Clicar(k->Bconadi);
  Clicar(k->Bconcancelar);

  // Reorder by dragging the second position onto the first, then back by the handlers.
  w->BCButtonClick(w->Bcar);
  // Dragging row 2 onto row 1 swaps the two positions: every column moves (the count "1" now sits
  // on row 1), the stored order is rewritten, and the Ccar list follows.
  Arrastar(2, 1);
  EXPECT_EQ(c->Celula(0, 1), QStringLiteral("Conselho"));
  EXPECT_EQ(c->Celula(1, 1), QStringLiteral("1")) << "whole rows move";
  EXPECT_EQ(OrdemNoBanco(1), (std::vector<QString>{"Conselho", "Presidente"}));
  EXPECT_EQ(k->Ccar->itemText(0), QStringLiteral("Conselho"));
  // Calling the handlers directly, press on row 1 and then drop on row 2, restores the first
  // order, and the selection follows the moved position to row 2.
  c->TabCargoMouseDown(1);
  c->TabCargoDragDrop(2);
  EXPECT_EQ(OrdemNoBanco(1), (std::vector<QString>{"Presidente", "Conselho"}));
  EXPECT_EQ(c->LinhaAtual(), 2);

  Clicar(c->Bcareditar);
  Clicar(c->Bcarcancelar);
  // Back to the list: the election is unloaded.
  w->BCButtonClick(w->Bvot);
  EXPECT_FALSE(Atual.TelaCarregada);
  EXPECT_EQ(c->TabCargo->rowCount(), 0);
  EXPECT_FALSE(w->Bcar->isEnabled());
  EXPECT_EQ(k->Ccar->count(), 0);

  // Duplicate with every switch; the switches keep each other consistent.
  dlg.d.linhas.clear();
  // Duplicating prefills the title with "_cópia" and opens the copy switches, all of them on.
  Clicar(v->Bvduplicar);
  EXPECT_EQ(v->EvotTitulo->text(), QStringLiteral("Grêmio estudantil_cópia"));
  EXPECT_FALSE(v->Pduplicar->isHidden());
  EXPECT_TRUE(v->Pconfig->isEnabled());
  EXPECT_TRUE(v->Cvoturna->isChecked());
  for (TFlexiSwitch* s : {v->FScargo, v->Fsconcorrente, v->FSgrupo, v->FSeleitor}) EXPECT_TRUE(s->isChecked());
  // The switches are linked in pairs. Turning positions off turns candidates off, and turning
  // candidates on turns positions back on. Groups and voters are linked the same way.
  v->FScargo->setChecked(false);
  EXPECT_FALSE(v->Fsconcorrente->isChecked());
  v->Fsconcorrente->setChecked(true);
  EXPECT_TRUE(v->FScargo->isChecked());
  v->FSgrupo->setChecked(false);
  EXPECT_FALSE(v->FSeleitor->isChecked());
  v->FSeleitor->setChecked(true);
  EXPECT_TRUE(v->FSgrupo->isChecked());
  // No election is current while the duplicate form is open.
  EXPECT_EQ(Atual.VotacaoAtualId, 0);
  Clicar(v->Bvsalvar);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0) << "only the first election is greeted";
  ASSERT_EQ(v->TabVotacao->rowCount(), 2);
  EXPECT_EQ(v->Celula(0, 1), QStringLiteral("Grêmio estudantil_cópia"));
  // The copy is listed on row 1, so the list shows the newest election first. It becomes current
  // with id 2 and carries both positions in order and all three candidates.
  EXPECT_EQ(v->LinhaAtual(), 1);
  EXPECT_EQ(Atual.VotacaoAtualId, 2);
  EXPECT_EQ(OrdemNoBanco(2), (std::vector<QString>{"Presidente", "Conselho"}));
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente WHERE id_cargo IN (SELECT id_cargo FROM cargo WHERE id_votacao = 2)")), 3);

  // Delete the original (answered no first, then yes).
  v->DefinirLinhaAtual(2);
  EXPECT_EQ(Atual.VotacaoAtualId, 1);
  // Answer 2 declines the confirmation, so the row count does not change.
  dlg.d.respostas = {2};
  Clicar(v->Bvexcluir);
  EXPECT_EQ(v->TabVotacao->rowCount(), 2);
  dlg.d.linhas.clear();
  dlg.d.respostas = {1};
  Clicar(v->Bvexcluir);
  ASSERT_EQ(dlg.d.Contar(QStringLiteral("confirmar")), 1);
  EXPECT_EQ(dlg.d.linhas[0].textos[0],
            QStringLiteral("Ao excluir uma votação, cargos, concorrentes, eleitores e resultados são excluídos"));
  EXPECT_EQ(dlg.d.linhas[0].textos[1], QStringLiteral("Tem certeza?"));
  ASSERT_EQ(v->TabVotacao->rowCount(), 1);
  // Deleting election 1 also removes its positions and candidates, while the copy's rows stay.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo WHERE id_votacao = 1")), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo WHERE id_votacao = 2")), 2);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 3);

  // Delete the last one: the list is empty again.
  dlg.d.respostas = {1};
  // Deleting the last election leaves the list empty and disabled, clears the current id, and
  // removes the remaining candidates.
  Clicar(v->Bvexcluir);
  EXPECT_EQ(v->TabVotacao->rowCount(), 0);
  EXPECT_FALSE(v->TabVotacao->isEnabled());
  EXPECT_FALSE(v->Bvexcluir->isEnabled());
  EXPECT_EQ(Atual.VotacaoAtualId, 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 0);
}

// One row of the parameter table: an election status and the panel that opening an election with
// that status must show.
struct CasoCarregar {
  int status;
  const char* tela;  // objectName of the panel shown
};
// Lets gtest print a case as its status in failure messages and test names.
void PrintTo(const CasoCarregar& c, std::ostream* os) { *os << "status " << c.status; }

class TelasCarregar : public Telas, public ::testing::WithParamInterface<CasoCarregar> {};

// Two elections are seeded and the target is the newer one, id 2. With status 1 it is reopened at
// start-up. Otherwise it is selected on the list and opened by hand; with status 0 that shows
// Pcar, and only then is the positions menu enabled.
TEST_P(TelasCarregar, AbrirMostraATelaDoStatus) {
  NovaVotacaoDireta(QStringLiteral("Primeira"), 0);
  NovaVotacaoDireta(QStringLiteral("Alvo"), GetParam().status);
  Abrir();
  if (GetParam().status == 1) {
    // The election in voting is reopened at start-up.
    EXPECT_TRUE(Atual.TelaCarregada);
  } else {
    EXPECT_EQ(TelaMostrada(), w->Pvot);
    EXPECT_FALSE(Atual.TelaCarregada);
    EXPECT_EQ(v->Celula(0, v->LinhaAtual()), QStringLiteral("Alvo")) << "the newest is selected";
    Clicar(v->Bvabrir);
  }
  EXPECT_TRUE(Atual.TelaCarregada);
  EXPECT_EQ(Atual.VotacaoAtualId, 2);
  EXPECT_EQ(ValorDeStatus(Atual.VotacaoAtualStatus), GetParam().status);
  EXPECT_EQ(Atual.VotacaoAtualTitulo, QStringLiteral("Alvo"));
  EXPECT_EQ(Atual.VotacaoAtualCor, 1234);
  EXPECT_EQ(TelaMostrada()->objectName(), QString::fromLatin1(GetParam().tela));
  EXPECT_EQ(w->Bcar->isEnabled(), GetParam().status == 0);
}

// Status 0 opens the positions panel, status 1 the booth panel and status 2 the results panel.
INSTANTIATE_TEST_SUITE_P(PorStatus, TelasCarregar,
                         ::testing::Values(CasoCarregar{0, "Pcar"}, CasoCarregar{1, "Purn"}, CasoCarregar{2, "Pres"}));

// For a closed election the form locks the date and the title and shows the end date under "Data
// Realizada". Saving still writes the new colour, but data_prevista and the title stay as stored.
TEST_F(Telas, EditarEncerradaTravaDataETituloENaoGravaAData) {
  const qint64 id = NovaVotacaoDireta(QStringLiteral("Fechada"), 2);
  Abrir();
  Clicar(v->Bveditar);
  EXPECT_FALSE(v->Evotdata->isEnabled());
  EXPECT_FALSE(v->EvotTitulo->isEnabled());
  EXPECT_EQ(v->Lvotdata->text(), QStringLiteral("Data Realizada"));
  EXPECT_EQ(v->Evotdata->date(), QDate(2025, 4, 3)) << "the end date is shown";
  QTest::mouseClick(v->PvotAdi->findChild<QWidget*>(QStringLiteral("RetanguloCor")), Qt::LeftButton);
  Clicar(v->Bvsalvar);
  d->P(QStringLiteral("SELECT data_prevista, cor, titulo_votacao FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), id}});
  EXPECT_EQ(d->Query.Field(0).AsString(), QStringLiteral("2025-04-01"));
  EXPECT_EQ(d->Query.Field(1).AsInteger(), RGBToColor(10, 20, 30));
  EXPECT_EQ(d->Query.Field(2).AsString(), QStringLiteral("Fechada"));
  d->Query.Close();
}

// The UPDATE touches every row, here only the closed election. A new election then takes modo_tela
// from it, while identifica_eleitor stays NULL.
TEST_F(Telas, NovaComEncerradaAntesOfereceAConfiguracao) {
  NovaVotacaoDireta(QStringLiteral("Fechada"), 2);
  d->E(QStringLiteral("UPDATE votacao SET modo_tela = 1, identifica_eleitor = 1"));
  Abrir();
  Clicar(v->Bvadicionar);
  EXPECT_TRUE(v->Pconfig->isEnabled());
  EXPECT_TRUE(v->Cvoturna->isChecked());
  v->EvotTitulo->setText(QStringLiteral("Nova"));
  Clicar(v->Bvsalvar);
  EXPECT_EQ(Int(QStringLiteral("SELECT modo_tela FROM votacao WHERE titulo_votacao = 'Nova'")), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT identifica_eleitor IS NULL FROM votacao WHERE titulo_votacao = 'Nova'")), 1);
}

// An empty vote count is refused, and Evez is refilled with "1" for the next try.
TEST_F(Telas, CargosValidacaoTravaDeDigitosEExclusao) {
  NovaVotacaoDireta(QStringLiteral("E"), 0);
  Abrir();
  Clicar(v->Bvabrir);
  dlg.d.linhas.clear();
  Clicar(c->Bcaradi);
  c->Ecar->setText(QStringLiteral("Líder"));
  c->Evez->setText(QString());
  Clicar(c->Bcarsal);
  ASSERT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_EQ(dlg.d.linhas[0].textos[0], QStringLiteral("Preencha o número de vezes que é possível votar nesse cargo"));
  EXPECT_EQ(dlg.d.linhas[0].textos[1], QStringLiteral("O comum é uma vez"));
  EXPECT_EQ(c->Evez->text(), QStringLiteral("1")) << "the field is refilled";
  // A clip loaded and then cancelled is dropped.
  AudioAtual = QByteArray("RIFF....WAVE");
  Clicar(c->Bcarcancelar);
  EXPECT_FALSE(TemAudioAtual());

  // Positions A, B and C get ordem_exibicao 1, 2 and 3; A allows three votes.
  NovoCargoPelaTela(QStringLiteral("A"), 1, QStringLiteral("3"));
  NovoCargoPelaTela(QStringLiteral("B"), 1);
  NovoCargoPelaTela(QStringLiteral("C"), 1);
  EXPECT_EQ(OrdemNoBanco(1), (std::vector<QString>{"A", "B", "C"}));
  // Votes from 3 to 1 turn repetition off.
  c->DefinirLinhaAtual(1);
  Clicar(c->Bcareditar);
  EXPECT_TRUE(c->Cdig->isEnabled()) << "no candidates yet";
  EXPECT_EQ(c->Evez->text(), QStringLiteral("3"));
  c->Crepetir->setChecked(true);
  c->Evez->setText(QStringLiteral("1"));
  EXPECT_FALSE(c->Crepetir->isChecked());
  Clicar(c->Bcarcancelar);

  // With a candidate the digit count is locked.
  w->BCButtonClick(w->Bcon);
  // Ccar index 0 is position A. It uses two-digit numbers, so "10" is accepted.
  k->Ccar->setCurrentIndex(0);
  NovoConcorrentePelaTela(QStringLiteral("Ana"), QStringLiteral("10"));
  w->BCButtonClick(w->Bcar);
  c->DefinirLinhaAtual(1);
  Clicar(c->Bcareditar);
  // Once a position has a candidate, its digit count can no longer be changed.
  EXPECT_FALSE(c->Cdig->isEnabled());
  Clicar(c->Bcarcancelar);

  // Deleting the first renumbers the rest and takes its candidates.
  dlg.d.linhas.clear();
  // Deleting A asks for confirmation, removes A's candidate, renumbers B to order 1, and leaves
  // two entries in Ccar.
  dlg.d.respostas = {1};
  Clicar(c->Bcarapagar);
  ASSERT_EQ(dlg.d.Contar(QStringLiteral("confirmar")), 1);
  EXPECT_EQ(dlg.d.linhas[0].textos[0], QStringLiteral("Ao excluir um cargo, todos os concorrentes desse cargo também são excluídos"));
  EXPECT_EQ(dlg.d.linhas[0].textos[1], QStringLiteral("Essa ação é irreversível"));
  EXPECT_EQ(OrdemNoBanco(1), (std::vector<QString>{"B", "C"}));
  EXPECT_EQ(Int(QStringLiteral("SELECT ordem_exibicao FROM cargo WHERE nome = 'B'")), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 0);
  EXPECT_EQ(k->Ccar->count(), 2);
}

TEST_F(Telas, ConcorrentesFotoMantidaCortesEContagens) {
  NovaVotacaoDireta(QStringLiteral("E"), 0);
  Abrir();
  Clicar(v->Bvabrir);
  // Cdig index 2 gives three digits, so this candidate's number is "012".
  NovoCargoPelaTela(QStringLiteral("Líder"), 2);
  w->BCButtonClick(w->Bcon);
  dlg.d.linhas.clear();
  // The 800x900 picture is taller than the stored shape, so only top and bottom are cut.
  NovoConcorrentePelaTela(QStringLiteral("Ana"), QStringLiteral("012"), Imagem(800, 900));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("A imagem foi cortada em cima/baixo (topo/base)")));
  EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("laterais")));
  EXPECT_EQ(c->Celula(1, 1), QStringLiteral("1"));
  d->P(QStringLiteral("SELECT foto FROM concorrente"));
  const QByteArray antes = d->Query.Field(0).AsBytes();
  d->Query.Close();
  ASSERT_FALSE(antes.isEmpty());

  // Editing without a new photo keeps the stored bytes; the same number is accepted for itself.
  // A picture file that cannot be read leaves the shown and stored photo as they were.
  Clicar(k->Bconeditar);
  EXPECT_EQ(k->EconN->text(), QStringLiteral("012"));
  EXPECT_TRUE(k->Bconapagarimage->isEnabled());
  const QString ruim = apoio::NovaPasta(QStringLiteral("img")) + QStringLiteral("/ruim.png");
  {
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto nao e uma imagem");
  }
  k->EscolherArquivoImagem = [ruim] { return ruim; };
  dlg.d.linhas.clear();
  Clicar(k->Bconimagem);
  // A file that cannot be read gives message C04, and the photo already shown (FotoAtual) and its
  // remove button stay as they were.
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C04: Não foi possível carregar o arquivo")));
  EXPECT_FALSE(k->FotoAtual.isNull());
  EXPECT_TRUE(k->Bconapagarimage->isEnabled());
  k->Einf->setText(QStringLiteral("Outra legenda"));
  // Saving with no new picture keeps the stored photo bytes unchanged while the caption changes,
  // and "012" is accepted because it is this candidate's own number.
  Clicar(k->Bconsal);
  d->P(QStringLiteral("SELECT foto, legenda FROM concorrente"));
  EXPECT_EQ(d->Query.Field(0).AsBytes(), antes);
  EXPECT_EQ(d->Query.Field(1).AsString(), QStringLiteral("Outra legenda"));
  d->Query.Close();

  // A repeated number is refused and the field emptied.
  dlg.d.linhas.clear();
  // A second candidate with "012" is refused, and the number field is emptied, so the cancel
  // leaves the count at 1.
  NovoConcorrentePelaTela(QStringLiteral("Bia"), QStringLiteral("012"));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Já existe um concorrente com esse número")));
  EXPECT_TRUE(k->EconN->text().isEmpty());
  Clicar(k->Bconcancelar);
  EXPECT_EQ(c->Celula(1, 1), QStringLiteral("1"));

  // Removing the photo stores none; deleting lowers the count.
  Clicar(k->Bconeditar);
  // Removing the photo is confirmed with answer 1, and the save then stores NULL.
  dlg.d.respostas = {1};
  Clicar(k->Bconapagarimage);
  Clicar(k->Bconsal);
  EXPECT_EQ(Int(QStringLiteral("SELECT foto IS NULL FROM concorrente")), 1);
  dlg.d.respostas = {1};
  // Deleting the only candidate brings the count to 0 and disables editing, since no row is left
  // to edit.
  Clicar(k->Bconapagar);
  EXPECT_EQ(c->Celula(1, 1), QStringLiteral("0"));
  EXPECT_EQ(k->TabConcorrente->rowCount(), 0);
  EXPECT_FALSE(k->Bconeditar->isEnabled());
}

TEST_F(Telas, SomDoCargoCarregadoGravadoELimpo) {
  NovaVotacaoDireta(QStringLiteral("E"), 0);
  Abrir();
  Clicar(v->Bvabrir);
  // A small file stands in for a sound. Only its bytes matter: they must come back unchanged from
  // the database.
  const QString wav = apoio::NovaPasta(QStringLiteral("wav")) + QStringLiteral("/voz.wav");
  // The explicit length of 16 keeps the embedded zero bytes that a plain C-string constructor
  // would stop at.
  const QByteArray bytes("RIFF\x24\0\0\0WAVEfmt ", 16);
  {
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  c->EscolherArquivoAudio = [wav] { return wav; };
  Clicar(c->Bcaradi);
  // Play is disabled until a sound is loaded, and loading it enables both play and clear.
  EXPECT_FALSE(c->Bplaycar->isEnabled());
  c->Ecar->setText(QStringLiteral("Líder"));
  Clicar(c->Bsomcar);
  EXPECT_TRUE(c->Bplaycar->isEnabled());
  EXPECT_TRUE(c->Blimparsomcar->isEnabled());
  Clicar(c->Bcarsal);
  // The save writes AudioAtual to the som column and then empties the buffer.
  EXPECT_FALSE(TemAudioAtual()) << "the buffer is emptied after the save";
  d->P(QStringLiteral("SELECT som FROM cargo"));
  EXPECT_EQ(d->Query.Field(0).AsBytes(), bytes);
  d->Query.Close();

  // Editing reloads the stored sound into AudioAtual. Clearing it, confirmed with answer 1,
  // followed by a save, stores NULL.
  Clicar(c->Bcareditar);
  EXPECT_EQ(AudioAtual, bytes);
  EXPECT_TRUE(c->Blimparsomcar->isEnabled());
  dlg.d.respostas = {1};
  Clicar(c->Blimparsomcar);
  EXPECT_FALSE(c->Bplaycar->isEnabled());
  Clicar(c->Bcarsal);
  EXPECT_EQ(Int(QStringLiteral("SELECT som IS NULL FROM cargo")), 1);

  // Generating needs a name.
  Clicar(c->Bcaradi);
  dlg.d.linhas.clear();
  // With the name still empty, generating a sound is refused with a message.
  Clicar(c->Bgerarsomcar);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Insira o nome do cargo para gerar o áudio")));
  Clicar(c->Bcarcancelar);
}

TEST_F(Telas, LinhaDaVotacaoNaTabelaEStatusReescrito) {
  NovaVotacaoDireta(QStringLiteral("A"), 0);
  NovaVotacaoDireta(QStringLiteral("B"), 0);
  Abrir();
  // Maps an election id to its 1-based row. The list is newest first, so id 1 is on row 2 and id 2
  // on row 1; an unknown id gives -1.
  EXPECT_EQ(v->LinhaVotacaoNaTabela(1), 2);
  EXPECT_EQ(v->LinhaVotacaoNaTabela(2), 1);
  EXPECT_EQ(v->LinhaVotacaoNaTabela(9), -1);
  Atual.VotacaoAtualId = 1;
  Atual.VotacaoAtualStatus = TStatusVotacao::EmVotacao;
  // Rewrites the status cell of the current election's row. A status value with no label is shown
  // as its number, "5" here.
  v->AtualizarLinhaVotacaoNaTabela();
  EXPECT_EQ(v->Celula(1, 2), QStringLiteral("Em votação"));
  Atual.VotacaoAtualStatus = StatusDeValor(5);
  v->AtualizarLinhaVotacaoNaTabela();
  EXPECT_EQ(v->Celula(1, 2), QStringLiteral("5"));
  Atual.VotacaoAtualId = 9;
  // With id 9 no row matches, so row 1 keeps its status.
  v->AtualizarLinhaVotacaoNaTabela();
  EXPECT_EQ(v->Celula(1, 1), QStringLiteral("Em configuração"));

  // Sorting by a header keeps the designated election on the highlighted row.
  v->DefinirLinhaAtual(1);
  // Sorting by column 0 puts A first, and the current election still matches the highlighted row.
  v->TabVotacaoHeaderClick(true, 0);
  EXPECT_EQ(v->Celula(0, 1), QStringLiteral("A"));
  EXPECT_EQ(Atual.VotacaoAtualId, v->IdDaLinhaAtual());
}

}  // namespace

namespace {

// A change of one of the screens, driven by its buttons, with a failure of the database at every call in
// turn: the change is stored whole or not at all, a lost change gives exactly one message and the next try
// stores it, a failure after the commit gives at most one message and keeps it.
class TelasFalhas : public Telas {
 public:
  // The SetUp and TearDown steps in one call, so one test can start again from a new database for
  // each try. The window goes first because the screens use Dtm, and w is left null so the next
  // Abrir or TearDown does not delete it twice.
  void Reiniciar() {
    delete w;
    w = nullptr;
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
  }
  // The table name is joined into the SQL text; it only ever receives the literal names used in
  // this file.
  qint64 Conta(const char* tabela) { return Int(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)); }
  // One row in each table. In a fresh database each insert gets id 1, which is what the literal
  // foreign keys 1 rely on.
  void VotacaoCompleta() {
    NovaVotacaoDireta(QStringLiteral("Origem"), 0);
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao) "
                        "VALUES (1, 'Presidente', 2, 1, 1, 1)"));
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, nome, numero, legenda) VALUES (1, 'Ana', '10', 'A')"));
    d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (1, 'Turma', 1)"));
    d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento) VALUES (1, 1, 'Bia', '123')"));
  }
};

struct CasoFalha {
  const char* nome;
  std::function<void(TelasFalhas&)> preparar;  // data and screen before the change (no failure yet)
  std::function<void(TelasFalhas&)> agir;      // the user's clicks
  std::function<int(TelasFalhas&)> estado;     // 0 = as before, 1 = the change stored, anything else = partial
  bool abrir = false;                          // the election is opened before the failure is armed
};

}  // namespace

// estado returns 0 when the data is as before, 1 when the change is stored whole, and anything
// else when it is partial.
TEST_F(TelasFalhas, CadaEscritaFalhandoEmCadaChamadaGuardaTudoOuNada) {
  const CasoFalha casos[] = {
      {"nova votação",
       [](TelasFalhas&) {},
       [](TelasFalhas& t) {
         t.Clicar(t.v->Bvadicionar);
         t.v->EvotTitulo->setText(QStringLiteral("Conselho"));
         t.Clicar(t.v->Bvsalvar);
       },
       [](TelasFalhas& t) { return static_cast<int>(t.Int(QStringLiteral("SELECT COUNT(*) FROM votacao"))); }},
      {"edição da votação",
       [](TelasFalhas& t) { t.NovaVotacaoDireta(QStringLiteral("Antes"), 0); },
       [](TelasFalhas& t) {
         t.Clicar(t.v->Bveditar);
         t.v->EvotTitulo->setText(QStringLiteral("Depois"));
         t.Clicar(t.v->Bvsalvar);
       },
       [](TelasFalhas& t) {
         const qint64 depois = t.Int(QStringLiteral("SELECT COUNT(*) FROM votacao WHERE titulo_votacao = 'Depois'"));
         const qint64 antes = t.Int(QStringLiteral("SELECT COUNT(*) FROM votacao WHERE titulo_votacao = 'Antes'"));
         // Example: after a clean edit, "Depois" is found once and "Antes" is gone, giving 1. Both
         // found, or neither found, gives 2.
         return depois == 1 && antes == 0 ? 1 : (antes == 1 && depois == 0 ? 0 : 2);
       }},
      {"duplicação",
       [](TelasFalhas& t) { t.VotacaoCompleta(); },
       [](TelasFalhas& t) {
         t.Clicar(t.v->Bvduplicar);
         t.Clicar(t.v->Bvsalvar);
       },
       [](TelasFalhas& t) {
         const qint64 n[] = {t.Conta("votacao"), t.Conta("cargo"), t.Conta("concorrente"), t.Conta("grupo"),
                             t.Conta("eleitor")};
         bool todos1 = true, todos2 = true;
         for (qint64 x : n) {
           todos1 = todos1 && x == 1;
           todos2 = todos2 && x == 2;
         }
         // All five counts at 1 means nothing was copied, and all at 2 means one copy of
         // everything. Any mix, such as a copied election without its voter, counts as partial.
         return todos1 ? 0 : (todos2 ? 1 : 2);
       }},
      {"novo cargo",
       [](TelasFalhas& t) {
         t.NovaVotacaoDireta(QStringLiteral("V"), 0);
       },
       [](TelasFalhas& t) {
         t.NovoCargoPelaTela(QStringLiteral("Presidente"), 1);
       },
       [](TelasFalhas& t) { return static_cast<int>(t.Conta("cargo")); }, true},
      {"exclusão de cargo com concorrente",
       [](TelasFalhas& t) { t.VotacaoCompleta(); },
       [](TelasFalhas& t) {
         t.dlg.d.respostas = {1};
         t.Clicar(t.c->Bcarapagar);
       },
       [](TelasFalhas& t) {
         const qint64 cargos = t.Conta("cargo"), concorrentes = t.Conta("concorrente");
         // The position and its candidate must go together: both still there gives 0, both gone
         // gives 1.
         return cargos == 1 && concorrentes == 1 ? 0 : (cargos == 0 && concorrentes == 0 ? 1 : 2);
       }, true},
      {"novo concorrente",
       [](TelasFalhas& t) {
         t.VotacaoCompleta();
         // The seeded candidate is removed so the count goes from 0 to 1 only through the screen.
         t.d->E(QStringLiteral("DELETE FROM concorrente"));
       },
       [](TelasFalhas& t) {
         t.NovoConcorrentePelaTela(QStringLiteral("Caio"), QStringLiteral("22"));
       },
       [](TelasFalhas& t) { return static_cast<int>(t.Conta("concorrente")); }, true},
  };
  TelasFalhas& f = *this;
  // Each call fails alone, and then also undoing the whole open transaction as the engine does on a
  // full disk (a log line failing that way must not leave the rest of the change to commit alone).
  for (const bool desfazTudo : {false, true})
  for (const auto& caso : casos) {
    // n is the database call that fails. The loop tries n = 1, 2, 3 and so on, and stops at the
    // first try whose change made fewer than n calls, since that try never hit the failure and
    // must have stored the change.
    for (int n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << caso.nome << ", falha na chamada " << n << (desfazTudo ? ", desfazendo tudo" : ""));
      f.Reiniciar();
      caso.preparar(f);
      f.Abrir();
      if (caso.abrir) f.Clicar(f.v->Bvabrir);
      f.dlg.d.linhas.clear();
      // Armed only after preparation, start-up and any opening, so only the clicks of agir can
      // meet the failure. It is disarmed again before the checks so their own queries run
      // normally.
      FalharChamadaDoBanco(n, desfazTudo);
      caso.agir(f);
      const bool falhou = ChamadasDoBanco() >= n;
      FalharChamadaDoBanco(0);
      // Failure reports: the database message and the standard error box.
      int mensagens = f.dlg.d.Contar(QStringLiteral("erro"));
      for (const auto& l : f.dlg.d.linhas)
        if (l.tipo == QLatin1String("mensagem") && l.textos.value(0).startsWith(QLatin1String("MSG C03"))) ++mensagens;
      // Every dialog text is scanned so that text from the engine never reaches the user.
      for (const auto& l : f.dlg.d.linhas)
        for (const QString& t : l.textos) EXPECT_FALSE(t.contains(QStringLiteral("I/O"))) << "the engine's text reached the user";
      const int estado = caso.estado(f);
      // A partial change stops the whole test, since later tries would build on it.
      ASSERT_TRUE(estado == 0 || estado == 1) << "a partial change was stored";
      if (!falhou) {
        EXPECT_EQ(estado, 1);
        break;
      }
      // The change was lost, so it must be reported exactly once. Every report is listed when the
      // count is wrong, to show which dialogs came up.
      if (estado == 0) {
        EXPECT_EQ(mensagens, 1) << "a lost change is reported once";
        if (mensagens != 1)
          for (const auto& l : f.dlg.d.linhas) ADD_FAILURE() << l.tipo.toStdString() << ": " << l.textos.join(" / ").toStdString();
        EXPECT_TRUE(f.dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03")));
        // The next try goes through, with no further message about the failure.
        f.dlg.d.linhas.clear();
        // Any form left open by the failed try is cancelled, so agir can click add or edit again;
        // Clicar asserts those buttons are enabled.
        for (TTelaBase* tela : f.w->Telas())
          if (tela->EdicaoAberta()) tela->CancelarEdicao();
        caso.agir(f);
        EXPECT_EQ(caso.estado(f), 1) << "the retry stores the change";
        EXPECT_FALSE(f.dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03")));
      } else {
        EXPECT_LE(mensagens, 1) << "a failure after the commit is reported at most once";
        if (mensagens > 1)
          for (const auto& l : f.dlg.d.linhas) ADD_FAILURE() << l.tipo.toStdString() << ": " << l.textos.join(" / ").toStdString();
      }
    }
  }
  // Leaves a fresh module with no window, so TearDown's deletes apply to it.
  f.Reiniciar();
}


namespace {

// The header as drawn: laid out through a grab, its sections against the visible width of the row.
void EsperarCabecalhoCheio(QTableWidget* g) {
  // The grab lays out and paints the grid, so the header sizes checked below are the drawn ones.
  // Equal header and viewport widths mean the sections fill the row, and a horizontal maximum of 0
  // means no column runs past it.
  SCOPED_TRACE(g->objectName().toStdString());
  g->grab();
  const QHeaderView* h = g->horizontalHeader();
  EXPECT_EQ(h->length(), h->viewport()->width()) << "the header stops short of the grid's right edge";
  EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << "the columns overflow the row";
}

// Contrast ratio of the first header title against its section's background, read from the drawn
// pixels (the section's separator lines left out).
double ContrasteDoTitulo(QTableWidget* g) {
  // The region skips the section's edges so separator lines are not counted. For a 30-pixel-high
  // header image it spans rows 2 to 26, and a 100-pixel section at x0 = 0 spans columns 1 to 96.
  QHeaderView* h = g->horizontalHeader();
  const QImage img = h->grab().toImage();
  const int x0 = h->sectionViewportPosition(0);
  const QRect dentro(x0 + 1, 2, h->sectionSize(0) - 4, img.height() - 5);
  std::vector<double> lum;
  for (int y = dentro.top(); y <= dentro.bottom(); ++y)
    for (int x = dentro.left(); x <= dentro.right(); ++x)
      lum.push_back(LuminanciaRelativa(QColorParaCor(img.pixelColor(x, y))));
  if (lum.empty()) return 0;
  // After sorting, the median luminance is taken as the background. The title is the darkest or
  // the lightest pixel, whichever gives the larger ratio, so both dark text on light and light
  // text on dark are measured.
  std::sort(lum.begin(), lum.end());
  const double fundo = lum[lum.size() / 2];  // most of a section is background
  return std::max(RazaoContraste(fundo, lum.front()), RazaoContraste(fundo, lum.back()));
}

}  // namespace

TEST_F(Telas, CabecalhosDasGradesPreenchemALinhaETitulosLegiveis) {
  Abrir();
  QTableWidget* lista = v->TabVotacao;

  // The first screen: no election yet, the list disabled and empty.
  ASSERT_FALSE(lista->isEnabled());
  EsperarCabecalhoCheio(lista);
  const double desabilitada = ContrasteDoTitulo(lista);

  // More elections than the list shows: a vertical scroll bar, and still no horizontal one.
  for (int i = 1; i <= 30; ++i) NovaVotacaoDireta(QStringLiteral("Votação %1").arg(i), i == 30 ? 0 : 2);
  // Reloads the list from the database, since these rows were inserted after start-up.
  v->listavotacao();
  ASSERT_TRUE(lista->isEnabled());
  lista->grab();
  EXPECT_TRUE(lista->verticalScrollBar()->maximum() > 0);
  EsperarCabecalhoCheio(lista);
  const double habilitada = ContrasteDoTitulo(lista);

  // The other screens' grids, with the newest election open.
  Clicar(v->Bvabrir);
  std::vector<QTableWidget*> outras = {c->TabCargo, k->TabConcorrente, w->TelaGrupos->TabGrupo,
                                       w->TelaEleitores->TabEleitor, w->TelaResultados->TabResultado};
  for (QTableWidget* g : outras) EsperarCabecalhoCheio(g);
  const double cargos = ContrasteDoTitulo(c->TabCargo);

  // The positions grid's titles must reach a contrast ratio of 4.5, and both list states must come
  // within 95% of it.
  EXPECT_GE(cargos, 4.5);
  EXPECT_GE(habilitada, 0.95 * cargos);
  EXPECT_GE(desabilitada, 0.95 * cargos) << "the empty list's titles are pale: " << desabilitada << " against "
                                         << cargos;
}
