// Query helpers of the data module, parameter binding, blobs and the QR picture storage.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QImage>
#include <memory>

#include "core/uapp.h"
#include "core/udat.h"
#include "core/ulog.h"
#include "core/uqrcode.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "support/espera_filho.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kC03 = QStringLiteral("MSG C03: Não foi possível acessar o banco de dados");

class Banco : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoBanco(dtm);
    dt.d.linhas.clear();
    dtm->E(QStringLiteral("INSERT INTO votacao (id_votacao, uuid_votacao, titulo_votacao, cor) VALUES (1, 'u1', "
                          "'Eleição', 0)"));
  }
  void TearDown() override { apoio::FecharBanco(dtm); }
  qint64 Contar(const QString& sql) {
    dtm->P(sql);
    return dtm->Query.Field(0).AsInteger();
  }
  qint64 Grupos() { return Contar(QStringLiteral("SELECT count(*) FROM grupo")); }
  // Lines whose technical part is the code alone or the code followed by " | " and a detail.
  qint64 LinhasLog(const QString& codigo) {
    dtm->P(QStringLiteral("SELECT count(*) FROM log_local WHERE evento_tecnico = :e OR "
                          "substr(evento_tecnico, 1, length(:e) + 3) = :e || ' | '"),
           {{QStringLiteral("e"), codigo}});
    return dtm->Query.Field(0).AsInteger();
  }
  QString TecnicoDoUltimo() {
    dtm->P(QStringLiteral("SELECT evento_tecnico FROM log_local ORDER BY rowid DESC LIMIT 1"));
    return dtm->Query.Field(0).AsString();
  }
  static TParametros Grupo(const QString& nome, int peso) {
    return {{QStringLiteral("n"), nome}, {QStringLiteral("p"), peso}};
  }
  const QString insereGrupo = QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (1, :n, :p)");

  apoio::DialogosNoTeste dt;
  std::unique_ptr<TDtm> dtm;
};

TEST_F(Banco, VariosEsEExecutarGravamTudoOuNada) {
  dtm->Es(insereGrupo, Grupo(QStringLiteral("A"), 1));
  dtm->Es(insereGrupo, Grupo(QStringLiteral("B"), 2));
  EXPECT_TRUE(dtm->Trans.Active());
  dtm->Executar();
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(Grupos(), 2);

  // A failing second statement leaves neither stored, with no message: the caller reports.
  dtm->Es(insereGrupo, Grupo(QStringLiteral("C"), 1));
  EXPECT_THROW(dtm->Es(insereGrupo, Grupo(QStringLiteral("D"), 0)), ErroBanco);
  EXPECT_FALSE(dtm->Trans.Active());
  dtm->Executar();
  EXPECT_EQ(Grupos(), 2);
  EXPECT_EQ(dt.d.Contar(QStringLiteral("mensagem")), 0);

  // Executar with nothing pending succeeds.
  EXPECT_NO_THROW(dtm->Executar());
}

TEST_F(Banco, EFalhandoDesfazMostraC03ERegistraSozinho) {
  dtm->Es(insereGrupo, Grupo(QStringLiteral("pendente"), 1));
  EXPECT_THROW(dtm->E(insereGrupo, Grupo(QStringLiteral("ruim"), 0)), ErroBanco);
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(Grupos(), 0);  // the pending work went with the rollback
  EXPECT_EQ(dt.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("mensagem"), kC03));
  EXPECT_EQ(LinhasLog(QStringLiteral("db.exec_fail")), 1);

  dtm->E(insereGrupo, Grupo(QStringLiteral("bom"), 3));
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(Grupos(), 1);
}

TEST_F(Banco, PComErroDeSintaxeMostraC03UmaVezELanca) {
  EXPECT_THROW(dtm->P(QStringLiteral("SELEC * FROM votacao")), ErroBanco);
  EXPECT_EQ(dt.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("mensagem"), kC03));
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(LinhasLog(QStringLiteral("db.query_open_fail")), 1);
  // The engine's own text goes into the technical part, never to the user.
  EXPECT_TRUE(TecnicoDoUltimo().startsWith(QStringLiteral("db.query_open_fail | ")));
  EXPECT_TRUE(TecnicoDoUltimo().contains(QStringLiteral("syntax error")));
  EXPECT_FALSE(dt.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("syntax")));
  dtm->P(QStringLiteral("SELECT detalhe_humano FROM log_local"));
  EXPECT_EQ(dtm->Query.Field(0).AsString(), QStringLiteral("Erro ao acessar banco de dados."));
}

