/*
 * Runs the results panel: a position combo, the results table with a tie note under it, the
 * summary box, a group-selection overlay with a weights switch, copy and CSV export, and buttons
 * for the printed reports. CcarRChange is the hub: a position change, either switch, and applying
 * groups all go through it. With a position chosen, ExibirResultadoCiranduvel tallies once and
 * fills the table, the tie note and then the summary from that same tally; with no position, only
 * ApurarVotacao runs, for all positions. The shared context Atual holds the election, position,
 * groups and switch choices; GuardarEscolhas copies the switches into it before each tally. A
 * database error clears the figures and propagates unless it was already shown.
 */
#include "admin/tela_resultados.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "visual/flexiswitch.h"
#include "admin/tela_cargos.h"
#include "admin/tela_votacoes.h"
#include "admin/uformulario.h"
#include "admin/ugrade.h"
#include "admin/umain.h"
#include "admin/usalvar.h"
#include "booth/janelas/ucedula_controles.h"
#include "visual/uvisual.h"
#include "core/uapp.h"
#include "documents/ugeradores.h"
#include "core/uapuracao.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/ulog.h"
#include "core/ugravararquivo.h"
#include "core/uresultadotela.h"
#include "core/usaida.h"
#include "core/usys.h"

namespace {

// Column of the results table that holds the competitor id. ConfigurarGrade gives it a width of 0,
// so it stays hidden.
constexpr int kColunaIdResultado = 4;
// Columns of the elections screen's grid (TabVotacao): the total is written into column 3 of the
// row whose id is in column 4.
constexpr int kColunaVotosVotacao = 3;
constexpr int kColunaIdVotacao = 4;
constexpr const char* kTituloResumo = "Resumo da Apuração";
// The summary counts votes one by one; beside a weighted table its title says so.
constexpr const char* kTituloResumoSemPesos = "Resumo da Apuração (sem pesos)";
// The result table's box; a tie line takes its bottom.
constexpr int kXTabela = 20, kYTabela = 166, kLarguraTabela = 530, kAlturaTabela = 354;
// The tie line: at most three lines, a point or two smaller before anything is cut.
constexpr int kLinhasEmpate = 3, kPontosMenosEmpate = 2;

}  // namespace

// The CSV dialog proposes the given name inside PastaSaida. Tests replace the hook the same way as
// in the other screens.
TTelaResultados::TTelaResultados(TFmain* fmain, QWidget* painel)
    : TTelaBase(fmain, painel, "TelaResultados"), Pres(painel) {
  CriarControles();
  DefinirGrade(TabResultado, kColunaIdResultado);
  DefinirFormulario(Pselecao);
  EscolherArquivoCsv = [this](const QString& proposto) {
    return EscolherArquivoParaSalvar(Pres, PastaSaida() + QLatin1Char('/') + proposto, QStringLiteral("CSV (*.csv)"),
                                     QStringLiteral("csv"), QStringLiteral("SaveDlg"));
  };
}

