// Elections: listing, saving, duplicating, deleting, loading and the election reopened at start-up.
#include <QRegularExpression>

#include "core/ucores.h"
#include "core/uvotacoes.h"
#include "t_votacoes_apoio.h"

namespace {

using Votacoes = BancoVotacoes;

TEST(VotacoesTextos, StatusECor) {
  // Statuses 0 to 2 have texts, and any other number comes back as its digits.
  EXPECT_EQ(TextoStatusVotacao(0), QStringLiteral("Em configuração"));
  EXPECT_EQ(TextoStatusVotacao(1), QStringLiteral("Em votação"));
  EXPECT_EQ(TextoStatusVotacao(2), QStringLiteral("Encerrada"));
  EXPECT_EQ(TextoStatusVotacao(7), QStringLiteral("7"));
  // CorDeTexto trims and parses. Empty text and "clNone" both give clNone, and CorDeValor follows
  // the same rules for variants.
  EXPECT_EQ(CorDeTexto(QStringLiteral(" 1148137 ")), 1148137);
  EXPECT_EQ(CorDeTexto(QString()), clNone);
  EXPECT_EQ(CorDeTexto(QStringLiteral("clNone")), clNone);
  EXPECT_EQ(CorDeValor(QVariant(QStringLiteral("clNone"))), clNone);
  EXPECT_EQ(CorDeValor(QVariant()), clNone);
  EXPECT_EQ(CorDeValor(QVariant(qint64(255))), 255);
  // IdDeTexto trims. Non-numeric text gives 0.
  EXPECT_EQ(IdDeTexto(QStringLiteral(" 12 ")), 12);
  EXPECT_EQ(IdDeTexto(QStringLiteral("x")), 0);
}

TEST_F(Votacoes, ListaDaMaisNovaParaAMaisAntigaComStatusDataEVotos) {
  // The third argument of NovaVotacaoDireta is the end time and the fourth the planned date, as
  // the date checks below show.
  const qint64 a = NovaVotacaoDireta(QStringLiteral("Antiga"), 2, QStringLiteral("2025-03-02 15:30:00"));
  const qint64 b = NovaVotacaoDireta(QStringLiteral("Meio"), 1);
  const qint64 c = NovaVotacaoDireta(QStringLiteral("Nova"), 0, QString(), QStringLiteral("2025-12-24"));
  // Status 9 is set after creation, so the row is read back with a status that has no text.
  d->E(QStringLiteral("UPDATE votacao SET status = 9 WHERE id_votacao = :id"), {{QStringLiteral("id"), b}});
  const qint64 g = NovoGrupoDireto(a, QStringLiteral("G"));
  const qint64 k = NovoCargoDireto(a, QStringLiteral("K"));
  NovoVotoDireto(a, g, k, 0);
  NovoVotoDireto(a, g, k, 0);

  const auto l = ListarLinhasVotacoes();
  ASSERT_EQ(l.size(), 3u);
  // The list runs from the last created to the first: c, b, a.
  EXPECT_EQ(l[0].id, c);
  EXPECT_EQ(l[0].titulo, QStringLiteral("Nova"));
  EXPECT_EQ(l[0].statusTexto, QStringLiteral("Em configuração"));
  EXPECT_EQ(l[0].status, 0);
  EXPECT_EQ(l[0].data, QStringLiteral("24/12/2025"));
  EXPECT_EQ(l[0].votos, 0);
  EXPECT_EQ(l[0].cor, TColor(0x112233));
  EXPECT_EQ(l[1].statusTexto, QString()) << "a status without text gives an empty cell";
  EXPECT_EQ(l[1].status, 9) << "a status outside 0..2 is kept as read";
  EXPECT_EQ(l[2].statusTexto, QStringLiteral("Encerrada"));
  EXPECT_EQ(l[2].data, QStringLiteral("02/03/2025")) << "the end date wins over the planned date";
  EXPECT_EQ(l[2].votos, 2);
}

// ---- Saving ----

struct CasoSalvar {
  const char* nome;
  // The closed election exists only when this is set.
  bool encerradaAntes;    // a closed election exists before the new one
  bool usarConfiguracao;  // Cvoturna
  // Colour chosen for the new election.
  TColor cor;
  // Colour expected in the stored row.
  TColor corGravada;
  bool configGravada;     // booth settings stored (not NULL)
};

class VotacoesSalvarNova : public BancoVotacoes, public ::testing::WithParamInterface<CasoSalvar> {};

// Before any closed election exists, nothing is found. With two closed ones, the settings come
// from the one with the later end, except voter identification, which keeps the 0 set beforehand.
TEST_P(VotacoesSalvarNova, GravaUmaLinhaComOsParametros) {
  const CasoSalvar& k = GetParam();
  TConfiguracaoUrna base;
  base.identifica_eleitor = 0;
  bool achou = LerConfiguracaoUltimaEncerrada(base);
  EXPECT_FALSE(achou);
  if (k.encerradaAntes) {
    const qint64 e = NovaVotacaoDireta(QStringLiteral("Encerrada"), 2, QStringLiteral("2025-01-01 10:00:00"));
    NovaVotacaoDireta(QStringLiteral("Outra encerrada antes"), 2, QStringLiteral("2024-01-01 10:00:00"));
    d->E(QStringLiteral("UPDATE votacao SET modo_tela = 1, dispositivo_votacao = 2, dispositivo_controle = 1, "
                        "monitor = 1, modo_voz = 1, automatico = 1, identifica_eleitor = 1 WHERE id_votacao = :id"),
         {{QStringLiteral("id"), e}});
    achou = LerConfiguracaoUltimaEncerrada(base);
    ASSERT_TRUE(achou);
    EXPECT_EQ(base.modo_tela, 1);
    EXPECT_EQ(base.dispositivo_votacao, 2);
    EXPECT_EQ(base.dispositivo_controle, 1);
    EXPECT_EQ(base.monitor, 1);
    EXPECT_EQ(base.modo_voz, 1);
    EXPECT_EQ(base.automatico, 1);
    EXPECT_EQ(base.identifica_eleitor, 0) << "voter identification is not taken from the closed election";
  }
  TNovaVotacao n;
  n.titulo = QStringLiteral(" Grêmio 2025 ");
  n.data = QDate(2025, 6, 30);
  n.cor = k.cor;
  // Settings are used only when asked for and a closed election was found.
  n.usarConfiguracao = k.usarConfiguracao && achou;
  n.base = base;
  const qint64 id = InserirVotacao(n);
  // InserirVotacao must leave no transaction open.
  EXPECT_FALSE(d->Trans.Active());

  d->P(QStringLiteral("SELECT * FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), id}});
  ASSERT_FALSE(d->Query.Eof());
  auto f = [&](const char* c) { return d->Query.FieldByName(QString::fromLatin1(c)); };
  EXPECT_EQ(f("titulo_votacao").AsString(), QStringLiteral(" Grêmio 2025 ")) << "the title is stored as typed";
  EXPECT_EQ(f("data_prevista").AsString(), QStringLiteral("2025-06-30"));
  EXPECT_EQ(f("status").AsInteger(), 0);
  EXPECT_EQ(f("cor").AsInteger(), k.corGravada);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                  .match(f("uuid_votacao").AsString())
                  .hasMatch());
  // Booth settings are stored only when the new election used them; otherwise these columns stay
  // NULL.
  EXPECT_EQ(!f("modo_tela").IsNull(), k.configGravada);
  EXPECT_EQ(!f("automatico").IsNull(), k.configGravada);
  if (k.configGravada) {
    EXPECT_EQ(f("modo_tela").AsInteger(), 1);
    EXPECT_EQ(f("dispositivo_votacao").AsInteger(), 2);
    EXPECT_EQ(f("dispositivo_controle").AsInteger(), 1);
    EXPECT_EQ(f("monitor").AsInteger(), 1);
    EXPECT_EQ(f("modo_voz").AsInteger(), 1);
    EXPECT_EQ(f("automatico").AsInteger(), 1);
  }
  EXPECT_TRUE(f("identifica_eleitor").IsNull()) << "only a duplicate takes voter identification";
  d->Query.Close();
}

// Plain colours are stored as given. clNone is stored as RGBToColor(30, 136, 229), and a system
// colour is stored as its ColorToRGB result.
INSTANTIATE_TEST_SUITE_P(
    Matriz, VotacoesSalvarNova,
    ::testing::Values(CasoSalvar{"sem_encerrada", false, false, 0x00AA5500, 0x00AA5500, false},
                      CasoSalvar{"com_encerrada_e_cvoturna", true, true, 0x00AA5500, 0x00AA5500, true},
                      CasoSalvar{"com_encerrada_sem_cvoturna", true, false, 0x00AA5500, 0x00AA5500, false},
                      CasoSalvar{"sem_cor_escolhida", false, false, clNone, RGBToColor(30, 136, 229), false},
                      CasoSalvar{"cor_do_sistema", false, false, static_cast<TColor>(0x8000000F),
                                 ColorToRGB(static_cast<TColor>(0x8000000F)), false}),
    [](const auto& info) { return std::string(info.param.nome); });

// A blank title throws ErroRegra carrying the message and the field to focus, and nothing is
// inserted. AtualizarVotacao with an empty title throws too and keeps the stored title.
TEST_F(Votacoes, TituloEmBrancoRecusadoSemGravar) {
  TNovaVotacao n;
  n.titulo = QStringLiteral("   ");
  n.data = QDate::currentDate();
  try {
    InserirVotacao(n);
    FAIL();
  } catch (const ErroRegra& e) {
    EXPECT_EQ(e.l1, QStringLiteral("Preencha o título"));
    EXPECT_EQ(e.campo, QStringLiteral("EvotTitulo"));
  }
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM votacao")), 0);
  const qint64 id = NovaVotacaoDireta(QStringLiteral("A"));
  EXPECT_THROW(AtualizarVotacao(id, QString(), QDate::currentDate(), 1), ErroRegra);
  EXPECT_EQ(Valor(QStringLiteral("SELECT titulo_votacao FROM votacao")).toString(), QStringLiteral("A"));
}

struct CasoEditar {
  int status;
  const char* titulo;    // expected title
  const char* prevista;  // expected data_prevista
};

// Lets gtest print a case as its status in failure messages.
void PrintTo(const CasoEditar& c, std::ostream* os) { *os << "status " << c.status; }

class VotacoesEditar : public BancoVotacoes, public ::testing::WithParamInterface<CasoEditar> {};

// The title changes only in status 0. The planned date changes unless the election is closed, and
// then it keeps its stored value. The colour changes in every status, and other elections are
// untouched.
TEST_P(VotacoesEditar, TituloSoEmConfiguracaoDataNuncaEmEncerrada) {
  const CasoEditar& k = GetParam();
  const qint64 id = NovaVotacaoDireta(QStringLiteral("Original"), k.status, k.status == 2 ? QStringLiteral("2025-08-01 12:00:00") : QString());
  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Intocada"));
  AtualizarVotacao(id, QStringLiteral("Mudado"), QDate(2025, 8, 1), RGBToColor(1, 2, 3));
  d->P(QStringLiteral("SELECT titulo_votacao, data_prevista, cor FROM votacao WHERE id_votacao = :id"),
       {{QStringLiteral("id"), id}});
  EXPECT_EQ(d->Query.Field(0).AsString(), QString::fromUtf8(k.titulo));
  EXPECT_EQ(d->Query.Field(1).AsString(), QString::fromUtf8(k.prevista));
  EXPECT_EQ(d->Query.Field(2).AsInteger(), RGBToColor(1, 2, 3));
  d->Query.Close();
  EXPECT_EQ(Valor(QStringLiteral("SELECT titulo_votacao FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), outra}})
                .toString(),
            QStringLiteral("Intocada"));
}

INSTANTIATE_TEST_SUITE_P(PorStatus, VotacoesEditar,
                         ::testing::Values(CasoEditar{0, "Mudado", "2025-08-01"}, CasoEditar{1, "Original", "2025-08-01"},
                                           CasoEditar{2, "Original", "2025-05-10"}));

// ---- Duplication ----

struct CasoDuplicar {
  // Which parts of the origin to copy.
  bool cargos, concorrentes, grupos, eleitores;
  // Expected row counts in the copy.
  int nCargos, nConcorrentes, nGrupos, nEleitores;
};

void PrintTo(const CasoDuplicar& c, std::ostream* os) {
  *os << "cargos " << c.cargos << " concorrentes " << c.concorrentes << " grupos " << c.grupos << " eleitores "
      << c.eleitores;
}

class VotacoesDuplicar : public BancoVotacoes, public ::testing::WithParamInterface<CasoDuplicar> {
 protected:
  // Builds a closed origin with booth settings, a link, a QR picture, a start time and a duration.
  // It also gets two positions (the first with a sound), three candidates, two groups of weights 2
  // and 1, three voters and one vote.
  qint64 MontarOrigem() {
    const qint64 o = NovaVotacaoDireta(QStringLiteral("Origem"), 2, QStringLiteral("2025-02-02 10:00:00"));
    d->E(QStringLiteral("UPDATE votacao SET modo_tela = 1, dispositivo_votacao = 1, dispositivo_controle = 2, monitor = 1, "
                        "modo_voz = 1, automatico = 1, identifica_eleitor = 1, usarlink = 1, link = :l, tlink = :t, "
                        "QRcode = :q, data_inicio_real = '2025-02-02 08:00:00', duracao_votacao = 1140 "
                        "WHERE id_votacao = :id"),
         {{QStringLiteral("l"), QStringLiteral("https://exemplo.org/o'quote")},
          {QStringLiteral("t"), QStringLiteral("Acesse; já")},
          {QStringLiteral("q"), QByteArray("\x89PNG\r\n\x1a\n-qr", 12)},
          {QStringLiteral("id"), o}});
    const qint64 k1 = NovoCargoDireto(o, QStringLiteral("Presidente 'da' sala"), 2, 2, QByteArray("RIFF-som-k1"));
    const qint64 k2 = NovoCargoDireto(o, QStringLiteral("Vice"), 3, 1);
    NovoConcorrenteDireto(k1, QStringLiteral("Ana"), QStringLiteral("07"), QByteArray("\xFF\xD8jpeg-ana", 10),
                          QByteArray("RIFF-ana"));
    NovoConcorrenteDireto(k1, QStringLiteral("Bia"), QStringLiteral("12"));
    NovoConcorrenteDireto(k2, QStringLiteral("Caio"), QStringLiteral("001"));
    const qint64 g1 = NovoGrupoDireto(o, QStringLiteral("Manhã"), 2);
    const qint64 g2 = NovoGrupoDireto(o, QStringLiteral("Tarde"), 1);
    NovoEleitorDireto(o, g1, QStringLiteral("Eva"), QStringLiteral("111"));
    NovoEleitorDireto(o, g1, QStringLiteral("Gil"), QStringLiteral("222"));
    NovoEleitorDireto(o, g2, QStringLiteral("Ivo"), QStringLiteral("333"));
    NovoVotoDireto(o, g1, k1, 1);
    return o;
  }
  // Duplicates o under a fixed title, date and colour, using the booth settings read from the
  // origin, and returns the new id.
  qint64 Duplicar(qint64 o, const TOpcoesDuplicacao& op) {
    TNovaVotacao n;
    n.titulo = QStringLiteral("Origem_cópia");
    n.data = QDate(2026, 1, 15);
    n.cor = 0x334455;
    n.duplicar = true;
    n.origem = o;
    n.opcoes = op;
    n.usarConfiguracao = LerConfiguracaoVotacao(o, n.base);
    return InserirVotacao(n);
  }
};

// Counts follow the switches, no vote is copied, and the origin keeps its positions and voters.
TEST_P(VotacoesDuplicar, CopiaOQueAsChavesPedem) {
  const CasoDuplicar& k = GetParam();
  const qint64 o = MontarOrigem();
  const qint64 n = Duplicar(o, {k.cargos, k.concorrentes, k.grupos, k.eleitores});
  EXPECT_FALSE(d->Trans.Active());
  const TParametros pn{{QStringLiteral("n"), n}};
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo WHERE id_votacao = :n"), pn), k.nCargos);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente WHERE id_cargo IN "
                               "(SELECT id_cargo FROM cargo WHERE id_votacao = :n)"),
                pn),
            k.nConcorrentes);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM grupo WHERE id_votacao = :n"), pn), k.nGrupos);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :n"), pn), k.nEleitores);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :n"), pn), 0);
  // The origin is untouched.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo WHERE id_votacao = :o"), {{QStringLiteral("o"), o}}), 2);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :o"), {{QStringLiteral("o"), o}}), 3);
  // Link, link title, QR picture and booth settings always come from the origin; voter identification
  // only with the voters (a copy without them would wait for a document nobody has). Nothing of the
  // origin's vote comes along: no start, no end, no voting time.
  d->P(QStringLiteral("SELECT usarlink, link, tlink, QRcode, identifica_eleitor, modo_tela, dispositivo_controle, "
                      "status, titulo_votacao, data_prevista, data_inicio_real IS NULL, data_fim_real IS NULL, "
                      "COALESCE(duracao_votacao, 0) FROM votacao WHERE id_votacao = :n"),
       pn);
  EXPECT_EQ(d->Query.Field(0).AsInteger(), 1);
  EXPECT_EQ(d->Query.Field(1).AsString(), QStringLiteral("https://exemplo.org/o'quote"));
  EXPECT_EQ(d->Query.Field(2).AsString(), QStringLiteral("Acesse; já"));
  EXPECT_EQ(d->Query.Field(3).AsBytes(), QByteArray("\x89PNG\r\n\x1a\n-qr", 12));
  // Voter identification is copied only when voters are, so a copy with no voters gets 0.
  EXPECT_EQ(d->Query.Field(4).AsInteger(), k.nEleitores > 0 ? 1 : 0);
  // Start and end are NULL in the copy, and the duration reads 0.
  EXPECT_EQ(d->Query.Field(10).AsInteger(), 1);
  EXPECT_EQ(d->Query.Field(11).AsInteger(), 1);
  EXPECT_EQ(d->Query.Field(12).AsInteger(), 0);
  EXPECT_EQ(d->Query.Field(5).AsInteger(), 1);
  EXPECT_EQ(d->Query.Field(6).AsInteger(), 2);
  EXPECT_EQ(d->Query.Field(7).AsInteger(), 0);
  EXPECT_EQ(d->Query.Field(8).AsString(), QStringLiteral("Origem_cópia"));
  EXPECT_EQ(d->Query.Field(9).AsString(), QStringLiteral("2026-01-15"));
  d->Query.Close();
}

