// The base folders of the data folder, the master key and the instance lock.
#include <gtest/gtest.h>

#include <QByteArray>
#include <map>
#include <optional>
#include <string>

#include "core/plataforma_protetor.h"
#include "core/upastas.h"

namespace {

// Sets the listed variables (a null value unsets one) and puts every one back when it goes.
class AmbienteNoTeste {
 public:
  // The prior state of each name is saved before it is changed. A variable that was unset is kept
  // as nullopt, not as an empty array, because set-but-empty and unset are separate cases in the
  // tests below.
  explicit AmbienteNoTeste(const std::map<std::string, const char*>& valores) {
    for (const auto& [nome, valor] : valores) {
      salvos_[nome] = qEnvironmentVariableIsSet(nome.c_str()) ? std::optional<QByteArray>(qgetenv(nome.c_str()))
                                                               : std::nullopt;
      if (valor) qputenv(nome.c_str(), valor);
      else qunsetenv(nome.c_str());
    }
  }
  // Every name passed to the constructor is restored from the saved map, including one that was
  // already unset.
  ~AmbienteNoTeste() {
    for (const auto& [nome, valor] : salvos_) {
      if (valor) qputenv(nome.c_str(), *valor);
      else qunsetenv(nome.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<QByteArray>> salvos_;
};

// Each case sets only its own base's variable plus HOME. An absolute value gains one trailing
// slash. For the data and state bases, a relative or empty value falls back to HOME with the
// base's default suffix, and without an absolute HOME the result is empty. The runtime base has no
// fallback.
TEST(BaseXdg, SoCaminhosAbsolutosComPadraoDoHome) {
  const struct {
    const char* caso;
    TBaseXdg base;
    const char* variavel;  // value of the base's own variable (nullptr: unset)
    const char* home;
    const char* esperado;
  } casos[] = {
      {"dados dados", TBaseXdg::Dados, "/x/dados", "/casa", "/x/dados/"},
      {"dados com barra", TBaseXdg::Dados, "/x/dados/", "/casa", "/x/dados/"},
      {"dados vazio", TBaseXdg::Dados, "", "/casa", "/casa/.local/share/"},
      {"dados ausente", TBaseXdg::Dados, nullptr, "/casa/", "/casa/.local/share/"},
      {"dados relativo", TBaseXdg::Dados, "dados", "/casa", "/casa/.local/share/"},
      {"dados e home relativos", TBaseXdg::Dados, "dados", "casa", ""},
      {"dados sem home", TBaseXdg::Dados, nullptr, nullptr, ""},
      {"estado", TBaseXdg::Estado, "/x/estado", "/casa", "/x/estado/"},
      {"estado relativo", TBaseXdg::Estado, "./estado", "/casa", "/casa/.local/state/"},
      {"estado home vazio", TBaseXdg::Estado, nullptr, "", ""},
      {"execucao", TBaseXdg::Execucao, "/run/user/1000", "/casa", "/run/user/1000/"},
      {"execucao vazia", TBaseXdg::Execucao, "", "/casa", ""},
      {"execucao relativa", TBaseXdg::Execucao, "run", "/casa", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const char* variavel = c.base == TBaseXdg::Dados    ? "XDG_DATA_HOME"
                           : c.base == TBaseXdg::Estado ? "XDG_STATE_HOME"
                                                        : "XDG_RUNTIME_DIR";
    AmbienteNoTeste amb({{variavel, c.variavel}, {"HOME", c.home}});
    EXPECT_EQ(BaseXdg(c.base).toStdString(), std::string(c.esperado));
  }
}

// Both program folders append the program's folder name to their base, the data folder to the data
// base and the key folder to the state base.
TEST(BaseXdg, PastasDoProgramaUsamAsBases) {
  {
    AmbienteNoTeste amb({{"XDG_DATA_HOME", "/x/d"}, {"XDG_STATE_HOME", "/x/e"}, {"HOME", "/casa"}});
    EXPECT_EQ(CalcularPastaDados().toStdString(), "/x/d/Ciranduvel/");
    EXPECT_EQ(protetor::PastaChaveMestra().toStdString(), "/x/e/Ciranduvel/");
  }
  {
    // With every base and HOME relative, there is no base to build on, and both folders come back
    // empty.
    AmbienteNoTeste amb({{"XDG_DATA_HOME", "rel"}, {"XDG_STATE_HOME", "rel"}, {"HOME", "rel"}});
    EXPECT_TRUE(CalcularPastaDados().isEmpty());
    EXPECT_TRUE(protetor::PastaChaveMestra().isEmpty());
  }
}

}  // namespace
