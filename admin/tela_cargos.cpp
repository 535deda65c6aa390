/*
 * Runs the positions screen: a three-column grid (name, candidate count, hidden id) of the loaded
 * election's positions, an add/edit form on the Pcaradi frame, deletion, and reordering by
 * dragging rows. Grid rows are counted from 1, and the code treats a RowCount() below 2 as an
 * empty list. Each change to the list goes through listacargo, which reloads from the database,
 * sets Atual.CargoSelecionadoId and refills the position combos of the candidates, materials and
 * results screens through CargosCombo. Dragging is driven by the event filter on the grid's
 * viewport, and every finished drag saves the order with AtualizaOrdemExibicao.
 */
#include "admin/tela_cargos.h"
#include "admin/tela_materiais.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "visual/flexiswitch.h"
#include "admin/tela_concorrentes.h"
#include "admin/tela_resultados.h"
#include "admin/uformulario.h"
#include "core/ucontexto.h"
#include "admin/usomtela.h"
#include "admin/umain.h"
#include "visual/uvisual.h"
#include "booth/uvoz.h"
#include "core/uapp.h"
#include "core/ucargos.h"
#include "core/udialogo.h"
#include "core/uvotacoes.h"

TTelaCargos::TTelaCargos(TFmain* fmain, QWidget* painel) : TTelaBase(fmain, painel, "TelaCargos"), Pcar(painel) {
  CriarControles();
  DefinirGrade(TabCargo, 2);
  DefinirFormulario(Pcaradi);
}

// Used when no election is loaded: the voice, edit and delete buttons are turned off and the grid
// is emptied, while Bcaradi keeps its state.
void TTelaCargos::IniciarVazia() {
  for (QPushButton* b : {Bplaycar, Blimparsomcar, Bcareditar, Bcarapagar}) DesabilitarBotao(b);
  ZeraTab(TabCargo);
}

void TTelaCargos::FecharVotacao() { ZeraTab(TabCargo); }

