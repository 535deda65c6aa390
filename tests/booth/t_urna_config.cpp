// The booth screen's data: the readiness of an election (a table of elections and what the line
// says), the summary with its times, and the first real opening's change into voting.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <vector>

#include "booth/uconfig_urna.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/uqrcode.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

namespace {

// One candidate to insert: foto and som choose whether its image and audio columns get a small
// byte array or NULL, so one table row can build a candidate missing either.
struct Conc {
  bool foto = true;
  bool som = true;
};
// One position to insert: som is three-valued (1 stores bytes, 0 stores NULL, -1 stores an empty
// byte array), and concs are inserted in order, numbered from 10.
struct Cargo {
  int som = 1;  // 1 a clip, 0 NULL, -1 an empty clip
  std::vector<Conc> concs;
};

// Each test gets recorded dialogs and a fresh database; TearDown closes the database before
// clearing the dialogs, the reverse of SetUp.
class ConfigUrna : public testing::Test {
 protected:
  void SetUp() override {
    DefinirDialogos(&dlg_);
    apoio::NovoBanco(dtm_);
  }
  void TearDown() override {
    apoio::FecharBanco(dtm_);
    DefinirDialogos(nullptr);
  }
  // Builds a whole election and returns its id: the election row with the given status, screen
  // mode, voice mode and both devices, then each position with 2 digits, one vote, no repetition
  // and display order 1, 2, ..., then its candidates. For example, {dois} yields one position with
  // candidates "10" and "11".
  qint64 NovaVotacao(int status, int modoTela, int modoVoz, int dispVot, int dispCtrl, const std::vector<Cargo>& cargos) {
    // ++n_ gives each election in the same test its own uuid, u1, u2, ..., so the table loops can
    // insert many elections into one database.
    dtm_->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, modo_tela, modo_voz, "
                           "dispositivo_votacao, dispositivo_controle) VALUES (:u, 'Grêmio', :s, :m, :voz, :dv, :dc)"),
            {{QStringLiteral("u"), QStringLiteral("u%1").arg(++n_)},
             {QStringLiteral("s"), qint64(status)},
             {QStringLiteral("m"), qint64(modoTela)},
             {QStringLiteral("voz"), qint64(modoVoz)},
             {QStringLiteral("dv"), qint64(dispVot)},
             {QStringLiteral("dc"), qint64(dispCtrl)}});
    // Read at once, before the position inserts replace the last inserted id.
    const qint64 id = dtm_->Query.UltimoIdInserido();
    int ordem = 0;
    for (const Cargo& c : cargos) {
      // Maps the three-valued som: 1 gives bytes, -1 gives a non-NULL but empty array, 0 gives
      // NULL. The case "áudio de cargo vazio conta como faltando" shows the empty array is judged
      // the same as NULL.
      const QVariant som = c.som == 1 ? QVariant(QByteArray("RIFF")) : c.som == -1 ? QVariant(QByteArray("")) : QVariant();
      dtm_->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                             "ordem_exibicao, repetir, som) VALUES (:v, 'Cargo', 2, 1, 1, :o, 0, :som)"),
              {{QStringLiteral("v"), id}, {QStringLiteral("o"), qint64(++ordem)}, {QStringLiteral("som"), som}});
      // Taken before the candidate inserts replace it.
      const qint64 idc = dtm_->Query.UltimoIdInserido();
      // Restarts at 10 for each position, so candidate numbers repeat across positions but stay
      // two digits, matching quantidade_digitos 2.
      int num = 10;
      for (const Conc& k : c.concs)
        dtm_->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda, foto, som) "
                               "VALUES (:c, :n, 'Nome', '', :f, :s)"),
                {{QStringLiteral("c"), idc},
                 {QStringLiteral("n"), QString::number(num++)},
                 {QStringLiteral("f"), k.foto ? QVariant(QByteArray("JPEG")) : QVariant()},
                 {QStringLiteral("s"), k.som ? QVariant(QByteArray("RIFF")) : QVariant()}});
    }
    return id;
  }
  // The recorder that SetUp installs as the dialog target.
  apoio::DialogosGravados dlg_;
  std::unique_ptr<TDtm> dtm_;
  // Counter behind the uuids; starts at 0 for each test.
  int n_ = 0;
};

