// Recording usage events: the catalogue's required fields, the base payload, the size limit, the
// signature and its secret, and how a row lives with the shared transaction.
#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>
#include <memory>

#include "support/apoio_online.h"
#include "core/uini.h"
#include "core/urelogio.h"
#include "core/usys.h"
#include "online/ubridgelog.h"
#include "support/apoio.h"

namespace {

// Collects the keys in the object's own iteration order; the tests compare these lists against an
// exact, non-alphabetical order, so key order is part of what they check.
std::vector<std::string> Chaves(const TJson& j) {
  std::vector<std::string> r;
  for (auto it = j.begin(); it != j.end(); ++it) r.push_back(it.key());
  return r;
}

// Fixture whose helpers write through the same log query and shared transaction the code under
// test uses, and read back the newest log_bridge row.
class Registro : public apoio::TesteComLogLimpo {
 protected:
  // An idv of 0 records no election: the row's id_votacao stays null and the payload gets no
  // id_votacao key.
  bool Registrar(const QString& nome, const TJson* campos = nullptr, qint64 idv = 0) {
    return BridgeLog_Registrar(dtm->QueryLog.get(), &dtm->Trans, nome, campos, idv);
  }
  // Reads the first column of a one-value query as an integer and closes the query so the next P
  // call can reuse it; used for both COUNT and MAX queries.
  qint64 Contar(const QString& sql) {
    dtm->P(sql);
    const qint64 n = dtm->Query.Field(0).AsInteger();
    dtm->Query.Close();
    return n;
  }
  qint64 Linhas() { return Contar(QStringLiteral("SELECT COUNT(*) FROM log_bridge")); }
  // The last row's column.
  TCampo Coluna(const QString& coluna) {
    // The highest id_log_bridge is taken as the newest row; the column name is pasted into the SQL
    // text, so only fixed column names are passed.
    dtm->P(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM log_bridge ORDER BY id_log_bridge DESC LIMIT 1"));
    TCampo c = dtm->Query.Field(0);
    dtm->Query.Close();
    return c;
  }
  TJson Payload() {
    TJson j;
    LerJson(Coluna(QStringLiteral("payload_json")).AsString().toStdString(), j);
    return j;
  }
  // Inserts an election under a fresh uuid and returns MAX(id_votacao), which is the new row's id
  // while ids only grow.
  qint64 NovaVotacao() {
    dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES (:u, 'Grêmio', 255)"),
           {{QStringLiteral("u"), NovoUuid()}});
    return Contar(QStringLiteral("SELECT MAX(id_votacao) FROM votacao"));
  }
};

TEST_F(Registro, SessaoIniciadaSoComABaseEALinhaGravada) {
  // A fixed instant of 17:07:09 UTC, so both the UTC and local timestamps in the row can be
  // checked exactly.
  TRelogioFalso relogio(QDateTime(QDate(2026, 3, 5), QTime(17, 7, 9), Qt::UTC));
  TRelogioNoTeste noTeste(&relogio);
  ASSERT_TRUE(Registrar(QStringLiteral("sessao_iniciada")));
  EXPECT_EQ(Linhas(), 1);
  EXPECT_EQ(Coluna(QStringLiteral("nome_evento")).AsString(), QStringLiteral("sessao_iniciada"));
  EXPECT_EQ(Coluna(QStringLiteral("tipo_evento")).AsString(), QStringLiteral("unitario"));
  EXPECT_EQ(Coluna(QStringLiteral("origem")).AsString(), QStringLiteral("umain/usys"));
  EXPECT_TRUE(Coluna(QStringLiteral("id_votacao")).IsNull());
  EXPECT_EQ(Coluna(QStringLiteral("status_envio")).AsString(), QStringLiteral("pendente"));
  EXPECT_EQ(Coluna(QStringLiteral("enviado")).AsInteger(), 0);
  EXPECT_EQ(Coluna(QStringLiteral("tentativas")).AsInteger(), 0);
  EXPECT_TRUE(Coluna(QStringLiteral("enviado_em")).IsNull());
  // data_hora holds the clock's local time to the second, not UTC.
  EXPECT_EQ(Coluna(QStringLiteral("data_hora")).AsString(),
            AgoraLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

  const TJson p = Payload();
  // The base payload's keys, in this exact order, and nothing else when the event adds no fields.
  EXPECT_EQ(Chaves(p), (std::vector<std::string>{"install_id", "machine_hash", "machine_hash_legacy",
                                                 "machine_fingerprint", "id_instalacao", "versao_app", "is_test",
                                                 "sistema_operacional", "memoria_faixa", "resolucao_faixa",
                                                 "dpi_faixa", "event_id", "ts_local", "ts_utc"}));
  EXPECT_EQ(p["versao_app"], "10.4");
  EXPECT_EQ(p["is_test"], 0);
  // is_test must be the integer 0, not a boolean false.
  EXPECT_TRUE(p["is_test"].is_number_integer());
  EXPECT_EQ(p["install_id"], p["id_instalacao"]);
  EXPECT_EQ(p["ts_utc"], "2026-03-05T17:07:09Z");
  EXPECT_EQ(p["ts_local"], AgoraLocal().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString());
  const std::string ev = p["event_id"];
  // 36 characters is a UUID's text with hyphens and no braces; comparing it with its upper-case
  // form shows no lower-case hex digits.
  EXPECT_EQ(ev.size(), 36u);
  EXPECT_EQ(QString::fromStdString(ev), QString::fromStdString(ev).toUpper());

  // The signature is the HMAC of the stored payload under this installation's secret.
  QByteArray segredo;
  ASSERT_TRUE(BridgeLog_Segredo(segredo));
  EXPECT_EQ(segredo.size(), 32);
  QString esperado;
  // The HMAC is taken over the UTF-8 bytes of the payload text as stored, and compared as hex
  // text.
  ASSERT_TRUE(HmacSha256Hex(segredo, Coluna(QStringLiteral("payload_json")).AsString().toUtf8(), esperado));
  EXPECT_EQ(Coluna(QStringLiteral("assinatura_hmac")).AsString(), esperado);
}

TEST_F(Registro, CadaEventoComESemUmCampoObrigatorio) {
  const TJson base = BridgeLog_PayloadBase();
  const qint64 idv = NovaVotacao();
  for (const char* nome : {"instalacao_realizada", "sessao_iniciada", "votacao_encerrada", "votacao_teste",
                           "votacao_criada", "votacao_excluida", "sessao_encerrada", "importacao_csv", "link_aberto",
                           "artefato_gerado", "erro_critico"}) {
    SCOPED_TRACE(nome);
    TEventoCatalogo ev;
    ASSERT_TRUE(BridgeLog_Catalogo(QString::fromLatin1(nome), ev));
    // Each catalogue entry lists is_test last among its required fields.
    ASSERT_EQ(ev.obrigatorios.last(), QStringLiteral("is_test"));
    TJson campos = TJson::object();
    QString proprio;  // the first required field that the base does not give
    for (const QString& c : ev.obrigatorios) {
      // Fields the base payload already fills are skipped, and so is id_votacao, because it only
      // comes from the idv argument.
      if (base.contains(c.toStdString()) || c == QLatin1String("id_votacao")) continue;
      campos[c.toStdString()] = nullptr;  // present whatever its type
      if (proprio.isEmpty()) proprio = c;
    }
    const qint64 antes = Linhas();
    EXPECT_TRUE(Registrar(QString::fromLatin1(nome), &campos, idv));
    EXPECT_EQ(Linhas(), antes + 1);
    // An event whose required fields are all covered by the base has no negative half.
    if (proprio.isEmpty()) continue;
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    // Dropping the first own field must make the call fail, add no row, and name that field after
    // "Faltando: ".
    campos.erase(proprio.toStdString());
    EXPECT_FALSE(Registrar(QString::fromLatin1(nome), &campos, idv));
    EXPECT_EQ(Linhas(), antes + 1);
    const QString linha = apoio::LinhaComCodigo(QStringLiteral("bridgelog.payload_incompleto"));
    EXPECT_TRUE(linha.endsWith(QStringLiteral("Evento \"") + QString::fromLatin1(nome) +
                               QStringLiteral("\" incompleto. Faltando: ") + proprio))
        << linha.toStdString();
  }
  // artefato_gerado without modo_votacao names it; an id_votacao comes from the election id only.
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  TJson artefato = {{"tipo_artefato", "x"}, {"sucesso", 1}};
  // With idv 0 and no modo_votacao, both missing fields are listed comma-separated in catalogue
  // order, e.g. "id_votacao, modo_votacao".
  EXPECT_FALSE(Registrar(QStringLiteral("artefato_gerado"), &artefato, 0));
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.payload_incompleto"))
                  .endsWith(QStringLiteral("Faltando: id_votacao, modo_votacao")));

  // Event names are matched exactly, so a change of case makes the event unknown; it is ignored
  // and logged as such.
  EXPECT_FALSE(Registrar(QStringLiteral("Sessao_Iniciada")));
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.evento_ignorado"))
                  .endsWith(QStringLiteral("Evento ignorado: Sessao_Iniciada")));
  // Without a query object the call returns false rather than writing.
  EXPECT_FALSE(BridgeLog_Registrar(nullptr, &dtm->Trans, QStringLiteral("sessao_iniciada"), nullptr, 0));
}