// Builds every control once, from the constructor. Form buttons share handlers: Bcaradi and
// Bcareditar both call BcaradiClick with themselves as sender, which is how that method tells a
// new position from an edit.
void TTelaCargos::CriarControles() {
  QWidget* p = Pcar;
  Lcar1 = CriarRotulo(p, "Lcar1", QStringLiteral("Lista de cargos"), 20, 104, 300, 22);
  Lcar2 = CriarRotulo(p, "Lcar2", QStringLiteral("Ferramentas"), 470, 104, 200, 22);
  RotulosEmNegrito({Lcar1, Lcar2});
  TabCargo = new QTableWidget(0, 3, p);
  TabCargo->setObjectName(QStringLiteral("TabCargo"));
  TabCargo->setGeometry(20, 130, 430, 420);
  TabCargo->setHorizontalHeaderLabels({QStringLiteral("Cargo"), QStringLiteral("Concorrentes"), QStringLiteral("Id")});
  // The Id column has width 0, so the position's id travels in the grid without being seen.
  ConfigurarGrade(TabCargo, {280, 100, 0});
  // Dragging is handled on the viewport, not the table, because the mouse events of the cells
  // arrive there.
  TabCargo->viewport()->installEventFilter(this);
  connect(TabCargo, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna, int, int) {
    // currentCellChanged reports rows from 0, and the screen's methods count from 1, hence the +1.
    // A row of -1 (selection cleared) is ignored.
    if (linha >= 0) Protegido([&] { TabCargoSelection(coluna, linha + 1); }, "TabCargoSelection");
  });
  Lcar3 = CriarRotulo(p, "Lcar3", QStringLiteral("Clique e arraste os cargos para definir a ordem da votação."), 20, 556,
                 430, 40);
  Lcar3->setWordWrap(true);

  Bcaradi = CriarBotao(p, "Bcaradi", QStringLiteral("Adicionar"), 470, 130, 200, 40);
  Bcareditar = CriarBotao(p, "Bcareditar", QStringLiteral("Editar"), 470, 178, 200, 40);
  Bcarapagar = CriarBotao(p, "Bcarapagar", QStringLiteral("Excluir"), 470, 226, 200, 40);
  for (QPushButton* b : {Bcaradi, Bcareditar})
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BcaradiClick(b); }, "BcaradiClick"); });
  connect(Bcarapagar, &QPushButton::clicked, this, [this] { Protegido([&] { BcarapagarClick(); }, "BcarapagarClick"); });
  DesabilitarBotao(Bcareditar);
  DesabilitarBotao(Bcarapagar);

  Pcaradi = new QFrame(p);
  Pcaradi->setObjectName(QStringLiteral("Pcaradi"));
  Pcaradi->setGeometry(462, 120, 362, 490);
  Pcaradi->setAutoFillBackground(true);
  Pcaradi->setFrameShape(QFrame::StyledPanel);
  QWidget* f = Pcaradi;
  LEcar = CriarRotulo(f, "LEcar", QStringLiteral("Cargo"), 16, 12, 320, 20);
  Ecar = CriarCampo(f, "Ecar", 16, 34, 330, 40);
  LCdig = CriarRotulo(f, "LCdig", QStringLiteral("Quantidade de dígitos"), 16, 70, 320, 20);
  Cdig = new QComboBox(f);
  Cdig->setObjectName(QStringLiteral("Cdig"));
  Cdig->setGeometry(16, 92, 330, 28);
  Cdig->addItems({QStringLiteral("1 dígito (0-9)"), QStringLiteral("2 dígitos (10-99)"), QStringLiteral("3 dígitos (100-999)"),
                  QStringLiteral("4 dígitos (1.000-9.999)"), QStringLiteral("5 dígitos (10.000-99.999)")});
  // Index 1 is "2 dígitos", the default; BcarsalClick stores index + 1 as the digit count.
  Cdig->setCurrentIndex(1);
  LEvez = CriarRotulo(f, "LEvez", QStringLiteral("Quantas vezes cada eleitor pode votar neste cargo?"), 16, 130, 340, 20);
  Evez = CriarCampo(f, "Evez", 16, 152, 60, 2);
  LEwin = CriarRotulo(f, "LEwin", QStringLiteral("Quantos concorrentes vencem nesse cargo?"), 16, 190, 340, 20);
  Ewin = CriarCampo(f, "Ewin", 16, 212, 60, 2);
  // Both fields take numbers of at most 2 characters, so 1 to 99 times or winners.
  LimitarCampoNumero(Evez, 2);
  LimitarCampoNumero(Ewin, 2);
  // Each edit of the votes-per-voter field re-checks whether repetition can be allowed.
  connect(Evez, &QLineEdit::textChanged, this, [this] { Protegido([&] { EvezChange(); }, "EvezChange"); });
  Crepetir = new TFlexiSwitch(f, QStringLiteral("Crepetir"));
  Crepetir->setObjectName(QStringLiteral("Crepetir"));
  Crepetir->setGeometry(16, 254, 50, 26);
  Lrepetir = CriarRotulo(f, "Lrepetir", QStringLiteral("Permitir repetição"), 74, 254, 260, 26);
  Lsomcar = CriarRotulo(f, "Lsomcar", QStringLiteral("Mensagem de voz"), 16, 296, 320, 20);
  Bsomcar = CriarBotao(f, "Bsomcar", QString(), 16, 320, 44, 40);
  Bgerarsomcar = CriarBotao(f, "Bgerarsomcar", QString(), 68, 320, 44, 40);
  Bplaycar = CriarBotao(f, "Bplaycar", QString(), 120, 320, 44, 40);
  Blimparsomcar = CriarBotao(f, "Blimparsomcar", QString(), 172, 320, 44, 40);
  connect(Bsomcar, &QPushButton::clicked, this, [this] { Protegido([&] { BsomcarClick(); }, "BsomcarClick"); });
  connect(Bgerarsomcar, &QPushButton::clicked, this, [this] { Protegido([&] { BgerarsomcarClick(); }, "BgerarsomcarClick"); });
  connect(Bplaycar, &QPushButton::clicked, this, [this] { Protegido([&] { BplaycarClick(); }, "BplaycarClick"); });
  connect(Blimparsomcar, &QPushButton::clicked, this,
          [this] { Protegido([&] { BlimparsomcarClick(); }, "BlimparsomcarClick"); });
  DesabilitarBotao(Bplaycar);
  DesabilitarBotao(Blimparsomcar);
  Bcarsal = CriarBotao(f, "Bcarsal", QStringLiteral("Salvar"), 16, 420, 150, 44);
  Bcarcancelar = CriarBotao(f, "Bcarcancelar", QStringLiteral("Cancelar"), 178, 420, 150, 44);
  connect(Bcarsal, &QPushButton::clicked, this, [this] { Protegido([&] { BcarsalClick(); }, "BcarsalClick"); });
  connect(Bcarcancelar, &QPushButton::clicked, this, [this] { Protegido([&] { BcarcancelarClick(); }, "BcarcancelarClick"); });
  // The form stays hidden until Adicionar or Editar shows it over the tools area.
  Pcaradi->hide();
}

