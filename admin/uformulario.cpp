#include "admin/uformulario.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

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

// What a limited field keeps: its limit, what to do with an edit past it, the text before each edit
// and the note it shows.
class TLimiteCampo : public QObject {
 public:
  explicit TLimiteCampo(QLineEdit* campo) : QObject(campo), anterior(campo->text()) {}
  int max = 0;
  std::function<void()> aoPassar;
  QString anterior;
  QPointer<QLabel> aviso;
  QTimer* relogio = nullptr;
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

}  // namespace

QString AvisoLimiteCaracteres(int max) {
  return max == 1 ? QStringLiteral("Este campo aceita 1 caractere: o que passou disso não foi incluído.")
                  : QStringLiteral("Este campo aceita até %1 caracteres: o que passou disso não foi incluído.").arg(max);
}

QString AvisoLimiteDigitos(int max) {
  return max == 1 ? QStringLiteral("Este campo aceita 1 dígito: o que foi digitado ou colado não foi incluído.")
                  : QStringLiteral("Este campo aceita até %1 dígitos: o que foi digitado ou colado não foi incluído.").arg(max);
}

void MostrarAvisoDoCampo(QLineEdit* campo, const QString& texto) {
  if (!campo) return;
  TLimiteCampo* l = LimiteDe(campo);
  if (!l) l = new TLimiteCampo(campo);
  QWidget* janela = campo->window();
  if (!l->aviso) {
    l->aviso = new QLabel(janela);
    l->aviso->setObjectName(campo->objectName() + QStringLiteral("_aviso"));
    l->aviso->setWordWrap(true);
    l->aviso->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->aviso->setStyleSheet(QStringLiteral(
        "QLabel { background: #FFFFE1; color: #222222; border: 1px solid #767676; padding: 4px; }"));
    QObject::connect(campo, &QObject::destroyed, l->aviso.data(), &QObject::deleteLater);
    l->relogio = new QTimer(l);
    l->relogio->setSingleShot(true);
    QObject::connect(l->relogio, &QTimer::timeout, l, [l] { EsconderAviso(l); });
  }
  QLabel* a = l->aviso;
  a->setText(texto);
  a->setFixedWidth(qBound(1, qMax(campo->width(), 280), qMax(1, janela->width() - 8)));
  a->adjustSize();
  // Below the field, or above it when the window ends first; never past the window's sides.
  QPoint p = campo->mapTo(janela, QPoint(0, campo->height() + 2));
  if (p.y() + a->height() > janela->height()) p.setY(campo->mapTo(janela, QPoint(0, 0)).y() - a->height() - 2);
  p.setX(qBound(0, p.x(), qMax(0, janela->width() - a->width())));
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

void LimitarCampoNumero(QLineEdit* campo, int max) {
  LimitarCampoInteiro(campo, max, [campo, max] { MostrarAvisoDoCampo(campo, AvisoLimiteDigitos(max)); });
}

void LimitarCampoInteiro(QLineEdit* campo, int max, std::function<void()> aoPassar) {
  TLimiteCampo* ja = LimiteDe(campo);
  const bool ligado = ja && ja->max > 0;
  TLimiteCampo* l = ja ? ja : new TLimiteCampo(campo);
  l->max = max;
  l->aoPassar = std::move(aoPassar);
  if (ligado) return;
  // The widget's own limit counts code units and would cut inside a character, and cuts a paste
  // before the field can tell: it goes, and the text before each edit is kept to tell what the edit
  // put in.
  campo->setMaxLength(32767);
  l->anterior = campo->text();
  // An edit refused or cut here is still announced afterwards with the text it had: the field's own
  // text tells what it holds.
  QObject::connect(campo, &QLineEdit::textChanged, l, [campo, l](const QString& t) {
    if (t == campo->text()) l->anterior = t;
  });
  QObject::connect(campo, &QLineEdit::textEdited, l, [campo, l](const QString& t) {
    const int max = l->max;
    if (t.size() <= max) {
      EsconderAviso(l);
      return;
    }
    const QString antes = l->anterior;
    if (l->aoPassar) {
      // A copy: the handler may set the limit again.
      const std::function<void()> aoPassar = l->aoPassar;
      campo->setText(antes.size() <= max ? antes : QString());
      aoPassar();
      return;
    }
    // The edit replaced the middle of the old text: the part before and after it stays whole and
    // what was put in is cut to the room left.
    qsizetype inicio = 0;
    while (inicio < antes.size() && inicio < t.size() && antes[inicio] == t[inicio]) ++inicio;
    qsizetype fim = 0;
    while (fim < antes.size() - inicio && fim < t.size() - inicio &&
           antes[antes.size() - 1 - fim] == t[t.size() - 1 - fim])
      ++fim;
    const qsizetype sala = max - inicio - fim;
    if (sala < 0) {
      campo->setText(CortarEntreCaracteres(t, max));
    } else {
      const QString posto = CortarEntreCaracteres(t.mid(inicio, t.size() - inicio - fim), sala);
      const QString novo = t.left(inicio) + posto + t.right(fim);
      campo->setText(novo);
      campo->setCursorPosition(static_cast<int>(inicio + posto.size()));
    }
    MostrarAvisoDoCampo(campo, AvisoLimiteCaracteres(max));
  });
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
