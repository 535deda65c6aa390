#include "booth/janelas/uformoperador.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QValidator>
#include <QWindow>
#include <algorithm>

#include "booth/janelas/ucedula_controles.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uteclas_urna.h"
#include "booth/plataforma_janelas.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "visual/uvisual.h"

namespace {

constexpr int kAlturaPainel = 100;
// Widths of the panels: side by side they fit a 1024-pixel strip, where the status panel and the voter
// panel share what a wider strip has over that.
constexpr int kLarguraAjuda = 180;
constexpr int kLarguraEleitor = 264;
constexpr int kLarguraGrupo = 220;
constexpr int kLarguraStatusMin = 340;
// The voter panel docked, where the window has room beside it: a name of 40 ordinary letters on one
// line at the panel's size.
constexpr int kLarguraEleitorEncaixado = 480;
// Room the buttons' style takes on either side of a mouse button's icon: a 1-pixel border and 8 pixels
// of padding, and a pixel to spare.
constexpr int kMargemIconeMouse = 1 + 8 + 1;

const char kMsgDigite[] = "Digite o documento e pressione ENTER";
const char kMsgPronto[] = "Pronto para liberar voto";
const char kMsgDocumentoInvalido[] = "Documento inválido: use de 1 a 12 dígitos, apenas números";
constexpr int kMaxDocumento = 12;
// The selected voter's name and group in their boxes: from the panel's 9 points down to 7, the name on
// as many lines as its box is high for (three at 7 points), the group on one.
constexpr int kPontosNome = 9;
constexpr int kPontosMinimosNome = 7;
constexpr int kLinhasNome = 3;
// The group beside the field: on up to two lines, as high as the field.
constexpr int kLinhasGrupo = 2;
// The session line (a position's title may take 40 characters): from the status panel's 8 points down
// to 7, on as many lines as the room under the figures takes.
constexpr int kPontosSessao = 8;
constexpr int kPontosMinimosSessao = 7;
// AlturaTexto counts 6 pixels of margin that these labels, drawn edge to edge, do not have.
constexpr int kMargemAlturaTexto = 6;

// The document field's rule: at most 12 digits. An edit that would break it (a 13th digit, a letter,
// a paste with dots, blanks or a spreadsheet cell's line break) is refused whole by the field, which
// puts back its text, cursor and selection; aoRecusar is told so the window can say why. Nothing is
// ever cut or dropped from what was typed or pasted.
class TValidadorDocumento final : public QValidator {
 public:
  explicit TValidadorDocumento(QObject* pai) : QValidator(pai) {}
  std::function<void()> aoRecusar;
  static bool Valido(const QString& texto) {
    return texto.size() <= kMaxDocumento &&
           std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  }
  State validate(QString& texto, int&) const override {
    if (Valido(texto)) return Acceptable;
    if (aoRecusar) aoRecusar();
    return Invalid;
  }
};

QFont FontePx(int px, bool negrito = false) {
  QFont f;
  f.setPixelSize(px);
  f.setBold(negrito);
  return f;
}

void CorDoTexto(QWidget* w, TColor cor) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, CorParaQColor(cor));
  w->setPalette(p);
}

void CorDeFundo(QWidget* w, TColor cor) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, CorParaQColor(cor));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto = QString(), int px = 12, bool negrito = false) {
  auto* l = new QLabel(texto, pai);
  if (nome) l->setObjectName(QString::fromLatin1(nome));
  l->setFont(FontePx(px, negrito));
  CorDoTexto(l, CorTexto);
  return l;
}

// A label whose text never widens its panel (long captions are cut at the panel's edge).
QLabel* RotuloFlexivel(QWidget* pai, const char* nome, int px = 12, bool negrito = false) {
  QLabel* l = Rotulo(pai, nome, QString(), px, negrito);
  l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return l;
}

QWidget* Painel(QWidget* pai, const char* nome) {
  auto* p = new QWidget(pai);
  p->setObjectName(QString::fromLatin1(nome));
  p->setFixedHeight(kAlturaPainel);
  CorDeFundo(p, CorBranca);
  return p;
}

// The help panel of one device: heading and the three keys.
QWidget* PainelAjuda(QWidget* pai, const char* nome, const QString& texto) {
  QWidget* p = Painel(pai, nome);
  p->setFixedWidth(kLarguraAjuda);
  auto* v = new QVBoxLayout(p);
  v->setContentsMargins(8, 6, 8, 6);
  v->setSpacing(2);
  v->addWidget(Rotulo(p, nullptr, QStringLiteral("Controle da Votação"), 13, true));
  v->addWidget(Rotulo(p, nullptr, texto, 12));
  v->addStretch(1);
  return p;
}

// The docked header's background: the election's colour, darker towards the bottom right.
QPixmap FundoCabecalho(TColor cor, const QSize& tamanho) {
  const QSize t = tamanho.isEmpty() ? QSize(1024, kAlturaPainel) : tamanho;
  QPixmap px(t);
  QPainter p(&px);
  QLinearGradient g(0, 0, t.width(), t.height());
  g.setColorAt(0.0, CorParaQColor(ClarearCor(cor, 12)));
  g.setColorAt(1.0, CorParaQColor(EscurecerCor(cor, 25)));
  p.fillRect(QRect(QPoint(0, 0), t), g);
  return px;
}

}  // namespace

