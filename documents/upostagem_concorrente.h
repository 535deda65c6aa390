#pragma once
// The candidate post's number size.
#include <QString>

// Font size of the candidate's number in a box of that width (mm): by its length, then 2 points
// smaller at a time while it is drawn wider than the box less 3 mm, never below 70.
int TamanhoNumero(const QString& numero, double largura);
