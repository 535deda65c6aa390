#include "admin/udialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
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
// Room kept between the form and the edges of the screen's work area (the window's own frame), and above
// the form for its title bar.
constexpr int kMargemTela = 24;
constexpr int kAlturaTitulo = 32;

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
// the width, anywhere; the lines stand one below the other from 0, the font's leading between two of
// them, each on a whole pixel (as the painter spaces the rows of a plain label). The text's height. The
// line draws exactly this layout: what it measures is what it paints.
qreal DisporTexto(QTextLayout& disp, int largura) {
  QTextOption opcao(Qt::AlignHCenter);
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  disp.setTextOption(opcao);
  const qreal entre = QFontMetricsF(disp.font()).leading();
  disp.beginLayout();
  qreal y = 0;
  for (int i = 0;; ++i) {
    QTextLine linha = disp.createLine();
    if (!linha.isValid()) break;
    linha.setLineWidth(std::max(largura, 1));
    if (i > 0) y += entre;
    y = std::ceil(y);
    linha.setPosition(QPointF(0, y));
    y += linha.ascent() + linha.descent();  // not height(), which rounds up: the painter's own rows
  }
  disp.endLayout();
  return y;
}

QString TextoParaDispor(QString t) {
  t.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return t;
}
QString TextoParaDispor(const QLabel* l) { return TextoParaDispor(l->text()); }

// The rows of a text laid out in the font in that width as the form's lines are (at spaces and after a
// "/", a word wider than the width anywhere), each row's own text without the blanks it ends in.
QStringList LinhasNaLargura(const QString& texto, const QFont& fonte, int largura) {
  QStringList r;
  for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
    if (paragrafo.isEmpty()) {
      r << QString();
      continue;
    }
    QTextLayout disp(paragrafo, fonte);
    DisporTexto(disp, largura);
    for (int i = 0; i < disp.lineCount(); ++i) {
      QString linha = paragrafo.mid(disp.lineAt(i).textStart(), disp.lineAt(i).textLength());
      while (!linha.isEmpty() && linha.back().isSpace()) linha.chop(1);
      r << linha;
    }
  }
  return r;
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

// The standard box of an error or a warning, fitted to the work area of the screen it opens on once the
// system has sized it: the text in rows that fit the widest box the screen takes (the system's own
// width while the text fits in it), a row never wider than the box, and the lines that do not fit the
// height given way to the note of how many more.
class TCaixaDoSistema : public QMessageBox {
 public:
  TCaixaDoSistema(QMessageBox::Icon icone, const QString& titulo, const QString& texto, const char* nome)
      : QMessageBox(icone, titulo, texto, QMessageBox::Ok), texto_(texto) {
    setObjectName(QString::fromLatin1(nome));
    setTextFormat(Qt::PlainText);  // texts of files and of the web service: never markup
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    Caber();
  }
  bool event(QEvent* e) override {
    const bool r = QMessageBox::event(e);
    // The system sizes the box again at each layout request: it keeps the size it was fitted to.
    if (e->type() == QEvent::LayoutRequest && tamanho_.isValid()) ManterTamanho();
    return r;
  }

 private:
  QLabel* Rotulo() const {
    auto* grade = qobject_cast<QGridLayout*>(layout());
    QLayoutItem* item = grade ? grade->itemAtPosition(0, grade->columnCount() - 1) : nullptr;
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  }
  void ManterTamanho() {
    if (QLabel* rotulo = Rotulo()) rotulo->setWordWrap(false);  // the rows are broken already
    setFixedSize(tamanho_);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }
  void Caber();

  QString texto_;
  QSize tamanho_;
};

