// The whole start of the program (data module, then the main window and its start-up password) with
// one read of the settings failing, for every read a start makes: a failed read is never "nothing
// stored", so no secret is replaced and the window never opens without its password.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include "admin/programa.h"
#include "admin/tela_opcoes.h"
#include "admin/umain.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uini.h"
#include "core/uinstancia.h"
#include "core/uopcoes.h"
#include "core/upastas.h"
#include "online/ubridge.h"
#include "online/ubridgelog.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

namespace {

class FmainTeste : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
};

struct TResultadoInicio {
  bool dados = false;         // the data module started
  bool janela = false;        // the window would show, its password answered
  bool senhaPedida = false;
  qint64 votacoes = -1;       // elections in the database the start opened
};

class InicioComLeituraQueFalha : public ::testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    LimparTerminoPedido();
    apoio::NovoXdgData();
  }
  void TearDown() override {
    FalharLeituraIni(0);
    LimparTerminoPedido();
    Atual = TContextoVotacao{};
  }
  // The start as the program body makes it, with the n-th read of the settings failing (0: none).
  TResultadoInicio Iniciar(int falha) {
    TResultadoInicio r;
    dlg.d.linhas.clear();
    LimparTerminoPedido();
    Atual = TContextoVotacao{};
    FalharLeituraIni(falha);
    auto dtm = std::make_unique<TDtm>();
    Dtm = dtm.get();
    r.dados = Protegido([&] { dtm->DataModuleCreate(); }, "DataModuleCreate");
    if (r.dados && !TerminoPedido()) {
      auto w = std::make_unique<FmainTeste>();
      w->TelaOpcoes->PedirSenha = [&r](const QString& esperada) {
        r.senhaPedida = true;
        return esperada == QLatin1String("4321");
      };
      r.janela = CriarJanelaPrincipal(*w) && !TerminoPedido();
      EXPECT_TRUE(!r.janela || w->SenhaVerificada());
    }
    leituras = LeiturasIni();
    FalharLeituraIni(0);
    if (r.dados) {
      dtm->P(QStringLiteral("SELECT count(*) FROM votacao"));
      r.votacoes = dtm->Query.Field(0).AsInteger();
      dtm->Query.Close();
    }
    apoio::FecharBanco(dtm);
    QCoreApplication::processEvents();
    LimparTerminoPedido();
    return r;
  }
  // The stored secrets and ids, read straight from the file.
  QStringList Guardados() const {
    QStringList r;
    for (const auto& [secao, chave] :
         {std::pair{"Seguranca", "DBKey"}, std::pair{"Seguranca", "BridgeLog_HMACSecretProtected"},
          std::pair{"Bridge", "InstallId"}, std::pair{"Sistema", "Senha"}})
      r << LerValorArquivoIni(ArquivoConfig, QString::fromLatin1(secao), QString::fromLatin1(chave), QString());
    return r;
  }
  static QByteArray Ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Escrever(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
  }

  apoio::DialogosNoTeste dlg;
  int leituras = 0;
};

TEST_F(InicioComLeituraQueFalha, NuncaTrocaSegredoNemAbreSemASenha) {
  // An installation in use: its key, password, signing secret and id stored, one election.
  ASSERT_TRUE(Iniciar(0).dados);
  {
    std::unique_ptr<TDtm> dtm;
    apoio::AbrirBanco(dtm);
    dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 'Grêmio', 0)"));
    ASSERT_TRUE(GravarSenhaNova(QStringLiteral("4321")));
    QByteArray segredo;
    ASSERT_TRUE(BridgeLog_Segredo(segredo));
    ASSERT_FALSE(ObterInstallId().isEmpty());
    apoio::FecharBanco(dtm);
  }
  const QStringList guardados = Guardados();
  for (const QString& g : guardados) ASSERT_FALSE(g.isEmpty());
  const QString config = ArquivoConfig;
  const QString banco = PastaDados + QStringLiteral("data.crv");
  const QByteArray configAntes = Ler(config);
  const QByteArray bancoAntes = Ler(banco);

  const TResultadoInicio normal = Iniciar(0);
  ASSERT_TRUE(normal.janela);
  ASSERT_TRUE(normal.senhaPedida);
  const int total = leituras;
  ASSERT_GE(total, 5);

  int paradas = 0;
  for (int n = 1; n <= total; ++n) {
    SCOPED_TRACE(n);
    Escrever(config, configAntes);
    Escrever(banco, bancoAntes);
    const TResultadoInicio r = Iniciar(n);
    EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("APAGAR")));
    if (r.janela) {
      EXPECT_TRUE(r.senhaPedida) << "the window opened without its password";
    } else {
      ++paradas;
      EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 1);
      EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("erro"), QString::fromUtf8(kMensagemLeituraIni)));
      if (!r.dados) {
        EXPECT_EQ(Ler(config), configAntes);
        EXPECT_EQ(Ler(banco), bancoAntes);
      }
    }
    EXPECT_EQ(Guardados(), guardados);
    const TResultadoInicio depois = Iniciar(0);
    EXPECT_TRUE(depois.janela);
    EXPECT_EQ(depois.votacoes, 1) << "the next start opens the same database";
    EXPECT_EQ(Guardados(), guardados);
  }
  EXPECT_GE(paradas, 2);  // at least the key and the password
}

}  // namespace
