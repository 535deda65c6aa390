/*
 * Builds and runs the main administration window: a left menu whose entries (kMenu) tie a tag to a
 * button, a stacked panel and a help section, plus a coloured title bar over the panels and the
 * screens created on those panels. Start-up work runs in FormCreate and, after the first show, in
 * FormShow. Shut-down goes through closeEvent, FormClose and the destructor, which stop the window
 * queue, the notices, the phrase sync and the log send before the booth is torn down.
 * BCButtonClick switches panels, restyles the menu, recolours the bar with the election's colour
 * and runs each screen's work on showing.
 */
#include "admin/umain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include "visual/flexiswitch.h"
#include "admin/uatualizacao_tela.h"
#include "admin/udicas.h"
#include "admin/ujanelas_espera.h"
#include "admin/ucomunica.h"
#include "online/ucomunicados.h"
#include "online/ufrases.h"
#include "admin/utela.h"
#include "visual/uvisual.h"
#include "booth/janelas/ucedula_controles.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/uduracao.h"
#include "booth/uservicos_urna.h"
#include "core/uapp.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "core/ulog.h"
#include "core/uopcoes.h"
#include "core/usys.h"
#include "online/ubridgeenvio.h"
#include "online/ubridgerec.h"

#include "admin/tela_cargos.h"
#include "admin/tela_concorrentes.h"
#include "admin/tela_eleitores.h"
#include "admin/tela_grupos.h"
#include "admin/tela_materiais.h"
#include "admin/tela_opcoes.h"
#include "admin/tela_resultados.h"
#include "admin/tela_urna.h"
#include "admin/tela_votacoes.h"
#include "admin/utelabase.h"
#include "core/ucontexto.h"

// Points to the first TFmain built; its destructor clears it only if it still points there.
TFmain* Fmain = nullptr;
int DpiAtual = 0;

namespace {

// The screen title's size in the bar, and the sizes a title too long for it is fitted between (points,
// the largest just below the bar's size).
constexpr int kPixelsTitulo = 26;
constexpr int kPontosTitulo = 19;
constexpr int kPontosMinimosTitulo = 14;

// tag matches the button's "Tag" property; botao and painel are objectNames; legenda is the button
// caption; secao is the help page's section.
struct TEntradaMenu {
  int tag;
  const char* botao;
  const char* legenda;
  const char* painel;
  const char* secao;
};

// The menu, top to bottom.
const TEntradaMenu kMenu[] = {
    {0, "Bvot", "Votações", "Pvot", "votacao"},
    {1, "Bcar", "Cargos", "Pcar", "cargo"},
    {2, "Bcon", "Concorrentes", "Pcon", "concorrente"},
    {3, "Bgru", "Grupos", "Pgru", "grupo"},
    {4, "Bele", "Eleitores", "Pele", "eleitor"},
    {5, "Bmat", "Materiais", "Pmat", "materiais"},
    {6, "Burn", "Urna", "Purn", "urna"},
    {7, "Bres", "Resultados", "Pres", "resultado"},
    {10, "Bopc", "Opções", "Popc", "opcoes"},
    {11, "Binfo", "Sobre", "Pinfo", "sobre"},
};

// Linear search; nullptr for a tag not in the menu (8, 9 or any other).
const TEntradaMenu* EntradaDoMenu(int tag) {
  for (const auto& e : kMenu)
    if (e.tag == tag) return &e;
  return nullptr;
}

// Turns the UTF-8 literals, with their accented captions, into QString.
QString U(const char* s) { return QString::fromUtf8(s); }

// The window is closing for good: nothing more opens on its own (what the booth held is dropped
// unseen), the notices pulls and the phrase synchronisation are told to stop; their workers are joined
// as their objects go with the window.
void PararTrabalhosAoSair(TFmain& janela) {
  if (janela.JanelasEmEspera) janela.JanelasEmEspera->Encerrar();
  if (janela.Comunicados) janela.Comunicados->Encerrar();
  if (janela.SyncFrases) janela.SyncFrases->Cancelar();
}

// Style for a label drawn over the bar: text colour chosen to contrast with the fill, and a
// transparent background so the painted bar shows through.
QString CorDoTexto(TColor fundo) {
  return QStringLiteral("color: %1; background: transparent;").arg(CorParaHex(CorTextoContraste(fundo)));
}

}  // namespace

