// The booth's opening and tear-down from the Urna screen: the zero report and the question before
// the first real opening, the election into voting, a test booth that changes nothing, what refuses
// an opening, a failure at any step leaving nothing built, the main window's close acting as the
// booth's close key, and timers that never fire after the tear-down.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "admin/tela_opcoes.h"
#include "admin/tela_urna.h"
#include "admin/ucomunica.h"
#include "admin/ujanelas_espera.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/uconfig_urna.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/uduracao.h"
#include "booth/uestado_urna.h"
#include "core/uini.h"
#include "core/uopcoes.h"
#include "core/uinstancia.h"
#include "core/urelogio.h"
#include "core/uvotacoes.h"
#include "online/ubridgeenvio.h"
#include "online/ucomunicados.h"
#include "support/apoio_online.h"
#include "support/espera_filho.h"
#include "urna_admin_apoio.h"

using namespace urna_admin;

namespace {

constexpr const char* kVarFilho = "CIRANDUVEL_FILHO_ABERTURA";  // "<fd> <election id>"
constexpr const char* kVarDados = "CIRANDUVEL_FILHO_DADOS";
constexpr const char* kVarEstado = "CIRANDUVEL_FILHO_ESTADO";

class AberturaUrna : public UrnaAdmin {
 protected:
  qint64 Status(qint64 id) { return Inteiro(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = %1").arg(id)); }
  // No booth object is left: fields, top-level windows, docking panel, and the main window takes input.
  void SemUrna() {
    EXPECT_EQ(w_->ControladorAtual, nullptr);
    EXPECT_EQ(w_->FormOperadorAtual, nullptr);
    EXPECT_EQ(w_->FormVotacaoAtual, nullptr);
    QCoreApplication::processEvents();
    for (QWidget* t : QApplication::topLevelWidgets()) {
      EXPECT_EQ(qobject_cast<TFormVotacao*>(t), nullptr);
      EXPECT_EQ(qobject_cast<TFormOperador*>(t), nullptr);
    }
    EXPECT_EQ(w_->findChildren<TFormOperador*>().size(), 0);
    EXPECT_TRUE(w_->Bvot->isEnabled());
    EXPECT_TRUE(w_->Paineis->isEnabled());
    EXPECT_EQ(w_->EnvioBridgeLog->UrnaAberta(), 0);
    EXPECT_FALSE(Atual.UrnaModoTeste);
  }
  void Fechar() {
    ASSERT_NE(w_->ControladorAtual, nullptr);
    w_->ControladorAtual->EncerrarUrna();
    QCoreApplication::processEvents();
  }
};

}  // namespace

TEST_F(AberturaUrna, IniciarGeraAZeresimaAntesDaPerguntaENaoDesfaz) {
  const qint64 id = NovaEleicao();
  Carregar(id);
  dlg_.d.respostas = {2};
  w_->TelaUrna->Bcom->click();
  ASSERT_EQ(docs_.arquivos.size(), 1u);
  EXPECT_EQ(docs_.confirmacoesAntes.at(0), 0);  // the report came before the question
  EXPECT_TRUE(QFile::exists(docs_.arquivos.at(0)));
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("Após o início, não será possível alterar cargos")));
  EXPECT_EQ(Status(id), 0);
  EXPECT_TRUE(Texto(QStringLiteral("SELECT data_inicio_real FROM votacao")).isEmpty());
  SemUrna();

  dlg_.d.respostas = {1};
  w_->TelaUrna->Bcom->click();
  EXPECT_EQ(docs_.arquivos.size(), 2u);
  EXPECT_EQ(Status(id), 1);
  EXPECT_FALSE(Texto(QStringLiteral("SELECT data_inicio_real FROM votacao")).isEmpty());
  EXPECT_TRUE(Atual.EmVotacao());
  ASSERT_NE(w_->ControladorAtual, nullptr);
  EXPECT_EQ(w_->EnvioBridgeLog->UrnaAberta(), 1);
  EXPECT_TRUE(w_->ContadorDuracao() && w_->ContadorDuracao()->Contando());
  EXPECT_FALSE(Atual.UrnaModoTeste);
  EXPECT_EQ(w_->TelaUrna->Bcom->text(), QStringLiteral("Continuar"));
  EXPECT_TRUE(w_->TelaUrna->Btest->isHidden());
  EXPECT_FALSE(w_->TelaUrna->Bencerrar->isHidden());
  EXPECT_EQ(w_->TelaUrna->S1->text(), QStringLiteral("VOTAÇÃO EM CURSO"));
  // While the booth is open the main window takes no input.
  EXPECT_FALSE(w_->Bvot->isEnabled());
  EXPECT_FALSE(w_->Paineis->isEnabled());
  EXPECT_TRUE(w_->FormOperadorAtual->Linicio->text().startsWith(QStringLiteral("⏱️  ")));
  EXPECT_GT(w_->FormOperadorAtual->Linicio->text().size(), 10);

