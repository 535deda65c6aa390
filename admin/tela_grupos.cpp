/*
 * Shows the loaded election's voter groups in TabGrupo and keeps the other screens' group lists in
 * step with it. listagrupo reads the groups, fills the grid with signals blocked and selects its
 * first row. It then calls GrupoCombo, which rebuilds the group combos of the voters and materials
 * screens in the grid's row order and reloads the voter list. Atual.GrupoSelecionadoId is the
 * shared state: row selection, the form and the delete action all read or set it. The form panel
 * PgruAdi serves both adding and editing, and saving or cancelling hides it again through
 * BgrucancelarClick.
 */
#include "admin/tela_grupos.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "admin/tela_eleitores.h"
#include "admin/tela_materiais.h"
#include "admin/uformulario.h"
#include "admin/ugrade.h"
#include "admin/umain.h"
#include "visual/uvisual.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udialogo.h"
#include "core/ugrupos.h"
#include "core/uvotacoes.h"

TTelaGrupos::TTelaGrupos(TFmain* fmain, QWidget* painel) : TTelaBase(fmain, painel, "TelaGrupos"), Pgru(painel) {
  CriarControles();
  DefinirGrade(TabGrupo, 3);
  DefinirFormulario(PgruAdi);
}

void TTelaGrupos::IniciarVazia() {
  for (QPushButton* b : {Bgruapagar, Bgrueditar}) DesabilitarBotao(b);
  ZeraTab(TabGrupo);
}

void TTelaGrupos::FecharVotacao() { ZeraTab(TabGrupo); }

void TTelaGrupos::CriarControles() {
  QWidget* p = Pgru;
  Lgru1 = CriarRotulo(p, "Lgru1", QStringLiteral("Grupos de eleitores"), 20, 104, 300, 22);
  Lgru2 = CriarRotulo(p, "Lgru2", QStringLiteral("Ferramentas"), 470, 104, 200, 22);
  RotulosEmNegrito({Lgru1, Lgru2});
  TabGrupo = new QTableWidget(0, 4, p);
  TabGrupo->setObjectName(QStringLiteral("TabGrupo"));
  TabGrupo->setProperty("Tag", 2);
  TabGrupo->setGeometry(20, 130, 430, 470);
  TabGrupo->setHorizontalHeaderLabels(
      {QStringLiteral("Grupo"), QStringLiteral("Peso"), QStringLiteral("Eleitores"), QStringLiteral("Id")});
  // Width 0 hides the Id column, which still carries each row's group id for the LinhaDoId lookups
  // in this file.
  ConfigurarGrade(TabGrupo, {260, 50, 60, 0});
  connect(TabGrupo, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    // Qt rows start at 0 and this screen's rows at 1, hence linha + 1; -1 arrives when the table
    // loses its current cell and is ignored.
    if (linha >= 0) Protegido([&] { TabGrupoSelection(linha + 1); }, "TabGrupoSelection");
  });
  connect(TabGrupo->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int i) { Protegido([&] { TabGrupoHeaderClick(i); }, "TabGrupoHeaderClick"); });

  Bgruadi = CriarBotao(p, "Bgruadi", QStringLiteral("Adicionar"), 470, 130, 200, 40);
  Bgrueditar = CriarBotao(p, "Bgrueditar", QStringLiteral("Editar"), 470, 178, 200, 40);
  Bgruapagar = CriarBotao(p, "Bgruapagar", QStringLiteral("Excluir"), 470, 226, 200, 40);
  Bgruvazio = CriarBotao(p, "Bgruvazio", QStringLiteral("Excluir vazios"), 470, 274, 200, 40);
  // Add and Edit share one handler, which tells them apart by the button passed in.
  for (QPushButton* b : {Bgruadi, Bgrueditar})
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BgruadiClick(b); }, "BgruadiClick"); });
  connect(Bgruapagar, &QPushButton::clicked, this, [this] { Protegido([&] { BgruapagarClick(); }, "BgruapagarClick"); });
  connect(Bgruvazio, &QPushButton::clicked, this, [this] { Protegido([&] { BgruvazioClick(); }, "BgruvazioClick"); });
  for (QPushButton* b : {Bgrueditar, Bgruapagar, Bgruvazio}) DesabilitarBotao(b);

  PgruAdi = new QFrame(p);
  PgruAdi->setObjectName(QStringLiteral("PgruAdi"));
  PgruAdi->setGeometry(462, 120, 362, 300);
  PgruAdi->setAutoFillBackground(true);
  PgruAdi->setFrameShape(QFrame::StyledPanel);
  QWidget* f = PgruAdi;
  LEgru = CriarRotulo(f, "LEgru", QStringLiteral("Grupo"), 16, 12, 320, 20);
  Egru = CriarCampo(f, "Egru", 16, 34, 330, 40);
  LimitarCampoInteiro(Egru, 40);
  LEpeso = CriarRotulo(f, "LEpeso", QStringLiteral("Peso do voto"), 16, 72, 320, 20);
  Epeso = CriarCampo(f, "Epeso", 16, 94, 60, 2);
  LimitarCampoNumero(Epeso, 2);
  Epeso->setText(QStringLiteral("1"));
  Lpeso = CriarRotulo(f, "Lpeso", QStringLiteral("⚖️ Use para dar mais ou menos peso a este grupo na apuração final."),
                      16, 130, 330, 44);
  Lpeso->setWordWrap(true);
  Bgrusal = CriarBotao(f, "Bgrusal", QStringLiteral("Salvar"), 16, 230, 150, 44);
  Bgrucancelar = CriarBotao(f, "Bgrucancelar", QStringLiteral("Cancelar"), 178, 230, 150, 44);
  connect(Bgrusal, &QPushButton::clicked, this, [this] { Protegido([&] { BgrusalClick(); }, "BgrusalClick"); });
  connect(Bgrucancelar, &QPushButton::clicked, this,
          [this] { Protegido([&] { BgrucancelarClick(); }, "BgrucancelarClick"); });
  PgruAdi->hide();
}