INSTANTIATE_TEST_SUITE_P(Chaves, VotacoesDuplicar,
                         ::testing::Values(CasoDuplicar{true, true, true, true, 2, 3, 2, 3},
                                           CasoDuplicar{true, false, true, false, 2, 0, 2, 0},
                                           CasoDuplicar{false, false, false, false, 0, 0, 0, 0},
                                           CasoDuplicar{true, true, false, false, 2, 3, 0, 0},
                                           CasoDuplicar{false, false, true, true, 0, 0, 2, 3},
                                           // Candidates without positions and voters without groups copy nothing.
                                           CasoDuplicar{false, true, false, true, 0, 0, 0, 0}));

// Default-constructed options copy positions, candidates, groups and voters, as the counts below
// require.
TEST_F(VotacoesDuplicar, CopiaCamposFotosESonsComMapasNovos) {
  const qint64 o = MontarOrigem();
  const qint64 n = Duplicar(o, {});
  // Numbers are ordered as text, so "001" (Vice's candidate) comes before "07".
  d->P(QStringLiteral("SELECT c.nome, c.quantidade_digitos, c.ordem_exibicao, c.som, o.numero, o.nome, o.legenda, o.foto, "
                      "o.som FROM cargo c JOIN concorrente o ON o.id_cargo = c.id_cargo WHERE c.id_votacao = :n "
                      "ORDER BY o.numero"),
       {{QStringLiteral("n"), n}});
  ASSERT_FALSE(d->Query.Eof());
  EXPECT_EQ(d->Query.Field(4).AsString(), QStringLiteral("001"));
  EXPECT_EQ(d->Query.Field(0).AsString(), QStringLiteral("Vice"));
  EXPECT_EQ(d->Query.Field(1).AsInteger(), 3);
  d->Query.Next();
  EXPECT_EQ(d->Query.Field(4).AsString(), QStringLiteral("07"));
  EXPECT_EQ(d->Query.Field(0).AsString(), QStringLiteral("Presidente 'da' sala"));
  EXPECT_EQ(d->Query.Field(2).AsInteger(), 2);
  EXPECT_EQ(d->Query.Field(3).AsBytes(), QByteArray("RIFF-som-k1"));
  // The caption, photo and sound bytes are carried over unchanged.
  EXPECT_EQ(d->Query.Field(6).AsString(), QStringLiteral("legenda de Ana"));
  EXPECT_EQ(d->Query.Field(7).AsBytes(), QByteArray("\xFF\xD8jpeg-ana", 10));
  EXPECT_EQ(d->Query.Field(8).AsBytes(), QByteArray("RIFF-ana"));
  d->Query.Close();
  // Voters land in the copied groups, not voted.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor e JOIN grupo g ON g.id_grupo = e.id_grupo "
                               "WHERE e.id_votacao = :n AND g.id_votacao = :n AND e.votou IS NULL"),
                {{QStringLiteral("n"), n}}),
            3);
  // The two voters of the weight-2 group land in that group's copy, which shows that voters are
  // re-pointed to the new group ids.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor e JOIN grupo g ON g.id_grupo = e.id_grupo "
                               "WHERE e.id_votacao = :n AND g.nome = 'Manhã' AND g.peso = 2"),
                {{QStringLiteral("n"), n}}),
            2);
}