  Fechar();
  SemUrna();
  EXPECT_TRUE(w_->isEnabled());
  // Continuing: no report and no question.
  const int perguntas = dlg_.d.Contar(QStringLiteral("confirmar"));
  w_->TelaUrna->Bcom->click();
  EXPECT_EQ(docs_.arquivos.size(), 2u);
  EXPECT_EQ(dlg_.d.Contar(QStringLiteral("confirmar")), perguntas);
  EXPECT_NE(w_->ControladorAtual, nullptr);
  Fechar();
  SemUrna();
}

// The first opening of a fresh main window shows the stored time at once, and it goes on counting.
TEST_F(AberturaUrna, DuracaoGuardadaApareceNaPrimeiraAbertura) {
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  const qint64 id = NovaEleicao({.status = 1});
  dtm_->E(QStringLiteral("UPDATE votacao SET duracao_votacao = 660 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  Carregar(id);
  ASSERT_EQ(w_->ContadorDuracao(), nullptr);
  w_->TelaUrna->Bcom->click();
  ASSERT_NE(w_->FormOperadorAtual, nullptr);
  EXPECT_EQ(w_->FormOperadorAtual->Lduracao->text(), QStringLiteral(" | 0h 11m "));
  relogio.Avancar(60000);
  w_->ContadorDuracao()->TimerDuracaoTimer();
  EXPECT_EQ(w_->FormOperadorAtual->Lduracao->text(), QStringLiteral(" | 0h 12m "));
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT duracao_votacao FROM votacao")), 720);
  Fechar();
  SemUrna();
}

// A notices batch that arrives while a booth is open waits for the booth's close: nothing opens over
// a session; afterwards it is shown as usual, once.
// After a real booth counted its time, the test booth of a fresh duplicate of that election (and of
// any other election) shows that election's own time, start and votes: none of the origin's.
TEST_F(AberturaUrna, TesteDaDuplicataNaoMostraATempoDaOrigem) {
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  const qint64 origem = NovaEleicao({.status = 1});
  dtm_->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, ordem_slot, tipo_voto, data_hora) "
                         "VALUES (:v, :g, :c, 1, 'branco', '2026-03-10 08:00:00')"),
          {{QStringLiteral("v"), origem}, {QStringLiteral("g"), grupo_}, {QStringLiteral("c"), cargoB_}});
  Carregar(origem);
  w_->TelaUrna->Bcom->click();
  ASSERT_NE(w_->FormOperadorAtual, nullptr);
  relogio.Avancar(19 * 60000);
  w_->ContadorDuracao()->TimerDuracaoTimer();
  EXPECT_EQ(w_->FormOperadorAtual->Lduracao->text(), QStringLiteral(" | 0h 19m "));
  EXPECT_EQ(w_->FormOperadorAtual->Lvotos->text(), QStringLiteral("1"));
  Fechar();
  SemUrna();
  dtm_->E(QStringLiteral("UPDATE votacao SET status = 2, data_fim_real = '2026-03-10 16:00:00' WHERE id_votacao = :v"),
          {{QStringLiteral("v"), origem}});

  TNovaVotacao n;
  n.titulo = QStringLiteral("Grêmio Estudantil_cópia");
  n.duplicar = true;
  n.origem = origem;
  n.usarConfiguracao = LerConfiguracaoVotacao(origem, n.base);
  const qint64 copia = InserirVotacao(n);
  Carregar(copia);
  w_->BCButtonClick(w_->Burn);
  w_->TelaUrna->Btest->click();
  ASSERT_NE(w_->FormOperadorAtual, nullptr);
  EXPECT_EQ(w_->FormOperadorAtual->Lduracao->text(), QStringLiteral(" | 0h 0m "));
  EXPECT_EQ(w_->FormOperadorAtual->Lvotos->text(), QStringLiteral("0"));
  EXPECT_EQ(w_->FormOperadorAtual->Linicio->text(), QStringLiteral("⏱️  "));
  Fechar();
  SemUrna();
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT duracao_votacao FROM votacao WHERE id_votacao = %1").arg(copia)), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT duracao_votacao FROM votacao WHERE id_votacao = %1").arg(origem)), 19 * 60);
}

