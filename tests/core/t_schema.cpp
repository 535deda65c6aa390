// Schema check and migrations: small databases of each older layout are built by hand on the
// encrypted connection, then the data module is started again on them.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <memory>

#include "core/plataforma_protetor.h"
#include "core/uapp.h"
#include "core/udat.h"
#include "core/upastas.h"
#include "core/uschema.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test starts from a fresh data folder, and Iniciar returns -1 when the data module started
// without asking the process to end.
class Schema : public ::testing::Test {
 public:
  void SetUp() override {
    apoio::NovoXdgData();
    ASSERT_EQ(Iniciar(), -1);
  }
  // Any ending request left by the last start is consumed, so it does not carry into the next
  // test.
  void TearDown() override {
    apoio::FecharBanco(dtm);
    apoio::ConsumirTerminoPedido();
  }
  int Iniciar() { return apoio::IniciarBanco(dtm); }
  // Sql runs raw statements directly on the connection. Valor gives the first column of the first
  // row, or "<nada>" when there is no row.
  void Sql(const QString& sql) { dtm->conec.ExecuteDirect(sql); }
  QString Valor(const QString& sql) {
    dtm->P(sql);
    return dtm->Query.Eof() ? QStringLiteral("<nada>") : dtm->Query.Field(0).AsString();
  }
  // The hash of the encrypted data file shows whether a start wrote anything at all.
  QByteArray Hash() const {
    QFile f(PastaDados + QStringLiteral("data.crv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
  // The database is rebuilt in the 101 layout. There is no cv_meta and no log tables, votacao has
  // "titulo" instead of titulo_votacao, and the QRcode column is optional. Two rows are inserted,
  // and a delete that matches nothing follows.
  void SoVotacao101(bool comQRcode = true) {
    Sql(QStringLiteral("DROP TABLE votacao; DROP TABLE cv_meta; DROP TABLE log_local; DROP TABLE log_bridge;"));
    Sql(QStringLiteral(
            "CREATE TABLE votacao (id_votacao INTEGER PRIMARY KEY AUTOINCREMENT, uuid_votacao TEXT NOT NULL UNIQUE, "
            "titulo TEXT NOT NULL, data_criacao DATE DEFAULT CURRENT_DATE, data_prevista DATE, data_inicio_real "
            "DATETIME, data_fim_real DATETIME, duracao_votacao INTEGER DEFAULT 0, cor INTEGER DEFAULT clNone, status "
            "INTEGER DEFAULT 0, modo_tela INTEGER DEFAULT 0, identifica_eleitor INTEGER DEFAULT 0, "
            "dispositivo_votacao INTEGER DEFAULT 0, dispositivo_controle INTEGER DEFAULT 0, automatico INTEGER "
            "DEFAULT 0, monitor INTEGER DEFAULT 0, modo_voz INTEGER DEFAULT 0, tela INTEGER DEFAULT 1, usarlink "
            "INTEGER DEFAULT 0, link TEXT, tlink TEXT") +
        (comQRcode ? QStringLiteral(", QRcode BLOB)") : QStringLiteral(")")));
    Sql(QStringLiteral("INSERT INTO votacao (id_votacao, uuid_votacao, titulo, data_prevista, status, cor, link) "
                       "VALUES (3, 'a', 'Grêmio', '2025-03-10', 2, 255, 'https://x'), "
                       "(7, 'b', 'Conselho', NULL, 1, 0, NULL); DELETE FROM votacao WHERE id_votacao = 9;"));
    // The sequence is set above the highest id, 7. A migration that kept it hands out 13 next,
    // while one that rebuilt it from the rows would give 8.
    Sql(QStringLiteral("UPDATE sqlite_sequence SET seq = 12 WHERE name = 'votacao'"));
    if (comQRcode) Sql(QStringLiteral("UPDATE votacao SET QRcode = x'89504E47' WHERE id_votacao = 3"));
  }

  std::unique_ptr<TDtm> dtm;
  apoio::DialogosNoTeste dt;
  apoio::EncerrarLanca encerrar;
};

// For each case, the database is prepared and its file hashed, then the module is discarded and a
// new one is started. The ending code and the error text are compared with what the case expects.
TEST_F(Schema, VersoesAntigasMigramEAsNovasOuEstranhasSaoRecusadas) {
  struct Caso {
    const char* nome;
    std::function<void(Schema&)> preparar;
    int codigo;           // ending code of the second start (-1: none)
    const char* erro;     // error of the second start ("" none)
    std::function<void(Schema&)> conferir;
  };
  const std::vector<Caso> casos = {
      {"101 com titulo",
       [](Schema& s) { s.SoVotacao101(); },
       -1, "",
       [](Schema& s) {
         EXPECT_EQ(s.Valor(QStringLiteral("SELECT valor FROM cv_meta WHERE chave = 'schema_version'")), "103");
         EXPECT_TRUE(ColunaExiste(QStringLiteral("votacao"), QStringLiteral("TITULO_VOTACAO")));
         EXPECT_FALSE(ColunaExiste(QStringLiteral("votacao"), QStringLiteral("titulo")));
         // Each row's values, including the blob and NULLs shown as "-", come through the rename
         // of titulo to titulo_votacao.
         EXPECT_EQ(s.Valor(QStringLiteral("SELECT group_concat(id_votacao || ':' || titulo_votacao || ':' || "
                                          "status || ':' || cor || ':' || ifnull(data_prevista,'-') || ':' || "
                                          "ifnull(link,'-') || ':' || coalesce(nullif(hex(QRcode),''),'-'), ';') FROM "
                                          "(SELECT * FROM votacao ORDER BY id_votacao)")),
                   QStringLiteral("3:Grêmio:2:255:2025-03-10:https://x:89504E47;7:Conselho:1:0:-:-:-"));
         EXPECT_TRUE(TabelaExiste(QStringLiteral("log_local")));
         EXPECT_TRUE(TabelaExiste(QStringLiteral("log_bridge")));
         EXPECT_FALSE(TabelaExiste(QStringLiteral("votacao_nova")));
         // Ids handed out before are never handed out again.
         s.dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES ('c', 'Nova')"));
         EXPECT_EQ(s.dtm->Query.UltimoIdInserido(), 13);
       }},
      {"102 sem cv_meta",
       [](Schema& s) {
         s.Sql(QStringLiteral("DROP TABLE cv_meta"));
         // The 102 layout already has titulo_votacao but no cv_meta. The row must survive while
         // cv_meta is created at 103.
         s.Sql(QStringLiteral("INSERT INTO votacao (id_votacao, uuid_votacao, titulo_votacao) VALUES (5, 'a', 'X')"));
       },
       -1, "",
       [](Schema& s) {
         EXPECT_EQ(s.Valor(QStringLiteral("SELECT valor FROM cv_meta WHERE chave = 'schema_version'")), "103");
         EXPECT_EQ(s.Valor(QStringLiteral("SELECT titulo_votacao FROM votacao WHERE id_votacao = 5")), "X");
       }},
      {"abc com votacao atual",
       [](Schema& s) { s.Sql(QStringLiteral("UPDATE cv_meta SET valor = 'abc'")); },
       -1, "",
       [](Schema& s) {
         EXPECT_EQ(s.Valor(QStringLiteral("SELECT valor FROM cv_meta WHERE chave = 'schema_version'")), "103");
       }},
      {"104 mais nova",
       [](Schema& s) { s.Sql(QStringLiteral("UPDATE cv_meta SET valor = '104'")); },
       0, "",
       [](Schema& s) {
         EXPECT_TRUE(s.dt.d.Mostrou(QStringLiteral("mensagem"),
                                    QStringLiteral("Este banco de dados foi atualizado por uma versão mais nova do "
                                                   "Ciranduvel")));
         EXPECT_TRUE(s.dt.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Para proteger seus dados, esta "
                                                                               "versão não pode mais abrir esse "
                                                                               "banco")));
         EXPECT_TRUE(s.dt.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Instale a versão mais recente do "
                                                                               "Ciranduvel neste computador")));
       }},
      {"-1 sem votacao",
       [](Schema& s) {
         s.Sql(QStringLiteral("DROP TABLE votacao"));
         s.Sql(QStringLiteral("UPDATE cv_meta SET valor = '-1'"));
       },
       -1, "Versão de schema não suportada: -1",
       [](Schema& s) {
         // A negative version is read as it is, refused, and logged once as db.schema_unsupported.
         // Votacao is not recreated.
         EXPECT_EQ(s.Valor(QStringLiteral("SELECT count(*) FROM log_local WHERE evento_tecnico = "
                                          "'db.schema_unsupported'")),
                   "1");
         EXPECT_FALSE(TabelaExiste(QStringLiteral("votacao")));
       }},
      {"101 sem uma coluna",
       [](Schema& s) { s.SoVotacao101(false); },
       -1, "Falha ao atualizar a estrutura do banco para a versão 10.3: ",
       [](Schema& s) {
         // Everything of the migration was undone: the old table and its rows are still there.
         EXPECT_TRUE(ColunaExiste(QStringLiteral("votacao"), QStringLiteral("titulo")));
         // The failed migration was rolled back whole. Both rows remain in the old table, and
         // cv_meta was not created.
         EXPECT_EQ(s.Valor(QStringLiteral("SELECT count(*) FROM votacao")), "2");
         EXPECT_FALSE(TabelaExiste(QStringLiteral("votacao_nova")));
         EXPECT_FALSE(TabelaExiste(QStringLiteral("cv_meta")));
       }},
  };
  // SetUp is called again for each case, while TearDown runs once after the loop, so each case
  // closes its own database at the end.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    SetUp();
    c.preparar(*this);
    const QByteArray antes = Hash();
    // Resetting closes the connection first, so the hash was taken before the restart and the new
    // module opens the file on its own.
    dtm.reset();
    dt.d.linhas.clear();
    int codigo = -1;
    QString erro;
    dtm = std::make_unique<TDtm>();
    Dtm = dtm.get();
    try {
      dtm->DataModuleCreate();
    } catch (const EncerramentoProcesso& e) {
      codigo = e.codigo;
    } catch (const std::exception& e) {
      erro = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(codigo, c.codigo);
    if (*c.erro) {
      EXPECT_TRUE(erro.startsWith(QString::fromUtf8(c.erro))) << erro.toStdString();
    } else {
      EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    }
    // For a newer database, the module is closed before hashing, so the comparison covers every
    // write it might have made.
    if (c.codigo == 0) {
      dtm.reset();
      EXPECT_EQ(Hash(), antes);  // a newer database is not touched at all
      apoio::ConsumirTerminoPedido();
      c.conferir(*this);
    } else {
      // Whether the start succeeded or failed, no transaction may be left open.
      EXPECT_FALSE(dtm->Trans.Active());
      c.conferir(*this);
    }
    apoio::FecharBanco(dtm);
  }
}

