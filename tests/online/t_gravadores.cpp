// The usage-event recorders on a small election, and the session counters.
#include <gtest/gtest.h>

#include <memory>

#include "core/uini.h"
#include "core/urelogio.h"
#include "core/usys.h"
#include "online/ubridgelog.h"
#include "online/ubridgerec.h"
#include "support/apoio.h"
#include "support/apoio_online.h"

namespace {

// Collects the keys of a JSON object in the order the object iterates them. The payload checks
// below compare ordered vectors, so they depend on the order this returns.
std::vector<std::string> Chaves(const TJson& j) {
  std::vector<std::string> r;
  for (auto it = j.begin(); it != j.end(); ++it) r.push_back(it.key());
  return r;
}

// Each test gets a new database and an empty bridge-log session. q and t point into dtm and are
// only valid between SetUp and FecharBanco.
class Gravadores : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pins the time zone so any local-time handling behind the expected date strings is the same
    // on every machine.
    qputenv("TZ", "America/Sao_Paulo");
    apoio::NovoBanco(dtm);
    // Clears the process-wide session counters so a session begun by an earlier test cannot be
    // counted here.
    ReiniciarSessaoBridgeLog();
    // Raw pointers borrowed from dtm. The recorders under test take them, and the null-query case
    // below passes nullptr in place of q.
    q = dtm->QueryLog.get();
    t = &dtm->Trans;
  }
  void TearDown() override {
    // Resets the session again before closing, so counters left by ContadoresDaSessao do not reach
    // the next test.
    ReiniciarSessaoBridgeLog();
    apoio::FecharBanco(dtm);
  }
  // Runs a scalar query on the shared dtm->Query, reads column 0 of the current row and closes the
  // query so the next statement can use it.
  qint64 Contar(const QString& sql) {
    dtm->P(sql);
    const qint64 n = dtm->Query.Field(0).AsInteger();
    dtm->Query.Close();
    return n;
  }
  // Counts log_bridge rows for one event name. It shows that rejected or repeated calls added no
  // row.
  qint64 Linhas(const char* evento) {
    dtm->P(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE nome_evento = :n"),
           {{QStringLiteral("n"), QString::fromLatin1(evento)}});
    const qint64 n = dtm->Query.Field(0).AsInteger();
    dtm->Query.Close();
    return n;
  }
  // Parses payload_json of the newest row for the event. ORDER BY id DESC LIMIT 1 matters when an
  // event is written twice, as votacao_excluida is below.
  TJson Payload(const char* evento) {
    dtm->P(QStringLiteral("SELECT payload_json FROM log_bridge WHERE nome_evento = :n ORDER BY id_log_bridge DESC "
                          "LIMIT 1"),
           {{QStringLiteral("n"), QString::fromLatin1(evento)}});
    TJson j;
    LerJson(dtm->Query.Field(0).AsString().toStdString(), j);
    dtm->Query.Close();
    return j;
  }
  // An election with two positions (the second without candidates), three candidates, a group, two
  // voters and four votes.
  qint64 Eleicao(const QString& titulo, const QVariant& fim) {
    // The fixed codes here are what the first test expects to see translated into words in the
    // payload. A null QVariant for fim stores NULL, which the payload reports as an empty string.
    dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor, status, modo_tela, "
                          "identifica_eleitor, dispositivo_votacao, dispositivo_controle, automatico, monitor, "
                          "modo_voz, tela, usarlink, duracao_votacao, data_inicio_real, data_fim_real) VALUES "
                          "(:u, :t, 16711680, 2, 1, 1, 2, 1, 0, 1, 1, 1, 0, 95, '2026-03-05 08:00:00', :f)"),
           {{QStringLiteral("u"), NovoUuid()}, {QStringLiteral("t"), titulo}, {QStringLiteral("f"), fim}});
    // MAX picks the row just inserted, since every test starts from a new database.
    const qint64 v = Contar(QStringLiteral("SELECT MAX(id_votacao) FROM votacao"));
    const TParametros p{{QStringLiteral("v"), v}};
    // The first position has a NULL display order and no sound. The second has order 1 and a
    // one-byte sound, so the payload must list the second first and report tem_som 1 then 0.
    dtm->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                          "ordem_exibicao, repetir, som) VALUES (:v, 'Vereança', 2, 1, 1, NULL, 0, NULL)"), p);
    dtm->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                          "ordem_exibicao, repetir, som) VALUES (:v, 'Presidência', 1, 1, 1, 1, 0, x'01')"), p);
    // MIN(id_cargo) is the first position inserted, Vereança. It receives all three candidates,
    // which leaves Presidência with none.
    const qint64 vereanca = Contar(QStringLiteral("SELECT MIN(id_cargo) FROM cargo WHERE id_votacao = ") +
                                   QString::number(v));
    // One candidate has a sound, one has a photo, and one has a 24-digit number that the payload
    // is expected to shorten to 20 characters.
    dtm->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, som, foto) VALUES "
                          "(:c, '10', 'Álvaro', x'01', NULL), (:c, '20', 'Zélia', NULL, x'02'), "
                          "(:c, '123456789012345678901234', 'Longo', NULL, NULL)"),
           {{QStringLiteral("c"), vereanca}});
    dtm->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'Geral', 1)"), p);
    const qint64 g = Contar(QStringLiteral("SELECT MAX(id_grupo) FROM grupo"));
    dtm->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, id_grupo) VALUES (:v, 'A', '1', :g), "
                          "(:v, 'B', '2', :g)"),
           {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}});
    // Two valid, one blank and one null vote, all for Vereança, give the totals 4, 2, 1 and 1
    // checked below.
    dtm->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, ordem_slot, tipo_voto) VALUES "
                          "(:v, :g, :c, 1, 'valido'), (:v, :g, :c, 1, 'valido'), (:v, :g, :c, 1, 'branco'), "
                          "(:v, :g, :c, 1, 'nulo')"),
           {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}, {QStringLiteral("c"), vereanca}});
    return v;
  }

  std::unique_ptr<TDtm> dtm;
  TQuery* q = nullptr;
  TTransacao* t = nullptr;
};