void TCaixaDoSistema::Caber() {
  QScreen* tela = TelaParaCentrar(this);
  QLabel* rotulo = Rotulo();
  if (!tela || !rotulo || !layout()) return;
  const QRect area = tela->availableGeometry();
  const QSize moldura = frameGeometry().size() - size();
  const int maxLargura = area.width() - 2 * kMargemTela - moldura.width();
  const int maxAltura = area.height() - 2 * kMargemTela - std::max(moldura.height(), kAlturaTitulo);
  layout()->activate();
  const QFont fonte = rotulo->font();
  const QFontMetrics fm(fonte);
  const auto larguraDe = [&](const QString& t) {
    return fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, t).width();
  };
  // Beside the text: the icon and the margins of the box, and the label's own room around its text.
  const int laterais = width() - rotulo->width();
  rotulo->setWordWrap(false);
  rotulo->setText(QStringLiteral("M"));
  const int internas = std::max(rotulo->sizeHint().width() - larguraDe(QStringLiteral("M")), 0);
  const int maiorLargura = std::max(maxLargura - laterais - internas, 1);
  int larguraTexto = std::clamp(rotulo->width() - internas, 1, maiorLargura);
  int alturaTexto = std::numeric_limits<int>::max();
  const auto alturaDe = [&](const QString& t) {
    return static_cast<int>(LinhasNaLargura(t, fonte, larguraTexto).size()) * fm.lineSpacing();
  };
  for (int passo = 0; passo < 8; ++passo) {
    const QString texto = CortarTextoNaAltura(texto_, alturaTexto, alturaDe);
    QMessageBox::setText(LinhasNaLargura(texto, fonte, larguraTexto).join(QLatin1Char('\n')));
    const int larguraSistema = width();
    rotulo->setWordWrap(false);
    layout()->invalidate();
    const int precisa = laterais + rotulo->sizeHint().width();
    const int altura = layout()->totalMinimumSize().height();
    tamanho_ = QSize(std::min(std::max(larguraSistema, precisa), std::max(maxLargura, precisa)), altura);
    ManterTamanho();
    if (precisa > maxLargura) {
      larguraTexto = std::max(larguraTexto - (precisa - maxLargura), 1);
      continue;
    }
    if (altura <= maxAltura) break;
    if (larguraTexto < maiorLargura) {  // wider first: fewer rows
      larguraTexto = maiorLargura;
      continue;
    }
    alturaTexto = std::max(alturaDe(texto) - (altura - maxAltura), fm.lineSpacing());
  }
  const QSize fora = tamanho_ + moldura;
  QPoint canto = area.center() - QPoint(fora.width() / 2, fora.height() / 2);
  canto.setX(std::max(canto.x(), area.left()));
  canto.setY(std::max(canto.y(), area.top()));
  move(canto);
}

}  // namespace

QString NotaDeLinhasOmitidas(int quantas) {
  return quantas == 1 ? QStringLiteral("… e mais 1 linha que não cabe na tela")
                      : QStringLiteral("… e mais %1 linhas que não cabem na tela").arg(quantas);
}

QString CortarTextoNaAltura(const QString& texto, int maxAltura, const std::function<int(const QString&)>& altura) {
  if (altura(texto) <= maxAltura) return texto;
  const QStringList linhas = texto.split(QLatin1Char('\n'));
  const int total = static_cast<int>(linhas.size());
  const auto primeiras = [&](int k) {
    return QStringList(linhas.mid(0, k)).join(QLatin1Char('\n')) + QLatin1Char('\n') + NotaDeLinhasOmitidas(total - k);
  };
  // The most lines that fit above the note (the height grows with them).
  int menor = 0, maior = total - 1;
  while (menor < maior) {
    const int k = (menor + maior + 1) / 2;
    if (altura(primeiras(k)) <= maxAltura) menor = k;
    else maior = k - 1;
  }
  if (menor >= 1) return primeiras(menor);
  // Not even the first line: the start of it that fits, ending in "…" (and the note, when it fits too).
  const QString& primeira = linhas[0];
  QString resto = total > 1 ? QLatin1Char('\n') + NotaDeLinhasOmitidas(total - 1) : QString();
  if (altura(QStringLiteral("…") + resto) > maxAltura) resto.clear();
  const auto inicio = [&](int n) {
    QString c = primeira.left(n);
    if (!c.isEmpty() && c.back().isHighSurrogate()) c.chop(1);
    while (!c.isEmpty() && c.back().isSpace()) c.chop(1);
    return c + QStringLiteral("…") + resto;
  };
  menor = 0;
  maior = static_cast<int>(primeira.size());
  while (menor < maior) {
    const int n = (menor + maior + 1) / 2;
    if (altura(inicio(n)) <= maxAltura) menor = n;
    else maior = n - 1;
  }
  return inicio(menor);
}

