/*
 * Runs the Votações panel: a table of every stored election with its status, date, vote count and
 * hidden id and colour, buttons to create, edit, duplicate, delete and open one, and a form laid
 * over the table for entering the title, planned date, colour and copy options. The table rows are
 * numbered from 1 by the grid helpers; the Qt row is one less. Selecting a row sets
 * Atual.VotacaoAtualId, which the form and the Abrir button then act on. Opening an election loads
 * it into every screen of the main window, and FecharVotacao empties them again.
 */
#include "admin/tela_votacoes.h"
#include "admin/tela_materiais.h"

#include "admin/tela_resultados.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include "visual/flexiswitch.h"
#include "admin/tela_cargos.h"
#include "admin/tela_eleitores.h"
#include "admin/tela_grupos.h"
#include "admin/tela_concorrentes.h"
#include "admin/uformulario.h"
#include "admin/ugrade.h"
#include "admin/uatualizacao_tela.h"
#include "admin/umain.h"
#include "admin/ucomunica.h"
#include "visual/uvisual.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/urelogio.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "core/udat.h"
#include "core/uvotacoes.h"
#include "online/ubridgerec.h"

// The colour swatch of the election form: a rounded rectangle in the chosen colour; a click opens the
// colour dialog.
class TRetanguloCor : public QWidget {
 public:
  // The hand cursor marks the swatch as clickable, since nothing else on it looks like a button.
  TRetanguloCor(QWidget* pai, TTelaVotacoes* tela) : QWidget(pai), tela_(tela) {
    setObjectName(QStringLiteral("RetanguloCor"));
    setCursor(Qt::PointingHandCursor);
  }
  // Starts as clNone, which paints no fill; GerarRetanguloCor gives it a real colour before it is
  // shown in the form.
  TColor Cor = clNone;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The corners outside the rounded shape take the parent's window colour so the swatch blends
    // into the form; white is used when there is no parent.
    p.fillRect(rect(), parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(Qt::white));
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
    p.setBrush(CorParaQColor(Cor));
    // Inset by one pixel on each side so the one-pixel grey border is not clipped at the widget's
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Only a left-button release that is still inside the swatch opens the dialog, so dragging off
    // it cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
      Protegido([this] { tela_->RetanguloCorClick(); }, "RetanguloCorClick");
  }

 private:
  TTelaVotacoes* tela_;
};

TTelaVotacoes::TTelaVotacoes(TFmain* fmain, QWidget* painel)
    : TTelaBase(fmain, painel, "TelaVotacoes"), Pvot(painel) {
  // The controls must exist before the grid and form are registered with the base class, which
  // receives pointers to them.
  CriarControles();
  DefinirGrade(TabVotacao, 4);
  DefinirFormulario(PvotAdi);
}

