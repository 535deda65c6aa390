#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <stdexcept>

#include "admin/programa.h"
#include "support/apoio.h"

namespace {

// Saves an environment variable and puts it back afterwards.
class Ambiente {
 public:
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
    if (c.comArgumento) PreferirXcb(3, comOpcao);
    else PreferirXcb(1, semOpcao);
    if (c.esperado) {
      EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.esperado));
    } else {
      EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
  }
}

TEST(Programa, ErroDeUmEventoViraAMensagemPadrao) {
  apoio::DialogosNoTeste dlg;
  bool resultado = true;
  EXPECT_FALSE(EntregarProtegido([]() -> bool { throw std::runtime_error("falhou no clique"); }, resultado));
  EXPECT_FALSE(resultado);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("erro"), QStringLiteral("falhou no clique")));

  EXPECT_TRUE(EntregarProtegido([] { return true; }, resultado));
  EXPECT_TRUE(resultado);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 1);
}

}  // namespace