// ---- Listing ---------------------------------------------------------------------------------------

bool TTelaGrupos::TemGrupoVazioNaVotacaoAtual() const { return TemGrupoVazio(Atual.VotacaoAtualId); }

void TTelaGrupos::AtualizarBgruvazio() {
  if (TemGrupoVazioNaVotacaoAtual()) HabilitarBotao(Bgruvazio);
  else DesabilitarBotao(Bgruvazio);
}

void TTelaGrupos::listagrupo() {
  ZeraTab(TabGrupo);
  const auto linhas = ListarGrupos(Atual.VotacaoAtualId);
  {
    // Signals stay blocked while rows are filled and the first row is chosen, so
    // currentCellChanged does not run TabGrupoSelection, and reload the voters, once per row;
    // GrupoCombo below does that reload once.
    const QSignalBlocker bloqueio(TabGrupo);
    TabGrupo->setRowCount(static_cast<int>(linhas.size()));
    int r = 1;
    for (const auto& l : linhas) {
      DefinirCelula(TabGrupo, 0, r, l.nome);
      DefinirCelulaNumero(TabGrupo, 1, r, l.peso);
      DefinirCelulaNumero(TabGrupo, 2, r, l.eleitores);
      DefinirCelulaNumero(TabGrupo, 3, r, l.id);
      ++r;
    }
    if (linhas.empty()) {
      Atual.GrupoSelecionadoId = 0;
      DesabilitarBotao(Bgrueditar);
      DesabilitarBotao(Bgruapagar);
    } else {
      HabilitarBotao(Bgrueditar);
      HabilitarBotao(Bgruapagar);
      // After sorting, row 0 (data row 1) becomes current and its id becomes the selected group.
      OrdenarGrade(TabGrupo, 0, true, 1);
      TabGrupo->setCurrentCell(0, 0);
      Atual.GrupoSelecionadoId = IdDaLinhaAtual();
    }
  }
  GrupoCombo();
  AtualizarBgruvazio();
}

