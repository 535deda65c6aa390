#include "admin/udialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <cmath>

#include "admin/uformulario.h"
#include "visual/uvisual.h"
#include "core/uapp.h"
#include "core/ucores.h"

namespace {

constexpr int kLarguraDesenho = 628;
constexpr int kAlturaDesenho = 160;
constexpr int kAlturaProgresso = 110;
// The three lines at design: 26 pixels high from 8, 38 and 68; the buttons below them at 112.
constexpr int kTopoLinhas = 8;
constexpr int kAlturaLinha = 26;
constexpr int kEntreLinhas = 4;
constexpr int kBaseLinhasDesenho = kTopoLinhas + 3 * (kAlturaLinha + kEntreLinhas);
constexpr int kTopoBotoes = 112;
constexpr int kTopoIsenha = 32;
// Room kept between the form and the edges of the screen's work area (the window's own frame).
constexpr int kMargemTela = 24;

QPointer<TFdialog> g_progresso;

TLinhaDialogo* NovaLinha(QWidget* pai, const char* nome, int topo) {
  auto* l = new TLinhaDialogo(pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  l->setTextFormat(Qt::PlainText);  // lines may come from the web service: never markup
  QFont f = l->font();
  f.setPixelSize(16);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, CorParaQColor(0x222222));
  l->setPalette(p);
  l->setGeometry(16, topo, kLarguraDesenho - 64, kAlturaLinha);
  return l;
}

// Lays the text out in lines of the given width, centred, wrapping at spaces or, for a word wider than
// the width, anywhere; the lines stand one below the other from 0, each on a whole pixel, as the painter
// lays out the text it draws. The text's height.
qreal DisporTexto(QTextLayout& disp, int largura) {
  QTextOption opcao(Qt::AlignHCenter);
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  disp.setTextOption(opcao);
  disp.beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine linha = disp.createLine();
    if (!linha.isValid()) break;
    linha.setLineWidth(std::max(largura, 1));
    y = std::ceil(y);
    linha.setPosition(QPointF(0, y));
    y += linha.height();
  }
  disp.endLayout();
  return y;
}

QString TextoParaDispor(const QLabel* l) {
  QString t = l->text();
  t.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return t;
}

QPushButton* NovoBotao(QWidget* pai, const char* nome, const QString& texto, int esquerda) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setCursor(Qt::PointingHandCursor);
  QFont f = b->font();
  f.setPixelSize(14);
  b->setFont(f);
  b->setGeometry(esquerda, 112, 150, 30);
  return b;
}

QScreen* TelaParaCentrar(const QWidget* dialogo) {
  if (const QWidget* pai = dialogo->parentWidget())
    if (pai->window()->screen()) return pai->window()->screen();
  if (QWidget* w = QApplication::activeWindow())
    if (w->screen()) return w->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

QList<QRectF> TLinhaDialogo::LinhasDoTexto(int largura) const {
  QList<QRectF> r;
  if (text().isEmpty()) return r;
  QTextLayout disp(TextoParaDispor(this), font(), const_cast<TLinhaDialogo*>(this));
  DisporTexto(disp, largura);
  for (int i = 0; i < disp.lineCount(); ++i) r << disp.lineAt(i).naturalTextRect();
  return r;
}

int TLinhaDialogo::AlturaDoTexto(int largura) const {
  if (text().isEmpty()) return 0;
  QTextLayout disp(TextoParaDispor(this), font(), const_cast<TLinhaDialogo*>(this));
  return static_cast<int>(std::ceil(DisporTexto(disp, largura)));
}

QList<QRectF> TLinhaDialogo::LinhasDesenhadas() const {
  QList<QRectF> r;
  if (text().isEmpty()) return r;
  QTextLayout disp(TextoParaDispor(this), font(), const_cast<TLinhaDialogo*>(this));
  const qreal topo = (height() - DisporTexto(disp, width())) / 2.0;  // as paintEvent draws it
  for (int i = 0; i < disp.lineCount(); ++i) r << disp.lineAt(i).naturalTextRect().translated(0, topo);
  return r;
}

void TLinhaDialogo::paintEvent(QPaintEvent*) {
  if (text().isEmpty()) return;
  QTextOption opcao(Qt::AlignHCenter | Qt::AlignVCenter);
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRectF(rect()), TextoParaDispor(this), opcao);
}