// A readable integer in cv_meta is taken as the version, even a negative one. An unreadable value,
// or no cv_meta, falls back to the layout: titulo_votacao gives 102, titulo gives 101, and neither
// gives 0.
TEST_F(Schema, LerVersaoReconheceCadaLayout) {
  EXPECT_EQ(LerVersaoSchema(), 103);
  Sql(QStringLiteral("UPDATE cv_meta SET valor = ' 7x'"));
  EXPECT_EQ(LerVersaoSchema(), 102);
  Sql(QStringLiteral("DROP TABLE votacao; CREATE TABLE votacao (id_votacao INTEGER, titulo TEXT)"));
  EXPECT_EQ(LerVersaoSchema(), 101);
  Sql(QStringLiteral("DROP TABLE votacao; CREATE TABLE votacao (id_votacao INTEGER)"));
  EXPECT_EQ(LerVersaoSchema(), 0);
  Sql(QStringLiteral("DROP TABLE votacao"));
  Sql(QStringLiteral("UPDATE cv_meta SET valor = '-4'"));
  EXPECT_EQ(LerVersaoSchema(), -4);
  Sql(QStringLiteral("DROP TABLE cv_meta"));
  EXPECT_EQ(LerVersaoSchema(), 0);
  // A votacao with neither title column cannot be migrated, and nothing changes.
  Sql(QStringLiteral("CREATE TABLE votacao (id_votacao INTEGER)"));
  // The message is checked inside, then rethrown, so EXPECT_THROW still sees the exception.
  EXPECT_THROW(
      {
        try {
          MigrarSchemaVotacao();
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "Não foi possível migrar a tabela votacao: coluna titulo não encontrada.");
          throw;
        }
      },
      std::exception);
  EXPECT_FALSE(TabelaExiste(QStringLiteral("cv_meta")));
  // A name with SQL in it is a plain value.
  EXPECT_FALSE(ColunaExiste(QStringLiteral("votacao); DROP TABLE votacao; --"), QStringLiteral("id_votacao")));
  EXPECT_TRUE(TabelaExiste(QStringLiteral("votacao")));
}