TEST_F(AberturaUrna, ComunicadoEsperaAUrnaFechar) {
  apoio::ClienteDeTeste cliente;
  apoio::TServidorHttps servidor;
  apoio::SiteNoTeste site(servidor.Url());
  servidor.DefinirParaCaminho(apoio::kPing, apoio::Resposta(200, "{\"ok\":true}"));
  servidor.DefinirParaCaminho(apoio::kAck, apoio::Resposta(200, "{\"ok\":true}"));
  servidor.DefinirParaCaminho(apoio::kPull, apoio::Resposta(200, R"({"ok":true,"alertas":[{"id":3,"texto":"Aviso"}]})"));
  std::vector<bool> comUrna;  // per notice shown: was a booth open
  TFcomunica::DefinirAoExibirNoTeste([&](TFcomunica& j) {
    comUrna.push_back(w_->ControladorAtual != nullptr || w_->FormVotacaoAtual != nullptr);
    QTest::mouseClick(j.Bok, Qt::LeftButton);
  });
  const qint64 id = NovaEleicao({.status = 1});
  Carregar(id);
  // Without a booth the start-up batch shows at once.
  w_->show();
  QTest::qWait(20);
  ASSERT_TRUE(w_->Comunicados->Aguardar(30000));
  QTest::qWait(20);
  EXPECT_EQ(comUrna, std::vector<bool>{false});
  dlg_.d.linhas.clear();
  for (const bool teste : {false, true}) {
    SCOPED_TRACE(teste ? "teste" : "real");
    comUrna.clear();
    w_->AbrirUrna(teste);
    ASSERT_NE(w_->ControladorAtual, nullptr);
    ASSERT_TRUE(w_->Comunicados->Iniciar(QStringLiteral("startup")));
    ASSERT_TRUE(w_->Comunicados->Aguardar(30000));
    QTest::qWait(20);
    EXPECT_TRUE(comUrna.empty());
    EXPECT_EQ(w_->JanelasEmEspera->Retidas(), 1u);
    EXPECT_FALSE(dlg_.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Carregando comunicado...")));
    Fechar();
    QTest::qWait(20);
    SemUrna();
    EXPECT_EQ(comUrna, std::vector<bool>{false});
    EXPECT_EQ(w_->JanelasEmEspera->Retidas(), 0u);
    EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Carregando comunicado...")));
    dlg_.d.linhas.clear();
  }
  ASSERT_TRUE(w_->Comunicados->Acks().Aguardar(10000));
  TFcomunica::DefinirAoExibirNoTeste({});
}

TEST_F(AberturaUrna, TesteNaoMudaAEleicao) {
  const qint64 id = NovaEleicao();
  Carregar(id);
  w_->TelaUrna->Btest->click();
  ASSERT_NE(w_->ControladorAtual, nullptr);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O teste é útil para verificar as configurações")));
  EXPECT_TRUE(Atual.UrnaModoTeste);
  EXPECT_TRUE(w_->ControladorAtual->ModoTeste());
  EXPECT_TRUE(w_->FormVotacaoAtual->ModoTeste());
  EXPECT_EQ(w_->EnvioBridgeLog->UrnaAberta(), 2);
  EXPECT_FALSE(w_->ContadorDuracao() && w_->ContadorDuracao()->Contando());
  EXPECT_TRUE(docs_.arquivos.empty());
  // One monitor: the waiting text's last line, the test mark, stays above the poll-worker strip.
  QCoreApplication::processEvents();
  const QLabel* fim = w_->FormVotacaoAtual->Lfim;
  ASSERT_FALSE(fim->isHidden());
  ASSERT_TRUE(fim->text().endsWith(QStringLiteral("VOTO NÃO COMPUTADO")));
  const QRect texto = QFontMetrics(fim->font()).boundingRect(fim->contentsRect(), int(fim->alignment()), fim->text());
  EXPECT_LE(fim->mapToGlobal(texto.bottomLeft()).y(), w_->FormOperadorAtual->geometry().top());
  Fechar();
  SemUrna();
  EXPECT_EQ(Status(id), 0);
  EXPECT_TRUE(Texto(QStringLiteral("SELECT data_inicio_real FROM votacao")).isEmpty());
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT duracao_votacao FROM votacao")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM log_bridge WHERE nome_evento = 'votacao_teste'")), 1);
  EXPECT_EQ(w_->TelaUrna->Bcom->text(), QStringLiteral("Iniciar"));
}