void TTelaVotacoes::CriarControles() {
  QWidget* p = Pvot;
  Lvot1 = CriarRotulo(p, "Lvot1", QStringLiteral("Lista de votações"), 20, 104, 300, 22);
  Lvot2 = CriarRotulo(p, "Lvot2", QStringLiteral("Inserção"), 612, 104, 200, 22);
  Lvot = CriarRotulo(p, "Lvot", QStringLiteral("Votação"), 612, 330, 200, 22);
  RotulosEmNegrito({Lvot1, Lvot2, Lvot});

  // Six columns: title, status, date, votes, then the id and colour, which are hidden and only
  // read by code.
  TabVotacao = new QTableWidget(0, 6, p);
  TabVotacao->setObjectName(QStringLiteral("TabVotacao"));
  TabVotacao->setProperty("Tag", 1);
  TabVotacao->setGeometry(20, 130, 572, 470);
  TabVotacao->setHorizontalHeaderLabels({QStringLiteral("Título"), QStringLiteral("Status"), QStringLiteral("Data"),
                                         QStringLiteral("Votos"), QStringLiteral("Id"), QStringLiteral("Cor")});
  // Widths for this program's font: the title, the whole status text and the date fit.
  ConfigurarGrade(TabVotacao, {250, 125, 95, 70, 0, 0});
  // Column 4 holds the election id that selection, lookup by id and saving depend on.
  TabVotacao->setColumnHidden(4, true);
  TabVotacao->setColumnHidden(5, true);
  // Stays disabled until listavotacao finds at least one election.
  TabVotacao->setEnabled(false);
  connect(TabVotacao, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna, int, int) {
    // Qt reports row -1 when the selection is cleared; that case is skipped, and other rows are
    // shifted by one to the 1-based numbering the grid helpers use.
    if (linha >= 0) Protegido([&] { TabVotacaoSelection(coluna, linha + 1); }, "TabVotacaoSelection");
  });
  connect(TabVotacao->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int i) { Protegido([&] { TabVotacaoHeaderClick(true, i); }, "TabVotacaoHeaderClick"); });

  Bvadicionar = CriarBotao(p, "Bvadicionar", QStringLiteral("Nova Votação"), 612, 130, 200, 40);
  Bveditar = CriarBotao(p, "Bveditar", QStringLiteral("Editar"), 612, 178, 200, 40);
  Bvduplicar = CriarBotao(p, "Bvduplicar", QStringLiteral("Duplicar"), 612, 226, 200, 40);
  Bvexcluir = CriarBotao(p, "Bvexcluir", QStringLiteral("Excluir"), 612, 274, 200, 40);
  Bvabrir = CriarBotao(p, "Bvabrir", QStringLiteral("Abrir"), 612, 356, 200, 48);
  Bshare = CriarBotao(p, "Bshare", QStringLiteral("Compartilhar"), 612, 560, 200, 40);
  // The three buttons share one handler that tells them apart by the button passed in.
  for (QPushButton* b : {Bvadicionar, Bveditar, Bvduplicar})
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BvadicionarClick(b); }, "BvadicionarClick"); });
  connect(Bvexcluir, &QPushButton::clicked, this, [this] { Protegido([&] { BvexcluirClick(); }, "BvexcluirClick"); });
  connect(Bvabrir, &QPushButton::clicked, this, [this] { Protegido([&] { BicomecarClick(); }, "BicomecarClick"); });
  connect(Bshare, &QPushButton::clicked, this, [this] { Protegido([&] { fmain_->Abrirlink(Bshare); }, "Abrirlink"); });
  // These four act on a selected election, so they stay off until the list has rows.
  for (QPushButton* b : {Bveditar, Bvduplicar, Bvexcluir, Bvabrir}) DesabilitarBotao(b);

  // The election form, over the list while it is open.
  PvotAdi = new QFrame(p);
  PvotAdi->setObjectName(QStringLiteral("PvotAdi"));
  PvotAdi->setGeometry(20, 120, 584, 490);
  PvotAdi->setAutoFillBackground(true);
  PvotAdi->setFrameShape(QFrame::StyledPanel);
  Ltitulo = CriarRotulo(PvotAdi, "Ltitulo", QStringLiteral("Título"), 20, 20, 200, 20);
  EvotTitulo = new QLineEdit(PvotAdi);
  EvotTitulo->setObjectName(QStringLiteral("EvotTitulo"));
  LimitarCampoInteiro(EvotTitulo, 40);
  EvotTitulo->setGeometry(20, 42, 460, 28);
  Lvotdata1 = CriarRotulo(PvotAdi, "Lvotdata1", QStringLiteral("Cor"), 500, 20, 80, 20);
  Lvotdata = CriarRotulo(PvotAdi, "Lvotdata", QStringLiteral("Data Prevista"), 20, 82, 200, 20);
  Evotdata = new QDateEdit(PvotAdi);
  Evotdata->setObjectName(QStringLiteral("Evotdata"));
  Evotdata->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  Evotdata->setCalendarPopup(true);
  Evotdata->setGeometry(20, 104, 160, 28);
  Evotdata->setDate(HojeLocal());

  Pconfig = new QFrame(PvotAdi);
  Pconfig->setObjectName(QStringLiteral("Pconfig"));
  Pconfig->setGeometry(20, 150, 560, 96);
  Pconfig->setFrameShape(QFrame::StyledPanel);
  Lconfig1 = CriarRotulo(Pconfig, "Lconfig1", QStringLiteral("Configurações da Urna"), 12, 8, 400, 20);
  // Whether the new election reuses the booth settings of an earlier one; it is only offered for a
  // new or duplicated election.
  Cvoturna = new TFlexiSwitch(Pconfig, QStringLiteral("Cvoturna"));
  Cvoturna->setObjectName(QStringLiteral("Cvoturna"));
  Cvoturna->setGeometry(12, 44, 50, 26);
  Lconfig2 = CriarRotulo(Pconfig, "Lconfig2",
                    QStringLiteral("Usar a mesma configuração da urna da última votação realizada (tela, modo voz, "
                                   "dispositivos e monitores)"),
                    72, 34, 476, 48);
  Lconfig2->setWordWrap(true);
  Pconfig->hide();

  Pduplicar = new QFrame(PvotAdi);
  Pduplicar->setObjectName(QStringLiteral("Pduplicar"));
  Pduplicar->setGeometry(20, 258, 560, 90);
  Pduplicar->setFrameShape(QFrame::StyledPanel);
  Lduplicar = CriarRotulo(Pduplicar, "Lduplicar", QStringLiteral("Duplicar"), 12, 8, 200, 20);
  // Builds one copy switch with its label 56 pixels to its right, and hands the label back through
  // the reference argument.
  auto chave = [this](const char* nome, const char* rotulo, const QString& texto, int x, QLabel*& l) {
    auto* s = new TFlexiSwitch(Pduplicar, QString::fromLatin1(nome));
    s->setObjectName(QString::fromLatin1(nome));
    s->setGeometry(x, 44, 50, 26);
    l = CriarRotulo(Pduplicar, rotulo, texto, x + 56, 44, 80, 26);
    return s;
  };
  FScargo = chave("FScargo", "LFScargo", QStringLiteral("Cargos"), 12, LFScargo);
  Fsconcorrente = chave("Fsconcorrente", "LFsconcorrente", QStringLiteral("Concorrentes"), 148, LFsconcorrente);
  FSgrupo = chave("FSgrupo", "LFSgrupo", QStringLiteral("Grupos"), 290, LFSgrupo);
  FSeleitor = chave("FSeleitor", "LFSeleitor", QStringLiteral("Eleitores"), 420, LFSeleitor);
  LFsconcorrente->setFixedWidth(90);
  // The switches are tied in pairs: candidates need positions, and voters need groups. Turning
  // positions off turns candidates off, turning candidates on turns positions on, and groups and
  // voters follow the same rule.
  connect(FScargo, &QAbstractButton::toggled, this, [this] { Protegido([&] { FScargoDirection(); }); });
  connect(Fsconcorrente, &QAbstractButton::toggled, this, [this] { Protegido([&] { FsconcorrenteDirection(); }); });
  connect(FSgrupo, &QAbstractButton::toggled, this, [this] { Protegido([&] { FSgrupoDirection(); }); });
  connect(FSeleitor, &QAbstractButton::toggled, this, [this] { Protegido([&] { FSeleitorChange(); }); });
  Pduplicar->hide();

  Bvsalvar = CriarBotao(PvotAdi, "Bvsalvar", QStringLiteral("Salvar"), 20, 420, 150, 44);
  Bvcancelar = CriarBotao(PvotAdi, "Bvcancelar", QStringLiteral("Cancelar"), 182, 420, 150, 44);
  connect(Bvsalvar, &QPushButton::clicked, this, [this] { Protegido([&] { BvsalvarClick(); }, "BvsalvarClick"); });
  connect(Bvcancelar, &QPushButton::clicked, this, [this] { Protegido([&] { BvcancelarClick(); }, "BvcancelarClick"); });
  // The form stays hidden until one of the insert buttons opens it.
  PvotAdi->hide();
}