// The rounded, coloured title bar behind Ltab and Linst.
class TBarraTitulo : public QWidget {
 public:
  TBarraTitulo(TFmain* dono, QWidget* pai) : QWidget(pai), dono_(dono) {
    setObjectName(QStringLiteral("BarraTitulo"));
    // Mouse events pass through the bar to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // The owner paints it, since the owner holds the bar's current colour.
  void paintEvent(QPaintEvent*) override { dono_->PintarBarraTitulo(this); }

 private:
  TFmain* dono_;
};

QString SecaoAjuda(int tag) {
  const TEntradaMenu* e = EntradaDoMenu(tag);
  // An unknown tag still yields a section name, "desconhecida".
  return e ? U(e->secao) : QStringLiteral("desconhecida");
}

QString UrlInstagram() { return QStringLiteral(CIRANDUVEL_URL_INSTAGRAM).trimmed(); }
QString UrlFacebook() { return QStringLiteral(CIRANDUVEL_URL_FACEBOOK).trimmed(); }

// Maps a button's objectName to a usage-log key and a page. The page stays empty when the site is
// not configured (share, help) or the URL is empty; an unknown name gives an empty key, which
// Abrirlink treats as nothing to open. Example: Bhelp with MenuAtual 4 gives key "ajuda_eleitor"
// and page site + "/ajuda/eleitor".
TLink LinkDoBotao(const QString& nome, int menuAtual) {
  TLink l;
  const QString site = UrlSite();
  if (nome == QLatin1String("Bshare") || nome == QLatin1String("Bshare1")) {
    l.chave = QStringLiteral("site_compartilhar");
    if (!site.isEmpty()) l.pagina = site + QStringLiteral("/compartilhar");
  } else if (nome == QLatin1String("Binst1")) {
    l.chave = QStringLiteral("rede_instagram");
    l.pagina = UrlInstagram();
  } else if (nome == QLatin1String("Bface1")) {
    l.chave = QStringLiteral("rede_facebook");
    l.pagina = UrlFacebook();
  } else if (nome == QLatin1String("Bhelp")) {
    const QString secao = SecaoAjuda(menuAtual);
    l.chave = QStringLiteral("ajuda_") + secao;
    if (!site.isEmpty()) l.pagina = site + QStringLiteral("/ajuda/") + secao;
  }
  return l;
}

// ---- Building the window ------------------------------------------------------------------------------

TFmain::TFmain(QWidget* parent) : QWidget(parent) {
  if (!Fmain) Fmain = this;
  setObjectName(QStringLiteral("Fmain"));
  setWindowTitle(QStringLiteral("Ciranduvel"));
  // The design size is also the minimum, so the window never gets smaller than its fixed layout.
  setMinimumSize(kLarguraJanela, kAlturaJanela);
  resize(kLarguraJanela, kAlturaJanela);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, CorParaQColor(CorBranca));
  setPalette(pal);
  CriarControles();
}

TFmain::~TFmain() {
  PararTrabalhosAoSair(*this);  // the pulls' workers are joined as they go, below
  if (EnvioBridgeLog) EnvioBridgeLog->Cancelar();  // a running send is cancelled and its worker joined
  // The booth goes first: its timers stopped, the duration saved, the windows (which call the
  // controller) and then the controller freed.
  fechandoJanela_ = true;
  DerrubarUrna();
  if (Fmain == this) Fmain = nullptr;
}

void TFmain::CriarControles() {
  TimerBridgeLog = new QTimer(this);
  TimerBridgeLog->setObjectName(QStringLiteral("TimerBridgeLog"));
  // 180000 ms: the log sync runs every 3 minutes with reason "timer". The timer is started in
  // FormCreate and stopped in FormClose.
  TimerBridgeLog->setInterval(180000);
  connect(TimerBridgeLog, &QTimer::timeout, this, &TFmain::TimerBridgeLogTimer);
  EnvioBridgeLog = new TEnvioBridgeLog(this);
  JanelasEmEspera = new TJanelasEmEspera(this);
  Comunicados = new TComunicados(this);
  // Every notice lot goes through the window queue, so notices wait while a booth is open. The lot
  // is copied into the held call, while acks is taken by reference.
  Comunicados->DefinirExibidor([espera = JanelasEmEspera](const TLoteComunicados& lote, TFilaAcksComunicados& acks) {
    espera->Abrir([lote, &acks] { MostrarLoteComunicados(lote, acks); });
  });
  // Owned by the window through unique_ptr and destroyed with it.
  SyncFrases = std::make_unique<TSincronizacaoFrases>();

  Paineis = new QStackedWidget(this);
  Paineis->setObjectName(QStringLiteral("Paineis"));
  // Filled by index in kMenu's order, so this array must list the panels in that same order, one
  // slot per menu entry. Each panel takes the window's white palette.
  QWidget** paineis[] = {&Pvot, &Pcar, &Pcon, &Pgru, &Pele, &Pmat, &Purn, &Pres, &Popc, &Pinfo};
  int i = 0;
  for (const auto& e : kMenu) {
    auto* p = new QWidget(Paineis);
    p->setObjectName(U(e.painel));
    p->setAutoFillBackground(true);
    p->setPalette(palette());
    Paineis->addWidget(p);
    *paineis[i++] = p;
  }

  // Order matters: the about panel needs Pinfo, PosicionarConteudo needs Paineis, Ltab and Linst,
  // and LigarBotoes comes last so it also reaches the screens' buttons.
  CriarMenu();
  CriarPainelSobre();

  Ltab = new QLabel(QStringLiteral("Início"), this);
  Ltab->setObjectName(QStringLiteral("Ltab"));
  QFont fTab = font();
  fTab.setPixelSize(kPixelsTitulo);
  fTab.setBold(true);
  Ltab->setFont(fTab);
  Ltab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Ltab->setStyleSheet(CorDoTexto(CorFundo));

  Linst = new QLabel(QStringLiteral("Ciranduvel"), this);
  Linst->setObjectName(QStringLiteral("Linst"));
  QFont fInst = font();
  fInst.setPixelSize(16);
  Linst->setFont(fInst);
  Linst->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Linst->setStyleSheet(CorDoTexto(CorFundo));

  // barraTitulo_ is still null here, so only the panels and labels are placed; the bar is created
  // on the first AtualizarBarraTitulo.
  PosicionarConteudo(kEsquerdaConteudo);
  CriarTelas();
  LigarBotoes(this);
}