// ---- Grid helpers ----------------------------------------------------------------------------------

void TTelaCargos::SomarConcorrentesNaLinhaAtual(int delta) {
  // Adds delta to the count column of the current row without reloading, e.g. a count of 2 and
  // delta +1 becomes 3. With no current row (r < 1) nothing changes.
  const int r = LinhaAtual();
  if (r < 1) return;
  DefinirCelulaNumero(TabCargo, 1, r, DadoCelula(TabCargo, 1, r).toLongLong() + delta);
}

void TTelaCargos::MoveRow(int a, int b) {
  // Rows outside 1..RowCount()-1 and a swap of a row with itself are ignored, so a bad pair from
  // the drag never touches the grid.
  if (a < 1 || b < 1 || a >= RowCount() || b >= RowCount() || a == b) return;
  TrocarLinhasDaGrade(TabCargo, a, b);
}

// ---- Listing ---------------------------------------------------------------------------------------

void TTelaCargos::listacargo() {
  // The grid is cleared and rebuilt from the database, so it always shows the stored order.
  ZeraTab(TabCargo);
  const auto linhas = ListarCargos(Atual.VotacaoAtualId);
  {
    // Signals stay blocked while the rows are filled and the first cell is made current, so
    // TabCargoSelection does not run once per row; the selection is set by hand after the block.
    const QSignalBlocker bloqueio(TabCargo);
    TabCargo->setRowCount(static_cast<int>(linhas.size()));
    int r = 1;
    for (const auto& l : linhas) {
      DefinirCelula(TabCargo, 0, r, l.nome);
      DefinirCelulaNumero(TabCargo, 1, r, l.concorrentes);
      DefinirCelulaNumero(TabCargo, 2, r, l.id);
      ++r;
    }
    if (!linhas.empty()) TabCargo->setCurrentCell(0, 0);
  }
  // The combos of the other screens are refilled before the selection is read, so they list the
  // same positions as the grid.
  CargosCombo();
  TTelaConcorrentes* con = fmain_ ? fmain_->TelaConcorrentes : nullptr;
  // No positions: the selection is cleared, edit, delete and the main window's Bcon are turned
  // off, and the candidates grid is relisted so it empties too.
  if (RowCount() < 2) {
    Atual.CargoSelecionadoId = 0;
    DesabilitarBotao(Bcareditar);
    DesabilitarBotao(Bcarapagar);
    if (fmain_ && fmain_->Bcon) DesabilitarBotao(fmain_->Bcon);
    if (con) con->listaconcorrente();
    return;
  }
  HabilitarBotao(Bcareditar);
  HabilitarBotao(Bcarapagar);
  Atual.CargoSelecionadoId = IdDaLinhaAtual();
  if (con) {
    // The candidate number field takes as many characters as the selected position has digits, at
    // least 1, e.g. a 3-digit position allows numbers up to 3 characters.
    LimitarCampoNumero(con->EconN, qMax(1, DigitosDoCargo(Atual.CargoSelecionadoId)));
    con->listaconcorrente();
  }
  // Bcon is turned on only while Atual reports the election as still in configuration.
  if (Atual.EmConfiguracao() && fmain_ && fmain_->Bcon) HabilitarBotao(fmain_->Bcon);
}