void TTelaResultados::CriarControles() {
  QWidget* p = Pres;
  LcarR = CriarRotulo(p, "LcarR", QStringLiteral("Resultado por cargo"), 20, 104, 300, 22);
  CcarR = new QComboBox(p);
  CcarR->setObjectName(QStringLiteral("CcarR"));
  CcarR->setGeometry(20, 128, 330, 30);
  connect(CcarR, &QComboBox::currentIndexChanged, this, [this] { Protegido([&] { CcarRChange(); }, "CcarRChange"); });

  TabResultado = new QTableWidget(0, 5, p);
  TabResultado->setObjectName(QStringLiteral("TabResultado"));
  TabResultado->setGeometry(kXTabela, kYTabela, kLarguraTabela, kAlturaTabela);
  TabResultado->setProperty("Tag", 1);
  TabResultado->setHorizontalHeaderLabels(TTabelaCargo::Titulos());
  // Five widths for the five columns; the last, 0, hides the id column.
  ConfigurarGrade(TabResultado, {50, 280, 70, 100, 0});
  TabResultado->setSelectionMode(QAbstractItemView::NoSelection);
  TabResultado->horizontalHeader()->setSectionsClickable(true);
  connect(TabResultado->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { Protegido([&] { TabResultadoHeaderClick(coluna); }, "TabResultadoHeaderClick"); });

  // The tie note starts at the table's bottom edge with height 0 and hidden. MostrarEmpate takes
  // its height from the table.
  Lempate = CriarRotulo(p, "Lempate", QString(), kXTabela, kYTabela + kAlturaTabela, kLarguraTabela, 0);
  Lempate->setWordWrap(true);
  Lempate->setTextFormat(Qt::PlainText);
  Lempate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Lempate->hide();

  LgrupoS = CriarRotulo(p, "LgrupoS", QString(), 20, 524, 530, 22);

  Spercentuais = new TFlexiSwitch(p, QStringLiteral("Spercentuais"));
  Spercentuais->setGeometry(570, 130, 50, 26);
  LSpercentuais = CriarRotulo(p, "LSpercentuais", QStringLiteral("% Percentuais sobre votos válidos"), 626, 128, 200, 30);
  LSpercentuais->setWordWrap(true);
  connect(Spercentuais, &QAbstractButton::toggled, this,
          [this] { Protegido([&] { SpercentuaisChange(); }, "SpercentuaisChange"); });

  Lgrupo = CriarRotulo(p, "Lgrupo", QStringLiteral("Votos por grupos"), 570, 166, 250, 22);
  BgruR = CriarBotao(p, "BgruR", QStringLiteral("Grupos"), 570, 190, 120, 34);
  connect(BgruR, &QPushButton::clicked, this, [this] { Protegido([&] { BgruRClick(); }, "BgruRClick"); });
  Spesos = new TFlexiSwitch(p, QStringLiteral("Spesos"));
  Spesos->setGeometry(570, 232, 50, 26);
  Lpesos = CriarRotulo(p, "Lpesos", QStringLiteral("⚖ Aplicar pesos dos grupos"), 626, 230, 200, 30);
  connect(Spesos, &QAbstractButton::toggled, this, [this] { Protegido([&] { SpesosChange(); }, "SpesosChange"); });

  Panel1 = new QFrame(p);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(570, 266, 254, 186);
  Panel1->setFrameShape(QFrame::StyledPanel);
  Lresumo = CriarRotulo(Panel1, "Lresumo", QString::fromUtf8(kTituloResumo), 10, 6, 234, 22);
  RotulosEmNegrito({LcarR, Lgrupo, Lresumo});
  // One row per summary figure, each with a title at x 10 and a "-" value at x 124. y starts at 34
  // and steps by 24 (34, 58 … 154), so the last row ends at 176, inside the 186-pixel panel.
  const struct {
    const char* titulo;
    const char* nomeTitulo;
    const char* nomeValor;
    QLabel** t;
    QLabel** v;
  } linhas[] = {{"🗓️ Data", "LtData", "Ldata", &LtData, &Ldata},
                {"⌛ Duração", "LtDuracao", "Lduracao", &LtDuracao, &Lduracao},
                {"🧮 Total", "LtTotal", "Ltotal", &LtTotal, &Ltotal},
                {"✅ Válidos", "LtValido", "Lvalido", &LtValido, &Lvalido},
                {"⬜ Brancos", "LtBranco", "Lbranco", &LtBranco, &Lbranco},
                {"⛔ Nulos", "LtNulo", "Lnulo", &LtNulo, &Lnulo}};
  int y = 34;
  for (const auto& l : linhas) {
    *l.t = CriarRotulo(Panel1, l.nomeTitulo, QString::fromUtf8(l.titulo), 10, y, 110, 22);
    *l.v = CriarRotulo(Panel1, l.nomeValor, QStringLiteral("-"), 124, y, 120, 22);
    (*l.v)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    y += 24;
  }

  Ltabela = CriarRotulo(p, "Ltabela", QStringLiteral("Dados da Tabela"), 570, 458, 250, 20);
  BcopiarR = CriarBotao(p, "BcopiarR", QStringLiteral("Copiar"), 570, 480, 122, 34);
  BcsvR = CriarBotao(p, "BcsvR", QStringLiteral("CSV"), 702, 480, 122, 34);
  connect(BcopiarR, &QPushButton::clicked, this, [this] { Protegido([&] { BcopiarRClick(); }, "BcopiarRClick"); });
  connect(BcsvR, &QPushButton::clicked, this, [this] { Protegido([&] { BcsvRClick(); }, "BcsvRClick"); });

  Lconfigurna25 = CriarRotulo(p, "Lconfigurna25", QStringLiteral("Relatórios"), 20, 552, 300, 20);
  Bpdf = CriarBotao(p, "Bpdf", QStringLiteral("PDF"), 20, 574, 126, 36);
  Bvencedores = CriarBotao(p, "Bvencedores", QStringLiteral("Vencedores"), 154, 574, 126, 36);
  Bata = CriarBotao(p, "Bata", QStringLiteral("Ata"), 288, 574, 126, 36);
  Bpresenca = CriarBotao(p, "Bpresenca", QStringLiteral("Eleitores"), 422, 574, 126, 36);
  const std::pair<QPushButton*, TDocumentoMaterial> documentos[] = {
      {Bpdf, TDocumentoMaterial::ResultadoPorCargo},
      {Bvencedores, TDocumentoMaterial::PostagensVencedores},
      {Bata, TDocumentoMaterial::AtaFinalizacao},
      {Bpresenca, TDocumentoMaterial::ListaComparecimento}};
  for (const auto& [botao, documento] : documentos) {
    // Copied into a local so each lambda captures its own document by value.
    const TDocumentoMaterial doc = documento;
    connect(botao, &QPushButton::clicked, this, [this, doc] { Protegido([&] { GerarDocumento(doc); }, "gerarmateriais"); });
  }
  Lconfigurna26 = CriarRotulo(p, "Lconfigurna26", QStringLiteral("Conte como foi"), 570, 552, 250, 20);
  Bshare1 = CriarBotao(p, "Bshare1", QStringLiteral("Compartilhar"), 570, 574, 254, 36);
  connect(Bshare1, &QPushButton::clicked, this, [this] {
    Protegido([&] {
      if (fmain_) fmain_->Abrirlink(Bshare1);
    }, "Abrirlink");
  });
  RotulosEmNegrito({Ltabela, Lconfigurna25, Lconfigurna26});

  // The overlay floats over the table and stays hidden until BgruRClick shows it through
  // MostrarFormulario.
  Pselecao = new QFrame(p);
  Pselecao->setObjectName(QStringLiteral("Pselecao"));
  Pselecao->setGeometry(130, 140, 440, 420);
  Pselecao->setAutoFillBackground(true);
  Pselecao->setFrameShape(QFrame::StyledPanel);
  Lselecao = CriarRotulo(Pselecao, "Lselecao", QStringLiteral("Seleção de Grupos"), 16, 10, 400, 24);
  RotulosEmNegrito({Lselecao});
  CKgrupo = new QListWidget(Pselecao);
  CKgrupo->setObjectName(QStringLiteral("CKgrupo"));
  CKgrupo->setGeometry(16, 40, 408, 280);
  Btodos = CriarBotao(Pselecao, "Btodos", QStringLiteral("Todos"), 16, 328, 128, 34);
  BlimparG = CriarBotao(Pselecao, "BlimparG", QStringLiteral("Limpar"), 156, 328, 128, 34);
  BinverterG = CriarBotao(Pselecao, "BinverterG", QStringLiteral("Inverter"), 296, 328, 128, 34);
  BaplicarG = CriarBotao(Pselecao, "BaplicarG", QStringLiteral("Aplicar"), 16, 372, 198, 36);
  BcancelarG = CriarBotao(Pselecao, "BcancelarG", QStringLiteral("Cancelar"), 226, 372, 198, 36);
  connect(Btodos, &QPushButton::clicked, this, [this] { Protegido([&] { BtodosClick(); }, "BtodosClick"); });
  connect(BlimparG, &QPushButton::clicked, this, [this] { Protegido([&] { BlimparGClick(); }, "BlimparGClick"); });
  connect(BinverterG, &QPushButton::clicked, this, [this] { Protegido([&] { BinverterGClick(); }, "BinverterGClick"); });
  connect(BaplicarG, &QPushButton::clicked, this, [this] { Protegido([&] { BaplicarGClick(); }, "BaplicarGClick"); });
  connect(BcancelarG, &QPushButton::clicked, this, [this] { Protegido([&] { BcancelarGClick(); }, "BcancelarGClick"); });
  Pselecao->hide();
}

