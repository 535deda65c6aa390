/*
 * The voters screen lists the voters of the current election in a grid filtered by the group
 * combo, searches it, adds or edits one voter in an overlay form, deletes or moves the selected
 * voters, drives the voter identification switch and imports voters from a CSV file. Every widget
 * signal reaches its handler through Protegido with the handler's name. The handlers share the
 * Atual context (election, selected group and selected voter ids, loading flag, status), and each
 * one that changes the list ends in listaeleitor. That call rebuilds the grid and then calls
 * HouveNovosEleitores to fit the switch to the voter count. The groups screen, reached through
 * fmain_, is kept in step on group selection and on the per-group voter counts.
 */
#include "admin/tela_eleitores.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "visual/flexiswitch.h"
#include "admin/tela_grupos.h"
#include "admin/tela_urna.h"
#include "admin/uformulario.h"
#include "admin/ugrade.h"
#include "admin/umain.h"
#include "admin/usalvar.h"
#include "booth/uconfig_urna.h"
#include "online/ubridgerec.h"
#include "visual/uvisual.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udialogo.h"
#include "core/ueleitores.h"
#include "core/ugrupos.h"
#include "core/uimportacao.h"
#include "core/usys.h"
#include "core/uvotacoes.h"

namespace {

// Grid column with the voter id, given width 0 by ConfigurarGrade; it finds a voter's row again
// after sorting, saving or searching.
constexpr int kColunaId = 3;

// Lower-cases the ASCII letters only, as the search compares.
QString MinusculasAscii(const QString& s) {
  // Only A to Z are folded, so "JOÃO" becomes "joÃo": accented capitals still differ from their
  // lower-case forms in the search.
  QString r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return r;
}

// Opens a report of the import with the computer's program for it; when no program takes it, the
// report stays where it was written, and the message says where that is.
void AbrirRelatorio(const QString& arquivo) {
  // AbrirNoWindows reports whether a program took the file; the message appears only when it
  // returns false.
  if (AbrirNoWindows(arquivo)) return;
  Mensagem(QStringLiteral("Não foi possível abrir o relatório."),
           QStringLiteral("Arquivo: ") + QFileInfo(arquivo).absoluteFilePath(),
           QStringLiteral("Motivo: nenhum programa aceitou abri-lo"));
}

}  // namespace

// Pele is the panel itself; CriarControles must run before DefinirGrade and DefinirFormulario
// because both take widgets it creates.
TTelaEleitores::TTelaEleitores(TFmain* fmain, QWidget* painel)
    : TTelaBase(fmain, painel, "TelaEleitores"), Pele(painel) {
  CriarControles();
  DefinirGrade(TabEleitor, kColunaId);
  DefinirFormulario(Peleadi);
  // The program's own open dialog, as every other one, starting in the user's documents folder.
  EscolherArquivoCsv = [this] {
    return EscolherArquivoParaAbrir(Pele, QStringLiteral("Selecione a lista de eleitores"),
                                    QStringLiteral("Arquivos CSV (*.csv)"), QStandardPaths::DocumentsLocation,
                                    QString());
  };
}

// Clears the grid and leaves edit and delete off, since with no rows there is no voter to act on.
void TTelaEleitores::IniciarVazia() {
  for (QPushButton* b : {Beleditar, Beleexcluir}) DesabilitarBotao(b);
  ZeraTab(TabEleitor);
}

// Zeroing the previous count lets the next HouveNovosEleitores treat any voters it finds as a rise
// from none.
void TTelaEleitores::CarregarVotacao(const TDadosVotacao& v) {
  if (fmain_) fmain_->FlexiPsiu(Checkeleitor, v.identifica_eleitor);
  QtdeEleitoresAnterior = 0;
}

// The combos are cleared under signal blockers so CgruChange and CmgrupoChange do not run against
// a closed election; the switch is set off and left enabled for the next election.
void TTelaEleitores::FecharVotacao() {
  HabilitarBotao(Bcsv);
  if (fmain_) fmain_->FlexiPsiu(Checkeleitor, 0);
  Checkeleitor->setEnabled(true);
  ZeraTab(TabEleitor);
  for (QComboBox* c : {Cmgrupo, Cgru}) {
    const QSignalBlocker bloqueio(c);
    c->clear();
    c->setCurrentIndex(-1);
  }
  QtdeEleitoresAnterior = 0;
}

// Returns whether identification is on. During voting with it on, the CSV, edit and delete buttons
// and the switch are locked; nothing here unlocks them again except the CSV button in
// configuration.
bool TTelaEleitores::StatusLateral(TStatusVotacao status) {
  if (status == TStatusVotacao::EmConfiguracao) HabilitarBotao(Bcsv);
  const bool ligada = Checkeleitor->isChecked();
  if (status == TStatusVotacao::EmVotacao && ligada) {
    for (QPushButton* b : {Bcsv, Beleditar, Beleexcluir}) DesabilitarBotao(b);
    Checkeleitor->setEnabled(false);
    Lidentifica->setEnabled(false);
    Lidentifica1->setEnabled(false);
  }
  return ligada;
}

