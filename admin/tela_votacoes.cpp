#include "admin/tela_votacoes.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include "admin/flexiswitch.h"
#include "admin/tela_cargos.h"
#include "admin/uatual.h"
#include "admin/ugrade.h"
#include "admin/umain.h"
#include "admin/upendente.h"
#include "admin/uvisual.h"
#include "core/uapp.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "core/udat.h"
#include "core/uvotacoes.h"

// The colour swatch of the election form: a rounded rectangle in the chosen colour; a click opens the
// colour dialog.
class TRetanguloCor : public QWidget {
 public:
  TRetanguloCor(QWidget* pai, TTelaVotacoes* tela) : QWidget(pai), tela_(tela) {
    setObjectName(QStringLiteral("RetanguloCor"));
    setCursor(Qt::PointingHandCursor);
  }
  TColor Cor = clNone;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(Qt::white));
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
    p.setBrush(CorParaQColor(Cor));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
      Protegido([this] { tela_->RetanguloCorClick(); }, "RetanguloCorClick");
  }

 private:
  TTelaVotacoes* tela_;
};

void ZeraTab(QTableWidget* grade) {
  if (!grade) return;
  const QSignalBlocker bloqueio(grade);
  grade->clearContents();
  grade->setRowCount(0);
}

QPushButton* CriarBotao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w, int h) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setGeometry(x, y, w, h);
  b->setCursor(Qt::PointingHandCursor);
  EstilizarBotaoPadrao(b);
  AplicarIconeBotao(b, 2);
  return b;
}

QLabel* CriarRotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w, int h) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setGeometry(x, y, w, h);
  return l;
}

QLineEdit* CriarCampo(QWidget* pai, const char* nome, int x, int y, int w, int max) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setGeometry(x, y, w, 28);
  e->setMaxLength(max);
  return e;
}

void RotulosEmNegrito(std::initializer_list<QLabel*> rotulos) {
  for (QLabel* l : rotulos) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
}

int LinhasDaGrade(const QTableWidget* grade) { return grade->rowCount() + 1; }
int LinhaAtualDaGrade(const QTableWidget* grade) { return grade->currentRow() + 1; }
void DefinirLinhaDaGrade(QTableWidget* grade, int linha) {
  if (linha >= 1 && linha < LinhasDaGrade(grade)) grade->setCurrentCell(linha - 1, 0);
}

void ConfigurarGrade(QTableWidget* grade, std::initializer_list<int> larguras) {
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSortingEnabled(false);
  grade->verticalHeader()->setDefaultSectionSize(26);
  grade->verticalHeader()->hide();
  grade->horizontalHeader()->setSectionsClickable(true);
  grade->horizontalHeader()->setHighlightSections(false);
  grade->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  int c = 0;
  for (int w : larguras) {
    if (w > 0) grade->setColumnWidth(c, w);
    else grade->setColumnHidden(c, true);
    ++c;
  }
  grade->horizontalHeader()->setStretchLastSection(false);
}

QString TextoCelula(const QTableWidget* grade, int coluna, int linha) {
  if (!grade || linha < 1) return QString();
  const QTableWidgetItem* it = grade->item(linha - 1, coluna);
  return it ? it->text() : QString();
}

void DefinirCelula(QTableWidget* grade, int coluna, int linha, const QString& texto) {
  if (!grade || linha < 1 || linha > grade->rowCount()) return;
  QTableWidgetItem* it = grade->item(linha - 1, coluna);
  if (!it) {
    it = new QTableWidgetItem();
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    grade->setItem(linha - 1, coluna, it);
  }
  it->setText(texto);
}

QWidget* AcharWidgetNaJanela(const char* nome) {
  return Fmain ? Fmain->findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
}

bool ChamarNaJanela(const char* metodo) {
  if (!Fmain) return false;
  const QByteArray assinatura = QMetaObject::normalizedSignature((QByteArray(metodo) + "()").constData());
  for (QObject* o : Fmain->findChildren<QObject*>()) {
    const int i = o->metaObject()->indexOfMethod(assinatura.constData());
    if (i < 0) continue;
    o->metaObject()->method(i).invoke(o, Qt::DirectConnection);
    return true;
  }
  return false;
}

