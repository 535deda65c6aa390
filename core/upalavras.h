#pragma once
// Words of a text and the greedy word wrap that the documents and the ballot share: a text is split at
// its blanks, and its lines take as many whole words as fit.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The words of a text: split at every blank (spaces of any kind, tabs, line breaks: what trimmed()
// and simplified() take for blanks) and at control characters; empty words dropped. Quotes and other
// marks stay in their words.
QStringList PalavrasDoTexto(const QString& texto);

// The words of the text in lines: a line takes the next word as long as cabe accepts the longer line.
// A word that does not fit alone stands on a line of its own and is never broken. A blank text gives
// no line. Each line is its words joined by one blank, or with manterBrancos the text as it stands
// from the line's first word to its last (the blanks between them kept); cabe is asked about the line
// in that same form. inicios, when given, gets the position in the text of each line's first word.
QStringList QuebrarEntrePalavras(const QString& texto, const std::function<bool(const QString&)>& cabe,
                                 bool manterBrancos = false, QList<qsizetype>* inicios = nullptr);

// The lines of the text no wider than cabe accepts, its blanks kept: whole words while they fit, and a
// word wider than a line by itself broken into pieces that fit, after a "/" or "-" where one falls in
// the second half of what fits, else after the last character that fits (never inside a character;
// a character wider than the line stands alone), so that nothing is ever cut. Each piece stands on a
// line of its own, or with seguirNoPedaco the last piece of a word begins a line that the next words
// go on filling.
QStringList QuebrarPartindoPalavras(const QString& texto, const std::function<bool(const QString&)>& cabe,
                                    bool seguirNoPedaco = false);
