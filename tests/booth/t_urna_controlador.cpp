// The booth controller on fake windows and sounds over a real encrypted database: states, the vote
// flow, suspension, close, the countdown and the log lines.
#include <QTimer>

#include "booth/udados_urna.h"
#include "booth/uvoz.h"
#include "core/uini.h"
#include "t_urna_apoio.h"

using namespace urna_teste;

namespace {

// A script of events: L release, dNN digits, B blank, C correct, K confirm, S suspend, E close,
// T a countdown tick.
void Rodar(Urna* u, TControladorEleicao& c, VotacaoFalsa& v, const QString& roteiro) {
  // Runs a space-separated script, skipping empty pieces, so "" does nothing; each piece acts on
  // its first character.
  for (const QString& passo : roteiro.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QChar p = passo.at(0);
    if (p == QLatin1Char('L')) c.LiberarEleitor();
    else if (p == QLatin1Char('d')) {
      // Each digit goes into the fake voting window's number before reaching the controller, so a
      // later K confirms what was typed.
      for (const QChar ch : passo.mid(1)) {
        v.numero += ch;
        c.ReceberDigitoControlador(ch);
      }
    } else if (p == QLatin1Char('B')) c.EscolherBrancoControlador();
    else if (p == QLatin1Char('C')) c.CorrigirControlador();
    else if (p == QLatin1Char('K')) c.ConfirmarVotoControlador(v.numero);
    else if (p == QLatin1Char('S')) c.SuspenderSessao();
    else if (p == QLatin1Char('E')) c.EncerrarUrna();
    else if (p == QLatin1Char('T')) c.TimerAutoTimer();
  }
  (void)u;
}

// One transition row: identification on or off, the script, then the expected state, position
// index, slot index and stored vote count.
struct CasoTransicao {
  const char* nome;
  bool identifica;
  const char* roteiro;
  qint32 estado;
  int idxCargo, idxSlot;
  qint64 votos;
};

}  // namespace

// Parameterised fixture over the transition table.
class UrnaTransicoes : public Urna, public ::testing::WithParamInterface<CasoTransicao> {};

TEST_P(UrnaTransicoes, EstadoPosicaoEVotos) {
  const CasoTransicao& c = GetParam();
  AbrirUrna(c.identifica);
  // With identification, the fake poll-worker window already holds a voter and group, so L can
  // open a session.
  if (c.identifica) {
    op.idEleitor = eleitor1;
    op.idGrupo = grupo1;
  }
  Rodar(this, *ctrl, vot, QString::fromLatin1(c.roteiro));
  EXPECT_EQ(ctrl->Estado(), c.estado);
  EXPECT_EQ(ctrl->IdxCargo(), c.idxCargo);
  EXPECT_EQ(ctrl->IdxSlot(), c.idxSlot);
  EXPECT_EQ(Votos(), c.votos);
  // The poll-worker window must show the same state as the controller, so every change has reached
  // it.
  EXPECT_EQ(op.estado, c.estado);
}