TEST_F(Registro, CamposDoEventoSobrepoemABaseEVaoParaOFim) {
  const qint64 idv = NovaVotacao();
  // The event overrides versao_app, passes a field with an empty key, and adds link.
  TJson campos = {{"versao_app", "9.9"}, {"", "sem nome"}, {"link", "site"}};
  ASSERT_TRUE(Registrar(QStringLiteral("link_aberto"), &campos, 0));
  TJson p = Payload();
  const auto chaves = Chaves(p);
  // An overridden base key moves to the end in the order the event gave it, so versao_app is
  // second to last and link is last; the empty key is dropped.
  EXPECT_EQ(chaves[chaves.size() - 2], "versao_app");
  EXPECT_EQ(chaves.back(), "link");
  EXPECT_EQ(p["versao_app"], "9.9");
  EXPECT_FALSE(p.contains(""));
  // With idv 0, neither the payload nor the column holds an election id.
  EXPECT_FALSE(p.contains("id_votacao"));
  EXPECT_TRUE(Coluna(QStringLiteral("id_votacao")).IsNull());

  // With an election id, the payload holds it as an integer and the column holds the same value.
  ASSERT_TRUE(Registrar(QStringLiteral("link_aberto"), &campos, idv));
  p = Payload();
  EXPECT_EQ(p["id_votacao"], idv);
  EXPECT_TRUE(p["id_votacao"].is_number_integer());
  EXPECT_EQ(Coluna(QStringLiteral("id_votacao")).AsInteger(), idv);
}

