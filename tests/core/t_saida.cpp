/*
 * Checks how document file names are built from cleaned parts, each capped in UTF-8 bytes, with a
 * fixed prefix and the format's extension, and how a missing extension is added. It also checks
 * where output goes and which logo is used, as read from settings in a data folder private to each
 * test. The last three tests write settings with GravarIni and read them back through PastaSaida,
 * PastaDesktop and LogoStream.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "core/uini.h"
#include "core/upastas.h"
#include "core/usaida.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

TEST(NomesDeDocumento, LimpezaDasPartes) {
  const struct {
    const char* texto;
    int max;
    const char* esperado;
  } casos[] = {
      {"Eleição: 9º ano / turma B", 48, "Eleição_9º_ano_turma_B"},
      {"a\"b*c/d:e<f>g?h\\i|j", 0, "a_b_c_d_e_f_g_h_i_j"},
      {"  espaços  nas  pontas  ", 0, "espaços_nas_pontas"},
      {"a   b", 0, "a_b"},
      {"a _ b", 0, "a_b"},
      {"???", 0, "_"},
      {"", 10, ""},
      {"   ", 10, ""},
      {"abcdef", 4, "abcd"},
      {"abcdef", 0, "abcdef"},
      // byte cuts: "ç" and "ã" take two bytes, "€" three, "😀" four
      {"Votação", 5, "Vota"},       // V o t a ç: the cut at 5 falls inside "ç"
      {"Votação", 6, "Votaç"},
      {"a€", 3, "a"},
      {"a€", 4, "a€"},
      {"😀😀", 7, "😀"},
      {"ab😀", 5, "ab"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(LimparParteNomeArquivo(QString::fromUtf8(c.texto), c.max), QString::fromUtf8(c.esperado)) << c.texto;
}

// The parts follow "CRV_" joined by "_". An empty part is dropped with its separator: "   " as
// title leaves "Zeresima" followed by the detail "/" cleaned to "_". Format 0 gives ".pdf", while
// 1 and 7 give ".png". The type is capped at 16 bytes, so "Cartão do eleitor" stops at
// "Cartão_do_eleit": 15 characters, 16 bytes.
TEST(NomesDeDocumento, MontagemComPartesVaziasELimites) {
  const struct {
    const char* tipo;
    const char* titulo;
    const char* detalhe;
    int formato;
    const char* esperado;
  } casos[] = {
      {"Resultado", "Eleição: 9º ano / turma B", "Presidente", 0, "CRV_Resultado_Eleição_9º_ano_turma_B_Presidente.pdf"},
      {"Resultado", "Grêmio", "", 0, "CRV_Resultado_Grêmio.pdf"},
      {"Post", "", "", 1, "CRV_Post.png"},
      {"", "", "", 7, "CRV.png"},
      {"Cartão do eleitor", "T", "", 0, "CRV_Cartão_do_eleit_T.pdf"},  // 16 bytes: "ã" counts two
      {"Zeresima", "   ", "/", 0, "CRV_Zeresima__.pdf"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MontarNomeDocumento(QString::fromUtf8(c.tipo), QString::fromUtf8(c.titulo), QString::fromUtf8(c.detalhe),
                                  c.formato),
              QString::fromUtf8(c.esperado));

  // Three 100-character parts show each cap on its own: 16 bytes for the type, 48 for the title
  // and 32 for the detail.
  const QString longo(100, QLatin1Char('x'));
  const QString nome = MontarNomeDocumento(longo, longo, longo, 0);
  EXPECT_EQ(nome, QStringLiteral("CRV_") + QString(16, QLatin1Char('x')) + QLatin1Char('_') + QString(48, QLatin1Char('x')) +
                      QLatin1Char('_') + QString(32, QLatin1Char('x')) + QStringLiteral(".pdf"));
}

// A name is left alone only when its suffix is the format's own extension, compared without case.
// Any other suffix, a date, a version or another format's extension gets the extension appended. A
// trailing dot is reused rather than doubled.
TEST(NomesDeDocumento, ExtensaoAcrescentadaQuandoFalta) {
  const struct {
    const char* nome;
    int formato;  // -1: "csv"
    const char* esperado;
  } casos[] = {
      {"/tmp/ata", 0, "/tmp/ata.pdf"},
      {"/tmp/ata", 1, "/tmp/ata.png"},
      {"/tmp/ata.pdf", 0, "/tmp/ata.pdf"},
      {"/tmp/ata.PDF", 0, "/tmp/ata.PDF"},
      {"/tmp/ata.Png", 1, "/tmp/ata.Png"},
      {"/tmp/ata.", 0, "/tmp/ata.pdf"},
      {"/tmp/pasta.v2/ata", 1, "/tmp/pasta.v2/ata.png"},
      // A dot inside a name is not a format: a date, a version, another extension.
      {"/tmp/Ata 05.03.2026", 0, "/tmp/Ata 05.03.2026.pdf"},
      {"/tmp/Cartaz v1.2", 1, "/tmp/Cartaz v1.2.png"},
      {"/tmp/Resultados 05.03.2026", -1, "/tmp/Resultados 05.03.2026.csv"},
      {"/tmp/Resultados.CSV", -1, "/tmp/Resultados.CSV"},
      {"/tmp/ata.final", 0, "/tmp/ata.final.pdf"},
      {"/tmp/foto.png", 0, "/tmp/foto.png.pdf"},
      {"/tmp/ata.pdf", 1, "/tmp/ata.pdf.png"},
      {"/tmp/apdf", 0, "/tmp/apdf.pdf"},
  };
  for (const auto& c : casos) {
    const QString nome = QString::fromUtf8(c.nome);
    EXPECT_EQ(c.formato < 0 ? CompletarExtensao(nome, QStringLiteral("csv")) : CompletarExtensao(nome, c.formato),
              QString::fromUtf8(c.esperado))
        << c.nome;
  }
  EXPECT_EQ(CompletarExtensao(QString(), 0), QString());
}

// A private data folder and settings file for each test.
class Saida : public ::testing::Test {
 protected:
  apoio::PastaDadosNoTeste pasta_;
};

// PastaSaida falls back to the desktop when the setting is missing, is the "__desktop__" marker,
// is blank or names a folder that no longer exists. GravarPastaSaida stores the path without its
// trailing slash.
TEST_F(Saida, PastaDeSaidaVoltaAoDesktop) {
  const QString desktop = PastaDesktop();
  ASSERT_FALSE(desktop.isEmpty());
  EXPECT_EQ(PastaSaida(), desktop);  // no setting

  GravarIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), QStringLiteral("__desktop__"));
  EXPECT_EQ(PastaSaida(), desktop);

  const QString outra = apoio::NovaPasta(QStringLiteral("saida"));
  GravarPastaSaida(outra + QLatin1Char('/'));
  EXPECT_EQ(LerIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), QString()), outra);
  EXPECT_EQ(PastaSaida(), outra);

  QDir(outra).removeRecursively();  // the remembered folder was deleted
  EXPECT_EQ(PastaSaida(), desktop);

  GravarIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), QStringLiteral("   "));
  EXPECT_EQ(PastaSaida(), desktop);
}

// Which branch runs depends on the machine: the desktop location is used only when it exists as a
// folder.
TEST_F(Saida, DesktopInexistenteViraHome) {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (QFileInfo(desktop).isDir()) {
    EXPECT_EQ(PastaDesktop(), desktop);
  } else {
    EXPECT_EQ(PastaDesktop(), QDir::homePath());
  }
}

// When the embedded resource cannot be opened, the expected bytes are empty, so the comparison
// still holds.
TEST_F(Saida, LogoPersonalizadoOuInterno) {
  QFile interno(QStringLiteral(":/imagens/logo.png"));
  const QByteArray embutido = interno.open(QIODevice::ReadOnly) ? interno.readAll() : QByteArray();
  EXPECT_EQ(LogoStream(), embutido);  // no setting

  const QString arquivo = PastaDados + QStringLiteral("log.png");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("meu logo");
  f.close();
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), arquivo);
  EXPECT_EQ(LogoStream(), QByteArray("meu logo"));

  QFile::remove(arquivo);  // a custom logo that disappeared falls back quietly
  EXPECT_EQ(LogoStream(), embutido);
}