void TFmain::CriarMenu() {
  IlogoP = new QLabel(this);
  IlogoP->setObjectName(QStringLiteral("IlogoP"));
  IlogoP->setGeometry(10, 6, 170, 88);
  IlogoP->setAlignment(Qt::AlignCenter);
  IlogoP->setCursor(Qt::PointingHandCursor);
  QPixmap logo(QStringLiteral(":/imagens/logo.png"));
  // A missing resource leaves the label without an image rather than failing.
  if (!logo.isNull()) IlogoP->setPixmap(logo.scaled(84, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  // eventFilter turns a left-button release on the logo into IlogoPClick.
  IlogoP->installEventFilter(this);

  QFont fBotao = font();
  fBotao.setPixelSize(14);
  // Same index rule as the panels: this list must follow kMenu's order.
  QPushButton** botoes[] = {&Bvot, &Bcar, &Bcon, &Bgru, &Bele, &Bmat, &Burn, &Bres, &Bopc, &Binfo};
  int i = 0;
  for (const auto& e : kMenu) {
    auto* b = new QPushButton(U(e.legenda), this);
    b->setObjectName(U(e.botao));
    b->setProperty("Tag", e.tag);
    b->setFont(fBotao);
    b->setCursor(Qt::PointingHandCursor);
    // 46 px apart from y 100: the tenth button spans 514 to 554, above Bhelp at 566.
    b->setGeometry(10, 100 + i * 46, 170, 40);
    EstilizarBotaoPadrao(b);
    AplicarIconeBotao(b, 2);
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BCButtonClick(b); }, "BCButtonClick"); });
    *botoes[i++] = b;
  }

  Bhelp = new QPushButton(QStringLiteral("Ajuda"), this);
  Bhelp->setObjectName(QStringLiteral("Bhelp"));
  Bhelp->setFont(fBotao);
  Bhelp->setCursor(Qt::PointingHandCursor);
  Bhelp->setGeometry(10, 566, 170, 36);
  EstilizarBotaoPadrao(Bhelp);
  AplicarIconeBotao(Bhelp, 2);
  connect(Bhelp, &QPushButton::clicked, this, [this] { Protegido([&] { Abrirlink(Bhelp); }, "Abrirlink"); });

  Bupdate = new QPushButton(QStringLiteral("Atualizar"), this);
  Bupdate->setObjectName(QStringLiteral("Bupdate"));
  Bupdate->setFont(fBotao);
  Bupdate->setCursor(Qt::PointingHandCursor);
  Bupdate->setGeometry(10, 610, 170, 36);
  EstilizarBotaoCor(Bupdate, CorBotaoAtualizar);
  // Shown only when an update is known (the update checker decides).
  Bupdate->hide();
  connect(Bupdate, &QPushButton::clicked, this, [this] { Protegido([&] { BupdateClick(); }, "BupdateClick"); });
}

void TFmain::CriarPainelSobre() {
  // The about content is centred in this width, the same 820 as the title bar.
  const int larg = 820;
  auto rotulo = [&](const char* nome, const QString& texto, int y, int altura, int px, bool negrito,
                    TColor cor) {
    auto* l = new QLabel(texto, Pinfo);
    l->setObjectName(U(nome));
    QFont f = font();
    f.setPixelSize(px);
    f.setBold(negrito);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(CorParaHex(cor)));
    l->setGeometry(20, y, larg - 40, altura);
    return l;
  };

  Ilogoinfo = new QLabel(Pinfo);
  Ilogoinfo->setObjectName(QStringLiteral("Ilogoinfo"));
  Ilogoinfo->setAlignment(Qt::AlignCenter);
  Ilogoinfo->setGeometry(0, 108, larg, 170);
  QPixmap logo(QStringLiteral(":/imagens/logo.png"));
  if (!logo.isNull()) Ilogoinfo->setPixmap(logo.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));

  Linfo1 = rotulo("Linfo1", U("Cada votação é mais que um momento: é construção. E você faz parte disso. 💚"), 292, 30,
                  18, true, CorTexto);
  Linfo2 = rotulo("Linfo2", U("Mais do que um software, o Ciranduvel é um convite:"), 334, 26, 16, false,
                  CorTextoSecundario);
  Linfo3 = rotulo("Linfo3", U("Viver a democracia, desde cedo, sempre."), 362, 26, 16, true, CorPrimariaEscura);
  Lversao = rotulo("Lversao", QStringLiteral("Versão: ") + QStringLiteral(CIRANDUVEL_VERSAO), 404, 22, 13, false,
                   CorTextoSecundario);

  // The notices switch with its label, centred as one line.
  CheckNovidades = new TFlexiSwitch(Pinfo, QStringLiteral("CheckNovidades"));
  // Set before the toggled connection, so no handler runs; the stored value is applied later by
  // CarregarEstadoOpcoes through FlexiPsiu.
  CheckNovidades->setChecked(true);
  Lnovidades = new QLabel(U("Fique por dentro das novidades"), Pinfo);
  Lnovidades->setObjectName(QStringLiteral("Lnovidades"));
  QFont fn = font();
  fn.setPixelSize(14);
  Lnovidades->setFont(fn);
  Lnovidades->setStyleSheet(QStringLiteral("color: %1;").arg(CorParaHex(CorTexto)));
  const int largTexto = Lnovidades->sizeHint().width();
  // Centres switch (50), gap (10) and text as one line. Example: a 210 px text gives (820 − 270) /
  // 2 = 275, so the switch sits at 275 and the label at 335.
  const int xLinha = (larg - (50 + 10 + largTexto)) / 2;
  CheckNovidades->setGeometry(xLinha, 452, 50, 26);
  Lnovidades->setGeometry(xLinha + 60, 452, largTexto, 26);
  connect(CheckNovidades, &QAbstractButton::toggled, this,
          [this] { Protegido([&] { CheckNovidadesChange(); }, "CheckNovidadesChange"); });

  auto social = [&](const char* nome, const char* dica, int x) {
    auto* b = new QPushButton(Pinfo);
    b->setObjectName(U(nome));
    b->setToolTip(U(dica));
    b->setCursor(Qt::PointingHandCursor);
    b->setGeometry(x, 506, 44, 44);
    EstilizarBotaoPadrao(b);
    AplicarIconeBotao(b, 2);
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { Abrirlink(b); }, "Abrirlink"); });
    return b;
  };
  // Two 44 px buttons around the centre 410: one spans 358 to 402, the other 418 to 462.
  Bface1 = social("Bface1", "Facebook", larg / 2 - 52);
  Binst1 = social("Binst1", "Instagram", larg / 2 + 8);
}