// Every insert into eleitor aborts, so duplication fails after positions, groups and candidates
// were written. The call must throw ErroBanco, leave no transaction open and leave only the
// origin's rows.
TEST_F(VotacoesDuplicar, FalhaNoMeioNaoDeixaVotacaoPelaMetade) {
  const qint64 o = MontarOrigem();
  const qint64 antes = Int(QStringLiteral("SELECT COUNT(*) FROM cargo"));
  // A TEMP trigger exists only on this connection.
  d->conec.ExecuteDirect(
      QStringLiteral("CREATE TEMP TRIGGER falha_eleitor BEFORE INSERT ON eleitor BEGIN SELECT RAISE(ABORT, 'falha'); END"));
  EXPECT_THROW(Duplicar(o, {}), ErroBanco);
  EXPECT_FALSE(d->Trans.Active());
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM votacao")), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo")), antes);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM grupo")), 2);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 3);
}

// ---- Deleting ----

TEST_F(VotacoesDuplicar, ExcluirRemoveDependentesELogsEPreservaAsOutras) {
  // ExcluirVotacao removes the election, its positions, groups, voters, votes and log lines. The
  // copy and the system line with origin 0 remain.
  const qint64 o = MontarOrigem();
  const qint64 n = Duplicar(o, {});
  NovoLogDireto(o);
  NovoLogDireto(n);
  NovoLogDireto(0);
  ExcluirVotacao(o);
  EXPECT_FALSE(d->Trans.Active());
  const TParametros po{{QStringLiteral("o"), o}};
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM votacao WHERE id_votacao = :o"), po), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo WHERE id_votacao = :o"), po), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM grupo WHERE id_votacao = :o"), po), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :o"), po), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :o"), po), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE id_origem = :o"), po), 0);
  // Candidates left are exactly the copy's.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente")), 3);
  // No candidate is left pointing at a removed position.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM concorrente WHERE id_cargo NOT IN (SELECT id_cargo FROM cargo)")), 0);
  const TParametros pn{{QStringLiteral("n"), n}};
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM votacao WHERE id_votacao = :n"), pn), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM cargo WHERE id_votacao = :n"), pn), 2);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :n"), pn), 3);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE id_origem = :n"), pn), 1);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE id_origem = 0")), 1);
}

