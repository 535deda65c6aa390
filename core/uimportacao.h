#pragma once
// Voter import from a spreadsheet's CSV file: one voter a line, name, document and group separated by
// ";" or ",". Reading and checking are one function of the file's bytes and the documents the election
// already has (ExaminarCsv); storing the checked rows is one transaction (SalvarEleitoresGrupos).
//
// The file: a leading UTF-8 byte-order mark is dropped; the rest is UTF-8 when it is valid UTF-8, else
// Windows-1252. CR LF, LF and a lone CR end a line; a final line break adds no line; a file with no text
// is one empty line. A field is quoted only when it starts with a double quote; "" inside is one quote;
// after the closing quote the text up to the next separator stays in the field; an unclosed quote runs
// to the end of the line. Fields after the third are ignored.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// One voter of the file: name and group trimmed and cut to 40 characters, the document trimmed.
struct TLinhaImportacao {
  QString nome, documento, grupo;
};

// What the check found.
struct TExameCsv {
  int linhas = 0;                          // lines of the file
  std::vector<TLinhaImportacao> validas;   // the valid lines in file order (every line when Aceito())
  QStringList relatorio;                   // "Linha n: ..." in file order
  bool incompletos = false;                // an empty line or one that does not split
  bool invalidos = false;                  // a document that is not 1 to 12 digits
  bool jaCadastrados = false;              // a document the election (or an earlier line) has
  QString separador = QStringLiteral("unknown");  // "semicolon" or "comma": the split of the first valid line

  bool Aceito() const { return !incompletos && !invalidos; }
  int TiposDeErro() const { return (incompletos ? 1 : 0) + (invalidos ? 1 : 0); }
  // "incompletos;" and/or "invalidos;", in that order.
  QString MotivoRecusa() const;
};

// The file's text (byte-order mark, UTF-8 or Windows-1252 as above).
QString TextoDoCsv(const QByteArray& bytes);
// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool Utf8Valido(const QByteArray& bytes);
// Windows-1252 to text; the five unassigned bytes keep their own code point.
QString TextoWindows1252(const QByteArray& bytes);
// The lines of a text, as above.
QStringList LinhasDoTexto(const QString& texto);
// The fields of one line split by the separator, with the quoting rules above.
QStringList CamposDaLinha(const QString& linha, QChar separador);
// Removes blanks and control characters from both ends.
QString AparaCsv(const QString& texto);

// Checks every line of the file against the documents already known (the election's documents).
TExameCsv ExaminarCsv(const QByteArray& bytes, const QSet<QString>& conhecidos);
// Every document of the election's voters, trimmed.
QSet<QString> DocumentosDaVotacao(qint64 idVotacao);

// The report lines of the update warning file: the report, an empty line and the closing note.
QStringList LinhasAvisoAtualizacao(const TExameCsv& exame);
// The three lines of the preview message of the first voter.
QStringList LinhasPrevia(const TExameCsv& exame);
// Writes the lines (one a line, UTF-8) to that file name in the data folder, replacing it; the full
// path, or empty when it could not be written (`motivo`, when given, then gets the "Motivo: ..." line).
QString GravarRelatorioImportacao(const QString& nomeArquivo, const QStringList& linhas, QString* motivo = nullptr);

// Stores the rows into the election in one transaction, all or nothing. Groups match after trimming
// with letter case ignored (Unicode folding): an existing group keeps its name (the oldest of equal
// ones); a new one is created once, as first spelled, with weight 1. A known document updates that
// voter's name and group (the document stays); any other is a new voter. Refused (ErroRegra) outside
// configuration or for a row that is not a valid voter; returns the number of rows stored.
int SalvarEleitoresGrupos(qint64 idVotacao, const std::vector<TLinhaImportacao>& linhas);
// The message after storing.
QString TextoImportacaoConcluida(int registros);
