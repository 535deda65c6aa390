#pragma once
// The program's toggle switch: a checkable button drawn as a rounded track with a round knob. On = the
// knob on the right, over the "on" colour; off = the knob on the left, over the "off" colour.
// Its change signal is QAbstractButton::toggled (also emitted when set in code; block the signals to
// set it from stored data without running the handler).
#include <QAbstractButton>
#include <QColor>

class TFlexiSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TFlexiSwitch(QWidget* parent = nullptr, const QString& nome = QString());

  QColor CorBotao() const { return corBotao_; }        // the knob
  QColor CorFundo() const { return corFundo_; }        // around the track
  QColor CorLigado() const { return corLigado_; }      // track when on
  QColor CorDesligado() const { return corDesligado_; }  // track when off
  void DefinirCorBotao(const QColor& c);
  void DefinirCorFundo(const QColor& c);
  void DefinirCorLigado(const QColor& c);
  void DefinirCorDesligado(const QColor& c);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  QColor corBotao_;
  QColor corFundo_;
  QColor corLigado_;
  QColor corDesligado_;
};
