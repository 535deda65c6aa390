#pragma once
// The booth's keys, shared by the voter window and the poll-worker window: which physical key is a
// poll-worker command for the poll worker's device, and which one is voter input for the voting
// device. Keypad keys are told from the main block by Qt::KeypadModifier; with NumLock off the keypad
// digits and separator arrive as Insert, End, Down, ... and are read back as digits.
#include <QChar>
#include <Qt>

enum class TComandoTecla { Nenhum, Liberar, Encerrar, Suspender };
enum class TEntradaTecla { Nenhuma, Digito, Branco, Corrige, Confirma };

struct TTeclaEleitor {
  TEntradaTecla entrada = TEntradaTecla::Nenhuma;
  QChar digito;  // with Digito
};

// The keypad digit of a key ('0'..'9'), whatever NumLock says; a null QChar when it is none.
QChar DigitoDoTecladoNumerico(int key, Qt::KeyboardModifiers mods);
// True for the keypad's decimal separator (comma, period, Delete with NumLock off).
bool SeparadorDoTecladoNumerico(int key, Qt::KeyboardModifiers mods);

// The command of a key for the poll worker's device (0 keyboard: F1, F4, F5; 1 numeric keypad: +, *, -
// of the keypad; 2 mouse: none).
TComandoTecla ComandoDaTecla(int key, Qt::KeyboardModifiers mods, int dispositivoControle);
// One of the six command keys of any device (F1, F4, F5, keypad +, * and -).
bool TeclaDeComando(int key, Qt::KeyboardModifiers mods);
// The voter input of a key for the voting device (1 keyboard: main-block digits, Backspace, Return,
// Space; 2 numeric keypad: keypad digits, Enter or separator, *, -; 0 mouse: none). A device shared
// with the poll worker gives no voter keys.
TTeclaEleitor EntradaDaTecla(int key, Qt::KeyboardModifiers mods, int dispositivoVotacao, int dispositivoControle);

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// An application-wide filter of key presses (the booth windows' key preview): every key press on
// its way to a widget is offered to fn first; fn returns true to consume it.
class TFiltroTeclas : public QObject {
  Q_OBJECT

 public:
  TFiltroTeclas(QObject* dono, std::function<bool(QWidget* alvo, QKeyEvent* e)> fn);
  ~TFiltroTeclas() override;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  std::function<bool(QWidget*, QKeyEvent*)> fn_;
};