// The full closing-event payload of the fixture election: field order, code-to-word translation,
// counts, ordering of positions and the absence of candidate names.
TEST_F(Gravadores, VotacaoEncerradaDeUmaEleicaoPequena) {
  // A 122-character title whose expected payload value is only the 119 'a's, so the accented tail
  // is cut. A null end time gives "". The mode " real " is expected back trimmed as "real".
  const qint64 v = Eleicao(QString(119, QLatin1Char('a')) + QStringLiteral("ção"), QVariant());
  ASSERT_TRUE(BridgeLog_VotacaoEncerrada(q, t, v, true, QStringLiteral(" real ")));
  const TJson p = Payload("votacao_encerrada");
  // Compared against the tail of the key list, so the payload may start with other keys, but these
  // must come last and in exactly this order.
  std::vector<std::string> esperadas = {
      "id_votacao", "titulo", "cor", "status", "modo_tela", "identifica_eleitor", "dispositivo_votacao",
      "dispositivo_controle", "automatico", "monitor", "modo_voz", "tela", "usarlink", "duracao_votacao",
      "data_inicio_real", "data_fim_real", "qtde_cargos", "qtde_concorrentes", "qtde_grupos", "qtde_eleitores",
      "qtde_votos_total", "qtde_votos_validos", "qtde_votos_branco", "qtde_votos_nulo", "cargos", "concorrentes",
      "concorrentes_por_cargo", "sucesso", "modo_votacao"};
  const auto chaves = Chaves(p);
  // Guards the iterator arithmetic on the next line: with fewer keys, chaves.end() minus the
  // expected size would run before the start.
  ASSERT_GE(chaves.size(), esperadas.size());
  EXPECT_EQ(std::vector<std::string>(chaves.end() - esperadas.size(), chaves.end()), esperadas);
  EXPECT_EQ(p["titulo"], QString(119, QLatin1Char('a')).toStdString());
  EXPECT_EQ(p["cor"], 16711680);
  EXPECT_EQ(p["status"], "realizada");
  EXPECT_EQ(p["modo_tela"], "painel");
  EXPECT_EQ(p["identifica_eleitor"], "ativado");
  EXPECT_EQ(p["dispositivo_votacao"], "teclado_numerico");
  EXPECT_EQ(p["dispositivo_controle"], "teclado_numerico");
  EXPECT_EQ(p["automatico"], "desativado");
  EXPECT_EQ(p["monitor"], "dois_monitores");
  EXPECT_EQ(p["tela"], "interface");
  EXPECT_EQ(p["duracao_votacao"], 95);
  EXPECT_EQ(p["data_inicio_real"], "05/03/2026 08:00:00");
  EXPECT_EQ(p["data_fim_real"], "");
  // The position without candidates still counts toward qtde_cargos.
  EXPECT_EQ(p["qtde_cargos"], 2);
  EXPECT_EQ(p["qtde_concorrentes"], 3);
  EXPECT_EQ(p["qtde_grupos"], 1);
  EXPECT_EQ(p["qtde_eleitores"], 2);
  EXPECT_EQ(p["qtde_votos_total"], 4);
  EXPECT_EQ(p["qtde_votos_validos"], 2);
  EXPECT_EQ(p["qtde_votos_branco"], 1);
  EXPECT_EQ(p["qtde_votos_nulo"], 1);
  EXPECT_EQ(p["sucesso"], 1);
  EXPECT_EQ(p["modo_votacao"], "real");
  // Positions: the one with an order first, a NULL order last.
  ASSERT_EQ(p["cargos"].size(), 2u);
  EXPECT_EQ(p["cargos"][0]["nome"], "Presidência");
  EXPECT_EQ(p["cargos"][0]["tem_som"], 1);
  EXPECT_EQ(p["cargos"][1]["tem_som"], 0);
  // The position objects carry only these keys, so the sound blob is reported only as the tem_som
  // flag.
  EXPECT_EQ(Chaves(p["cargos"][0]), (std::vector<std::string>{"id_cargo", "nome", "quantidade_digitos", "qtde_win",
                                                               "qtde_votos", "ordem_exibicao", "repetir", "tem_som"}));
  ASSERT_EQ(p["concorrentes"].size(), 3u);
  EXPECT_EQ(Chaves(p["concorrentes"][0]),
            (std::vector<std::string>{"id_concorrente", "id_cargo", "numero", "tem_som", "tem_foto"}));
  EXPECT_EQ(p["concorrentes"][0]["tem_som"], 1);
  EXPECT_EQ(p["concorrentes"][1]["tem_foto"], 1);
  // The 24-digit number keeps only its first 20 characters.
  EXPECT_EQ(p["concorrentes"][2]["numero"], "12345678901234567890");
  // Searches the whole serialized payload for the unaccented part of a candidate name, so the
  // check does not depend on how the accent is encoded.
  EXPECT_EQ(p.dump().find("lvaro"), std::string::npos) << "candidate names are never sent";
  ASSERT_EQ(p["concorrentes_por_cargo"].size(), 2u);
  // Follows the same order as cargos: Presidência first with 0 candidates, then Vereança with 3.
  EXPECT_EQ(p["concorrentes_por_cargo"][0]["qtde_concorrentes"], 0);
  EXPECT_EQ(p["concorrentes_por_cargo"][1]["qtde_concorrentes"], 3);
  // Besides the payload, the election id is written to its own column of the log row.
  dtm->P(QStringLiteral("SELECT id_votacao FROM log_bridge WHERE nome_evento = 'votacao_encerrada'"));
  EXPECT_EQ(dtm->Query.Field(0).AsInteger(), v);
  dtm->Query.Close();

  // The test booth's event has no vote counts; an unknown election records nothing.
  ASSERT_TRUE(BridgeLog_VotacaoTeste(q, t, v, true, QStringLiteral("teste")));
  const TJson teste = Payload("votacao_teste");
  EXPECT_FALSE(teste.contains("qtde_votos_total"));
  EXPECT_EQ(teste["modo_votacao"], "teste");
  // An id with no election fails, and so does id 0. The row count then shows neither failed call
  // left a row.
  EXPECT_FALSE(BridgeLog_VotacaoEncerrada(q, t, v + 100, true, QString()));
  EXPECT_FALSE(BridgeLog_VotacaoTeste(q, t, 0, true, QString()));
  EXPECT_EQ(Linhas("votacao_encerrada"), 1);
}

