// The shared word wrap: words whole while they fit, a word too wide for a line broken between its
// characters.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "core/upalavras.h"

namespace {

struct CasoQuebra {
  QString texto;
  int cabem;  // characters a line holds
  QStringList linhas;
};

// The lines of each case, broken with or without seguirNoPedaco; a text without blanks comes back whole
// from its pieces.
void ConferirQuebras(bool seguirNoPedaco, std::initializer_list<CasoQuebra> casos) {
  for (const CasoQuebra& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    const auto cabe = [&](const QString& s) { return s.size() <= c.cabem; };
    const QStringList l = QuebrarPartindoPalavras(c.texto, cabe, seguirNoPedaco);
    EXPECT_EQ(l, c.linhas) << l.join(QLatin1Char('|')).toStdString();
    if (!c.texto.contains(QLatin1Char(' '))) {
      EXPECT_EQ(l.join(QString()), c.texto);
    }
  }
}

// Text typed from the page, a link, is broken as it stands: its blanks kept, a word wider than the line
// broken after a "/" or "-" in the second half of what fits, else after the last character that fits,
// never inside a character; its pieces give the text back.
TEST(QuebrarTexto, LinkPartidoComoEsta) {
  ConferirQuebras(false, {
      {QStringLiteral("https://exemplo.org/abc/defghij"), 20,
       {QStringLiteral("https://exemplo.org/"), QStringLiteral("abc/defghij")}},
      {QStringLiteral("https://ab/cdefghijklmnopqrstuvwxyz"), 20,
       {QStringLiteral("https://ab/"), QStringLiteral("cdefghijklmnopqrstuv"), QStringLiteral("wxyz")}},
      {QStringLiteral("eleicao-2026-acompanhamento"), 16, {QStringLiteral("eleicao-2026-"), QStringLiteral("acompanhamento")}},
      // The only mark in the first half: broken where the line is full.
      {QStringLiteral("ab-cdefghijklmnop"), 10, {QStringLiteral("ab-cdefghi"), QStringLiteral("jklmnop")}},
      {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 10,
       {QStringLiteral("abcdefghij"), QStringLiteral("klmnopqrst"), QStringLiteral("uvwxyz")}},
      // Never half of a character: a pair of surrogates, a letter with its combining accent.
      {QStringLiteral("😀😀😀"), 3, {QStringLiteral("😀"), QStringLiteral("😀"), QStringLiteral("😀")}},
      {QStringLiteral("e\u0301e\u0301e\u0301"), 3,
       {QStringLiteral("e\u0301"), QStringLiteral("e\u0301"), QStringLiteral("e\u0301")}},
      // Blanks kept; words that fit stay whole.
      {QStringLiteral("Lista  —  página 1/3"), 100, {QStringLiteral("Lista  —  página 1/3")}},
      {QStringLiteral("Acesse https://a.org/bbbbbbbbbb"), 12,
       {QStringLiteral("Acesse"), QStringLiteral("https://"), QStringLiteral("a.org/"), QStringLiteral("bbbbbbbbbb")}},
      // A line that holds nothing: one character a line.
      {QStringLiteral("ab"), 0, {QStringLiteral("a"), QStringLiteral("b")}},
      {QStringLiteral("   "), 10, {}},
  });
}

// With seguirNoPedaco the last piece of a broken word begins a line that the next words go on filling;
// the lines before it, and a text without a word too wide, are as without it.
TEST(QuebrarTexto, PalavraPartidaSegueComAsSeguintes) {
  ConferirQuebras(true, {
      {QStringLiteral("W WWWWWWWWWWWW WWWW"), 10,
       {QStringLiteral("W"), QStringLiteral("WWWWWWWWWW"), QStringLiteral("WW WWWW")}},
      {QStringLiteral("abcdefghijklmnopqrstuvwxyz ab cd"), 10,
       {QStringLiteral("abcdefghij"), QStringLiteral("klmnopqrst"), QStringLiteral("uvwxyz ab"), QStringLiteral("cd")}},
      // Two words too wide in a row, each broken as it comes; blanks inside a line kept.
      {QStringLiteral("abcdefghijkl  mnopqrstuvwxyz"), 10,
       {QStringLiteral("abcdefghij"), QStringLiteral("kl"), QStringLiteral("mnopqrstuv"), QStringLiteral("wxyz")}},
      {QStringLiteral("abcdefghijkl  m"), 10, {QStringLiteral("abcdefghij"), QStringLiteral("kl  m")}},
      // The last word: its pieces end the text.
      {QStringLiteral("ab abcdefghijklmnopqrstuvwxyz"), 10,
       {QStringLiteral("ab"), QStringLiteral("abcdefghij"), QStringLiteral("klmnopqrst"), QStringLiteral("uvwxyz")}},
      // A character wider than the line stands alone, the next words after it.
      {QStringLiteral("😀 ab"), 1, {QStringLiteral("😀"), QStringLiteral("a"), QStringLiteral("b")}},
      {QStringLiteral("e\u0301e\u0301e\u0301 x"), 4, {QStringLiteral("e\u0301e\u0301"), QStringLiteral("e\u0301 x")}},
      {QStringLiteral("Ana Maria Souza"), 9, {QStringLiteral("Ana Maria"), QStringLiteral("Souza")}},
      {QStringLiteral("   "), 10, {}},
  });
}

}  // namespace
