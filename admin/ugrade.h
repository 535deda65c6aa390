#pragma once
// Sorting a grid by a clicked column, with the arrow " ↑" (ascending) or " ↓" (descending) at the end of
// the sorted column's header text; the grid keeps no other sort state.
//
// Every row of the QTableWidget is a data row (the header is the horizontal header). The grid's integer
// property "Tag" picks the typed columns (see TipoColunaGrade in core/usys.h): 1 TabVotacao and
// TabResultado, 2 TabGrupo, 3 TabEleitor, 4 TabConcorrente. Qt's own sorting must stay off.
#include <QString>

class QTableWidget;

// mode 0 toggles (descending when the header holds "↑", else ascending), 1 ascending, 2 descending.
// Nothing unless ehColuna is true and 0 <= coluna < the column count. Whole rows move (hidden columns
// too), by a stable sort of the cell texts of that column (OrdemDasChaves; names in Portuguese order).
void OrdenarGrade(QTableWidget* grade, int coluna, bool ehColuna, int modo);

// The header text of a column without any arrow, trimmed.
QString TituloSemSeta(const QString& titulo);