void MostrarErroRegra(QWidget* raiz, const ErroRegra& e) {
  Mensagem(e.l1, e.l2, e.l3);
  if (!raiz || e.campo.isEmpty()) return;
  if (auto* w = raiz->findChild<QWidget*>(e.campo); w && w->isEnabled()) w->setFocus();
}

TTelaVotacoes::TTelaVotacoes(TFmain* fmain, QWidget* painel) : QObject(painel), Pvot(painel), fmain_(fmain) {
  setObjectName(QStringLiteral("TelaVotacoes"));
  CriarControles();
}

void TTelaVotacoes::CriarControles() {
  QWidget* p = Pvot;
  Lvot1 = CriarRotulo(p, "Lvot1", QStringLiteral("Lista de votações"), 20, 104, 300, 22);
  Lvot2 = CriarRotulo(p, "Lvot2", QStringLiteral("Inserção"), 612, 104, 200, 22);
  Lvot = CriarRotulo(p, "Lvot", QStringLiteral("Votação"), 612, 330, 200, 22);
  RotulosEmNegrito({Lvot1, Lvot2, Lvot});

  TabVotacao = new QTableWidget(0, 6, p);
  TabVotacao->setObjectName(QStringLiteral("TabVotacao"));
  TabVotacao->setProperty("Tag", 1);
  TabVotacao->setGeometry(20, 130, 572, 470);
  TabVotacao->setHorizontalHeaderLabels({QStringLiteral("Título"), QStringLiteral("Status"), QStringLiteral("Data"),
                                         QStringLiteral("Votos"), QStringLiteral("Id"), QStringLiteral("Cor")});
  // Widths for this program's font: the title, the whole status text and the date fit.
  ConfigurarGrade(TabVotacao, {250, 125, 95, 70, 0, 0});
  TabVotacao->setColumnHidden(4, true);
  TabVotacao->setColumnHidden(5, true);
  TabVotacao->setEnabled(false);
  connect(TabVotacao, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna, int, int) {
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
  for (QPushButton* b : {Bvadicionar, Bveditar, Bvduplicar})
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BvadicionarClick(b); }, "BvadicionarClick"); });
  connect(Bvexcluir, &QPushButton::clicked, this, [this] { Protegido([&] { BvexcluirClick(); }, "BvexcluirClick"); });
  connect(Bvabrir, &QPushButton::clicked, this, [this] { Protegido([&] { BicomecarClick(); }, "BicomecarClick"); });
  connect(Bshare, &QPushButton::clicked, this, [this] { Protegido([&] { fmain_->Abrirlink(Bshare); }, "Abrirlink"); });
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
  EvotTitulo->setMaxLength(40);
  EvotTitulo->setGeometry(20, 42, 460, 28);
  Lvotdata1 = CriarRotulo(PvotAdi, "Lvotdata1", QStringLiteral("Cor"), 500, 20, 80, 20);
  Lvotdata = CriarRotulo(PvotAdi, "Lvotdata", QStringLiteral("Data Prevista"), 20, 82, 200, 20);
  Evotdata = new QDateEdit(PvotAdi);
  Evotdata->setObjectName(QStringLiteral("Evotdata"));
  Evotdata->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  Evotdata->setCalendarPopup(true);
  Evotdata->setGeometry(20, 104, 160, 28);
  Evotdata->setDate(QDate::currentDate());

  Pconfig = new QFrame(PvotAdi);
  Pconfig->setObjectName(QStringLiteral("Pconfig"));
  Pconfig->setGeometry(20, 150, 560, 96);
  Pconfig->setFrameShape(QFrame::StyledPanel);
  Lconfig1 = CriarRotulo(Pconfig, "Lconfig1", QStringLiteral("Configurações da Urna"), 12, 8, 400, 20);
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
  connect(FScargo, &QAbstractButton::toggled, this, [this] { Protegido([&] { FScargoDirection(); }); });
  connect(Fsconcorrente, &QAbstractButton::toggled, this, [this] { Protegido([&] { FsconcorrenteDirection(); }); });
  connect(FSgrupo, &QAbstractButton::toggled, this, [this] { Protegido([&] { FSgrupoDirection(); }); });
  connect(FSeleitor, &QAbstractButton::toggled, this, [this] { Protegido([&] { FSeleitorChange(); }); });
  Pduplicar->hide();

  Bvsalvar = CriarBotao(PvotAdi, "Bvsalvar", QStringLiteral("Salvar"), 20, 420, 150, 44);
  Bvcancelar = CriarBotao(PvotAdi, "Bvcancelar", QStringLiteral("Cancelar"), 182, 420, 150, 44);
  connect(Bvsalvar, &QPushButton::clicked, this, [this] { Protegido([&] { BvsalvarClick(); }, "BvsalvarClick"); });
  connect(Bvcancelar, &QPushButton::clicked, this, [this] { Protegido([&] { BvcancelarClick(); }, "BvcancelarClick"); });
  PvotAdi->hide();
}