// The expected readiness sentences. Their prefixes (OK, BRANCO, CORRIGIR, IMPORTANTE, ATENÇÃO)
// mirror the insignia each case expects.
const QString kOk = QStringLiteral("OK: Pronto para iniciar.");
const QString kSemCargo = QStringLiteral("BRANCO: cadastre pelo menos um cargo.");
const QString kSemConc = QStringLiteral("BRANCO: cadastre pelo menos um concorrente em cada cargo.");
const QString kAudios = QStringLiteral("CORRIGIR: faltam áudios em cargos.");
const QString kFotos = QStringLiteral("CORRIGIR: todos os concorrentes precisam ter imagem na Interface Cartaz");
const QString kUm = QStringLiteral("IMPORTANTE: Há cargos com apenas um concorrente");
const QString kSemAudioConc = QStringLiteral("ATENÇÃO: Há concorrentes sem áudio");

// One readiness row: the election's settings and positions, then the expected insignia, visible
// lines and whether it may be opened.
struct CasoProntidao {
  const char* nome;
  int status, modoTela, modoVoz, dispVot, dispCtrl;
  std::vector<Cargo> cargos;
  int insignia;
  QStringList linhas;
  bool podeAbrir;
};

}  // namespace

TEST_F(ConfigUrna, ProntidaoPorEleicao) {
  // The baseline ready position: a position clip and two candidates, each with a photo and a
  // sound.
  const Cargo dois{1, {{}, {}}};
  // The device and mode sentences come from the code under test, so the table checks where they
  // appear and not their wording.
  const QString conflito = TextoConflitoDispositivos();
  const QString votacaoFora = TextoDispositivoVotacaoDesconhecido();
  const QString controleFora = TextoDispositivoControleDesconhecido();
  // In this table insignia 1 appears only with BRANCO lines, 0 with something to correct, and 2
  // with OK or in voting. podeAbrir is true only for rows with insignia 2 and status 0. In voting,
  // photo and audio checks give way to "VOTAÇÃO EM CURSO", but the mode and device checks still
  // refuse.
  const std::vector<CasoProntidao> casos = {
      {"sem cargos", 0, 0, 0, 0, 0, {}, 1, {kSemCargo}, false},
      {"cargo sem concorrente", 0, 0, 0, 0, 0, {{1, {}}}, 1, {kSemConc}, false},
      {"pronto", 0, 0, 0, 0, 0, {dois}, 2, {kOk}, true},
      {"um concorrente", 0, 0, 0, 0, 0, {dois, {1, {{}}}}, 2, {kOk, kUm}, true},
      {"voz com concorrente sem áudio", 0, 0, 1, 0, 0, {{1, {{}, {}, {true, false}}}}, 2, {kOk, kSemAudioConc}, true},
      {"sem voz ninguém pede áudio", 0, 0, 0, 0, 0, {{0, {{true, false}, {true, false}}}}, 2, {kOk}, true},
      {"cartões sem foto e voz sem áudio de cargo", 0, 1, 1, 0, 0, {{0, {{false, true}, {}}}}, 0, {kAudios, kFotos}, false},
      {"clássica não pede fotos", 0, 0, 0, 0, 0, {{1, {{false, true}, {false, true}}}}, 2, {kOk}, true},
      {"áudio de cargo vazio conta como faltando", 0, 0, 1, 0, 0, {{-1, {{}, {}}}}, 0, {kAudios}, false},
      {"corrigir vem antes do branco", 0, 0, 1, 0, 0, {{0, {{}, {}}}, {1, {}}}, 0, {kAudios}, false},
      {"teclado e teclado", 0, 0, 0, 1, 0, {dois}, 0, {conflito}, false},
      {"numérico e numérico", 0, 0, 0, 2, 1, {dois}, 0, {conflito}, false},
      {"teclado e numérico", 0, 0, 0, 1, 1, {dois}, 2, {kOk}, true},
      {"numérico e teclado", 0, 0, 0, 2, 0, {dois}, 2, {kOk}, true},
      {"mouse e mouse", 0, 0, 0, 0, 2, {dois}, 2, {kOk}, true},
      {"três a corrigir: só o primeiro", 0, 1, 1, 1, 0, {{0, {{false, true}, {}}}}, 0, {kAudios}, false},
      {"interface desconhecida", 0, 2, 0, 0, 0, {dois}, 0, {TextoModoTelaDesconhecido()}, false},
      {"interface negativa, com conflito", 0, -1, 0, 1, 0, {dois}, 0, {TextoModoTelaDesconhecido(), conflito}, false},
      {"votação 7", 0, 0, 0, 7, 1, {dois}, 0, {votacaoFora}, false},
      {"votação negativa", 0, 0, 0, -1, 1, {dois}, 0, {votacaoFora}, false},
      {"controle 7", 0, 0, 0, 1, 7, {dois}, 0, {controleFora}, false},
      {"controle negativo", 0, 0, 0, 1, -1, {dois}, 0, {controleFora}, false},
      {"os dois fora da faixa", 0, 0, 0, 7, -1, {dois}, 0, {votacaoFora, controleFora}, false},
      {"interface e votação fora da faixa", 0, 2, 0, -1, 0, {dois}, 0, {TextoModoTelaDesconhecido(), votacaoFora}, false},
      {"cartões clicam com qualquer votação", 0, 1, 0, 7, 0, {dois}, 2, {kOk}, true},
      {"cartões com controle fora da faixa", 0, 1, 0, 0, -1, {dois}, 0, {controleFora}, false},
      {"em votação", 1, 1, 1, 1, 1, {}, 2, {QStringLiteral("VOTAÇÃO EM CURSO")}, false},
      {"em votação, clássica sem fotos nem áudios", 1, 0, 1, 0, 0, {{0, {{false, false}}}}, 2,
       {QStringLiteral("VOTAÇÃO EM CURSO")}, false},
      // "Continuar" refuses what "Iniciar" refuses: the line names it.
      {"em votação com votação fora da faixa", 1, 0, 0, 7, 1, {dois}, 0, {votacaoFora}, false},
      {"em votação com controle fora da faixa", 1, 0, 0, 1, -1, {dois}, 0, {controleFora}, false},
      {"em votação com os dois no teclado", 1, 1, 1, 1, 0, {}, 0, {conflito}, false},
      {"em votação com interface desconhecida", 1, 2, 0, -1, 0, {dois}, 0, {TextoModoTelaDesconhecido(), votacaoFora}, false},
  };
  // Every row adds its own election to the same database, and readiness is read by that id, so
  // earlier rows cannot leak into later ones.
  for (const CasoProntidao& c : casos) {
    SCOPED_TRACE(c.nome);
    const qint64 id = NovaVotacao(c.status, c.modoTela, c.modoVoz, c.dispVot, c.dispCtrl, c.cargos);
    const TProntidaoUrna p = LerProntidaoUrna(id);
    EXPECT_EQ(p.insignia, c.insignia);
    EXPECT_EQ(p.linhas, c.linhas);
    EXPECT_EQ(p.podeAbrir, c.podeAbrir);
    // emVotacao follows status 1 alone, even when the line shows a refusal.
    EXPECT_EQ(p.emVotacao, c.status == 1);
    // Background colour by insignia: 2 gives the dark primary, 0 the dark amber, and the remaining
    // value 1 white.
    const TColor esperada = c.insignia == 2 ? CorPrimariaEscura : c.insignia == 0 ? CorAmbarEscura : CorBranca;
    EXPECT_EQ(p.fundoTexto, esperada);
  }
}

