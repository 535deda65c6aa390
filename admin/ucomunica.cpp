/*
 * Builds the modal notice window and shows batches of notices in it. MostrarLoteComunicados wraps
 * ProcessarComunicados in a progress box. ProcessarComunicados parses the batch body and calls
 * ExibirComunicados for the alerts and then the news. For each entry, ExibirComunicados reports it
 * as viewed and fills a fresh TFcomunica through Limpar and the Definir calls. It then shows the
 * window with Exibir and reports how the window was closed. Inside the window, option and check
 * changes post interactions through the shared acknowledgement queue, only the OK button closes
 * it, and its temporary picture file is deleted on close and on destruction.
 */
#include "admin/ucomunica.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include "admin/umain.h"
#include "booth/janelas/ucedula_controles.h"
#include "core/uapp.h"
#include "core/ucores.h"
#include "core/udialogo.h"
#include "core/usys.h"
#include "online/ufrases.h"
#include "visual/flexiswitch.h"
#include "visual/uvisual.h"

namespace {

// Test hook set by DefinirAoExibirNoTeste, shared by every window. When set, Exibir queues it so
// it runs once the modal loop has started.
std::function<void(TFcomunica&)> g_aoExibir;

// Fixed width. The height below is replaced by AjustarLayout when no picture is shown.
constexpr int kLargura = 820;
constexpr int kAltura = 590;
// The title's box: from its place to 10 pixels from the window's right edge, two lines above the
// picture panel. The message's box is the label's, 610 x 100. The smallest size either goes down to.
constexpr int kEsquerdaTitulo = 120, kTopoTitulo = 55;
// 820 - 120 - 10 gives a title box 690 pixels wide; 95 - 55 gives 40 high.
constexpr int kLarguraTitulo = kLargura - kEsquerdaTitulo - 10;
constexpr int kAlturaTitulo = 95 - kTopoTitulo;
constexpr int kLarguraMensagem = 610, kAlturaMensagem = 100;
// Floor for text fitting, and the fixed size of the scrolling message view.
constexpr int kPontosMinimos = 8;

// The soft rounded card drawn behind the picture, the options and the message.
QPixmap FundoCartao(int largura, int altura) {
  // Transparent fill lets the rounded corners show what lies behind. The half-pixel inset keeps
  // the 1-pixel border inside the pixmap.
  QPixmap pm(largura, altura);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath caminho;
  caminho.addRoundedRect(QRectF(0.5, 0.5, largura - 1.0, altura - 1.0), 12, 12);
  // Vertical gradient, from a slightly lighter background at the top to the plain background at
  // the bottom.
  QLinearGradient g(0, 0, 0, altura);
  const QColor base = CorParaQColor(CorFundo);
  g.setColorAt(0, base.lighter(103));
  g.setColorAt(1, base);
  p.fillPath(caminho, g);
  p.setPen(QPen(CorParaQColor(CorBorda), 1));
  p.drawPath(caminho);
  return pm;
}

QLabel* NovoRotulo(QWidget* pai, const char* nome, int x, int y) {
  auto* l = new QLabel(pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setTextFormat(Qt::PlainText);
  l->move(x, y);
  return l;
}

// A frame with a full-size label child that carries the card pixmap. fundo hands that label back
// so callers can hide it along with the frame. Children created later are stacked above it.
QFrame* NovoPainel(QWidget* pai, const char* nome, const QRect& r, QLabel*& fundo, const char* nomeFundo) {
  auto* f = new QFrame(pai);
  f->setObjectName(QString::fromLatin1(nome));
  f->setGeometry(r);
  fundo = new QLabel(f);
  fundo->setObjectName(QString::fromLatin1(nomeFundo));
  fundo->setGeometry(0, 0, r.width(), r.height());
  fundo->setPixmap(FundoCartao(r.width(), r.height()));
  return f;
}

// Not auto-default and not default, so Enter does not trigger a button by itself.
QPushButton* NovoBotao(QWidget* pai, const char* nome, const QString& texto, const QRect& r) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setCursor(Qt::PointingHandCursor);
  b->setGeometry(r);
  return b;
}

// A caption shown as written: "&" is no mnemonic.
QString SemAtalho(QString t) { return t.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Bottom edge in parent coordinates, used to stack widgets in AjustarLayout.
int Base(const QWidget* w) { return w->y() + w->height(); }

}  // namespace

// The customised flags ask for a title bar without system buttons. acks may be null, in which case
// EnviarInteracao posts nothing.
TFcomunica::TFcomunica(TFilaAcksComunicados* acks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), acks_(acks) {
  setObjectName(QStringLiteral("Fcomunica"));
  setWindowTitle(QStringLiteral("Comunicado"));
  setModal(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFixedSize(kLargura, kAltura);

  IlogoP = new QLabel(this);
  IlogoP->setObjectName(QStringLiteral("IlogoP"));
  IlogoP->setGeometry(10, 10, 80, 80);
  IlogoP->setAlignment(Qt::AlignCenter);
  QPixmap logo(QStringLiteral(":/imagens/logo.png"));
  // A missing resource leaves the logo label empty.
  if (!logo.isNull()) IlogoP->setPixmap(logo.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));

  Lciranduvel = NovoRotulo(this, "Lciranduvel", 110, 10);
  QFont fc = Lciranduvel->font();
  fc.setPixelSize(21);
  Lciranduvel->setFont(fc);
  Lciranduvel->setText(QStringLiteral("Ciranduvel Comunica"));
  Lciranduvel->adjustSize();
  Ltitulo = NovoRotulo(this, "Ltitulo", kEsquerdaTitulo, kTopoTitulo);
  QFont ft = Ltitulo->font();
  ft.setBold(true);
  Ltitulo->setFont(ft);
  Ltitulo->setWordWrap(true);
  // Starting point size of the bold title. DefinirCabecalho shrinks from here down to
  // kPontosMinimos.
  pontosTitulo_ = ft.pointSize();

  Pimagem = NovoPainel(this, "Pimagem", QRect(10, 95, 500, 290), Ifundoimagem, "Ifundoimagem");
  Imagem = new QLabel(Pimagem);
  Imagem->setObjectName(QStringLiteral("Imagem"));
  Imagem->setGeometry(10, 10, 480, 270);
  Imagem->setScaledContents(true);

  Pradio = NovoPainel(this, "Pradio", QRect(520, 95, 290, 190), Ifundoradio, "Ifundoradio");
  LTituloRadio = NovoRotulo(Pradio, "LTituloRadio", 10, 10);
  LTituloRadio->resize(270, 24);
  // Five rows, 30 pixels apart, under the options title.
  const int ys[5] = {40, 70, 100, 130, 160};
  for (int i = 0; i < 5; ++i) {
    auto* r = new QRadioButton(Pradio);
    r->setObjectName(QStringLiteral("Radio%1").arg(i + 1));
    r->setGeometry(15, ys[i], 265, 24);
    Radios[static_cast<size_t>(i)] = r;
  }

  FlexiCheck = new TFlexiSwitch(this, QStringLiteral("FlexiCheck"));
  FlexiCheck->setGeometry(520, 312, 50, 26);
  Lcheck = NovoRotulo(this, "Lcheck", 582, 312);
  Lcheck->resize(228, 26);
  Lcheck->setWordWrap(true);

  Pmensagem = NovoPainel(this, "Pmensagem", QRect(10, 400, 630, 120), Ifundomensagem, "Ifundomensagem");
  Lmensagem = NovoRotulo(Pmensagem, "Lmensagem", 10, 10);
  Lmensagem->resize(kLarguraMensagem, kAlturaMensagem);
  Lmensagem->setAlignment(Qt::AlignCenter);
  Lmensagem->setWordWrap(true);
  pontosMensagem_ = Lmensagem->font().pointSize();
  // Occupies exactly the label's rectangle. DefinirMensagem shows one of the two and hides the
  // other.
  Rmensagem = new QTextEdit(Pmensagem);
  Rmensagem->setObjectName(QStringLiteral("Rmensagem"));
  Rmensagem->setGeometry(Lmensagem->geometry());
  Rmensagem->setReadOnly(true);
  Rmensagem->setAcceptRichText(false);
  Rmensagem->setFrameShape(QFrame::NoFrame);
  Rmensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Rmensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Rmensagem->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // a long address too
  Rmensagem->document()->setDocumentMargin(0);
  Rmensagem->viewport()->setAutoFillBackground(false);
  Rmensagem->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
  QFont fr = Lmensagem->font();
  // Fixed at the smallest size, because the view only ever holds text that did not fit even at
  // that size.
  fr.setPointSize(kPontosMinimos);
  Rmensagem->setFont(fr);
  Rmensagem->hide();

  Bacessar = NovoBotao(this, "Bacessar", QStringLiteral("Acessar"), QRect(650, 420, 150, 30));
  Bok = NovoBotao(this, "Bok", QStringLiteral("Ok"), QRect(650, 470, 150, 30));
  // Runs last because it styles and connects the controls created above.
  FormCreate();
}

// Deletes the temporary picture file if the window is destroyed without Exibir having cleaned it
// up.
TFcomunica::~TFcomunica() { ApagarImagemComunicado(caminhoImagem_); }

void TFcomunica::FormCreate() {
  EstilizarSwitches(this);
  EstilizarBotoes(this);
  // Starts both buttons with their resting-state icon.
  for (QPushButton* b : {Bacessar, Bok}) AplicarIconeBotao(b, EstadoIconeAoSair(b));
  LigarIconesAoPassar(this);
  // Each handler runs inside Protegido, labelled with its own name.
  connect(Bacessar, &QPushButton::clicked, this, [this] { Protegido([&] { BacessarClick(); }, "BacessarClick"); });
  connect(Bok, &QPushButton::clicked, this, [this] { Protegido([&] { BokClick(); }, "BokClick"); });
  // All five radios share one handler, which finds the checked button itself.
  for (QRadioButton* r : Radios)
    connect(r, &QRadioButton::toggled, this, [this] { Protegido([&] { Radio1Change(); }, "Radio1Change"); });
  connect(FlexiCheck, &QAbstractButton::toggled, this,
          [this] { Protegido([&] { FlexiCheckChange(); }, "FlexiCheckChange"); });
}

// Static: replaces the hook for every window. An empty function turns it off.
void TFcomunica::DefinirAoExibirNoTeste(std::function<void(TFcomunica&)> fn) { g_aoExibir = std::move(fn); }

// Resets to the full layout. The picture, options and check widgets are shown so the later Definir
// calls can hide what is unused. The radios are unchecked and hidden, the link button is hidden,
// and the identity is zeroed so nothing is posted until DefinirIdentidade.
void TFcomunica::Limpar() {
  linkUrl_.clear();
  linkLabel_.clear();
  opcaoEscolhida_.clear();
  acaoFechamento_.clear();
  tituloRadio_.clear();
  checkTexto_.clear();
  checkMarcado_ = false;
  ident_ = TIdentidadeComunicado();
  idMensagem_ = 0;
  ApagarImagemComunicado(caminhoImagem_);
  Imagem->clear();
  DefinirMensagem(QString());
  LTituloRadio->clear();
  Lcheck->clear();
  Bacessar->hide();
  for (QWidget* w : {static_cast<QWidget*>(Pimagem), static_cast<QWidget*>(Ifundoimagem), static_cast<QWidget*>(Imagem),
                     static_cast<QWidget*>(Pradio), static_cast<QWidget*>(Ifundoradio),
                     static_cast<QWidget*>(FlexiCheck), static_cast<QWidget*>(Lcheck)})
    w->show();
  for (size_t i = 0; i < Radios.size(); ++i) {
    QRadioButton* r = Radios[i];
    // Signals are blocked so clearing posts no interaction. Auto-exclusive is switched off briefly
    // because an exclusive radio cannot be unchecked directly.
    const QSignalBlocker bloqueio(r);
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
    r->setText(QString());
    r->hide();
    opcoes_[i].clear();
  }
  // Blocked for the same reason: resetting must not post a check interaction.
  const QSignalBlocker bloqueio(FlexiCheck);
  FlexiCheck->setChecked(false);
}

// Any type other than "comunica" (in any case) gives the "Notifica" header. An empty title leaves
// Ltitulo untouched.
void TFcomunica::DefinirCabecalho(const QString& tipo, const QString& titulo) {
  Lciranduvel->setText(tipo.compare(QLatin1String("comunica"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("Ciranduvel Comunica")
                           : QStringLiteral("Ciranduvel Notifica"));
  Lciranduvel->adjustSize();
  if (!titulo.isEmpty()) {
    AjustarTextoNaCaixa(Ltitulo, titulo, kLarguraTitulo, kAlturaTitulo, pontosTitulo_, kPontosMinimos, 2);
    // Height follows the wrapped text at the box width; AjustarLayout reads this bottom edge.
    Ltitulo->resize(kLarguraTitulo, Ltitulo->heightForWidth(kLarguraTitulo));
  }
}

void TFcomunica::DefinirMensagem(const QString& texto) {
  const QString t = texto.trimmed();
  AjustarTextoNaCaixa(Lmensagem, t, kLarguraMensagem, kAlturaMensagem, pontosMensagem_, kPontosMinimos);
  // If the label's text differs from the input after fitting, the text did not fit even at the
  // smallest size.
  const bool cabe = Lmensagem->text() == t;
  if (!cabe) Lmensagem->setText(t);  // never the cut form: the view below shows it whole
  Lmensagem->setVisible(cabe);
  Rmensagem->setVisible(!cabe);
  // Emptied when the label is used, so no stale text remains in the hidden view.
  Rmensagem->setPlainText(cabe ? QString() : t);
  // Centres every paragraph of the scrolling view, matching the label's centred text.
  QTextCursor tudo(Rmensagem->document());
  tudo.select(QTextCursor::Document);
  QTextBlockFormat centrado;
  centrado.setAlignment(Qt::AlignHCenter);
  tudo.mergeBlockFormat(centrado);
  // Each new message starts scrolled to the top.
  Rmensagem->verticalScrollBar()->setValue(0);
}

// A null picture hides the picture panel and everything beside it. DefinirOpcoes and DefinirCheck
// detect this through Pimagem being hidden, and ExibirComunicados then calls AjustarLayout.
void TFcomunica::DefinirImagem(const QString& caminho, const QImage& imagem) {
  if (imagem.isNull()) {
    for (QWidget* w : {static_cast<QWidget*>(Pimagem), static_cast<QWidget*>(Ifundoimagem),
                       static_cast<QWidget*>(Imagem), static_cast<QWidget*>(Pradio),
                       static_cast<QWidget*>(Ifundoradio), static_cast<QWidget*>(FlexiCheck),
                       static_cast<QWidget*>(Lcheck)})
      w->hide();
    return;
  }
  // Only a different path deletes the old file, so setting the same path twice keeps it.
  if (caminho != caminhoImagem_) ApagarImagemComunicado(caminhoImagem_);
  caminhoImagem_ = caminho;
  Imagem->setPixmap(QPixmap::fromImage(imagem));
}

// Options appear only next to a picture. Blank entries hide their button; with no option left, the
// panel and its title are hidden.
void TFcomunica::DefinirOpcoes(const QString& titulo, const std::array<QString, 5>& opcoes) {
  if (Pimagem->isHidden()) {
    Pradio->hide();
    Ifundoradio->hide();
    return;
  }
  tituloRadio_ = titulo.trimmed();
  LTituloRadio->setText(tituloRadio_);
  LTituloRadio->setVisible(!tituloRadio_.isEmpty());
  bool alguma = false;
  for (size_t i = 0; i < Radios.size(); ++i) {
    QRadioButton* r = Radios[i];
    opcoes_[i] = opcoes[i].trimmed();
    const QSignalBlocker bloqueio(r);
    // The caption escapes "&"; opcoes_ keeps the plain text used in acknowledgements.
    r->setText(SemAtalho(opcoes_[i]));
    r->setVisible(!opcoes_[i].isEmpty());
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
    alguma = alguma || !opcoes_[i].isEmpty();
  }
  Pradio->setVisible(alguma);
  Ifundoradio->setVisible(alguma);
  if (!alguma) LTituloRadio->hide();
}

// Empty text hides the switch, so AtualizarBotaoOk does not require it.
void TFcomunica::DefinirCheck(const QString& texto) {
  if (Pimagem->isHidden()) {
    FlexiCheck->hide();
    Lcheck->hide();
    return;
  }
  checkTexto_ = texto.trimmed();
  Lcheck->setText(checkTexto_);
  FlexiCheck->setVisible(!checkTexto_.isEmpty());
  Lcheck->setVisible(!checkTexto_.isEmpty());
  const QSignalBlocker bloqueio(FlexiCheck);
  FlexiCheck->setChecked(false);
}

void TFcomunica::DefinirLink(const QString& url, const QString& label) {
  linkUrl_ = url.trimmed();
  linkLabel_ = label.trimmed();
  // Per the header, only http and https addresses pass.
  if (!EnderecoWebValido(linkUrl_)) linkUrl_.clear();  // another kind of address counts as none
  if (linkUrl_.isEmpty()) {
    Bacessar->hide();
    return;
  }
  EstilizarBotaoCor(Bacessar, CorAzulEscura);
  // Without a label, the button reads "Acessar".
  Bacessar->setText(SemAtalho(linkLabel_.isEmpty() ? QStringLiteral("Acessar") : linkLabel_));
  AplicarIconeBotao(Bacessar, EstadoIconeAoSair(Bacessar));
  Bacessar->show();
}

// OK is disabled only while a visible check switch is off, so a shown check must be turned on
// before the window can close.
void TFcomunica::AtualizarBotaoOk() {
  if (FlexiCheck->isHidden() || FlexiCheck->isChecked()) HabilitarBotao(Bok);
  else DesabilitarBotao(Bok);
}

// Used when there is no picture. The message panel goes 16 pixels below the header, never above y
// 80, with the buttons stacked beside it. Example: a title ending at 95 puts the panel at 111,
// ending at 231; Bok sits at 121 to 151; the window becomes 231 + 18 = 249 high.
void TFcomunica::AjustarLayout() {
  int topo = Base(Lciranduvel);
  if (!Ltitulo->isHidden()) topo = qMax(topo, Base(Ltitulo));
  topo = qMax(topo + 16, 80);
  Pmensagem->move(Pmensagem->x(), topo);
  if (!Bacessar->isHidden()) Bacessar->move(Bacessar->x(), topo + 10);
  if (!Bok->isHidden())
    Bok->move(Bok->x(), Bacessar->isHidden() ? topo + 10 : Base(Bacessar) + 10);
  int baixo = Base(Pmensagem);
  for (QPushButton* b : {Bacessar, Bok})
    if (!b->isHidden()) baixo = qMax(baixo, Base(b));
  setFixedSize(kLargura, qMax(baixo + 18, 240));
}

void TFcomunica::DefinirIdentidade(const TIdentidadeComunicado& ident, qint32 idMensagem) {
  ident_ = ident;
  idMensagem_ = idMensagem;
}

// Posts only with a queue, a non-blank install id and machine hash, and a positive message id. A
// window between Limpar and DefinirIdentidade therefore stays silent.
void TFcomunica::EnviarInteracao(const QString& acao, const QString& botao, const std::optional<TJson>& extra) {
  if (!acks_ || ident_.installId.trimmed().isEmpty() || ident_.machineHash.trimmed().isEmpty() || idMensagem_ <= 0)
    return;
  TAckComunicado a;
  a.ident = ident_;
  a.messageId = idMensagem_;
  a.action = acao;
  a.buttonId = botao;
  a.extra = extra;
  acks_->Enviar(std::move(a));
}

// Centres the window on the primary screen's available area. fechando_ is reset, so only a later
// OK can close the window. exec blocks until then.
int TFcomunica::Exibir() {
  fechando_ = false;
  if (const QScreen* tela = QGuiApplication::primaryScreen()) {
    QRect r(QPoint(), size());
    r.moveCenter(tela->availableGeometry().center());
    move(r.topLeft());
  }
  // A zero-delay timer runs the hook inside exec's event loop, after the window is up.
  if (g_aoExibir) QTimer::singleShot(0, this, [this] { g_aoExibir(*this); });
  const int resultado = exec();
  ApagarImagemComunicado(caminhoImagem_);
  return resultado;
}

// toggled fires for the button turning off and for the one turning on. The search for the visible
// checked button, plus the comparison with the last choice, posts once per new choice; picking the
// same choice again posts nothing.
void TFcomunica::Radio1Change() {
  AtualizarBotaoOk();
  QString escolhida;
  for (size_t i = 0; i < Radios.size(); ++i)
    if (!Radios[i]->isHidden() && Radios[i]->isChecked()) {
      escolhida = opcoes_[i];
      break;
    }
  if (escolhida.isEmpty() || escolhida == opcaoEscolhida_) return;
  opcaoEscolhida_ = escolhida;
  std::optional<TJson> extra;
  // The options title is sent as extra only when one is shown.
  if (!tituloRadio_.isEmpty()) extra = TJson{{"titulo", tituloRadio_.toStdString()}};
  EnviarInteracao(QStringLiteral("radio"), escolhida, extra);
}

// Posts only when the visible, checked state actually changes from the last one recorded.
void TFcomunica::FlexiCheckChange() {
  AtualizarBotaoOk();
  const bool marcado = !FlexiCheck->isHidden() && FlexiCheck->isChecked();
  if (marcado == checkMarcado_) return;
  checkMarcado_ = marcado;
  TJson extra = TJson::object();
  extra["marcado"] = marcado;
  if (!checkTexto_.isEmpty()) extra["texto"] = checkTexto_.toStdString();
  EnviarInteracao(QStringLiteral("check"), QStringLiteral("check"), extra);
}

// The interaction is posted before the address is opened.
void TFcomunica::BacessarClick() {
  if (linkUrl_.isEmpty()) return;
  TJson extra = TJson::object();
  extra["url"] = linkUrl_.toStdString();
  if (!linkLabel_.isEmpty()) extra["label"] = linkLabel_.toStdString();
  EnviarInteracao(QStringLiteral("link"), QStringLiteral("link_principal"), extra);
  AbrirNoWindows(linkUrl_);
}

// Records the final choice and check state and the "acknowledged" action. It then sets fechando_
// so reject and closeEvent let the window go from now on.
void TFcomunica::BokClick() {
  if (!Bok->isEnabled()) return;
  for (size_t i = 0; i < Radios.size(); ++i)
    if (!Radios[i]->isHidden() && Radios[i]->isChecked()) {
      opcaoEscolhida_ = opcoes_[i];
      break;
    }
  checkMarcado_ = !FlexiCheck->isHidden() && FlexiCheck->isChecked();
  acaoFechamento_ = QStringLiteral("acknowledged");
  fechando_ = true;
  accept();
}

// Escape and other reject paths do nothing until OK has set fechando_.
void TFcomunica::reject() {
  if (fechando_) QDialog::reject();
}

// Closing from the window frame is refused for the same reason.
void TFcomunica::closeEvent(QCloseEvent* e) {
  if (fechando_) QDialog::closeEvent(e);
  else e->ignore();
}

// ---- Showing a batch ----------------------------------------------------------------------------------

int ExibirComunicados(const TJson& lista, const TLoteComunicados& lote, bool novidades, const QString& tipoLista,
                      int maximo, TFilaAcksComunicados& acks) {
  // A non-array list shows nothing and returns 0.
  if (!lista.is_array()) return 0;
  int mostrados = 0;
  // Skipped entries do not count towards maximo. With maximo 5 and two unpreparable entries, up to
  // 5 of the others are still shown.
  for (size_t i = 0; i < lista.size() && mostrados < maximo; ++i) {
    TComunicadoPreparado p;
    if (!PrepararComunicado(lista[i], tipoLista, novidades, lote.gatilho, p)) continue;
    // Pictures are looked up by list type and the entry's index in the raw list, not by how many
    // have been shown.
    const TImagemComunicado* img = lote.imagens ? lote.imagens->Imagem(tipoLista, static_cast<int>(i)) : nullptr;
    const bool temImagem = img && !img->imagem.isNull();
    // News whose picture could not be fetched or read is not shown at all.
    if (p.cabecalho == QLatin1String("comunica") && !temImagem) continue;
    // The program is ending: the rest is not shown, so it is not reported as seen.
    if (TerminoPedido()) break;

    // "viewed" is posted before the window opens.
    TAckComunicado visto;
    visto.ident = lote.ident;
    visto.messageId = p.msg.id;
    visto.action = QStringLiteral("viewed");
    acks.Enviar(visto);

    // A new window per notice. Leaving the loop body destroys it, which deletes its picture file.
    TFcomunica janela(&acks);
    janela.Limpar();
    janela.DefinirCabecalho(p.cabecalho, p.titulo);
    janela.DefinirMensagem(p.msg.texto);
    janela.DefinirImagem(temImagem ? img->caminho : QString(), temImagem ? img->imagem : QImage());
    janela.DefinirOpcoes(p.msg.radio_titulo, p.msg.opcoes);
    janela.DefinirCheck(p.msg.check_texto);
    janela.DefinirLink(p.msg.link_url, p.msg.link_label);
    // Called after the Definir calls, because the check switch's visibility decides whether OK
    // starts enabled.
    janela.AtualizarBotaoOk();
    // The compacted layout applies only without a picture.
    if (janela.Pimagem->isHidden()) janela.AjustarLayout();
    janela.DefinirIdentidade(lote.ident, p.msg.id);
    janela.Exibir();

    // Posted after exec returns. An empty closing action falls back to "acknowledged".
    TAckComunicado fim;
    fim.ident = lote.ident;
    fim.messageId = p.msg.id;
    fim.action = janela.AcaoFechamento().isEmpty() ? QStringLiteral("acknowledged") : janela.AcaoFechamento();
    fim.buttonId = QStringLiteral("ok");
    acks.Enviar(fim);
    ++mostrados;
  }
  return mostrados;
}

void ProcessarComunicados(const TLoteComunicados& lote, TFilaAcksComunicados& acks) {
  TJson j;
  // An empty, unparsable or non-object body shows nothing.
  if (lote.corpo.trimmed().isEmpty() || !LerJson(lote.corpo.toStdString(), j) || !j.is_object()) return;
  const bool novidades = NovidadesAtivas();
  // Returns a copy of the named array, or an empty array when it is missing or not an array.
  const auto lista = [&j](const char* nome) {
    const auto it = j.find(nome);
    return it != j.end() && it->is_array() ? *it : TJson::array();
  };
  // Alerts are shown first, then news, each list capped separately.
  ExibirComunicados(lista("alertas"), lote, novidades, QStringLiteral("alerta"), kMaxComunicadosPorLista, acks);
  ExibirComunicados(lista("novidades"), lote, novidades, QStringLiteral("novidades"), kMaxComunicadosPorLista, acks);
}

void MostrarLoteComunicados(const TLoteComunicados& lote, TFilaAcksComunicados& acks) {
  MostrarProgresso(QStringLiteral("Carregando comunicado..."));
  // Lets the progress box paint before the blocking work starts.
  QCoreApplication::processEvents();
  // The progress box is closed on an exception too, and the exception is then rethrown.
  try {
    ProcessarComunicados(lote, acks);
  } catch (...) {
    FecharProgresso();
    throw;
  }
  FecharProgresso();
}

void IniciarComunicados(const QString& gatilho) {
  // Does nothing until the main window and its notice service exist.
  if (Fmain && Fmain->Comunicados) Fmain->Comunicados->Iniciar(gatilho);
}

void IniciarSyncFrases() {
  // Does nothing until the main window and its phrase service exist.
  if (Fmain && Fmain->SyncFrases) Fmain->SyncFrases->Iniciar();
}