// The position index starts at 0 and the slot at 1. Position A takes three votes: "d10 K d20 K B
// K" stores 3 and moves to position 1, slot 1. "d11 K" stores the fourth, ends the session and
// returns to state 0 without identification, or 1 with it. "S" after one digit stores all 4 slots,
// and "S" with no session stores nothing.
INSTANTIATE_TEST_SUITE_P(
    Tabela, UrnaTransicoes,
    ::testing::Values(
        CasoTransicao{"aguardandoSemIdentificacao", false, "", 0, 0, 1, 0},
        CasoTransicao{"aguardandoComIdentificacao", true, "", 1, 0, 1, 0},
        CasoTransicao{"liberarVaiADigitando", false, "L", 3, 0, 1, 0},
        CasoTransicao{"liberarComEleitor", true, "L", 3, 0, 1, 0},
        CasoTransicao{"liberarDuranteSessaoNadaMuda", false, "L d1 L", 3, 0, 1, 0},
        CasoTransicao{"digitoIncompletoFicaEmDigitando", false, "L d1", 3, 0, 1, 0},
        CasoTransicao{"digitoCompletoVaiAConfirmacao", false, "L d10", 4, 0, 1, 0},
        CasoTransicao{"brancoVaiAConfirmacao", false, "L B", 4, 0, 1, 0},
        CasoTransicao{"brancoEmConfirmacaoIgnorado", false, "L d10 B K", 3, 0, 2, 1},
        CasoTransicao{"digitoComBrancoPendenteIgnorado", false, "L B d1", 4, 0, 1, 0},
        CasoTransicao{"corrigirVoltaADigitando", false, "L d10 C", 3, 0, 1, 0},
        CasoTransicao{"corrigirBrancoVoltaADigitando", false, "L B C", 3, 0, 1, 0},
        CasoTransicao{"confirmarAvancaOVoto", false, "L d10 K", 3, 0, 2, 1},
        CasoTransicao{"confirmarUltimoVotoDoCargoPassaAoProximo", false, "L d10 K d20 K B K", 3, 1, 1, 3},
        CasoTransicao{"ultimoVotoVoltaAFim", false, "L d10 K d20 K B K d11 K", 0, 0, 1, 4},
        CasoTransicao{"ultimoVotoVoltaAIdentificacao", true, "L d10 K d20 K B K d11 K", 1, 0, 1, 4},
        CasoTransicao{"confirmarNumeroRepetidoNaoGrava", false, "L d10 K d10 K", 3, 0, 2, 1},
        CasoTransicao{"suspenderVoltaAFim", false, "L d1 S", 0, 0, 1, 4},
        CasoTransicao{"suspenderSemSessaoNadaMuda", false, "S", 0, 0, 1, 0},
        CasoTransicao{"fecharDuranteSessaoRecusado", false, "L E", 3, 0, 1, 0},
        CasoTransicao{"confirmarForaDeSessaoIgnorado", false, "K B C d1", 0, 0, 1, 0},
        CasoTransicao{"sessaoNovaComecaNoPrimeiroCargo", false, "L d10 K d20 K B K d11 K L", 3, 0, 1, 4}),
    [](const auto& info) { return std::string(info.param.nome); });

// The second voter votes once, then suspends. The remaining three slots are stored null with the
// same group, g2, the voter is marked once, and the total reaches 4.
TEST_F(Urna, SuspensaoNoSegundoVotoDeAGravaOsNulosRestantesComOGrupo) {
  AbrirUrna(true);
  Liberar(eleitor2);
  Votar(QStringLiteral("10"));
  ASSERT_EQ(ctrl->IdxSlot(), 2);
  ctrl->SuspenderSessao();
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("A:1:valido:g2:c"), QStringLiteral("A:2:nulo:g2:-"),
                                   QStringLiteral("A:3:nulo:g2:-"), QStringLiteral("B:1:nulo:g2:-")}));
  EXPECT_EQ(Marcados(), 1);
  EXPECT_EQ(ctrl->Estado(), 1);
  EXPECT_FALSE(ctrl->SessaoAberta());
  EXPECT_EQ(op.total, 4);
}

// A release with no input followed by suspension stores and marks nothing.
TEST_F(Urna, SuspensaoSemEntradaNaoGravaNemMarca) {
  AbrirUrna(true);
  Liberar(eleitor1);
  ctrl->SuspenderSessao();
  EXPECT_EQ(Votos(), 0);
  EXPECT_EQ(Marcados(), 0);
  EXPECT_EQ(ctrl->Estado(), 1);
  // The voter stays free: a new release opens a session.
  Liberar(eleitor1);
  EXPECT_EQ(ctrl->Estado(), 3);
}