TEST_F(AberturaUrna, AberturasRecusadas) {
  struct Caso {
    const char* nome;
    Eleicao e;
    bool teste;
    QString mensagem;
  };
  const std::vector<Caso> casos = {
      {"teclado e teclado", {.status = 1, .dispositivo_votacao = 1, .dispositivo_controle = 0}, false,
       TextoConflitoDispositivos()},
      {"numérico e numérico em teste", {.dispositivo_votacao = 2, .dispositivo_controle = 1}, true, TextoConflitoDispositivos()},
      {"dois monitores numa tela", {.status = 1, .monitor = 1}, false, QStringLiteral("O sistema não detectou dois monitores")},
      {"encerrada", {.status = 2}, false, QStringLiteral("Esta votação está encerrada")},
      {"interface desconhecida em votação", {.status = 1, .modo_tela = 3}, false, TextoModoTelaDesconhecido()},
      {"interface desconhecida em teste", {.modo_tela = 2}, true, TextoModoTelaDesconhecido()},
      {"votação 7 em votação", {.status = 1, .dispositivo_votacao = 7}, false, TextoDispositivoVotacaoDesconhecido()},
      {"votação negativa em teste", {.dispositivo_votacao = -1}, true, TextoDispositivoVotacaoDesconhecido()},
      {"controle 7 em teste", {.dispositivo_controle = 7}, true, TextoDispositivoControleDesconhecido()},
      {"controle negativo em votação", {.status = 1, .dispositivo_controle = -1}, false,
       TextoDispositivoControleDesconhecido()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const qint64 id = NovaEleicao(c.e);
    Atual.VotacaoAtualId = id;
    Atual.VotacaoAtualStatus = StatusDeValor(c.e.status);
    const int antes = dlg_.d.Contar(QStringLiteral("mensagem"));
    w_->AbrirUrna(c.teste);
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("mensagem")), antes + 1);
    EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), c.mensagem));
    SemUrna();
    EXPECT_EQ(Status(id), c.e.status);
    dtm_->E(QStringLiteral("UPDATE votacao SET status = 0 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  }
  // Another election in voting: INICIAR says so, the opening itself stops silently.
  const qint64 outra = NovaEleicao({.status = 1});
  const qint64 esta = NovaEleicao();
  (void)outra;
  Atual.VotacaoAtualId = esta;
  Atual.VotacaoAtualStatus = TStatusVotacao::EmConfiguracao;
  w_->BcomClick();
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Já existe uma votação em andamento")));
  const int antes = dlg_.d.Contar(QStringLiteral("mensagem"));
  w_->AbrirUrna(false);
  EXPECT_EQ(dlg_.d.Contar(QStringLiteral("mensagem")), antes);
  SemUrna();
  EXPECT_EQ(Status(esta), 0);
}

// INICIAR with a device stored out of range: one message naming the setting, before the zero report
// and the question, and no booth; the election stays as it was.
TEST_F(AberturaUrna, IniciarRecusaDispositivoForaDaFaixa) {
  struct Caso {
    Eleicao e;
    QString mensagem;
  };
  const std::vector<Caso> casos = {
      {{.dispositivo_votacao = 7}, TextoDispositivoVotacaoDesconhecido()},
      {{.dispositivo_votacao = -1}, TextoDispositivoVotacaoDesconhecido()},
      {{.dispositivo_controle = 7}, TextoDispositivoControleDesconhecido()},
      {{.status = 1, .dispositivo_controle = -1}, TextoDispositivoControleDesconhecido()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem.toStdString() + " " + std::to_string(c.e.status));
    const qint64 id = NovaEleicao(c.e);
    Carregar(id);
    dlg_.d.linhas.clear();
    dlg_.d.respostas = {1};
    w_->BcomClick();
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("mensagem")), 1);
    EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), c.mensagem));
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("confirmar")), 0);
    EXPECT_TRUE(docs_.arquivos.empty());
    SemUrna();
    EXPECT_EQ(Status(id), c.e.status);
    EXPECT_EQ(Texto(QStringLiteral("SELECT data_inicio_real FROM votacao WHERE id_votacao = %1").arg(id)), QString());
    dtm_->E(QStringLiteral("UPDATE votacao SET status = 0 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  }
}

// INICIAR on an election in configuration whose zero report cannot be had. A printed link the QR
// code cannot carry (copied from an older election, stored before its length was checked) is named
// by the readiness line, with both buttons off, and INICIAR refuses it with that sentence before
// anything is emitted or asked; a zero report the program refuses for another reason (said once)
// asks nothing either, nor does one that cannot be written. The election stays in configuration,
// without a booth; with the link shortened the zero report is printed (no program opens it here)
// and the vote starts. A save dialog the user cancels goes on to the question, as always.
TEST_F(AberturaUrna, IniciarNaoComecaSemAZeresima) {
  const QString longo = QStringLiteral("https://exemplo.org/") + QString(68, QChar(0xE3));  // 88 characters, 156 bytes
  ASSERT_EQ(longo.size(), 88);
  enum Falta { Link, Votos, Cancelada, Gravacao };
  struct Caso {
    const char* nome;
    Falta falta;
    QString mensagem;  // the one message, before any question (empty: none)
    bool comeca;
  };
  const std::vector<Caso> casos = {
      {"link longo demais", Link, TextoLinkLongoDemais(), false},
      {"votos registrados", Votos, QStringLiteral("Há votos registrados"), false},
      {"salvar cancelado", Cancelada, QString(), true},
      // A folder name that is a file: the report cannot be written, and the vote does not start without it.
      {"zeressima que nao pode ser gravada", Gravacao, QString(), false},
  };
  const QString arquivoNoCaminho = docs_.pasta + QStringLiteral("/nao-e-pasta");
  {
    QFile f(arquivoNoCaminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const qint64 id = NovaEleicao();
    const TParametros pv{{QStringLiteral("v"), id}};
    if (c.falta == Link)
      dtm_->E(QStringLiteral("UPDATE votacao SET usarlink = 1, link = :l, tlink = 'Acesse' WHERE id_votacao = :v"),
              {{QStringLiteral("l"), longo}, {QStringLiteral("v"), id}});
    if (c.falta == Votos)
      dtm_->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, ordem_slot, tipo_voto, data_hora) "
                             "VALUES (:v, :g, :c, 1, 'branco', '2026-03-10 08:00:00')"),
              {{QStringLiteral("v"), id}, {QStringLiteral("g"), grupo_}, {QStringLiteral("c"), cargoB_}});
    docs_.cancelar = c.falta == Cancelada;
    docs_.destino = c.falta == Gravacao ? arquivoNoCaminho + QStringLiteral("/Zeressima.pdf") : QString();
    docs_.arquivos.clear();
    Carregar(id);
    w_->BCButtonClick(w_->Burn);
    TTelaUrna* u = w_->TelaUrna;
    if (c.falta == Link) {
      EXPECT_EQ(u->S1->text(), TextoLinkLongoDemais());
      EXPECT_FALSE(u->Bcom->isEnabled());
      EXPECT_FALSE(u->Btest->isEnabled());
    } else {
      EXPECT_EQ(u->S1->text(), QStringLiteral("OK: Pronto para iniciar."));
      EXPECT_TRUE(u->Bcom->isEnabled());
    }
    dlg_.d.linhas.clear();
    dlg_.d.respostas = {1, 1};
    w_->BcomClick();
    if (c.falta == Link) {
      EXPECT_TRUE(docs_.arquivos.empty()) << "nothing emitted";
    }
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("confirmar")), c.comeca ? 1 : 0);
    if (!c.comeca) {
      EXPECT_EQ(dlg_.d.linhas.size(), 1u) << "one failure, one message";
      if (!c.mensagem.isEmpty()) {
        EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), c.mensagem));
      }
      EXPECT_EQ(Status(id), 0);
      EXPECT_TRUE(Texto(QStringLiteral("SELECT data_inicio_real FROM votacao WHERE id_votacao = %1").arg(id)).isEmpty());
      SemUrna();
      EXPECT_EQ(u->Bcom->text(), QStringLiteral("Iniciar"));
    } else {
      EXPECT_EQ(Status(id), 1);
      ASSERT_NE(w_->ControladorAtual, nullptr);
      Fechar();
      SemUrna();
      // Closed, so that the next election may start.
      dtm_->E(QStringLiteral("UPDATE votacao SET status = 2 WHERE id_votacao = :v"), pv);
    }
  }
  // The link shortened: the line reads OK, the zero report is printed before the question.
  const qint64 id = NovaEleicao();
  dtm_->E(QStringLiteral("UPDATE votacao SET usarlink = 1, link = :l WHERE id_votacao = :v"),
          {{QStringLiteral("l"), longo.left(87)}, {QStringLiteral("v"), id}});
  docs_.cancelar = false;
  docs_.destino.clear();
  docs_.arquivos.clear();
  docs_.confirmacoesAntes.clear();
  Carregar(id);
  w_->BCButtonClick(w_->Burn);
  EXPECT_EQ(w_->TelaUrna->S1->text(), QStringLiteral("OK: Pronto para iniciar."));
  dlg_.d.linhas.clear();
  dlg_.d.respostas = {1};
  w_->TelaUrna->Bcom->click();
  ASSERT_EQ(docs_.arquivos.size(), 1u);
  EXPECT_EQ(docs_.confirmacoesAntes.at(0), 0);
  EXPECT_TRUE(QFile::exists(docs_.arquivos.at(0)));
  EXPECT_EQ(Status(id), 1);
  Fechar();
  SemUrna();
}