// Lays out the panel at fixed coordinates. The form frame Peleadi covers the button column and
// stays hidden until MostrarFormulario shows it.
void TTelaEleitores::CriarControles() {
  QWidget* p = Pele;
  Cgru = new QComboBox(p);
  Cgru->setObjectName(QStringLiteral("Cgru"));
  Cgru->setGeometry(20, 104, 300, 28);
  connect(Cgru, &QComboBox::currentIndexChanged, this, [this](int) { Protegido([&] { CgruChange(); }, "CgruChange"); });
  Elocalizar = CriarCampo(p, "Elocalizar", 340, 104, 240, 24);
  Elocalizar->setPlaceholderText(QStringLiteral("Localizar"));
  connect(Elocalizar, &QLineEdit::textChanged, this,
          [this] { Protegido([&] { ElocalizarChange(); }, "ElocalizarChange"); });
  // The filter lets Enter in the search field jump to the next match, handled in eventFilter.
  Elocalizar->installEventFilter(this);

  TabEleitor = new QTableWidget(0, 4, p);
  TabEleitor->setObjectName(QStringLiteral("TabEleitor"));
  TabEleitor->setProperty("Tag", 3);
  TabEleitor->setGeometry(20, 140, 580, 430);
  TabEleitor->setHorizontalHeaderLabels(
      {QStringLiteral("Nome"), QStringLiteral("Documento"), QStringLiteral("Grupo"), QStringLiteral("Id")});
  // Widths 0 hide the group and id columns; listaeleitor shows the group column only when all
  // groups are listed.
  ConfigurarGrade(TabEleitor, {255, 85, 0, 0});
  // Extended selection lets several voters be deleted or moved at once.
  TabEleitor->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(TabEleitor, &QTableWidget::itemSelectionChanged, this,
          [this] { Protegido([&] { TabeleitorSelection(); }, "TabeleitorSelection"); });
  connect(TabEleitor->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int i) { Protegido([&] { TabEleitorHeaderClick(i); }, "TabEleitorHeaderClick"); });
  Lqtdeeleitor = CriarRotulo(p, "Lqtdeeleitor", QStringLiteral("Sem eleitores cadastrados"), 20, 576, 300, 22);

  Lele2 = CriarRotulo(p, "Lele2", QStringLiteral("Inserção"), 612, 104, 200, 22);
  Beleadi = CriarBotao(p, "Beleadi", QStringLiteral("Adicionar"), 612, 130, 200, 40);
  Beleditar = CriarBotao(p, "Beleditar", QStringLiteral("Editar"), 612, 176, 200, 40);
  Beleexcluir = CriarBotao(p, "Beleexcluir", QStringLiteral("Excluir"), 612, 222, 200, 40);
  Lele3 = CriarRotulo(p, "Lele3", QStringLiteral("Ferramentas"), 612, 272, 200, 22);
  RotulosEmNegrito({Lele2, Lele3});
  Cmgrupo = new QComboBox(p);
  Cmgrupo->setObjectName(QStringLiteral("Cmgrupo"));
  Cmgrupo->setGeometry(612, 298, 200, 28);
  connect(Cmgrupo, &QComboBox::currentIndexChanged, this,
          [this](int) { Protegido([&] { CmgrupoChange(); }, "CmgrupoChange"); });
  Bcsv = CriarBotao(p, "Bcsv", QStringLiteral("Importar CSV"), 612, 334, 200, 40);
  // Add and Edit share one handler, which tells them apart by the button passed as sender.
  for (QPushButton* b : {Beleadi, Beleditar})
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BeleadiClick(b); }, "BeleadiClick"); });
  connect(Beleexcluir, &QPushButton::clicked, this,
          [this] { Protegido([&] { BeleexcluirClick(); }, "BeleexcluirClick"); });
  connect(Bcsv, &QPushButton::clicked, this, [this] { Protegido([&] { BcsvClick(); }, "BcsvClick"); });
  // Both stay off until a listing or a selection provides a voter.
  for (QPushButton* b : {Beleditar, Beleexcluir}) DesabilitarBotao(b);

  Checkeleitor = new TFlexiSwitch(p, QStringLiteral("Checkeleitor"));
  Checkeleitor->setObjectName(QStringLiteral("Checkeleitor"));
  Checkeleitor->setGeometry(612, 392, 50, 26);
  connect(Checkeleitor, &QAbstractButton::toggled, this,
          [this](bool) { Protegido([&] { CheckeleitorChange(); }, "CheckeleitorChange"); });
  Lidentifica = CriarRotulo(p, "Lidentifica", QStringLiteral("Identificador de Eleitor"), 668, 392, 160, 26);
  Lidentifica1 = CriarRotulo(p, "Lidentifica1",
                             QStringLiteral("O voto é liberado após identificação do eleitor. Ao final, é possível "
                                            "imprimir relatórios de quem votou, e resultados por grupos."),
                             612, 424, 212, 110);
  Lidentifica1->setWordWrap(true);
  Lidentifica1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Peleadi = new QFrame(p);
  Peleadi->setObjectName(QStringLiteral("Peleadi"));
  Peleadi->setGeometry(604, 120, 222, 300);
  Peleadi->setAutoFillBackground(true);
  Peleadi->setFrameShape(QFrame::StyledPanel);
  QWidget* f = Peleadi;
  LEnome = CriarRotulo(f, "LEnome", QStringLiteral("Nome"), 10, 10, 200, 20);
  Enome = CriarCampo(f, "Enome", 10, 32, 200, 40);
  LEdoc = CriarRotulo(f, "LEdoc", QStringLiteral("Documento"), 10, 68, 200, 20);
  LimitarCampoInteiro(Enome, 40);
  Edoc = CriarCampo(f, "Edoc", 10, 90, 200, 12);
  // A longer document, or one holding anything but digits, is refused with the document message,
  // never cut to a wrong number.
  LimitarCampoNumero(Edoc, 12, [] {
    Mensagem(QStringLiteral("Documento inválido"), QStringLiteral("Use de 1 a 12 dígitos, apenas números"));
  });
  LEgrupo = CriarRotulo(f, "LEgrupo", QStringLiteral("Grupo"), 10, 126, 200, 20);
  Egrupo = CriarRotulo(f, "Egrupo", QString(), 10, 148, 200, 24);
  RotulosEmNegrito({Egrupo});
  Belesal = CriarBotao(f, "Belesal", QStringLiteral("Salvar"), 10, 200, 92, 44);
  Belecancelar = CriarBotao(f, "Belecancelar", QStringLiteral("Cancelar"), 108, 200, 104, 44);
  connect(Belesal, &QPushButton::clicked, this, [this] { Protegido([&] { BelesalClick(); }, "BelesalClick"); });
  connect(Belecancelar, &QPushButton::clicked, this,
          [this] { Protegido([&] { BelecancelarClick(); }, "BelecancelarClick"); });
  Peleadi->hide();
}

