#include "online/uaguardo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <exception>
#include <mutex>
#include <thread>

#include "core/udialogo.h"

namespace {

std::mutex g_esperaLock;
TEsperaMs g_espera;

int g_profundidade = 0;  // waits running on the application's thread
class TFiltroEntrada;
TFiltroEntrada* g_filtro = nullptr;

bool EhEntradaDoUsuario(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Drops user input while installed on the application. A modal window opened during the wait (a
// message delivered by a queued call) takes its input as usual: Qt keeps it away from every other
// window, and the wait could not end before that window does.
class TFiltroEntrada : public QObject {
 public:
  TFiltroEntrada() : modalInicial_(QGuiApplication::modalWindow()) {}
  bool eventFilter(QObject*, QEvent* ev) override {
    if (!EhEntradaDoUsuario(ev->type())) return false;
    QWindow* modal = QGuiApplication::modalWindow();
    if (modal && modal != modalInicial_) return false;
    ev->ignore();
    return true;
  }

 private:
  QPointer<QWindow> modalInicial_;
};

// The filter lives as long as the outermost wait on the application's thread.
class TSemEntrada {
 public:
  TSemEntrada() {
    if (g_profundidade++ == 0) {
      g_filtro = new TFiltroEntrada;
      QCoreApplication::instance()->installEventFilter(g_filtro);
    }
  }
  ~TSemEntrada() {
    if (--g_profundidade == 0) {
      if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(g_filtro);
      delete g_filtro;
      g_filtro = nullptr;
    }
  }
  TSemEntrada(const TSemEntrada&) = delete;
  TSemEntrada& operator=(const TSemEntrada&) = delete;
};

bool NaThreadDaAplicacao() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

void ExecutarAguardando(const std::function<void()>& trabalho) {
  std::exception_ptr falha;
  if (!NaThreadDaAplicacao()) {
    std::thread t([&] {
      try {
        trabalho();
      } catch (...) {
        falha = std::current_exception();
      }
    });
    t.join();
    if (falha) std::rethrow_exception(falha);
    return;
  }
  TSemEntrada semEntrada;
  QEventLoop laco;
  std::thread t([&] {
    try {
      trabalho();
    } catch (...) {
      falha = std::current_exception();
    }
    // The loop quits through its own thread's queue; the event goes with the loop if it is gone.
    QMetaObject::invokeMethod(&laco, [&laco] { laco.quit(); }, Qt::QueuedConnection);
  });
  laco.exec();
  t.join();
  if (falha) std::rethrow_exception(falha);
}

TProgressoAberto::TProgressoAberto(const QString& l1, const QString& l2) {
  MostrarProgresso(l1, l2);
  aberto_ = true;
}

TProgressoAberto::~TProgressoAberto() { Fechar(); }

void TProgressoAberto::Fechar() {
  if (!aberto_) return;
  aberto_ = false;
  FecharProgresso();
}

void AguardarMs(int ms) {
  TEsperaMs espera;
  {
    std::lock_guard<std::mutex> trava(g_esperaLock);
    espera = g_espera;
  }
  if (espera) {
    espera(ms);
    return;
  }
  if (ms <= 0) return;
  if (!NaThreadDaAplicacao()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  TSemEntrada semEntrada;
  QEventLoop laco;
  QTimer::singleShot(ms, Qt::PreciseTimer, &laco, [&laco] { laco.quit(); });
  laco.exec();
}

bool AguardandoSemEntrada() { return NaThreadDaAplicacao() && g_profundidade > 0; }

void DefinirEsperaNoTeste(TEsperaMs espera) {
  std::lock_guard<std::mutex> trava(g_esperaLock);
  g_espera = std::move(espera);
}