TEST_F(Banco, ValoresSaoParametrosDeVerdade) {
  const QString perigoso = QStringLiteral("O'Brien'); DROP TABLE grupo; --");
  dtm->E(insereGrupo, Grupo(perigoso, 1));
  dtm->P(QStringLiteral("SELECT nome FROM grupo WHERE nome = :n"), {{QStringLiteral("n"), perigoso}});
  ASSERT_FALSE(dtm->Query.Eof());
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("NOME")).AsString(), perigoso);

  // Each kind of value comes back as it went in.
  dtm->E(QStringLiteral("CREATE TABLE tipos (i INTEGER, r REAL, t TEXT, b BLOB, n TEXT)"));
  const QByteArray bytes("\x00\x01\xff\x00z", 5);
  dtm->E(QStringLiteral("INSERT INTO tipos VALUES (:i, :r, :t, :b, :n)"),
         {{QStringLiteral("i"), qint64(1) << 40},
          {QStringLiteral("r"), 2.5},
          {QStringLiteral("t"), QStringLiteral("ação ✓")},
          {QStringLiteral("b"), bytes},
          {QStringLiteral("n"), QVariant()}});
  dtm->P(QStringLiteral("SELECT i, r, t, b, n, typeof(b) AS tb FROM tipos"));
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("i")).AsInteger(), qint64(1) << 40);
  EXPECT_DOUBLE_EQ(dtm->Query.FieldByName(QStringLiteral("r")).AsFloat(), 2.5);
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("t")).AsString(), QStringLiteral("ação ✓"));
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("b")).AsBytes(), bytes);
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("tb")).AsString(), QStringLiteral("blob"));
  EXPECT_TRUE(dtm->Query.FieldByName(QStringLiteral("n")).IsNull());
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("n")).AsString(), QString());
  EXPECT_THROW(dtm->Query.FieldByName(QStringLiteral("nao_existe")), ErroBanco);

  // A parameter name the statement does not have, or a second statement, is refused.
  dt.d.linhas.clear();
  EXPECT_THROW(dtm->E(insereGrupo, {{QStringLiteral("n"), QStringLiteral("x")}, {QStringLiteral("peso"), 1}}),
               ErroBanco);
  EXPECT_THROW(dtm->E(QStringLiteral("DELETE FROM grupo; DELETE FROM votacao")), ErroBanco);
  EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM votacao")), 1);
  EXPECT_EQ(Grupos(), 1);
}

TEST_F(Banco, ConsultaPercorreLinhasEFechaNoFim) {
  for (int i = 1; i <= 3; ++i) dtm->Es(insereGrupo, Grupo(QString::number(i), i));
  dtm->Executar();
  dtm->P(QStringLiteral("SELECT nome, peso FROM grupo ORDER BY peso"));
  QStringList nomes;
  while (!dtm->Query.Eof()) {
    nomes << dtm->Query.FieldByName(QStringLiteral("nome")).AsString();
    dtm->Query.Next();
  }
  EXPECT_EQ(nomes, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(dtm->Query.FieldCount(), 2);
  // An empty result is Eof at once, and its fields exist but are null.
  dtm->P(QStringLiteral("SELECT nome FROM grupo WHERE peso > 10"));
  EXPECT_TRUE(dtm->Query.Eof());
  EXPECT_TRUE(dtm->Query.FieldByName(QStringLiteral("nome")).IsNull());
  // A write after reading to the end works (no lock left behind).
  dtm->E(QStringLiteral("DELETE FROM grupo WHERE peso = 1"));
  EXPECT_EQ(dtm->Query.LinhasAfetadas(), 1);
}

TEST_F(Banco, BlobNuloEVazioDaoVetorVazio) {
  struct Caso {
    const char* nome;
    QVariant valor;
    QByteArray esperado;
  } casos[] = {
      {"nulo", QVariant(), QByteArray()},
      {"vazio", QVariant(QByteArray("")), QByteArray()},
      {"bytes", QVariant(QByteArray("\x89PNG\x00\x01", 6)), QByteArray("\x89PNG\x00\x01", 6)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    dtm->E(QStringLiteral("UPDATE votacao SET QRcode = :q WHERE id_votacao = 1"), {{QStringLiteral("q"), c.valor}});
    dtm->P(QStringLiteral("SELECT QRcode FROM votacao WHERE id_votacao = 1"));
    const QByteArray b = dtm->BlobFieldToBytes(QStringLiteral("qrcode"));
    EXPECT_EQ(b, c.esperado);
    EXPECT_EQ(b.size(), c.esperado.size());
  }
  EXPECT_TRUE(dtm->BlobFieldToBytes(QStringLiteral("campo_que_nao_ha")).isEmpty());
}

QString DecodificarQr(const QByteArray& png) {
  const QString arquivo = apoio::NovaPasta(QStringLiteral("qr")) + QStringLiteral("/qr.png");
  // A reader's zoom (nearest pixel, so the modules stay as they are) for the smallest pictures.
  QImage img;
  if (!img.loadFromData(png, "PNG")) return QStringLiteral("<não é PNG>");
  const int fator = std::max(1, 200 / img.width());
  if (!img.scaled(img.width() * fator, img.height() * fator, Qt::IgnoreAspectRatio, Qt::FastTransformation)
           .save(arquivo, "PNG"))
    return QStringLiteral("<sem arquivo>");
  // Raw bytes out, decoded here as UTF-8 (the reader would otherwise guess a character set).
  const apoio::TSaidaPrograma z = apoio::RodarPrograma(
      QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), arquivo});
  if (!z.terminou) return QStringLiteral("<zbarimg: ") + z.falha + QLatin1Char('>');
  QByteArray saida = z.saida;
  if (saida.endsWith('\n')) saida.chop(1);
  return QString::fromUtf8(saida);
}

