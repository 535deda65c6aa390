#pragma once
// The voter cards: nine cards a landscape page, in the Portuguese order of the voters' names.
#include <QString>
#include <QStringList>
#include <vector>

#include "documents/ucomponentesrelatorio.h"

struct TEleitorItem {
  QString nome, documento, grupo;  // trimmed; "—" when blank
};
// The election's voters (of one group when idGrupo > 0) in Portuguese name order.
std::vector<TEleitorItem> CarregarEleitoresDosTitulos(qint64 idVotacao, qint64 idGrupo);

// How a field's text is set: AjustarTextoNaLargura in Arial with at most two lines.
TTextoAjustado AjustarTextoAoCampo(const QString& texto, int tamanho, double largura);