// ---- Grid helpers ----------------------------------------------------------------------------------

int TTelaVotacoes::RowCount() const { return LinhasDaGrade(TabVotacao); }
int TTelaVotacoes::LinhaAtual() const { return LinhaAtualDaGrade(TabVotacao); }
void TTelaVotacoes::DefinirLinhaAtual(int linha) { DefinirLinhaDaGrade(TabVotacao, linha); }
QString TTelaVotacoes::Celula(int coluna, int linha) const { return TextoCelula(TabVotacao, coluna, linha); }

// ---- Listing and selection ---------------------------------------------------------------------------

void TTelaVotacoes::listavotacao() {
  ZeraTab(TabVotacao);
  const auto linhas = ListarLinhasVotacoes();
  {
    const QSignalBlocker bloqueio(TabVotacao);
    TabVotacao->setRowCount(static_cast<int>(linhas.size()));
    int r = 0;
    for (const auto& l : linhas) {
      const QString celulas[] = {l.titulo, l.status, l.data, l.votos, l.id, l.cor};
      for (int c = 0; c < 6; ++c) DefinirCelula(TabVotacao, c, r + 1, celulas[c]);
      ++r;
    }
  }
  if (RowCount() < 2) {
    Atual.VotacaoAtualId = QStringLiteral("0");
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
    if (TabVotacao->currentRow() < 0) TabVotacao->setCurrentCell(0, 0);
  }
  Atual.VotacaoAtualId = Celula(4, LinhaAtual());
  EstilizarBotaoPadrao(Bvadicionar);
  CorAbrir();
}

void TTelaVotacoes::TabVotacaoSelection(int, int linha) {
  if (linha < 1 || linha >= RowCount()) return;
  Atual.VotacaoAtualId = Celula(4, linha);
  Atual.VotacaoAtualTitulo = Celula(0, linha);
  CorAbrir();
}

void TTelaVotacoes::TabVotacaoHeaderClick(bool ehColuna, int indice) {
  OrdenarGrade(TabVotacao, indice, ehColuna, 0);
  // The highlighted row now holds another election: it is the one designated.
  if (LinhaAtual() > 0) TabVotacaoSelection(0, LinhaAtual());
}

void TTelaVotacoes::CorAbrir() {
  if (LinhaAtual() > 0) {
    Atual.VotacaoAtualCor = CorDeTexto(Celula(5, LinhaAtual()));
    EstilizarBotaoCor(Bvabrir, Atual.VotacaoAtualCor);
  }
}

int TTelaVotacoes::LinhaVotacaoNaTabela(const QString& id) const {
  const QString alvo = id.trimmed();
  for (int r = 1; r < RowCount(); ++r)
    if (Celula(4, r).trimmed() == alvo) return r;
  return -1;
}

void TTelaVotacoes::AtualizarLinhaVotacaoNaTabela() {
  const int r = LinhaVotacaoNaTabela(Atual.VotacaoAtualId);
  if (r < 1) return;
  DefinirCelula(TabVotacao, 1, r, TextoStatusVotacao(Atual.VotacaoAtualStatus));
  TabVotacao->viewport()->update();
}

