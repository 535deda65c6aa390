// Admin tests: acting on the program's own file dialog once it is open (it runs its own event loop).
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>

namespace apoio {

// Calls fn with the file dialog as soon as it is the active modal window.
inline void QuandoDialogoDeArquivoAbrir(std::function<void(QFileDialog*)> fn) {
  QTimer::singleShot(0, [fn] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) {
      QuandoDialogoDeArquivoAbrir(fn);
      return;
    }
    fn(d);
  });
}

}  // namespace apoio