// ---- Start, loading and unloading ----------------------------------------------------------------------

void TTelaResultados::IniciarVazia() {
  // Also forgets the applied groups, so the export carries no groups line until Aplicar is used
  // again.
  LimparResultado();
  CKgrupo->clear();
  LgrupoS->clear();
  LgrupoS->setToolTip(QString());
  gruposAplicados_.clear();
  gruposEscolhidos_ = false;
  BgruR->setText(QStringLiteral("Grupos"));
}

void TTelaResultados::CarregarVotacao(const TDadosVotacao&) {
  // Both switches go off silently (no recalculation), and GuardarEscolhas then copies that state
  // into Atual.
  for (TFlexiSwitch* s : {Spercentuais, Spesos}) {
    const QSignalBlocker bloqueio(s);
    s->setChecked(false);
  }
  GuardarEscolhas();
}

void TTelaResultados::FecharVotacao() {
  ZeraTab(TabResultado);
  MostrarEmpate(nullptr);
  tabelaPonderada_ = false;
  TitularResumo();
  const QSignalBlocker bloqueio(CcarR);
  CcarR->clear();
}

void TTelaResultados::GuardarEscolhas() {
  Atual.ResultadoPonderado = Spesos->isChecked();
  // The switch means "percentages over valid votes", so it is stored inverted as "over the total".
  Atual.PercentualSobreTotal = !Spercentuais->isChecked();
}

