#include "core/upalavras.h"

namespace {

bool SeparaPalavras(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }

}  // namespace

QStringList PalavrasDoTexto(const QString& texto) {
  QStringList palavras;
  qsizetype inicio = -1;
  for (qsizetype i = 0; i <= texto.size(); ++i) {
    if (i == texto.size() || SeparaPalavras(texto.at(i))) {
      if (inicio >= 0) palavras << texto.mid(inicio, i - inicio);
      inicio = -1;
    } else if (inicio < 0) {
      inicio = i;
    }
  }
  return palavras;
}

QStringList QuebrarEntrePalavras(const QString& texto, const std::function<bool(const QString&)>& cabe) {
  QStringList linhas;
  QString atual;
  for (const QString& w : PalavrasDoTexto(texto)) {
    const QString candidato = atual.isEmpty() ? w : atual + QLatin1Char(' ') + w;
    if (!atual.isEmpty() && !cabe(candidato)) {
      linhas << atual;
      atual = w;
    } else {
      atual = candidato;
    }
  }
  if (!atual.isEmpty()) linhas << atual;
  return linhas;
}