// Fills up to three combos from the grid: index 0 is the candidates screen's, 1 the materials
// screen's, 2 the results screen's; a screen not yet created leaves its slot null and is skipped.
// Each combo's signals are blocked around every change, so filling them never sets off their
// change handlers.
void TTelaCargos::CargosCombo() {
  // The candidates screen's combo here; the materials and results screens fill theirs from the same list.
  QComboBox* ccar = fmain_ && fmain_->TelaConcorrentes ? fmain_->TelaConcorrentes->Ccar : nullptr;
  QComboBox* ccarR = fmain_ && fmain_->TelaResultados ? fmain_->TelaResultados->CcarR : nullptr;
  QComboBox* combos[] = {ccar, fmain_ && fmain_->TelaMateriais ? fmain_->TelaMateriais->CcarM : nullptr, ccarR};
  QPushButton* bconadi = fmain_ && fmain_->TelaConcorrentes ? fmain_->TelaConcorrentes->Bconadi : nullptr;
  for (QComboBox* c : combos) {
    if (!c) continue;
    const QSignalBlocker bloqueio(c);
    c->clear();
  }
  // With no positions every combo is left empty and disabled, and the candidates screen's
  // Adicionar is turned off, since a candidate needs a position.
  if (RowCount() < 2) {
    for (QComboBox* c : combos)
      if (c) c->setEnabled(false);
    if (bconadi) DesabilitarBotao(bconadi);
    return;
  }
  // The materials and results combos start with an extra first item, so in them the position of
  // grid row r sits at index r, while in the candidates combo it sits at r - 1.
  if (combos[1]) {
    const QSignalBlocker bloqueio(combos[1]);
    combos[1]->addItem(QStringLiteral("Todos os cargos"));
  }
  if (combos[2]) {
    const QSignalBlocker bloqueio(combos[2]);
    combos[2]->addItem(QStringLiteral("Selecione o cargo"));
  }
  for (int r = 1; r < RowCount(); ++r)
    for (QComboBox* c : combos)
      if (c) {
        const QSignalBlocker bloqueio(c);
        c->addItem(Celula(0, r), IdNaLinha(r));  // the position's id travels with its item
      }
  for (int i = 0; i < 3; ++i) {
    QComboBox* c = combos[i];
    if (!c) continue;
    const QSignalBlocker bloqueio(c);
    // Only the candidates combo follows the grid's current row (row 3 gives index 2); the other
    // two go back to their first item.
    c->setCurrentIndex(i == 0 ? LinhaAtual() - 1 : 0);
    c->setEnabled(true);
  }
  if (bconadi) HabilitarBotao(bconadi);
}

// Keeps the rest of the program on the position the user picked: Atual's selected id, the
// candidates combo's index, the candidates list and its number-length limit. Rows outside the grid
// are ignored.
void TTelaCargos::TabCargoSelection(int, int linha) {
  if (linha < 1 || linha >= RowCount()) return;
  Atual.CargoSelecionadoId = IdNaLinha(linha);
  TTelaConcorrentes* con = fmain_ ? fmain_->TelaConcorrentes : nullptr;
  if (QComboBox* c = con ? con->Ccar : nullptr) {
    const QSignalBlocker bloqueio(c);
    // An index past the combo's count becomes -1, leaving no item selected rather than a wrong
    // one.
    c->setCurrentIndex(linha - 1 < c->count() ? linha - 1 : -1);
  }
  if (con) {
    con->listaconcorrente();
    LimitarCampoNumero(con->EconN, qMax(1, DigitosDoCargo(Atual.CargoSelecionadoId)));
  }
}

