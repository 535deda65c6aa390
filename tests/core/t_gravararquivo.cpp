// The one writer of whole files: any name the file system takes can be written and replaced, a file
// replaced keeps the permission bits it had, and a private file is private whatever it replaces.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <string>

#include "core/ugravararquivo.h"
#include "core/upastas.h"
#include "support/apoio.h"
#include <gtest/gtest.h>

namespace {

QByteArray Ler(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t Modo(const QString& arquivo) {
  struct stat st {};
  return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in the folder, joined by "|".
std::string Entradas(const QString& pasta) {
  return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(QLatin1Char('|')).toStdString();
}

// The umask of a usual desktop session while alive.
class Umask022 {
 public:
  Umask022() : anterior_(::umask(022)) {}
  ~Umask022() { ::umask(anterior_); }
  Umask022(const Umask022&) = delete;
  Umask022& operator=(const Umask022&) = delete;

 private:
  mode_t anterior_;
};

TEST(GravarArquivoInteiro, NomesAteOLimiteDoSistemaDeArquivos) {
  const struct {
    const char* nome;
    QString arquivo;
  } casos[] = {
      {"1 byte", QStringLiteral("a")},
      {"200 bytes", QString(196, QLatin1Char('d')) + QStringLiteral(".pdf")},
      {"243 bytes", QString(239, QLatin1Char('d')) + QStringLiteral(".csv")},
      {"255 bytes", QString(251, QLatin1Char('d')) + QStringLiteral(".csv")},
      {"255 bytes com acentos", QString(125, QChar(0x00E7)) + QStringLiteral("_.pdf")},  // 250 + 5 bytes
      {"255 bytes oculto", QStringLiteral(".") + QString(254, QLatin1Char('h'))},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_LE(QFile::encodeName(c.arquivo).size(), 255);
    const QString pasta = apoio::NovaPasta(QStringLiteral("nomes"));
    const QString alvo = pasta + QLatin1Char('/') + c.arquivo;
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "primeiro"), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("primeiro"));
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "segundo"), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("segundo"));
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "terceiro", kModoArquivoPrivado), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("terceiro"));
    EXPECT_EQ(Entradas(pasta), c.arquivo.toStdString());  // no temporary file left beside it
  }
  // One byte more than the file system takes: refused, nothing left.
  const QString pasta = apoio::NovaPasta(QStringLiteral("nomes"));
  EXPECT_EQ(GravarArquivoInteiroComMotivo(pasta + QLatin1Char('/') + QString(256, QLatin1Char('n')), "x"), ENAMETOOLONG);
  EXPECT_EQ(Entradas(pasta), "");
}

TEST(GravarArquivoInteiro, ModoDoArquivoSubstituido) {
  const Umask022 umask;
  const struct {
    const char* nome;
    int antes;  // mode of the file replaced; -1: no file yet
    unsigned modo;
    mode_t depois;
  } casos[] = {
      {"novo", -1, 0666, 0644},
      {"sobre 0600", 0600, 0666, 0600},
      {"sobre 0640", 0640, 0666, 0640},
      {"sobre 0755", 0755, 0666, 0755},
      {"sobre 0666", 0666, 0666, 0666},
      {"sobre 0400", 0400, 0666, 0400},
      {"privado novo", -1, kModoArquivoPrivado, 0600},
      {"privado sobre 0644", 0644, kModoArquivoPrivado, 0600},
      {"privado sobre 0666", 0666, kModoArquivoPrivado, 0600},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString pasta = apoio::NovaPasta(QStringLiteral("modos"));
    const QString alvo = pasta + QStringLiteral("/Resultado.csv");
    if (c.antes >= 0) {
      ASSERT_EQ(GravarArquivoInteiroComMotivo(alvo, "antigo"), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), static_cast<mode_t>(c.antes)), 0);
    }
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "novo", c.modo), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("novo"));
    EXPECT_EQ(Modo(alvo), c.depois);
    // And again: the mode it now has stays.
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "de novo", c.modo), 0);
    EXPECT_EQ(Modo(alvo), c.depois);
    EXPECT_EQ(Entradas(pasta), "Resultado.csv");
  }
}

TEST(GravarArquivoInteiro, ArquivoDaPastaDeDadosFicaPrivado) {
  const Umask022 umask;
  const QString pasta = apoio::NovaPasta(QStringLiteral("dados"));
  const QString config = pasta + QStringLiteral("/config.ini");
  ASSERT_TRUE(GravarArquivoPrivado(config, "[Sistema]\n"));
  EXPECT_EQ(Modo(config), 0600u);
  // Even when someone opened it to others in the meantime.
  ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0644), 0);
  ASSERT_TRUE(GravarArquivoPrivado(config, "[Sistema]\nLogo=\n"));
  EXPECT_EQ(Modo(config), 0600u);
  EXPECT_EQ(Ler(config), QByteArray("[Sistema]\nLogo=\n"));
}

}  // namespace
