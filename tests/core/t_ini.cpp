#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <thread>
#include <vector>

#include "core/uini.h"
#include "core/upastas.h"
#include "support/apoio.h"

namespace {

class ConfigIni : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = apoio::NovaPasta(QStringLiteral("ini"));
    ArquivoConfig = pasta + QStringLiteral("/config.ini");
  }
  void TearDown() override { ArquivoConfig.clear(); }
  QByteArray Conteudo() const {
    QFile f(ArquivoConfig);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString pasta;
};

TEST_F(ConfigIni, GravaELeDeVoltaTextosComAcentoIgualEVirgula) {
  struct Caso {
    const char* secao;
    const char* chave;
    const char* valor;
  } casos[] = {
      {"Sistema", "Logo", "/home/usuária/Imagens/logotipo da escola.png"},
      {"Bridge", "InstallId", "a=b=c"},
      {"Frases", "Usadas", "1,2,3,10"},
      {"Seguranca", "DBKey", "AQID+/9w=="},
      {"Sistema", "Intervalo", "0"},
  };
  for (const auto& c : casos) GravarIni(c.secao, c.chave, QString::fromUtf8(c.valor));
  for (const auto& c : casos)
    EXPECT_EQ(LerIni(c.secao, c.chave, QStringLiteral("padrão")), QString::fromUtf8(c.valor)) << c.chave;
  // The file is plain "key=value" text without a byte-order mark, and no temporary file is left.
  const QByteArray bruto = Conteudo();
  EXPECT_FALSE(bruto.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bruto.contains("[Sistema]"));
  EXPECT_TRUE(bruto.contains("Intervalo=0"));
  EXPECT_FALSE(QFile::exists(ArquivoConfig + QStringLiteral(".tmp")));
}

TEST_F(ConfigIni, ChaveAusenteOuArquivoAusenteDaOPadrao) {
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("x")), QStringLiteral("x"));
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("1"));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), QString());
  EXPECT_EQ(LerIni(QStringLiteral("Outra"), QStringLiteral("Novidades"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(ConfigIni, SobrescreverMantemAsOutrasChaves) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("0"));
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("1"));
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("3"));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QString()), QStringLiteral("3"));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QString()), QStringLiteral("1"));
}

TEST_F(ConfigIni, SemCaminhoNadaLeNemGravaENaoLanca) {
  ArquivoConfig.clear();
  EXPECT_NO_THROW(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("v")));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
}

TEST_F(ConfigIni, ArquivoSomenteLeituraNaoEAlteradoENaoLanca) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("antes"));
  const QByteArray antes = Conteudo();
  ASSERT_TRUE(QFile::setPermissions(ArquivoConfig, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  EXPECT_NO_THROW(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("depois")));
  EXPECT_EQ(Conteudo(), antes);
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), QStringLiteral("antes"));
  QFile::setPermissions(ArquivoConfig, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ConfigIni, LeituraDeArquivoIlegivelDaOPadrao) {
  // A folder where the file should be: every read fails and gives the default.
  QDir().mkpath(ArquivoConfig);
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_NO_THROW(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("v")));
}

TEST_F(ConfigIni, DuasThreadsGravandoNaoPerdemValores) {
  constexpr int kPorThread = 40;
  auto escrever = [](const char* secao) {
    for (int i = 0; i < kPorThread; ++i)
      GravarIni(QString::fromLatin1(secao), QStringLiteral("k%1").arg(i), QStringLiteral("v%1").arg(i));
  };
  std::thread a(escrever, "Frases");
  std::thread b(escrever, "Bridge");
  a.join();
  b.join();
  for (const char* s : {"Frases", "Bridge"})
    for (int i = 0; i < kPorThread; ++i)
      EXPECT_EQ(LerIni(QString::fromLatin1(s), QStringLiteral("k%1").arg(i), QString()), QStringLiteral("v%1").arg(i));
}

TEST(MontarEventoIni, FormatoDoTextoTecnico) {
  struct Caso {
    const char* codigo;
    const char* detalhe;
    const char* esperado;
  } casos[] = {
      {"ini.read_fail", "motivo=arquivoini_vazio",
       "ini.read_fail | secao=Sistema chave=Logo motivo=arquivoini_vazio"},
      {"ini.write_fail", "", "ini.write_fail | secao=Sistema chave=Logo"},
      {"", "x", "ini.evento | secao=Sistema chave=Logo x"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MontarEventoIni(QString::fromUtf8(c.codigo), QStringLiteral("Sistema"), QStringLiteral("Logo"),
                              QString::fromUtf8(c.detalhe)),
              QString::fromUtf8(c.esperado));
}

}  // namespace