// A single digit counts as input: suspension stores the whole ballot null and marks the voter.
TEST_F(Urna, SuspensaoDepoisDeUmDigitoGravaACedulaInteiraNulaEMarca) {
  AbrirUrna(true);
  Liberar(eleitor1);
  Digitar(QStringLiteral("1"));
  ctrl->SuspenderSessao();
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("A:1:nulo:g1:-"), QStringLiteral("A:2:nulo:g1:-"),
                                   QStringLiteral("A:3:nulo:g1:-"), QStringLiteral("B:1:nulo:g1:-")}));
  EXPECT_EQ(Marcados(), 1);
  // Marked: the next release of the same voter is refused on the poll-worker window.
  Liberar(eleitor1);
  EXPECT_EQ(op.jaVotou, 1);
  EXPECT_EQ(ctrl->Estado(), 1);
  EXPECT_FALSE(ctrl->SessaoAberta());
}

// The mark comes with the first stored vote, so a booth reopened on the same database refuses that
// voter but still serves others.
TEST_F(Urna, EleitorComVotoGravadoNaoELiberadoDeNovoMesmoSemConcluir) {
  AbrirUrna(true);
  Liberar(eleitor1);
  Votar(QStringLiteral("10"));
  EXPECT_EQ(Marcados(), 1);  // with the first stored vote
  // The booth dies here; a new one finds the voter marked.
  AbrirUrna(true);
  Liberar(eleitor1);
  EXPECT_EQ(op.jaVotou, 1);
  EXPECT_FALSE(ctrl->SessaoAberta());
  // Another voter goes on.
  Liberar(eleitor2);
  EXPECT_TRUE(ctrl->SessaoAberta());
}

// With identification and no voter chosen on the poll-worker window, release asks for a document
// instead of opening a session.
TEST_F(Urna, LiberacaoComIdentificacaoSemEleitorPedeODocumento) {
  AbrirUrna(true);
  ctrl->LiberarEleitor();
  EXPECT_EQ(op.pedidosDocumento, 1);
  EXPECT_FALSE(ctrl->SessaoAberta());
  EXPECT_EQ(ctrl->Estado(), 1);
}

// A voter belonging to another election is refused the same way as one who already voted.
TEST_F(Urna, EleitorDeOutraVotacaoERecusado) {
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status) VALUES ('u-2', 'Outra', 0)"));
  const qint64 outra = dtm->Query.UltimoIdInserido();
  dtm->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, 'X', '9', 0, 0)"),
         {{QStringLiteral("v"), outra}});
  const qint64 estranho = dtm->Query.UltimoIdInserido();
  AbrirUrna(true);
  op.idEleitor = estranho;
  ctrl->LiberarEleitor();
  EXPECT_EQ(op.jaVotou, 1);
  EXPECT_FALSE(ctrl->SessaoAberta());
}

// A complete ballot: 10 valid, a confirmed blank, 99 with no candidate stored null, and 22 valid
// in B. Each row's data_hora has the shape 'YYYY-MM-DD HH:MM:SS', and the session file is gone at
// the end.
TEST_F(Urna, SessaoCompletaGravaTiposEMarcaOEleitor) {
  AbrirUrna(true);
  Liberar(eleitor1);
  EXPECT_EQ(vot.eleitor, QStringLiteral("Eleitor %1").arg(eleitor1));
  Votar(QStringLiteral("10"));
  Branco();
  Confirmar();
  Votar(QStringLiteral("99"));  // no candidate: null
  Votar(QStringLiteral("22"));
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("A:1:valido:g1:c"), QStringLiteral("A:2:branco:g1:-"),
                                   QStringLiteral("A:3:nulo:g1:-"), QStringLiteral("B:1:valido:g1:c")}));
  EXPECT_EQ(Marcados(), 1);
  EXPECT_EQ(ctrl->Estado(), 1);
  EXPECT_EQ(op.total, 4);
  ASSERT_EQ(op.votosRegistrados.size(), 4u);
  EXPECT_EQ(op.votosRegistrados.back().first, grupo1);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM voto WHERE data_hora LIKE '____-__-__ __:__:__'")), 4);
  EXPECT_FALSE(QFile::exists(CaminhoEstadoUrna()));
}