// A real opening whose read of the start-up password fails: no prompt, no booth, the election as it
// was, and one message that asks to try again (the program stays open).
TEST_F(AberturaUrna, LeituraDaSenhaQueFalhaNaoAbreEPedeNovaTentativa) {
  ASSERT_TRUE(GravarSenhaNova(QStringLiteral("0042")));
  const qint64 id = NovaEleicao();
  Carregar(id);
  int pedidas = 0;
  w_->TelaOpcoes->PedirSenha = [&](const QString&) {
    ++pedidas;
    return false;
  };
  dlg_.d.linhas.clear();
  FalharLeituraIni(1);
  w_->TelaUrna->Bcom->click();
  FalharLeituraIni(0);
  EXPECT_EQ(pedidas, 0);
  EXPECT_EQ(dlg_.d.Contar(QStringLiteral("erro")), 1);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("erro"), QString::fromUtf8(kMensagemLeituraIniRepetir)));
  EXPECT_FALSE(dlg_.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Abra o Ciranduvel")));
  EXPECT_TRUE(docs_.arquivos.empty());
  EXPECT_FALSE(TerminoPedido());
  EXPECT_EQ(Status(id), 0);
  SemUrna();
  // Read again, the password is asked for.
  w_->TelaUrna->Bcom->click();
  EXPECT_EQ(pedidas, 1);
  SemUrna();
}