// ---- The election form ---------------------------------------------------------------------------------

void TTelaVotacoes::BvadicionarClick(QObject* sender) {
  const bool novo = sender == Bvadicionar;
  const bool editar = sender == Bveditar;
  const bool duplicar = sender == Bvduplicar;
  if (novo || duplicar) {
    if (!VerificarAtualizacao(fmain_ ? fmain_->Bupdate : nullptr)) return;
    QCoreApplication::processEvents();
    IniciarComunicados(QStringLiteral("new_vote"));
  }
  for (QPushButton* b : {Bvduplicar, Bvexcluir, Bvabrir, Bveditar, Bvadicionar}) DesabilitarBotao(b);
  for (QWidget* w : std::initializer_list<QWidget*>{TabVotacao, Lvot, Lvot1, Lvot2}) w->setEnabled(false);

  Atual.VotacaoAtualCor = clNone;
  EvotTitulo->setEnabled(true);
  EvotTitulo->clear();
  Evotdata->setEnabled(true);
  Evotdata->setDate(QDate::currentDate());
  Pconfig->setEnabled(false);
  Pconfig->show();
  if (fmain_) fmain_->FlexiPsiu(Cvoturna, 0);
  else Cvoturna->setChecked(false);
  Cvoturna->setEnabled(false);
  Lconfig1->setEnabled(false);
  Lconfig2->setEnabled(false);
  Lvotdata->setText(QStringLiteral("Data Prevista"));

  if (novo) {
    Atual.VotacaoAtualId = QStringLiteral("0");
    TConfiguracaoUrna base;
    base.identifica_eleitor = ConfiguracaoUrnaBase.identifica_eleitor;
    if (LerConfiguracaoUltimaEncerrada(base)) {
      ConfiguracaoUrnaBase.modo_tela = base.modo_tela;
      ConfiguracaoUrnaBase.dispositivo_votacao = base.dispositivo_votacao;
      ConfiguracaoUrnaBase.dispositivo_controle = base.dispositivo_controle;
      ConfiguracaoUrnaBase.automatico = base.automatico;
      ConfiguracaoUrnaBase.monitor = base.monitor;
      ConfiguracaoUrnaBase.modo_voz = base.modo_voz;
      Pconfig->setEnabled(true);
    }
  }
  const int linha = LinhaAtual();
  if ((editar || duplicar) && linha > 0) {
    EvotTitulo->setText(Celula(0, linha));
    Atual.VotacaoAtualCor = CorDeTexto(Celula(5, linha));
    const QDate data = QDate::fromString(Celula(2, linha), QStringLiteral("dd/MM/yyyy"));
    if (data.isValid()) Evotdata->setDate(data);
  }
  if (editar && linha > 0) {
    const QString status = Celula(1, linha);
    if (status == QLatin1String("Encerrada")) {
      Evotdata->setEnabled(false);
      Lvotdata->setText(QStringLiteral("Data Realizada"));
    }
    if (status != QStringLiteral("Em configuração")) EvotTitulo->setEnabled(false);
  }
  if (duplicar) {
    VotacaoOrigemDuplicacao = Atual.VotacaoAtualId;
    Pconfig->setEnabled(true);
    Evotdata->setDate(QDate::currentDate());
    Pduplicar->show();
    EvotTitulo->setText(EvotTitulo->text() + QStringLiteral("_cópia"));
    for (TFlexiSwitch* s : {Fsconcorrente, FScargo, FSgrupo, FSeleitor}) s->setChecked(true);
    TConfiguracaoUrna base;
    if (LerConfiguracaoVotacao(IdDeTexto(VotacaoOrigemDuplicacao), base)) {
      ConfiguracaoUrnaBase = {base.modo_tela, base.dispositivo_votacao, base.dispositivo_controle, base.monitor,
                              base.modo_voz,  base.automatico,          base.identifica_eleitor};
    }
    Atual.VotacaoAtualId = QStringLiteral("0");
  }
  if (Pconfig->isEnabled()) {
    Lconfig1->setEnabled(true);
    Lconfig2->setEnabled(true);
    Cvoturna->setEnabled(true);
    Cvoturna->setChecked(true);
  }
  GerarRetanguloCor();
  PvotAdi->show();
  PvotAdi->raise();
  if (EvotTitulo->isEnabled()) EvotTitulo->setFocus();
}