void TFmain::CriarTelas() {
  // Each screen is given the window and the panel it lives on.
  TelaVotacoes = new TTelaVotacoes(this, Pvot);
  TelaCargos = new TTelaCargos(this, Pcar);
  TelaConcorrentes = new TTelaConcorrentes(this, Pcon);
  TelaGrupos = new TTelaGrupos(this, Pgru);
  TelaEleitores = new TTelaEleitores(this, Pele);
  TelaMateriais = new TTelaMateriais(this, Pmat);
  TelaUrna = new TTelaUrna(this, Purn);
  TelaResultados = new TTelaResultados(this, Pres);
  TelaOpcoes = new TTelaOpcoes(this, Popc);
}

// Menu order, skipping any screen not yet created.
std::vector<TTelaBase*> TFmain::Telas() const {
  std::vector<TTelaBase*> telas;
  for (TTelaBase* t : std::initializer_list<TTelaBase*>{TelaVotacoes, TelaCargos, TelaConcorrentes, TelaGrupos,
                                                       TelaEleitores, TelaMateriais, TelaUrna, TelaResultados, TelaOpcoes})
    if (t) telas.push_back(t);
  return telas;
}

void TFmain::LigarBotoes(QWidget* raiz) {
  for (QPushButton* b : raiz->findChildren<QPushButton*>()) {
    // The property marks a button as already filtered, so repeated calls (constructor, FormCreate)
    // install the filter once per button.
    if (b->property("_ciranduvelHover").toBool()) continue;
    b->setProperty("_ciranduvelHover", true);
    b->installEventFilter(this);
  }
}

// The panels span the full height at the left offset. The bar is 820 × 80 at y 10, Ltab starts 24
// px in and is 560 wide, and Linst ends 20 px before the bar's right edge (right() is left + 819).
void TFmain::PosicionarConteudo(int esquerda) {
  esquerdaConteudo_ = esquerda;
  Paineis->setGeometry(esquerda, 0, kLarguraPainel, height());
  const QRect barra(esquerda, 10, 820, 80);
  if (barraTitulo_) barraTitulo_->setGeometry(barra);
  Ltab->setGeometry(barra.left() + 24, barra.top(), 560, barra.height());
  Linst->setGeometry(barra.right() - 220, barra.top(), 200, barra.height());
}

// ---- Window events -----------------------------------------------------------------------------------

bool TFmain::eventFilter(QObject* obj, QEvent* ev) {
  // Acts on release, and returns false so the label still gets the event.
  if (obj == IlogoP && ev->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton)
      Protegido([&] { IlogoPClick(); }, "IlogoPClick");
    return false;
  }
  // Enter and Leave on any filtered button swap its icon; the event is not consumed.
  if (auto* b = qobject_cast<QPushButton*>(obj)) {
    if (ev->type() == QEvent::Enter) Protegido([&] { BMouseEnter(b); }, "BMouseEnter");
    else if (ev->type() == QEvent::Leave) Protegido([&] { BMouseLeave(b); }, "BMouseLeave");
  }
  return QWidget::eventFilter(obj, ev);
}

void TFmain::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The screen hookup and FormShow happen on the first show only; later shows just run the base
  // handler.
  if (mostrou_) return;
  mostrou_ = true;
  if (QWindow* w = windowHandle()) {
    connect(w, &QWindow::screenChanged, this, [this](QScreen* s) {
      // A null screen passes 0, which TratarMudancaDpi replaces with the DPI of the widget's
      // current screen.
      Protegido([&] { TratarMudancaDpi(s ? qRound(s->logicalDotsPerInch()) : 0); }, "TratarMudancaDpi");
    });
  }
  // Runs once the window is on the screen, from the event loop.
  QTimer::singleShot(0, this, [this] { Protegido([&] { FormShow(); }, "FormShow"); });
}

