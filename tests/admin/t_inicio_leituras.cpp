// The whole start of the program (data module, then the main window and its start-up password) with
// one read of the settings failing, for every read a start makes: a failed read is never "nothing
// stored", so no secret is replaced, the window never opens without its password, and a start either
// reaches the whole window or ends (exit code 1) with the one message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include <QLabel>
#include <QPushButton>

#include "admin/programa.h"
#include "admin/tela_opcoes.h"
#include "admin/tela_votacoes.h"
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
#include "online/ufrases.h"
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
  int codigo = 0;             // the program's exit code when the start ended it (1), else 0
  bool senhaPedida = false;
  qint64 votacoes = -1;       // elections in the database the start opened
  // The window as the start left it: its title, the elections listed, the password button, and the
  // usage event of the run's start recorded.
  QString titulo;
  int listadas = -1;
  QString botaoSenha;
  qint64 sessoes = 0;
};

class InicioComLeituraQueFalha : public ::testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::ConsumirTerminoPedido();
    apoio::NovoXdgData();
  }
  void TearDown() override {
    FalharLeituraIni(0);
    apoio::ConsumirTerminoPedido();
    Atual = TContextoVotacao{};
  }
  // The start as the program body makes it, with the n-th read of the settings failing (0: none).
  TResultadoInicio Iniciar(int falha) {
    TResultadoInicio r;
    dlg.d.linhas.clear();
    apoio::ConsumirTerminoPedido();
    Atual = TContextoVotacao{};
    FalharLeituraIni(falha);
    auto dtm = std::make_unique<TDtm>();
    Dtm = dtm.get();
    dtm->FraseInicio = &FraseDoInicio;  // as the program body starts
    r.dados = Protegido([&] { dtm->DataModuleCreate(); }, "DataModuleCreate");
    if (r.dados && !TerminoPedido()) {
      auto w = std::make_unique<FmainTeste>();
      w->TelaOpcoes->PedirSenha = [&r](const QString& esperada) {
        r.senhaPedida = true;
        return esperada == QLatin1String("4321");
      };
      const bool criada = CriarJanelaPrincipal(*w);
      if (!criada) r.codigo = 1;
      r.janela = criada && !TerminoPedido();
      EXPECT_TRUE(!r.janela || w->SenhaVerificada());
      r.titulo = w->Ltab->text();
      r.listadas = w->TelaVotacoes->RowCount() - 1;
      r.botaoSenha = w->TelaOpcoes->Bsenha->text();
    } else if (!r.dados) {
      r.codigo = 1;
    }
    leituras = LeiturasIni();
    FalharLeituraIni(0);
    if (r.dados) {
      dtm->P(QStringLiteral("SELECT count(*) FROM votacao"));
      r.votacoes = dtm->Query.Field(0).AsInteger();
      dtm->Query.Close();
      dtm->P(QStringLiteral("SELECT count(*) FROM log_bridge WHERE nome_evento = 'sessao_iniciada'"));
      r.sessoes = dtm->Query.Field(0).AsInteger();
      dtm->Query.Close();
    }
    apoio::FecharBanco(dtm);
    QCoreApplication::processEvents();
    apoio::ConsumirTerminoPedido();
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
    EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("Os dados atuais serão guardados")));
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

