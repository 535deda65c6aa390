#pragma once
// The windows the program opens on its own (notices and whatever else arrives without the user asking)
// wait while a booth is open: a voter in session never waits on someone clicking OK. The main window
// owns the one queue; the booth's opening holds it and its close lets the held windows through, in
// the order they came.
#include <QObject>
#include <deque>
#include <functional>

class TJanelasEmEspera : public QObject {
  Q_OBJECT

 public:
  explicit TJanelasEmEspera(QObject* owner = nullptr) : QObject(owner) {}

  // Opens the window now, or after the booth closes (and after the windows held before it).
  void Abrir(std::function<void()> janela);
  // The booth opened (held) or closed (what waits is opened from the event queue, once the booth's
  // close has finished).
  void SetUrnaAberta(bool aberta);
  // The program is ending (its main window closing): what waits is dropped, never opened, and
  // nothing opens from now on. Also once the application was told to terminate.
  void Encerrar();

  bool UrnaAberta() const { return urnaAberta_; }
  bool Encerrada() const;
  size_t Retidas() const { return fila_.size(); }

 private:
  void Descarregar();

  std::deque<std::function<void()>> fila_;
  bool urnaAberta_ = false;
  bool descarregando_ = false;
  bool encerrada_ = false;
};