// Stores directly without a session or group, so group 0. A valid vote with an unknown number, or
// with "010" against candidate "10", is stored null; a blank keeps no candidate despite carrying
// "10".
TEST_F(Urna, NumeroSemCandidatoEmVotoValidoGravaNuloSemConcorrente) {
  TGravacaoVotos g;
  g.id_votacao = idv;
  g.votos.push_back(TVotoSlot{static_cast<qint32>(cargoA), 1, VotoValido, QStringLiteral("77")});
  g.votos.push_back(TVotoSlot{static_cast<qint32>(cargoA), 2, VotoBranco, QStringLiteral("10")});
  g.votos.push_back(TVotoSlot{static_cast<qint32>(cargoA), 3, VotoValido, QStringLiteral("010")});
  EXPECT_EQ(PersistirVoto(g).linhas, 3);
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("A:1:nulo:0:-"), QStringLiteral("A:2:branco:0:-"),
                                   QStringLiteral("A:3:nulo:0:-")}));
}

// Status is moved to 2 after release: the store is refused, the slot stays at 1, the choice stays
// pending in state 4, and one error dialog explains it.
TEST_F(Urna, VotacaoForaDeVotacaoRecusaOVotoComMensagem) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  dtm->E(QStringLiteral("UPDATE votacao SET status = 2"));
  Votar(QStringLiteral("10"));
  EXPECT_EQ(Votos(), 0);
  EXPECT_EQ(ctrl->IdxSlot(), 1);
  EXPECT_EQ(ctrl->Estado(), 4);  // the choice stays to be confirmed again
  EXPECT_EQ(dialogos.Contar(QStringLiteral("erro")), 1);
  EXPECT_TRUE(dialogos.Mostrou(QStringLiteral("erro"), QStringLiteral("não está em andamento")));
}

// Outside test mode, a missing OnRegistrarVoto is an error and the slot does not advance.
TEST_F(Urna, SemArmazenamentoForaDoModoTesteEErroNaoDescarte) {
  AbrirUrna();
  ctrl->OnRegistrarVoto = nullptr;
  ctrl->LiberarEleitor();
  Votar(QStringLiteral("10"));
  EXPECT_EQ(ctrl->IdxSlot(), 1);
  EXPECT_EQ(dialogos.Contar(QStringLiteral("erro")), 1);
}

// In test mode, release writes the session file with modo_teste=1. Neither the suspended nor the
// full ballot stores or marks anything, and the file is removed once the ballot ends.
TEST_F(Urna, ModoTesteNaoGravaNemMarcaMasEscreveOArquivoDeSessao) {
  AbrirUrna(true, false, 1, true);
  Liberar(eleitor1);
  ASSERT_TRUE(QFile::exists(CaminhoEstadoUrna()));
  EXPECT_EQ(LerValorArquivoIni(CaminhoEstadoUrna(), QStringLiteral("urna"), QStringLiteral("modo_teste"), QString()),
            QStringLiteral("1"));
  Digitar(QStringLiteral("1"));
  ctrl->SuspenderSessao();
  Liberar(eleitor1);
  Votar(QStringLiteral("10"));
  Votar(QStringLiteral("20"));
  Votar(QStringLiteral("30"));
  Votar(QStringLiteral("11"));
  EXPECT_EQ(Votos(), 0);
  EXPECT_EQ(Marcados(), 0);
  EXPECT_FALSE(QFile::exists(CaminhoEstadoUrna()));
}

// One repetition row: the position's repetir flag, the stored lines and how many refusals the
// voting window shows.
struct CasoRepetir {
  const char* nome;
  bool repetir;
  QStringList linhas;
  size_t recusas;
};

class UrnaRepetir : public Urna, public ::testing::WithParamInterface<CasoRepetir> {};

