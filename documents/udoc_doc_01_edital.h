#pragma once
// The call notice's text helpers.
#include <QString>

struct TCargoEdital {
  qint64 id_cargo = 0;
  QString nome;
  int qtde_win = 1;
  int qtde_votos = 1;
  int repetir = 0;
};

// The voting rules of one position: votes, how many are elected and, with more than one vote, whether
// a candidate may be repeated.
QString RegrasDoCargo(const TCargoEdital& cargo);
// singular when n is 1, else plural.
QString PluralSimples(qint64 n, const QString& singular, const QString& plural);