void TFmain::closeEvent(QCloseEvent* e) {
  // With a booth open this is its close key: refused during a session (the window stays).
  bool fechou = true;
  // With a booth open, FecharUrnaAoSair decides. If that call fails inside Protegido, the window
  // stays. fechandoJanela_ stays true only when the close goes ahead.
  if (UrnaAberta()) {
    fechandoJanela_ = true;
    if (!Protegido([&] { fechou = FecharUrnaAoSair(); }, "FecharUrnaAoSair")) fechou = false;
    fechandoJanela_ = fechou;
  }
  if (!fechou) {
    e->ignore();
    return;
  }
  // Background work is stopped before FormClose hides the window and sends the last log.
  PararTrabalhosAoSair(*this);
  Protegido([&] { FormClose(); }, "FormClose");
  e->accept();
}

void TFmain::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TFmain::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) FormWindowStateChange();
}

void TFmain::FormResize() {
  // The design does not rescale; only the panels follow the window's height.
  PosicionarConteudo(esquerdaConteudo_);
  // A docked operator panel covers the whole window.
  if (pnlOperador && operadorEncaixado_) pnlOperador->setGeometry(rect());
}

void TFmain::FormWindowStateChange() {
  // Maximised: the content is centred in the room right of the menu; otherwise it sits at 190.
  int esquerda = kEsquerdaConteudo;
  // qMax keeps the offset at kEsquerdaConteudo when the window is narrower than menu plus panel.
  if (isMaximized()) esquerda += qMax(0, (width() - kEsquerdaConteudo - kLarguraPainel) / 2);
  PosicionarConteudo(esquerda);
}

void TFmain::TratarMudancaDpi(int dpi) {
  if (dpi == 0) {
    const QScreen* s = screen();
    dpi = s ? qRound(s->logicalDotsPerInch()) : 0;
  }
  // Repaints only for a DPI of at least 1 that differs from DpiAtual.
  if (dpi >= 1 && dpi != DpiAtual) update();
}

// ---- Start-up ----------------------------------------------------------------------------------------

bool TFmain::VerificarTelaInicio() { return VerificarTela(this, 1024, 700, true); }

// Without the Opções screen there is no password to ask for, so the check passes.
bool TFmain::verificarsenha() { return TelaOpcoes ? TelaOpcoes->verificarsenha() : true; }

void TFmain::FormCreate() {
  SenhaVerificada_ = false;
  // Whether a start-up password is stored is read once, before anything of the window is built; a read
  // that fails ends the start here. The Opções screen's button takes this state.
  const bool senhaGuardada = SenhaGuardada();
  IniciarBotaoAtualizacao(Bupdate);
  // Requires at least 1024 × 700; a smaller screen ends the start before anything is loaded.
  if (!VerificarTelaInicio()) {
    PedirTermino();
    return;
  }
  AplicarDicas(this);
  TimerBridgeLog->start();
  BridgeLog_Sincronizar(QStringLiteral("inicio"));
  IniciarSyncFrases();
  AtualizarBarraTitulo(CorFundo);
  IniciarTelasVazias();
  TelaOpcoes->IniciarTelaOpcoes();
  TelaOpcoes->AtualizarListaLog();
  EstilizarSwitches(this);
  EstilizarBotoes(this);
  // Run again to reach buttons the screens created after construction; the marker property skips
  // those already filtered.
  LigarBotoes(this);

  // A wrong or cancelled start-up password ends the program here: no election is loaded and no usage
  // event recorded.
  if (!verificarsenha()) {
    PedirTermino();
    return;
  }
  SenhaVerificada_ = true;
  // The stored options are applied only after the password passed.
  CarregarEstadoOpcoes(senhaGuardada);

  TelaVotacoes->listavotacao();
  // When no election in progress is opened, the Votações menu is shown instead.
  if (!TelaVotacoes->AbrirVotacaoEmAndamento()) BCButtonClick(Bvot);

  try {
    BridgeLog_InstalacaoRealizada(QueryLogDtm(), TransDtm());
    BridgeLog_SessaoIniciada(QueryLogDtm(), TransDtm());
  } catch (...) {
    // The usage events never stop the start.
  }
  FecharProgresso();
}

void TFmain::IniciarTelasVazias() {
  // The election-dependent menu entries stay disabled until an election's status enables them
  // through StatusLateral.
  for (QPushButton* b : {Bcar, Bcon, Bgru, Bele, Bmat, Burn, Bres}) DesabilitarBotao(b);
  for (TTelaBase* t : Telas()) t->IniciarVazia();
  // clNone makes PintarBarraTitulo fall back to CorFundo.
  Atual.VotacaoAtualCor = clNone;
  TelaVotacoes->GerarRetanguloCor();
  DerrubarUrna();  // a booth left open is closed and freed
  Atual.UrnaModoTeste = false;
  Atual.GruposSelecionados.clear();
}