void TTelaResultados::LimparResultado() {
  ZeraTab(TabResultado);
  MostrarEmpate(nullptr);
  tabelaPonderada_ = false;
  TitularResumo();
  for (QLabel* l : {Ldata, Lduracao, Ltotal, Lvalido, Lbranco, Lnulo}) l->setText(QStringLiteral("-"));
  for (QPushButton* b : {BcsvR, Bpdf, BcopiarR}) DesabilitarBotao(b);
}

// ---- Tally ---------------------------------------------------------------------------------------------

void TTelaResultados::Resultado() {
  ApurarVotacao();
  AtualizarSelecaoGrupos();
}

void TTelaResultados::ApurarVotacao(const TApuracao* apuracao) {
  GuardarEscolhas();
  // With no election loaded, nothing is tallied and the summary keeps what it showed.
  if (Atual.VotacaoAtualId <= 0) return;
  // Item 0 of CcarR is the whole election, and −1 is no choice; both ask the summary for position
  // 0.
  const qint64 cargo = CcarR->currentIndex() > 0 ? Atual.CargoSelecionadoId : 0;
  TResumoApuracao r;
  try {
    // A tally passed in is reused, so the summary and the table come from the same reading.
    if (apuracao) {
      r = apuracao->Resumo(cargo);
    } else {
      r = TApuracao::Apurar(EscolhasDoContexto(Atual)).Resumo(cargo);
    }
  } catch (const ErroBanco& e) {
    // Already shown once: no figure of an earlier run stays on screen.
    LimparResultado();
    // An error already shown to the user ends here. Any other error propagates to the caller with
    // the screen already cleared.
    if (!e.Mostrado()) throw;
    return;
  }
  Lvalido->setText(r.TextoValidos());
  Lbranco->setText(r.TextoBrancos());
  Lnulo->setText(r.TextoNulos());
  Ltotal->setText(r.TextoTotal());
  Ldata->setText(r.data);
  Lduracao->setText(r.duracao);
  TitularResumo();
  // Only when the summary is not restricted, the total is copied into the elections grid, and only
  // if LinhaDoId finds a row above 0. Data rows in these grid helpers count from 1.
  if (!r.restrito && fmain_ && fmain_->TelaVotacoes) {
    QTableWidget* grade = fmain_->TelaVotacoes->TabVotacao;
    const int linha = LinhaDoId(grade, kColunaIdVotacao, Atual.VotacaoAtualId);
    if (linha > 0) DefinirCelulaNumero(grade, kColunaVotosVotacao, linha, r.total);
  }
}