// ---- The position form -------------------------------------------------------------------------------

void TTelaCargos::BcaradiClick(QObject* sender) {
  // Opens the form for a new position or, when sender is Bcareditar, for the selected one. The
  // list buttons and the voice buttons are turned off while the form is open; BcarcancelarClick
  // turns them back on.
  for (QPushButton* b : {Bcaradi, Bcarapagar, Bcareditar, Bplaycar, Blimparsomcar}) DesabilitarBotao(b);
  Lrepetir->setEnabled(false);
  Crepetir->setEnabled(false);
  Crepetir->setChecked(false);
  Evez->setText(QStringLiteral("1"));
  Ewin->setText(QStringLiteral("1"));
  // With the field reset to 1, EvezChange decides whether the repetition switch may be used before
  // any stored value is loaded.
  EvezChange();
  Ecar->clear();
  Cdig->setCurrentIndex(1);
  Cdig->setEnabled(true);
  LimparAudioAtual();

  if (sender == Bcareditar) {
    const TCargo c = LerCargo(Atual.CargoSelecionadoId, Atual.VotacaoAtualId);
    Ecar->setText(c.nome);
    // Stored digit counts 1..5 map to combo indices 0..4; anything else falls back to index 1 (two
    // digits).
    Cdig->setCurrentIndex(c.digitos >= 1 && c.digitos <= 5 ? c.digitos - 1 : 1);
    Ewin->setText(QString::number(c.vencedores));
    Evez->setText(QString::number(c.votos));
    EvezChange();
    if (c.repetir) Crepetir->setChecked(true);
    MostrarSomDoRegistro(c.som, Bplaycar, Blimparsomcar);
    // The digit count cannot change once the position has candidates.
    if (DadoCelula(TabCargo, 1, LinhaAtual()).toLongLong() != 0) Cdig->setEnabled(false);
  } else {
    // An id of 0 tells BcarsalClick that the save is a new position.
    Atual.CargoSelecionadoId = 0;
  }
  MostrarFormulario({TabCargo, Lcar1, Lcar2, Lcar3});
  Ecar->setFocus();
}

void TTelaCargos::EvezChange() {
  // When RepeticaoPermitida rejects the field, the switch is also unchecked, so a save can never
  // store repetition that is not allowed; its label follows the switch's state.
  if (!RepeticaoPermitida(Evez->text())) {
    Crepetir->setEnabled(false);
    Crepetir->setChecked(false);
  } else {
    Crepetir->setEnabled(true);
  }
  Lrepetir->setEnabled(Crepetir->isEnabled());
}

// Collects the form into a TCargoEdicao and hands it to SalvarCargo, which raises ErroRegra on a
// rule break. On success the list is reloaded, the saved row made current and the form closed.
void TTelaCargos::BcarsalClick() {
  TCargoEdicao c;
  c.idCargo = Atual.CargoSelecionadoId;
  c.idVotacao = Atual.VotacaoAtualId;
  c.nome = Ecar->text();
  c.digitos = Cdig->currentIndex() + 1;
  c.vezes = Evez->text();
  c.vencedores = Ewin->text();
  c.repetir = Crepetir->isChecked();
  // The voice clip is sent only when the form holds one; otherwise c.som is left as constructed.
  if (TemAudioAtual()) c.som = AudioAtual;
  // An edit keeps the current row; a new position uses RowCount() read before the save, a row
  // number past the rows that existed at that moment.
  const int linha = c.idCargo != 0 ? LinhaAtual() : RowCount();
  try {
    SalvarCargo(c);
  } catch (const ErroRegra& e) {
    // A rejected count is put back to 1 before the error is shown, so the field holds a value that
    // is allowed.
    if (e.campo == QLatin1String("Evez")) Evez->setText(QStringLiteral("1"));
    if (e.campo == QLatin1String("Ewin")) Ewin->setText(QStringLiteral("1"));
    MostrarErroRegra(e, {Ecar, Evez, Ewin, Cdig});
    return;
  }
  listacargo();
  DefinirLinhaAtual(linha);
  BcarcancelarClick();
}