TEST_F(AberturaUrna, FalhaEmQualquerPassoNaoDeixaUrna) {
  const qint64 id = NovaEleicao({.status = 1, .identifica = 1});
  Carregar(id);
  bool aberta = false;
  for (int n = 1; n < 200 && !aberta; ++n) {
    SCOPED_TRACE(n);
    FalharChamadaDoBanco(n);
    Protegido([&] { w_->AbrirUrna(false); }, "teste");
    FalharChamadaDoBanco(0);
    aberta = w_->ControladorAtual != nullptr;
    if (!aberta) SemUrna();
  }
  ASSERT_TRUE(aberta);
  Fechar();
  SemUrna();
}

TEST_F(AberturaUrna, FecharAJanelaPrincipalEncerraAUrna) {
  const qint64 id = NovaEleicao({.status = 1});
  Carregar(id);
  w_->show();
  w_->AbrirUrna(false);
  ASSERT_NE(w_->ControladorAtual, nullptr);
  w_->ControladorAtual->LiberarEleitor();
  ASSERT_TRUE(w_->ControladorAtual->SessaoAberta());
  // During a session: refused, the window stays, the booth too, and the shut-down does not run.
  w_->TimerBridgeLog->start();
  EXPECT_FALSE(w_->close());
  EXPECT_TRUE(w_->TimerBridgeLog->isActive());
  EXPECT_TRUE(w_->isVisible());
  ASSERT_NE(w_->ControladorAtual, nullptr);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE evento_tecnico LIKE '%encerrar.bloqueado%'")), 1);
  w_->ControladorAtual->SuspenderSessao();
  EXPECT_TRUE(w_->close());
  SemUrna();
  EXPECT_FALSE(w_->isVisible());
  EXPECT_FALSE(w_->TimerBridgeLog->isActive());  // the shut-down ran
  EXPECT_FALSE(w_->ContadorDuracao()->Contando());
}

