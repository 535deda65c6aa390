/*
 * Reads an election's groups and builds the caption naming the chosen groups to fit a label's
 * width. It also turns a grid's text into clipboard text, CSV bytes and a proposed CSV name. The
 * caption path strips any prefix and splits the names, then tries the full list and otherwise the
 * longest shortened form that fits. The export path takes a group line and the table, cleaning or
 * quoting each cell.
 */
#include "core/uresultadotela.h"

#include <QFontMetrics>
#include <algorithm>

#include "core/uapuracao.h"
#include "core/udat.h"
#include "core/ugravararquivo.h"

// ---- Groups of the selection panel ---------------------------------------------------------------------

std::vector<TGrupoResultado> GruposDaVotacao(qint64 idVotacao, bool crescente) {
  std::vector<TGrupoResultado> r;
  // With no data module or no valid id, the result is an empty list and the database is not
  // touched.
  if (!Dtm || idVotacao <= 0) return r;
  Dtm->P(QStringLiteral("SELECT id_grupo, nome FROM grupo WHERE id_votacao = :v ORDER BY id_grupo"),
         {{QStringLiteral("v"), idVotacao}});
  try {
    while (!Dtm->Query.Eof()) {
      r.push_back({Dtm->Query.Field(0).AsInteger(), Dtm->Query.Field(1).AsString()});
      Dtm->Query.Next();
    }
  } catch (const ErroBanco& e) {
    Dtm->Query.Close();
    if (e.Mostrado()) throw;
    AvisarFalhaDoBanco(QStringLiteral("db.query_open_fail"), QStringLiteral("Erro ao acessar banco de dados."), e);
    throw ErroBanco(e.what(), e.codigo(), true);
  }
  Dtm->Query.Close();
  // The query returns groups by id, and stable_sort keeps that order among names that compare
  // equal.
  std::stable_sort(r.begin(), r.end(), [crescente](const TGrupoResultado& a, const TGrupoResultado& b) {
    const int c = CompararNomesPt(a.nome, b.nome);
    return crescente ? c < 0 : c > 0;
  });
  return r;
}

// ---- Group line ---------------------------------------------------------------------------------------

QString JuntarNomesParaLeitura(const QStringList& nomes) {
  if (nomes.isEmpty()) return QString();
  if (nomes.size() == 1) return nomes.front();
  return nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.back();
}

TLinhaGrupos MontarLinhaGrupos(const QString& legendaAtual, const QFont& fonte, int largura, int margem, bool todos) {
  const QString prefixo = QString::fromUtf8(kPrefixoGrupos);
  QString texto = legendaAtual;
  // The left part is compared upper-cased, so a caption starting with the prefix in any case loses
  // it.
  if (texto.left(prefixo.size()).toUpper() == prefixo) texto = texto.mid(prefixo.size());
  QStringList nomes;
  for (const QString& n : texto.split(QLatin1Char(','))) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) nomes << t;
  }
  TLinhaGrupos r;
  if (nomes.isEmpty()) {
    r.legenda = QString::fromUtf8(kSemGruposEscolhidos);
    return r;
  }
  const QFontMetrics fm(fonte);
  const int limite = largura - margem;
  auto cabe = [&](const QString& t) { return fm.horizontalAdvance(prefixo + t) <= limite; };

  const QString completo = JuntarNomesParaLeitura(nomes);
  if (cabe(completo)) {
    r.legenda = prefixo + completo;
    r.dica = r.legenda;
    return r;
  }
  // The shortened line is measured with the prefix it is shown with, so it is never cut on screen.
  const QString prefixoMostrado = todos ? QString::fromUtf8(kPrefixoTodosGrupos) : prefixo;
  auto cabeMostrado = [&](const QString& t) { return fm.horizontalAdvance(prefixoMostrado + t) <= limite; };
  QString melhor;
  // Greedy growth: with A, B, C the candidates are "A (+2)", "A, B (+1)" and "A, B, C" (commas
  // only, no " e "). The loop stops at the first one that does not fit and keeps the last one that
  // did.
  for (int k = 1; k <= nomes.size(); ++k) {
    QString t = nomes.mid(0, k).join(QStringLiteral(", "));
    const int resto = static_cast<int>(nomes.size()) - k;
    if (resto > 0) t += QStringLiteral(" (+%1)").arg(resto);
    if (!cabeMostrado(t)) break;
    melhor = t;
  }
  // When even the first candidate fails, the first name with its count is tried once more. After
  // that comes only "(+N)" counting every name, such as "(+3)", and that form is not measured.
  if (melhor.isEmpty()) {
    const QString primeiro =
        nomes.size() > 1 ? nomes.front() + QStringLiteral(" (+%1)").arg(nomes.size() - 1) : nomes.front();
    melhor = cabeMostrado(primeiro) ? primeiro : QStringLiteral("(+%1)").arg(nomes.size());
  }
  r.legenda = prefixoMostrado + melhor;
  // On this path the hint holds the full readable list without the prefix, while the caption shows
  // the shortened form.
  r.dica = completo;
  return r;
}