// An election built from only uuid, title and end date, so every other column takes its default,
// with one position and no candidates.
TEST_F(Gravadores, EleicaoSemConcorrentesEComFimGravado) {
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, data_fim_real) VALUES "
                        "('u', 'Vazia', '2026-03-06 00:00:00')"));
  const qint64 v = Contar(QStringLiteral("SELECT MAX(id_votacao) FROM votacao"));
  dtm->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome) VALUES (:v, 'Único')"), {{QStringLiteral("v"), v}});
  // A false success flag and an empty mode give sucesso 0 and no modo_votacao key at all, rather
  // than an empty one.
  ASSERT_TRUE(BridgeLog_VotacaoEncerrada(q, t, v, false, QString()));
  const TJson p = Payload("votacao_encerrada");
  EXPECT_TRUE(p["concorrentes"].empty());
  EXPECT_EQ(p["concorrentes_por_cargo"][0]["qtde_concorrentes"], 0);
  // An end time of exactly midnight is expected as the date alone, while the 08:00:00 start in the
  // first test kept its time.
  EXPECT_EQ(p["data_fim_real"], "06/03/2026");
  EXPECT_EQ(p["data_inicio_real"], "");
  EXPECT_EQ(p["qtde_votos_total"], 0);
  EXPECT_EQ(p["sucesso"], 0);
  EXPECT_FALSE(p.contains("modo_votacao"));
}