TEST_F(Registro, LimiteDe245760Bytes) {
  // A fixed clock keeps the timestamp strings the same across calls, so the payload's size changes
  // only with link.
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  TJson campos = {{"link", ""}};
  ASSERT_TRUE(Registrar(QStringLiteral("link_aberto"), &campos, 0));
  const qint64 vazio = Coluna(QStringLiteral("payload_json")).AsString().toUtf8().size();
  // Accented letters count as their UTF-8 bytes.
  const qint64 falta = kMaxPayloadBridgeLog - vazio;
  // é takes 2 bytes in UTF-8, so falta/2 of them plus falta%2 'a' add exactly falta bytes; e.g.
  // falta 7 gives 3 é (6 bytes) and 1 a.
  const std::string enchimento = QString(falta / 2, QChar(0xE9)).toStdString() + std::string(falta % 2, 'a');
  campos["link"] = enchimento;
  EXPECT_TRUE(Registrar(QStringLiteral("link_aberto"), &campos, 0));
  // A payload of exactly kMaxPayloadBridgeLog bytes is accepted, so the limit is inclusive.
  EXPECT_EQ(Coluna(QStringLiteral("payload_json")).AsString().toUtf8().size(), kMaxPayloadBridgeLog);
  // One byte over the limit is refused, with no row written and the limit logged.
  campos["link"] = enchimento + "a";
  const qint64 antes = Linhas();
  EXPECT_FALSE(Registrar(QStringLiteral("link_aberto"), &campos, 0));
  EXPECT_EQ(Linhas(), antes);
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.payload_excedeu_limite"))
                  .endsWith(QStringLiteral("Evento \"link_aberto\" excedeu o limite de payload do Bridge Log.")));
}