TFormOperador::TFormOperador(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormOperador"));
  setWindowTitle(QStringLiteral("Mesário"));
  resize(1024, 700);
  FCor = CorBranca;
  CorDeFundo(this, FCor);
  // The buttons' names show on the strip also while the voter window has the keyboard (a session).
  setAttribute(Qt::WA_AlwaysShowToolTips);

  // Header of the docked layout.
  Ptela = Painel(this, "Ptela");
  Ifundo = new QLabel(Ptela);
  Ifundo->setObjectName(QStringLiteral("Ifundo"));
  Ifundo->setScaledContents(true);
  IlogoP = new QLabel(Ptela);
  IlogoP->setObjectName(QStringLiteral("IlogoP"));
  IlogoP->setScaledContents(true);
  IlogoP->setPixmap(QPixmap(QStringLiteral(":/imagens/logo.png")));
  Linst = Rotulo(Ptela, "Linst", QString(), 22, true);
  Ltit = Rotulo(Ptela, "Ltit", QString(), 18, true);
  Ltit->setTextFormat(Qt::RichText);
  Ltit->setText(QStringLiteral("<img src=\":/icones/Burn_B.png\" width=\"24\" height=\"24\"> Tela Mesário"));
  Ptela->installEventFilter(this);
  Ptela->hide();
  Ifundo->hide();

  // Help panels.
  Pteclado = PainelAjuda(this, "Pteclado",
                         QStringLiteral("F1: Iniciar/próximo voto\nF4: Fechar urna\nF5: Suspender eleitor"));
  Pnum = PainelAjuda(this, "Pnum",
                     QStringLiteral("+ : Iniciar/próximo voto\n*  : Fechar urna\n-  : Suspender eleitor"));
  Pmouse = Painel(this, "Pmouse");
  Pmouse->setFixedWidth(kLarguraAjuda);
  {
    auto* v = new QVBoxLayout(Pmouse);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(6);
    v->addWidget(Rotulo(Pmouse, nullptr, QStringLiteral("Controle da Votação"), 13, true));
    auto* h = new QHBoxLayout;
    h->setSpacing(8);
    auto botao = [this](const char* nome, const QString& dica) {
      auto* b = new QPushButton(Pmouse);
      b->setObjectName(QString::fromLatin1(nome));
      b->setFixedSize(30, 30);
      b->setIconSize(QSize(20, 20));
      b->setToolTip(dica);
      b->setFocusPolicy(Qt::NoFocus);
      return b;
    };
    Burnavotar = botao("Burnavotar", QStringLiteral("Libera o voto"));
    burnaencerrar = botao("burnaencerrar", QStringLiteral("Feche a tela da urna"));
    burnasuspender = botao("burnasuspender", QStringLiteral("Suspenda a votação do eleitor"));
    h->addWidget(Burnavotar);
    h->addWidget(burnaencerrar);
    h->addWidget(burnasuspender);
    h->addStretch(1);
    v->addLayout(h);
    v->addStretch(1);
  }
  connect(Burnavotar, &QPushButton::clicked, this, [this] { BurnavotarClick(); });
  connect(burnaencerrar, &QPushButton::clicked, this, [this] { burnaencerrarClick(); });
  connect(burnasuspender, &QPushButton::clicked, this, [this] { burnasuspenderClick(); });

  // Status panel: its own text on top, the booth's figures below it.
  PStatus = new QLabel(this);
  PStatus->setObjectName(QStringLiteral("PStatus"));
  PStatus->setFixedHeight(kAlturaPainel);
  PStatus->setMinimumWidth(kLarguraStatusMin);
  PStatus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  PStatus->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  PStatus->setWordWrap(true);
  PStatus->setFont(FontePx(11));
  PStatus->setContentsMargins(8, 4, 8, 0);
  CorDeFundo(PStatus, CorBranca);
  CorDoTexto(PStatus, CorTextoSecundario);
  {
    auto* v = new QVBoxLayout(PStatus);
    // Two lines of status text above the figures.
    v->setContentsMargins(8, 32, 8, 3);
    v->setSpacing(0);
    Lvotacao = RotuloFlexivel(PStatus, "Lvotacao", 13, true);
    Lauto = Rotulo(PStatus, "Lauto", QString(), 12, true);
    CorDoTexto(Lauto, CorPrimariaEscura);
    Linicio = Rotulo(PStatus, "Linicio", QString(), 11);
    Lduracao = Rotulo(PStatus, "Lduracao", QString(), 11);
    Lvotos = Rotulo(PStatus, "Lvotos", QString(), 11, true);
    Lvotoatual = RotuloFlexivel(PStatus, "Lvotoatual", 11);
    Lsessao = RotuloFlexivel(PStatus, "Lsessao", 11);
    // The session line takes the room under the figures, wrapped and fitted there (AjustarSessao).
    Lsessao->setWordWrap(true);
    Lsessao->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Lsessao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Lsessao->installEventFilter(this);
    auto linha = [v](std::initializer_list<std::pair<QWidget*, int>> ws) {
      auto* h = new QHBoxLayout;
      h->setSpacing(4);
      for (const auto& [w, s] : ws) h->addWidget(w, s);
      v->addLayout(h);
    };
    linha({{Lvotacao, 1}, {Lauto, 0}});
    linha({{Linicio, 0}, {Lduracao, 0}, {Lvotoatual, 1}, {Lvotos, 0}});
    v->addWidget(Lsessao, 1);
    Lauto->hide();
  }

  // Voter identification.
  Peleitor = Painel(this, "Peleitor");
  Peleitor->setMinimumWidth(kLarguraEleitor);
  {
    auto* g = new QGridLayout(Peleitor);
    g->setContentsMargins(8, 4, 8, 3);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(1);
    Edoc = new QLineEdit(Peleitor);
    Edoc->setObjectName(QStringLiteral("Edoc"));
    // No length limit on the widget: it would cut a longer document pasted to a different one. The
    // validator refuses such an edit whole and the message line says why.
    auto* validador = new TValidadorDocumento(Edoc);
    validador->aoRecusar = [this] { DocumentoRecusado(); };
    Edoc->setValidator(validador);
    Edoc->setToolTip(QStringLiteral("Digite apenas números"));
    Edoc->setPlaceholderText(QStringLiteral("Digite aqui"));
    Edoc->setFont(FontePx(14));
    Edoc->setFixedWidth(104);
    Cnome = RotuloFlexivel(Peleitor, "Cnome");
    Cgru = RotuloFlexivel(Peleitor, "Cgru");
    // The group name on up to two lines beside the field, in the field's height.
    Cgru->setWordWrap(true);
    Cgru->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The poll worker checks by the name whom he releases: it is fitted, never cut at the edge. Its
    // box is the panel's whole width under the field and the group, and whatever height the message
    // leaves (the fitting reads it), at least its lines at the smallest size.
    Cnome->setWordWrap(true);
    Cnome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    {
      const QFont antes = Cnome->font();
      QFont f = antes;
      f.setPointSize(kPontosMinimosNome);
      f.setBold(true);
      Cnome->setFont(f);
      const QString linhas = QStringList(kLinhasNome, QStringLiteral("Mg")).join(QLatin1Char('\n'));
      Cnome->setMinimumHeight(AlturaTexto(Cnome, linhas, 1000));
      Cnome->setFont(antes);
    }
    Cnome->installEventFilter(this);
    Cgru->installEventFilter(this);
    Lmsgeleitor = Rotulo(Peleitor, "Lmsgeleitor", QString(), 12, true);
    Lmsgeleitor->setAlignment(Qt::AlignCenter);
    Lmsgeleitor->setWordWrap(true);
    Lmsgeleitor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Two lines whatever the message, so that the name's box does not change with it.
    Lmsgeleitor->setFixedHeight(2 * QFontMetrics(Lmsgeleitor->font()).lineSpacing());
    g->addWidget(Edoc, 0, 0, Qt::AlignVCenter);
    g->addWidget(Cgru, 0, 1);
    g->addWidget(Cnome, 1, 0, 1, 2);
    g->addWidget(Lmsgeleitor, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
  }
  connect(Edoc, &QLineEdit::textChanged, this, [this] {
    // EdocChange
    if (FIdentificaEleitor) LimparSelecao(QString::fromUtf8(kMsgDigite));
  });
  connect(Edoc, &QLineEdit::returnPressed, this, [this] {
    // EdocKeyPress (Enter)
    if (FIdentificaEleitor) Protegido([this] { BuscarEleitorPorDocumento(); }, "urna.documento");
  });

  // Statistics per group.
  Pgrupo = Painel(this, "Pgrupo");
  Pgrupo->setFixedWidth(kLarguraGrupo);
  {
    auto* g = new QGridLayout(Pgrupo);
    g->setContentsMargins(8, 6, 8, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(1);
    Cgrupo = new QComboBox(Pgrupo);
    Cgrupo->setObjectName(QStringLiteral("Cgrupo"));
    Cgrupo->setToolTip(QStringLiteral("Os dados apresentados correspondem ao grupo selecionado"));
    Cgrupo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Cgrupo->setMinimumContentsLength(10);
    Cgrupo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Cgrupo->setFont(FontePx(12));
    Cgrupo->setFocusPolicy(Qt::ClickFocus);
    Lprimeirog = Rotulo(Pgrupo, "Lprimeirog", QStringLiteral("--"));
    Lultimog = Rotulo(Pgrupo, "Lultimog", QStringLiteral("--"));
    Leleitoresg = Rotulo(Pgrupo, "Leleitoresg", QStringLiteral("0"), 12, true);
    Lvotosg = Rotulo(Pgrupo, "Lvotosg", QStringLiteral("0"), 12, true);
    g->addWidget(Cgrupo, 0, 0, 1, 4);
    g->addWidget(Rotulo(Pgrupo, nullptr, QStringLiteral("Primeiro voto:"), 11), 1, 0, 1, 2);
    g->addWidget(Lprimeirog, 1, 2, 1, 2);
    g->addWidget(Rotulo(Pgrupo, nullptr, QStringLiteral("Último voto:"), 11), 2, 0, 1, 2);
    g->addWidget(Lultimog, 2, 2, 1, 2);
    g->addWidget(Rotulo(Pgrupo, nullptr, QStringLiteral("Eleitores:"), 11), 3, 0);
    g->addWidget(Leleitoresg, 3, 1);
    g->addWidget(Rotulo(Pgrupo, nullptr, QStringLiteral("Votos:"), 11), 3, 2);
    g->addWidget(Lvotosg, 3, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
  }
  connect(Cgrupo, &QComboBox::currentIndexChanged, this, [this] { CgrupoChange(); });

  // FormCreate: the buttons' look.
  EstilizarBotoes(this);
  for (QPushButton* b : {Burnavotar, burnaencerrar, burnasuspender}) {
    AplicarIconeBotao(b, 2);
    // Wide enough for the icon inside the style's padding (it would be cut on the right).
    b->setFixedWidth(std::max(30, b->iconSize().width() + 2 * kMargemIconeMouse));
  }
  LigarIconesAoPassar(Pmouse);

  new TFiltroTeclas(this, [this](QWidget* alvo, QKeyEvent* e) {
    if (!isVisible() || alvo->window() != window()) return false;
    return TratarTecla(alvo, e);
  });

  ArranjarFaixa();
  SetIdentificaEleitor(false);
}

TFormOperador::~TFormOperador() = default;

// ---------------------------------------------------------------------------------------------
// Arrangement

void TFormOperador::TrocarLayout(QBoxLayout* novo) {
  delete layout();  // the panels stay, only their places change
  setLayout(novo);
}

void TFormOperador::MostrarPainelDispositivo(int dispositivo) {
  Pteclado->setVisible(dispositivo == 0);
  Pnum->setVisible(dispositivo == 1);
  Pmouse->setVisible(dispositivo == 2);
}

void TFormOperador::ArranjarFaixa() {
  FEncaixado = false;
  if (!parentWidget())
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  Ptela->hide();
  Ifundo->hide();
  auto* h = new QHBoxLayout;
  h->setContentsMargins(4, 0, 4, 0);
  h->setSpacing(4);
  Peleitor->setMinimumWidth(kLarguraEleitor);
  Peleitor->setMaximumWidth(QWIDGETSIZE_MAX);
  for (QWidget* p : {static_cast<QWidget*>(Pteclado), static_cast<QWidget*>(Pnum), static_cast<QWidget*>(Pmouse),
                     static_cast<QWidget*>(PStatus), static_cast<QWidget*>(Peleitor), static_cast<QWidget*>(Pgrupo)})
    h->addWidget(p, p == PStatus || p == Peleitor ? 1 : 0);
  TrocarLayout(h);
  setMinimumHeight(kAlturaPainel);
  setMaximumHeight(kAlturaPainel);
}

QRect TFormOperador::RetanguloFaixa(const QRect& tela) {
  return QRect(tela.left(), tela.bottom() + 1 - kAlturaPainel, tela.width(), kAlturaPainel);
}

void TFormOperador::PosicionarFaixa() {
  if (FEncaixado || !isWindow() || !screen()) return;
  // Where the window manager keeps a desktop's panel above the voter window all the same, the strip
  // stays clear of it: at the bottom of the work area.
  const bool painelPorCima = FVotacao && PainelAcimaDaJanela(FVotacao->windowHandle());
  const QRect alvo = RetanguloFaixa(painelPorCima ? screen()->availableGeometry() : screen()->geometry());
  if (geometry() != alvo) setGeometry(alvo);
  // Where the window manager placed it elsewhere than the toolkit counts it (openbox, a new strip out
  // of its margin), the toolkit would not ask again for the place it counts as taken.
  else ColocarNoServidor(windowHandle(), alvo);
}

void TFormOperador::ArranjarEncaixado(TColor cor, const QPixmap& logo, const QString& inst) {
  FEncaixado = true;
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  if (cor != clNone && cor != clDefault) FCor = ColorToRGB(cor);
  CorDeFundo(this, FCor);
  Ptela->show();
  Ifundo->show();
  Ifundo->setPixmap(FundoCabecalho(FCor, Ptela->size()));
  CorDeFundo(Ptela, FCor);
  const TColor texto = CorTextoContraste(FCor);
  CorDoTexto(Linst, texto);
  CorDoTexto(Ltit, texto);
  if (!logo.isNull()) IlogoP->setPixmap(logo);
  Linst->setText(inst);

  // Ptela on top; PStatus right below it, at its left and as wide; each help panel, then Peleitor
  // and below it Pgrupo, centred under PStatus.
  auto* v = new QVBoxLayout;
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(Ptela);
  v->addWidget(PStatus);
  Peleitor->setFixedWidth(kLarguraEleitorEncaixado);
  for (QWidget* p : {Pteclado, Pnum, Pmouse, Peleitor, Pgrupo}) v->addWidget(p, 0, Qt::AlignHCenter);
  v->addStretch(1);
  TrocarLayout(v);
}

bool TFormOperador::eventFilter(QObject* obj, QEvent* e) {
  if (obj == windowHandle() && e->type() == QEvent::Expose && windowHandle()->isExposed()) PosicionarFaixa();
  if ((obj == Cnome || obj == Cgru) && e->type() == QEvent::Resize) AjustarNomes();
  if (obj == Lsessao && e->type() == QEvent::Resize) AjustarSessao();
  if (obj == Ptela && e->type() == QEvent::Resize) {
    const int w = Ptela->width();
    Ifundo->setGeometry(0, 0, w, Ptela->height());
    Ifundo->lower();
    IlogoP->setGeometry(10, 10, 80, 80);
    Ltit->setGeometry(std::max(100, w - 230), 30, 220, 40);
    Linst->setGeometry(104, 28, std::max(0, w - 104 - 240), 44);
    if (FEncaixado) Ifundo->setPixmap(FundoCabecalho(FCor, Ptela->size()));
  }
  return QWidget::eventFilter(obj, e);
}

// ---------------------------------------------------------------------------------------------
// Captions

QString TFormOperador::TextoEstadoOperador(qint32 estado) {
  switch (estado) {
    case 0: return QStringLiteral("AGUARDANDO (FIM)");
    case 1: return QStringLiteral("AGUARDANDO DOCUMENTO");
    case 2: return QStringLiteral("LIBERADO");
    case 3: return QStringLiteral("DIGITANDO");
    case 4: return QStringLiteral("CONFIRMAÇÃO");
    case 5: return QStringLiteral("CONCLUÍDO");
    case 6: return QStringLiteral("SUSPENSO");
    default: return QStringLiteral("DESCONHECIDO");
  }
}

void TFormOperador::VincularEventos(const TEventosOperador& eventos) { FEventos = eventos; }

void TFormOperador::MostrarEstado(qint32 estado) {
  Lvotacao->setText(TextoEstadoOperador(estado));
  // While a voter votes the document field takes nothing.
  Edoc->setReadOnly(estado == 2 || estado == 3 || estado == 4);
  // Waiting: no voter is anywhere on the ballot.
  if (estado == 0 || estado == 1) Lvotoatual->clear();
}

void TFormOperador::MostrarSessao(const QString& estado, const QString& cargo) {
  const QString e = estado.trimmed();
  const QString c = cargo.trimmed();
  FSessao = QStringLiteral("| ") + (e.isEmpty() ? QStringLiteral("Sessão: --") : QStringLiteral("Sessão: ") + e) +
            QStringLiteral(" • ") + (c.isEmpty() ? QStringLiteral("--") : c);
  AjustarSessao();
}

void TFormOperador::AjustarSessao() {
  AjustarTextoNaCaixa(Lsessao, FSessao, Lsessao->contentsRect().width(),
                      Lsessao->contentsRect().height() + kMargemAlturaTexto, kPontosSessao, kPontosMinimosSessao, 0,
                      true);
}

void TFormOperador::MostrarStatus(const QString& texto) {
  QString t = texto;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  PStatus->setText(t);
}

void TFormOperador::MostrarPosicao(int cargo, int cargos, int voto, int votos) {
  Lvotoatual->setText(QStringLiteral("Cargo %1/%2  •  Voto %3/%4").arg(cargo).arg(cargos).arg(voto).arg(votos));
}

void TFormOperador::MostrarContagemAuto(bool mostrar, int segundos) {
  Lmsgeleitor->show();
  Lauto->setVisible(mostrar);
  Lauto->setText(mostrar ? QStringLiteral("⏳  Auto: %1s").arg(std::max(segundos, 0)) : QString());
}

void TFormOperador::MostrarTotalVotos(qint64 n) { Lvotos->setText(QString::number(n)); }

void TFormOperador::MostrarDuracao(qint64 segundos) {
  const qint64 s = std::max<qint64>(segundos, 0);
  Lduracao->setText(QStringLiteral(" | %1h %2m ").arg(s / 3600).arg((s % 3600) / 60));
}

QString TFormOperador::NomeEleitor() const { return FNomeEleitor; }

void TFormOperador::MostrarNomes(const QString& nome, const QString& grupo) {
  FNomeEleitor = nome;
  FGrupoEleitor = grupo;
  AjustarNomes();
}

void TFormOperador::AjustarNomes() {
  AjustarTextoNaCaixa(Cnome, FNomeEleitor, Cnome->width(), Cnome->height(), kPontosNome, kPontosMinimosNome,
                      kLinhasNome, true);
  AjustarTextoNaCaixa(Cgru, FGrupoEleitor, Cgru->width(), Cgru->height() + kMargemAlturaTexto, kPontosNome,
                      kPontosMinimosNome, kLinhasGrupo, true);
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TFormOperador::Mostrar() {
  // Hidden a moment ago, the strip may still be held by its window manager: shown before it is taken
  // back, it could stay off the screen while it counts as shown. It waits for that (at most a second).
  if (RetiradaPendente(windowHandle()) && FEsperasMostrar < kEsperasMostrar) {
    if (!FTimerMostrar) {
      FTimerMostrar = new QTimer(this);
      FTimerMostrar->setSingleShot(true);
      FTimerMostrar->setInterval(kIntervaloEsperaMostrarMs);
      connect(FTimerMostrar, &QTimer::timeout, this, [this] { Mostrar(); });
    }
    ++FEsperasMostrar;
    FTimerMostrar->start();
    return;
  }
  PararEsperaMostrar();
  // While a voter votes the voter window keeps the keyboard: shown then (the logo's double click), the
  // strip does not take it, nor does a window manager give it.
  const bool emSessao = FVotacao && FVotacao->EmSessao();
  setAttribute(Qt::WA_ShowWithoutActivating, emSessao);
  PosicionarFaixa();
  show();
  // Once on the screen, put back where it must be if its window manager placed it by rules of its own.
  if (QWindow* janela = windowHandle()) janela->installEventFilter(this);
  raise();
  if (!emSessao) TomarTeclado();
}

void TFormOperador::TomarTeclado() {
  DarTecladoAJanela(window()->windowHandle());
  if (FIdentificaEleitor) Edoc->setFocus(Qt::OtherFocusReason);
}

void TFormOperador::PararEsperaMostrar() {
  FEsperasMostrar = 0;
  if (FTimerMostrar) FTimerMostrar->stop();
}

void TFormOperador::Ocultar() {
  PararEsperaMostrar();
  hide();
}

bool TFormOperador::Visivel() const { return isVisible() || (FTimerMostrar && FTimerMostrar->isActive()); }

void TFormOperador::Fechar() {
  FFechando = true;
  PararEsperaMostrar();  // a show still waiting never brings back the closed window
  close();
}

void TFormOperador::closeEvent(QCloseEvent* e) {
  // FormCloseQuery: the poll worker cannot close it; the booth's tear-down does.
  if (FFechando) e->accept();
  else e->ignore();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFormOperador::BurnavotarClick() {
  if (FIdentificaEleitor && !FEleitorSelecionado) {
    Lmsgeleitor->setText(QStringLiteral("Informe o documento e pressione ENTER"));
    FocarDocumento();
    return;
  }
  if (FIdentificaEleitor) {
    EstiloEleitor(false, CorTexto);
    Lmsgeleitor->setText(QStringLiteral("Liberado para votar"));
  }
  if (FEventos.OnLiberar) FEventos.OnLiberar();
}

void TFormOperador::burnaencerrarClick() {
  if (FEventos.OnEncerrar) FEventos.OnEncerrar();
}

void TFormOperador::burnasuspenderClick() {
  if (FEventos.OnSuspender) FEventos.OnSuspender();
}

bool TFormOperador::TratarTecla(const QWidget* alvo, const QKeyEvent* e) {
  const TComandoTecla cmd = ComandoDaTecla(e->key(), e->modifiers(), FDispositivoControle);
  if (cmd != TComandoTecla::Nenhum) {
    if (e->isAutoRepeat()) return true;
    // No state check here: the controller refuses what does not fit.
    std::function<void()> fn = cmd == TComandoTecla::Liberar    ? FEventos.OnLiberar
                               : cmd == TComandoTecla::Encerrar ? FEventos.OnEncerrar
                                                                : FEventos.OnSuspender;
    if (fn) fn();
    return true;
  }
  if (FVotacao && FVotacao->EmSessao()) {
    // What the poll worker types in the document field goes nowhere; the voter's keys typed
    // elsewhere in this window reach the ballot.
    if (alvo == Edoc) return true;
    if (FVotacao->TratarTeclaEleitor(e)) return true;
  }
  return TeclaDeComando(e->key(), e->modifiers());
}

// ---------------------------------------------------------------------------------------------
// Voter identification

qint64 TFormOperador::IdVotacao() const { return FIdVotacao > 0 ? FIdVotacao : Atual.VotacaoAtualId; }

void TFormOperador::SetDispositivoOperador(int dispositivo) { FDispositivoControle = dispositivo; }

void TFormOperador::HabilitarLiberar(bool sim) {
  if (sim) HabilitarBotao(Burnavotar);
  else DesabilitarBotao(Burnavotar);
}

void TFormOperador::FocarDocumento() {
  if (isVisible()) DarTecladoAJanela(window()->windowHandle());
  Edoc->setFocus(Qt::OtherFocusReason);
}

void TFormOperador::EstiloEleitor(bool negrito, TColor cor) {
  for (QLabel* l : {Cnome, Cgru}) {
    QFont f = l->font();
    f.setBold(negrito);
    l->setFont(f);
    CorDoTexto(l, cor);
  }
  // Bold takes more room.
  AjustarNomes();
}

void TFormOperador::SetIdentificaEleitor(bool ligado) {
  FIdentificaEleitor = ligado;
  Peleitor->setVisible(ligado);
  Pgrupo->setVisible(ligado);
  if (ligado) {
    Lmsgeleitor->setText(QString::fromUtf8(kMsgDigite));
    HabilitarLiberar(false);
    // A failed read was shown once; the panel keeps what it could read.
    Protegido([this] { CarregarContagemEleitores(); }, "urna.grupos");
    Protegido([this] { CarregarGrupos(); }, "urna.grupos");
    FEstatisticasProntas = true;
    Protegido([this] { AtualizarEstatisticasGrupo(); }, "urna.grupos");
  } else {
    Lmsgeleitor->setText(QString::fromUtf8(kMsgPronto));
    HabilitarLiberar(true);
    {
      const QSignalBlocker b(Edoc);
      Edoc->clear();
    }
    MostrarNomes(QString(), QString());
    {
      const QSignalBlocker b(Cgrupo);
      Cgrupo->setCurrentIndex(-1);
    }
    Lprimeirog->setText(QStringLiteral("--"));
    Lultimog->setText(QStringLiteral("--"));
    Lvotosg->setText(QStringLiteral("0"));
    Leleitoresg->setText(QStringLiteral("0"));
    FEstatisticasProntas = false;
    FEstatisticas.clear();
  }
}

void TFormOperador::LimparEleitorSelecionado() {
  FEleitorSelecionado = false;
  FIdEleitorSelecionado = 0;
  FGrupoEleitorSelecionado = 0;
  {
    const QSignalBlocker b(Edoc);
    Edoc->clear();
  }
  Edoc->setReadOnly(false);
  MostrarNomes(QString(), QString());
  EstiloEleitor(false, CorTexto);
  if (FIdentificaEleitor) {
    Lmsgeleitor->setText(QString::fromUtf8(kMsgDigite));
    HabilitarLiberar(false);
    // Back to waiting: the next document goes straight into the field.
    FocarDocumento();
  } else {
    Lmsgeleitor->setText(QString::fromUtf8(kMsgPronto));
    HabilitarLiberar(true);
  }
}

void TFormOperador::LimparDocumento() {
  Edoc->clear();
}

void TFormOperador::LimparSelecao(const QString& mensagem) {
  FEleitorSelecionado = false;
  FIdEleitorSelecionado = 0;
  FGrupoEleitorSelecionado = 0;
  if (FIdentificaEleitor) {
    MostrarNomes(QString(), QString());
    Lmsgeleitor->setText(mensagem);
    HabilitarLiberar(false);
  } else {
    Lmsgeleitor->setText(QString::fromUtf8(kMsgPronto));
    HabilitarLiberar(true);
  }
}

void TFormOperador::PedirDocumento() {
  Lmsgeleitor->setText(QStringLiteral("Informe o documento e pressione ENTER"));
  FocarDocumento();
}

void TFormOperador::MostrarEleitorJaVotou() {
  FEleitorSelecionado = false;
  FIdEleitorSelecionado = 0;
  EstiloEleitor(true, CorVermelha);
  Lmsgeleitor->setText(QStringLiteral("ELEITOR JÁ VOTOU"));
  HabilitarLiberar(false);
}

void TFormOperador::DocumentoRecusado() {
  // The field keeps what it had; the message line says why the edit went nowhere, and the selection
  // made before it goes (Enter judges the field again).
  if (FIdentificaEleitor) {
    LimparSelecao(QString::fromUtf8(kMsgDocumentoInvalido));
    EstiloEleitor(false, CorTexto);
  }
}

void TFormOperador::BuscarEleitorPorDocumento() {
  if (!FIdentificaEleitor) return;
  // The document judged is the one the field shows: a key it refused a moment ago changed nothing in it.
  const QString doc = Edoc->text().trimmed();
  if (doc.isEmpty()) {
    LimparSelecao(QString::fromUtf8(kMsgDigite));
    EstiloEleitor(false, CorTexto);
    return;
  }
  TQuery& q = Dtm->Query;
  Dtm->P(QStringLiteral("SELECT e.id_eleitor, e.nome, e.votou,        g.nome AS grupo_nome,        g.id_grupo AS grupo_id"
                        "   FROM eleitor e   LEFT JOIN grupo g ON g.id_grupo = e.id_grupo"
                        "                    AND g.id_votacao = e.id_votacao  WHERE e.id_votacao = :idv"
                        "    AND e.documento  = :doc  LIMIT 1"),
         {{QStringLiteral("idv"), IdVotacao()}, {QStringLiteral("doc"), doc}});
  if (q.Eof()) {
    q.Close();
    LimparSelecao(QStringLiteral("Eleitor não existe. Digite novamente"));
    EstiloEleitor(false, CorTexto);
    return;
  }
  const qint64 idEleitor = q.FieldByName(QStringLiteral("id_eleitor")).AsInteger();
  const QString nome = q.FieldByName(QStringLiteral("nome")).AsString();
  const bool votou = q.FieldByName(QStringLiteral("votou")).AsInteger() != 0;
  const QString grupoNome = q.FieldByName(QStringLiteral("grupo_nome")).AsString();
  const qint64 grupoId = q.FieldByName(QStringLiteral("grupo_id")).AsInteger();
  q.Close();

  MostrarNomes(nome, grupoNome);
  if (!Pgrupo->isHidden()) {
    SelecionarGrupoNoCombo(grupoId);
    AtualizarEstatisticasGrupo();
  }
  FGrupoEleitorSelecionado = grupoId;
  if (votou) {
    FEleitorSelecionado = false;
    FIdEleitorSelecionado = 0;
    EstiloEleitor(true, CorVermelha);
    Lmsgeleitor->setText(QStringLiteral("ELEITOR JÁ VOTOU"));
    HabilitarLiberar(false);
  } else {
    FEleitorSelecionado = true;
    FIdEleitorSelecionado = idEleitor;
    EstiloEleitor(true, CorPrimaria);
    Lmsgeleitor->setText(QStringLiteral("Eleitor selecionado. Clique em LIBERAR para votar"));
    HabilitarLiberar(true);
  }
}

// ---------------------------------------------------------------------------------------------
// Group statistics

void TFormOperador::CarregarContagemEleitores() {
  FEleitoresPorGrupo.clear();
  FTotalEleitores = 0;
  const qint64 idv = IdVotacao();
  if (idv <= 0) return;
  TQuery& q = Dtm->Query;
  Dtm->P(QStringLiteral("SELECT COUNT(1) AS qt FROM eleitor WHERE id_votacao = :idv"), {{QStringLiteral("idv"), idv}});
  FTotalEleitores = q.Eof() ? 0 : q.FieldByName(QStringLiteral("qt")).AsInteger();
  q.Close();
  Dtm->P(QStringLiteral("SELECT id_grupo, COUNT(1) AS qt   FROM eleitor  WHERE id_votacao = :idv  GROUP BY id_grupo"),
         {{QStringLiteral("idv"), idv}});
  while (!q.Eof()) {
    FEleitoresPorGrupo.emplace(q.FieldByName(QStringLiteral("id_grupo")).AsInteger(),
                               q.FieldByName(QStringLiteral("qt")).AsInteger());
    q.Next();
  }
  q.Close();
}

qint64 TFormOperador::EleitoresDoGrupo(qint64 g) const {
  if (g <= 0) return FTotalEleitores;
  const auto it = FEleitoresPorGrupo.find(g);
  return it == FEleitoresPorGrupo.end() ? 0 : it->second;
}

void TFormOperador::CarregarGrupos() {
  if (FCarregandoGrupos) return;
  FCarregandoGrupos = true;
  struct Fim {
    TFormOperador* f;
    ~Fim() {
      f->Cgrupo->setCurrentIndex(f->Cgrupo->count() > 0 ? 0 : -1);
      f->Cgrupo->setUpdatesEnabled(true);
      f->FCarregandoGrupos = false;
    }
  } fim{this};
  Cgrupo->setUpdatesEnabled(false);
  Cgrupo->clear();
  Cgrupo->addItem(QStringLiteral("Votos por grupo"), QVariant::fromValue<qint64>(0));
  const qint64 idv = IdVotacao();
  if (idv <= 0) return;
  TQuery& q = Dtm->Query;
  Dtm->P(QStringLiteral("SELECT id_grupo, nome   FROM grupo  WHERE id_votacao = :idv  ORDER BY nome COLLATE ") +
             QString::fromLatin1(kColacaoNomes),
         {{QStringLiteral("idv"), idv}});
  while (!q.Eof()) {
    Cgrupo->addItem(q.FieldByName(QStringLiteral("nome")).AsString(),
                    QVariant::fromValue<qint64>(q.FieldByName(QStringLiteral("id_grupo")).AsInteger()));
    q.Next();
  }
  q.Close();
}

qint64 TFormOperador::GrupoEscolhido() const {
  const int i = Cgrupo->currentIndex();
  if (i < 0) return 0;
  return Cgrupo->itemData(i).toLongLong();
}

void TFormOperador::SelecionarGrupoNoCombo(qint64 idGrupo) {
  const int i = Cgrupo->findData(QVariant::fromValue<qint64>(idGrupo));
  if (i < 0) return;
  const QSignalBlocker b(Cgrupo);
  Cgrupo->setCurrentIndex(i);
}

void TFormOperador::CgrupoChange() {
  if (FCarregandoGrupos) return;
  Protegido([this] { AtualizarEstatisticasGrupo(); }, "urna.grupos");
}

void TFormOperador::AtualizarEstatisticasGrupo() {
  if (!FIdentificaEleitor || Pgrupo->isHidden()) return;
  const qint64 idv = IdVotacao();
  if (idv <= 0) return;
  const qint64 g = GrupoEscolhido();
  Leleitoresg->setText(QString::number(EleitoresDoGrupo(g)));
  TQuery& q = Dtm->Query;
  if (g < 1)
    Dtm->P(QStringLiteral("SELECT COUNT(1), MIN(data_hora), MAX(data_hora)   FROM voto  WHERE id_votacao = :idv"),
           {{QStringLiteral("idv"), idv}});
  else
    Dtm->P(QStringLiteral("SELECT COUNT(1), MIN(data_hora), MAX(data_hora)   FROM voto  WHERE id_votacao = :idv"
                          "    AND id_grupo   = :gid"),
           {{QStringLiteral("idv"), idv}, {QStringLiteral("gid"), g}});
  TEstatisticaGrupo e;
  if (!q.Eof()) {
    e.votos = q.Field(0).AsInteger();
    e.primeiro = q.Field(1).AsString();
    e.ultimo = q.Field(2).AsString();
  }
  q.Close();
  FEstatisticas[std::max<qint64>(g, 0)] = e;
  MostrarEstatisticas(g);
}

void TFormOperador::MostrarEstatisticas(qint64 g) {
  const auto it = FEstatisticas.find(std::max<qint64>(g, 0));
  if (it == FEstatisticas.end()) return;
  Lvotosg->setText(QString::number(it->second.votos));
  Lprimeirog->setText(TextoDataHora(it->second.primeiro));
  Lultimog->setText(TextoDataHora(it->second.ultimo));
}

void TFormOperador::RenovarEstatisticasGrupo() {
  if (FIdentificaEleitor && !Pgrupo->isHidden() && FEstatisticasProntas)
    Protegido([this] { AtualizarEstatisticasGrupo(); }, "urna.grupos");
}

void TFormOperador::VotoRegistrado(qint64 idGrupo, const QString& dataHora, qint64 linhas) {
  // After the commit: only memory, nothing that can fail.
  if (linhas < 1) return;
  try {
    auto conta = [&](qint64 chave) {
      const auto it = FEstatisticas.find(chave);
      if (it == FEstatisticas.end()) return;
      TEstatisticaGrupo& e = it->second;
      if (e.votos == 0 || e.primeiro.isEmpty() || dataHora < e.primeiro) e.primeiro = dataHora;
      if (e.votos == 0 || e.ultimo.isEmpty() || dataHora > e.ultimo) e.ultimo = dataHora;
      e.votos += linhas;
    };
    conta(0);
    if (idGrupo > 0) conta(idGrupo);
    const qint64 g = GrupoEscolhido();
    if (FIdentificaEleitor && FEstatisticasProntas && (g < 1 || g == idGrupo)) MostrarEstatisticas(g);
  } catch (...) {
  }
}

bool TFormOperador::LerDataHora(const QString& texto, QDateTime& valor) {
  valor = QDateTime();
  if (texto.size() <= 18) return false;
  if (texto[4] != u'-' || texto[7] != u'-' || texto[10] != u' ' || texto[13] != u':' || texto[16] != u':') return false;
  auto num = [&](int pos, int n) {
    bool ok = false;
    const int v = texto.mid(pos, n).toInt(&ok);
    return ok ? v : 0;
  };
  const int ano = num(0, 4), mes = num(5, 2), dia = num(8, 2);
  const int hora = num(11, 2), minuto = num(14, 2), segundo = num(17, 2);
  if (ano <= 0 || mes <= 0 || dia <= 0) return false;
  const QDate d(ano, mes, dia);
  const QTime t(hora, minuto, segundo);
  if (!d.isValid() || !t.isValid()) return false;
  // As stored: no time-zone change, no daylight-saving shift.
  valor = QDateTime(d, t, Qt::UTC);
  return true;
}

QString TFormOperador::TextoDataHora(const QString& texto) {
  QDateTime dt;
  if (!LerDataHora(texto, dt)) return QStringLiteral("--");
  return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}
