#pragma once
// Fonts of the documents. The documents register the program's font files themselves, so the same
// text measures and prints the same on every machine, and every font they build names its whole family
// list ("Arial" alone is substituted by Liberation Sans; inside a list it would not be).
#include <QFont>
#include <QString>
#include <QStringList>

// Registers the font files once (later calls do nothing). Number of files registered by the first call.
int RegistrarFontesDocumentos();

// Families of the PDF: "Liberation Sans", "DejaVu Sans", "Symbola" (monochrome emoji a PDF can embed).
QStringList FamiliasPdf();
// Families of the PNG pictures and of every measurement: "Liberation Sans", "DejaVu Sans", "Noto Color Emoji".
QStringList FamiliasPng();
// A document font name as a family list: "Arial" (or blank) is Liberation Sans, any other name goes first.
QStringList FamiliasDaFonte(const QString& fonte, const QStringList& reserva);

// A font with that family list and point size.
QFont FonteDocumento(const QStringList& familias, double pontos, bool negrito = false, bool italico = false);

// The text as the PDF prints it: every character that none of the PDF fonts has becomes "□" (never a
// gap); joiners, variation selectors and other invisible marks are kept as they are.
QString TextoParaPdf(const QString& texto);