TLayoutDialogo CalcularLayoutDialogo(int maisLarga, bool bnaoVisivel, bool bcanVisivel, int larguraMaxima) {
  TLayoutDialogo l;
  l.largura = std::min((maisLarga > 467 ? maisLarga + 32 : 500) + 64, larguraMaxima);
  l.larguraLinha = l.largura - 64;
  l.esqBsim = l.esqBnao = l.esqBcan = l.largura - 180;
  if (bnaoVisivel) l.esqBsim -= 180;
  if (bcanVisivel) {
    l.esqBsim -= 180;
    l.esqBnao -= 180;
  }
  l.esqBsim = std::max(l.esqBsim, 8);
  l.esqBnao = std::max(l.esqBnao, 8);
  l.esqBcan = std::max(l.esqBcan, 8);
  l.esqIsenha = std::max(static_cast<int>(std::nearbyint(l.largura * 0.5)) + 48, 8);
  return l;
}

TFdialog::TFdialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("Fdialog"));
  setWindowTitle(QStringLiteral("Atenção"));
  setModal(true);
  setAutoFillBackground(true);
  QPalette fundo = palette();
  fundo.setColor(QPalette::Window, Qt::white);
  setPalette(fundo);
  setFixedSize(kLarguraDesenho, kAlturaDesenho);

  L1 = NovaLinha(this, "L1", 8);
  L2 = NovaLinha(this, "L2", 38);
  L3 = NovaLinha(this, "L3", 68);
  Bsim = NovoBotao(this, "Bsim", QStringLiteral("Ok"), 120);
  Bnao = NovoBotao(this, "Bnao", QStringLiteral("Não"), 288);
  Bcan = NovoBotao(this, "Bcan", QStringLiteral("Cancelar"), 456);

  Isenha = new QLabel(this);
  Isenha->setObjectName(QStringLiteral("Isenha"));
  Isenha->setGeometry(264, kTopoIsenha, 98, 42);
  Isenha->setAlignment(Qt::AlignCenter);
  const QPixmap cadeado(QStringLiteral(":/imagens/cadeado.png"));
  if (!cadeado.isNull()) Isenha->setPixmap(cadeado.scaled(98, 42, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  Isenha->hide();

  Esenha = new QLineEdit(this);
  Esenha->setObjectName(QStringLiteral("Esenha"));
  Esenha->setGeometry(264 + 98 + 8, kTopoIsenha + (42 - 24) / 2, 80, 24);
  Esenha->setEchoMode(QLineEdit::Password);
  // A longer password pasted is refused whole, never cut to six characters that might match.
  LimitarCampoInteiro(Esenha, 6, [this] { MostrarAvisoDoCampo(Esenha, AvisoLimiteDigitos(6)); });
  Esenha->setPlaceholderText(QStringLiteral("6 Dígitos"));
  Esenha->setFrame(false);
  QFont fs = Esenha->font();
  fs.setPixelSize(15);
  Esenha->setFont(fs);
  Esenha->setStyleSheet(QStringLiteral(
      "QLineEdit { background: white; color: #222222; border: none; lineedit-password-character: 42; }"));
  Esenha->hide();

  EstilizarBotoes(this);
  for (QPushButton* b : {Bsim, Bnao, Bcan}) AplicarIconeBotao(b, 2);

  connect(Bsim, &QPushButton::clicked, this, [this] { Protegido([this] { BsimClick(); }, "TFdialog.Bsim"); });
  connect(Bnao, &QPushButton::clicked, this, [this] { Protegido([this] { BnaoClick(); }, "TFdialog.Bnao"); });
  connect(Bcan, &QPushButton::clicked, this, [this] { Protegido([this] { BcanClick(); }, "TFdialog.Bcan"); });
  connect(Esenha, &QLineEdit::textChanged, this,
          [this] { Protegido([this] { EsenhaChange(Esenha->text()); }, "TFdialog.Esenha"); });

  // Keys are seen by the form before the focused control.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TFdialog::~TFdialog() = default;

void TFdialog::DefinirLinhas(const QString& a, const QString& b, const QString& c) {
  L1->setText(a);
  L2->setText(b);
  L3->setText(c);
}

void TFdialog::MostrarCampoSenha() {
  Isenha->show();
  Esenha->show();
  Esenha->clear();
  Esenha->setFocus();
}

void TFdialog::PrepararSenhaNova() {
  modoSenha_ = TModoSenha::Nova;
  SenhaEsperada.clear();
  MostrarCampoSenha();
  DesabilitarBotao(Bsim);
}

void TFdialog::PrepararSenhaVerificar(const QString& esperada) {
  modoSenha_ = TModoSenha::Verificar;
  SenhaEsperada = esperada;
  MostrarCampoSenha();
  DesabilitarBotao(Bsim);
}

void TFdialog::EsenhaChange(const QString& texto) {
  switch (modoSenha_) {
    case TModoSenha::Verificar:
      if (texto.isEmpty())
        L1->setText(QStringLiteral("Digite corretamente sua senha:"));
      else if (!SenhaEsperada.isEmpty() && texto.trimmed() == SenhaEsperada)
        done(mrYes);
      else
        L1->setText(QStringLiteral("Senha incorreta"));
      break;
    case TModoSenha::Nova:
      if (texto.isEmpty())
        DesabilitarBotao(Bsim);
      else
        HabilitarBotao(Bsim);
      break;
    case TModoSenha::Nenhum:
      break;
  }
}

void TFdialog::BsimClick() {
  if (!progresso_) done(mrYes);
}

void TFdialog::BnaoClick() {
  if (AoClicarBnao) {
    AoClicarBnao(Bnao);
    return;
  }
  if (!progresso_) done(mrNo);
}

void TFdialog::BcanClick() {
  if (!progresso_) done(mrCancel);
}

void TFdialog::reject() {
  if (!progresso_) done(mrCancel);
}

void TFdialog::closeEvent(QCloseEvent* e) {
  if (progresso_) {
    e->ignore();  // only FecharProgresso closes a progress box
    return;
  }
  QDialog::closeEvent(e);
}

bool TFdialog::TratarTecla(QKeyEvent* e) {
  if (progresso_) return false;
  const Qt::KeyboardModifiers outros = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (Bsim->isEnabled()) Bsim->click();
      return true;
    case Qt::Key_Escape:
      done(mrCancel);
      return true;
    case Qt::Key_N:
      if (outros) return false;
      done(mrNo);
      return true;
    default:
      return false;
  }
}

void TFdialog::keyPressEvent(QKeyEvent* e) {
  if (TratarTecla(e)) {
    e->accept();
    return;
  }
  if (progresso_ && e->key() == Qt::Key_Escape) return;  // QDialog would hide the box
  QDialog::keyPressEvent(e);
}

bool TFdialog::eventFilter(QObject* alvo, QEvent* ev) {
  switch (ev->type()) {
    case QEvent::KeyPress:
      if (TratarTecla(static_cast<QKeyEvent*>(ev))) return true;
      break;
    case QEvent::Enter:
    case QEvent::Leave:
      if (alvo == Bsim || alvo == Bnao || alvo == Bcan)
        AplicarIconeBotao(static_cast<QPushButton*>(alvo), ev->type() == QEvent::Enter ? 0 : 2);
      break;
    default:
      break;
  }
  return QDialog::eventFilter(alvo, ev);
}

void TFdialog::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TFdialog::FormShow() {
  QScreen* tela = TelaParaCentrar(this);
  const QRect area = tela ? tela->availableGeometry() : QRect();
  int maisLarga = 0;
  for (QLabel* l : {L1, L2, L3}) maisLarga = std::max(maisLarga, QFontMetrics(l->font()).horizontalAdvance(l->text()));
  const TLayoutDialogo lay = CalcularLayoutDialogo(maisLarga, !Bnao->isHidden(), !Bcan->isHidden(),
                                                   area.isValid() ? area.width() - 2 * kMargemTela
                                                                  : std::numeric_limits<int>::max());
  // A line keeps its design height while its text fits on one row; a wrapped one is as tall as its rows,
  // and what stands below it moves down by as much.
  int topo = kTopoLinhas;
  int descidaL1 = 0;
  for (TLinhaDialogo* l : {L1, L2, L3}) {
    const int altura = l->LinhasDoTexto(lay.larguraLinha).size() <= 1
                           ? kAlturaLinha
                           : std::max(kAlturaLinha, l->AlturaDoTexto(lay.larguraLinha) + 4);
    if (l == L1) descidaL1 = altura - kAlturaLinha;
    l->setGeometry(16, topo, lay.larguraLinha, altura);
    topo += altura + kEntreLinhas;
  }
  const int descida = topo - kBaseLinhasDesenho;
  const int altura = (progresso_ ? kAlturaProgresso : kAlturaDesenho) + descida;
  setFixedSize(lay.largura, altura);
  Bsim->move(lay.esqBsim, kTopoBotoes + descida);
  Bnao->move(lay.esqBnao, kTopoBotoes + descida);
  Bcan->move(lay.esqBcan, kTopoBotoes + descida);
  if (!Isenha->isHidden()) {
    Isenha->move(lay.esqIsenha, kTopoIsenha + descidaL1);
    Esenha->move(Isenha->x() + Isenha->width() + 8, Isenha->y() + (Isenha->height() - Esenha->height()) / 2);
  }
  if (area.isValid()) {
    QPoint canto = area.center() - QPoint(lay.largura / 2, altura / 2);
    canto.setX(std::max(canto.x(), area.left()));
    canto.setY(std::max(canto.y(), area.top()));
    move(canto);
  }
  if (!Esenha->isHidden()) Esenha->setFocus();
}

// ---- The four wrappers ----------------------------------------------------------------------------

void TFdialog::Mensagem(const QString& a, const QString& b, const QString& c) {
  TFdialog d;
  d.Bnao->hide();
  d.Bcan->hide();
  EstilizarBotaoPadrao(d.Bsim);
  d.DefinirLinhas(a, b, c);
  d.exec();
}

int TFdialog::Confirmar(const QString& a, const QString& b, const QString& c) {
  TFdialog d;
  d.Bcan->hide();
  EstilizarBotaoPadrao(d.Bsim);
  EstilizarBotaoPadrao(d.Bnao);
  d.Bsim->setText(QStringLiteral("Ok"));
  d.Bnao->setText(QStringLiteral("Não"));
  d.DefinirLinhas(a, b, c);
  return d.exec() == mrYes ? 1 : 2;
}

void TFdialog::MostrarProgresso(const QString& a, const QString& b, const QString& c) {
  FecharProgresso();
  auto* d = new TFdialog();
  d->progresso_ = true;
  d->setModal(false);
  d->setObjectName(QStringLiteral("DialogoProgresso"));
  d->Bsim->hide();
  d->Bnao->hide();
  d->Bcan->hide();
  d->DefinirLinhas(a, b, c);
  g_progresso = d;
  d->show();
  QCoreApplication::processEvents();
}

void TFdialog::AtualizarProgresso(const QString& a, const QString& b, const QString& c) {
  if (!g_progresso) return;
  g_progresso->DefinirLinhas(a, b, c);
  if (g_progresso->isVisible()) g_progresso->FormShow();  // the box follows its widest line
  QCoreApplication::processEvents();
}

void TFdialog::FecharProgresso() {
  if (!g_progresso) return;
  TFdialog* d = g_progresso.data();
  g_progresso.clear();
  d->hide();
  delete d;
}

TFdialog* TFdialog::DialogoProgresso() { return g_progresso.data(); }

// ---- Dialogs of the program ----------------------------------------------------------------------

void TDialogosJanela::Mensagem(const QString& l1, const QString& l2, const QString& l3) {
  TFdialog::Mensagem(l1, l2, l3);
}
int TDialogosJanela::Confirmar(const QString& l1, const QString& l2, const QString& l3) {
  return TFdialog::Confirmar(l1, l2, l3);
}
void TDialogosJanela::Aviso(const QString& titulo, const QString& texto) {
  QMessageBox caixa(QMessageBox::Warning, titulo, texto, QMessageBox::Ok);
  caixa.setObjectName(QStringLiteral("CaixaAviso"));
  caixa.exec();
}
void TDialogosJanela::MostrarProgresso(const QString& l1, const QString& l2, const QString& l3) {
  TFdialog::MostrarProgresso(l1, l2, l3);
}
void TDialogosJanela::AtualizarProgresso(const QString& l1, const QString& l2, const QString& l3) {
  TFdialog::AtualizarProgresso(l1, l2, l3);
}
void TDialogosJanela::FecharProgresso() { TFdialog::FecharProgresso(); }
void TDialogosJanela::MostrarErro(const QString& texto) {
  const QString titulo = QApplication::applicationName().isEmpty() ? QStringLiteral("Ciranduvel")
                                                                   : QApplication::applicationName();
  QMessageBox caixa(QMessageBox::Critical, titulo, texto, QMessageBox::Ok);
  caixa.setObjectName(QStringLiteral("CaixaErro"));
  caixa.exec();
}
