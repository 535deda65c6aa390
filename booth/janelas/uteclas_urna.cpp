/*
 * Turns raw key presses into booth meanings: keypad digits, with NumLock on or off, control
 * commands for the chosen control device, and voter input for the chosen voting device.
 * TFiltroTeclas hooks the whole application and hands each key press on a widget to a callback. A
 * true result from the callback swallows the event.
 */
#include "booth/janelas/uteclas_urna.h"

namespace {
// Tests the keypad flag, so it says where the key was pressed and not what it means.
bool DoTeclado(Qt::KeyboardModifiers mods) { return mods.testFlag(Qt::KeypadModifier); }
}  // namespace

QChar DigitoDoTecladoNumerico(int key, Qt::KeyboardModifiers mods) {
  if (!DoTeclado(mods)) return QChar();
  // Key_7 gives '0' + 7, that is '7'.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return QChar(u'0' + (key - Qt::Key_0));
  // NumLock off: the keypad's navigation meanings.
  switch (key) {
    case Qt::Key_Insert: return QChar(u'0');
    case Qt::Key_End: return QChar(u'1');
    case Qt::Key_Down: return QChar(u'2');
    case Qt::Key_PageDown: return QChar(u'3');
    case Qt::Key_Left: return QChar(u'4');
    case Qt::Key_Clear: return QChar(u'5');
    case Qt::Key_Right: return QChar(u'6');
    case Qt::Key_Home: return QChar(u'7');
    case Qt::Key_Up: return QChar(u'8');
    case Qt::Key_PageUp: return QChar(u'9');
    default: return QChar();
  }
}

bool SeparadorDoTecladoNumerico(int key, Qt::KeyboardModifiers mods) {
  return DoTeclado(mods) && (key == Qt::Key_Comma || key == Qt::Key_Period || key == Qt::Key_Delete);
}

// Control device 0 uses F1, F4 and F5 on the main block, and device 1 uses + * - on the keypad.
// Any other device, or the wrong block, gives Nenhum.
TComandoTecla ComandoDaTecla(int key, Qt::KeyboardModifiers mods, int dispositivoControle) {
  if (dispositivoControle == 0) {
    if (key == Qt::Key_F1) return TComandoTecla::Liberar;
    if (key == Qt::Key_F4) return TComandoTecla::Encerrar;
    if (key == Qt::Key_F5) return TComandoTecla::Suspender;
  } else if (dispositivoControle == 1 && DoTeclado(mods)) {
    if (key == Qt::Key_Plus) return TComandoTecla::Liberar;
    if (key == Qt::Key_Asterisk) return TComandoTecla::Encerrar;
    if (key == Qt::Key_Minus) return TComandoTecla::Suspender;
  }
  return TComandoTecla::Nenhum;
}

// True for a command key of either control device, whichever device is set.
bool TeclaDeComando(int key, Qt::KeyboardModifiers mods) {
  return ComandoDaTecla(key, mods, 0) != TComandoTecla::Nenhum ||
         ComandoDaTecla(key, mods, 1) != TComandoTecla::Nenhum;
}

TTeclaEleitor EntradaDaTecla(int key, Qt::KeyboardModifiers mods, int dispositivoVotacao, int dispositivoControle) {
  TTeclaEleitor r;
  // The voter gets the main block only when control isn't on it (device 0), and gets the keypad
  // only when control isn't on the keypad (device 1). When the two share a block, r stays at its
  // defaults.
  if (dispositivoVotacao == 1 && dispositivoControle != 0) {
    if (DoTeclado(mods)) return r;  // the keypad is not the voter's
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      r.entrada = TEntradaTecla::Digito;
      r.digito = QChar(u'0' + (key - Qt::Key_0));
    } else if (key == Qt::Key_Backspace) {
      r.entrada = TEntradaTecla::Corrige;
    } else if (key == Qt::Key_Return) {
      r.entrada = TEntradaTecla::Confirma;
    } else if (key == Qt::Key_Space) {
      r.entrada = TEntradaTecla::Branco;
    }
  } else if (dispositivoVotacao == 2 && dispositivoControle != 1) {
    if (!DoTeclado(mods)) return r;  // the main block is not the voter's
    const QChar d = DigitoDoTecladoNumerico(key, mods);
    if (!d.isNull()) {
      r.entrada = TEntradaTecla::Digito;
      r.digito = d;
    } else if (key == Qt::Key_Enter || SeparadorDoTecladoNumerico(key, mods)) {
      r.entrada = TEntradaTecla::Confirma;
    } else if (key == Qt::Key_Asterisk) {
      r.entrada = TEntradaTecla::Branco;
    } else if (key == Qt::Key_Minus) {
      r.entrada = TEntradaTecla::Corrige;
    }
  }
  return r;
}

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

TFiltroTeclas::TFiltroTeclas(QObject* dono, std::function<bool(QWidget*, QKeyEvent*)> fn)
    : QObject(dono), fn_(std::move(fn)) {
  // Without an application instance the filter is never installed and no key reaches the callback.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

TFiltroTeclas::~TFiltroTeclas() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool TFiltroTeclas::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() != QEvent::KeyPress || !obj->isWidgetType() || !fn_) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  // A copy: the handler may end the window that owns this filter.
  const auto fn = fn_;
  if (!fn(static_cast<QWidget*>(obj), ke)) return false;
  // Accepted and filtered out: no widget receives this key press.
  ke->accept();
  return true;
}