// Each combo may be absent when its screen is missing, so each one is checked for null; item 0 of
// each is the all-groups or move-to-group entry and item r is the group of data row r.
void TTelaGrupos::GrupoCombo() {
  TTelaEleitores* ele = fmain_ ? fmain_->TelaEleitores : nullptr;
  QComboBox* cgru = ele ? ele->Cgru : nullptr;
  QComboBox* cmgrupo = ele ? ele->Cmgrupo : nullptr;
  QComboBox* cgruM = fmain_ && fmain_->TelaMateriais ? fmain_->TelaMateriais->CgruM : nullptr;
  QComboBox* combos[] = {cgru, cgruM, cmgrupo};
  for (QComboBox* c : combos) {
    if (!c) continue;
    // Clearing with signals blocked keeps the combos' change handlers from running on a half-built
    // list.
    const QSignalBlocker bloqueio(c);
    c->setCurrentIndex(-1);
    c->clear();
  }
  // Data rows run from 1 to RowCount() - 1, so below 2 means no group and the combos are switched
  // off.
  if (RowCount() < 2) {
    for (QComboBox* c : combos)
      if (c) c->setEnabled(false);
  } else {
    const QString primeiros[] = {QStringLiteral("Todos os grupos"), QStringLiteral("Todos os grupos"),
                                 QStringLiteral("Mudar grupo")};
    for (int i = 0; i < 3; ++i) {
      QComboBox* c = combos[i];
      if (!c) continue;
      const QSignalBlocker bloqueio(c);
      c->addItem(primeiros[i]);
      for (int r = 1; r < RowCount(); ++r) c->addItem(NomeNaLinha(r), IdNaLinha(r));  // the group's id travels with it
      // Only Cgru follows the grid's selection: item indexes equal row numbers, so current row 3
      // selects item 3, the same group. The other two start on their first entry.
      c->setCurrentIndex(i == 0 ? LinhaAtual() : 0);
      c->setEnabled(true);
    }
  }
  // The voter list depends on Cgru's choice, so it is reloaded after the combos settle.
  if (ele) ele->listaeleitor();
}

void TTelaGrupos::TabGrupoSelection(int linha) {
  if (linha < 1 || linha >= RowCount()) return;
  Atual.GrupoSelecionadoId = IdNaLinha(linha);
  TTelaEleitores* ele = fmain_ ? fmain_->TelaEleitores : nullptr;
  if (!ele) return;
  {
    const QSignalBlocker bloqueio(ele->Cgru);
    // A combo with fewer items than the row gets -1, no choice. The blocked signal keeps
    // CgruChange from running before the listaeleitor call below.
    ele->Cgru->setCurrentIndex(linha < ele->Cgru->count() ? linha : -1);
  }
  ele->listaeleitor();
}

void TTelaGrupos::TabGrupoHeaderClick(int coluna) {
  {
    const QSignalBlocker bloqueio(TabGrupo);
    // Sorting moves rows, so the combos are rebuilt afterwards to keep item r matching row r.
    OrdenarGrade(TabGrupo, coluna, true, 0);
    // The selected group stays selected wherever its row went.
    const int r = LinhaDoId(TabGrupo, 3, Atual.GrupoSelecionadoId);
    if (r > 0) DefinirLinhaAtual(r);
  }
  GrupoCombo();
}

// Only the grid cell changes; a group not in the grid (r is 0) is skipped. Example: 5 voters and
// delta -2 leave 3. The delete-empty button is rechecked either way, since a count may now be 0.
void TTelaGrupos::SomarEleitoresDoGrupo(qint64 idGrupo, int delta) {
  const int r = LinhaDoId(TabGrupo, 3, idGrupo);
  if (r > 0) DefinirCelulaNumero(TabGrupo, 2, r, DadoCelula(TabGrupo, 2, r).toLongLong() + delta);
  AtualizarBgruvazio();
}

// ---- The group form ------------------------------------------------------------------------------------