void TFmain::CarregarEstadoOpcoes(bool senhaGuardada) {
  const QString novidades = LerIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QString());
  // Only "0" or "1" change the switch; any other value keeps it on, as CriarPainelSobre left it.
  // FlexiPsiu avoids writing the value back.
  if (novidades == QLatin1String("0")) FlexiPsiu(CheckNovidades, 0);
  else if (novidades == QLatin1String("1")) FlexiPsiu(CheckNovidades, 1);

  const QString logo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
  if (!logo.isEmpty()) {
    QPixmap pm;
    if (pm.load(logo)) {
      IlogoP->setPixmap(pm.scaled(84, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
      Mensagem(QStringLiteral("MSG C04: Não foi possível carregar o arquivo"));
      // An unloadable logo is reported once and the key is cleared, so the next start does not try
      // it again.
      GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
    }
  }
  TelaOpcoes->CarregarEstadoTelaOpcoes(senhaGuardada);
}

void TFmain::FormShow() {
  EnvioBridgeLog->Reiniciar();  // also: no booth open
  MostrarProgresso(QStringLiteral("Verificando comunicados..."));
  // Lets the progress note paint before the notices pull starts.
  QCoreApplication::processEvents();
  Protegido([] { IniciarComunicados(QStringLiteral("startup")); }, "IniciarComunicados");
  FecharProgresso();
  Lversao->setText(QStringLiteral("Versão: ") + QStringLiteral(CIRANDUVEL_VERSAO));
  // Restyles the update button only if the update checker has shown it.
  if (!Bupdate->isHidden()) EstilizarBotaoCor(Bupdate, CorBotaoAtualizar);
}

// ---- Shut-down ----------------------------------------------------------------------------------------

void TFmain::FormClose() {
  // The window goes at once; the last send gets 5 s in all, then is cancelled (its rows stay pending).
  hide();
  // Stopped first, so no timer sync starts during the final send.
  TimerBridgeLog->stop();
  try {
    BridgeLog_SessaoEncerrada(QueryLogDtm(), TransDtm());
  } catch (...) {
  }
  BridgeLog_Sincronizar(QStringLiteral("fechamento"));
  // Waits at most 5000 ms for the send.
  EnvioBridgeLog->Aguardar(5000);
}

// ---- Usage events ---------------------------------------------------------------------------------------

void TFmain::BridgeLog_DefinirUrnaAberta(int estado) { EnvioBridgeLog->DefinirUrnaAberta(estado); }

bool TFmain::BridgeLog_PodeSincronizar() const { return EnvioBridgeLog->PodeSincronizar(); }

void TFmain::BridgeLog_Sincronizar(const QString& motivo) { EnvioBridgeLog->Sincronizar(motivo); }

void TFmain::TimerBridgeLogTimer() { BridgeLog_Sincronizar(QStringLiteral("timer")); }

QString TFmain::BridgeLog_ModoVotacaoAtual() const {
  // The voting mode recorded with usage events: "teste" for a test booth, else "real".
  return Atual.UrnaModoTeste ? QStringLiteral("teste") : QStringLiteral("real");
}

// A failure to record an artefact is swallowed; the document result stands.
void TFmain::BridgeLog_Artefato(const QString& tipoArtefato, bool sucesso) {
  try {
    BridgeLog_ArtefatoGerado(QueryLogDtm(), TransDtm(), Atual.VotacaoAtualId, tipoArtefato, sucesso,
                             BridgeLog_ModoVotacaoAtual());
  } catch (...) {
  }
}

// ---- Menu ----------------------------------------------------------------------------------------------

QPushButton* TFmain::BotaoDoMenu(int tag) const {
  // Found by the "Tag" property; nullptr when no menu button carries that tag.
  QPushButton* const botoes[] = {Bvot, Bcar, Bcon, Bgru, Bele, Bmat, Burn, Bres, Bopc, Binfo};
  for (QPushButton* b : botoes)
    if (b && b->property("Tag").toInt() == tag) return b;
  return nullptr;
}

QWidget* TFmain::PainelDoMenu(int tag) const {
  const TEntradaMenu* e = EntradaDoMenu(tag);
  // Looks only among Paineis' direct children, by the entry's panel name.
  return e ? Paineis->findChild<QWidget*>(U(e->painel), Qt::FindDirectChildrenOnly) : nullptr;
}

void TFmain::CancelarEdicoesAbertas() {
  // "Open" is the edit panel's own visibility, whichever screen is in front.
  for (TTelaBase* t : Telas())
    if (t->EdicaoAberta()) t->CancelarEdicao();
}

// Work done each time a menu screen is shown. Tag 0 closes the current election and highlights the
// add button when RowCount is below 2; tags 5, 6, 7 and 10 reload their screens. Tags 1 to 4 and
// 11 do nothing here.
void TFmain::TrabalhoAoMostrar(int tag) {
  switch (tag) {
    case 0:
      TelaVotacoes->FecharVotacao();
      if (TelaVotacoes->RowCount() < 2) EstilizarBotaoCor(TelaVotacoes->Bvadicionar, CorAzulEscura);
      break;
    case 5:
      if (TelaMateriais) TelaMateriais->materiais();
      break;
    case 6:
      if (TelaUrna) TelaUrna->StatusVotacao();
      break;
    case 7:
      TelaResultados->Resultado();
      break;
    case 10:
      TelaOpcoes->MostrarLogSistema();
      break;
    default:
      break;
  }
}

// Icons are swapped using the old MenuAtual, and open edits are cancelled before the panel
// changes, so no edit stays open on a hidden screen. MenuAtual is updated last, so
// TrabalhoAoMostrar still sees the previous menu.
void TFmain::BCButtonClick(QPushButton* sender) {
  if (!sender) return;
  const int tag = sender->property("Tag").toInt();

  EstilizarBotoes(this);
  EstilizarBotaoMenuAtivo(sender);
  AplicarIconeBotao(sender, 0);
  if (QPushButton* anterior = BotaoDoMenu(MenuAtual); anterior && anterior != sender) AplicarIconeBotao(anterior, 2);

  CancelarEdicoesAbertas();

  if (QWidget* p = PainelDoMenu(tag)) Paineis->setCurrentWidget(p);

  const QString legenda = sender->text();
  // Tags 0, 10 and 11 do not depend on an election: background colour and plain caption. Tags 1 to
  // 7 use the election's colour and "Cargos | " plus the election title.
  if (tag == 0 || tag == 10 || tag == 11) {
    AtualizarBarraTitulo(CorFundo);
    Ltab->setStyleSheet(CorDoTexto(CorFundo));
    Linst->setStyleSheet(CorDoTexto(CorFundo));
    MostrarTituloDaTela(legenda);
  } else if (tag >= 1 && tag <= 7) {
    const TColor cor = Atual.VotacaoAtualCor;
    AtualizarBarraTitulo(cor);
    Ltab->setStyleSheet(CorDoTexto(cor));
    Linst->setStyleSheet(CorDoTexto(cor));
    MostrarTituloDaTela(legenda + QStringLiteral(" | ") + Atual.VotacaoAtualTitulo);
  }

  TrabalhoAoMostrar(tag);
  MenuAtual = tag;
}

// Materials is always enabled, Results only for a closed election and the booth only for one not
// closed. Cargos, Concorrentes and Grupos are enabled only during configuration. Eleitores is
// enabled in configuration, in voting only when TelaEleitores->StatusLateral returns true, and
// disabled when closed; for any other status it keeps its state.
void TFmain::StatusLateral() {
  const TStatusVotacao status = Atual.VotacaoAtualStatus;
  HabilitarBotao(Bmat);
  const bool identificacao = TelaEleitores && TelaEleitores->StatusLateral(status);
  if (status == TStatusVotacao::Encerrada) {
    HabilitarBotao(Bres);
    DesabilitarBotao(Burn);
    DesabilitarBotao(Bele);
  } else {
    DesabilitarBotao(Bres);
    HabilitarBotao(Burn);
  }
  if (status == TStatusVotacao::EmConfiguracao) {
    HabilitarBotao(Bcar);
    HabilitarBotao(Bcon);
    HabilitarBotao(Bgru);
    HabilitarBotao(Bele);
  } else {
    DesabilitarBotao(Bcar);
    DesabilitarBotao(Bcon);
    DesabilitarBotao(Bgru);
  }
  if (status == TStatusVotacao::EmVotacao) {
    if (identificacao) HabilitarBotao(Bele);
    else DesabilitarBotao(Bele);
  }
}

// Clicking the logo opens the Opções menu.
void TFmain::IlogoPClick() { BCButtonClick(Bopc); }

void TFmain::BupdateClick() { AtualizarAgora(Bupdate); }

void TFmain::BMouseEnter(QPushButton* b) { IconeBotaoAoEntrar(b); }

void TFmain::BMouseLeave(QPushButton* b) { IconeBotaoAoSair(b); }

// An empty key opens nothing. A failure to count the link is ignored, and LinkAberto is recorded
// even when no page is set; a missing page is written to the system log and nothing opens.
void TFmain::Abrirlink(QPushButton* sender) {
  if (!sender) return;
  const TLink l = LinkDoBotao(sender->objectName(), MenuAtual);
  if (l.chave.isEmpty()) return;
  try {
    BridgeLog_ContarLink(l.chave);
  } catch (...) {
    // Counting a link never stops it from opening.
  }
  BridgeLog_LinkAberto(QueryLogDtm(), TransDtm(), l.chave);
  if (l.pagina.isEmpty()) {
    RegistrarLogSistema(QStringLiteral("ui.link_sem_endereco"),
                        QStringLiteral("Endereço não configurado para o link: ") + l.chave);
    return;
  }
  AbrirNoWindows(l.pagina);
}

void TFmain::CheckNovidadesChange() {
  const bool ligado = CheckNovidades->isChecked();
  // A stored value ends here; only a failed write reaches the revert below.
  if (GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), ligado ? QStringLiteral("1") : QStringLiteral("0")))
    return;
  // Not stored: the switch goes back to what is stored.
  FlexiPsiu(CheckNovidades, ligado ? 0 : 1);
  Mensagem(QString::fromUtf8(kMensagemConfiguracaoNaoSalva));
}

