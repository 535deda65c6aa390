/*
 * Implements a checkable button that draws itself as a switch. Each colour setter stores its
 * colour and calls update(), so the next paint uses it. On each paint the widget is filled with
 * the background colour, then come a rounded track coloured by the checked state, a round knob at
 * one end of the track, and a 1 px ring when the widget has focus.
 */
#include "visual/flexiswitch.h"

#include <QPainter>
#include <QPainterPath>

#include "core/ucores.h"

TFlexiSwitch::TFlexiSwitch(QWidget* parent, const QString& nome)
    : QAbstractButton(parent),
      corBotao_(CorParaQColor(::CorBranca)),
      corFundo_(CorParaQColor(::CorFundo)),
      corLigado_(CorParaQColor(::CorPrimaria)),
      corDesligado_(CorParaQColor(::CorBorda)) {
  if (!nome.isEmpty()) setObjectName(nome);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void TFlexiSwitch::DefinirCorBotao(const QColor& c) { corBotao_ = c; update(); }
void TFlexiSwitch::DefinirCorFundo(const QColor& c) { corFundo_ = c; update(); }
void TFlexiSwitch::DefinirCorLigado(const QColor& c) { corLigado_ = c; update(); }
void TFlexiSwitch::DefinirCorDesligado(const QColor& c) { corDesligado_ = c; update(); }

QSize TFlexiSwitch::sizeHint() const { return QSize(50, 26); }
QSize TFlexiSwitch::minimumSizeHint() const { return QSize(30, 16); }

// Any point inside the widget, including the background around the track, counts as a hit, so
// clicks there toggle the switch.
bool TFlexiSwitch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void TFlexiSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), corFundo_);

  // The track keeps a 2:1 shape centred in the widget.
  const qreal altura = qMin<qreal>(height() - 2, (width() - 2) / 2.0);
  const qreal largura = altura * 2;
  // For the 50x26 size hint: altura = min(24, 48 / 2) = 24, largura = 48, so the track is the rect
  // (1, 1, 48, 24).
  const QRectF trilho((width() - largura) / 2.0, (height() - altura) / 2.0, largura, altura);
  QColor trilhoCor = isChecked() ? corLigado_ : corDesligado_;
  if (!isEnabled()) trilhoCor = trilhoCor.lighter(130);
  p.setPen(Qt::NoPen);
  p.setBrush(trilhoCor);
  p.drawRoundedRect(trilho, altura / 2, altura / 2);

  // The margin is at least 2 px so the knob keeps a visible border on small tracks. For altura 24:
  // margem = 2.88 and d = 18.24. When checked, x = 49 - 2.88 - 18.24 = 27.88.
  const qreal margem = qMax<qreal>(2, altura * 0.12);
  const qreal d = altura - 2 * margem;
  const qreal x = isChecked() ? trilho.right() - margem - d : trilho.left() + margem;
  p.setBrush(isEnabled() ? corBotao_ : corBotao_.darker(105));
  p.drawEllipse(QRectF(x, trilho.top() + margem, d, d));

  if (hasFocus()) {
    QPen foco(trilhoCor.darker(130));
    foco.setWidthF(1);
    p.setPen(foco);
    p.setBrush(Qt::NoBrush);
    // The ring sits 1 px outside the track, with its radius grown by the same 1 px, so it follows
    // the track's rounded shape.
    p.drawRoundedRect(trilho.adjusted(-1, -1, 1, 1), altura / 2 + 1, altura / 2 + 1);
  }
}
