#pragma once
// The results screen's work without widgets: the line naming the chosen groups (measured with the
// label's font), the table as clipboard text and as a CSV file, and the file name proposed for it.
#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

// ---- Groups of the selection panel ---------------------------------------------------------------------

struct TGrupoResultado {
  qint64 id = 0;
  QString nome;
};
// The election's groups by name in Portuguese order (crescente false: the reverse). Raises ErroBanco
// (already shown) on a failed read.
std::vector<TGrupoResultado> GruposDaVotacao(qint64 idVotacao, bool crescente);

// ---- Group line ---------------------------------------------------------------------------------------

inline constexpr const char* kPrefixoGrupos = "GRUPOS SELECIONADOS: ";
inline constexpr const char* kPrefixoTodosGrupos = "SELECIONADO TODOS GRUPOS: ";
inline constexpr const char* kSemGruposEscolhidos = "Selecione os grupos para exibir o resultado";

struct TLinhaGrupos {
  QString legenda;  // the label's caption
  QString dica;     // its hint (empty when there is none)
};
// Names joined for reading: "A"; "A e B"; "A, B e C".
QString JuntarNomesParaLeitura(const QStringList& nomes);
// The line for the label's current caption (names separated by commas, with or without the
// "GRUPOS SELECIONADOS: " prefix), measured with `fonte` against largura - margem; `todos` when every
// group is ticked. The full list is measured after "GRUPOS SELECIONADOS: "; a shortened line is measured
// with the prefix it is shown with ("SELECIONADO TODOS GRUPOS: " when `todos`), so it is never cut.
TLinhaGrupos MontarLinhaGrupos(const QString& legendaAtual, const QFont& fonte, int largura, int margem, bool todos);

// ---- Clipboard and CSV --------------------------------------------------------------------------------

// The table as the grid shows it: the title row and the data rows, every column (the hidden Id too).
struct TTabelaTexto {
  QStringList titulos;
  std::vector<QStringList> linhas;
};

// The weighted table's words in the line naming the groups it counts.
inline constexpr const char* kPesosAplicados = " (pesos dos grupos aplicados)";
// The line naming the groups a copy or a CSV counts, made from their names (never from the label,
// whose caption may be shortened to fit the screen): "GRUPOS SELECIONADOS: " and every name joined
// for reading, followed by kPesosAplicados when the table is weighted; no name: the label's
// "Selecione os grupos para exibir o resultado".
QString LinhaGruposExportada(const QStringList& nomes, bool ponderado);
// The title line the results screen shows in the main window's title bar, whole: "Resultados | " and
// the election's title (the bar itself may hold it fitted, with "…").
QString TituloDaTelaResultados(const QString& tituloVotacao);

// TAB, CR LF, CR and LF each become one blank.
QString LimparCelula(const QString& texto);
// The group line heads the copy and the CSV only when the label is shown and its trimmed caption is
// neither empty nor "GRUPOS:" (compared upper-cased).
bool LinhaGruposNaExportacao(bool visivel, const QString& legenda);
// Clipboard text: the group line (when given, cleaned), the title row and every row, cells joined by
// TAB, each line ended by CR LF.
QString TextoParaClipboard(const QString& linhaGrupos, const TTabelaTexto& t);
// A CSV field: between double quotes (its quotes doubled) when it holds LF, CR, a double quote or ";".
QString CampoCsv(const QString& campo);
// The CSV file's bytes: UTF-8 with a byte-order mark, fields separated by ";", lines ended by CR LF; the
// group line (when given, its line breaks turned into blanks) as one field on the first line.
QByteArray ConteudoCsv(const QString& linhaGrupos, const TTabelaTexto& t);
// "<title> - <position>.csv" with "\" and "/" -> "-", ":" -> " - ", "*?<>|" removed, '"' -> "'", trimmed
// and cut to 120 characters.
QString NomePropostoCsv(const QString& tituloJanela, const QString& cargo);
// Writes the bytes through a temporary file renamed over `caminho` (an older file stays intact on any
// failure). False on failure; `erro` (when given) gets the errno of the failed step, 0 on success.
bool GravarArquivoInteiro(const QString& caminho, const QByteArray& dados, int* erro = nullptr);