// Every read of a whole start failing in turn, with and without a start-up password: each start either
// reaches the whole window (the election listed, the Votações screen shown, the password button as
// stored, the run's start recorded) or ends the program with exit code 1 and the one message. Never a
// window that skipped part of its start.
TEST_F(InicioComLeituraQueFalha, CadaLeituraLevaAJanelaInteiraOuEncerra) {
  for (const bool comSenha : {false, true}) {
    SCOPED_TRACE(comSenha ? "com senha" : "sem senha");
    apoio::NovoXdgData();
    ASSERT_TRUE(Iniciar(0).dados);
    {
      std::unique_ptr<TDtm> dtm;
      apoio::AbrirBanco(dtm);
      dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 'Grêmio', 0)"));
      if (comSenha) {
        ASSERT_TRUE(GravarSenhaNova(QStringLiteral("4321")));
      }
      apoio::FecharBanco(dtm);
    }
    const QString config = ArquivoConfig;
    const QString banco = PastaDados + QStringLiteral("data.crv");
    const QByteArray configAntes = Ler(config);
    const QByteArray bancoAntes = Ler(banco);
    const qint64 sessoesAntes = Iniciar(0).sessoes - 1;
    Escrever(config, configAntes);
    Escrever(banco, bancoAntes);

    const TResultadoInicio normal = Iniciar(0);
    ASSERT_TRUE(normal.janela);
    ASSERT_EQ(normal.senhaPedida, comSenha);
    ASSERT_EQ(normal.titulo, QStringLiteral("Votações"));
    ASSERT_EQ(normal.listadas, 1);
    ASSERT_EQ(normal.sessoes, sessoesAntes + 1);
    const int total = leituras;
    const QString botao = comSenha ? QStringLiteral("Remover") : QStringLiteral("Inserir");
    ASSERT_EQ(normal.botaoSenha, botao);

    int paradas = 0;
    for (int n = 1; n <= total + 1; ++n) {
      SCOPED_TRACE(n);
      Escrever(config, configAntes);
      Escrever(banco, bancoAntes);
      const TResultadoInicio r = Iniciar(n);
      if (r.janela) {
        EXPECT_EQ(r.codigo, 0);
        EXPECT_EQ(r.senhaPedida, comSenha);
        EXPECT_EQ(r.titulo, QStringLiteral("Votações"));
        EXPECT_EQ(r.listadas, 1) << "the window opened without its elections";
        EXPECT_EQ(r.botaoSenha, botao);
        EXPECT_EQ(r.sessoes, sessoesAntes + 1);
        EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 0);
      } else {
        ++paradas;
        EXPECT_EQ(r.codigo, 1);
        if (r.dados) {
          EXPECT_EQ(r.sessoes, sessoesAntes) << "a start that ended recorded the run's start";
        }
        EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 1);
        EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("erro"), QString::fromUtf8(kMensagemLeituraIni)));
      }
    }
    EXPECT_GE(paradas, comSenha ? 2 : 1);
  }
}

// A start that ends with the message ("Nada foi alterado") writes nothing: the settings file is as it
// was, byte for byte, the start-up phrase's [Frases] Usadas included. A start that goes on marks its
// phrase as shown (unless that very read failed: then the stored keys stay).
TEST_F(InicioComLeituraQueFalha, InicioQueTerminaNaoGravaNada) {
  ASSERT_TRUE(Iniciar(0).dados);
  {
    std::unique_ptr<TDtm> dtm;
    apoio::AbrirBanco(dtm);
    dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 'Grêmio', 0)"));
    ASSERT_TRUE(GravarSenhaNova(QStringLiteral("4321")));
    apoio::FecharBanco(dtm);
  }
  // Two phrases already shown.
  const QStringList frases = FrasesEmbutidas();
  QStringList usadas{ChaveFrase(frases[0]), ChaveFrase(frases[1])};
  usadas.sort();
  ASSERT_TRUE(GravarIni(QStringLiteral("Frases"), QStringLiteral("Usadas"), usadas.join(QLatin1Char(';'))));
  const QString config = ArquivoConfig;
  const QString banco = PastaDados + QStringLiteral("data.crv");
  const QByteArray configAntes = Ler(config);
  const QByteArray bancoAntes = Ler(banco);
  const auto usadasAgora = [&] {
    return LerValorArquivoIni(config, QStringLiteral("Frases"), QStringLiteral("Usadas"), QString());
  };

  ASSERT_TRUE(Iniciar(0).janela);
  const int total = leituras;
  int terminados = 0, seguiram = 0;
  for (int n = 1; n <= total + 1; ++n) {
    SCOPED_TRACE(n);
    Escrever(config, configAntes);
    Escrever(banco, bancoAntes);
    const TResultadoInicio r = Iniciar(n);
    if (!r.janela) {
      ++terminados;
      EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Nada foi alterado")));
      EXPECT_EQ(Ler(config), configAntes) << "a start that ended wrote to the settings";
      EXPECT_EQ(usadasAgora(), usadas.join(QLatin1Char(';')));
    } else {
      ++seguiram;
      const QStringList agora = usadasAgora().split(QLatin1Char(';'));
      EXPECT_TRUE(agora.size() == 3 || agora == usadas) << qPrintable(agora.join(QLatin1Char(';')));
      for (const QString& k : usadas) EXPECT_TRUE(agora.contains(k));
    }
  }
  EXPECT_GE(terminados, 2);  // at least the key and the password
  EXPECT_GE(seguiram, 1);
}

}  // namespace