// Voter identification with no voter in the election (the booth would wait for a document nobody
// has), and a printed link the QR code cannot carry (the zero report INICIAR prints first would be
// refused): each is something to correct, named, with both buttons off, never "OK". In voting only
// the identification keeps the booth from taking votes. The limit counts bytes: a link of 88
// characters is too long when 68 of them are accented.
TEST_F(ConfigUrna, ProntidaoComIdentificacaoSemEleitoresELinkLongo) {
  // The base is 20 ASCII characters. The limit cases below sit at 154 bytes (accepted) and 155 or
  // 156 bytes (refused).
  const QString base = QStringLiteral("https://exemplo.org/");
  const QString cabe = base + QString(134, QLatin1Char('a'));     // 154 bytes
  const QString longo = base + QString(135, QLatin1Char('a'));    // 155 bytes
  // U+00E3 takes 2 bytes in UTF-8: 20 + 67×2 = 154 bytes fit, while 20 + 68×2 = 156 do not, though
  // only 88 characters long.
  const QString acentos = base + QString(67, QChar(0xE3));        // 154 bytes in 87 characters
  const QString acentosDemais = base + QString(68, QChar(0xE3));  // 156 bytes in 88 characters
  const QString semEleitores = TextoIdentificacaoSemEleitores();
  const QString link = TextoLinkLongoDemais();
  const QString emCurso = QStringLiteral("VOTAÇÃO EM CURSO");
  // One row: status, whether voters are identified, how many voters to add, whether the link is
  // printed, the link itself, and the expected readiness.
  struct {
    const char* nome;
    int status, identifica, eleitores, usarlink;
    QString link;
    int insignia;
    QStringList linhas;
    bool podeAbrir;
  } casos[] = {
      {"identifica sem eleitores", 0, 1, 0, 0, QString(), 0, {semEleitores}, false},
      {"identifica com eleitores", 0, 1, 2, 0, QString(), 2, {kOk}, true},
      {"eleitores sem identificação", 0, 0, 2, 0, QString(), 2, {kOk}, true},
      {"nem identificação nem eleitores", 0, 0, 0, 0, QString(), 2, {kOk}, true},
      {"link de 155 bytes impresso", 0, 0, 0, 1, longo, 0, {link}, false},
      {"link de 88 caracteres, 68 acentuados, impresso", 0, 0, 0, 1, acentosDemais, 0, {link}, false},
      {"link de 154 bytes", 0, 0, 0, 1, cabe, 2, {kOk}, true},
      {"link de 87 caracteres, 67 acentuados", 0, 0, 0, 1, acentos, 2, {kOk}, true},
      {"link longo que não se imprime", 0, 0, 0, 0, longo, 2, {kOk}, true},
      {"link em branco", 0, 0, 0, 1, QString(8, QLatin1Char(' ')), 2, {kOk}, true},
      {"os dois", 0, 1, 0, 1, longo, 0, {semEleitores, link}, false},
      {"em votação, identifica sem eleitores", 1, 1, 0, 0, QString(), 0, {semEleitores}, false},
      {"em votação, identifica com eleitores", 1, 1, 1, 1, longo, 2, {emCurso}, false},
      {"em votação, link longo", 1, 0, 0, 1, longo, 2, {emCurso}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each row has one position with two candidates and default modes and devices, so only
    // identification and the link can cause a refusal.
    const qint64 id = NovaVotacao(c.status, 0, 0, 0, 0, {{1, {{}, {}}}});
    const TParametros pv{{QStringLiteral("v"), id}};
    dtm_->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = :i, usarlink = :u, link = :l WHERE id_votacao = :v"),
            {{QStringLiteral("i"), qint64(c.identifica)}, {QStringLiteral("u"), qint64(c.usarlink)},
             {QStringLiteral("l"), c.link}, {QStringLiteral("v"), id}});
    // The group is created even with no voters, because each voter row needs an id_grupo.
    dtm_->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'G', 1)"), pv);
    const qint64 g = dtm_->Query.UltimoIdInserido();
    // Distinct documents 100, 101, ... per voter.
    for (int i = 0; i < c.eleitores; ++i)
      dtm_->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, id_grupo) VALUES (:v, 'E', :d, :g)"),
              {{QStringLiteral("v"), id}, {QStringLiteral("d"), QString::number(100 + i)}, {QStringLiteral("g"), g}});
    const TProntidaoUrna p = LerProntidaoUrna(id);
    EXPECT_EQ(p.insignia, c.insignia);
    EXPECT_EQ(p.linhas, c.linhas);
    EXPECT_EQ(p.podeAbrir, c.podeAbrir);
    // No row here expects BRANCO, so only the primary and amber colours can occur.
    EXPECT_EQ(p.fundoTexto, c.insignia == 2 ? CorPrimariaEscura : CorAmbarEscura);
    // The booth's own opening refuses the same (the link only at the first real one).
    const TAberturaUrna a = LerAberturaUrna(id);
    // At the first real opening (status 0), the booth's own check must refuse exactly the
    // readiness corrections, or nothing when readiness does not refuse.
    EXPECT_EQ(AberturaACorrigir(a, c.status == 0), c.insignia == 0 ? p.corrigir : QStringList());
    // With false, which is not a first opening, the link sentence is never among the refusals.
    EXPECT_EQ(AberturaACorrigir(a, false).contains(link), false);
  }
  // The link's sentence tells the limit as the materials screen and the documents do.
  EXPECT_TRUE(link.endsWith(TextoLimiteLinkQr() + QLatin1Char('.'))) << link.toStdString();
}