// Leaves the panel with no rows and no button that needs a selection.
void TTelaVotacoes::IniciarVazia() {
  for (QPushButton* b : {Bveditar, Bvabrir, Bvexcluir, Bvduplicar}) DesabilitarBotao(b);
  ZeraTab(TabVotacao);
}

// ---- Listing and selection ---------------------------------------------------------------------------

void TTelaVotacoes::listavotacao() {
  // Rebuilds the table from the database each time, so the rows always match what is stored.
  ZeraTab(TabVotacao);
  const auto linhas = ListarLinhasVotacoes();
  {
    // Signals are blocked while the cells are filled so that no row change is reported and treated
    // as a selection for a half-filled row.
    const QSignalBlocker bloqueio(TabVotacao);
    TabVotacao->setRowCount(static_cast<int>(linhas.size()));
    int r = 1;
    for (const auto& l : linhas) {
      DefinirCelula(TabVotacao, 0, r, l.titulo);
      DefinirCelula(TabVotacao, 1, r, l.statusTexto, l.status);
      DefinirCelula(TabVotacao, 2, r, l.data);
      DefinirCelulaNumero(TabVotacao, 3, r, l.votos);
      DefinirCelulaNumero(TabVotacao, 4, r, l.id);
      // The colour cell keeps the numeric value as data, which CorDaLinha reads back; clNone is
      // written as empty text.
      DefinirCelula(TabVotacao, 5, r, l.cor == clNone ? QString() : QString::number(l.cor), QVariant::fromValue<qint64>(l.cor));
      ++r;
    }
  }
  // Below 2 counts as no elections: the current id is cleared and every button that needs a
  // selection is turned off.
  if (RowCount() < 2) {
    Atual.VotacaoAtualId = 0;
    Lvot->setEnabled(false);
    TabVotacao->setEnabled(false);
    for (QPushButton* b : {Bvabrir, Bveditar, Bvduplicar, Bvexcluir}) DesabilitarBotao(b);
    return;
  }
  Lvot->setEnabled(true);
  TabVotacao->setEnabled(true);
  for (QPushButton* b : {Bvabrir, Bveditar, Bvduplicar, Bvexcluir}) HabilitarBotao(b);
  OrdenarGrade(TabVotacao, 4, true, 2);
  {
    const QSignalBlocker bloqueio(TabVotacao);
    // Picks the first row when none is highlighted, with signals blocked; the current id is
    // therefore read from the row directly below.
    if (TabVotacao->currentRow() < 0) TabVotacao->setCurrentCell(0, 0);
  }
  Atual.VotacaoAtualId = IdDaLinhaAtual();
  EstilizarBotaoPadrao(Bvadicionar);
  CorAbrir();
}

