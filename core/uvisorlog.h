#pragma once
// The log viewer's work without widgets: the category of the combo's item, the elections that have log
// lines, and the listed lines with each election's number replaced by its title.
#include <QString>
#include <QStringList>
#include <vector>

// Items of Clogcategoria: 0 "Votações" -> category 1 (election lines), 1 "Sistema" -> 0 (system lines),
// nothing selected (-1) -> 2 (all).
int CategoriaLogDoIndice(int indice);

// The text shown when a listing has no line.
inline constexpr const char* kSemRegistrosLog = "Sem registros para o filtro selecionado.";

struct TVotacaoComLog {
  qint64 id = 0;
  QString titulo;
};
// Elections that have log lines, newest first (the entries after "Todas as votações"). Empty on failure.
std::vector<TVotacaoComLog> VotacoesComLog();

// Title of an election; empty for an id of 0 or less, an id with no election, or a failed read.
QString LogTituloVotacaoPorId(qint64 idVotacao);
// In each line, "[Votação <n>]" (n a whole number above 0) becomes "[" + the election's title + "]", or
// "[Votação]" when the election is gone or its title is blank. Other lines stay as they are.
void LogSubstituirOrigemPorTitulo(QStringList& linhas);

// The lines of the viewer: ListarLogs with these filters, titles substituted.
QStringList LinhasDoVisorLog(int categoria, int periodo, qint64 idVotacao, bool tecnico);