void TTelaVotacoes::GerarRetanguloCor() {
  if (!RetanguloCor) {
    RetanguloCor = new TRetanguloCor(PvotAdi, this);
    RetanguloCor->setGeometry(500, 45, 80, 20);
    RetanguloCor->show();
  }
  if (Atual.VotacaoAtualCor == clNone) Atual.VotacaoAtualCor = CorAzul;
  RetanguloCor->Cor = Atual.VotacaoAtualCor;
  RetanguloCor->update();
}

void TTelaVotacoes::RetanguloCorClick() {
  const QColor inicio = CorParaQColor(RetanguloCor ? RetanguloCor->Cor : Atual.VotacaoAtualCor);
  QColor escolhida;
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
  if (!escolhida.isValid()) return;
  Atual.VotacaoAtualCor = QColorParaCor(escolhida);
  if (RetanguloCor) {
    RetanguloCor->Cor = Atual.VotacaoAtualCor;
    RetanguloCor->update();
  }
}

void TTelaVotacoes::FScargoDirection() {
  if (!FScargo->isChecked()) Fsconcorrente->setChecked(false);
}
void TTelaVotacoes::FsconcorrenteDirection() {
  if (Fsconcorrente->isChecked()) FScargo->setChecked(true);
}
void TTelaVotacoes::FSgrupoDirection() {
  if (!FSgrupo->isChecked()) FSeleitor->setChecked(false);
}
void TTelaVotacoes::FSeleitorChange() {
  if (FSeleitor->isChecked()) FSgrupo->setChecked(true);
}

void TTelaVotacoes::BvsalvarClick() {
  if (EvotTitulo->text().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Preencha o título"));
    EvotTitulo->setFocus();
    return;
  }
  int linha = 1;
  qint64 novoId = 0;
  try {
    if (Atual.VotacaoAtualId != QLatin1String("0")) {
      AtualizarVotacao(IdDeTexto(Atual.VotacaoAtualId), EvotTitulo->text(), Evotdata->date(), Atual.VotacaoAtualCor);
      linha = LinhaAtual();
    } else {
      TNovaVotacao n;
      n.titulo = EvotTitulo->text();
      n.data = Evotdata->date();
      n.cor = Atual.VotacaoAtualCor;
      n.usarConfiguracao = Cvoturna->isChecked();
      n.duplicar = !Pduplicar->isHidden();
      const auto& b = ConfiguracaoUrnaBase;
      n.base = {b.modo_tela, b.dispositivo_votacao, b.dispositivo_controle, b.monitor, b.modo_voz, b.automatico,
                b.identifica_eleitor};
      n.origem = IdDeTexto(VotacaoOrigemDuplicacao);
      n.opcoes = {FScargo->isChecked(), Fsconcorrente->isChecked(), FSgrupo->isChecked(), FSeleitor->isChecked()};
      novoId = InserirVotacao(n);
      linha = 1;
      BridgeLog_VotacaoCriada(novoId);
    }
  } catch (const ErroRegra& e) {
    MostrarErroRegra(Pvot, e);
    return;
  }
  listavotacao();
  DefinirLinhaAtual(linha);
  BvcancelarClick();
  if (novoId == 1)
    Mensagem(QStringLiteral("Primeira votação criada!"), QStringLiteral("Para configurá-la, clique em Abrir no menu Votação"));
}