void TTelaVotacoes::TabVotacaoSelection(int, int linha) {
  // Ignores rows outside the data rows, such as a stale index left after the list was emptied.
  if (linha < 1 || linha >= RowCount()) return;
  Atual.VotacaoAtualId = IdNaLinha(linha);
  Atual.VotacaoAtualTitulo = Celula(0, linha);
  CorAbrir();
}

void TTelaVotacoes::TabVotacaoHeaderClick(bool ehColuna, int indice) {
  OrdenarGrade(TabVotacao, indice, ehColuna, 0);
  // The highlighted row now holds another election: it is the one designated.
  if (LinhaAtual() > 0) TabVotacaoSelection(0, LinhaAtual());
}

namespace {
// The colour a row carries (clNone when none).
TColor CorDaLinha(const QTableWidget* grade, int linha) {
  // An empty or invalid cell value means the row has no colour.
  const QVariant v = DadoCelula(grade, 5, linha);
  return v.isValid() ? static_cast<TColor>(v.toLongLong()) : clNone;
}
}  // namespace

void TTelaVotacoes::CorAbrir() {
  // Without a highlighted row, the Abrir button and the current colour are left unchanged.
  if (LinhaAtual() > 0) {
    Atual.VotacaoAtualCor = CorDaLinha(TabVotacao, LinhaAtual());
    EstilizarBotaoCor(Bvabrir, Atual.VotacaoAtualCor);
  }
}

// Finds the row whose hidden id column holds the given id; a result below 1 means that election is
// not listed.
int TTelaVotacoes::LinhaVotacaoNaTabela(qint64 id) const { return LinhaDoId(TabVotacao, 4, id); }

void TTelaVotacoes::AtualizarLinhaVotacaoNaTabela() {
  const int r = LinhaVotacaoNaTabela(Atual.VotacaoAtualId);
  // The current election may no longer be listed, in which case nothing is updated.
  if (r < 1) return;
  // The status cell gets both its text and its numeric value, which BvadicionarClick reads back to
  // decide which fields can be edited.
  const qint32 status = ValorDeStatus(Atual.VotacaoAtualStatus);
  DefinirCelula(TabVotacao, 1, r, TextoStatusVotacao(status), status);
  // The booth stored votes (and a closed election has its end date): the row shows them as the
  // database holds them, as a fresh listing would. A failed read was already shown and logged by the
  // query helper; the row then keeps its other cells.
  TLinhaVotacao guardada;
  bool lida = false;
  // A failed read only leaves the date and vote cells as they were; the status cell has already
  // been updated.
  try {
    lida = LerLinhaVotacao(Atual.VotacaoAtualId, guardada);
  } catch (...) {
  }
  if (lida) {
    DefinirCelula(TabVotacao, 2, r, guardada.data);
    DefinirCelulaNumero(TabVotacao, 3, r, guardada.votos);
  }
  TabVotacao->viewport()->update();
}