// ---- Loading and reopening ----

TEST_F(Votacoes, LerVotacaoDevolveOQueOCarregamentoUsa) {
  const qint64 id = NovaVotacaoDireta(QStringLiteral("Carregar"), 1);
  d->E(QStringLiteral("UPDATE votacao SET modo_tela = 1, identifica_eleitor = 1, dispositivo_votacao = 2, "
                      "dispositivo_controle = 1, modo_voz = 1, monitor = 1, automatico = 1, usarlink = 1 WHERE id_votacao = :id"),
       {{QStringLiteral("id"), id}});
  // LerVotacao returns the fields the loading code uses, along with whether the row exists.
  const TDadosVotacao v = LerVotacao(id);
  EXPECT_TRUE(v.encontrada);
  EXPECT_EQ(v.titulo, QStringLiteral("Carregar"));
  EXPECT_EQ(v.status, 1);
  EXPECT_EQ(v.modo_tela, 1);
  EXPECT_EQ(v.identifica_eleitor, 1);
  EXPECT_EQ(v.dispositivo_votacao, 2);
  EXPECT_EQ(v.dispositivo_controle, 1);
  EXPECT_EQ(v.modo_voz, 1);
  EXPECT_EQ(v.monitor, 1);
  EXPECT_EQ(v.automatico, 1);
  EXPECT_EQ(v.usarlink, 1);
  EXPECT_EQ(v.cor, 0x112233);
  EXPECT_EQ(LerStatusVotacao(id), 1);
  // A row left with the column default keeps "no colour"; a missing election is not found.
  d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES ('u-sem-cor', 'Sem cor')"));
  // UltimoIdInserido gives the row just inserted. Left with the column default, it reads back as
  // clNone.
  EXPECT_EQ(LerVotacao(d->Query.UltimoIdInserido()).cor, clNone);
  EXPECT_FALSE(LerVotacao(999).encontrada);
  // A missing election reads as status 0.
  EXPECT_EQ(LerStatusVotacao(999), 0);
}