// The constraints refuse a weight of 0, an unknown tipo_voto or tipo_evento, an enviado of 2, and
// a votacao without a title.
TEST_F(Schema, RestricoesDasTabelasRecusamValoresInvalidos) {
  struct Caso {
    const char* sql;
    bool aceita;
  } casos[] = {
      {"INSERT INTO grupo (id_votacao, nome, peso) VALUES (1, 'g', 0)", false},
      {"INSERT INTO grupo (id_votacao, nome, peso) VALUES (1, 'g', 1)", true},
      {"INSERT INTO voto (id_votacao, id_grupo, id_cargo, ordem_slot, tipo_voto) VALUES (1,1,1,1,'outro')", false},
      {"INSERT INTO voto (id_votacao, id_grupo, id_cargo, ordem_slot, tipo_voto) VALUES (1,1,1,1,'branco')", true},
      {"INSERT INTO log_bridge (nome_evento, tipo_evento, origem, payload_json) VALUES ('e','x','o','{}')", false},
      {"INSERT INTO log_bridge (nome_evento, tipo_evento, origem, payload_json, enviado) VALUES "
       "('e','unitario','o','{}',2)",
       false},
      {"INSERT INTO votacao (uuid_votacao) VALUES ('sem titulo')", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sql);
    // Only ErroBanco counts as a refusal. Any other exception escapes and fails the test.
    bool aceitou = true;
    try {
      dtm->Es(QString::fromUtf8(c.sql));
      dtm->Executar();
    } catch (const ErroBanco&) {
      aceitou = false;
    }
    EXPECT_EQ(aceitou, c.aceita);
  }
  // The default colour is the bare word clNone, stored as text.
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES ('u', 't')"));
  // SQLite keeps the bare word clNone as a text default, while tela gets its default of 1.
  EXPECT_EQ(Valor(QStringLiteral("SELECT cor || '/' || typeof(cor) || '/' || tela FROM votacao")),
            QStringLiteral("clNone/text/1"));
}

}  // namespace