// ---- The election form ---------------------------------------------------------------------------------

void TTelaVotacoes::BvadicionarClick(QObject* sender) {
  // Exactly one of the three flags is true, according to which of the three buttons sent the
  // click.
  const bool novo = sender == Bvadicionar;
  const bool editar = sender == Bveditar;
  const bool duplicar = sender == Bvduplicar;
  if (novo || duplicar) {
    // Creating or duplicating stops when the update check does not pass; editing skips that check.
    if (!VerificarAtualizacao(fmain_ ? fmain_->Bupdate : nullptr)) return;
    QCoreApplication::processEvents();
    IniciarComunicados(QStringLiteral("new_vote"));
  }
  // Every list button is off while the form is open; BvcancelarClick turns them back on.
  for (QPushButton* b : {Bvduplicar, Bvexcluir, Bvabrir, Bveditar, Bvadicionar}) DesabilitarBotao(b);

  Atual.VotacaoAtualCor = clNone;
  EvotTitulo->setEnabled(true);
  EvotTitulo->clear();
  Evotdata->setEnabled(true);
  Evotdata->setDate(HojeLocal());
  Pconfig->setEnabled(false);
  Pconfig->show();
  // The reuse switch starts off and disabled; it is turned on further down only when a
  // configuration to reuse has been found.
  if (fmain_) fmain_->FlexiPsiu(Cvoturna, 0);
  else Cvoturna->setChecked(false);
  Cvoturna->setEnabled(false);
  Lconfig1->setEnabled(false);
  Lconfig2->setEnabled(false);
  Lvotdata->setText(QStringLiteral("Data Prevista"));

  if (novo) {
    Atual.VotacaoAtualId = 0;
    TConfiguracaoUrna base;
    // The voter identification setting already held is carried over, so reading the last closed
    // election's settings does not change it.
    base.identifica_eleitor = ConfiguracaoUrnaBase.identifica_eleitor;
    // The reuse option is only offered when an earlier closed election's booth settings could be
    // read.
    if (LerConfiguracaoUltimaEncerrada(base)) {
      ConfiguracaoUrnaBase = base;
      Pconfig->setEnabled(true);
    }
  }
  const int linha = LinhaAtual();
  // Editing and duplicating start from the highlighted row's title, colour and date; a date cell
  // that does not parse leaves today's date.
  if ((editar || duplicar) && linha > 0) {
    EvotTitulo->setText(Celula(0, linha));
    Atual.VotacaoAtualCor = CorDaLinha(TabVotacao, linha);
    const QDate data = QDate::fromString(Celula(2, linha), QStringLiteral("dd/MM/yyyy"));
    if (data.isValid()) Evotdata->setDate(data);
  }
  if (editar && linha > 0) {
    const TStatusVotacao status = StatusDeValor(DadoCelula(TabVotacao, 1, linha).toLongLong());
    // A closed election keeps its date, which the label now calls the date it was held.
    if (status == TStatusVotacao::Encerrada) {
      Evotdata->setEnabled(false);
      Lvotdata->setText(QStringLiteral("Data Realizada"));
    }
    // The title can only be changed while the election is still being configured.
    if (status != TStatusVotacao::EmConfiguracao) EvotTitulo->setEnabled(false);
  }
  if (duplicar) {
    // The source id is kept because the current id is reset to 0 below, which makes Salvar insert
    // a new election.
    VotacaoOrigemDuplicacao = Atual.VotacaoAtualId;
    Pconfig->setEnabled(true);
    Evotdata->setDate(HojeLocal());
    Pduplicar->show();
    // For example, a source titled Grêmio becomes Grêmio_cópia.
    EvotTitulo->setText(EvotTitulo->text() + QStringLiteral("_cópia"));
    for (TFlexiSwitch* s : {Fsconcorrente, FScargo, FSgrupo, FSeleitor}) s->setChecked(true);
    TConfiguracaoUrna base;
    if (LerConfiguracaoVotacao(VotacaoOrigemDuplicacao, base)) ConfiguracaoUrnaBase = base;
    // With the id at 0, BvsalvarClick takes the insert path.
    Atual.VotacaoAtualId = 0;
  }
  // Turns the reuse switch on whenever there is a configuration to reuse, so reusing it is the
  // default.
  if (Pconfig->isEnabled()) {
    Lconfig1->setEnabled(true);
    Lconfig2->setEnabled(true);
    Cvoturna->setEnabled(true);
    Cvoturna->setChecked(true);
  }
  GerarRetanguloCor();
  MostrarFormulario({TabVotacao, Lvot, Lvot1, Lvot2});
  if (EvotTitulo->isEnabled()) EvotTitulo->setFocus();
}