void TTelaResultados::ExibirResultadoCiranduvel() {
  // Needs both an election and a specific position; otherwise the screen is left untouched.
  if (Atual.VotacaoAtualId <= 0 || Atual.CargoSelecionadoId <= 0) return;
  ZeraTab(TabResultado);
  MostrarEmpate(nullptr);
  tabelaPonderada_ = false;
  GuardarEscolhas();
  TApuracao apuracao;
  TTabelaCargo t;
  try {
    apuracao = TApuracao::Apurar(EscolhasDoContexto(Atual));
    t = apuracao.Tabela(Atual.CargoSelecionadoId);
  } catch (const ErroBanco& e) {
    LimparResultado();
    if (!e.Mostrado()) throw;
    return;
  }
  // When no group is chosen, the table stays empty but the summary still comes from this tally.
  if (t.semGrupos) {  // no group chosen: nothing to count
    ApurarVotacao(&apuracao);
    return;
  }
  {
    const QSignalBlocker bloqueio(TabResultado);
    // Filled with signals blocked. Column 4 gets the competitor id only on competitor rows; every
    // other row gets an empty cell.
    TabResultado->setRowCount(static_cast<int>(t.linhas.size()));
    int r = 1;
    for (const auto& l : t.linhas) {
      DefinirCelula(TabResultado, 0, r, l.TextoNumero());
      DefinirCelula(TabResultado, 1, r, l.TextoNome(), l.vencedor);
      DefinirCelula(TabResultado, 2, r, l.TextoVotos(), l.votos);
      DefinirCelula(TabResultado, 3, r, l.TextoPercentual(), l.percentual);
      if (l.tipo == TTipoLinhaResultado::Concorrente) DefinirCelulaNumero(TabResultado, 4, r, l.idConcorrente);
      else DefinirCelula(TabResultado, 4, r, QString());
      ++r;
    }
  }
  MostrarEmpate(&t.empate);
  // Set before ApurarVotacao, because its TitularResumo reads this flag to pick the "(sem pesos)"
  // title.
  tabelaPonderada_ = t.ponderado;
  ApurarVotacao(&apuracao);
}

void TTelaResultados::MostrarEmpate(const TEmpateUltimaVaga* empate) {
  // No tie, or empty tie text, gives the table back its full 354-pixel height.
  notaEmpate_ = empate ? TextoEmpateUltimaVaga(*empate) : QString();
  if (notaEmpate_.isEmpty()) {
    Lempate->clear();
    Lempate->setToolTip(QString());
    Lempate->hide();
    TabResultado->setGeometry(kXTabela, kYTabela, kLarguraTabela, kAlturaTabela);
    return;
  }
  // The names are data: the line takes the fitting rule of a fixed box, and its hint holds it whole.
  const int pontos = QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 9;
  QFont f = Lempate->font();
  f.setPointSize(pontos);
  Lempate->setFont(f);
  const int largura = kLarguraTabela - 2 * Lempate->margin();
  // The text is tried from the base size down to two points smaller, never below 6, in at most
  // three lines. A 9-point font tries 9 to 7; a 7-point font stops at 6.
  AjustarTextoNaCaixa(Lempate, notaEmpate_, largura, kAlturaLivre, pontos, std::max(6, pontos - kPontosMenosEmpate),
                      kLinhasEmpate);
  const int altura = AlturaTexto(Lempate, Lempate->text(), largura);
  // The tooltip holds the full note only when the fitted text was cut.
  Lempate->setToolTip(Lempate->text() == notaEmpate_ ? QString() : notaEmpate_);
  // The note's height comes off the table's bottom: a note 40 tall gives a table 314 tall and puts
  // the note at y 166 + 354 − 40 = 480.
  TabResultado->setGeometry(kXTabela, kYTabela, kLarguraTabela, kAlturaTabela - altura);
  Lempate->setGeometry(kXTabela, kYTabela + kAlturaTabela - altura, kLarguraTabela, altura);
  Lempate->show();
}