// Signals are blocked so setting the switch never runs CheckNovidadesChange and writes the value;
// the previous blocked state is restored afterwards.
void TFmain::FlexiPsiu(TFlexiSwitch* sw, int valor) {
  if (!sw) return;
  const bool antes = sw->blockSignals(true);
  sw->setChecked(valor == 1);
  sw->blockSignals(antes);
}

// ---- Title bar -----------------------------------------------------------------------------------------

void TFmain::AtualizarBarraTitulo(TColor cor) {
  // The bar is created on the first call, as a child of the window, at the current offset. Each
  // call raises it above the panels and the two labels above it.
  if (!barraTitulo_) {
    barraTitulo_ = new TBarraTitulo(this, Paineis->parentWidget());
    barraTitulo_->setGeometry(esquerdaConteudo_, 10, 820, 80);
    barraTitulo_->show();
  }
  corBarraTitulo_ = cor;
  barraTitulo_->raise();
  Ltab->raise();
  Linst->raise();
  barraTitulo_->update();
}

void TFmain::MostrarTituloDaTela(const QString& texto) {
  QFont f = Ltab->font();
  f.setPixelSize(kPixelsTitulo);
  Ltab->setFont(f);
  const int largura = Ltab->contentsRect().width();
  // Text that fits at 26 px is shown as is; only a longer one is fitted.
  if (Ltab->fontMetrics().horizontalAdvance(texto) <= largura) {
    Ltab->setText(texto);
    return;
  }
  // One line, a point smaller at a time below the bar's size; what still does not fit ends in "…".
  AjustarTextoNaCaixa(Ltab, texto, largura, kAlturaLivre, kPontosTitulo, kPontosMinimosTitulo, 1);
}