TEST_F(Registro, SegredoCriadoUmaVezEIlegivelDeixaSemAssinatura) {
  const QString chave = QStringLiteral("BridgeLog_HMACSecretProtected");
  // An empty stored value makes the first event create and store a secret.
  GravarIni(QStringLiteral("Seguranca"), chave, QString());
  ASSERT_TRUE(Registrar(QStringLiteral("sessao_iniciada")));
  const QString guardado = LerIni(QStringLiteral("Seguranca"), chave, QString());
  EXPECT_FALSE(guardado.isEmpty());
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("bridgelog.secret_created")), 1);
  // 64 hex characters are the 32 bytes of an HMAC-SHA256.
  EXPECT_EQ(Coluna(QStringLiteral("assinatura_hmac")).AsString().size(), 64);
  ASSERT_TRUE(Registrar(QStringLiteral("sessao_iniciada")));
  // Later events reuse the stored secret: the ini value is unchanged and no second creation is
  // logged.
  EXPECT_EQ(LerIni(QStringLiteral("Seguranca"), chave, QString()), guardado);
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("bridgelog.secret_created")), 1);
  EXPECT_FALSE(guardado.contains(Coluna(QStringLiteral("assinatura_hmac")).AsString()));

  // A stored value that cannot be unprotected is never replaced: events go unsigned.
  GravarIni(QStringLiteral("Seguranca"), chave, QStringLiteral("bm9uc2Vuc2U="));
  ASSERT_TRUE(Registrar(QStringLiteral("sessao_iniciada")));
  // The row is still written, only with an empty signature.
  EXPECT_EQ(Coluna(QStringLiteral("assinatura_hmac")).AsString(), QString());
  ASSERT_TRUE(Registrar(QStringLiteral("sessao_iniciada")));
  EXPECT_EQ(Coluna(QStringLiteral("assinatura_hmac")).AsString(), QString());
  EXPECT_EQ(LerIni(QStringLiteral("Seguranca"), chave, QString()), QStringLiteral("bm9uc2Vuc2U="));
  QByteArray s;
  // Reading the secret then fails and leaves the output empty.
  EXPECT_FALSE(BridgeLog_Segredo(s));
  EXPECT_TRUE(s.isEmpty());
}

TEST_F(Registro, TabelaAusenteEFalhaDoBancoNaoLancam) {
  dtm->E(QStringLiteral("DROP TABLE log_bridge"));
  // A missing table makes the call return false and log the migration hint instead of throwing.
  EXPECT_FALSE(Registrar(QStringLiteral("sessao_iniciada")));
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.schema_missing"))
                  .endsWith(QStringLiteral("Tabela log_bridge ausente. Rodar migração/UPDATE do banco.")));
}

TEST_F(Registro, DentroDeUmaMudancaPendenteUmaFalhaDesfazSoASuaLinha) {
  // Joined: the row becomes part of the caller's change and is kept when it commits.
  dtm->Es(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES ('a', 'Pendente A')"));
  ASSERT_TRUE(dtm->Trans.Active());
  // The row joins the pending change: the transaction is still open afterwards, and Executar
  // commits the election and the row together.
  EXPECT_TRUE(Registrar(QStringLiteral("sessao_iniciada")));
  EXPECT_TRUE(dtm->Trans.Active());
  dtm->Executar();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM votacao WHERE titulo_votacao = 'Pendente A'")), 1);
  EXPECT_EQ(Linhas(), 1);

  // A failing row leaves the caller's pending change as it was.
  dtm->Es(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES ('b', 'Pendente B')"));
  FalharChamadaDoBanco(2);  // the savepoint opens, the row's statement fails
  EXPECT_FALSE(Registrar(QStringLiteral("sessao_iniciada")));
  FalharChamadaDoBanco(0);
  // After the row fails, the caller's transaction is still open and its insert survives; only the
  // row is undone, and the row count stays at 1.
  ASSERT_TRUE(dtm->Trans.Active());
  dtm->Executar();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM votacao WHERE titulo_votacao = 'Pendente B'")), 1);
  EXPECT_EQ(Linhas(), 1);
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("bridgelog.db_insert_fail"))
                  .contains(QStringLiteral("Falha ao registrar evento: ")));

  // Alone, a row commits itself.
  EXPECT_TRUE(Registrar(QStringLiteral("sessao_iniciada")));
  EXPECT_FALSE(dtm->Trans.Active());
  EXPECT_EQ(Linhas(), 2);
}