TEST_F(Votacoes, EmAndamentoPrefereInicioMaisRecenteDepoisMaiorId) {
  // With no election in status 1, the result is 0.
  EXPECT_EQ(IdVotacaoEmAndamento(), 0);
  NovaVotacaoDireta(QStringLiteral("Configurando"), 0);
  NovaVotacaoDireta(QStringLiteral("Encerrada"), 2, QStringLiteral("2025-01-01 00:00:00"));
  EXPECT_EQ(IdVotacaoEmAndamento(), 0);
  const qint64 semInicio = NovaVotacaoDireta(QStringLiteral("Sem início"), 1);
  EXPECT_EQ(IdVotacaoEmAndamento(), semInicio);
  const qint64 velha = NovaVotacaoDireta(QStringLiteral("Velha"), 1);
  const qint64 recente = NovaVotacaoDireta(QStringLiteral("Recente"), 1);
  NovaVotacaoDireta(QStringLiteral("Outra sem início"), 1);
  d->E(QStringLiteral("UPDATE votacao SET data_inicio_real = '2025-05-01 08:00:00' WHERE id_votacao = :id"),
       {{QStringLiteral("id"), velha}});
  d->E(QStringLiteral("UPDATE votacao SET data_inicio_real = '2025-05-02 08:00:00' WHERE id_votacao = :id"),
       {{QStringLiteral("id"), recente}});
  // The latest start wins even over "Outra sem início", which has the largest id. So start time is
  // ranked before id.
  EXPECT_EQ(IdVotacaoEmAndamento(), recente);
}

