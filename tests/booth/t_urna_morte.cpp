// A booth killed in the middle of its work: this test program runs itself again as a child that
// drives scripted voting sessions on a real encrypted database and reports each store on a pipe; the
// parent kills it (SIGKILL) at random times drawn from a printed seed, and at set points (around a
// vote's commit, inside a suspension, between the session file's write and rename), then reopens the
// database and checks that every reported vote is there once, nothing half-written, the voters
// marked and the interrupted session found.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "booth/udados_urna.h"
#include "core/udialogo.h"
#include "core/upontos.h"
#include "support/espera_filho.h"
#include "t_urna_apoio.h"

using namespace urna_teste;

namespace {

constexpr const char* kVarFilho = "CIRANDUVEL_FILHO_URNA";  // "<seed> <point> <count> <suspend-always>"
// Data folder, state folder and the pipe's write descriptor, handed from parent to child.
constexpr const char* kVarDados = "CIRANDUVEL_FILHO_DADOS";
constexpr const char* kVarEstado = "CIRANDUVEL_FILHO_ESTADO";
constexpr const char* kVarFd = "CIRANDUVEL_FILHO_FD";

// The pipe's write end in the child, read from kVarFd.
int g_fd = -1;

// Writes the whole line, looping over partial writes. If a write fails, the child leaves at once
// through _exit(3).
void Relatar(const std::string& linha) {
  const std::string l = linha + "\n";
  size_t feito = 0;
  while (feito < l.size()) {
    const ssize_t n = ::write(g_fd, l.data() + feito, l.size() - feito);
    if (n <= 0) _exit(3);
    feito += static_cast<size_t>(n);
  }
}

// Tells the parent the point was reached, then waits for its SIGKILL. The loop keeps waiting if
// pause returns.
[[noreturn]] void ParadoAqui() {
  Relatar("P");
  for (;;) ::pause();
}

// The child's scripted sessions, until it is killed.
void RodarFilho() {
  // Random runs pass "- 0". The point "-" is never announced and ++vistos never equals 0, so such
  // a child only stops when it is killed.
  std::istringstream args(qgetenv(kVarFilho).toStdString());
  unsigned semente = 0;
  std::string ponto;
  int vez = 0, sempreSuspender = 0;
  args >> semente >> ponto >> vez >> sempreSuspender;
  g_fd = std::atoi(qgetenv(kVarFd).constData());
  // The child uses the same data and state folders as the parent.
  qputenv("XDG_DATA_HOME", qgetenv(kVarDados));
  qputenv("XDG_STATE_HOME", qgetenv(kVarEstado));
  apoio::DialogosGravados dialogos;
  DefinirDialogos(&dialogos);
  std::unique_ptr<TDtm> dtm;
  apoio::AbrirBanco(dtm);

  int vistos = 0;
  bool emSuspensao = false;
  int linhasSuspensao = 0;
  // "urna.suspender" starts a suspension and resets its line count. In "suspensao" mode the child
  // stops at the suspension's second "voto.linha", between rows of one write. Otherwise it stops
  // at the vez-th pass of the named point.
  DefinirGanchoPonto([&](const char* p) {
    const std::string s(p);
    if (s == "urna.suspender") {
      emSuspensao = true;
      linhasSuspensao = 0;
    }
    if (ponto == "suspensao" && emSuspensao && s == "voto.linha" && ++linhasSuspensao == 2) ParadoAqui();
    if (s == ponto && ++vistos == vez) ParadoAqui();
  });

  // The seed from the arguments makes a child's whole script repeatable. Its first draw decides
  // whether voters are picked by identity.
  std::mt19937 rng(semente);
  const bool identifica = rng() % 2 == 0;
  dtm->P(QStringLiteral("SELECT id_votacao FROM votacao LIMIT 1"));
  const qint64 idv = dtm->Query.Field(0).AsInteger();
  dtm->Query.Close();

  OperadorFalso op;
  VotacaoFalsa vot;
  SomFalso som;
  TControladorEleicao ctrl;
  TServicosUrna serv(idv, &op, &vot, &som);
  ctrl.SetSom(&som);
  ctrl.ConfigurarAutomatico(false, 1, identifica);
  ctrl.VincularFormularios(&op, &vot);
  serv.Ligar(ctrl);
  ctrl.SetDispositivoControle(0);
  ctrl.SetVozGuiada(false);
  ctrl.SetModoTeste(false);
  ctrl.SetIdVotacao(idv);
  ctrl.SetCargos(CarregarCargosUrna(idv));
  serv.AtualizarTotalVotosOperador();

  qint64 eleitorAtual = 0;
  // Reports "T <voter>" with one "cargo,slot,tipo,grupo" field per row before storing, and "C"
  // once PersistirVoto returns. A "T" with no "C" is what the parent treats as in flight. Example:
  // "T 7 3,1,valido,2".
  ctrl.OnRegistrarVoto = [&](const TGravacaoVotos& g) {
    std::string t = "T " + std::to_string(g.id_eleitor);
    for (const TVotoSlot& v : g.votos)
      t += " " + std::to_string(v.id_cargo) + "," + std::to_string(v.ordem_slot) + "," +
           TextoTipoVoto(v.tipo).toStdString() + "," + std::to_string(g.id_grupo);
    Relatar(t);
    const TResultadoGravacao r = serv.PersistirVoto(g);
    Relatar("C");
    return r;
  };
  // The parent's reader takes no action on "R".
  Relatar("R");

  // Contender numbers per office id, used to draw votes for real contenders.
  const std::map<qint64, QStringList> candidatos = [&] {
    std::map<qint64, QStringList> m;
    for (const TCargoInfo& c : ctrl.Cargos())
      for (const TConcorrenteInfo& k : CarregarConcorrentes(c.id)) m[c.id] << k.numero;
    return m;
  }();

  for (;;) {
    if (identifica) {
      // Picks one of the first five unvoted voters at random (OFFSET 0 to 4). The query is empty
      // when fewer free voters remain than the drawn offset plus one.
      dtm->P(QStringLiteral("SELECT id_eleitor, id_grupo FROM eleitor WHERE id_votacao = :v AND votou = 0 "
                            "ORDER BY id_eleitor LIMIT 1 OFFSET :o"),
             {{QStringLiteral("v"), idv}, {QStringLiteral("o"), static_cast<qint64>(rng() % 5)}});
      if (dtm->Query.Eof()) {
        // No free voter left: said apart, so that the run does not pass for one that tested something.
        dtm->Query.Close();
        Relatar("E");
        for (;;) ::pause();
      }
      op.idEleitor = dtm->Query.Field(0).AsInteger();
      op.idGrupo = dtm->Query.Field(1).AsInteger();
      op.nome = QStringLiteral("Eleitor");
      dtm->Query.Close();
    }
    eleitorAtual = op.idEleitor;
    ctrl.LiberarEleitor();
    // Exit code 4 marks a release that opened no session.
    if (!ctrl.SessaoAberta()) _exit(4);
    Relatar("S");
    // One release in 20 is suspended at once.
    if (rng() % 20 == 0) {  // a mistaken release
      ctrl.SuspenderSessao();
      Relatar("F");
      continue;
    }
    int votosNaSessao = 0;
    while (ctrl.SessaoAberta()) {
      // r is 0 to 9. A 0 suspends, as does a session that already has one vote when
      // sempreSuspender is set. 1 and 2 vote blank, 3 and 4 vote null with "99", and 5 to 9 pick a
      // contender, falling back to "99" if that number is refused.
      const unsigned r = rng() % 10;
      if ((sempreSuspender && votosNaSessao == 1) || r == 0) {
        // Half of the suspensions first type a digit, so a partial entry is pending.
        if (rng() % 2) {
          vot.numero = QStringLiteral("4");
          ctrl.ReceberDigitoControlador(QLatin1Char('4'));
        }
        ctrl.SuspenderSessao();
        break;
      }
      if (r <= 2) {
        ctrl.EscolherBrancoControlador();
        ctrl.ConfirmarVotoControlador(vot.numero);
      } else {
        QString numero = QStringLiteral("99");
        if (r >= 5) {
          const QStringList& lista = candidatos.at(ctrl.CargoAtual().id);
          numero = lista.at(static_cast<int>(rng() % static_cast<unsigned>(lista.size())));
          if (!ctrl.ValidarNumeroEscolhido(numero)) numero = QStringLiteral("99");
        }
        // Each digit goes both into the fake screen's number and to the controller.
        for (const QChar c : numero) {
          vot.numero += c;
          ctrl.ReceberDigitoControlador(c);
        }
        ctrl.ConfirmarVotoControlador(vot.numero);
      }
      ++votosNaSessao;
    }
    Relatar("F");
    (void)eleitorAtual;
  }
}

// One store as the child reported it.
struct Transacao {
  qint64 eleitor = 0;
  std::vector<std::string> linhas;  // "cargo,slot,tipo,grupo"
};

// confirmadas holds the "T" lines followed by "C". voo holds the last "T" with no "C" yet, and
// emVoo says whether one is pending. parouNoPonto is set by "P", and semEleitores by "E".
struct ResultadoFilho {
  std::vector<Transacao> confirmadas;
  bool emVoo = false;
  Transacao voo;
  bool parouNoPonto = false;
  bool emSessao = false;  // killed with a session open
  bool semEleitores = false;
};

// Runs one child; kills it at the set point (when given) or after esperaMs from its start.
ResultadoFilho RodarUmFilho(const std::string& args, int esperaMs, const QString& dados, const QString& estado,
                            const QString& temporaria) {
  // The forked child sets its environment and runs only the UrnaMorte.Filho test of this same
  // program.
  int tubo[2];
  if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tubo[0]);
    ::setenv(kVarFilho, args.c_str(), 1);
    ::setenv(kVarFd, std::to_string(tubo[1]).c_str(), 1);
    ::setenv(kVarDados, dados.toStdString().c_str(), 1);
    ::setenv(kVarEstado, estado.toStdString().c_str(), 1);
    ::setenv("TMPDIR", temporaria.toStdString().c_str(), 1);  // what a killed child leaves stays in ours
    apoio::ExecutarEsteTesteNoFilho("UrnaMorte.Filho");
  }
  ::close(tubo[1]);
  ResultadoFilho r;
  std::string buffer;
  const auto inicio = std::chrono::steady_clock::now();
  bool morto = false;
  // Sends SIGKILL at most once.
  auto matar = [&] {
    if (!morto) ::kill(pid, SIGKILL);
    morto = true;
  };
  // The parent closed its write end, so read returns 0 only once the child's end is gone. That is
  // the loop's only way out.
  for (;;) {
    const auto decorrido =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    // Timed runs are killed at their deadline. Point runs pass -1 and are killed when "P" arrives.
    if (esperaMs >= 0 && decorrido >= esperaMs) matar();
    if (decorrido > apoio::kEsperaProcessoFilhoMs) matar();  // a child that never reaches its point
    pollfd p{tubo[0], POLLIN, 0};
    // Until a timed child is killed, poll waits up to its deadline, and at least 1 ms. For
    // example, esperaMs 150 with 100 elapsed gives 50. Otherwise poll waits 200 ms.
    const int espera = esperaMs >= 0 && !morto ? std::max<int>(1, esperaMs - static_cast<int>(decorrido)) : 200;
    const int pr = ::poll(&p, 1, espera);
    if (pr > 0) {
      char buf[4096];
      const ssize_t n = ::read(tubo[0], buf, sizeof buf);
      if (n <= 0) break;  // the child is gone
      buffer.append(buf, static_cast<size_t>(n));
      size_t fim;
      // Only whole lines are handled. A partial line stays in the buffer for the next read.
      while ((fim = buffer.find('\n')) != std::string::npos) {
        const std::string l = buffer.substr(0, fim);
        buffer.erase(0, fim + 1);
        if (l.rfind("T ", 0) == 0) {
          r.emVoo = true;
          r.voo = Transacao{};
          std::istringstream in(l.substr(2));
          in >> r.voo.eleitor;
          std::string campo;
          while (in >> campo) r.voo.linhas.push_back(campo);
        } else if (l == "C") {
          // The "C" belongs to the last "T", so that store moves from in flight to confirmed.
          r.confirmadas.push_back(r.voo);
          r.emVoo = false;
        } else if (l == "S" || l == "F") {
          r.emSessao = l == "S";  // the last word before its end tells where the child died
        } else if (l == "P") {
          r.parouNoPonto = true;
          matar();
        } else if (l == "E") {
          r.semEleitores = true;
          matar();
        }
      }
    }
  }
  apoio::EncerrarFilho(pid);
  ::close(tubo[0]);
  return r;
}

}  // namespace