void TTelaResultados::TitularResumo() {
  // A weighted table gets the "(sem pesos)" title, because the summary counts votes one by one.
  Lresumo->setText(QString::fromUtf8(tabelaPonderada_ ? kTituloResumoSemPesos : kTituloResumo));
}

// ---- Position and switches -----------------------------------------------------------------------------

void TTelaResultados::CcarRChange() {
  const int i = CcarR->currentIndex();
  // Below 1 means the whole election or no choice: the table and the export and PDF buttons are
  // cleared, and only the summary is tallied.
  if (i < 1) {
    ZeraTab(TabResultado);
    MostrarEmpate(nullptr);
    tabelaPonderada_ = false;
    for (QPushButton* b : {BcsvR, Bpdf, BcopiarR}) DesabilitarBotao(b);
    ApurarVotacao();
    return;
  }
  // Without the positions screen the id is 0, and ExibirResultadoCiranduvel then returns at its
  // first check without tallying.
  Atual.CargoSelecionadoId = fmain_ && fmain_->TelaCargos ? fmain_->TelaCargos->IdNaLinha(i) : 0;
  for (QPushButton* b : {BcsvR, Bpdf, BcopiarR}) HabilitarBotao(b);
  // The table and the summary come from one tally; a failed read leaves both empty and the buttons off.
  ExibirResultadoCiranduvel();
}

// Both switches only redo the current view; GuardarEscolhas reads their new state during the
// tally.
void TTelaResultados::SpercentuaisChange() { CcarRChange(); }

void TTelaResultados::SpesosChange() { CcarRChange(); }

void TTelaResultados::AtualizarSelecaoGrupos() {
  bool identifica = false;
  // Group controls, the weights switch and the voters report are shown only when the election's
  // settings identify voters. No election or a failed settings read hides them.
  if (Atual.VotacaoAtualId > 0) {
    TConfiguracaoUrna c;
    if (LerConfiguracaoVotacao(Atual.VotacaoAtualId, c)) identifica = c.identifica_eleitor == 1;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Lgrupo, BgruR, Spesos, LgrupoS, Lpesos, Bpresenca})
    w->setVisible(identifica);
}

// ---- Group selection -----------------------------------------------------------------------------------