// Enter and keypad Enter in the search field go to ElocalizarKeyDown with code 13 and are consumed
// (true), so the field never sees them; every other event takes the base path.
bool TTelaEleitores::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == Elocalizar && ev->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(ev)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      Protegido([&] { ElocalizarKeyDown(13); }, "ElocalizarKeyDown");
      return true;
    }
  }
  return QObject::eventFilter(obj, ev);
}

// ---- Listing ---------------------------------------------------------------------------------------

std::vector<int> TTelaEleitores::LinhasSelecionadas() const {
  // Converts Qt's 0-based rows to the 1-based rows the grid helpers use, in ascending order:
  // selecting Qt rows 4 and 0 gives {1, 5}.
  std::vector<int> linhas;
  for (const QModelIndex& i : TabEleitor->selectionModel()->selectedRows()) linhas.push_back(i.row() + 1);
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

void TTelaEleitores::listaeleitor() {
  ZeraTab(TabEleitor);
  Lqtdeeleitor->setText(QStringLiteral("Sem eleitores cadastrados"));
  // Index 0 is "all groups", a higher index is one group, and -1 (empty combo) skips the listing,
  // leaving the grid empty.
  const int filtro = Cgru->currentIndex();
  if (filtro >= 0) {
    const bool todos = filtro == 0;
    // Group id 0 asks ListarEleitores for every group. Otherwise the id stored by CgruChange is
    // used, not the combo's item data.
    const auto linhas = ListarEleitores(Atual.VotacaoAtualId, todos ? 0 : Atual.GrupoSelecionadoId);
    if (todos) {
      TabEleitor->setColumnHidden(2, false);
      TabEleitor->setColumnWidth(2, 220);
      // Adding is off in the all-groups view because a new voter goes into
      // Atual.GrupoSelecionadoId, which names no single group there.
      DesabilitarBotao(Beleadi);
    } else {
      TabEleitor->setColumnHidden(2, true);
      HabilitarBotao(Beleadi);
    }
    // Blocking signals keeps the cell writes from running TabeleitorSelection for each cell;
    // repaints are paused until the fill ends.
    const QSignalBlocker bloqueio(TabEleitor);
    TabEleitor->setUpdatesEnabled(false);
    TabEleitor->setRowCount(static_cast<int>(linhas.size()));
    int r = 1;
    for (const auto& l : linhas) {
      DefinirCelula(TabEleitor, 0, r, l.nome);
      DefinirCelula(TabEleitor, 1, r, l.documento);
      // The group id rides in the cell's data so BeleexcluirClick can read the group of each
      // deleted voter.
      DefinirCelula(TabEleitor, 2, r, l.grupo, QVariant::fromValue<qint64>(l.idGrupo));
      DefinirCelulaNumero(TabEleitor, 3, r, l.id);
      ++r;
    }
    TabEleitor->setUpdatesEnabled(true);
  }
  // RowCount counts one more than the voters, so below 2 means none; the selected voter is cleared
  // so edit and delete act on nothing.
  if (RowCount() < 2) {
    Atual.EleitorSelecionadoId = 0;
    DesabilitarBotao(Beleditar);
    DesabilitarBotao(Beleexcluir);
  } else {
    {
      const QSignalBlocker bloqueio(TabEleitor);
      // Sorted by name ascending, under the blocker so the selection handler does not run until
      // the counts and buttons are set below.
      OrdenarGrade(TabEleitor, 0, true, 1);
      TabEleitor->setCurrentCell(0, 0);
    }
    // Editing and deleting only in configuration: while voting a voter may still be added.
    if (Atual.EmConfiguracao()) {
      HabilitarBotao(Beleditar);
      HabilitarBotao(Beleexcluir);
    } else {
      DesabilitarBotao(Beleditar);
      DesabilitarBotao(Beleexcluir);
    }
    Beleexcluir->setText(QStringLiteral("Excluir"));
    Atual.EleitorSelecionadoId = IdDaLinhaAtual();
    const int n = RowCount() - 1;
    // Three voters give RowCount 4 and the text "3 Eleitores"; one voter gives "1 Eleitor".
    Lqtdeeleitor->setText(n == 1 ? QStringLiteral("1 Eleitor") : QString::number(n) + QStringLiteral(" Eleitores"));
  }
  // Each listing re-checks the voter count, so the switch follows additions, deletions and
  // imports.
  HouveNovosEleitores(true);
}

void TTelaEleitores::HouveNovosEleitores(bool avisar) {
  // Turns identification on by itself the first time an election in configuration goes from no
  // voters to some (previous 0, now 5), but only once the screen has finished loading and the
  // caller asks for the warning.
  const qint64 c = ContarEleitores(Atual.VotacaoAtualId);
  // The switch follows the voters only while the election is in configuration: identification
  // does not change once voting started.
  const bool configuracao = Atual.EmConfiguracao();
  if (avisar && Atual.TelaCarregada && configuracao && QtdeEleitoresAnterior == 0 && c > QtdeEleitoresAnterior) {
    // setChecked runs CheckeleitorChange, which stores the new value; an already checked switch is
    // left alone.
    if (!Checkeleitor->isChecked()) Checkeleitor->setChecked(true);  // with its change handler
    Mensagem(QStringLiteral("Eleitores! Identificação de Eleitores ativada!"),
             QStringLiteral("Dessa forma, para votar, é necessário digitar o documento de cada eleitor"),
             QStringLiteral("Você pode desativar quando quiser nessa tela"));
  }
  // Remembered so the next call sees 5 and does not repeat the warning.
  QtdeEleitoresAnterior = static_cast<qint32>(c);
  if (c > 0) {
    // With voters the switch is usable only in configuration; with none it is locked and, in
    // configuration, identification is also switched off in storage.
    Checkeleitor->setEnabled(configuracao);
  } else {
    Checkeleitor->setEnabled(false);
    if (configuracao) DesligarIdentificacaoSemEleitores();
  }
  // The two labels are greyed whenever the switch is, whichever branch locked it.
  Lidentifica->setEnabled(Checkeleitor->isEnabled());
  Lidentifica1->setEnabled(Checkeleitor->isEnabled());
}

// With no voter there is nobody to identify: identification goes off in the election as on the
// screen, while the election is loading too (the switch's handler does nothing then). A write that
// fails (already shown) leaves the switch showing what is stored.
void TTelaEleitores::DesligarIdentificacaoSemEleitores() {
  // The id is read once so the check and the write act on the same election.
  const qint64 id = Atual.VotacaoAtualId;
  const bool gravou = Protegido(
      [&] {
        // Writes only when the stored flag is on, so an election already off is not written again.
        if (IdentificacaoLigada(id)) GravarIdentificacaoEleitor(id, false);
      },
      "eleitores.identificacao");
  // Protegido returns false when the lambda threw; the switch then keeps showing the stored value.
  if (!gravou) return;
  if (fmain_) fmain_->FlexiPsiu(Checkeleitor, 0);
  else {
    const QSignalBlocker bloqueio(Checkeleitor);
    Checkeleitor->setChecked(false);
  }
}

void TTelaEleitores::CgruChange() {
  // While the election loads, the listing is left to the loading code.
  if (!Atual.TelaCarregada) return;
  TTelaGrupos* gru = fmain_ ? fmain_->TelaGrupos : nullptr;
  const int i = Cgru->currentIndex();
  // Index 0 (all groups) keeps the last group id, so Atual.GrupoSelecionadoId still names the
  // group last chosen.
  if (gru && i > 0) {
    // The item carries its group's id; the group grid follows it.
    const qint64 id = Cgru->currentData().toLongLong();
    // The group grid moves under a blocker so the groups screen's selection handler does not fire
    // back into this screen.
    const QSignalBlocker bloqueio(gru->TabGrupo);
    const int r = LinhaDoId(gru->TabGrupo, 3, id);
    if (r > 0) gru->DefinirLinhaAtual(r);
    // The id is stored even when the group is not found in the group grid, and the listing below
    // uses it.
    Atual.GrupoSelecionadoId = id;
  }
  listaeleitor();
}

void TTelaEleitores::TabeleitorSelection() {
  // Outside configuration the buttons keep what listaeleitor or StatusLateral set.
  if (!Atual.EmConfiguracao()) return;
  const std::vector<int> sel = LinhasSelecionadas();
  // One row allows editing and deleting it; several allow only deleting them, with the caption
  // changed to say so. No row leaves both off.
  if (sel.size() == 1) {
    HabilitarBotao(Beleditar);
    HabilitarBotao(Beleexcluir);
    Beleexcluir->setText(QStringLiteral("Excluir"));
    Atual.EleitorSelecionadoId = IdNaLinha(sel.front());
  } else {
    Atual.EleitorSelecionadoId = 0;
    DesabilitarBotao(Beleditar);
    if (sel.empty()) {
      DesabilitarBotao(Beleexcluir);
    } else {
      HabilitarBotao(Beleexcluir);
    }
    Beleexcluir->setText(QStringLiteral("Excluir seleção"));
  }
}

void TTelaEleitores::TabEleitorHeaderClick(int coluna) {
  // The current voter's id is taken before sorting so the same voter stays current afterwards.
  const qint64 atual = IdDaLinhaAtual();
  {
    const QSignalBlocker bloqueio(TabEleitor);
    OrdenarGrade(TabEleitor, coluna, true, 0);
    const int r = LinhaDoId(TabEleitor, kColunaId, atual);
    if (r > 0) DefinirLinhaAtual(r);
  }
  // Re-applies the buttons and the selected id for the row now current.
  TabeleitorSelection();
}

// ---- Search --------------------------------------------------------------------------------------

int TTelaEleitores::ProcurarDesde(int de, const QString& texto) const {
  // Matches a substring in any column, hidden group and id columns included, so "ana" finds
  // "MARIANA" and typing an id finds its row. Row 0 is never searched, so 0 means no match.
  const QString procurado = MinusculasAscii(texto);
  for (int r = qMax(1, de); r < RowCount(); ++r)
    for (int c = 0; c < TabEleitor->columnCount(); ++c)
      if (MinusculasAscii(Celula(c, r)).contains(procurado)) return r;
  return 0;
}

void TTelaEleitores::ElocalizarChange() {
  const QString texto = Elocalizar->text().trimmed();
  // Blank text keeps the current row. Typing jumps to the first match from the top on each change.
  if (texto.isEmpty()) return;
  if (const int r = ProcurarDesde(1, texto)) DefinirLinhaAtual(r);
}

void TTelaEleitores::ElocalizarKeyDown(int tecla) {
  // Acts only when fmain_ exists, its MenuAtual is 4 and the key is Enter.
  if (!fmain_ || fmain_->MenuAtual != 4 || tecla != 13) return;
  const QString texto = Elocalizar->text().trimmed();
  // One character is too short to step through matches.
  if (texto.size() <= 1) return;
  // Starts after the current row; past the last row it starts again at row 1.
  int inicio = LinhaAtual() + 1;
  if (inicio >= RowCount()) inicio = 1;
  if (const int r = ProcurarDesde(inicio, texto)) {
    DefinirLinhaAtual(r);
    return;
  }
  // Confirmar returns 1 for yes; any other answer keeps the current row.
  if (Confirmar(QStringLiteral("Fim da lista. Deseja continuar do início?")) != 1) return;
  if (const int r = ProcurarDesde(1, texto)) DefinirLinhaAtual(r);
}

// ---- The voter form -------------------------------------------------------------------------------

void TTelaEleitores::BeleadiClick(QObject* sender) {
  TTelaGrupos* gru = fmain_ ? fmain_->TelaGrupos : nullptr;
  // The group grid needs at least one group row, since the form puts the voter into a group.
  if (!gru || gru->RowCount() < 2) {
    Mensagem(QStringLiteral("Antes de adicionar eleitores, crie grupos de eleitores para recebê-los"),
             QStringLiteral("Para adicionar via .csv, os grupos precisam estar nos dados"));
    return;
  }
  // Everything outside the form is disabled until Salvar or Cancelar closes it through
  // BelecancelarClick.
  for (QPushButton* b : {Beleadi, Beleexcluir, Beleditar, Bcsv}) DesabilitarBotao(b);
  for (QWidget* w : std::initializer_list<QWidget*>{Elocalizar, Cgru, Cmgrupo, TabEleitor, Lele2, Lele3})
    w->setEnabled(false);
  Enome->clear();
  Edoc->clear();
  // A new voter gets the group at the group grid's current row.
  Egrupo->setText(gru->NomeNaLinha(gru->LinhaAtual()));
  if (sender == Beleditar) {
    const TEleitor e = LerEleitor(Atual.EleitorSelecionadoId, Atual.VotacaoAtualId);
    Enome->setText(e.nome);
    Edoc->setText(e.documento);
    // The voter's own group, also when all groups are listed.
    const int r = LinhaDoId(gru->TabGrupo, 3, e.idGrupo);
    if (r > 0) Egrupo->setText(gru->NomeNaLinha(r));
  } else {
    // Id 0 makes BelesalClick create a new voter.
    Atual.EleitorSelecionadoId = 0;
  }
  MostrarFormulario({});
  Enome->setFocus();
}

void TTelaEleitores::BelesalClick() {
  TEleitorEdicao e;
  // An id of 0 creates the voter; any other id updates that voter.
  e.idEleitor = Atual.EleitorSelecionadoId;
  e.idVotacao = Atual.VotacaoAtualId;
  e.idGrupo = Atual.GrupoSelecionadoId;
  e.nome = Enome->text();
  e.documento = Edoc->text();
  try {
    SalvarEleitor(e);
  } catch (const ErroRegra& r) {
    MostrarErroRegra(r, {Enome, Edoc});
    return;
  }
  TTelaGrupos* gru = fmain_ ? fmain_->TelaGrupos : nullptr;
  // Only a new voter adds one to its group's count on the groups screen; an edit leaves the counts
  // as they are.
  if (e.idEleitor == 0 && gru) gru->SomarEleitoresDoGrupo(e.idGrupo, 1);
  listaeleitor();
  // After the reload, an edited voter is made current again by its id; a new one leaves the first
  // row current.
  if (e.idEleitor != 0) {
    const int r = LinhaDoId(TabEleitor, kColunaId, e.idEleitor);
    if (r > 0) DefinirLinhaAtual(r);
  }
  // Closing through the cancel path restores the buttons and the current voter after the save.
  BelecancelarClick();
}

void TTelaEleitores::BelecancelarClick() {
  // With voters present, a row is made current if none is, so Atual.EleitorSelecionadoId names a
  // real voter.
  if (RowCount() > 1) {
    if (LinhaAtual() < 1) {
      const QSignalBlocker bloqueio(TabEleitor);
      TabEleitor->setCurrentCell(0, 0);
    }
    Atual.EleitorSelecionadoId = IdDaLinhaAtual();
    if (Atual.EmConfiguracao()) {
      HabilitarBotao(Beleditar);
      HabilitarBotao(Beleexcluir);
    }
  }
  EsconderFormulario({TabEleitor, Cgru, Cmgrupo, Lele2, Lele3, Elocalizar});
  if (Atual.EmConfiguracao()) HabilitarBotao(Bcsv);
  // Adding is allowed only when a single group is listed, as in listaeleitor.
  if (Cgru->currentIndex() > 0) HabilitarBotao(Beleadi);
  else DesabilitarBotao(Beleadi);
}

void TTelaEleitores::BeleexcluirClick() {
  const std::vector<int> sel = LinhasSelecionadas();
  if (sel.empty()) return;
  // The prompt names a multiple deletion only when more than one row is selected.
  const int resposta = sel.size() == 1 ? Confirmar(QStringLiteral("Tem certeza?"))
                                       : Confirmar(QStringLiteral("Serão excluídos todos os eleitores selecionados"),
                                                   QStringLiteral("Tem certeza?"));
  if (resposta != 1) return;
  std::vector<qint64> ids;
  std::vector<qint64> grupos;
  // Ids and group ids are read before deleting, since listaeleitor rebuilds the grid afterwards.
  for (const int r : sel) {
    ids.push_back(IdNaLinha(r));
    grupos.push_back(DadoCelula(TabEleitor, 2, r).toLongLong());
  }
  try {
    ExcluirEleitores(ids, Atual.VotacaoAtualId);
  } catch (const ErroRegra& e) {
    MostrarErroRegra(e);
    return;
  }
  if (TTelaGrupos* gru = fmain_ ? fmain_->TelaGrupos : nullptr)
    for (const qint64 g : grupos) gru->SomarEleitoresDoGrupo(g, -1);
  listaeleitor();
}

void TTelaEleitores::CmgrupoChange() {
  if (!Atual.TelaCarregada) return;
  const int i = Cmgrupo->currentIndex();
  // Index 0 is the placeholder, and -1 means an empty combo: neither moves anything.
  if (i <= 0) return;
  // The combo goes back to "Mudar grupo" whatever happens next.
  auto voltar = [this] {
    // Resetting under a blocker keeps the reset from calling this handler again.
    const QSignalBlocker bloqueio(Cmgrupo);
    Cmgrupo->setCurrentIndex(Cmgrupo->count() > 0 ? 0 : -1);
  };
  if (!Atual.EmConfiguracao()) {
    Mensagem(TextoMoverAposInicio());
    voltar();
    return;
  }
  const QString texto = Cmgrupo->currentText();
  if (Confirmar(QStringLiteral("Você deseja transferir o(s) eleitor(es) selecionado(s) para o grupo ") + QLatin1Char('"') +
                texto + QLatin1Char('"') + QStringLiteral(" ?")) != 1) {
    voltar();
    return;
  }
  // Without the groups screen the move is not attempted and the combo keeps the chosen group.
  TTelaGrupos* gru = fmain_ ? fmain_->TelaGrupos : nullptr;
  if (!gru) return;
  // The item data holds the destination group's id.
  const qint64 destino = Cmgrupo->currentData().toLongLong();
  std::vector<qint64> ids;
  for (const int r : LinhasSelecionadas()) ids.push_back(IdNaLinha(r));
  try {
    MoverEleitores(ids, destino, Atual.VotacaoAtualId);
  } catch (const ErroRegra& e) {
    MostrarErroRegra(e);
    voltar();
    return;
  }
  // The group list is reloaded, since the counts of both groups changed.
  gru->listagrupo();
  const int r = LinhaDoId(gru->TabGrupo, 3, destino);
  if (r > 0) {
    {
      const QSignalBlocker bloqueio(gru->TabGrupo);
      gru->DefinirLinhaAtual(r);
    }
    // The grid is moved silently and the selection handler is then called once, directly.
    gru->TabGrupoSelection(r);
  }
}

// ---- Voter identification -------------------------------------------------------------------------

void TTelaEleitores::CheckeleitorChange() {
  // Changes made while the election loads are not stored.
  if (!Atual.TelaCarregada) return;
  const bool ligar = Checkeleitor->isChecked();
  bool desligouAutomatico = false;
  try {
    // Returns true when turning identification on or off also turned off the automatic mode,
    // announced below.
    desligouAutomatico = GravarIdentificacaoEleitor(Atual.VotacaoAtualId, ligar);
  } catch (...) {
    // Not stored: the switch shows what is stored.
    if (fmain_) fmain_->FlexiPsiu(Checkeleitor, ligar ? 0 : 1);
    try {
      // Rethrowing sorts the exception: a rule error is shown and ends here, and any other leaves
      // this method for the Protegido around the signal.
      throw;
    } catch (const ErroRegra& e) {
      MostrarErroRegra(e);
      return;
    }
  }
  if (desligouAutomatico) {
    Mensagem(TextoAutomaticoDesativado1(), TextoAutomaticoDesativado2());
    // The ballot screen is told too, so its own state matches what was stored.
    if (fmain_ && fmain_->TelaUrna) fmain_->TelaUrna->DesligarAutomatico();
  }
}

// ---- CSV import -----------------------------------------------------------------------------------------

void TTelaEleitores::RecarregarAposImportacao() {
  // Groups are reloaded first, since an import can create groups and change their counts.
  if (TTelaGrupos* gru = fmain_ ? fmain_->TelaGrupos : nullptr) gru->listagrupo();
  if (Cgru->count() > 0) {
    const QSignalBlocker bloqueio(Cgru);
    // Set to "all groups" silently, then listed once by the explicit CgruChange call.
    Cgru->setCurrentIndex(0);
  }
  CgruChange();
}

void TTelaEleitores::BcsvClick() {
  // Starts with the expected column order; the file dialog opens only after this message is
  // closed.
  Mensagem(QStringLiteral("📥 Arquivo .CSV com três colunas nesta ordem: Nome, Documento e Grupo"),
           QStringLiteral("📝 Todos os campos devem estar preenchidos e sem documentos repetidos"),
           QStringLiteral("⚠️ Caso apresente erro, ele será reportado"));
  const QString arquivo = EscolherArquivoCsv ? EscolherArquivoCsv() : QString();
  // An empty name means the dialog was cancelled.
  if (arquivo.isEmpty()) return;
  QFile f(arquivo);
  if (!QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly)) {
    Mensagem(QStringLiteral("MSG C04: Não foi possível carregar o arquivo"));
    return;
  }
  // The election id is read once and used for every check, save and log below.
  const qint64 votacao = Atual.VotacaoAtualId;
  TExameCsv exame;
  MostrarProgresso(QStringLiteral("Verificando"));
  try {
    const QByteArray bytes = f.readAll();
    f.close();
    // The file is checked against the documents already stored for this election, so repeated
    // documents are caught before anything is saved.
    exame = ExaminarCsv(bytes, DocumentosDaVotacao(votacao));
  } catch (...) {
    FecharProgresso();
    // The progress box is closed before the exception leaves this method.
    throw;
  }
  FecharProgresso();

  if (!exame.Aceito()) {
    QString motivo;
    // Returns the path written, or an empty string with the reason in motivo.
    const QString relatorio = GravarRelatorioImportacao(QStringLiteral("Erros_importacao.txt"), exame.relatorio, &motivo);
    // Without the report file the box itself lists the faulty lines: every one the screen has room for,
    // then how many more.
    if (relatorio.isEmpty()) {
      Mensagem(QStringLiteral("Foram encontrados erros no arquivo"), exame.relatorio.join(QLatin1Char('\n')),
               QStringLiteral("Não foi possível gravar o relatório com os erros. ") + motivo);
    } else if (Confirmar(QStringLiteral("Foram encontrados erros no arquivo"),
                         QStringLiteral("Deseja abrir o relatório com os erros?")) == 1) {
      AbrirRelatorio(relatorio);
    }
    // A refused import is logged with nothing imported, with the error kinds and the reason for
    // refusal.
    BridgeLog_ImportacaoCsv(QueryLogDtm(), TransDtm(), votacao, exame.separador, exame.linhas, 0, exame.TiposDeErro(), 0, false,
                            exame.MotivoRecusa());
    return;
  }

  // Voters whose documents already exist are updated, not added, and the user is told before the
  // preview.
  if (exame.jaCadastrados) {
    QString motivo;
    const QString aviso =
        GravarRelatorioImportacao(QStringLiteral("Aviso_atualizacao.txt"), LinhasAvisoAtualizacao(exame), &motivo);
    const QString l1 = QStringLiteral("Você está importando eleitores que já existem na lista, eles serão atualizados");
    const QString l2 = QStringLiteral("Nome e grupo desses serão atualizados com a nova informação");
    // Without the warning file the box lists the voters that will be updated, as the error box does.
    if (aviso.isEmpty())
      Mensagem(l1, l2 + QLatin1Char('\n') + exame.relatorio.join(QLatin1Char('\n')),
               QStringLiteral("Não foi possível gravar o relatório. ") + motivo);
    else if (Confirmar(l1, l2, QStringLiteral("Deseja ver o relatório?")) == 1)
      AbrirRelatorio(aviso);
  }

  const QStringList previa = LinhasPrevia(exame);
  // The preview has up to three lines; value returns an empty string for any that are missing.
  Mensagem(previa.value(0), previa.value(1), previa.value(2));
  if (Confirmar(QStringLiteral("Deseja continuar?")) != 1) return;

  MostrarProgresso(QStringLiteral("Importando"));
  int registros = 0;
  try {
    // Returns how many records were saved, which the final message reports.
    registros = SalvarEleitoresGrupos(votacao, exame.validas);
  } catch (...) {
    // Nothing was stored: the box closes, the outcome is recorded and the lists show the database.
    FecharProgresso();
    BridgeLog_ImportacaoCsv(QueryLogDtm(), TransDtm(), votacao, exame.separador, exame.linhas, exame.linhas, 0, exame.jaCadastrados ? 1 : 0,
                            false, QStringLiteral("erro_gravacao"));
    // A rule error reloads the lists and is shown. Any other exception reloads them through
    // Protegido, so a failing reload cannot replace it, and is then passed on.
    try {
      throw;
    } catch (const ErroRegra& e) {
      RecarregarAposImportacao();
      MostrarErroRegra(e);
      return;
    } catch (...) {
      Protegido([this] { RecarregarAposImportacao(); }, "RecarregarAposImportacao");
      throw;
    }
  }
  FecharProgresso();
  // A successful import is logged with every line counted as imported, and with the flag for
  // voters that were updated.
  BridgeLog_ImportacaoCsv(QueryLogDtm(), TransDtm(), votacao, exame.separador, exame.linhas, exame.linhas, 0, exame.jaCadastrados ? 1 : 0, true,
                          QStringLiteral("ok"));
  Mensagem(TextoImportacaoConcluida(registros));
  RecarregarAposImportacao();
}