// Position A takes two votes. Without repetir, the second ballot marks "10", rejects it and
// refuses once, so one row is stored; with repetir, "10" is stored twice.
TEST_P(UrnaRepetir, MesmoNumeroNoSegundoVoto) {
  dtm->E(QStringLiteral("UPDATE cargo SET qtde_votos = 2, repetir = :r WHERE id_cargo = :c"),
         {{QStringLiteral("r"), GetParam().repetir ? 1 : 0}, {QStringLiteral("c"), cargoA}});
  AbrirUrna();
  ctrl->LiberarEleitor();
  Votar(QStringLiteral("10"));
  // The ballot of the second vote marks what was chosen in the position (none with repetir).
  EXPECT_EQ(vot.marcados, GetParam().repetir ? QStringList() : QStringList{QStringLiteral("10")});
  EXPECT_EQ(ctrl->ValidarNumeroEscolhido(QStringLiteral("10")), GetParam().repetir);
  Votar(QStringLiteral("10"));
  EXPECT_EQ(Linhas(), GetParam().linhas);
  EXPECT_EQ(vot.recusas.size(), GetParam().recusas);
  // No refusal is told on the poll-worker window.
  for (const auto& s : op.statusTodos) EXPECT_FALSE(s.contains(QStringLiteral("já escolhido"))) << s.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, UrnaRepetir,
    ::testing::Values(CasoRepetir{"semRepetir", false, {QStringLiteral("A:1:valido:0:c")}, 1},
                      CasoRepetir{"comRepetir", true, {QStringLiteral("A:1:valido:0:c"), QStringLiteral("A:2:valido:0:c")}, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// Suspension forgets earlier choices, so a new release starts with nothing marked and "10" valid
// again.
TEST_F(Urna, EscolhidosSaoEsquecidosNaVoltaAEspera) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  Votar(QStringLiteral("10"));
  ctrl->SuspenderSessao();
  EXPECT_TRUE(ctrl->ValidarNumeroEscolhido(QStringLiteral("10")));
  ctrl->LiberarEleitor();
  EXPECT_TRUE(vot.marcados.isEmpty());
}

// Interval code 0 is 3 seconds: the ticks show 2, 1, 0, and only the third opens the session and
// stops the timer.
TEST_F(Urna, ContagemAutomaticaDoisUmZeroELibera) {
  AbrirUrna(false, true, 0);
  EXPECT_EQ(ctrl->Intervalo(), 3);
  EXPECT_TRUE(ctrl->TimerAuto()->isActive());
  op.contagens.clear();
  ctrl->TimerAutoTimer();
  ctrl->TimerAutoTimer();
  EXPECT_FALSE(ctrl->SessaoAberta());
  ctrl->TimerAutoTimer();
  ASSERT_GE(op.contagens.size(), 3u);
  EXPECT_EQ(std::vector<int>(op.contagens.begin(), op.contagens.begin() + 3), (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(ctrl->SessaoAberta());
  EXPECT_FALSE(ctrl->TimerAuto()->isActive());
}

// With identification, the automatic release never starts, and even manual ticks open nothing.
TEST_F(Urna, ComIdentificacaoAContagemNuncaComeca) {
  AbrirUrna(true, true, 0);
  EXPECT_FALSE(ctrl->TimerAuto()->isActive());
  ctrl->TimerAutoTimer();
  ctrl->TimerAutoTimer();
  ctrl->TimerAutoTimer();
  EXPECT_FALSE(ctrl->SessaoAberta());
}

// Codes 0..3 map to 3, 5, 10 and 15 seconds; other codes such as 4 and -1 fall back to 5.
struct CasoIntervalo {
  int codigo, segundos;
};
class UrnaIntervalo : public Urna, public ::testing::WithParamInterface<CasoIntervalo> {};
TEST_P(UrnaIntervalo, CodigoDoIntervalo) {
  AbrirUrna(false, true, GetParam().codigo);
  EXPECT_EQ(ctrl->Intervalo(), GetParam().segundos);
}
INSTANTIATE_TEST_SUITE_P(Tabela, UrnaIntervalo,
                         ::testing::Values(CasoIntervalo{0, 3}, CasoIntervalo{1, 5}, CasoIntervalo{2, 10},
                                           CasoIntervalo{3, 15}, CasoIntervalo{4, 5}, CasoIntervalo{-1, 5}));

// An unknown control device falls back to 2 in the controller, in both windows and in the log. An
// unknown state number is named "desconhecido".
TEST_F(Urna, DispositivoForaDaFaixaViraMouse) {
  AbrirUrna();
  ctrl->SetDispositivoControle(7);
  EXPECT_EQ(ctrl->DispositivoControle(), 2);
  EXPECT_EQ(op.dispositivo, 2);
  EXPECT_EQ(vot.dispositivoControle, 2);
  EXPECT_EQ(LogUrna().filter(QStringLiteral("controle.dispositivo")).last(), QStringLiteral("urna.controle.dispositivo | 2"));
  EXPECT_EQ(TControladorEleicao::NomeEstado(9), QStringLiteral("desconhecido"));
}

// Input that arrives after suspension (confirm, correct, blank, digit) is ignored: no vote is
// stored and the state stays 0.
TEST_F(Urna, ConfirmacaoDepoisDaSuspensaoEIgnorada) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  Digitar(QStringLiteral("10"));
  const QString pendente = vot.numero;
  ctrl->SuspenderSessao();
  const qint64 antes = Votos();
  ctrl->ConfirmarVotoControlador(pendente);  // queued by the replaced ballot
  ctrl->CorrigirControlador();
  ctrl->EscolherBrancoControlador();
  ctrl->ReceberDigitoControlador(QLatin1Char('1'));
  EXPECT_EQ(Votos(), antes);
  EXPECT_EQ(ctrl->Estado(), 0);
  EXPECT_FALSE(ctrl->SessaoAberta());
}

TEST_F(Urna, SuspensaoDuranteAMensagemDeErroDoVoto) {
  AbrirUrna(true);
  Liberar(eleitor1);
  Votar(QStringLiteral("10"));
  Digitar(QStringLiteral("20"));
  // The second vote's store fails at its INSERT; while the message is on screen the poll worker
  // suspends.
  dialogos.durante = [this] { ctrl->SuspenderSessao(); };
  FalharChamadaDoBanco(3);  // BEGIN, status, lookup, INSERT...: the lookup's step
  Confirmar();
  FalharChamadaDoBanco(0);
  EXPECT_EQ(dialogos.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("A:1:valido:g1:c"), QStringLiteral("A:2:nulo:g1:-"),
                                   QStringLiteral("A:3:nulo:g1:-"), QStringLiteral("B:1:nulo:g1:-")}));
  EXPECT_EQ(ctrl->Estado(), 1);
  EXPECT_FALSE(ctrl->SessaoAberta());
  EXPECT_FALSE(dtm->Trans.Active());
}

// After close, ticks, release, suspend, a second close and switching operator reach neither
// window: the session text, countdown count and close counts stay as they were.
TEST_F(Urna, DepoisDoFechamentoNadaChegaAsJanelas) {
  AbrirUrna(false, true, 0);
  ctrl->EncerrarUrna();
  EXPECT_TRUE(ctrl->Fechada());
  EXPECT_EQ(op.fechar, 1);
  EXPECT_EQ(vot.fechar, 1);
  EXPECT_FALSE(ctrl->TimerAuto()->isActive());
  const QString estado = op.sessao;
  const int contagens = static_cast<int>(op.contagens.size());
  ctrl->TimerAutoTimer();
  ctrl->TimerAutoTimer();
  ctrl->TimerAutoTimer();
  ctrl->LiberarEleitor();
  ctrl->SuspenderSessao();
  ctrl->EncerrarUrna();
  ctrl->AlternarOperador();
  EXPECT_FALSE(ctrl->SessaoAberta());
  EXPECT_EQ(op.sessao, estado);
  EXPECT_EQ(static_cast<int>(op.contagens.size()), contagens);
  EXPECT_EQ(op.fechar, 1);
  EXPECT_EQ(vot.mostrar, 0);
}

// Closing with an open session is refused with a status message, and the voting window is not
// closed.
TEST_F(Urna, FecharComSessaoAbertaERecusado) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  ctrl->EncerrarUrna();
  EXPECT_FALSE(ctrl->Fechada());
  EXPECT_EQ(op.status, QStringLiteral("Não é possível fechar a urna com uma sessão aberta.\r\nSuspenda o voto antes de fechar."));
  EXPECT_EQ(vot.fechar, 0);
}