TEST(QRCode, PngDecodificaComZonaQuietaEModulosInteiros) {
  struct Caso {
    QString texto;
    int tamanho;
  } casos[] = {
      {QStringLiteral("https://exemplo.org/votacao?id=12&t=Grêmio"), 300},
      {QStringLiteral("x"), 10},  // smaller than the symbol: grows to one pixel per module
      {QString(200, QLatin1Char('A')), 512},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    const QByteArray png = QRCodePngStream(c.texto, c.tamanho);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    QImage img;
    ASSERT_TRUE(img.loadFromData(png, "PNG"));
    EXPECT_EQ(img.width(), img.height());
    EXPECT_GE(img.width(), c.tamanho);
    if (img.width() > c.tamanho) {
      EXPECT_EQ(img.width(), 21 + 8);
    }  // version 1 at one pixel per module
    // Pure black and white, and a white border of at least four modules' worth.
    int primeiroPreto = img.width();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const int g = qGray(img.pixel(x, y));
        ASSERT_TRUE(g == 0 || g == 255) << x << "," << y;
        if (g == 0) primeiroPreto = std::min(primeiroPreto, x);
      }
    EXPECT_EQ(DecodificarQr(png), c.texto);
    EXPECT_GE(primeiroPreto, 4);
  }
  EXPECT_THROW(QRCodePngStream(QString(), 100), std::runtime_error);
}

TEST_F(Banco, QrCodeGuardadoUmaVezEDevolvidoIgual) {
  EXPECT_TRUE(dtm->LoadQRCodeFromDB(1).isEmpty());
  EXPECT_TRUE(dtm->LoadQRCodeFromDB(999).isEmpty());
  const QByteArray primeiro = dtm->GetOrCreateQRCodeStream(1, QStringLiteral("https://a.example/1"), 200);
  ASSERT_FALSE(primeiro.isEmpty());
  EXPECT_EQ(DecodificarQr(primeiro), QStringLiteral("https://a.example/1"));
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_FALSE(dtm->Query.Active());
  EXPECT_EQ(dtm->LoadQRCodeFromDB(1), primeiro);
  // The text changed, the stored picture stays.
  EXPECT_EQ(dtm->GetOrCreateQRCodeStream(1, QStringLiteral("https://outro.example"), 300), primeiro);

  // A failing save is rolled back, logged and raised.
  dtm->E(QStringLiteral("CREATE TRIGGER bloqueia BEFORE UPDATE OF QRcode ON votacao BEGIN SELECT RAISE(ABORT, "
                        "'qr bloqueado'); END"));
  dtm->Es(insereGrupo, Grupo(QStringLiteral("pendente"), 1));
  EXPECT_THROW(dtm->SaveQRCodeStreamToDB(1, QByteArray("novo")), ErroBanco);
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(Grupos(), 0);
  dtm->P(QStringLiteral("SELECT detalhe_humano FROM log_local WHERE evento_tecnico = 'db.qrcode_save_fail'"));
  EXPECT_EQ(dtm->Query.Field(0).AsString(), QStringLiteral("Falha ao salvar QR Code no banco: qr bloqueado"));
  EXPECT_EQ(dtm->LoadQRCodeFromDB(1), primeiro);
}

TEST_F(Banco, TransacaoPerdidaPeloMotorNaoViraSucesso) {
  dtm->Es(insereGrupo, Grupo(QStringLiteral("A"), 1));
  // Something ended the engine's transaction behind the wrapper's back.
  sqlite3_exec(dtm->conec.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  EXPECT_THROW(dtm->Executar(), ErroBanco);
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(Grupos(), 0);
}

}  // namespace

namespace {
TEST_F(Banco, OutraConsultaAbertaNaoImpedeGravar) {
  for (int i = 1; i <= 3; ++i) dtm->Es(insereGrupo, Grupo(QString::number(i), i));
  dtm->Executar();
  TQuery leitura(&dtm->conec, &dtm->Trans);
  leitura.SetSQL(QStringLiteral("SELECT nome FROM grupo ORDER BY peso"));
  leitura.Open();
  ASSERT_FALSE(leitura.Eof());
  // A committed change and a log line while the other query is half-way through its rows.
  dtm->E(insereGrupo, Grupo(QStringLiteral("novo"), 9));
  RegistrarLogSistema(QStringLiteral("teste.meio"), QStringLiteral("no meio da leitura"));
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_TRUE(sqlite3_get_autocommit(dtm->conec.Handle()));
  leitura.Next();
  EXPECT_EQ(leitura.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("2"));
  leitura.Close();
  // Still there after reopening the database.
  apoio::AbrirBanco(dtm);
  EXPECT_EQ(Grupos(), 4);
  EXPECT_EQ(LinhasLog(QStringLiteral("teste.meio")), 1);
}
}  // namespace