void TTelaVotacoes::GerarRetanguloCor() {
  // The swatch is made on first use and then kept and reused.
  if (!RetanguloCor) {
    RetanguloCor = new TRetanguloCor(PvotAdi, this);
    RetanguloCor->setGeometry(500, 45, 80, 20);
    RetanguloCor->show();
  }
  // An election with no colour is shown, and saved, in blue.
  if (Atual.VotacaoAtualCor == clNone) Atual.VotacaoAtualCor = CorAzul;
  RetanguloCor->Cor = Atual.VotacaoAtualCor;
  RetanguloCor->update();
}

void TTelaVotacoes::RetanguloCorClick() {
  const QColor inicio = CorParaQColor(RetanguloCor ? RetanguloCor->Cor : Atual.VotacaoAtualCor);
  QColor escolhida;
  // When the EscolherCor hook is set it picks the colour in place of the dialog.
  if (EscolherCor) {
    escolhida = EscolherCor(inicio);
  } else {
    if (!DialogoCor) {  // made on first use, kept for the life of the window
      DialogoCor = new QColorDialog(fmain_);
      DialogoCor->setObjectName(QStringLiteral("DialogoCor"));
      DialogoCor->setOption(QColorDialog::DontUseNativeDialog, true);
    }
    DialogoCor->setCurrentColor(inicio);
    if (DialogoCor->exec() == QDialog::Accepted) escolhida = DialogoCor->currentColor();
  }
  // A cancelled dialog leaves the colour invalid, so the current colour stays.
  if (!escolhida.isValid()) return;
  Atual.VotacaoAtualCor = QColorParaCor(escolhida);
  if (RetanguloCor) {
    RetanguloCor->Cor = Atual.VotacaoAtualCor;
    RetanguloCor->update();
  }
}

// Turning positions off also turns candidates off, since candidates cannot be copied without their
// positions.
void TTelaVotacoes::FScargoDirection() {
  if (!FScargo->isChecked()) Fsconcorrente->setChecked(false);
}
void TTelaVotacoes::FsconcorrenteDirection() {
  // Copying candidates turns on copying positions.
  if (Fsconcorrente->isChecked()) FScargo->setChecked(true);
}
void TTelaVotacoes::FSgrupoDirection() {
  // Turning groups off also turns voters off.
  if (!FSgrupo->isChecked()) FSeleitor->setChecked(false);
}
void TTelaVotacoes::FSeleitorChange() {
  // Copying voters turns on copying groups.
  if (FSeleitor->isChecked()) FSgrupo->setChecked(true);
}

