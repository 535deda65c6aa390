#pragma once
// Form-building helpers every administration screen uses: buttons, fields and labels of the
// program's look, grids with the screens' row numbers (row 1 is the first data row, 0 the title
// row) and their hidden id cells, and the display of a refused change.
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <initializer_list>

class ErroRegra;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// A button of the program's look (standard style, icon in its dark-text state).
QPushButton* CriarBotao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w, int h);
// A label and a one-line field (height 28, at most max characters, kept by LimitarCampoInteiro) named
// as the control.
QLabel* CriarRotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w, int h);
QLineEdit* CriarCampo(QWidget* pai, const char* nome, int x, int y, int w, int max);
void RotulosEmNegrito(std::initializer_list<QLabel*> rotulos);
// A field whose limit of max UTF-16 units is kept between whole characters (grapheme clusters). What
// an edit puts in is known from the cursor and the selection the field had before it: the text outside
// it never changes, and what is typed or pasted past the limit is cut before the first character that
// does not fit whole, never inside one (an emoji or a letter with its accent); the field says so at
// once beside it (AvisoLimiteCaracteres). The cut edit is one undo step of the field, as any other:
// Ctrl+Z takes it back to what it held before. With aoPassar, an edit past the limit is refused whole
// instead (the field keeps its text and its undo history) and aoPassar runs once. Called again on the
// same field, the new limit and aoPassar replace the old ones. The field's validator is the limit's.
void LimitarCampoInteiro(QLineEdit* campo, int max, std::function<void()> aoPassar = {});
// A field of digits 0-9: an edit that puts in anything else (a space, a sign, a dot) or goes past max
// digits is refused whole (a longer number is never cut to a different one), with AvisoApenasDigitos
// or AvisoLimiteDigitos beside the field, or aoRecusar instead of the note. Called again, the new limit
// replaces the old one.
void LimitarCampoNumero(QLineEdit* campo, int max, std::function<void()> aoRecusar = {});
// The limit set by LimitarCampoInteiro or LimitarCampoNumero, else the widget's own.
int LimiteDoCampo(const QLineEdit* campo);
// A short note shown beside the field, without a box, on the field's own screen (the page of the main
// window's panels, or the field's window): it goes away by itself after a few seconds, at the field's
// next edit that fits, and as soon as the field or its screen is hidden.
void MostrarAvisoDoCampo(QLineEdit* campo, const QString& texto);
// The note shown beside the field, nullptr when it never showed one.
QLabel* AvisoDoCampo(const QLineEdit* campo);
QString AvisoLimiteCaracteres(int max);
QString AvisoLimiteDigitos(int max);
QString AvisoApenasDigitos();

// Empties every cell and leaves the grid without data rows (its header stays).
void ZeraTab(QTableWidget* grade);
// Row selection, no editing, no Qt sorting, column widths (0 = hidden; the last visible column fills
// the row) and a header that stays readable while the grid is disabled.
void ConfigurarGrade(QTableWidget* grade, std::initializer_list<int> larguras);
// A cell shows a text and may carry a typed value (an id, a status, a colour, a count) that the
// screens decide on; its text is only for the eye.
QString TextoCelula(const QTableWidget* grade, int coluna, int linha);
void DefinirCelula(QTableWidget* grade, int coluna, int linha, const QString& texto, const QVariant& dado = {});
QVariant DadoCelula(const QTableWidget* grade, int coluna, int linha);
// A cell showing a number and carrying it.
void DefinirCelulaNumero(QTableWidget* grade, int coluna, int linha, qint64 n);
// The id carried by a (hidden) cell, 0 when the row or the cell holds none.
qint64 IdDaCelula(const QTableWidget* grade, int coluna, int linha);
// Swaps two data rows whole, texts and values.
void TrocarLinhasDaGrade(QTableWidget* grade, int a, int b);
int LinhasDaGrade(const QTableWidget* grade);              // data rows + 1
int LinhaAtualDaGrade(const QTableWidget* grade);          // 0 when none
void DefinirLinhaDaGrade(QTableWidget* grade, int linha);  // rows outside 1 .. data rows are ignored
// The first data row whose id cell holds id, -1 when none.
int LinhaDoId(const QTableWidget* grade, int coluna, qint64 id);

// Shows a refused change and puts the focus on its field, the one of campos named as the rule says.
void MostrarErroRegra(const ErroRegra& e, std::initializer_list<QWidget*> campos = {});
