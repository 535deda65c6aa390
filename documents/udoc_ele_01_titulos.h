#pragma once
// The voter cards: nine cards a landscape page, in the Portuguese order of the voters' names.
#include <QString>
#include <QStringList>
#include <vector>

struct TEleitorItem {
  QString nome, documento, grupo;  // trimmed; "—" when blank
};
// The election's voters (of one group when idGrupo > 0) in Portuguese name order.
std::vector<TEleitorItem> CarregarEleitoresDosTitulos(qint64 idVotacao, qint64 idGrupo);

// How a field's text is set: the size that makes it fit the width (2 pt smaller at a time, down to
// half the size) and its lines (two at the smallest size when even that is too wide; a line still too
// wide is cut to fit).
struct TTextoAjustado {
  int Tamanho = 0;
  QStringList Linhas;
};
TTextoAjustado AjustarTextoAoCampo(const QString& texto, int tamanho, double largura);
