#include "admin/uformulario.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>

#include <memory>

#include "visual/uvisual.h"
#include "core/udialogo.h"
#include "core/usys.h"
#include "core/uvotacoes.h"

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
  // A field as long as the widget allows has no limit of its own to tell.
  if (max >= 32767) e->setMaxLength(max);
  else LimitarCampoInteiro(e, max);
  return e;
}

namespace {

constexpr int kAvisoMs = 6000;

enum class TModoLimite { Cortar, Recusar, Digitos };

// What an edit did to a text: at `inicio` it took out `removido` units and put in `posto`.
struct TEdicao {
  qsizetype inicio = 0;
  qsizetype removido = 0;
  QString posto;
};

// What a limited field keeps: its limit and what to do with an edit past it, the field as it stood
// before the edit under way (text, cursor, selection) and the note it shows.
class TLimiteCampo : public QObject {
 public:
  explicit TLimiteCampo(QLineEdit* c) : QObject(c), campo(c) { Lembrar(); }
  QLineEdit* campo;
  int max = 0;
  TModoLimite modo = TModoLimite::Cortar;
  std::function<void()> aoRecusar;
  bool ligado = false;
  bool reparando = false;
  // The field before the edit under way: Qt tells the cursor and the text only after the edit.
  QString texto;
  int cursor = 0;
  int selInicio = 0;
  int selTam = 0;
  QPointer<QLabel> aviso;
  QTimer* relogio = nullptr;

