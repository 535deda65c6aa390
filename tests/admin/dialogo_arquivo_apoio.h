// Admin tests: acting on the program's own file dialog once it is open (it runs its own event loop).
#pragma once

#include <QAbstractButton>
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

// What happened when a name was typed in a file dialog.
struct TNomeDigitado {
  bool aceito = false;  // the dialog took the name and closed
  QString pergunta;     // the text of the box the dialog showed on the way, if any
};

// Types nome in the file dialog's name field and presses Enter there, as a user does, and answers a box
// the dialog shows meanwhile (a question before replacing a file, a refusal) with its button resposta.
// A dialog still open after that is cancelled.
inline TNomeDigitado DigitarNomeEResponder(QFileDialog* d, const QString& nome, QMessageBox::StandardButton resposta) {
  TNomeDigitado r;
  auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!campo) {
    d->reject();
    r.pergunta = QStringLiteral("sem o campo do nome");
    return r;
  }
  // The box is the dialog's own, open while Enter is being handled.
  QTimer vigia;
  vigia.setInterval(0);
  QObject::connect(&vigia, &QTimer::timeout, [&r, resposta] {
    if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      r.pergunta = caixa->text();
      if (QAbstractButton* b = caixa->button(resposta))
        b->click();
      else
        caixa->done(resposta);
    }
  });
  campo->setFocus();
  campo->clear();
  QTest::keyClicks(campo, nome);
  vigia.start();
  QTest::keyClick(campo, Qt::Key_Return);
  vigia.stop();
  r.aceito = !d->isVisible() && d->result() == QDialog::Accepted;
  if (d->isVisible()) d->reject();
  return r;
}

// Types nome and presses Enter, saying No to any box. Empty when the dialog took the name; otherwise
// what stopped it (the text of the dialog's own box, which is then closed, and the dialog cancelled).
inline QString DigitarNomeEConfirmar(QFileDialog* d, const QString& nome) {
  const TNomeDigitado r = DigitarNomeEResponder(d, nome, QMessageBox::No);
  if (r.aceito) return QString();
  return r.pergunta.isEmpty() ? QStringLiteral("o diálogo ficou aberto sem dizer por quê") : r.pergunta;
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
