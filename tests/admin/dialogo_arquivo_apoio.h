// Admin tests: acting on the program's own file dialog once it is open (it runs its own event loop).
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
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

// Types nome in the file dialog's name field and presses Enter there, as a user does. Empty when the
// dialog took the name; otherwise what stopped it (the text of the dialog's own box, which is then
// closed, and the dialog cancelled).
inline QString DigitarNomeEConfirmar(QFileDialog* d, const QString& nome) {
  auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!campo) {
    d->reject();
    return QStringLiteral("sem o campo do nome");
  }
  // A refusal is a box of the dialog's own, open while Enter is being handled.
  QString recusa;
  QTimer vigia;
  vigia.setInterval(0);
  QObject::connect(&vigia, &QTimer::timeout, [&recusa] {
    if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      recusa = caixa->text();
      caixa->done(QMessageBox::No);
    }
  });
  campo->setFocus();
  campo->clear();
  QTest::keyClicks(campo, nome);
  vigia.start();
  QTest::keyClick(campo, Qt::Key_Return);
  vigia.stop();
  if (d->isVisible()) {
    d->reject();
    if (recusa.isEmpty()) recusa = QStringLiteral("o diálogo ficou aberto sem dizer por quê");
  }
  return recusa;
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
