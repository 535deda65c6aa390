/*
 * Tests the text protection pair ProtegerTexto and DesprotegerTexto, and the random hex generator.
 * The fixture points XDG_STATE_HOME at a fresh folder and hands protetor a machine-id file of its
 * own, so the master key that protecting creates lands in the test's folder and unprotecting
 * depends on that id. Each test protects a value, then changes the entropy, a byte, the length,
 * the machine id, the state folder or the key's permissions, and expects an empty string back.
 * TearDown puts the process's folder back and clears the machine-id file override.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/plataforma_protetor.h"
#include "core/ucript.h"
#include "support/apoio.h"

namespace {

class Protecao : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept so TearDown can put the process's own value back.
    estadoAntes = qgetenv("XDG_STATE_HOME");
    estado = apoio::NovaPasta(QStringLiteral("state"));
    // Must be set before any call that protects, so the master key is created under this folder.
    qputenv("XDG_STATE_HOME", estado.toUtf8());
    // The machine-id file sits in a folder of its own, apart from the state folder holding the
    // master key.
    idMaquina = apoio::NovaPasta(QStringLiteral("mid")) + QStringLiteral("/machine-id");
    EscreverIdMaquina("0123456789abcdef0123456789abcdef");
  }
  // The process's own state folder again: a master key a test made unusable stays in the test's folder.
  void TearDown() override {
    protetor::DefinirArquivoIdMaquina(QString());
    qputenv("XDG_STATE_HOME", estadoAntes);
  }
  // ASSERT_TRUE in this void helper returns from the helper only, not from the calling test.
  // Truncate keeps a shorter id from leaving old bytes behind.
  void EscreverIdMaquina(const QByteArray& id) {
    QFile f(idMaquina);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(id + "\n");
    f.close();
    // Registered after the file is written, so the next protect or unprotect reads the new id.
    protetor::DefinirArquivoIdMaquina(idMaquina);
  }
  QString estado, idMaquina;
  QByteArray estadoAntes;
};

TEST_F(Protecao, IdaEVoltaComAcentosEMesmaEntropia) {
  for (const QString& texto : {QStringLiteral("ABCDEF0123456789"), QStringLiteral("Senha ção ñ 💚"),
                               QStringLiteral("123456"), QStringLiteral("x")}) {
    // The texts cover multi-byte UTF-8, an emoji, digits and a single character; each must come
    // back equal under the same entropy.
    const QString p = ProtegerTexto(texto, QString::fromLatin1(kEntropiaDBKey), true);
    ASSERT_FALSE(p.isEmpty());
    // Protected output is plain base64, with padding only at the end.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+=*$")).match(p).hasMatch()) << p.toStdString();
    // A plaintext shorter than 6 characters could turn up by chance in random bytes, so only the
    // longer ones are checked for absence from the decoded blob.
    if (texto.size() >= 6) {
      EXPECT_FALSE(QByteArray::fromBase64(p.toLatin1()).contains(texto.toUtf8()));
    }
    EXPECT_EQ(DesprotegerTexto(p, QString::fromLatin1(kEntropiaDBKey)), texto);
  }
  // The master key lives outside the data folder, readable by its owner only.
  const QFileInfo chave(protetor::PastaChaveMestra() + QStringLiteral("chave_mestra"));
  ASSERT_TRUE(chave.exists());
  // The group and other read bits must both be clear.
  EXPECT_EQ(chave.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST_F(Protecao, QualquerMudancaDaTextoVazio) {
  const QString p = ProtegerTexto(QStringLiteral("segredo"), QString::fromLatin1(kEntropiaSenha), true);
  ASSERT_FALSE(p.isEmpty());
  // Another entropy string.
  EXPECT_EQ(DesprotegerTexto(p, QString::fromLatin1(kEntropiaDBKey)), QString());
  EXPECT_EQ(DesprotegerTexto(p, QString()), QString());
  // A tampered value: every byte position flipped in turn.
  const QByteArray blob = QByteArray::fromBase64(p.toLatin1());
  // The lowest bit of each byte is flipped in turn. Every position must give an empty result, so
  // no byte of the stored value can change without the change being noticed.
  for (int i = 0; i < blob.size(); ++i) {
    QByteArray t = blob;
    t[i] = static_cast<char>(t[i] ^ 0x01);
    EXPECT_EQ(DesprotegerTexto(QString::fromLatin1(t.toBase64()), QString::fromLatin1(kEntropiaSenha)), QString())
        << "byte " << i;
  }
  // Cut short, empty, rubbish.
  EXPECT_EQ(DesprotegerTexto(p.left(p.size() / 2), QString::fromLatin1(kEntropiaSenha)), QString());
  EXPECT_EQ(DesprotegerTexto(QString(), QString::fromLatin1(kEntropiaSenha)), QString());
  // Not base64 at all.
  EXPECT_EQ(DesprotegerTexto(QStringLiteral("!!!!"), QString::fromLatin1(kEntropiaSenha)), QString());
  // Another computer.
  EscreverIdMaquina("ffffffffffffffffffffffffffffffff");
  EXPECT_EQ(DesprotegerTexto(p, QString::fromLatin1(kEntropiaSenha)), QString());
}

TEST_F(Protecao, OutroUsuarioOuChaveMestraPerdidaDaVazio) {
  const QString p = ProtegerTexto(QStringLiteral("segredo"), QString::fromLatin1(kEntropiaHMAC), true);
  ASSERT_FALSE(p.isEmpty());
  // Unprotecting never makes a new master key.
  qputenv("XDG_STATE_HOME", apoio::NovaPasta(QStringLiteral("outro")).toUtf8());
  EXPECT_EQ(DesprotegerTexto(p, QString::fromLatin1(kEntropiaHMAC)), QString());
  EXPECT_FALSE(QFile::exists(protetor::PastaChaveMestra() + QStringLiteral("chave_mestra")));
  // Back in the original folder the value reads again, so the failure above came only from the key
  // being absent.
  qputenv("XDG_STATE_HOME", estado.toUtf8());
  EXPECT_EQ(DesprotegerTexto(p, QString::fromLatin1(kEntropiaHMAC)), QStringLiteral("segredo"));
}

TEST_F(Protecao, ChaveMestraLegivelPorOutrosERecusada) {
  const QString p = ProtegerTexto(QStringLiteral("segredo"), QString::fromLatin1(kEntropiaDBKey), true);
  const QString arquivo = protetor::PastaChaveMestra() + QStringLiteral("chave_mestra");
  // Adds read-for-others; from then on both unprotecting and protecting give an empty string.
  QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  EXPECT_EQ(DesprotegerTexto(p, QString::fromLatin1(kEntropiaDBKey)), QString());
  EXPECT_EQ(ProtegerTexto(QStringLiteral("x"), QString::fromLatin1(kEntropiaDBKey), true), QString());
}

TEST_F(Protecao, Base64ComQuebraDeLinhaAindaDecodifica) {
  const QString p = ProtegerTexto(QStringLiteral("chave"), QString::fromLatin1(kEntropiaDBKey), true);
  // Inserts CRLF after 10 characters, and a newline plus a space after 17; the decoder must skip
  // this whitespace.
  const QString quebrado = p.left(10) + QStringLiteral("\r\n") + p.mid(10, 7) + QStringLiteral("\n ") + p.mid(17);
  EXPECT_EQ(DesprotegerTexto(quebrado, QString::fromLatin1(kEntropiaDBKey)), QStringLiteral("chave"));
}

TEST(GerarHexAleatorio, TamanhoAlfabetoEVazio) {
  // 32 bytes give 64 uppercase hex characters; two calls must differ.
  const QString a = GerarHexAleatorio(32);
  const QString b = GerarHexAleatorio(32);
  EXPECT_EQ(a.size(), 64);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(a).hasMatch());
  EXPECT_NE(a, b);
  EXPECT_EQ(GerarHexAleatorio(1).size(), 2);
  // Zero and negative sizes give an empty string.
  EXPECT_EQ(GerarHexAleatorio(0), QString());
  EXPECT_EQ(GerarHexAleatorio(-3), QString());
}

}  // namespace
