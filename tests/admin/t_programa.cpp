/*
 * Tests the program's startup helpers: registering the bundled fonts, choosing the Qt platform
 * from the environment, forcing a UTF-8 character type, and catching errors thrown while an event
 * is handled. Ambiente restores an environment variable when it goes out of scope, so the platform
 * test can change QT_QPA_PLATFORM and DISPLAY freely.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <langinfo.h>
#include <stdexcept>
#include <string>

#include "admin/programa.h"
#include "core/uapp.h"
#include "support/apoio.h"

namespace {

// Saves an environment variable and puts it back afterwards.
class Ambiente {
 public:
  // Whether the variable was set is recorded apart from its value, so a variable that was set but
  // empty is put back rather than removed.
  explicit Ambiente(const char* nome) : nome_(nome), tinha_(qEnvironmentVariableIsSet(nome)), valor_(qgetenv(nome)) {}
  ~Ambiente() {
    if (tinha_) qputenv(nome_, valor_);
    else qunsetenv(nome_);
  }

 private:
  const char* nome_;
  bool tinha_;
  QByteArray valor_;
};

TEST(Programa, FontesRegistradasPorArquivo) {
  // The application font is saved here and restored at the end, so later tests keep the font they
  // had.
  const QFont antes = QApplication::font();
  EXPECT_GE(RegistrarFontes(), 1);
  const QFont f = QApplication::font();
  EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans"));
  // Arial stands for Liberation Sans.
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
  QApplication::setFont(antes);
}

TEST(Programa, PrefereXcbComDisplaySemPlataformaEscolhida) {
  // Both guards live for the whole loop, so each case starts from what the previous case left, and
  // the destructors restore the variables once at the end.
  Ambiente plataforma("QT_QPA_PLATFORM"), display("DISPLAY");
  char prog[] = "ciranduvel";
  char opcao[] = "-platform";
  char valor[] = "offscreen";
  char* semOpcao[] = {prog};
  char* comOpcao[] = {prog, opcao, valor};

  struct TCaso {
    const char* display;
    const char* plataforma;  // nullptr = not set
    bool comArgumento;
    const char* esperado;    // nullptr = not set
  };
  // With DISPLAY set and no platform chosen, xcb is set. A platform already set is kept. A
  // -platform argument, or no DISPLAY, leaves the variable unset.
  const TCaso casos[] = {
      {":99", nullptr, false, "xcb"},
      {":99", "wayland", false, "wayland"},
      {":99", nullptr, true, nullptr},
      {nullptr, nullptr, false, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << (c.display ? c.display : "-") << " " << (c.plataforma ? c.plataforma : "-")
                                    << " " << c.comArgumento);
    if (c.display) qputenv("DISPLAY", c.display);
    else qunsetenv("DISPLAY");
    if (c.plataforma) qputenv("QT_QPA_PLATFORM", c.plataforma);
    else qunsetenv("QT_QPA_PLATFORM");
    // The counts 3 and 1 match the sizes of comOpcao and semOpcao.
    if (c.comArgumento) PreferirXcb(3, comOpcao);
    else PreferirXcb(1, semOpcao);
    if (c.esperado) {
      EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.esperado));
    } else {
      EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
  }
}

// Whatever the environment's locale, the program's character type ends UTF-8 (window titles are
// encoded through it), and only the character type changes.
TEST(Programa, CaracteresUtf8QualquerQueSejaOLocale) {
  // The name is copied into a std::string because later setlocale calls may overwrite the buffer
  // it returns.
  const std::string antes = std::setlocale(LC_ALL, nullptr);
  for (const char* inicial : {"C", "POSIX", "C.UTF-8"}) {
    SCOPED_TRACE(inicial);
    ASSERT_TRUE(std::setlocale(LC_ALL, inicial));
    // The numeric category is read before the call and compared afterwards, which shows that only
    // LC_CTYPE changed.
    const std::string outras = std::setlocale(LC_NUMERIC, nullptr);  // "POSIX" reads back as "C"
    const QByteArray escolhido = GarantirCaracteresUtf8();
    EXPECT_EQ(QByteArray(nl_langinfo(CODESET)), QByteArray("UTF-8"));
    EXPECT_EQ(escolhido, QByteArray(std::setlocale(LC_CTYPE, nullptr)));
    if (std::string(inicial) == "C.UTF-8") {
      EXPECT_EQ(escolhido, QByteArray(inicial)) << "a UTF-8 locale is kept";
    }
    for (const int categoria : {LC_NUMERIC, LC_COLLATE, LC_TIME})
      EXPECT_EQ(std::setlocale(categoria, nullptr), outras);
    // The C library now reads "Atenção" as seven characters, the fifth a c with cedilla.
    wchar_t largos[16] = {};
    EXPECT_EQ(std::mbstowcs(largos, "Aten\xC3\xA7\xC3\xA3o", 16), 7u);
    EXPECT_EQ(largos[4], L'\u00E7');
  }
  std::setlocale(LC_ALL, antes.c_str());
}

TEST(Programa, ErroDeUmEventoViraAMensagemPadrao) {
  apoio::DialogosNoTeste dlg;
  bool resultado = true;
  // The thrown message reaches the error dialog, and both the return value and resultado become
  // false.
  EXPECT_FALSE(EntregarProtegido([]() -> bool { throw std::runtime_error("falhou no clique"); }, resultado));
  EXPECT_FALSE(resultado);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("erro"), QStringLiteral("falhou no clique")));

  EXPECT_TRUE(EntregarProtegido([] { return true; }, resultado));
  EXPECT_TRUE(resultado);
  // The count is still 1, so the successful call showed no dialog.
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 1);
}

}  // namespace