void TTelaVotacoes::BvcancelarClick() {
  if (RowCount() > 1) {
    if (LinhaAtual() < 1) {
      const QSignalBlocker bloqueio(TabVotacao);
      TabVotacao->setCurrentCell(0, 0);
    }
    Atual.VotacaoAtualId = Celula(4, LinhaAtual());
    for (QPushButton* b : {Bvabrir, Bveditar, Bvduplicar, Bvexcluir}) HabilitarBotao(b);
    CorAbrir();
  }
  Pconfig->hide();
  Pduplicar->hide();
  PvotAdi->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{TabVotacao, Lvot, Lvot1, Lvot2}) w->setEnabled(true);
  HabilitarBotao(Bvadicionar);
}

void TTelaVotacoes::BvexcluirClick() {
  if (Confirmar(QStringLiteral("Ao excluir uma votação, cargos, concorrentes, eleitores e resultados são excluídos"),
                QStringLiteral("Tem certeza?")) != 1)
    return;
  const qint64 id = IdDeTexto(Atual.VotacaoAtualId);
  if (id > 0) {
    try {
      BridgeLog_VotacaoExcluida(id);
    } catch (...) {
    }
  }
  ExcluirVotacao(id);
  listavotacao();
  if (RowCount() < 2) EstilizarBotaoCor(Bvadicionar, CorAzulEscura);
}

void TTelaVotacoes::BicomecarClick() {
  carregarvotacao();
  if (Atual.TelaCarregada && LerIni(QStringLiteral("Mensagens"), QStringLiteral("AbriV"), QString()) != QLatin1String("1")) {
    Mensagem(QStringLiteral("O menu esquerdo está disponível"), QStringLiteral("Cadastre cargos, concorrentes e configure a urna"),
             QStringLiteral("O cadastro de grupos e eleitores é opcional"));
    GravarIni(QStringLiteral("Mensagens"), QStringLiteral("AbriV"), QStringLiteral("1"));
  }
}

// ---- Loading and unloading the current election ------------------------------------------------------

void TTelaVotacoes::carregarvotacao() {
  Atual.TelaCarregada = false;
  Atual.VotacaoAtualStatus = 1;
  const qint64 id = IdDeTexto(Atual.VotacaoAtualId);
  Atual.VotacaoAtualStatus = LerStatusVotacao(id);
  try {
    BridgeLog_ContarVotacaoTocada(id);
  } catch (...) {
  }
  const TDadosVotacao v = LerVotacao(id);
  Atual.VotacaoAtualStatus = v.status;

  // The booth screen's settings.
  auto indice = [](const char* nome, int i) {
    if (auto* c = AcharNaJanela<QComboBox>(nome)) {
      const QSignalBlocker bloqueio(c);
      c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
    }
  };
  indice("Cvotacao", v.dispositivo_votacao);
  indice("Ccontrole", v.dispositivo_controle);
  indice("Cmonitor", v.monitor);
  indice("Cinterface", v.modo_tela);
  if (auto* c = AcharNaJanela<QComboBox>("Cvotacao"))
    if (auto* i = AcharNaJanela<QComboBox>("Cinterface")) c->setEnabled(i->currentIndex() == 0);
  MostrarTelaDaInterface(v.modo_tela);

  Atual.VotacaoAtualTitulo = v.titulo;
  Atual.VotacaoAtualCor = v.cor;

  auto chave = [this](const char* nome, int valor) {
    if (auto* s = AcharNaJanela<TFlexiSwitch>(nome); s && fmain_) fmain_->FlexiPsiu(s, valor);
  };
  chave("Checkeleitor", v.identifica_eleitor);
  chave("CheckVoz", v.modo_voz);
  chave("CheckAutomatico", v.automatico);
  chave("CheckLink", v.usarlink);

  PintarFundoUrna(Atual.VotacaoAtualCor);
  if (auto* c = AcharNaJanela<QComboBox>("Cintervalo")) {
    bool ok = false;
    int i = LerIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("0")).trimmed().toInt(&ok);
    if (!ok) i = 0;
    const QSignalBlocker bloqueio(c);
    c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
  }
  auto* btest = AcharNaJanela<QPushButton>("Btest");
  auto* bencerrar = AcharNaJanela<QPushButton>("Bencerrar");
  auto* bcom = AcharNaJanela<QPushButton>("Bcom");
  const bool emVotacao = Atual.VotacaoAtualStatus == 1;
  if (btest) btest->setVisible(!emVotacao);
  if (bencerrar) bencerrar->setVisible(emVotacao);
  if (bcom) bcom->setText(emVotacao ? QStringLiteral("Continuar") : QStringLiteral("Iniciar"));

  chave("Spercentuais", 0);
  chave("Spesos", 0);
  Atual.ResultadoPonderado = false;
  Atual.PercentualSobreTotal = false;

  if (fmain_ && fmain_->TelaCargos) fmain_->TelaCargos->listacargo();
  if (!ChamarNaJanela("listagrupo")) listagrupo();
  if (auto* lista = AcharNaJanela<QListWidget>("CKgrupo"))
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(Qt::Checked);
  if (!ChamarNaJanela("BaplicarGClick")) BaplicarGClick();
  HouveNovosEleitores(false);
  if (!ChamarNaJanela("carregarlink")) carregarlink();

  Atual.TelaCarregada = true;
  if (!fmain_) return;
  fmain_->StatusLateral();
  // The candidates menu stays off while the election has no position.
  if (fmain_->TelaCargos && fmain_->TelaCargos->RowCount() < 2 && fmain_->Bcon) DesabilitarBotao(fmain_->Bcon);
  switch (Atual.VotacaoAtualStatus) {
    case 0:
      fmain_->BCButtonClick(fmain_->Bcar);
      break;
    case 1:
      fmain_->BCButtonClick(fmain_->Burn);
      break;
    case 2:
      fmain_->BCButtonClick(fmain_->Bres);
      break;
    default:
      break;
  }
}