// VotacaoCriada needs an existing election and a query. The other recorders here differ in what
// they accept for missing or zero ids.
TEST_F(Gravadores, CriadaExcluidaImportacaoEArtefato) {
  const qint64 v = Eleicao(QStringLiteral("Clube"), QStringLiteral("2026-03-05 18:30:00"));
  ASSERT_TRUE(BridgeLog_VotacaoCriada(q, t, v));
  TJson p = Payload("votacao_criada");
  EXPECT_EQ(p["titulo"], "Clube");
  EXPECT_EQ(p["cor"], 16711680);
  EXPECT_EQ(p["id_votacao"], v);
  // An unknown id and a null query are both rejected without writing.
  EXPECT_FALSE(BridgeLog_VotacaoCriada(q, t, v + 50));
  EXPECT_FALSE(BridgeLog_VotacaoCriada(nullptr, t, v));

  // Deleted: recorded before and even after the rows are gone.
  ASSERT_TRUE(BridgeLog_VotacaoExcluida(q, t, v));
  p = Payload("votacao_excluida");
  EXPECT_EQ(p["qtde_votos_total"], 4);
  EXPECT_EQ(p["titulo"], "Clube");
  // Unlike VotacaoCriada, an id with no rows still records, with an empty title and zero counts.
  ASSERT_TRUE(BridgeLog_VotacaoExcluida(q, t, 999));
  p = Payload("votacao_excluida");
  EXPECT_EQ(p["id_votacao"], 999);
  EXPECT_EQ(p["titulo"], "");
  EXPECT_EQ(p["qtde_votos_total"], 0);

  // The separator is padded with spaces, and the reason holds a CRLF and 100 trailing 'x' to test
  // trimming, line-break replacement and the length limit.
  ASSERT_TRUE(BridgeLog_ImportacaoCsv(q, t, v, QStringLiteral("  ;  "), 10, 7, 2, 1, false,
                                      QStringLiteral("linha 3\r\ninválida ") + QString(100, QLatin1Char('x'))));
  p = Payload("importacao_csv");
  // motivo is appended as the final key.
  EXPECT_EQ(Chaves(p).back(), "motivo");
  EXPECT_EQ(p["separador"], ";");
  EXPECT_EQ(p["qtde_lidas"], 10);
  EXPECT_EQ(p["qtde_duplicadas"], 1);
  EXPECT_EQ(p["sucesso"], 0);
  const std::string motivo = p["motivo"];
  // The limit is checked on the UTF-8 byte string. CR and LF each become a space, which gives two
  // spaces between "linha 3" and "inválida".
  EXPECT_LE(motivo.size(), 80u);
  EXPECT_EQ(motivo.rfind("linha 3  inválida ", 0), 0u);
  // Election id 0 is rejected for a CSV import even when it succeeded.
  EXPECT_FALSE(BridgeLog_ImportacaoCsv(q, t, 0, QStringLiteral(";"), 1, 1, 0, 0, true, QString()));

  // Artefacts accept id 0. The payload keeps 0 while the id column stays NULL, and the artefact
  // type is trimmed.
  ASSERT_TRUE(BridgeLog_ArtefatoGerado(q, t, 0, QStringLiteral(" divulga/cartaz "), true, QStringLiteral("real")));
  p = Payload("artefato_gerado");
  EXPECT_EQ(p["id_votacao"], 0);
  EXPECT_EQ(p["tipo_artefato"], "divulga/cartaz");
  EXPECT_EQ(p["modo_votacao"], "real");
  dtm->P(QStringLiteral("SELECT id_votacao FROM log_bridge WHERE nome_evento = 'artefato_gerado'"));
  EXPECT_TRUE(dtm->Query.Field(0).IsNull());
  dtm->Query.Close();
  EXPECT_FALSE(BridgeLog_ArtefatoGerado(q, t, v, QStringLiteral("x"), true, QString()))
      << "modo_votacao is required";
}

