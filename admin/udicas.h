#pragma once
// Hints (tooltips) of the main window's controls, kept in one catalogue keyed by control name.
#include <QString>
#include <span>

class QWidget;

// One catalogue entry: the control's objectName and its hint, both UTF-8.
struct TDica {
  const char* controle;
  const char* dica;
};

// The whole catalogue, in its reading order. Several controls may share a text.
std::span<const TDica> CatalogoDicas();

// Hint of the control with that name: the name is trimmed and compared without regard to letter case.
// A name not in the catalogue gives an empty text.
QString DicaDoControle(const QString& nome);

// Gives every widget below raiz, at any depth, the catalogue's hint for its objectName as its tooltip.
// Widgets with no entry keep the tooltip they were built with (if any). Qt shows a widget's tooltip
// whenever it is not empty, so setting the text is all it takes to show the hint.
void AplicarDicas(QWidget* raiz);