int TLinhaDialogo::AlturaDaLinha(const QString& texto, int largura) const {
  if (texto.isEmpty()) return kAlturaLinha;
  QTextLayout disp(TextoParaDispor(texto), font(), const_cast<TLinhaDialogo*>(this));
  const qreal altura = DisporTexto(disp, largura);
  return disp.lineCount() <= 1 ? kAlturaLinha : std::max(kAlturaLinha, static_cast<int>(std::ceil(altura)) + 4);
}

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
  // The very layout the label's height was measured with, its block centred in the label's height.
  QTextLayout disp(TextoParaDispor(this), font(), this);
  const qreal topo = (height() - DisporTexto(disp, width())) / 2.0;
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  disp.draw(&p, QPointF(0, topo));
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

void TFdialog::CaberNaAltura(int maxAltura, int largura) {
  TLinhaDialogo* const linhas[3] = {L1, L2, L3};
  // The form's height less its lines' own.
  const int fixa = (progresso_ ? kAlturaProgresso : kAlturaDesenho) + kTopoLinhas + 3 * kEntreLinhas - kBaseLinhasDesenho;
  for (;;) {
    int soma = 0, maisAlta = -1, alturaMaisAlta = kAlturaLinha;
    for (int i = 0; i < 3; ++i) {
      const int h = linhas[i]->AlturaDaLinha(linhas[i]->text(), largura);
      soma += h;
      if (h > alturaMaisAlta) {
        alturaMaisAlta = h;
        maisAlta = i;
      }
    }
    const int excesso = fixa + soma - maxAltura;
    if (excesso <= 0 || maisAlta < 0) return;
    // The tallest line, from its whole text, to the height the others leave it.
    const size_t i = static_cast<size_t>(maisAlta);
    TLinhaDialogo* l = linhas[maisAlta];
    const QString inteiro = cortados_[i].isNull() ? l->text() : inteiros_[i];
    const QString cortado = CortarTextoNaAltura(inteiro, std::max(kAlturaLinha, alturaMaisAlta - excesso),
                                                [&](const QString& t) { return l->AlturaDaLinha(t, largura); });
    if (cortado == l->text()) return;  // nothing more to take from it
    inteiros_[i] = inteiro;
    cortados_[i] = cortado;
    l->setText(cortado);
  }
}

void TFdialog::FormShow() {
  // A line cut for the screen it was shown on starts again from its whole text.
  TLinhaDialogo* const linhas[3] = {L1, L2, L3};
  for (size_t i = 0; i < 3; ++i) {
    if (!cortados_[i].isNull() && linhas[i]->text() == cortados_[i]) linhas[i]->setText(inteiros_[i]);
    inteiros_[i] = QString();
    cortados_[i] = QString();
  }
  QScreen* tela = TelaParaCentrar(this);
  const QRect area = tela ? tela->availableGeometry() : QRect();
  // The widest of the lines' own lines: a text of several lines is as wide as the longest of them.
  int maisLarga = 0;
  for (QLabel* l : {L1, L2, L3}) {
    const QFontMetrics fm(l->font());
    for (const QString& paragrafo : l->text().split(QLatin1Char('\n')))
      maisLarga = std::max(maisLarga, fm.horizontalAdvance(paragrafo));
  }
  const TLayoutDialogo lay = CalcularLayoutDialogo(maisLarga, !Bnao->isHidden(), !Bcan->isHidden(),
                                                   area.isValid() ? area.width() - 2 * kMargemTela
                                                                  : std::numeric_limits<int>::max());
  CaberNaAltura(area.isValid() ? area.height() - 2 * kMargemTela - kAlturaTitulo : std::numeric_limits<int>::max(),
                lay.larguraLinha);
  // A line keeps its design height while its text fits on one row; a wrapped one is as tall as its rows,
  // and what stands below it moves down by as much.
  int topo = kTopoLinhas;
  int descidaL1 = 0;
  for (TLinhaDialogo* l : {L1, L2, L3}) {
    const int altura = l->AlturaDaLinha(l->text(), lay.larguraLinha);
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
  TCaixaDoSistema caixa(QMessageBox::Warning, titulo, texto, "CaixaAviso");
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
  TCaixaDoSistema caixa(QMessageBox::Critical, titulo, texto, "CaixaErro");
  caixa.exec();
}