  void Lembrar() {
    texto = campo->text();
    cursor = campo->cursorPosition();
    selInicio = campo->hasSelectedText() ? campo->selectionStart() : cursor;
    selTam = campo->hasSelectedText() ? static_cast<int>(campo->selectedText().size()) : 0;
  }
  QValidator::State Avaliar(QString& entrada, int& pos);
  void DesfazerEdicao(const TEdicao& e);

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
};

TLimiteCampo* LimiteDe(const QLineEdit* campo) {
  if (!campo) return nullptr;
  for (QObject* filho : campo->children())
    if (auto* l = dynamic_cast<TLimiteCampo*>(filho)) return l;
  return nullptr;
}

void EsconderAviso(TLimiteCampo* l) {
  if (l && l->aviso) l->aviso->hide();
}

// The screen a field belongs to: the page of the main window's panel stack holding it, else its window.
// Its note lives there, so it hides with the screen and never lies over another one.
QWidget* TelaDoCampo(QWidget* campo) {
  for (QWidget* w = campo; w && !w->isWindow(); w = w->parentWidget())
    if (w->parentWidget() && qobject_cast<QStackedWidget*>(w->parentWidget())) return w;
  return campo->window();
}

bool TLimiteCampo::eventFilter(QObject* obj, QEvent* ev) {
  // The field or its screen going out of sight takes the note with it.
  if (ev->type() == QEvent::Hide && (obj == campo || (aviso && obj == aviso->parentWidget()))) EsconderAviso(this);
  return QObject::eventFilter(obj, ev);
}

// The edit that turned `antes` into `depois`, known from where the cursor and the selection stood:
// a selection is replaced, else the text goes in at the cursor. Only when that does not explain the
// change (an input method replacing text around the cursor) is it taken from the longest common start
// and end of the two texts.
TEdicao EdicaoFeita(const QString& antes, int cursor, int selInicio, int selTam, const QString& depois) {
  TEdicao e;
  e.inicio = selTam > 0 ? selInicio : cursor;
  e.removido = selTam;
  const qsizetype n = depois.size() - (antes.size() - e.removido);
  if (e.inicio >= 0 && e.inicio + e.removido <= antes.size() && n >= 0 &&
      QStringView(depois).left(e.inicio) == QStringView(antes).left(e.inicio) &&
      QStringView(depois).mid(e.inicio + n) == QStringView(antes).mid(e.inicio + e.removido)) {
    e.posto = depois.mid(e.inicio, n);
    return e;
  }
  qsizetype inicio = 0;
  while (inicio < antes.size() && inicio < depois.size() && antes[inicio] == depois[inicio]) ++inicio;
  qsizetype fim = 0;
  while (fim < antes.size() - inicio && fim < depois.size() - inicio &&
         antes[antes.size() - 1 - fim] == depois[depois.size() - 1 - fim])
    ++fim;
  e.inicio = inicio;
  e.removido = antes.size() - inicio - fim;
  e.posto = depois.mid(inicio, depois.size() - inicio - fim);
  return e;
}

bool SoDigitos(QStringView t) {
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Takes the edit under way back through the field's own undo, which puts back the cursor and the
// selection it had, without a word to the field's listeners (they never saw the edit). When that undo
// also takes back typing that went before the edit (one undo step), that typing is put in again, as
// one run with it.
void TLimiteCampo::DesfazerEdicao(const TEdicao& e) {
  reparando = true;
  {
    const QSignalBlocker bloqueio(campo);
    campo->undo();
    const QString volta = campo->text();
    if (volta != texto) {
      const TEdicao refazer = EdicaoFeita(volta, -1, 0, 0, texto);
      campo->setSelection(static_cast<int>(refazer.inicio), static_cast<int>(refazer.removido));
      if (refazer.removido == 0) campo->setCursorPosition(static_cast<int>(refazer.inicio));
      campo->insert(refazer.posto);
      if (campo->text() != texto) campo->setText(texto);
    }
    if (e.removido > 0) campo->setSelection(static_cast<int>(e.inicio), static_cast<int>(e.removido));
    else campo->setCursorPosition(static_cast<int>(e.inicio));
  }
  reparando = false;
}

// Decides on every change of the field's text before the field takes it. An edit past the limit (or a
// number field's edit that puts in anything but digits) is refused: the field gives it back whole,
// with its undo history as it was. A text field then puts in what fits of it, as one edit of its own,
// so Ctrl+Z takes the field back to what it held before.
QValidator::State TLimiteCampo::Avaliar(QString& entrada, int& pos) {
  if (reparando || max <= 0) return QValidator::Acceptable;
  // A text set by the program (the field's history starts again) is the program's to keep; only the
  // user's edits are judged. A password field keeps no history, and the program only clears it.
  const bool normal = campo->echoMode() == QLineEdit::Normal;
  const bool edicao = !normal || campo->isUndoAvailable();
  if (!edicao || entrada == texto) return QValidator::Acceptable;
  const TEdicao e = EdicaoFeita(texto, cursor, selInicio, selTam, entrada);
  const bool passa = entrada.size() > max && entrada.size() > texto.size();
  const bool naoDigito = modo == TModoLimite::Digitos && !SoDigitos(e.posto);
  if (!passa && !naoDigito) return QValidator::Acceptable;
  if (modo != TModoLimite::Cortar) {
    // A copy: the handler may set the limit again.
    const std::function<void()> recusar = aoRecusar;
    if (!recusar) {
      MostrarAvisoDoCampo(campo, naoDigito ? AvisoApenasDigitos() : AvisoLimiteDigitos(max));
      return QValidator::Invalid;  // the field gives the edit back itself
    }
    // The handler may open a box, which takes the focus from the field: the field holds its own text
    // again before it runs.
    if (normal) DesfazerEdicao(e);
    recusar();
    if (!normal) return QValidator::Invalid;
    entrada = campo->text();
    pos = campo->cursorPosition();
    return QValidator::Acceptable;
  }
  const qsizetype sala = max - (texto.size() - e.removido);
  const QString cabe = CortarEntreCaracteres(e.posto, sala);
  if (cabe.isEmpty()) {
    MostrarAvisoDoCampo(campo, AvisoLimiteCaracteres(max));
    return QValidator::Invalid;
  }
  // What fits goes in where the edit went, as the edit itself.
  DesfazerEdicao(e);
  campo->insert(cabe);
  entrada = campo->text();
  pos = campo->cursorPosition();
  MostrarAvisoDoCampo(campo, AvisoLimiteCaracteres(max));
  return QValidator::Acceptable;
}

// The field's validator: every change passes through its limit first.
class TValidadorLimite : public QValidator {
 public:
  explicit TValidadorLimite(TLimiteCampo* l) : QValidator(l), limite(l) {}
  State validate(QString& entrada, int& pos) const override { return limite->Avaliar(entrada, pos); }

 private:
  TLimiteCampo* limite;
};

TLimiteCampo* LimiteNovoOuExistente(QLineEdit* campo) {
  TLimiteCampo* l = LimiteDe(campo);
  if (l) return l;
  l = new TLimiteCampo(campo);
  campo->installEventFilter(l);
  return l;
}

void Limitar(QLineEdit* campo, int max, TModoLimite modo, std::function<void()> aoRecusar) {
  TLimiteCampo* l = LimiteNovoOuExistente(campo);
  l->max = max;
  l->modo = modo;
  l->aoRecusar = std::move(aoRecusar);
  if (l->ligado) return;
  l->ligado = true;
  // The widget's own limit counts code units and would cut inside a character, and cuts a paste
  // before the field can tell: it goes, and the validator keeps the limit instead.
  campo->setMaxLength(32767);
  campo->setValidator(new TValidadorLimite(l));
  l->Lembrar();
  // The field as it stands after each change, for the next edit to be told apart from it. Qt moves the
  // cursor before it tells of the text of an input method's edit: a move is kept only once the text
  // it goes with is the one known.
  QObject::connect(campo, &QLineEdit::textChanged, l, [l] {
    if (!l->reparando) l->Lembrar();
  });
  auto mover = [l] {
    if (!l->reparando && l->campo->text() == l->texto) l->Lembrar();
  };
  QObject::connect(campo, &QLineEdit::cursorPositionChanged, l, mover);
  QObject::connect(campo, &QLineEdit::selectionChanged, l, mover);
  // An edit that fits puts the note away.
  QObject::connect(campo, &QLineEdit::textEdited, l, [l] {
    if (!l->reparando) EsconderAviso(l);
  });
}

}  // namespace

QString AvisoLimiteCaracteres(int max) {
  return max == 1 ? QStringLiteral("Este campo aceita 1 caractere: o que passou disso não foi incluído.")
                  : QStringLiteral("Este campo aceita até %1 caracteres: o que passou disso não foi incluído.").arg(max);
}

QString AvisoLimiteDigitos(int max) {
  return max == 1 ? QStringLiteral("Este campo aceita 1 dígito: o que foi digitado ou colado não foi incluído.")
                  : QStringLiteral("Este campo aceita até %1 dígitos: o que foi digitado ou colado não foi incluído.").arg(max);
}

QString AvisoApenasDigitos() {
  return QStringLiteral("Este campo aceita apenas dígitos (0 a 9), sem espaços nem sinais: o que foi digitado ou "
                        "colado não foi incluído.");
}

void MostrarAvisoDoCampo(QLineEdit* campo, const QString& texto) {
  if (!campo) return;
  TLimiteCampo* l = LimiteNovoOuExistente(campo);
  QWidget* tela = TelaDoCampo(campo);
  if (l->aviso && l->aviso->parentWidget() != tela) delete l->aviso.data();
  if (!l->aviso) {
    l->aviso = new QLabel(tela);
    l->aviso->setObjectName(campo->objectName() + QStringLiteral("_aviso"));
    l->aviso->setWordWrap(true);
    l->aviso->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->aviso->setStyleSheet(QStringLiteral(
        "QLabel { background: #FFFFE1; color: #222222; border: 1px solid #767676; padding: 4px; }"));
    QObject::connect(campo, &QObject::destroyed, l->aviso.data(), &QObject::deleteLater);
    if (tela != campo->window()) tela->installEventFilter(l);
    if (!l->relogio) {
      l->relogio = new QTimer(l);
      l->relogio->setSingleShot(true);
      QObject::connect(l->relogio, &QTimer::timeout, l, [l] { EsconderAviso(l); });
    }
  }
  QLabel* a = l->aviso;
  a->setText(texto);
  a->setFixedWidth(qBound(1, qMax(campo->width(), 280), qMax(1, tela->width() - 8)));
  a->adjustSize();
  // Below the field, or above it when its screen ends first; never past the screen's sides.
  QPoint p = campo->mapTo(tela, QPoint(0, campo->height() + 2));
  if (p.y() + a->height() > tela->height()) p.setY(campo->mapTo(tela, QPoint(0, 0)).y() - a->height() - 2);
  p.setX(qBound(0, p.x(), qMax(0, tela->width() - a->width())));
  p.setY(qMax(0, p.y()));
  a->move(p);
  a->raise();
  a->show();
  l->relogio->start(kAvisoMs);
}

QLabel* AvisoDoCampo(const QLineEdit* campo) {
  TLimiteCampo* l = LimiteDe(campo);
  return l ? l->aviso.data() : nullptr;
}

int LimiteDoCampo(const QLineEdit* campo) {
  const TLimiteCampo* l = LimiteDe(campo);
  return l && l->max > 0 ? l->max : (campo ? campo->maxLength() : 0);
}

void LimitarCampoInteiro(QLineEdit* campo, int max, std::function<void()> aoPassar) {
  const TModoLimite modo = aoPassar ? TModoLimite::Recusar : TModoLimite::Cortar;
  Limitar(campo, max, modo, std::move(aoPassar));
}

void LimitarCampoNumero(QLineEdit* campo, int max, std::function<void()> aoRecusar) {
  Limitar(campo, max, TModoLimite::Digitos, std::move(aoRecusar));
}

void RotulosEmNegrito(std::initializer_list<QLabel*> rotulos) {
  for (QLabel* l : rotulos) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
}

void ZeraTab(QTableWidget* grade) {
  if (!grade) return;
  const QSignalBlocker bloqueio(grade);
  grade->clearContents();
  grade->setRowCount(0);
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
  // The last visible column takes the rest of the row, so the header reaches the grid's right edge
  // (and gives way to a vertical scroll bar instead of bringing a horizontal one).
  QHeaderView* cabecalho = grade->horizontalHeader();
  cabecalho->setStretchLastSection(true);
  // A grid disabled while it has nothing to choose keeps a readable header: the titles are drawn in
  // the enabled colours.
  QPalette pal = cabecalho->palette();
  for (QPalette::ColorRole papel : {QPalette::Button, QPalette::ButtonText, QPalette::Window, QPalette::WindowText,
                                    QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
    pal.setColor(QPalette::Disabled, papel, pal.color(QPalette::Active, papel));
  cabecalho->setPalette(pal);
}

QString TextoCelula(const QTableWidget* grade, int coluna, int linha) {
  if (!grade || linha < 1) return QString();
  const QTableWidgetItem* it = grade->item(linha - 1, coluna);
  return it ? it->text() : QString();
}

void DefinirCelula(QTableWidget* grade, int coluna, int linha, const QString& texto, const QVariant& dado) {
  if (!grade || linha < 1 || linha > grade->rowCount()) return;
  QTableWidgetItem* it = grade->item(linha - 1, coluna);
  if (!it) {
    it = new QTableWidgetItem();
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    grade->setItem(linha - 1, coluna, it);
  }
  it->setText(texto);
  it->setData(Qt::UserRole, dado);
}

QVariant DadoCelula(const QTableWidget* grade, int coluna, int linha) {
  if (!grade || linha < 1) return {};
  const QTableWidgetItem* it = grade->item(linha - 1, coluna);
  return it ? it->data(Qt::UserRole) : QVariant();
}

void DefinirCelulaNumero(QTableWidget* grade, int coluna, int linha, qint64 n) {
  DefinirCelula(grade, coluna, linha, QString::number(n), QVariant::fromValue<qint64>(n));
}

qint64 IdDaCelula(const QTableWidget* grade, int coluna, int linha) {
  bool ok = false;
  const qint64 id = DadoCelula(grade, coluna, linha).toLongLong(&ok);
  return ok && id > 0 ? id : 0;
}

void TrocarLinhasDaGrade(QTableWidget* grade, int a, int b) {
  if (!grade || a == b || a < 1 || b < 1 || a > grade->rowCount() || b > grade->rowCount()) return;
  const QSignalBlocker bloqueio(grade);
  for (int c = 0; c < grade->columnCount(); ++c) {
    QTableWidgetItem* ia = grade->takeItem(a - 1, c);
    QTableWidgetItem* ib = grade->takeItem(b - 1, c);
    grade->setItem(a - 1, c, ib);
    grade->setItem(b - 1, c, ia);
  }
}

int LinhasDaGrade(const QTableWidget* grade) { return grade->rowCount() + 1; }
int LinhaAtualDaGrade(const QTableWidget* grade) { return grade->currentRow() + 1; }
void DefinirLinhaDaGrade(QTableWidget* grade, int linha) {
  if (linha >= 1 && linha < LinhasDaGrade(grade)) grade->setCurrentCell(linha - 1, 0);
}

int LinhaDoId(const QTableWidget* grade, int coluna, qint64 id) {
  if (!grade || id <= 0) return -1;
  for (int r = 1; r < LinhasDaGrade(grade); ++r)
    if (IdDaCelula(grade, coluna, r) == id) return r;
  return -1;
}

void MostrarErroRegra(const ErroRegra& e, std::initializer_list<QWidget*> campos) {
  Mensagem(e.l1, e.l2, e.l3);
  if (e.campo.isEmpty()) return;
  for (QWidget* w : campos)
    if (w && w->objectName() == e.campo && w->isEnabled()) {
      w->setFocus();
      return;
    }
}