TEST(Faixas, BandasDaMaquina) {
  const quint64 gib = 1024ull * 1024 * 1024;
  // Band lower bounds are inclusive: one byte under 4 GiB is still 0-3GB, and exactly 4 GiB is
  // 4-7GB.
  EXPECT_EQ(FaixaDeMemoria(4 * gib - 1), QStringLiteral("0-3GB"));
  EXPECT_EQ(FaixaDeMemoria(4 * gib), QStringLiteral("4-7GB"));
  EXPECT_EQ(FaixaDeMemoria(15 * gib), QStringLiteral("8-15GB"));
  EXPECT_EQ(FaixaDeMemoria(16 * gib), QStringLiteral("16-31GB"));
  EXPECT_EQ(FaixaDeMemoria(64 * gib), QStringLiteral("32GB+"));
  EXPECT_EQ(FaixaDeResolucao(1366, 768), QStringLiteral("<=1366x768"));
  // One pixel over 1366 moves to the next band.
  EXPECT_EQ(FaixaDeResolucao(1367, 768), QStringLiteral("<=1600x900"));
  EXPECT_EQ(FaixaDeResolucao(1920, 1080), QStringLiteral("<=1920x1080"));
  // 1280x1024 fits within 1600 in width but its 1024 rows exceed 900, so it falls in the 1920x1080
  // band.
  EXPECT_EQ(FaixaDeResolucao(1280, 1024), QStringLiteral("<=1920x1080"));
  EXPECT_EQ(FaixaDeResolucao(2560, 1080), QStringLiteral(">1920x1080"));
  // DPI maps in steps of 24 per 25% of scale: 96 gives 100%, and 192 or more gives 200%+.
  EXPECT_EQ(FaixaDeDpi(96), QStringLiteral("100%"));
  EXPECT_EQ(FaixaDeDpi(120), QStringLiteral("125%"));
  EXPECT_EQ(FaixaDeDpi(144), QStringLiteral("150%"));
  EXPECT_EQ(FaixaDeDpi(168), QStringLiteral("175%"));
  EXPECT_EQ(FaixaDeDpi(192), QStringLiteral("200%+"));
  EXPECT_EQ(StatusVotacaoTexto(2), QStringLiteral("realizada"));
  // Codes without a name come back as "desconhecido".
  EXPECT_EQ(StatusVotacaoTexto(7), QStringLiteral("desconhecido"));
  EXPECT_EQ(DispositivoControleTexto(2), QStringLiteral("mouse"));
  EXPECT_EQ(TelaTexto(0), QStringLiteral("desconhecido"));

  const QString arquivo = apoio::NovaPasta() + QStringLiteral("/os-release");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  }
  // Points the OS reading at a prepared file; its PRETTY_NAME comes first, followed by the kernel.
  DefinirOsReleaseNoTeste(arquivo);
  EXPECT_TRUE(SistemaOperacionalTexto().startsWith(QStringLiteral("Debian GNU/Linux 12 (bookworm) (Kernel ")));
  // A missing file falls back to "Linux" plus the kernel.
  DefinirOsReleaseNoTeste(arquivo + QStringLiteral(".nao"));
  EXPECT_TRUE(SistemaOperacionalTexto().startsWith(QStringLiteral("Linux (Kernel ")));
  // An empty path removes the override, so later tests read the usual file.
  DefinirOsReleaseNoTeste(QString());
}

}  // namespace
