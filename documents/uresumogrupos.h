#pragma once
// Texts of the results document's summary that its tests check one by one.
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <utility>

// "00:00" for 0 or less, else hours and minutes as "%02d:%02d" (hours may pass 99).
QString FormatarDuracaoHoras(qint64 segundos);
// Every trophy becomes a star; runs of blanks shrink to one; trimmed.
QString LimparTextoResultado(const QString& texto);
// A "Grupos: a, b, c" line fitted into at most 3 lines of Arial 9 wrapped at largura mm: the names
// that do not fit are counted at the end as ", (+N)". Gives the text and its line count.
std::pair<QString, int> ResumirGrupos(const QString& texto, double largura);
// The names of the groups of a comma-separated id list, joined with ", " (the id when the group has no
// name or no row). Raises ErroBanco (already shown) when a read fails.
QString NomesDosGrupos(const QString& ids);
// A flag read from a column value: integers (not 0), booleans, and the texts 1/true/sim/s/on and
// 0/false/nao/não/n/off or a whole number. Empty when the value gives no answer.
std::pair<bool, bool> LerBooleano(const QVariant& v);  // {found, value}
// The attendance list's groups line: the same fitting, where every comma item counts (blank ones too)
// and a blank line reads "---".
std::pair<QString, int> AjustarLinhaGrupos(const QString& texto, double largura);
