// Admin tests: acting on the program's own file dialog once it is open (it runs its own event loop).
#pragma once

#include <QApplication>
#include <QDir>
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

// What an open dialog was when it showed.
struct TDialogoVisto {
  QString pasta, titulo, filtros;
  bool nativo = true;
};

// Runs acao with partida as the current folder (the folder the program was started from), cancels the
// file dialog it opens and says what that dialog was; the current folder is then as before.
inline TDialogoVisto DialogoCanceladoDe(const QString& partida, const std::function<void()>& acao) {
  TDialogoVisto visto;
  const QString antes = QDir::currentPath();
  if (!QDir::setCurrent(partida)) return visto;
  QuandoDialogoDeArquivoAbrir([&visto](QFileDialog* d) {
    visto.pasta = d->directory().absolutePath();
    visto.titulo = d->windowTitle();
    visto.filtros = d->nameFilters().join(QLatin1Char(';'));
    visto.nativo = !d->testOption(QFileDialog::DontUseNativeDialog);
    d->reject();
  });
  acao();
  QDir::setCurrent(antes);
  return visto;
}

}  // namespace apoio