// corrigir and branco keep every finding: the voice without a position clip, the candidate without
// a photo in mode 1, the device conflict (1, 0), and the second position with no candidates.
TEST_F(ConfigUrna, ListasCompletasAlemDoQueSeMostra) {
  const qint64 id = NovaVotacao(0, 1, 1, 1, 0, {{0, {{false, true}}}, {1, {}}});
  const TProntidaoUrna p = LerProntidaoUrna(id);
  EXPECT_EQ(p.corrigir, (QStringList{kAudios, kFotos, TextoConflitoDispositivos()}));
  EXPECT_EQ(p.branco, QStringList{kSemConc});
}

TEST_F(ConfigUrna, ResumoComDatasEmHoraLocal) {
  // Pins the local time zone for the test, so the UTC to local conversion below has a fixed
  // offset.
  apoio::FusoNoTeste fuso("America/Sao_Paulo");
  // Two positions with 2 and 1 candidates give the "2 cargos e 3 concorrentes" count.
  const qint64 id = NovaVotacao(0, 0, 0, 0, 0, {{1, {{}, {}}}, {1, {{}}}});
  EXPECT_EQ(ResumoUrna(id), QStringLiteral("Votação Grêmio, sem data prevista, com 2 cargos e 3 concorrentes. "
                                           "Nenhum voto registrado até o momento."));
  // Stored as an ISO date and shown as dd/MM/yyyy.
  dtm_->E(QStringLiteral("UPDATE votacao SET data_prevista = '2026-04-02' WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  EXPECT_TRUE(ResumoUrna(id).startsWith(QStringLiteral("Votação Grêmio, prevista para 02/04/2026, com")));

  // In voting: the start (UTC) in local time; the last vote as stored (local).
  dtm_->E(QStringLiteral("UPDATE votacao SET status = 1, identifica_eleitor = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  EXPECT_TRUE(ResumoUrna(id).startsWith(QStringLiteral("Votação Grêmio, iniciada, com 2 cargos")));
  // 01:30 UTC on 10 March becomes 22:30 on 9 March at the pinned zone's UTC−3.
  dtm_->E(QStringLiteral("UPDATE votacao SET data_inicio_real = '2026-03-10 01:30:00' WHERE id_votacao = :v"),
          {{QStringLiteral("v"), id}});
  EXPECT_EQ(ResumoUrna(id), QStringLiteral("Votação Grêmio, iniciada em 09/03/2026 22:30, com 2 cargos e 3 concorrentes. "
                                           "Sem eleitores cadastrados. Nenhum voto registrado até o momento."));
  dtm_->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'G', 1)"), {{QStringLiteral("v"), id}});
  const qint64 g = dtm_->Query.UltimoIdInserido();
  // Three voters with votou 1, 0 and NULL: NULL counts as not voted, giving "votaram: 1; não
  // votaram: 2".
  for (const char* votou : {"1", "0", "NULL"})
    dtm_->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, 'E', '1', %1, :g)")
                .arg(QLatin1String(votou)),
            {{QStringLiteral("v"), id}, {QStringLiteral("g"), g}});
  // Any one position of the election is enough to attach the votes.
  dtm_->P(QStringLiteral("SELECT id_cargo FROM cargo WHERE id_votacao = :v LIMIT 1"), {{QStringLiteral("v"), id}});
  const qint64 c = dtm_->Query.Field(0).AsInteger();
  dtm_->Query.Close();
  // The last vote is shown as stored, without zone conversion, and cut to minutes: 09:05:59
  // becomes 09:05.
  for (const char* h : {"2026-03-10 08:00:00", "2026-03-10 09:05:59"})
    dtm_->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, ordem_slot, tipo_voto, data_hora) "
                           "VALUES (:v, :g, :c, 1, 'branco', :h)"),
            {{QStringLiteral("v"), id}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c}, {QStringLiteral("h"), QString::fromLatin1(h)}});
  EXPECT_TRUE(ResumoUrna(id).endsWith(QStringLiteral(" Eleitores: 3; votaram: 1; não votaram: 2. "
                                                     "Total de votos: 2 (último voto registrado em 10/03/2026 09:05).")));
}