// Closes the form. If positions exist but none is current, the first row is selected with signals
// blocked, and the id is read straight from it, so edit and delete always act on a shown row.
void TTelaCargos::BcarcancelarClick() {
  if (RowCount() > 1) {
    if (LinhaAtual() < 1) {
      const QSignalBlocker bloqueio(TabCargo);
      TabCargo->setCurrentCell(0, 0);
    }
    Atual.CargoSelecionadoId = IdDaLinhaAtual();
    HabilitarBotao(Bcareditar);
    HabilitarBotao(Bcarapagar);
  }
  EsconderFormulario({TabCargo, Lcar1, Lcar2, Lcar3});
  HabilitarBotao(Bcaradi);
  // Any clip that is playing stops, and the form's clip is dropped, so the next opening starts
  // without one.
  PararSom();
  LimparAudioAtual();
}

void TTelaCargos::BcarapagarClick() {
  // Only an answer of 1 from Confirmar goes on; any other answer leaves the position in place.
  if (Confirmar(QStringLiteral("Ao excluir um cargo, todos os concorrentes desse cargo também são excluídos"),
                QStringLiteral("Essa ação é irreversível"), QStringLiteral("Tem certeza?")) != 1)
    return;
  try {
    ExcluirCargo(Atual.CargoSelecionadoId);
  } catch (const ErroRegra& e) {
    MostrarErroRegra(e);
    return;
  }
  // After a deletion the list is reloaded, the remaining order is written back and the combos are
  // refilled.
  listacargo();
  AtualizaOrdemExibicao();
  CargosCombo();
}

// Writes the grid's current order as the ballot order: the ids of rows 1 onwards, top to bottom.
// If GravarOrdemCargos raises ErroRegra, the grid is reloaded from the database so it shows the
// order that is actually stored.
void TTelaCargos::AtualizaOrdemExibicao() {
  std::vector<qint64> ids;
  for (int r = 1; r < RowCount(); ++r) ids.push_back(IdNaLinha(r));
  try {
    GravarOrdemCargos(ids);
  } catch (const ErroRegra& e) {
    MostrarErroRegra(e);
    listacargo();
    return;
  }
  Atual.CargoSelecionadoId = RowCount() > 1 ? IdDaLinhaAtual() : 0;
  CargosCombo();
}

// ---- Drag and drop -------------------------------------------------------------------------------------

void TTelaCargos::TabCargoMouseDown(int linha) {
  // A press on no row (0) leaves LinhaArrasteOrigem at the 0 the event filter just set, so no drag
  // can start.
  if (linha > 0) LinhaArrasteOrigem = linha;
}

bool TTelaCargos::TabCargoDragOver(QObject* origem, int linha) const {
  // A drop is valid only from this grid, on a real row, and on a row other than the one the drag
  // began on.
  return origem == TabCargo && linha > 0 && linha != LinhaArrasteOrigem;
}