// The installation event is guarded by the INI key Seguranca/BridgeLog_InstalacaoRegistrada, which
// is set to "1" only after a row is written.
TEST_F(Gravadores, InstalacaoUmaVezPorInstalacao) {
  const QString chave = QStringLiteral("BridgeLog_InstalacaoRegistrada");
  EXPECT_TRUE(BridgeLog_InstalacaoRealizada(q, t));
  EXPECT_EQ(LerIni(QStringLiteral("Seguranca"), chave, QString()), QStringLiteral("1"));
  // With the key already "1", a second call writes nothing and returns false.
  EXPECT_FALSE(BridgeLog_InstalacaoRealizada(q, t));
  EXPECT_EQ(Linhas("instalacao_realizada"), 1);
  // A failed recording leaves the key alone: the next start tries again.
  GravarIni(QStringLiteral("Seguranca"), chave, QStringLiteral("0"));
  dtm->E(QStringLiteral("DROP TABLE log_bridge"));
  EXPECT_FALSE(BridgeLog_InstalacaoRealizada(q, t));
  EXPECT_EQ(LerIni(QStringLiteral("Seguranca"), chave, QString()), QStringLiteral("0"));
}

TEST_F(Gravadores, ContadoresDaSessao) {
  // A fake clock is installed for this scope, so elapsed time is driven only by Avancar.
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  // Closing before any session has started fails.
  EXPECT_FALSE(BridgeLog_SessaoEncerrada(q, t)) << "no session yet";
  ASSERT_TRUE(BridgeLog_SessaoIniciada(q, t));
  // " Ajuda_Votacao " is counted under "ajuda_votacao", so keys are trimmed and lower-cased. The
  // blank key on the next line is not counted.
  for (int i = 0; i < 3; ++i) BridgeLog_ContarLink(QStringLiteral(" Ajuda_Votacao "));
  BridgeLog_ContarLink(QStringLiteral("   "));
  // With ajuda_votacao already present, k0 to k78 fill the 80 slots. k79 finds the map full and is
  // dropped.
  for (int i = 0; i < 80; ++i) BridgeLog_ContarLink(QStringLiteral("k%1").arg(i));  // 79 fit, the 81st key does not
  BridgeLog_ContarLink(QStringLiteral("ajuda_votacao"));                             // known keys still count
  // Repeated ids count once. This list is expected to yield 3.
  for (qint64 id : {5, 6, 5, 5, 0, -2}) BridgeLog_ContarVotacaoTocada(id);
  // 125500 ms is reported as 125 s, so fractions of a second are dropped.
  relogio.Avancar(125500);
  relogio.DefinirUtc(relogio.AgoraUtc().addYears(-1));  // the wall clock plays no part
  ASSERT_TRUE(BridgeLog_SessaoEncerrada(q, t));
  const TJson p = Payload("sessao_encerrada");
  EXPECT_EQ(p["tempo_aberto_seg"], 125);
  EXPECT_EQ(p["qtde_votacoes_tocadas"], 3);
  EXPECT_EQ(p["qtde_erros_criticos"], 0);
  ASSERT_TRUE(p["links"].is_object());
  EXPECT_EQ(p["links"].size(), 80u);
  EXPECT_EQ(p["links"]["ajuda_votacao"], 4);
  EXPECT_TRUE(p["links"].contains("k78"));
  EXPECT_FALSE(p["links"].contains("k79"));
  EXPECT_EQ(Chaves(p["links"]).back(), "ajuda_votacao") << "a counted key moves to the end";
  // The session summary is stored with event type "agregado".
  dtm->P(QStringLiteral("SELECT tipo_evento FROM log_bridge WHERE nome_evento = 'sessao_encerrada'"));
  EXPECT_EQ(dtm->Query.Field(0).AsString(), QStringLiteral("agregado"));
  dtm->Query.Close();
  // A second close records nothing.
  EXPECT_FALSE(BridgeLog_SessaoEncerrada(q, t));
  EXPECT_EQ(Linhas("sessao_encerrada"), 1);
  // A new session starts its counters from nothing.
  ASSERT_TRUE(BridgeLog_SessaoIniciada(q, t));
  EXPECT_EQ(SessaoBridgeLog().votacoesTocadas, 0);
  EXPECT_TRUE(SessaoBridgeLog().links.empty());
}

}  // namespace