TEST_F(ConfigUrna, PrimeiraAberturaReal) {
  const qint64 id = NovaVotacao(0, 0, 0, 0, 0, {});
  // Reads status and start time, then closes the query so the next statement can run.
  auto ler = [&](QString& inicio) {
    dtm_->P(QStringLiteral("SELECT status, data_inicio_real FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
    const qint64 s = dtm_->Query.Field(0).AsInteger();
    inicio = dtm_->Query.Field(1).AsString();
    dtm_->Query.Close();
    return s;
  };
  QString inicio;
  // A failure at any database call leaves the election as it was; the first run that fails nowhere
  // makes the change.
  bool feito = false;
  // Fails the n-th database call, raising n until a run succeeds (at most 29). Each failed run,
  // whether it threw or returned false, must leave status 0 and no start time.
  for (int n = 1; n < 30 && !feito; ++n) {
    SCOPED_TRACE(n);
    FalharChamadaDoBanco(n);
    try {
      feito = MarcarInicioVotacao(id);
    } catch (...) {
    }
    // Turned off before reading back, so the check's own queries are not the ones that fail.
    FalharChamadaDoBanco(0);
    if (!feito) {
      EXPECT_EQ(ler(inicio), 0);
      EXPECT_TRUE(inicio.isEmpty());
    }
  }
  ASSERT_TRUE(feito);
  EXPECT_EQ(ler(inicio), 1);
  EXPECT_FALSE(inicio.isEmpty());
  // A later opening keeps the first start.
  dtm_->E(QStringLiteral("UPDATE votacao SET data_inicio_real = '2026-01-01 10:00:00' WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  EXPECT_TRUE(MarcarInicioVotacao(id));
  EXPECT_EQ(ler(inicio), 1);
  EXPECT_EQ(inicio, QStringLiteral("2026-01-01 10:00:00"));
  // Closed or missing: nothing.
  dtm_->E(QStringLiteral("UPDATE votacao SET status = 2, data_inicio_real = NULL WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  EXPECT_FALSE(MarcarInicioVotacao(id));
  EXPECT_EQ(ler(inicio), 2);
  EXPECT_TRUE(inicio.isEmpty());
  EXPECT_FALSE(MarcarInicioVotacao(id + 99));
}

// Only pairs on the same keyboard conflict: voting 1 with control 0, and voting 2 with control 1.
// Mouse pairs such as (0, 2) do not.
TEST(ConfigUrnaDispositivos, ParesDoMesmoTeclado) {
  // Voting 0 Mouse, 1 Teclado, 2 Teclado Numérico; control 0 Teclado, 1 Teclado Numérico, 2 Mouse.
  for (int v = 0; v < 3; ++v)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(DispositivosConflitam(v, c), (v == 1 && c == 0) || (v == 2 && c == 1)) << v << c;
}

TEST(ConfigUrnaDispositivos, FaixaETextosDosDispositivos) {
  // Known devices are exactly 0..2 for both roles; -2, -1, 3 and 4 are checked as unknown.
  for (int d = -2; d < 5; ++d) {
    EXPECT_EQ(DispositivoVotacaoConhecido(d), d >= 0 && d <= 2) << d;
    EXPECT_EQ(DispositivoControleConhecido(d), d >= 0 && d <= 2) << d;
  }
  EXPECT_EQ(TextoDispositivoVotacaoDesconhecido(),
            QStringLiteral("CORRIGIR: escolha novamente o Dispositivo de Votação (Mouse, Teclado ou Teclado Numérico)."));
  EXPECT_EQ(TextoDispositivoControleDesconhecido(),
            QStringLiteral("CORRIGIR: escolha novamente o Dispositivo de Controle (Teclado, Teclado Numérico ou Mouse)."));
  // Each refusal once, in the readiness line's order; nothing for settings the booth can use.
  EXPECT_TRUE(AjustesUrnaACorrigir(0, 2, 0).isEmpty());
  EXPECT_EQ(AjustesUrnaACorrigir(-1, 3, 9), (QStringList{TextoModoTelaDesconhecido(), TextoDispositivoVotacaoDesconhecido(),
                                                         TextoDispositivoControleDesconhecido()}));
  EXPECT_EQ(AjustesUrnaACorrigir(1, 1, 0), QStringList{TextoConflitoDispositivos()});
}