void TTelaVotacoes::BvsalvarClick() {
  // A title made only of spaces counts as empty and is rejected before anything is written.
  if (EvotTitulo->text().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Preencha o título"));
    EvotTitulo->setFocus();
    return;
  }
  int linha = 1;
  qint64 novoId = 0;
  try {
    // A nonzero current id means the form edits an existing election; 0 means a new or duplicated
    // one.
    if (Atual.VotacaoAtualId != 0) {
      AtualizarVotacao(Atual.VotacaoAtualId, EvotTitulo->text(), Evotdata->date(), Atual.VotacaoAtualCor);
      linha = LinhaAtual();
    } else {
      TNovaVotacao n;
      n.titulo = EvotTitulo->text();
      n.data = Evotdata->date();
      n.cor = Atual.VotacaoAtualCor;
      n.usarConfiguracao = Cvoturna->isChecked();
      // The copy panel is only visible when the form was opened with Duplicar, so its visibility
      // marks a duplicate.
      n.duplicar = !Pduplicar->isHidden();
      n.base = ConfiguracaoUrnaBase;
      n.origem = VotacaoOrigemDuplicacao;
      n.opcoes = {FScargo->isChecked(), Fsconcorrente->isChecked(), FSgrupo->isChecked(), FSeleitor->isChecked()};
      novoId = InserirVotacao(n);
      // After an insert, row 1 is the one selected once the list is rebuilt.
      linha = 1;
      try {
        BridgeLog_VotacaoCriada(QueryLogDtm(), TransDtm(), novoId);
      } catch (...) {
        // The usage event never stops the election from being created.
      }
    }
  } catch (const ErroRegra& e) {
    // A rule error is shown on the title field and the form stays open; other exceptions pass on
    // to the Protegido wrapper.
    MostrarErroRegra(e, {EvotTitulo});
    return;
  }
  listavotacao();
  DefinirLinhaAtual(linha);
  BvcancelarClick();
  // A new id of 1 is taken as the program's first election and gets a hint on how to open it.
  if (novoId == 1)
    Mensagem(QStringLiteral("Primeira votação criada!"), QStringLiteral("Para configurá-la, clique em Abrir no menu Votação"));
}

void TTelaVotacoes::BvcancelarClick() {
  // Also used after saving to close the form; the selection and list buttons are restored only
  // when there are rows.
  if (RowCount() > 1) {
    if (LinhaAtual() < 1) {
      const QSignalBlocker bloqueio(TabVotacao);
      TabVotacao->setCurrentCell(0, 0);
    }
    Atual.VotacaoAtualId = IdDaLinhaAtual();
    for (QPushButton* b : {Bvabrir, Bveditar, Bvduplicar, Bvexcluir}) HabilitarBotao(b);
    CorAbrir();
  }
  // Both option panels are hidden so that the next opening of the form decides again which of them
  // to show.
  Pconfig->hide();
  Pduplicar->hide();
  EsconderFormulario({TabVotacao, Lvot, Lvot1, Lvot2});
  HabilitarBotao(Bvadicionar);
}

void TTelaVotacoes::BvexcluirClick() {
  // Only an answer of 1 proceeds; any other reply leaves the election as it is.
  if (Confirmar(QStringLiteral("Ao excluir uma votação, cargos, concorrentes, eleitores e resultados são excluídos"),
                QStringLiteral("Tem certeza?")) != 1)
    return;
  const qint64 id = Atual.VotacaoAtualId;
  // The usage event is logged before the deletion, while the id still exists, and its failure
  // never blocks the deletion.
  if (id > 0) {
    try {
      BridgeLog_VotacaoExcluida(QueryLogDtm(), TransDtm(), id);
    } catch (...) {
    }
  }
  ExcluirVotacao(id);
  listavotacao();
  // With no elections left, the insert button is given the dark blue style.
  if (RowCount() < 2) EstilizarBotaoCor(Bvadicionar, CorAzulEscura);
}

void TTelaVotacoes::BicomecarClick() {
  carregarvotacao();
  // The hint is shown once: only after a load that finished, and never again after the ini flag is
  // written.
  if (Atual.TelaCarregada && LerIni(QStringLiteral("Mensagens"), QStringLiteral("AbriV"), QString()) != QLatin1String("1")) {
    Mensagem(QStringLiteral("O menu esquerdo está disponível"), QStringLiteral("Cadastre cargos, concorrentes e configure a urna"),
             QStringLiteral("O cadastro de grupos e eleitores é opcional"));
    GravarIni(QStringLiteral("Mensagens"), QStringLiteral("AbriV"), QStringLiteral("1"));
  }
}

// ---- Loading and unloading the current election ------------------------------------------------------

