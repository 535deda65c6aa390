#include "core/upalavras.h"

#include <utility>
#include <vector>

namespace {

bool SeparaPalavras(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }

// Start and end (one past the last character) of each word.
std::vector<std::pair<qsizetype, qsizetype>> TrechosDasPalavras(const QString& texto) {
  std::vector<std::pair<qsizetype, qsizetype>> r;
  qsizetype inicio = -1;
  for (qsizetype i = 0; i <= texto.size(); ++i) {
    if (i == texto.size() || SeparaPalavras(texto.at(i))) {
      if (inicio >= 0) r.emplace_back(inicio, i);
      inicio = -1;
    } else if (inicio < 0) {
      inicio = i;
    }
  }
  return r;
}

}  // namespace

QStringList PalavrasDoTexto(const QString& texto) {
  QStringList palavras;
  for (const auto& [inicio, fim] : TrechosDasPalavras(texto)) palavras << texto.mid(inicio, fim - inicio);
  return palavras;
}

QStringList QuebrarEntrePalavras(const QString& texto, const std::function<bool(const QString&)>& cabe,
                                 bool manterBrancos, QList<qsizetype>* inicios) {
  QStringList linhas;
  if (inicios) inicios->clear();
  QString atual;
  qsizetype inicioAtual = -1;
  for (const auto& [inicio, fim] : TrechosDasPalavras(texto)) {
    const QString w = texto.mid(inicio, fim - inicio);
    const QString candidato = inicioAtual < 0  ? w
                              : manterBrancos ? texto.mid(inicioAtual, fim - inicioAtual)
                                              : atual + QLatin1Char(' ') + w;
    if (inicioAtual >= 0 && !cabe(candidato)) {
      linhas << atual;
      if (inicios) inicios->append(inicioAtual);
      atual = w;
      inicioAtual = inicio;
    } else {
      atual = candidato;
      if (inicioAtual < 0) inicioAtual = inicio;
    }
  }
  if (inicioAtual >= 0) {
    linhas << atual;
    if (inicios) inicios->append(inicioAtual);
  }
  return linhas;
}