// The child's side: runs only when started by the test below.
TEST(UrnaMorte, Filho) {
  // Without the child's variable this test is skipped, so a normal run only does the parent's
  // side.
  if (qEnvironmentVariableIsEmpty(kVarFilho)) GTEST_SKIP() << "executado só como processo filho";
  RodarFilho();
}

class UrnaMorteTeste : public Urna {};

TEST_F(UrnaMorteTeste, VotosSobrevivemAoKill) {
  // Positions of several slots, one with repetition, and many voters.
  dtm->E(QStringLiteral("UPDATE cargo SET qtde_votos = 2 WHERE id_cargo = :c"), {{QStringLiteral("c"), cargoA}});
  // Adds a third office with two slots and repetir = 1, with contenders 41 and 42. Office A also
  // gets two slots.
  dtm->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                        "repetir) VALUES (:v, 'Comissão', 2, 1, 2, 3, 1)"),
         {{QStringLiteral("v"), idv}});
  const qint64 cargoC = dtm->Query.UltimoIdInserido();
  for (const char* n : {"41", "42"})
    dtm->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, :n, 'C', '')"),
           {{QStringLiteral("c"), cargoC}, {QStringLiteral("n"), QString::fromLatin1(n)}});
  // Free voters for every child: topped up before each run, so the last runs vote as the first did.
  constexpr int kLivresPorExecucao = 600;
  // documentos only grows, so each inserted voter gets a distinct document, 10000 onward, and the
  // groups alternate.
  int documentos = 0;
  // Tops the unvoted voters up to 600. Executar is called once after the Es inserts, and only when
  // any were added.
  auto completarEleitores = [&] {
    const qint64 livres = Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE votou = 0"));
    for (qint64 i = livres; i < kLivresPorExecucao; ++i, ++documentos)
      dtm->Es(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, 'E', :d, 0, :g)"),
              {{QStringLiteral("v"), idv}, {QStringLiteral("d"), QString::number(10000 + documentos)},
               {QStringLiteral("g"), documentos % 2 ? grupo1 : grupo2}});
    if (livres < kLivresPorExecucao) dtm->Executar();
  };
  dtm->E(QStringLiteral("DELETE FROM eleitor WHERE documento IN ('111', '222')"));
  completarEleitores();
  // The folders are read here and set again before each reopening, because the child inherits
  // them.
  const QString dados = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  const QString estado = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
  // The parent closes the database so that only the child has it open during a run.
  apoio::FecharBanco(dtm);
  const QString temporaria = apoio::NovaPasta(QStringLiteral("filhos"));

  // The seed comes from CIRANDUVEL_SEMENTE_MORTE or random_device and is printed, so a failing run
  // can be repeated.
  const char* semEnv = std::getenv("CIRANDUVEL_SEMENTE_MORTE");
  const unsigned semente = semEnv ? static_cast<unsigned>(std::strtoul(semEnv, nullptr, 10))
                                  : static_cast<unsigned>(std::random_device{}());
  std::cout << "semente do teste de morte: " << semente << " (CIRANDUVEL_SEMENTE_MORTE repete)" << std::endl;
  std::mt19937 rng(semente);

  struct Ponto {
    const char* nome;
    int vez;
    int sempreSuspender;
  };
  // The first 10 runs stop at these points, and each must reach its point.
  const std::vector<Ponto> pontos = {
      {"voto.antes_do_commit", 1, 0}, {"voto.antes_do_commit", 3, 0}, {"voto.depois_do_commit", 1, 0},
      {"voto.depois_do_commit", 4, 0}, {"suspensao", 1, 1},           {"suspensao", 2, 1},
      {"ini.antes_de_renomear", 1, 0}, {"ini.antes_de_renomear", 2, 0}, {"ini.antes_de_renomear", 5, 0},
      {"voto.antes_do_commit", 2, 1},
  };
  const char* execEnv = std::getenv("CIRANDUVEL_EXECUCOES_MORTE");
  // 110 random runs by default, for 120 in all.
  const int kAleatorias = execEnv ? std::atoi(execEnv) : 110;

  std::multiset<std::string> esperadas;
  std::set<qint64> marcados;
  int interrompidas = 0, emVoo = 0, comVoo = 0, sessoesMortas = 0;
  const int total = static_cast<int>(pontos.size()) + kAleatorias;
  for (int execucao = 0; execucao < total; ++execucao) {
    const bool comPonto = execucao < static_cast<int>(pontos.size());
    const unsigned s = rng();
    std::string args = std::to_string(s) + " ";
    int espera = -1;
    if (comPonto) {
      const Ponto& p = pontos[static_cast<size_t>(execucao)];
      args += std::string(p.nome) + " " + std::to_string(p.vez) + " " + std::to_string(p.sempreSuspender);
    } else {
      // Random runs are killed 60 to 359 ms after the start. One in four also suspends after a
      // session's first vote.
      args += "- 0 " + std::to_string(rng() % 4 == 0 ? 1 : 0);
      espera = 60 + static_cast<int>(rng() % 300);  // from the child's start, its opening included
    }
    SCOPED_TRACE("execução " + std::to_string(execucao) + " args " + args);
    const ResultadoFilho r = RodarUmFilho(args, espera, dados, estado, temporaria);
    ASSERT_FALSE(r.semEleitores) << "o filho ficou sem eleitores livres";
    if (comPonto) {
      ASSERT_TRUE(r.parouNoPonto) << "o filho não chegou ao ponto";
    }
    sessoesMortas += r.emSessao;

    // Reopen as the next booth opening would.
    qputenv("XDG_DATA_HOME", dados.toLocal8Bit());
    qputenv("XDG_STATE_HOME", estado.toLocal8Bit());
    apoio::AbrirBanco(dtm);
    // cipher_integrity_check returns no rows when the encrypted pages check out, as the next
    // assertion expects.
    EXPECT_EQ(Valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    dtm->P(QStringLiteral("PRAGMA cipher_integrity_check"));
    EXPECT_TRUE(dtm->Query.Eof()) << dtm->Query.Field(0).AsString().toStdString();
    dtm->Query.Close();

    // The database keeps every run's votes, so the expected rows and marked voters grow across
    // runs.
    for (const Transacao& t : r.confirmadas) {
      for (const auto& l : t.linhas) esperadas.insert(l);
      if (t.eleitor > 0 && !t.linhas.empty()) marcados.insert(t.eleitor);
    }
    std::multiset<std::string> noBanco;
    // Each row is built in the same "cargo,slot,tipo,grupo" form the child reports.
    dtm->P(QStringLiteral("SELECT id_cargo, ordem_slot, tipo_voto, id_grupo FROM voto"));
    while (!dtm->Query.Eof()) {
      noBanco.insert(std::to_string(dtm->Query.Field(0).AsInteger()) + "," +
                     std::to_string(dtm->Query.Field(1).AsInteger()) + "," +
                     dtm->Query.Field(2).AsString().toStdString() + "," +
                     std::to_string(dtm->Query.Field(3).AsInteger()));
      dtm->Query.Next();
    }
    dtm->Query.Close();
    // The in-flight store is accepted only if the database holds all of its rows. For example,
    // with 10 expected rows and 3 in flight, the database must hold 10 or 13 rows, and anything
    // else fails below.
    if (r.emVoo) {
      ++emVoo;
      // The one transaction in flight: all of its rows or none.
      std::multiset<std::string> comEla = esperadas;
      for (const auto& l : r.voo.linhas) comEla.insert(l);
      if (noBanco == comEla && noBanco != esperadas) {
        ++comVoo;
        esperadas = comEla;
        if (r.voo.eleitor > 0 && !r.voo.linhas.empty()) marcados.insert(r.voo.eleitor);
      }
    }
    ASSERT_EQ(noBanco, esperadas) << "votos no banco: " << noBanco.size() << ", esperados: " << esperadas.size();
    // Every voter with stored rows is marked, and no other.
    ASSERT_EQ(Marcados(), static_cast<qint64>(marcados.size()));

    // The interrupted session is found when its file was left.
    const bool havia = QFile::exists(CaminhoEstadoUrna());
    interrompidas += havia;
    const qint64 antes =
        Int(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE evento_tecnico LIKE '%interrompida sessao=%'"));
    // The fake operator is reset so its status reflects only this opening.
    op = OperadorFalso{};
    AbrirUrna(true);
    const qint64 depois =
        Int(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE evento_tecnico LIKE '%interrompida sessao=%'"));
    EXPECT_EQ(depois - antes, havia ? 1 : 0);
    EXPECT_EQ(op.status.startsWith(QStringLiteral("Atenção: foi detectada")), havia);
    EXPECT_FALSE(QFile::exists(CaminhoEstadoUrna()));
    FecharUrna();
    // Voters are topped up and the database is closed before the next child starts.
    completarEleitores();
    apoio::FecharBanco(dtm);
    if (HasFatalFailure()) return;
  }
  std::cout << "votos: " << esperadas.size() << ", eleitores marcados: " << marcados.size()
            << ", sessões interrompidas: " << interrompidas << ", transações em voo: " << emVoo
            << " (gravadas: " << comVoo << ")" << std::endl;
  // What the killed children left in their temporary folder goes with it.
  EXPECT_TRUE(QDir(temporaria).removeRecursively());
  std::cout << "execuções que mataram uma sessão em curso: " << sessoesMortas << " de " << total << std::endl;
  // The runs must have killed at least one open session, stored some votes and left at least one
  // interrupted session.
  EXPECT_GT(sessoesMortas, 0);
  EXPECT_GT(esperadas.size(), 0u);
  EXPECT_GT(interrompidas, 0);
  apoio::AbrirBanco(dtm);  // for the fixture's tear-down
}