// With the booth open, ending the election is refused before any confirmation is asked. With it
// closed, answer 2 leaves status 1, and answer 1 sets status 2 and data_fim_real.
TEST_F(Urna, EncerrarVotacaoComUrnaAbertaERecusado) {
  EXPECT_FALSE(EncerrarVotacaoDaUrna(idv, true));
  EXPECT_TRUE(dialogos.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Feche a urna antes de encerrar a votação")));
  EXPECT_EQ(dialogos.Contar(QStringLiteral("confirmar")), 0);
  EXPECT_EQ(Int(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), idv}}), 1);
  dialogos.respostas = {2};
  EXPECT_FALSE(EncerrarVotacaoDaUrna(idv, false));
  EXPECT_EQ(Int(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), idv}}), 1);
  dialogos.respostas = {1};
  EXPECT_TRUE(EncerrarVotacaoDaUrna(idv, false));
  EXPECT_EQ(Int(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), idv}}), 2);
  EXPECT_FALSE(Valor(QStringLiteral("SELECT data_fim_real FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), idv}}).isNull());
}

// A log line appears only on a real change: "1" stays in digitando, so it logs nothing, and "0"
// logs confirmacao. Correcting logs the correction and digitando, and the last "1" logs nothing.
TEST_F(Urna, LinhaDeEstadoSoEmMudancaReal) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  Digitar(QStringLiteral("1"));
  Digitar(QStringLiteral("0"));
  ctrl->CorrigirControlador();
  Digitar(QStringLiteral("1"));
  const QStringList log = LogUrna();
  EXPECT_EQ(log, (QStringList{QStringLiteral("urna.urna.estado | confirmacao"), QStringLiteral("urna.voto.corrige"),
                              QStringLiteral("urna.urna.estado | digitando")}));
}

// Choosing blank logs no confirmation. The confirmation line carries session, position and slot
// out of three, but no vote type or number.
TEST_F(Urna, LinhasDeUmVotoConfirmadoSemTipoNemNumero) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  const QString sessao = ctrl->SessaoId();
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  Branco();
  EXPECT_TRUE(LogUrna().filter(QStringLiteral("voto.confirmar")).isEmpty());  // none at the blank choice
  Confirmar();
  const QStringList conf = LogUrna().filter(QStringLiteral("voto.confirmar"));
  ASSERT_EQ(conf.size(), 1);
  EXPECT_EQ(conf.front(), QStringLiteral("urna.voto.confirmar | sessao=%1 cargo=%2 slot=1/3").arg(sessao).arg(cargoA));
}