TEST_F(Votacoes, ConfiguracaoDaOrigemTrazTodosOsSete) {
  TConfiguracaoUrna b;
  // An unknown id gives false.
  EXPECT_FALSE(LerConfiguracaoVotacao(42, b));
  const qint64 id = NovaVotacaoDireta(QStringLiteral("O"));
  d->E(QStringLiteral("UPDATE votacao SET modo_tela = 1, dispositivo_votacao = 2, dispositivo_controle = 1, monitor = 1, "
                      "modo_voz = 1, automatico = 1, identifica_eleitor = 1 WHERE id_votacao = :id"),
       {{QStringLiteral("id"), id}});
  ASSERT_TRUE(LerConfiguracaoVotacao(id, b));
  // Unlike LerConfiguracaoUltimaEncerrada, this read includes voter identification.
  EXPECT_EQ(b.identifica_eleitor, 1);
  EXPECT_EQ(b.dispositivo_votacao, 2);
  EXPECT_EQ(b.automatico, 1);
}

}  // namespace

namespace {
// Runs the body with the machine's time zone set to tz, then restores it.
class FusoHorario {
 public:
  // Remembers whether TZ was set and its value, so the destructor can put back exactly that.
  explicit FusoHorario(const char* tz) : antes_(qgetenv("TZ")), tinha_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    // tzset makes the C library read TZ again, so local-time conversions in the test use the new
    // zone.
    tzset();
  }
  ~FusoHorario() {
    // Restores the old value, or unsets TZ if it had none, and then applies it again.
    if (tinha_) qputenv("TZ", antes_);
    else qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray antes_;
  bool tinha_;
};
}  // namespace