void TTelaResultados::ListarGrupos() {
  // Each item carries its group id in Qt::UserRole and starts unchecked. gruposCrescente_ chooses
  // the name order.
  const auto grupos = GruposDaVotacao(Atual.VotacaoAtualId, gruposCrescente_);
  CKgrupo->clear();
  for (const auto& g : grupos) {
    auto* item = new QListWidgetItem(g.nome, CKgrupo);
    item->setData(Qt::UserRole, g.id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// Lists ascending and checks every item. Only the list changes; Atual.GruposSelecionados changes
// only through BaplicarGClick.
void TTelaResultados::MarcarTodosGrupos() {
  gruposCrescente_ = true;
  ListarGrupos();
  BtodosClick();
}

void TTelaResultados::BgruRClick() {
  // Each opening lists the groups by name in the other direction of the last one.
  gruposCrescente_ = !gruposCrescente_;
  ListarGrupos();
  // Checks come back from the applied ids, so boxes changed in a cancelled opening do not survive.
  for (int i = 0; i < CKgrupo->count(); ++i) {
    QListWidgetItem* item = CKgrupo->item(i);
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const bool marcado = std::find(Atual.GruposSelecionados.begin(), Atual.GruposSelecionados.end(), id) !=
                         Atual.GruposSelecionados.end();
    item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
  }
  MostrarFormulario({BgruR, CcarR});
}

void TTelaResultados::BtodosClick() {
  for (int i = 0; i < CKgrupo->count(); ++i) CKgrupo->item(i)->setCheckState(Qt::Checked);
}

void TTelaResultados::BlimparGClick() {
  for (int i = 0; i < CKgrupo->count(); ++i) CKgrupo->item(i)->setCheckState(Qt::Unchecked);
}

void TTelaResultados::BinverterGClick() {
  for (int i = 0; i < CKgrupo->count(); ++i) {
    QListWidgetItem* item = CKgrupo->item(i);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
}

void TTelaResultados::BaplicarGClick() {
  // The selection is rebuilt from the checked items in list order. Applying with none checked
  // still counts as a choice: the selection is empty and the caption is plain "Grupos". Three
  // checked give "Grupos (3)".
  Atual.GruposSelecionados.clear();
  LgrupoS->clear();
  LgrupoS->setToolTip(QString());
  QStringList nomes;
  for (int i = 0; i < CKgrupo->count(); ++i) {
    QListWidgetItem* item = CKgrupo->item(i);
    if (item->checkState() != Qt::Checked) continue;
    Atual.GruposSelecionados.push_back(item->data(Qt::UserRole).toLongLong());
    nomes << item->text();
  }
  gruposAplicados_ = nomes;
  gruposEscolhidos_ = true;
  const int n = static_cast<int>(nomes.size());
  BgruR->setText(n == 0 ? QStringLiteral("Grupos") : QStringLiteral("Grupos (%1)").arg(n));
  LgrupoS->setText(nomes.join(QStringLiteral(", ")));
  // The last argument is true only when every listed group is checked. The label is then fitted
  // with a margin of 6.
  AjustarGruposNoLabel(LgrupoS, 6, n == CKgrupo->count());
  // Table and summary from one tally (the summary alone when no position is chosen).
  CcarRChange();
  BcancelarGClick();
}

void TTelaResultados::BcancelarGClick() { EsconderFormulario({BgruR, CcarR}); }

void TTelaResultados::AjustarGruposNoLabel(QLabel* rotulo, int margem, bool todos) {
  if (!rotulo) return;
  // The label gets the fitted line and the tooltip its hint, both from the label's own text, font
  // and width.
  const TLinhaGrupos l = MontarLinhaGrupos(rotulo->text(), rotulo->font(), rotulo->width(), margem, todos);
  rotulo->setText(l.legenda);
  rotulo->setToolTip(l.dica);
}

// ---- Sorting, copy and CSV -----------------------------------------------------------------------------

void TTelaResultados::TabResultadoHeaderClick(int coluna) { OrdenarGrade(TabResultado, coluna, true, 0); }

namespace {

// Takes every column's header, including the hidden id column, and the cell texts of data rows 1
// up to LinhasDaGrade.
TTabelaTexto TextosDaGrade(const QTableWidget* grade) {
  TTabelaTexto t;
  for (int c = 0; c < grade->columnCount(); ++c) {
    const QTableWidgetItem* h = grade->horizontalHeaderItem(c);
    t.titulos << (h ? h->text() : QString());
  }
  for (int r = 1; r < LinhasDaGrade(grade); ++r) {
    QStringList linha;
    for (int c = 0; c < grade->columnCount(); ++c) linha << TextoCelula(grade, c, r);
    t.linhas.push_back(linha);
  }
  return t;
}

}  // namespace

void TTelaResultados::GerarDocumento(TDocumentoMaterial documento) {
  if (!fmain_) return;
  // Only the results report gets the table and tie note as they stand on screen; the other
  // documents are built by gerarmateriais alone.
  if (documento == TDocumentoMaterial::ResultadoPorCargo) {
    // The results document prints the table as it stands on screen.
    const TTabelaTexto t = TextosDaGrade(TabResultado);
    TTabelaTextos grade;
    grade.Colunas = t.titulos;
    grade.Linhas = t.linhas;
    grade.NotaEmpate = notaEmpate_;
    fmain_->gerarmateriais(documento, &grade);
    return;
  }
  fmain_->gerarmateriais(documento);
}

QString TTelaResultados::LinhaGruposDaExportacao() const {
  // From the names applied, whole, and saying whether the table beside them is weighted: the label may
  // show them shortened.
  const QString linha = gruposEscolhidos_ ? LinhaGruposExportada(gruposAplicados_, tabelaPonderada_) : QString();
  return LinhaGruposNaExportacao(!LgrupoS->isHidden(), linha) ? linha : QString();
}

void TTelaResultados::CopiarResultadoParaClipboard() {
  QGuiApplication::clipboard()->setText(TextoParaClipboard(LinhaGruposDaExportacao(), TextosDaGrade(TabResultado)));
}

bool TTelaResultados::SalvarResultadoComoCSV() {
  // The election's title as the context holds it: the title bar may show it fitted, with "…".
  const QString proposto = NomePropostoCsv(TituloDaTelaResultados(Atual.VotacaoAtualTitulo), CcarR->currentText());
  QString arquivo = EscolherArquivoCsv ? EscolherArquivoCsv(proposto) : QString();
  // A missing hook or a cancelled dialog saves nothing and returns false.
  if (arquivo.isEmpty()) return false;
  arquivo = CompletarExtensao(arquivo, QStringLiteral("csv"));
  const QByteArray dados = ConteudoCsv(LinhaGruposDaExportacao(), TextosDaGrade(TabResultado));
  int erro = 0;
  // On a failed write, the reason is logged, shown to the user and reported as a failed artefact,
  // and false is returned.
  if (!GravarArquivoInteiro(arquivo, dados, &erro)) {
    const QString motivo = LinhaMotivoFalhaArquivo(erro, arquivo);
    RegistrarLogSistema(QStringLiteral("resultados.csv_fail"),
                        QStringLiteral("Falha ao salvar o CSV: ") + arquivo + QStringLiteral(" | ") + motivo);
    Mensagem(QStringLiteral("Não foi possível salvar o arquivo"), arquivo, motivo);
    if (fmain_) fmain_->BridgeLog_Artefato(QStringLiteral("resultados/csv_tabela"), false);
    return false;
  }
  if (fmain_) fmain_->BridgeLog_Artefato(QStringLiteral("resultados/csv_tabela"), true);
  // The file is saved whatever happens next: a folder that does not open is told as such.
  if (!AbrirNoWindows(QFileInfo(arquivo).absolutePath()))
    Mensagem(QStringLiteral("O arquivo foi salvo, mas não foi possível abrir a sua pasta."),
             QStringLiteral("Arquivo: ") + QFileInfo(arquivo).absoluteFilePath(),
             QStringLiteral("Motivo: nenhum programa aceitou abri-la"));
  return true;
}

void TTelaResultados::BcopiarRClick() {
  CopiarResultadoParaClipboard();
  Mensagem(QStringLiteral("Dados copiados para a área de transferência"));
  if (fmain_) fmain_->BridgeLog_Artefato(QStringLiteral("resultados/copiar"), true);
}

void TTelaResultados::BcsvRClick() {
  // A std::exception from the save is logged and reported as a failed artefact, with no message
  // box.
  try {
    SalvarResultadoComoCSV();
  } catch (const std::exception& e) {
    RegistrarLogSistema(QStringLiteral("resultados.csv_fail"),
                        QStringLiteral("Falha ao salvar o CSV: ") + QString::fromUtf8(e.what()));
    if (fmain_) fmain_->BridgeLog_Artefato(QStringLiteral("resultados/csv_tabela"), false);
  }
}