// Moves the dragged position to row linha by running the swaps TrocasArraste gives for the two
// rows. The bounds are checked again here, since the target may lie past the last row. The order
// is saved in every case, even when nothing moved.
void TTelaCargos::TabCargoDragDrop(int linha) {
  const int o = LinhaArrasteOrigem;
  if (linha > 0 && linha < RowCount() && o > 0 && o < RowCount() && linha != o) {
    // The origin row's items are cloned before any swap, then set on the target row afterwards, so
    // the dragged position's cells end up at linha whatever the swaps leave there. The grid takes
    // ownership of each clone it is given.
    std::vector<QTableWidgetItem*> guardadas;
    for (int c = 0; c < TabCargo->columnCount(); ++c) {
      const QTableWidgetItem* it = TabCargo->item(o - 1, c);
      guardadas.push_back(it ? it->clone() : nullptr);
    }
    for (const auto& [a, b] : TrocasArraste(o, linha)) MoveRow(a, b);
    {
      const QSignalBlocker bloqueio(TabCargo);
      for (int c = 0; c < TabCargo->columnCount(); ++c)
        if (guardadas[c]) TabCargo->setItem(linha - 1, c, guardadas[c]);
    }
    DefinirLinhaAtual(linha);
    // The target becomes the new origin, so a further drag starts from where the position now is.
    LinhaArrasteOrigem = linha;
  }
  AtualizaOrdemExibicao();
}

bool TTelaCargos::eventFilter(QObject* obj, QEvent* ev) {
  if (obj != TabCargo->viewport()) return QObject::eventFilter(obj, ev);
  // Maps a point in the viewport to a grid row counted from 1, or 0 when it is below the last row.
  auto linhaEm = [this](const QPoint& p) {
    const int r = TabCargo->rowAt(p.y());
    return r >= 0 ? r + 1 : 0;
  };
  switch (ev->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(ev);
      if (m->button() == Qt::LeftButton) {
        // Each left press resets the drag: no drag yet, the start point recorded, and the origin
        // set from the row under the press.
        arrastando_ = false;
        inicioArraste_ = m->position().toPoint();
        LinhaArrasteOrigem = 0;
        TabCargoMouseDown(linhaEm(inicioArraste_));
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(ev);
      if ((m->buttons() & Qt::LeftButton) && LinhaArrasteOrigem > 0) {
        // The drag starts only after the pointer has moved the platform's start-drag distance,
        // e.g. with a distance of 10, a move of 6 right and 5 down (Manhattan 11) starts it, so a
        // simple click still selects a row.
        if (!arrastando_ &&
            (m->position().toPoint() - inicioArraste_).manhattanLength() >= QApplication::startDragDistance())
          arrastando_ = true;
        if (arrastando_) {
          // The cursor shows whether the row under the pointer would take the drop.
          TabCargo->viewport()->setCursor(TabCargoDragOver(TabCargo, linhaEm(m->position().toPoint()))
                                              ? Qt::DragMoveCursor
                                              : Qt::ForbiddenCursor);
          return true;  // no rubber-band selection while dragging
        }
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(ev);
      // A release with no drag running falls through to the grid, so a plain click keeps its
      // normal behaviour.
      if (m->button() == Qt::LeftButton && arrastando_) {
        arrastando_ = false;
        TabCargo->viewport()->unsetCursor();
        const int alvo = linhaEm(m->position().toPoint());
        // An invalid target still saves the order through AtualizaOrdemExibicao.
        Protegido(
            [&] {
              if (TabCargoDragOver(TabCargo, alvo)) TabCargoDragDrop(alvo);
              else AtualizaOrdemExibicao();
            },
            "TabCargoDragDrop");
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(obj, ev);
}

// ---- Voice clip ------------------------------------------------------------------------------------------

void TTelaCargos::BsomcarClick() { CarregarSomDeArquivo(Pcar, EscolherArquivoAudio, Bplaycar, Blimparsomcar); }

void TTelaCargos::BgerarsomcarClick() {
  // The voice clip is generated from the name typed in Ecar; the given message is what appears
  // when that field is empty.
  GerarSomDoCampo(Ecar, QStringLiteral("Insira o nome do cargo para gerar o áudio"), Bplaycar, Blimparsomcar);
}

void TTelaCargos::BplaycarClick() { TocarSomDoFormulario(); }

// Drops the form's clip and updates the play and clear buttons to match.
void TTelaCargos::BlimparsomcarClick() { LimparSomDoFormulario(Bplaycar, Blimparsomcar); }