TEST_F(AberturaUrna, NadaDaUrnaDisparaDepoisDoFechamento) {
  const qint64 id = NovaEleicao({.status = 1, .automatico = 1});
  Carregar(id);
  w_->AbrirUrna(false);
  ASSERT_NE(w_->ControladorAtual, nullptr);
  TControladorEleicao* ctrl = w_->ControladorAtual;
  ctrl->LiberarEleitor();
  ctrl->SuspenderSessao();  // the session ends: the strip comes back in 3 s, the countdown runs
  ASSERT_NE(w_->TimerOperador, nullptr);
  EXPECT_TRUE(w_->TimerOperador->isActive());
  EXPECT_TRUE(ctrl->TimerAuto()->isActive());
  QPointer<QTimer> duracao = w_->ContadorDuracao()->TimerDuracao();
  EXPECT_TRUE(duracao && duracao->isActive());
  ctrl->EncerrarUrna();  // F4 within the 3 s
  // Before the queued tear-down runs, every timer of the booth is already stopped.
  EXPECT_FALSE(w_->TimerOperador->isActive());
  EXPECT_FALSE(ctrl->TimerAuto()->isActive());
  EXPECT_FALSE(duracao->isActive());
  EXPECT_EQ(w_->ControladorAtual, nullptr);
  QCoreApplication::processEvents();
  SemUrna();
  EXPECT_FALSE(w_->TimerOperador->isActive());
  EXPECT_FALSE(duracao->isActive());
}

// The child's side: the program opens the booth of an election in voting, releases a voter and is
// killed in the middle of that session.
TEST(AberturaUrnaFilho, Filho) {
  if (qEnvironmentVariableIsEmpty(kVarFilho)) GTEST_SKIP() << "executado só como processo filho";
  int fd = -1;
  qint64 id = 0;
  sscanf(qgetenv(kVarFilho).constData(), "%d %lld", &fd, &id);
  qputenv("XDG_DATA_HOME", qgetenv(kVarDados));
  qputenv("XDG_STATE_HOME", qgetenv(kVarEstado));
  apoio::DialogosGravados dialogos;
  DefinirDialogos(&dialogos);
  auto* dtm = new TDtm;
  Dtm = dtm;
  dtm->DataModuleCreate();
  SomMudo som;
  auto* w = new TFmain;
  w->SomUrna = &som;
  w->TelaVotacoes->listavotacao();
  Atual.VotacaoAtualId = id;
  w->TelaVotacoes->carregarvotacao();
  w->AbrirUrna(false);
  if (!w->ControladorAtual) _exit(4);
  w->ControladorAtual->LiberarEleitor();
  if (!w->ControladorAtual->SessaoAberta()) _exit(5);
  if (::write(fd, "P\n", 2) != 2) _exit(3);
  for (;;) ::pause();
}

TEST_F(AberturaUrna, MortoNaSessaoReabreComOAviso) {
  const qint64 id = NovaEleicao({.status = 1});
  // The child is the program on this data folder until it is killed: the lock is its.
  LiberarInstancia();
  // The child is killed: its temporary folder is made here and removed here.
  const QString temporaria = apoio::NovaPasta(QStringLiteral("filho"));
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tubo[0]);
    const std::string args = std::to_string(tubo[1]) + " " + std::to_string(id);
    ::setenv(kVarFilho, args.c_str(), 1);
    ::setenv("TMPDIR", temporaria.toStdString().c_str(), 1);
    ::setenv(kVarDados, qgetenv("XDG_DATA_HOME").constData(), 1);
    ::setenv(kVarEstado, qgetenv("XDG_STATE_HOME").constData(), 1);
    apoio::ExecutarEsteTesteNoFilho("AberturaUrnaFilho.Filho");
  }
  ::close(tubo[1]);
  std::string lido;
  apoio::LerDoFilho(tubo[0], lido, [](const std::string& l) { return l.find('P') != std::string::npos; });
  apoio::EncerrarFilho(pid);
  ::close(tubo[0]);
  EXPECT_TRUE(QDir(temporaria).removeRecursively());
  ASSERT_NE(lido.find('P'), std::string::npos) << "the child never reached its session";
  ASSERT_TRUE(QFile::exists(CaminhoEstadoUrna()));

  Carregar(id);
  w_->AbrirUrna(false);
  ASSERT_NE(w_->FormOperadorAtual, nullptr);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE evento_tecnico LIKE '%sessao.suspender | interrompida sessao=%'")), 1);
  bool aviso = false;
  for (QLabel* l : w_->FormOperadorAtual->findChildren<QLabel*>())
    aviso = aviso || l->text().contains(QStringLiteral("foi detectada uma sessão anterior interrompida"));
  EXPECT_TRUE(aviso);
  EXPECT_FALSE(QFile::exists(CaminhoEstadoUrna()));
  EXPECT_FALSE(w_->ControladorAtual->SessaoAberta());
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM voto")), 0);
  Fechar();
  SemUrna();
}

