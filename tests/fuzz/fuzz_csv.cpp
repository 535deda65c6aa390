// libFuzzer target over the voter CSV check: any bytes must give a report in line order and, for an
// accepted file, one row per line with a document of 1 to 12 digits and a filled name and group of at
// most 40 code units. Built by scripts/fuzz.sh (not part of the test suite).
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/uimportacao.h"

namespace {

void Exigir(bool condicao, const char* regra) {
  if (condicao) return;
  std::fprintf(stderr, "regra violada: %s\n", regra);
  std::abort();
}

bool SoDigitos(const QString& s) {
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  static const QSet<QString> conhecidos{QStringLiteral("1"), QStringLiteral("123456789012")};
  const TExameCsv r = ExaminarCsv(bytes, conhecidos);

  Exigir(r.linhas >= 1, "a file has at least one line");
  Exigir(r.separador == QLatin1String("unknown") || r.separador == QLatin1String("semicolon") ||
             r.separador == QLatin1String("comma"),
         "separator word");
  int anterior = 0;
  for (const QString& l : r.relatorio) {
    Exigir(l.startsWith(QLatin1String("Linha ")), "report line starts with Linha");
    const qsizetype doisPontos = l.indexOf(QLatin1Char(':'));
    Exigir(doisPontos > 6, "report line has its number");
    bool ok = false;
    const int n = l.mid(6, doisPontos - 6).toInt(&ok);
    Exigir(ok && n > anterior && n <= r.linhas, "report lines in file order");
    anterior = n;
  }
  Exigir(r.validas.size() <= static_cast<size_t>(r.linhas), "no more rows than lines");
  for (const TLinhaImportacao& l : r.validas) {
    Exigir(!l.documento.isEmpty() && l.documento.size() <= 12 && SoDigitos(l.documento), "document of 1 to 12 digits");
    Exigir(!l.nome.isEmpty() && l.nome.size() <= 40, "name filled, at most 40");
    Exigir(!l.grupo.isEmpty() && l.grupo.size() <= 40, "group filled, at most 40");
    Exigir(!l.nome.isEmpty() && !l.nome.back().isHighSurrogate(), "name not cut inside a character");
    Exigir(!l.grupo.back().isHighSurrogate(), "group not cut inside a character");
  }
  if (r.Aceito()) {
    Exigir(r.validas.size() == static_cast<size_t>(r.linhas), "an accepted file gives one row per line");
    Exigir(r.TiposDeErro() == 0 && r.MotivoRecusa().isEmpty(), "no refusal");
  } else {
    Exigir(!r.relatorio.isEmpty(), "a refused file has report lines");
    Exigir(r.TiposDeErro() >= 1 && !r.MotivoRecusa().isEmpty(), "a refusal reason");
  }
  Exigir(r.jaCadastrados == (r.relatorio.filter(QStringLiteral("documento já cadastrado")).size() > 0),
         "already known lines reported");
  return 0;
}