void TTelaVotacoes::FecharVotacao() {
  if (fmain_) {
    for (QPushButton* b : {fmain_->Bcar, fmain_->Bcon, fmain_->Burn, fmain_->Bmat, fmain_->Bres, fmain_->Bele, fmain_->Bgru})
      if (b) DesabilitarBotao(b);
  }
  if (auto* b = AcharNaJanela<QPushButton>("Bcsv")) HabilitarBotao(b);
  Atual.TelaCarregada = false;
  CorAbrir();
  for (const char* nome : {"Checkeleitor", "CheckAutomatico", "CheckLink"})
    if (auto* s = AcharNaJanela<TFlexiSwitch>(nome); s && fmain_) fmain_->FlexiPsiu(s, 0);
  if (auto* s = AcharNaJanela<TFlexiSwitch>("Checkeleitor")) s->setEnabled(true);
  for (const char* nome : {"TabResultado", "TabCargo", "TabConcorrente", "TabGrupo", "TabEleitor"})
    ZeraTab(AcharNaJanela<QTableWidget>(nome));
  if (!ChamarNaJanela("linklimpar")) LimparLinks();
  PintarFundoUrna(clWhite);
  for (const char* nome : {"Cmgrupo", "Cgru", "CcarM", "CgruM", "Ccar", "CcarR"}) {
    if (auto* c = AcharNaJanela<QComboBox>(nome)) {
      const QSignalBlocker bloqueio(c);
      c->clear();
      c->setCurrentIndex(-1);
    }
  }
}

bool TTelaVotacoes::AbrirVotacaoEmAndamento() {
  const QString id = IdVotacaoEmAndamento();
  if (id.trimmed().isEmpty()) return false;
  if (RowCount() > 1) {
    const int r = LinhaVotacaoNaTabela(id);
    if (r > 0) {
      const QSignalBlocker bloqueio(TabVotacao);
      TabVotacao->setCurrentCell(r - 1, 0);
    }
  }
  Atual.VotacaoAtualId = id;
  if (RowCount() > 1 && LinhaAtual() > 0 && Celula(4, LinhaAtual()) == id) {
    const QString cor = Celula(5, LinhaAtual());
    if (!cor.isEmpty()) Atual.VotacaoAtualCor = CorDeTexto(cor);
    Atual.VotacaoAtualTitulo = Celula(0, LinhaAtual());
  }
  carregarvotacao();
  return true;
}