TEST_F(AberturaUrna, IdentidadeEInicioEmHoraLocal) {
  apoio::FusoNoTeste fuso("America/Sao_Paulo");
  const QString logo = apoio::NovaPasta(QStringLiteral("logo")) + QStringLiteral("/log.png");
  QImage vermelho(64, 64, QImage::Format_RGB32);
  vermelho.fill(Qt::red);
  ASSERT_TRUE(vermelho.save(logo));
  struct Caso {
    QString arquivo;
    bool carregado;
  };
  for (const Caso& c : {Caso{logo, true}, Caso{logo + QStringLiteral(".nao"), false}}) {
    SCOPED_TRACE(c.arquivo.toStdString());
    GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), c.arquivo);
    const qint64 id = NovaEleicao({.status = 1});
    dtm_->E(QStringLiteral("UPDATE votacao SET data_inicio_real = '2026-03-10 01:30:00' WHERE id_votacao = :v"),
            {{QStringLiteral("v"), id}});
    Carregar(id);
    w_->AbrirUrna(false);
    ASSERT_NE(w_->FormVotacaoAtual, nullptr);
    EXPECT_EQ(w_->FormOperadorAtual->Linicio->text(), QStringLiteral("⏱️  09/03/2026 22:30"));
    EXPECT_TRUE(w_->TelaUrna->R1->text().contains(QStringLiteral("iniciada em 09/03/2026 22:30")));
    EXPECT_EQ(w_->FormVotacaoAtual->Linst->text(), w_->Linst->text());
    EXPECT_EQ(w_->FormOperadorAtual->Linst->text(), w_->Linst->text());
    const QImage mostrado = w_->FormVotacaoAtual->IlogoP->pixmap().toImage();
    const bool vermelhoMostrado = !mostrado.isNull() && mostrado.pixelColor(mostrado.width() / 2, mostrado.height() / 2) == QColor(Qt::red);
    EXPECT_EQ(vermelhoMostrado, c.carregado);
    Fechar();
    SemUrna();
    dtm_->E(QStringLiteral("UPDATE votacao SET status = 0 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  }
}

TEST_F(AberturaUrna, FaixaSomeNaSessaoEVoltaTresSegundosDepois) {
  const qint64 id = NovaEleicao({.status = 1});
  Carregar(id);
  w_->AbrirUrna(false);
  ASSERT_NE(w_->FormOperadorAtual, nullptr);
  TFormOperador* op = w_->FormOperadorAtual;
  EXPECT_TRUE(op->isVisible());
  w_->ControladorAtual->LiberarEleitor();
  EXPECT_FALSE(op->isVisible());
  w_->ControladorAtual->SuspenderSessao();
  // Back to waiting without identification: the strip comes back after 3000 ms, not at once.
  EXPECT_FALSE(op->isVisible());
  ASSERT_NE(w_->TimerOperador, nullptr);
  EXPECT_TRUE(w_->TimerOperador->isActive());
  EXPECT_EQ(w_->TimerOperador->interval(), 3000);
  // A release before the delay ends stops it.
  w_->ControladorAtual->LiberarEleitor();
  EXPECT_FALSE(w_->TimerOperador->isActive());
  w_->ControladorAtual->SuspenderSessao();
  w_->TimerOperadorTimer();  // what the timer runs when it fires
  EXPECT_FALSE(w_->TimerOperador->isActive());
  EXPECT_TRUE(op->isVisible());
  Fechar();
  SemUrna();
}