TEST_F(Votacoes, DataDeEncerramentoGravadaEmUtcApareceNaHoraLocal) {
  // At UTC-3, 01:30 UTC falls at 22:30 of the previous day, so the listed date moves back one day.
  FusoHorario fuso("America/Sao_Paulo");
  // 01:30 UTC on 2 March is still 1 March in São Paulo (UTC-3).
  NovaVotacaoDireta(QStringLiteral("Noturna"), 2, QStringLiteral("2025-03-02 01:30:00"));
  NovaVotacaoDireta(QStringLiteral("Diurna"), 2, QStringLiteral("2025-03-02 15:30:00"));
  const auto l = ListarLinhasVotacoes();
  ASSERT_EQ(l.size(), 2u);
  // Diurna was created last, so it comes first in the list.
  EXPECT_EQ(l[1].data, QStringLiteral("01/03/2025"));
  EXPECT_EQ(l[0].data, QStringLiteral("02/03/2025"));
  EXPECT_EQ(DataLocalDeUtc(QStringLiteral("2025-12-31 23:59:59")), QDate(2025, 12, 31));
  // 02:00 UTC becomes 23:00 the day before in local time.
  EXPECT_EQ(DataLocalDeUtc(QStringLiteral("2026-01-01 02:00:00")), QDate(2025, 12, 31));
  EXPECT_EQ(DataLocalDeUtc(QStringLiteral("2025-06-10")), QDate(2025, 6, 10)) << "a plain date stays as it is";
}
