#include "core/upalavras.h"

#include <QTextBoundaryFinder>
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

// A word wider than the line in pieces that fit: after a "/" or "-" where one falls in the second half
// of what fits, else after the last character that fits (never inside a character); a character wider
// than the line stands alone.
QStringList PartirPalavra(const QString& palavra, const std::function<bool(const QString&)>& cabe) {
  QStringList pedacos;
  QString resto = palavra;
  while (!resto.isEmpty()) {
    if (cabe(resto)) {
      pedacos << resto;
      break;
    }
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, resto);
    qsizetype primeiro = 0, cabeAte = 0, marca = 0;
    for (qsizetype b = limites.toNextBoundary(); b > 0; b = limites.toNextBoundary()) {
      if (primeiro == 0) primeiro = b;
      if (!cabe(resto.left(b))) break;
      cabeAte = b;
      const QChar c = resto.at(b - 1);
      if (c == QLatin1Char('/') || c == QLatin1Char('-')) marca = b;
    }
    qsizetype corte = marca > 0 && 2 * marca >= cabeAte ? marca : cabeAte;
    if (corte == 0) corte = primeiro > 0 ? primeiro : resto.size();
    pedacos << resto.left(corte);
    resto = resto.mid(corte);
  }
  return pedacos;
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

QStringList QuebrarPartindoPalavras(const QString& texto, const std::function<bool(const QString&)>& cabe,
                                    bool seguirNoPedaco) {
  QStringList linhas;
  qsizetype desde = 0;  // where the text still to break starts
  for (;;) {
    QList<qsizetype> inicios;
    const QStringList quebradas = QuebrarEntrePalavras(texto.mid(desde), cabe, true, &inicios);
    qsizetype i = 0;
    for (; i < quebradas.size(); ++i) {
      // A line that does not fit holds one word alone.
      if (cabe(quebradas[i])) {
        linhas << quebradas[i];
        continue;
      }
      QStringList pedacos = PartirPalavra(quebradas[i], cabe);
      if (!seguirNoPedaco || i + 1 == quebradas.size() || pedacos.size() < 2) {
        linhas << pedacos;
        continue;
      }
      // The words after it are broken again from its last piece on.
      pedacos.removeLast();
      linhas << pedacos;
      desde += inicios[i] + pedacos.join(QString()).size();
      break;
    }
    if (i == quebradas.size()) return linhas;
  }
}