void TTelaGrupos::BgruadiClick(QObject* sender) {
  // While the form is open, add, delete and edit are off; BgrucancelarClick turns them back on.
  for (QPushButton* b : {Bgruadi, Bgruapagar, Bgrueditar}) DesabilitarBotao(b);
  Epeso->setText(QStringLiteral("1"));
  Egru->clear();
  // Editing loads the selected group into the fields; adding sets the selection id to 0, which
  // BgrusalClick passes on as the group to save.
  if (sender == Bgrueditar) {
    const TGrupo g = LerGrupo(Atual.GrupoSelecionadoId, Atual.VotacaoAtualId);
    Egru->setText(g.nome);
    Epeso->setText(QString::number(g.peso));
  } else {
    Atual.GrupoSelecionadoId = 0;
  }
  MostrarFormulario({TabGrupo, Lgru1, Lgru2});
  Egru->setFocus();
}

void TTelaGrupos::BgrusalClick() {
  TGrupoEdicao g;
  g.idGrupo = Atual.GrupoSelecionadoId;
  g.idVotacao = Atual.VotacaoAtualId;
  g.nome = Egru->text();
  g.peso = Epeso->text();
  // Kept before saving, because listagrupo below resets GrupoSelecionadoId to the first row.
  const qint64 idEditado = g.idGrupo;
  try {
    SalvarGrupo(g);
  } catch (const ErroRegra& e) {
    // A rejected weight is put back to 1; on any rule error the form stays open and nothing is
    // reloaded.
    if (e.campo == QLatin1String("Epeso")) Epeso->setText(QStringLiteral("1"));
    MostrarErroRegra(e, {Egru, Epeso});
    return;
  }
  listagrupo();
  // An edited group is selected again; after an insert the first row is.
  const int r = idEditado != 0 ? LinhaDoId(TabGrupo, 3, idEditado) : 1;
  DefinirLinhaAtual(r > 0 ? r : 1);
  BgrucancelarClick();
}

void TTelaGrupos::BgrucancelarClick() {
  if (RowCount() > 1) {
    // The current cell is set with signals blocked, so cancelling does not reload the voter list.
    if (LinhaAtual() < 1) {
      const QSignalBlocker bloqueio(TabGrupo);
      TabGrupo->setCurrentCell(0, 0);
    }
    Atual.GrupoSelecionadoId = IdDaLinhaAtual();
    HabilitarBotao(Bgrueditar);
    HabilitarBotao(Bgruapagar);
  }
  EsconderFormulario({TabGrupo, Lgru1, Lgru2});
  HabilitarBotao(Bgruadi);
}

// Confirmar must return 1 to go on. listagrupo then refreshes grid, combos and voters, since the
// group's voters are gone too.
void TTelaGrupos::BgruapagarClick() {
  if (Confirmar(QStringLiteral("Ao excluir um grupo, todos os eleitores desse grupo também são excluídos"),
                QStringLiteral("Essa ação é irreversível"), QStringLiteral("Tem certeza?")) != 1)
    return;
  try {
    ExcluirGrupo(Atual.GrupoSelecionadoId, Atual.VotacaoAtualId);
  } catch (const ErroRegra& e) {
    MostrarErroRegra(e);
    return;
  }
  listagrupo();
}

void TTelaGrupos::BgruvazioClick() {
  // Without a loaded election or an empty group, no confirmation is asked and nothing happens.
  if (!Atual.TemVotacao() || !TemGrupoVazioNaVotacaoAtual()) return;
  if (Confirmar(QStringLiteral("Todos os grupos sem eleitores serão excluídos"), QStringLiteral("Essa ação é irreversível"),
                QStringLiteral("Tem certeza?")) != 1)
    return;
  int n = 0;
  try {
    n = ExcluirGruposVazios(Atual.VotacaoAtualId);
  } catch (const ErroRegra& e) {
    MostrarErroRegra(e);
    return;
  }
  listagrupo();
  // n is the count that ExcluirGruposVazios returned, and it goes into the message.
  Mensagem(TextoGruposVaziosExcluidos(n));
}
