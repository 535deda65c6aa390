/*
 * Tests the settings-file functions, which read and write the INI file at the path held in the
 * global ArquivoConfig, set by the fixture to a fresh folder for each test. GravarIni writes one
 * key, returns whether it succeeded and never throws. Reads come in three forms: LerIni with a
 * default, LerIniEstado reporting read, absent or failed, and LerIniObrigatorio, which throws
 * ErroLeituraIni when the read fails. FalharLeituraIni and FalharGravacaoIni arm a failure at the
 * n-th read or write, and 0 disarms them, so every test that arms one also resets it. The tests
 * also cover concurrent writers, rejected line breaks, file permissions and links.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/uini.h"
#include "core/upastas.h"
#include "support/apoio.h"

namespace {

class ConfigIni : public ::testing::Test {
 protected:
  // Each test gets a new folder and points the global ArquivoConfig at config.ini inside it;
  // TearDown empties the path so nothing afterwards writes there.
  void SetUp() override {
    pasta = apoio::NovaPasta(QStringLiteral("ini"));
    ArquivoConfig = pasta + QStringLiteral("/config.ini");
  }
  void TearDown() override { ArquivoConfig.clear(); }
  // Raw bytes of the file, empty when it cannot be opened, so a missing file and an empty one look
  // the same here.
  QByteArray Conteudo() const {
    QFile f(ArquivoConfig);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString pasta;
};

// Values with accents, spaces, '=' signs, commas, '+' and '/' must come back exactly as written.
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
  // All writes come before any read, so each later section's write must leave earlier ones intact.
  for (const auto& c : casos) GravarIni(c.secao, c.chave, QString::fromUtf8(c.valor));
  for (const auto& c : casos)
    EXPECT_EQ(LerIni(c.secao, c.chave, QStringLiteral("padrão")), QString::fromUtf8(c.valor)) << c.chave;
  // The file is plain "key=value" text without a byte-order mark, and no temporary file is left.
  const QByteArray bruto = Conteudo();
  EXPECT_FALSE(bruto.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bruto.contains("[Sistema]"));
  EXPECT_TRUE(bruto.contains("Intervalo=0"));
  // Only config.ini is in the folder, so the writes left no temporary file.
  EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("config.ini")});
}

// The default is returned for a missing file, a missing key in an existing section, and a missing
// section whose key exists elsewhere.
TEST_F(ConfigIni, ChaveAusenteOuArquivoAusenteDaOPadrao) {
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("x")), QStringLiteral("x"));
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("1"));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), QString());
  EXPECT_EQ(LerIni(QStringLiteral("Outra"), QStringLiteral("Novidades"), QStringLiteral("d")), QStringLiteral("d"));
}

// Rewriting one key keeps its neighbour in the same section.
TEST_F(ConfigIni, SobrescreverMantemAsOutrasChaves) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("0"));
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("1"));
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("3"));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QString()), QStringLiteral("3"));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QString()), QStringLiteral("1"));
}

// With an empty path, writes and reads do nothing, throw nothing and create no file.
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
  // The write fails quietly: no exception, the same bytes on disk, and the old value still read.
  EXPECT_NO_THROW(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("depois")));
  EXPECT_EQ(Conteudo(), antes);
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), QStringLiteral("antes"));
  // Write permission is given back at the end of the test.
  QFile::setPermissions(ArquivoConfig, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ConfigIni, LeituraDeArquivoIlegivelDaOPadrao) {
  // A folder where the file should be: every read fails and gives the default.
  QDir().mkpath(ArquivoConfig);
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_NO_THROW(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("v")));
}

TEST_F(ConfigIni, DuasThreadsGravandoNaoPerdemValores) {
  // Two threads each write 40 keys to their own section. Since each write rewrites the whole file,
  // unsynchronized writers could drop each other's keys, so all 80 must be read back.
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

// What a read finds: the value, nothing stored (file, section or key missing, each its own case), or
// a failed read (the failure point, unparseable content, a folder in the file's place), which never
// passes for "nothing stored".
TEST_F(ConfigIni, LeituraDizSeOValorEstaAusenteOuSeALeituraFalhou) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    TLeituraIni esperado;
    const char* valor;
  };
  const auto escrever = [this](const QByteArray& conteudo) {
    QFile f(ArquivoConfig);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
  };
  const Caso casos[] = {
      {"valor guardado", [&] { escrever("[Seguranca]\nDBKey=abc\n"); }, TLeituraIni::Lido, "abc"},
      {"valor vazio guardado", [&] { escrever("[Seguranca]\nDBKey=\n"); }, TLeituraIni::Lido, ""},
      {"arquivo ausente", [&] { QFile::remove(ArquivoConfig); }, TLeituraIni::Ausente, ""},
      {"seção ausente", [&] { escrever("[Sistema]\nLogo=x\n"); }, TLeituraIni::Ausente, ""},
      {"chave ausente", [&] { escrever("[Seguranca]\nOutra=1\n"); }, TLeituraIni::Ausente, ""},
      {"falha de leitura",
       [&] {
         escrever("[Seguranca]\nDBKey=abc\n");
         // Arms the failure for the next read, the one LerIniEstado makes.
         FalharLeituraIni(1);
       },
       TLeituraIni::Falhou, ""},
      {"pasta no lugar do arquivo",
       [&] {
         QFile::remove(ArquivoConfig);
         QDir().mkpath(ArquivoConfig);
       },
       TLeituraIni::Falhou, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removes a folder left at the path by an earlier case. A plain file there is instead
    // overwritten or removed by the next preparation.
    QDir(ArquivoConfig).removeRecursively();
    c.preparar();
    // Starts with garbage, so each case also shows that an absent or failed read leaves the value
    // empty.
    QString valor = QStringLiteral("lixo");
    EXPECT_EQ(LerIniEstado(QStringLiteral("Seguranca"), QStringLiteral("DBKey"), valor), c.esperado);
    EXPECT_EQ(valor, QString::fromUtf8(c.valor));
    // Disarmed after each case so the failure point never carries into the next one.
    FalharLeituraIni(0);
  }
  // The failure point hits only the chosen read; the ones before and after it read normally.
  QDir(ArquivoConfig).removeRecursively();
  escrever("[Seguranca]\nDBKey=abc\n");
  // With the second read armed, the first LerIniObrigatorio succeeds, the second throws, and the
  // third read, through LerIni, gets the stored value again.
  FalharLeituraIni(2);
  EXPECT_EQ(LerIniObrigatorio(QStringLiteral("Seguranca"), QStringLiteral("DBKey")), QStringLiteral("abc"));
  EXPECT_THROW(LerIniObrigatorio(QStringLiteral("Seguranca"), QStringLiteral("DBKey")), ErroLeituraIni);
  EXPECT_EQ(LerIni(QStringLiteral("Seguranca"), QStringLiteral("DBKey"), QStringLiteral("d")), QStringLiteral("abc"));
  // Reads from the earlier cases are not included in this count of 3.
  EXPECT_EQ(LeiturasIni(), 3);
  FalharLeituraIni(0);
}

// A line break or NUL in what is written would make lines of its own: a value from outside holding
// "\n[Sistema]\nSenha=" would clear the start-up password at the next read. Nothing is written and
// the write says it failed.
TEST_F(ConfigIni, QuebraDeLinhaOuNulNuncaChegaAoArquivo) {
  // Both values are written first, so any injected line reaching the file would change what is
  // read at the end.
  ASSERT_TRUE(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Senha"), QStringLiteral("protegida")));
  ASSERT_TRUE(GravarIni(QStringLiteral("Seguranca"), QStringLiteral("DBKey"), QStringLiteral("chave")));
  const QByteArray antes = Conteudo();
  struct Caso {
    const char* secao;
    const char* chave;
    QString valor;
  };
  // Line breaks (\n and \r) and a NUL are tried in values, in a key and in a section name.
  const Caso casos[] = {
      {"Frases", "RemoteHash", QStringLiteral("h2\n[Sistema]\nSenha=")},
      {"Atualizacao", "TamanhoMb", QStringLiteral("1\n[Seguranca]\nDBKey=")},
      {"Atualizacao", "VersaoNova", QStringLiteral("2.0\r[Sistema]\rSenha=")},
      {"Atualizacao", "Sha256", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")},
      {"Frases", "Usadas\n[Sistema]\nSenha", QStringLiteral("1")},
      {"Frases]\n[Sistema", "Senha", QStringLiteral("")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.chave);
    // GravarIni reports failure and leaves the file byte for byte as before.
    EXPECT_FALSE(GravarIni(QString::fromUtf8(c.secao), QString::fromUtf8(c.chave), c.valor));
    EXPECT_EQ(Conteudo(), antes);
    // GravarArquivoIni, by contrast, throws std::runtime_error and creates no file.
    EXPECT_THROW(GravarArquivoIni(pasta + QStringLiteral("/estado.ini"), QString::fromUtf8(c.secao),
                                  {{QString::fromUtf8(c.chave), c.valor}}),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/estado.ini")));
  }
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Senha"), QString()), QStringLiteral("protegida"));
  EXPECT_EQ(LerIni(QStringLiteral("Seguranca"), QStringLiteral("DBKey"), QString()), QStringLiteral("chave"));
}

// The settings file goes through the one whole-file writer: never through a link (a link of its name is
// replaced by the file, what it pointed to left as it was), private (0600) under the usual umask even
// after someone opened it to others or to its owner's execution, a name of the writer's own for the
// temporary file (a file called "config.ini.tmp" is nobody's business), a failed write (the failure
// point) leaves the old file, and no temporary is left.
TEST_F(ConfigIni, GravadoPeloGravadorUnicoSemSeguirLinkEPrivado) {
  const mode_t mascara = ::umask(022);
  // A file outside the settings folder, the target in the link case.
  const QString alvo = apoio::NovaPasta(QStringLiteral("fora")) + QStringLiteral("/alvo.txt");
  {
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alvo");
  }
  // A file the writer does not own, named like a temporary of config.ini; it must survive with its
  // bytes.
  const QString alheio = ArquivoConfig + QStringLiteral(".tmp");
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    QStringList entradas;
  } casos[] = {
      {"sem arquivo", [] {}, {QStringLiteral("config.ini")}},
      {"aberto aos outros", [&] { ASSERT_EQ(::chmod(QFile::encodeName(ArquivoConfig).constData(), 0644), 0); },
       {QStringLiteral("config.ini")}},
      {"executável do dono", [&] { ASSERT_EQ(::chmod(QFile::encodeName(ArquivoConfig).constData(), 0700), 0); },
       {QStringLiteral("config.ini")}},
      {"o arquivo é um link",
       [&] {
         ASSERT_TRUE(QFile::remove(ArquivoConfig));
         ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(ArquivoConfig).constData()), 0);
       },
       {QStringLiteral("config.ini")}},
      {"um config.ini.tmp alheio",
       [&] {
         QFile f(alheio);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("alheio");
       },
       {QStringLiteral("config.ini"), QStringLiteral("config.ini.tmp")}},
  };
  // The cases run in order on the same file, each starting from what the previous one left.
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    c.preparar();
    // A new value each pass, so reading a stale file cannot pass.
    const QString valor = QStringLiteral("v%1").arg(++n);
    EXPECT_TRUE(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), valor));
    EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), valor);
    // A link at the path is replaced by a regular file, while its target keeps "alvo".
    EXPECT_FALSE(QFileInfo(ArquivoConfig).isSymLink());
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), c.entradas);
    QFile a(alvo);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("alvo"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ArquivoConfig).constData(), &st), 0);
    // Whether the file was open to others, executable by its owner, or a replaced link, it ends as
    // 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  QFile f(alheio);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("alheio"));
  const QByteArray antes = Conteudo();
  // The next write is made to fail: GravarIni returns false and the old content stays.
  FalharGravacaoIni(1);
  EXPECT_FALSE(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QStringLiteral("depois")));
  FalharGravacaoIni(0);
  EXPECT_EQ(Conteudo(), antes);
  ::umask(mascara);
}

// Event text is "code | secao=S chave=C detail". An empty detail drops the trailing space, and an
// empty code becomes "ini.evento".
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