// One sound row: voice on or off, the number to type, and the expected start of the sounds played.
struct CasoSom {
  const char* nome;
  bool voz;
  const char* numero;  // empty: blank
  QStringList esperados;  // sounds from the confirmation on, without the stops
};

class UrnaSons : public Urna, public ::testing::WithParamInterface<CasoSom> {};

// Clears the recorded sounds just before confirming, so only the confirmation's sounds are
// compared, and only as many as expected.
TEST_P(UrnaSons, SonsDaConfirmacao) {
  AbrirUrna(false, false, 1, false, GetParam().voz);
  ctrl->LiberarEleitor();
  if (*GetParam().numero) Digitar(QString::fromLatin1(GetParam().numero));
  else Branco();
  som.tocados.clear();
  Confirmar();
  EXPECT_EQ(som.SemParar().mid(0, GetParam().esperados.size()), GetParam().esperados);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, UrnaSons,
    ::testing::Values(
        // Without guided voice valid, null and blank confirmations sound alike: ini, then the next vote's ini.
        CasoSom{"validoSemVoz", false, "10", {QStringLiteral("som:8:f"), QStringLiteral("som:8:f")}},
        CasoSom{"nuloSemVoz", false, "99", {QStringLiteral("som:8:f"), QStringLiteral("som:8:f")}},
        CasoSom{"brancoSemVoz", false, "", {QStringLiteral("som:8:f"), QStringLiteral("som:8:f")}},
        CasoSom{"validoComVoz", true, "10", {QStringLiteral("som:6:f"), QStringLiteral("som:0:f")}},
        CasoSom{"nuloComVoz", true, "99", {QStringLiteral("som:4:f"), QStringLiteral("som:0:f")}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The ballot's last confirmation without voice plays som:8 then som:10, instead of the next vote's
// sound.
TEST_F(Urna, UltimaConfirmacaoSemVozTocaIniEFim) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  Votar(QStringLiteral("10"));
  Votar(QStringLiteral("20"));
  Votar(QStringLiteral("30"));
  Digitar(QStringLiteral("11"));
  som.tocados.clear();
  Confirmar();
  EXPECT_EQ(som.SemParar(), (QStringList{QStringLiteral("som:8:f"), QStringLiteral("som:10:f")}));
}

// Position B gets a 16-byte clip. Each release, vote and correction draws a new frame, and the
// first frame lists position A's three candidates.
TEST_F(Urna, CedulaDeCadaVotoCarregaCandidatosEClipeDoCargo) {
  dtm->E(QStringLiteral("UPDATE cargo SET som = :s WHERE id_cargo = :c"),
         {{QStringLiteral("s"), QByteArray("RIFF\0\0\0\0WAVEdata", 16)}, {QStringLiteral("c"), cargoB}});
  AbrirUrna();
  ctrl->LiberarEleitor();
  EXPECT_EQ(vot.frames, 1);
  ASSERT_EQ(vot.ultimos.size(), 3u);
  EXPECT_EQ(vot.ultimos[0].numero, QStringLiteral("10"));
  EXPECT_EQ(serv->CargoAtualId(), cargoA);
  Votar(QStringLiteral("10"));
  EXPECT_EQ(vot.frames, 2);
  ctrl->CorrigirControlador();
  EXPECT_EQ(vot.frames, 3);
  Votar(QStringLiteral("20"));
  Votar(QStringLiteral("30"));
  som.tocados.clear();
  // Position B has a clip: "Vote para" then the clip, at once, also without guided voice.
  EXPECT_EQ(serv->CargoAtualId(), cargoB);
  Digitar(QStringLiteral("1"));
  ctrl->CorrigirControlador();
  // Back at the start of B, the position's sound and its clip both play even without voice.
  EXPECT_TRUE(som.tocados.contains(QStringLiteral("som:1:a")));
  EXPECT_TRUE(som.tocados.contains(QStringLiteral("wav:16")));
}

// Candidate 20 gets a 20-byte clip. With voice, a complete number plays its check and that clip,
// and 77, which has no candidate, plays som:4.
TEST_F(Urna, ChecagemEClipeDoNumeroCompleto) {
  dtm->E(QStringLiteral("UPDATE concorrente SET som = :s WHERE numero = '20'"), {{QStringLiteral("s"), QByteArray(20, 'x')}});
  AbrirUrna(false, false, 1, false, true);
  ctrl->LiberarEleitor();
  som.tocados.clear();
  Digitar(QStringLiteral("20"));
  EXPECT_TRUE(som.tocados.contains(QStringLiteral("num:20")));
  EXPECT_TRUE(som.tocados.contains(QStringLiteral("wav:20")));
  ctrl->CorrigirControlador();
  som.tocados.clear();
  Digitar(QStringLiteral("77"));
  EXPECT_TRUE(som.tocados.contains(QStringLiteral("som:4:a")));  // voz_nulo with guided voice
}
