/*
 * Turns a CSV file's bytes into voter rows and stores them. TextoDoCsv decodes the bytes, using
 * Utf8Valido to choose between UTF-8 and the Windows-1252 table. LinhasDoTexto splits the text
 * into lines and CamposDaLinha splits each line into fields. ExaminarCsv classifies every line
 * through Dividir, trying ";" before ",", against the documents DocumentosDaVotacao supplies.
 * SalvarEleitoresGrupos checks the rows again, loads the election's groups and voters into hashes,
 * then inserts or updates with three prepared statements inside one NumaTransacao. Report lines
 * reach the data folder through GravarArquivoInteiroComMotivo in private mode.
 */
#include "core/uimportacao.h"

#include <QHash>

#include "core/uacesso.h"
#include "core/udat.h"
#include "core/ueleitores.h"
#include "core/ugrupos.h"
#include "core/ugravararquivo.h"
#include "core/upastas.h"
#include "core/usys.h"
#include "core/uvotacoes.h"

namespace {

// Codes up to 0x20 cover space and the ASCII controls; isSpace adds Unicode spaces such as U+00A0.
bool Branco(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

// Trims the end only; ExaminarCsv uses it to treat a line of blanks as empty.
QString AparaFim(const QString& s) {
  qsizetype fim = s.size();
  while (fim > 0 && Branco(s[fim - 1])) --fim;
  return s.left(fim);
}

bool SoDigitos(const QString& s) {
  // Only ASCII 0 to 9 count as digits. An empty text gives true, but Dividir never lets an empty
  // document through.
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// A line split by the separator is valid when it has three fields or more and the first three,
// trimmed, are all filled.
bool Dividir(const QString& linha, QChar sep, TLinhaImportacao& l) {
  const QStringList campos = CamposDaLinha(linha, sep);
  if (campos.size() < 3) return false;
  l.nome = AparaCsv(campos[0]);
  l.documento = AparaCsv(campos[1]);
  l.grupo = AparaCsv(campos[2]);
  // Fields are trimmed before the emptiness test. "Ana; ;G" fails here, and ExaminarCsv then tries
  // the comma.
  if (l.nome.isEmpty() || l.documento.isEmpty() || l.grupo.isEmpty()) return false;
  // The cut comes after the test, so a 50-character name passes and is stored as its first 40.
  l.nome = CortarTexto(l.nome, 40);
  l.grupo = CortarTexto(l.grupo, 40);
  return true;
}

// The key under which group names are matched.
QString ChaveGrupo(const QString& nome) { return CortarTexto(AparaCsv(nome), 40).toCaseFolded(); }

}  // namespace

QString AparaCsv(const QString& texto) {
  // Trims both ends: "  \tAna\r " gives "Ana".
  qsizetype ini = 0, fim = texto.size();
  while (ini < fim && Branco(texto[ini])) ++ini;
  while (fim > ini && Branco(texto[fim - 1])) --fim;
  return texto.mid(ini, fim - ini);
}

QString TExameCsv::MotivoRecusa() const {
  QString m;
  if (incompletos) m += QStringLiteral("incompletos;");
  if (invalidos) m += QStringLiteral("invalidos;");
  return m;
}

bool Utf8Valido(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    unsigned min;
    unsigned cp;
    // C0, C1 and F5 to FF never start a valid sequence, and 80 to BF are continuation bytes. All
    // of these fall to the refusal below.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    // Fewer than extra bytes remain after the lead, so the sequence is cut short at the end.
    if (n - i <= extra) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char t = p[i + k];
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong forms fail min: E0 80 80 decodes to 0, below 0x800. Surrogates fail, and so does
    // anything past U+10FFFF: F4 90 80 80 decodes to 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

QString TextoWindows1252(const QByteArray& bytes) {
  static const char16_t k80a9F[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // One UTF-16 unit per byte, because every value in the table and every byte value fits in one
  // unit.
  QString s(bytes.size(), Qt::Uninitialized);
  char16_t* o = reinterpret_cast<char16_t*>(s.data());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Bytes outside 0x80 to 0x9F keep their own value as the code point.
    o[i] = (b >= 0x80 && b <= 0x9F) ? k80a9F[b - 0x80] : static_cast<char16_t>(b);
  }
  return s;
}

QString TextoDoCsv(const QByteArray& bytes) {
  QByteArray b = bytes;
  // The byte-order mark is dropped before the UTF-8 test; a file of ASCII only passes that test.
  if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
  if (Utf8Valido(b)) return QString::fromUtf8(b);
  return TextoWindows1252(b);
}

QStringList LinhasDoTexto(const QString& texto) {
  QStringList linhas;
  qsizetype ini = 0;
  const qsizetype n = texto.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = texto[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      linhas.append(texto.mid(ini, i - ini));
      // CR LF counts as one break: "a\r\nb" gives "a" and "b". "a\n\nb" gives "a", "" and "b".
      if (c == QLatin1Char('\r') && i + 1 < n && texto[i + 1] == QLatin1Char('\n')) ++i;
      ini = i + 1;
    }
  }
  // The text after the last line break, unless the text ended with one (or is empty: one empty line).
  if (ini < n || linhas.isEmpty()) linhas.append(texto.mid(ini));
  return linhas;
}

QStringList CamposDaLinha(const QString& linha, QChar sep) {
  QStringList campos;
  const qsizetype n = linha.size();
  qsizetype i = 0;
  const QChar aspas = QLatin1Char('"');
  for (;;) {
    QString campo;
    // A field is quoted only when its first character is a quote. In ' "x"' the leading space
    // keeps the quotes as text.
    if (i < n && linha[i] == aspas) {
      ++i;
      bool fechou = false;
      while (i < n) {
        if (linha[i] == aspas) {
          // A doubled quote becomes one quote: "a""b" gives a"b.
          if (i + 1 < n && linha[i + 1] == aspas) {
            campo += aspas;
            i += 2;
          } else {
            ++i;
            fechou = true;
            break;
          }
        } else {
          campo += linha[i++];
        }
      }
      // After the closing quote the text up to the separator stays in the field.
      if (fechou)
        while (i < n && linha[i] != sep) campo += linha[i++];
    } else {
      // Unquoted fields run to the next separator. An unclosed quoted field has already consumed
      // the rest of the line in the loop above.
      const qsizetype fim = linha.indexOf(sep, i);
      const qsizetype ate = fim < 0 ? n : fim;
      campo = linha.mid(i, ate - i);
      i = ate;
    }
    campos.append(campo);
    // After a trailing separator the loop runs once more and appends an empty field: "a;" gives
    // "a" and "". An empty line gives one empty field.
    if (i < n && linha[i] == sep) {
      ++i;
      continue;
    }
    break;
  }
  return campos;
}

TExameCsv ExaminarCsv(const QByteArray& bytes, const QSet<QString>& conhecidosIniciais) {
  TExameCsv r;
  // Every line is counted in r.linhas, empty ones included.
  const QStringList linhas = LinhasDoTexto(TextoDoCsv(bytes));
  r.linhas = static_cast<int>(linhas.size());
  QSet<QString> conhecidos = conhecidosIniciais;
  for (int i = 0; i < linhas.size(); ++i) {
    const QString prefixo = QStringLiteral("Linha ") + QString::number(i + 1);
    const QString linha = AparaFim(linhas[i]);
    if (linha.isEmpty()) {
      r.relatorio << prefixo + QStringLiteral(": vazia.");
      r.incompletos = true;
      continue;
    }
    TLinhaImportacao l;
    QString palavra;
    // The semicolon is tried first, so "Silva, Ana;123;G" splits on ";". "Ana,123,G" gives one
    // field by ";" and is then split on ",".
    if (Dividir(linha, QLatin1Char(';'), l))
      palavra = QStringLiteral("semicolon");
    else if (Dividir(linha, QLatin1Char(','), l))
      palavra = QStringLiteral("comma");
    if (palavra.isEmpty()) {
      r.relatorio << prefixo + QStringLiteral(": campos ausentes/vazios ou separador inválido (use ; ou ,).");
      r.incompletos = true;
      continue;
    }
    // Only the first valid line sets separador; later lines may use the other separator.
    if (r.separador == QLatin1String("unknown")) r.separador = palavra;
    // Digits are checked before length: "12.345" is refused as not digits, and 13 digits as too
    // long.
    if (!SoDigitos(l.documento)) {
      r.relatorio << prefixo + QStringLiteral(": documento inválido (não contém apenas números).");
      r.invalidos = true;
      continue;
    }
    if (l.documento.size() > 12) {
      r.relatorio << prefixo + QStringLiteral(": documento inválido (mais de 12 dígitos).");
      r.invalidos = true;
      continue;
    }
    // A known document is reported and flagged but the line still enters validas, so Aceito stays
    // true. Within the file, the second line with a document is the one reported. The caller's set
    // is never changed, since only the copy grows.
    if (conhecidos.contains(l.documento)) {
      r.relatorio << prefixo + QStringLiteral(": documento já cadastrado (") + l.documento + QStringLiteral(").");
      r.jaCadastrados = true;
    } else {
      conhecidos.insert(l.documento);
    }
    r.validas.push_back(std::move(l));
  }
  return r;
}

QSet<QString> DocumentosDaVotacao(qint64 idVotacao) {
  TDtm& d = DtmCriado();
  d.P(QStringLiteral("SELECT documento FROM eleitor WHERE id_votacao = :v"), {{QStringLiteral("v"), idVotacao}});
  QSet<QString> docs;
  while (!d.Query.Eof()) {
    // Stored documents are trimmed, so they match the trimmed documents of the file.
    docs.insert(AparaCsv(d.Query.Field(0).AsString()));
    d.Query.Next();
  }
  d.Query.Close();
  return docs;
}

QStringList LinhasAvisoAtualizacao(const TExameCsv& exame) {
  QStringList l = exame.relatorio;
  l << QString()
    << QStringLiteral("Obs: Os eleitores acima já estão cadastrados e terão nome e grupo atualizados.");
  return l;
}

QStringList LinhasPrevia(const TExameCsv& exame) {
  // With no valid line, the preview shows empty name, document and group.
  const TLinhaImportacao primeira = exame.validas.empty() ? TLinhaImportacao{} : exame.validas.front();
  return {QStringLiteral("Total de linhas: ") + QString::number(exame.linhas),
          QStringLiteral("Sua lista está adequada para continuar. Exemplo da primeira linha:"),
          QStringLiteral("Nome: ") + primeira.nome + QStringLiteral(" | Documento: ") + primeira.documento +
              QStringLiteral(" | Grupo: ") + primeira.grupo};
}

QString GravarRelatorioImportacao(const QString& nomeArquivo, const QStringList& linhas, QString* motivo) {
  // An empty data folder gives the ENOENT reason without trying a write.
  if (PastaDados.isEmpty()) {
    if (motivo) *motivo = LinhaMotivoFalhaArquivo(ENOENT);
    return QString();
  }
  const QString caminho = PastaDados + nomeArquivo;
  QByteArray texto;
  // Every line, the last included, ends with "\n".
  for (const QString& l : linhas) texto += l.toUtf8() + '\n';
  // Voters' names and documents: private to the owner, as everything in the data folder.
  const int erro = GravarArquivoInteiroComMotivo(caminho, texto, kModoArquivoPrivado);
  if (erro != 0) {
    if (motivo) *motivo = LinhaMotivoFalhaArquivo(erro);
    return QString();
  }
  return caminho;
}

int SalvarEleitoresGrupos(qint64 idVotacao, const std::vector<TLinhaImportacao>& linhas) {
  ExigirGruposEmConfiguracao(idVotacao);
  // All rows are checked before any database read. One bad row refuses the whole import with its
  // 1-based position, for example "Linha 3" for the third row.
  for (size_t i = 0; i < linhas.size(); ++i) {
    const TLinhaImportacao& l = linhas[i];
    if (AparaCsv(l.nome).isEmpty() || AparaCsv(l.grupo).isEmpty() || !DocumentoValido(AparaCsv(l.documento)))
      throw ErroRegra(QString(), QStringLiteral("Importação recusada"),
                      QStringLiteral("Linha ") + QString::number(i + 1) + QStringLiteral(" sem nome, grupo ou documento válido"));
  }
  // An empty list returns 0 after the configuration check, touching no table.
  if (linhas.empty()) return 0;

  // Look-ups in memory: the groups by their key (the oldest of equal ones), the voters by document.
  TDtm& d = DtmCriado();
  const TParametros pv{{QStringLiteral("v"), idVotacao}};
  QHash<QString, qint64> grupos;
  // With ORDER BY id_grupo and the first insert kept, equal keys map to the oldest group: "Sala A"
  // (id 4) and "sala a" (id 9) both give 4.
  d.P(QStringLiteral("SELECT id_grupo, nome FROM grupo WHERE id_votacao = :v ORDER BY id_grupo"), pv);
  while (!d.Query.Eof()) {
    const QString chave = ChaveGrupo(d.Query.Field(1).AsString());
    if (!grupos.contains(chave)) grupos.insert(chave, d.Query.Field(0).AsInteger());
    d.Query.Next();
  }
  d.Query.Close();
  QHash<QString, qint64> eleitores;
  // Voters are loaded the same way, with documents trimmed so that the file's trimmed documents
  // find them.
  d.P(QStringLiteral("SELECT id_eleitor, documento FROM eleitor WHERE id_votacao = :v ORDER BY id_eleitor"), pv);
  while (!d.Query.Eof()) {
    const QString doc = AparaCsv(d.Query.Field(1).AsString());
    if (!eleitores.contains(doc)) eleitores.insert(doc, d.Query.Field(0).AsInteger());
    d.Query.Next();
  }
  d.Query.Close();

  NumaTransacao([&] {
    if (!d.Trans.Active()) d.Trans.StartTransaction();
    // The statements are prepared once and rebound for each row. Parameter 1, the election, never
    // changes, so it is bound once here.
    TComando novoGrupo(&d.conec, QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (?1, ?2, 1)"));
    TComando novoEleitor(&d.conec,
                         QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento) VALUES (?1, ?2, ?3, ?4)"));
    TComando mudaEleitor(&d.conec, QStringLiteral("UPDATE eleitor SET nome = ?1, id_grupo = ?2 WHERE id_eleitor = ?3"));
    novoGrupo.Vincular(1, idVotacao);
    novoEleitor.Vincular(1, idVotacao);
    QHash<QString, qint64> porGrafia;
    for (const TLinhaImportacao& l : linhas) {
      // Most rows repeat a spelling already seen: that look-up skips trimming and folding.
      qint64 idGrupo;
      // porGrafia matches the raw spelling exactly. " sala a" and "Sala A" are separate entries,
      // but through the folded key they reach the same id.
      if (auto visto = porGrafia.constFind(l.grupo); visto != porGrafia.constEnd()) {
        idGrupo = visto.value();
      } else {
        const QString grupo = CortarTexto(AparaCsv(l.grupo), 40);
        const QString chave = grupo.toCaseFolded();
        auto g = grupos.constFind(chave);
        if (g == grupos.constEnd()) {
          // A new group takes the trimmed, cut spelling of its first appearance. It enters grupos,
          // so later spellings with the same key reuse it.
          novoGrupo.Vincular(2, grupo);
          novoGrupo.Executar();
          idGrupo = novoGrupo.UltimoIdInserido();
          grupos.insert(chave, idGrupo);
        } else {
          idGrupo = g.value();
        }
        porGrafia.insert(l.grupo, idGrupo);
      }
      const QString nome = CortarTexto(AparaCsv(l.nome), 40);
      const QString doc = AparaCsv(l.documento);
      auto e = eleitores.constFind(doc);
      if (e == eleitores.constEnd()) {
        novoEleitor.Vincular(2, idGrupo);
        novoEleitor.Vincular(3, nome);
        novoEleitor.Vincular(4, doc);
        novoEleitor.Executar();
        // Adding the new voter means a later row with the same document updates that voter. For
        // rows "Ana;1;A" then "Ana B;1;B", one voter remains, named "Ana B", in group B.
        eleitores.insert(doc, novoEleitor.UltimoIdInserido());
      } else {
        mudaEleitor.Vincular(1, nome);
        mudaEleitor.Vincular(2, idGrupo);
        mudaEleitor.Vincular(3, e.value());
        mudaEleitor.Executar();
      }
    }
  });
  // Counts rows, not distinct voters: a repeated document counts each time it appears.
  return static_cast<int>(linhas.size());
}

QString TextoImportacaoConcluida(int registros) {
  return QStringLiteral("Importação concluída. Registros carregados: ") + QString::number(registros);
}