void TTelaVotacoes::carregarvotacao() {
  // Kept false for the whole load, so the other screens' change handlers skip the values set while
  // filling their controls.
  Atual.TelaCarregada = false;
  Atual.VotacaoAtualStatus = TStatusVotacao::EmVotacao;
  const qint64 id = Atual.VotacaoAtualId;
  // The status is set three times in turn; if a later read throws, the last value read so far
  // remains.
  Atual.VotacaoAtualStatus = StatusDeValor(LerStatusVotacao(id));
  try {
    BridgeLog_ContarVotacaoTocada(id);
  } catch (...) {
  }
  const TDadosVotacao v = LerVotacao(id);
  Atual.VotacaoAtualStatus = StatusDeValor(v.status);
  Atual.VotacaoAtualTitulo = v.titulo;
  Atual.VotacaoAtualCor = v.cor;
  Atual.ResultadoPonderado = false;
  Atual.PercentualSobreTotal = false;

  // Every screen sets its own controls from the election: the booth screen's settings, switches and
  // background, the voter identification, the link switch, the results switches.
  if (fmain_)
    for (TTelaBase* t : fmain_->Telas()) t->CarregarVotacao(v);

  // Positions and groups are listed again for the newly loaded election.
  if (fmain_ && fmain_->TelaCargos) fmain_->TelaCargos->listacargo();
  if (fmain_ && fmain_->TelaGrupos) fmain_->TelaGrupos->listagrupo();
  // By default every group counts.
  if (fmain_ && fmain_->TelaResultados) {
    // Every group is marked and applied, so results count all groups by default.
    fmain_->TelaResultados->MarcarTodosGrupos();
    fmain_->TelaResultados->BaplicarGClick();
  }
  if (fmain_ && fmain_->TelaEleitores) fmain_->TelaEleitores->HouveNovosEleitores(false);
  if (fmain_ && fmain_->TelaMateriais) fmain_->TelaMateriais->carregarlink();

  // Loading is marked finished before the side status and the panel switch, which then act on a
  // fully loaded election.
  Atual.TelaCarregada = true;
  if (!fmain_) return;
  fmain_->StatusLateral();
  // The candidates menu stays off while the election has no position.
  if (fmain_->TelaCargos && fmain_->TelaCargos->RowCount() < 2 && fmain_->Bcon) DesabilitarBotao(fmain_->Bcon);
  // The panel shown after loading follows the status: positions while configuring, the booth while
  // voting, results once closed.
  switch (Atual.VotacaoAtualStatus) {
    case TStatusVotacao::EmConfiguracao:
      fmain_->BCButtonClick(fmain_->Bcar);
      break;
    case TStatusVotacao::EmVotacao:
      fmain_->BCButtonClick(fmain_->Burn);
      break;
    case TStatusVotacao::Encerrada:
      fmain_->BCButtonClick(fmain_->Bres);
      break;
    default:
      break;
  }
}

void TTelaVotacoes::FecharVotacao() {
  if (fmain_) {
    // Every side menu button that needs an open election is turned off.
    for (QPushButton* b : {fmain_->Bcar, fmain_->Bcon, fmain_->Burn, fmain_->Bmat, fmain_->Bres, fmain_->Bele, fmain_->Bgru})
      if (b) DesabilitarBotao(b);
  }
  // Marked unloaded before the other screens are cleared, so their change handlers ignore the
  // resets.
  Atual.TelaCarregada = false;
  CorAbrir();
  // Each other screen empties its grid, switches and combos.
  if (fmain_)
    for (TTelaBase* t : fmain_->Telas())
      if (t != this) t->FecharVotacao();
  if (fmain_ && fmain_->TelaMateriais) fmain_->TelaMateriais->linklimpar();
}

bool TTelaVotacoes::AbrirVotacaoEmAndamento() {
  const qint64 id = IdVotacaoEmAndamento();
  // An id of 0 means no election is in voting, and the caller gets false.
  if (id == 0) return false;
  const int r = LinhaVotacaoNaTabela(id);
  // The 1-based table row becomes Qt row r - 1; signals are blocked so this selection does not
  // change the current election before the id is set.
  if (r > 0) {
    const QSignalBlocker bloqueio(TabVotacao);
    TabVotacao->setCurrentCell(r - 1, 0);
  }
  Atual.VotacaoAtualId = id;
  // The colour and title are read from the row only when the highlighted row really holds this id.
  if (RowCount() > 1 && LinhaAtual() > 0 && IdDaLinhaAtual() == id) {
    // A row without a colour leaves the current one as it is.
    if (const TColor c = CorDaLinha(TabVotacao, LinhaAtual()); c != clNone) Atual.VotacaoAtualCor = c;
    Atual.VotacaoAtualTitulo = Celula(0, LinhaAtual());
  }
  carregarvotacao();
  return true;
}