void TFmain::PintarBarraTitulo(QWidget* caixa) {
  QPainter p(caixa);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // No election colour yet: the bar keeps the background colour.
  const TColor cor = (corBarraTitulo_ == clNone) ? CorFundo : corBarraTitulo_;
  p.setBrush(CorParaQColor(ColorToRGB(cor)));
  // A 10 px corner radius over the whole bar.
  p.drawRoundedRect(QRectF(0, 0, caixa->width(), caixa->height()), 10, 10);
}

// ---- Documents ----------------------------------------------------------------------------------------

TResultadoEmissao TFmain::gerarmateriais(TDocumentoMaterial documento, const TTabelaTextos* grade) {
  // Each document gets the election's colour. Cargo and grupo come from the Materiais screen's
  // filters, 0 without that screen.
  TOpcoesImpressao op;
  op.Cor = Atual.VotacaoAtualCor;
  const qint64 id = Atual.VotacaoAtualId;
  const qint64 cargo = TelaMateriais ? TelaMateriais->CargoEscolhido() : 0;
  const qint64 grupo = TelaMateriais ? TelaMateriais->GrupoEscolhido() : 0;
  // SemDocumento stays when the document matches no case.
  TResultadoEmissao r = TResultadoEmissao::SemDocumento;
  switch (documento) {
    case TDocumentoMaterial::ResultadoPorCargo: {
      QStringList grupos;
      for (qint64 g : Atual.GruposSelecionados) grupos << QString::number(g);
      // The selected groups go as a comma list: groups 3 and 7 give "3,7".
      op.GruposSelecionados = grupos.join(QLatin1Char(','));
      r = EmitirResultadoPorCargo(id, Atual.CargoSelecionadoId, 0, op, grade, Atual.PercentualSobreTotal,
                                  Atual.ResultadoPonderado);
      break;
    }
    case TDocumentoMaterial::Zeressima: r = EmitirZeressima(id, 0, op); break;
    case TDocumentoMaterial::ListaConcorrentes: r = EmitirListaConcorrentes(id, cargo, 0, op); break;
    case TDocumentoMaterial::ListaComparecimento: r = EmitirListaComparecimento(id, 0, op); break;
    case TDocumentoMaterial::ListaEleitores: r = EmitirListaEleitores(id, grupo, 0, op); break;
    case TDocumentoMaterial::ListaEmBranco: r = EmitirListaEmBranco(id, 0, op); break;
    case TDocumentoMaterial::EditalConvocacao: r = EmitirEditalConvocacao(id, 0, op); break;
    case TDocumentoMaterial::AtaFinalizacao: r = EmitirAtaFinalizacao(id, 0, op); break;
    case TDocumentoMaterial::Checklist: r = EmitirChecklist(id, 0, op); break;
    case TDocumentoMaterial::Cartaz: r = EmitirCartaz(id, 0, op); break;
    case TDocumentoMaterial::Cabine: r = EmitirCabine(id, 0, op); break;
    case TDocumentoMaterial::TitulosEleitor: r = EmitirTitulosEleitor(id, grupo, 0, op); break;
    case TDocumentoMaterial::Story: r = EmitirStory(id, op); break;
    case TDocumentoMaterial::Postagem: r = EmitirPostagem(id, op); break;
    case TDocumentoMaterial::PostagensConcorrentes: r = EmitirPostagensConcorrentes(id, cargo, op); break;
    // Every position, whatever the filter shows.
    case TDocumentoMaterial::PostagensVencedores: r = EmitirPostagensVencedores(id, 0, op, Atual.ResultadoPonderado); break;
    case TDocumentoMaterial::Participantes: r = EmitirParticipantes(id, cargo, op); break;
  }
  // Concluida is logged as a success; Recusada, Falhou and NaoAberta as failures. Any other
  // result, such as SemDocumento, is not logged.
  if (r == TResultadoEmissao::Concluida)
    BridgeLog_Artefato(ArtefatoDoDocumento(documento), true);
  else if (r == TResultadoEmissao::Recusada || r == TResultadoEmissao::Falhou || r == TResultadoEmissao::NaoAberta)
    BridgeLog_Artefato(ArtefatoDoDocumento(documento), false);
  return r;
}
