#pragma once
// The display check of the start-up: the program needs a display scale of 100 % and a work area of at
// least the window's design size.
#include <QString>

class QWidget;

// What the check found: the result, and the three lines of the message to show (empty when none).
struct TAvaliacaoTela {
  bool ok = true;
  bool mensagem = false;
  QString l1, l2, l3;
};

// The rule itself, from the measured figures: a scale other than 100 gives the scale message (the size
// is not looked at); else a work area below the minimum gives the size message. A fault makes the
// result false only when strict.
TAvaliacaoTela AvaliarTela(int escala, int largura, int altura, int minLargura, int minAltura, bool estrito);

// The figures of the screen that holds the form (else the primary screen): the scale in percent and
// the work area, or the whole screen when no work area has a positive size.
void MedirTela(const QWidget* form, int& escala, int& largura, int& altura);

// Measures, shows the message of the first fault (Mensagem) and gives the result.
bool VerificarTela(const QWidget* form, int minLargura, int minAltura, bool estrito);