// ---- Clipboard and CSV --------------------------------------------------------------------------------

QString LinhaGruposExportada(const QStringList& nomes, bool ponderado) {
  QStringList limpos;
  for (const QString& n : nomes)
    if (!n.trimmed().isEmpty()) limpos << n.trimmed();
  if (limpos.isEmpty()) return QString::fromUtf8(kSemGruposEscolhidos);
  QString linha = QString::fromUtf8(kPrefixoGrupos) + JuntarNomesParaLeitura(limpos);
  if (ponderado) linha += QString::fromUtf8(kPesosAplicados);
  return linha;
}

QString TituloDaTelaResultados(const QString& tituloVotacao) {
  return QStringLiteral("Resultados | ") + tituloVotacao;
}

QString LimparCelula(const QString& texto) {
  QString t = texto;
  // CR LF is replaced first so it becomes one blank, not two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\t'), QLatin1Char(' '));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return t;
}

bool LinhaGruposNaExportacao(bool visivel, const QString& legenda) {
  const QString t = legenda.trimmed();
  return visivel && !t.isEmpty() && t.toUpper() != QStringLiteral("GRUPOS:");
}

QString TextoParaClipboard(const QString& linhaGrupos, const TTabelaTexto& t) {
  QString r;
  const QString fim = QStringLiteral("\r\n");
  auto linha = [&](const QStringList& celulas) {
    QStringList limpas;
    for (const QString& c : celulas) limpas << LimparCelula(c);
    r += limpas.join(QLatin1Char('\t')) + fim;
  };
  // Cleaning every cell keeps a TAB or line break inside a cell from adding a column or a row when
  // pasted.
  if (!linhaGrupos.isEmpty()) r += LimparCelula(linhaGrupos) + fim;
  linha(t.titulos);
  for (const auto& l : t.linhas) linha(l);
  return r;
}

QString CampoCsv(const QString& campo) {
  // Example: a"b becomes "a""b". A TAB alone does not cause quoting.
  if (campo.contains(QLatin1Char('\n')) || campo.contains(QLatin1Char('\r')) || campo.contains(QLatin1Char('"')) ||
      campo.contains(QLatin1Char(';'))) {
    QString c = campo;
    c.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + c + QLatin1Char('"');
  }
  return campo;
}

QByteArray ConteudoCsv(const QString& linhaGrupos, const TTabelaTexto& t) {
  QString texto;
  const QString fim = QStringLiteral("\r\n");
  auto linha = [&](const QStringList& campos) {
    QStringList c;
    for (const QString& f : campos) c << CampoCsv(f);
    texto += c.join(QLatin1Char(';')) + fim;
  };
  if (!linhaGrupos.isEmpty()) {
    QString g = linhaGrupos;
    g.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    g.replace(QLatin1Char('\n'), QLatin1Char(' '));
    g.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The group line goes through CampoCsv as a single field, so a ';' or '"' in a group name
    // quotes the field instead of splitting it.
    linha({g});
  }
  linha(t.titulos);
  for (const auto& l : t.linhas) linha(l);
  return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

QString NomePropostoCsv(const QString& tituloJanela, const QString& cargo) {
  QString n = QStringLiteral("%1 - %2.csv").arg(tituloJanela, cargo);
  n.replace(QLatin1Char('\\'), QLatin1Char('-'));
  n.replace(QLatin1Char('/'), QLatin1Char('-'));
  n.replace(QLatin1Char(':'), QStringLiteral(" - "));
  for (const QChar c : {QLatin1Char('*'), QLatin1Char('?'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('|')})
    n.remove(c);
  n.replace(QLatin1Char('"'), QLatin1Char('\''));
  n = n.trimmed();
  // Sizes here count UTF-16 units. When the 120th unit is the first half of a surrogate pair the
  // cut falls at 119, so the pair is never split.
  if (n.size() > 120) n = n.left(n.at(119).isHighSurrogate() ? 119 : 120);
  return n;
}

bool GravarArquivoInteiro(const QString& caminho, const QByteArray& dados, int* erro) {
  // GravarArquivoInteiroComMotivo reports success as 0, which becomes true here.
  const int e = GravarArquivoInteiroComMotivo(caminho, dados);
  if (erro) *erro = e;
  return e == 0;
}
