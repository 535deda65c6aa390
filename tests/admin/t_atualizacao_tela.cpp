// The update button and the check before a new election: every branch of the check against a local
// server (or offline), the installation started from it, the manual-download offer, the button of
// the real main window and the elections screen's call.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "admin/programa.h"
#include "admin/tela_votacoes.h"
#include "admin/uatualizacao_tela.h"
#include "admin/umain.h"
#include "booth/uvoz.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/ucores.h"
#include "core/uini.h"
#include "core/upastas.h"
#include "core/uinstancia.h"
#include "core/usys.h"
#include "online/uaguardo.h"
#include "online/uhttp.h"
#include "online/uinstalador.h"
#include "support/apoio.h"
#include "support/apoio_online.h"
#include "visual/uvisual.h"

using apoio::TRespostaTeste;
using apoio::TServidorHttps;

namespace {

// Reads the file named by CIRANDUVEL_AJUDANTE_ATUALIZACAO. Its bytes are what /nova serves as the
// new version. After an installation, the program file is compared with them.
QByteArray Ajudante() { return apoio::LerArquivo(QStringLiteral(CIRANDUVEL_AJUDANTE_ATUALIZACAO)); }

// Hex SHA-256 text of dados, as Sha256Texto writes it; that call's return value is not looked at.
// Sha("outro") gives a hash that the served helper can never match, which forces the hash-mismatch
// branch.
QString Sha(const QByteArray& dados) {
  QString hex;
  Sha256Texto(dados, hex);
  return hex;
}

// The update state kept between checks. Guardar writes it and Guardado reads it back.
enum class TGuardado { Nenhuma, Opcional, Obrigatoria };

// The message for a stored mandatory update while offline. Tem compares whole line lists, so every
// line must match, in order.
const QStringList kOfflineObrigatoria{QStringLiteral("Há uma atualização obrigatória pendente"),
                                      QStringLiteral("Para continuar, conecte este computador à internet"),
                                      QStringLiteral("Depois disso, use o botão de atualização")};
// The message for a stored mandatory update when the check reached the service but failed.
const QStringList kFalhaObrigatoria{
    QStringLiteral("Não foi possível confirmar a atualização obrigatória agora"),
    QStringLiteral("Como já existe uma atualização obrigatória pendente, o início da votação foi bloqueado"),
    QStringLiteral("Conecte-se à internet e use o botão de atualização")};
// The question shown after the automatic installation fails, offering the manual download.
const QStringList kFalhouAuto{QStringLiteral("A atualização automática falhou"),
                              QStringLiteral("Deseja abrir o download da nova versão?"),
                              QStringLiteral("Depois, exclua a versão atual e salve a nova no mesmo lugar")};
// The message shown after a mandatory update could not be installed.
const QStringList kObrigatoriaParaContinuar{QStringLiteral("A atualização é obrigatória para continuar"),
                                            QStringLiteral("Sem atualizar, não é possível iniciar uma nova votação"),
                                            QStringLiteral("Use o botão de atualização para tentar novamente")};

// Each test gets a fresh database, recorded dialogs, a local HTTPS server, a fake program file in
// a new folder and a hidden button.
class Atualizacao : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoBanco(dtm);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    DefinirDialogos(&dlg);
    DefinirEsperaNoTeste([](int) {});
    // URLs are recorded in abertos instead of being opened, and the opening is reported as
    // successful.
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos << u.toString();
      return true;
    });
    pasta = apoio::NovaPasta(QStringLiteral("programa"));
    programa = pasta + QStringLiteral("/ciranduvel");
    QFile f(programa);
    // The fake program holds "programa antigo", so a test can tell whether it was replaced. Mode
    // 0755 makes it executable, and the installed file takes these bits.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("programa antigo");
    f.close();
    ::chmod(QFile::encodeName(programa).constData(), 0755);
    // The installer replaces this file instead of the running program. The hook keeps the address
    // of programa, so TearDown clears it before the fixture goes away.
    DefinirProgramaNoTeste(&programa);
    TRespostaTeste nova;
    nova.corpo = Ajudante().toStdString();
    nova.tipo = "application/octet-stream";
    // Only /nova serves the helper. The check's request goes to the default reply that Responder
    // sets.
    servidor.DefinirParaCaminho("/nova", nova);
    // The button starts hidden, so a test sees whether the check shows it.
    botao.hide();
  }
  void TearDown() override {
    // The hooks are undone before the fields they point to are destroyed.
    DefinirProgramaNoTeste(nullptr);
    DefinirAbridorUrl({});
    DefinirEsperaNoTeste(nullptr);
    DefinirDialogos(nullptr);
    apoio::FecharBanco(dtm);
  }
  // The service's answer to the check.
  void Responder(const std::string& corpo, int status = 200) {
    // The reply goes into DefinirPadrao, so it answers every path without a reply of its own,
    // including the check's path. /nova keeps its own reply.
    TRespostaTeste r;
    r.status = status;
    r.texto = status == 200 ? "OK" : "Internal Server Error";
    r.corpo = corpo;
    servidor.DefinirPadrao(r);
  }
  // A valid reply for version 10.5. The mandatory case sets versao_minima equal to versao_ultima
  // (10.5 against 10.0). With no sha given, the hash is that of the helper, so the download
  // verifies.
  std::string RespostaNova(bool obrigatoria, const QString& sha = QString()) {
    return "{\"ok\":true,\"versao_ultima\":\"10.5\",\"versao_minima\":\"" + std::string(obrigatoria ? "10.5" : "10.0") +
           "\",\"url_download\":\"" + servidor.Url(QStringLiteral("/nova")).toStdString() + "\",\"sha256\":\"" +
           (sha.isEmpty() ? Sha(Ajudante()) : sha).toStdString() + "\",\"tamanho_mb\":\"1\"}";
  }
  void Guardar(TGuardado g, const QString& sha = QString()) {
    // The state is cleared first, so Nenhuma leaves nothing stored and the other cases do not
    // inherit an old state.
    LimparEstadoAtualizacao();
    if (g == TGuardado::Nenhuma) return;
    TInfoAtualizacao i;
    i.Disponivel = true;
    i.Obrigatoria = g == TGuardado::Obrigatoria;
    i.VersaoNova = QStringLiteral("10.5");
    i.UrlDownload = servidor.Url(QStringLiteral("/nova"));
    i.Sha256 = sha.isEmpty() ? Sha(Ajudante()) : sha;
    SalvarEstadoAtualizacao(i);
  }
  TGuardado Guardado() {
    TInfoAtualizacao i;
    // Nenhuma whenever CarregarEstadoAtualizacao returns false.
    if (!CarregarEstadoAtualizacao(i)) return TGuardado::Nenhuma;
    return i.Obrigatoria ? TGuardado::Obrigatoria : TGuardado::Opcional;
  }
  bool Tem(const QString& tipo, const QStringList& textos) const {
    // True only when one recorded dialog of that type had exactly these lines.
    for (const auto& l : dlg.linhas)
      if (l.tipo == tipo && l.textos == textos) return true;
    return false;
  }
  // Runs fn; the exit code when it ended the process, -1 otherwise.
  template <class F>
  int Encerrou(F fn) {
    // The catch below expects the process ending to arrive as an EncerramentoProcesso exception
    // while encerrar is alive. fn returning normally gives -1.
    apoio::EncerrarLanca encerrar;
    try {
      fn();
    } catch (const EncerramentoProcesso& e) {
      return e.codigo;
    }
    return -1;
  }
  // The lines the check said or asked, without the progress boxes.
  size_t Falas() const {
    // Each bool adds 0 or 1. For example, the lines progresso, mensagem, fechar count 1.
    size_t n = 0;
    for (const auto& l : dlg.linhas)
      n += l.tipo != QLatin1String("progresso") && l.tipo != QLatin1String("atualizar") && l.tipo != QLatin1String("fechar");
    return n;
  }
  int PedidosDeConsulta() const {
    int n = 0;
    // The server keeps every request, so callers subtract the count taken before.
    for (const auto& p : servidor.PedidosRecebidos()) n += p.caminho.find("/download-manager/check?") != std::string::npos;
    return n;
  }
  bool AjudanteIniciado() {
    const QString marca = programa + QStringLiteral(".iniciado");
    // Polls at most 400 times 50 ms, that is 20 s, for the marker that the started helper is
    // expected to leave beside the program.
    for (int i = 0; i < 400 && !QFile::exists(marca); ++i) QThread::msleep(50);
    return QFile::exists(marca);
  }

  std::unique_ptr<TDtm> dtm;
  apoio::ClienteDeTeste cliente{2000, 2000, 8000};
  TServidorHttps servidor;
  // servidor is declared before site, so it is already built when site takes its URL; members are
  // built in declaration order.
  apoio::SiteNoTeste site{servidor.Url()};
  // Records every dialog. Its respostas queue answers them in order; the tests use 1 for yes and 2
  // for no.
  apoio::DialogosGravados dlg;
  QPushButton botao;
  QStringList abertos;
  QString pasta, programa;
};

TEST_F(Atualizacao, SemRedeOuConsultaFalhaConformeOGuardado) {
  // Every check in this test gets HTTP 500 from the service.
  Responder("{\"erro\":1}", 500);
  const struct {
    bool online;
    TGuardado guardado;
    bool segue;
    bool botaoVisivel;
    const QStringList* mensagem;
  } casos[] = {
      {false, TGuardado::Nenhuma, true, false, nullptr},
      {false, TGuardado::Opcional, true, true, nullptr},
      {false, TGuardado::Obrigatoria, false, true, &kOfflineObrigatoria},
      {true, TGuardado::Nenhuma, true, false, nullptr},
      {true, TGuardado::Opcional, true, true, nullptr},
      {true, TGuardado::Obrigatoria, false, true, &kFalhaObrigatoria},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "online=" << c.online << " guardado=" << static_cast<int>(c.guardado));
    cliente.Ajustes().internet = c.online ? 1 : 0;
    Guardar(c.guardado);
    dlg.linhas.clear();
    // The button starts opposite to the expected result, so a check that leaves it alone fails the
    // case.
    botao.setVisible(!c.botaoVisivel);  // the check must set it either way
    // The log is cleared per case, so the update.check_fail count below belongs to this case only.
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    const int antes = PedidosDeConsulta();
    EXPECT_EQ(VerificarAtualizacao(&botao), c.segue);
    EXPECT_EQ(!botao.isHidden(), c.botaoVisivel);
    EXPECT_EQ(Guardado(), c.guardado);  // a failed check changes nothing
    // Offline, the check never contacts the service.
    EXPECT_EQ(PedidosDeConsulta() - antes, c.online ? 1 : 0);
    if (c.mensagem) {
      EXPECT_EQ(Falas(), 1u);
      EXPECT_TRUE(Tem(QStringLiteral("mensagem"), *c.mensagem));
    } else {
      EXPECT_EQ(Falas(), 0u);
    }
    // The wait on the service has its box; offline there is no wait.
    EXPECT_EQ(dlg.Contar(QStringLiteral("progresso")), c.online ? 1 : 0);
    EXPECT_EQ(dlg.Contar(QStringLiteral("fechar")), c.online ? 1 : 0);
    EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.check_fail")), c.online ? 1 : 0);
    if (c.online) {
      EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("update.check_fail")).contains(QStringLiteral("Falha ao verificar atualização: HTTP 500")));
    }
  }
}

TEST_F(Atualizacao, RespostaIncompletaNaoGuardaNada) {
  // url_download is empty, so the check logs an incomplete payload, stores nothing and still lets
  // the election go on.
  Responder("{\"ok\":true,\"versao_ultima\":\"10.5\",\"url_download\":\"\",\"sha256\":\"" + Sha("x").toStdString() + "\"}");
  Guardar(TGuardado::Nenhuma);
  EXPECT_TRUE(VerificarAtualizacao(&botao));
  EXPECT_TRUE(botao.isHidden());
  EXPECT_EQ(Guardado(), TGuardado::Nenhuma);
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("update.check_fail")).contains(QStringLiteral("Payload de atualização incompleto")));
}

// A reply of 2 MiB the reader refuses, at each "Nova Votação": the failure's line of the log keeps a
// short excerpt of the parser's message, and the database does not grow by the reply.
TEST_F(Atualizacao, RespostaEnormeRecusadaDeixaUmaLinhaCurtaNoLog) {
  const std::string inicio = "{\"ok\":true,\"versao_ultima\":\"";
  // The body is exactly kMaxCorpoResposta bytes long and is an unterminated JSON string.
  Responder(inicio + std::string(static_cast<size_t>(kMaxCorpoResposta) - inicio.size(), 'a'));
  Guardar(TGuardado::Nenhuma);
  // A missing -wal or -journal file has size 0 here.
  const auto tamanhoDoBanco = [] {
    qint64 n = 0;
    for (const char* sufixo : {"", "-wal", "-journal"})
      n += QFileInfo(PastaDados + QStringLiteral("data.crv") + QLatin1String(sufixo)).size();
    return n;
  };
  const qint64 antes = tamanhoDoBanco();
  // Two checks, so both failures must have been logged, each as a short line.
  for (int vez = 0; vez < 2; ++vez) EXPECT_TRUE(VerificarAtualizacao(&botao));
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.check_fail")), 2);
  // The largest log line must stay under 1000 bytes across both text columns.
  dtm->P(QStringLiteral("SELECT max(length(CAST(evento_tecnico AS BLOB)) + length(CAST(detalhe_humano AS BLOB))) "
                        "FROM log_local"));
  EXPECT_LE(dtm->Query.Field(0).AsInteger(), 1000);
  dtm->Query.Close();
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("update.check_fail"))
                  .contains(QStringLiteral("Falha ao verificar atualização: [json.exception.parse_error")));
  EXPECT_LT(tamanhoDoBanco() - antes, 256 * 1024) << "the reply went into the database";
  EXPECT_EQ(Falas(), 0u);
}

// A silent service: the box says what the program waits for, from before the request until its end,
// and is gone before anything else is said.
TEST_F(Atualizacao, ProgressoDuranteAEsperaDoServicoMudo) {
  TRespostaTeste mudo;
  mudo.silencio = true;
  // The server accepts the request but never answers.
  servidor.DefinirPadrao(mudo);
  cliente.Ajustes().get.ociosoMs = 800;
  for (const TGuardado g : {TGuardado::Nenhuma, TGuardado::Obrigatoria}) {
    SCOPED_TRACE(static_cast<int>(g));
    Guardar(g);
    dlg.linhas.clear();
    bool caixaNaEspera = false;
    // The timer can fire only if the check's wait keeps processing events. At 300 ms the last
    // dialog must be the progress box, after the request was sent.
    QTimer::singleShot(300, [&] {
      caixaNaEspera = PedidosDeConsulta() > 0 && !dlg.linhas.empty() &&
                      dlg.linhas.back().tipo == QLatin1String("progresso") &&
                      dlg.linhas.back().textos.value(0) == QStringLiteral("Verificando atualizações...");
    });
    const int antes = PedidosDeConsulta();
    // With a mandatory update stored, the failed check blocks the election.
    EXPECT_EQ(VerificarAtualizacao(&botao), g == TGuardado::Nenhuma);
    EXPECT_EQ(PedidosDeConsulta() - antes, 1);
    EXPECT_TRUE(caixaNaEspera);
    ASSERT_GE(dlg.linhas.size(), 2u);
    EXPECT_EQ(dlg.linhas[0].tipo, QStringLiteral("progresso"));
    // The progress box has one text and two empty lines.
    EXPECT_EQ(dlg.linhas[0].textos, (QStringList{QStringLiteral("Verificando atualizações..."), QString(), QString()}));
    EXPECT_EQ(dlg.linhas[1].tipo, QStringLiteral("fechar"));
    EXPECT_EQ(dlg.Contar(QStringLiteral("fechar")), 1);
    EXPECT_EQ(Falas(), g == TGuardado::Nenhuma ? 0u : 1u);
    if (g == TGuardado::Obrigatoria) {
      EXPECT_TRUE(Tem(QStringLiteral("mensagem"), kFalhaObrigatoria));
    }
  }
}

// A value of a form the settings cannot hold (the line breaks of a forged section) is a failed
// check: config.ini stays byte for byte as it was.
TEST_F(Atualizacao, ValorForaDoFormatoNaoTocaAsConfiguracoes) {
  // The values below put line breaks and section headers into each reply member in turn.
  ObterInstallId();  // made before, so the check writes nothing of its own
  const struct {
    const char* membro;
    const char* valor;
  } casos[] = {
      {"tamanho_mb", "1\n[Seguranca]\nDBKey="},
      {"versao_ultima", "10.5\n[Sistema]\nSenha="},
      {"url_download", "https://exemplo.test/n\r\n[Seguranca]\r\nDBKey="},
      {"sha256", "ab\n[Atualizacao]\nObrigatoria=1"},
  };
  for (const TGuardado g : {TGuardado::Nenhuma, TGuardado::Obrigatoria}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.membro) + (g == TGuardado::Nenhuma ? " sem guardado" : " com obrigatória guardada"));
      Guardar(g);
      TJson resposta;
      // A valid reply with one member replaced. A check that stored any of these values would have
      // rewritten config.ini.
      LerJson(RespostaNova(false), resposta);
      resposta[c.membro] = c.valor;
      Responder(resposta.dump());
      const QByteArray antes = apoio::LerArquivo(ArquivoConfig);
      dtm->E(QStringLiteral("DELETE FROM log_local"));
      dlg.linhas.clear();
      EXPECT_EQ(VerificarAtualizacao(&botao), g == TGuardado::Nenhuma);
      EXPECT_EQ(apoio::LerArquivo(ArquivoConfig), antes);
      EXPECT_EQ(Guardado(), g);
      EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("update.check_fail"))
                      .contains(QStringLiteral("Falha ao verificar atualização: Valor inválido na resposta: ") +
                                QString::fromLatin1(c.membro)));
      EXPECT_EQ(Falas(), g == TGuardado::Nenhuma ? 0u : 1u);
      // A rejected reply never reaches the download.
      EXPECT_EQ(servidor.PedidosPara("/nova"), 0);
    }
  }
}

TEST_F(Atualizacao, SemAtualizacaoLimpaOEstado) {
  // tem_atualizacao false clears either stored state, hides the button and says nothing.
  Responder("{\"ok\":true,\"versao_ultima\":\"10.4\",\"tem_atualizacao\":false}");
  for (const TGuardado g : {TGuardado::Opcional, TGuardado::Obrigatoria}) {
    Guardar(g);
    botao.show();
    EXPECT_TRUE(VerificarAtualizacao(&botao));
    EXPECT_TRUE(botao.isHidden());
    EXPECT_EQ(Guardado(), TGuardado::Nenhuma);
    EXPECT_EQ(Falas(), 0u);
  }
}

TEST_F(Atualizacao, OpcionalNaoGuardaEContinua) {
  Responder(RespostaNova(false));
  // Answers no to the check's question.
  dlg.respostas = {2};
  EXPECT_TRUE(VerificarAtualizacao(&botao));
  EXPECT_TRUE(Tem(QStringLiteral("confirmar"),
                  {QStringLiteral("Há uma nova versão do Ciranduvel disponível 10.5"), QStringLiteral("Deseja atualizar agora?"),
                   QStringLiteral("Se preferir, você pode continuar e atualizar depois no botão de atualização")}));
  EXPECT_EQ(Falas(), 1u);
  EXPECT_FALSE(botao.isHidden());
  EXPECT_TRUE(botao.isEnabled());
  EXPECT_EQ(botao.toolTip(), QStringLiteral("Atualização disponível"));
  // The shown button carries the update colour and tooltip, and the update stays stored as
  // optional for later.
  EXPECT_EQ(EstiloDoBotao(&botao).normalFundo, CorBotaoAtualizar);
  EXPECT_EQ(Guardado(), TGuardado::Opcional);
  EXPECT_EQ(servidor.PedidosPara("/nova"), 0);
}

TEST_F(Atualizacao, OpcionalSimInstalaEEncerra) {
  Responder(RespostaNova(false));
  dlg.respostas = {1, 1};  // the check's question, then the installer's
  // The installation ends the process with code 0. The program file is then the helper and the
  // stored state is cleared.
  EXPECT_EQ(Encerrou([&] { VerificarAtualizacao(&botao); }), 0);
  EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
  EXPECT_EQ(Guardado(), TGuardado::Nenhuma);
  EXPECT_TRUE(AjudanteIniciado());
  EXPECT_TRUE(Tem(QStringLiteral("confirmar"), {QStringLiteral("Atualização disponível."), QStringLiteral("Versão: 10.5"),
                                                QStringLiteral("Deseja baixar e instalar agora?")}));
}

TEST_F(Atualizacao, OpcionalSimComFalhaOfereceODownloadESegue) {
  Responder(RespostaNova(false));
  // /nova now serves other bytes, so the hash from the reply no longer matches.
  servidor.DefinirParaCaminho("/nova", [] {
    TRespostaTeste r;
    r.corpo = "outro arquivo";
    return r;
  }());
  dlg.respostas = {1, 1, 1};  // update now, install, open the download
  // The failed optional update does not block. The state stays optional and the download URL is
  // opened after the yes.
  EXPECT_TRUE(VerificarAtualizacao(&botao));
  EXPECT_EQ(apoio::LerArquivo(programa), QByteArray("programa antigo"));
  EXPECT_FALSE(botao.isHidden());
  EXPECT_EQ(Guardado(), TGuardado::Opcional);
  EXPECT_TRUE(Tem(QStringLiteral("confirmar"), kFalhouAuto));
  EXPECT_TRUE(Tem(QStringLiteral("mensagem"),
                  {QStringLiteral("Baixe a nova versão e feche o Ciranduvel atual"),
                   QStringLiteral("Depois, exclua o executável antigo e salve a nova versão no lugar dele"),
                   QStringLiteral("Seus dados não serão afetados, porque ficam salvos separadamente")}));
  EXPECT_EQ(abertos, QStringList{servidor.Url(QStringLiteral("/nova"))});
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("update.auto_fail"))
                  .contains(QStringLiteral("Falha na atualização automática: Hash SHA-256 não confere. Atualização bloqueada.")));
}

TEST_F(Atualizacao, ObrigatoriaComFalhaBloqueia) {
  // A mismatching hash in a mandatory reply.
  Responder(RespostaNova(true, Sha("outro")));
  // This single answer goes to the manual-download question. The mandatory path asks nothing
  // before installing.
  dlg.respostas = {2};  // no manual download
  EXPECT_FALSE(VerificarAtualizacao(&botao));
  EXPECT_FALSE(botao.isHidden());
  EXPECT_EQ(Guardado(), TGuardado::Obrigatoria);
  QStringList ordem;
  // Checks the order: the announcement, the installer's notice, the failure question, then the
  // block.
  for (const auto& l : dlg.linhas)
    if (l.tipo == QLatin1String("mensagem") || l.tipo == QLatin1String("confirmar")) ordem << l.textos.value(0);
  EXPECT_EQ(ordem, (QStringList{QStringLiteral("Há uma atualização obrigatória do Ciranduvel disponível 10.5"),
                                QStringLiteral("Atualização obrigatória disponível."), kFalhouAuto.value(0),
                                kObrigatoriaParaContinuar.value(0)}));
  EXPECT_TRUE(Tem(QStringLiteral("mensagem"), {QStringLiteral("Há uma atualização obrigatória do Ciranduvel disponível 10.5"),
                                               QStringLiteral("Para iniciar uma nova votação, é necessário atualizar agora"),
                                               QStringLiteral("Se a atualização automática falhar, você poderá fazer o download manual")}));
  EXPECT_TRUE(Tem(QStringLiteral("mensagem"), kObrigatoriaParaContinuar));
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_EQ(apoio::LerArquivo(programa), QByteArray("programa antigo"));
}

TEST_F(Atualizacao, ObrigatoriaInstalaEEncerra) {
  Responder(RespostaNova(true));
  // Installs and ends without any yes/no question.
  EXPECT_EQ(Encerrou([&] { VerificarAtualizacao(&botao); }), 0);
  EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
  EXPECT_EQ(Guardado(), TGuardado::Nenhuma);
  EXPECT_TRUE(AjudanteIniciado());
  EXPECT_EQ(dlg.Contar(QStringLiteral("confirmar")), 0);
}

TEST_F(Atualizacao, ObrigatoriaNoLugarMasNaoIniciadaAvisaUmaVez) {
  ::chmod(QFile::encodeName(programa).constData(), 0644);  // the new file takes these bits: it cannot start
  Responder(RespostaNova(true));
  // -1: the process was not ended. The check returns false, but the file is already the new one
  // and the state is cleared.
  EXPECT_EQ(Encerrou([&] { EXPECT_FALSE(VerificarAtualizacao(&botao)); }), -1);
  EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
  EXPECT_TRUE(botao.isHidden());
  EXPECT_EQ(Guardado(), TGuardado::Nenhuma);
  EXPECT_TRUE(dlg.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Não foi possível iniciar o atualizador.")));
  // After the file is in place, neither the manual download nor the block is offered.
  EXPECT_FALSE(Tem(QStringLiteral("confirmar"), kFalhouAuto));
  EXPECT_FALSE(Tem(QStringLiteral("mensagem"), kObrigatoriaParaContinuar));
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("update.auto_fail")).contains(QStringLiteral("Não foi possível iniciar o atualizador.")));
}

TEST_F(Atualizacao, AtualizarAgoraSemGuardadoOuRecusado) {
  Guardar(TGuardado::Nenhuma);
  botao.show();
  // With nothing stored, it hides the button, returns false and shows nothing.
  EXPECT_FALSE(AtualizarAgora(&botao));
  EXPECT_TRUE(botao.isHidden());
  EXPECT_TRUE(dlg.linhas.empty());

  // The user does not want it now: still pending, no failure told or logged.
  Guardar(TGuardado::Opcional);
  dlg.respostas = {2};
  EXPECT_FALSE(AtualizarAgora(&botao));
  EXPECT_FALSE(botao.isHidden());
  EXPECT_EQ(Guardado(), TGuardado::Opcional);
  EXPECT_EQ(dlg.Contar(QStringLiteral("confirmar")), 1);
  EXPECT_FALSE(Tem(QStringLiteral("confirmar"), kFalhouAuto));
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.auto_fail")), 0);
  // Declining never contacts the server, not even for the download.
  EXPECT_EQ(servidor.Conexoes(), 0);
}

TEST_F(Atualizacao, AvisarFalhaAbreSoHttps) {
  const struct {
    const char* url;
    int resposta;
    bool abre;
  } casos[] = {
      {"https://exemplo.test/ciranduvel", 1, true},
      {"https://exemplo.test/ciranduvel", 2, false},
      {"http://exemplo.test/ciranduvel", 1, false},
      {"/usr/bin/ciranduvel", 1, false},
      {"file:///etc/passwd", 1, false},
      {"ftp://exemplo.test/c", 1, false},
      {"", 1, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.url);
    abertos.clear();
    dlg.linhas.clear();
    dlg.respostas = {c.resposta};
    TInfoAtualizacao info;
    info.UrlDownload = QString::fromUtf8(c.url);
    // The result is the user's answer. The URL is opened only for https and only after a yes;
    // every other scheme, a path or an empty text is never opened.
    EXPECT_EQ(AvisarFalhaAtualizacao(info), c.resposta == 1);
    EXPECT_EQ(dlg.Contar(QStringLiteral("mensagem")), c.resposta == 1 ? 1 : 0);
    EXPECT_EQ(abertos, c.abre ? QStringList{QString::fromUtf8(c.url)} : QStringList());
  }
}

TEST_F(Atualizacao, SiteVazioDesligaTudo) {
  // While vazio lives, the site is empty. Then even a stored mandatory update hides the button,
  // shows nothing and makes no connection.
  apoio::SiteNoTeste vazio{QString()};
  Guardar(TGuardado::Obrigatoria);
  botao.show();
  EXPECT_TRUE(VerificarAtualizacao(&botao));
  EXPECT_TRUE(botao.isHidden());
  botao.show();
  IniciarBotaoAtualizacao(&botao);
  EXPECT_TRUE(botao.isHidden());
  EXPECT_FALSE(AtualizarAgora(&botao));
  EXPECT_TRUE(dlg.linhas.empty());
  EXPECT_EQ(servidor.Conexoes(), 0);
}

TEST_F(Atualizacao, BotaoSegueOEstadoGuardado) {
  Guardar(TGuardado::Opcional);
  IniciarBotaoAtualizacao(&botao);
  EXPECT_FALSE(botao.isHidden());
  EXPECT_TRUE(botao.isEnabled());
  EXPECT_EQ(botao.toolTip(), QStringLiteral("Atualização disponível"));
  // A stored hash like "curto" makes the state unusable, so the button hides.
  Guardar(TGuardado::Opcional, QStringLiteral("curto"));  // not usable
  AtualizarBotaoAtualizacao(&botao);
  EXPECT_TRUE(botao.isHidden());
  // A null button is accepted and ignored.
  MostrarBotaoAtualizacao(nullptr, true);  // no button: nothing
  EXPECT_EQ(servidor.Conexoes(), 0);
}

TEST(ArgumentosInstancia, EsperaSoComOArgumento) {
  DefinirEsperaInstancia(0);
  // The literal matches kArgAguardarInstancia. argv ends with nullptr, as the real one does.
  char prog[] = "ciranduvel", outro[] = "--outro", espera[] = "--aguardar-instancia";
  char* sem[] = {prog, outro, nullptr};
  LerArgumentosInstancia(2, sem);
  EXPECT_EQ(EsperaInstancia(), 0);
  char* com[] = {prog, outro, espera, nullptr};
  LerArgumentosInstancia(3, com);
  // Only with the argument does the wait become 30. The reset below keeps the value from reaching
  // other tests.
  EXPECT_EQ(EsperaInstancia(), 30);
  DefinirEsperaInstancia(0);
}

// The real main window: the button shows from the stored state at creation, its click runs the
// installation, and a new election waits for the check.
class FmainTeste : public TFmain {
 public:
  // Both checks pass, so only the update check can stop the actions below.
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

TEST_F(Atualizacao, JanelaPrincipalBotaoENovaVotacao) {
  // The stored mandatory state is set before FormCreate, so the window shows the button from it.
  Atual = TContextoVotacao{};
  Guardar(TGuardado::Obrigatoria);
  {
    // The inner block destroys the window before LimparAudioAtual and the reset of Atual below.
    FmainTeste w;
    w.FormCreate();
    ASSERT_TRUE(w.Bupdate);
    EXPECT_FALSE(w.Bupdate->isHidden());
    EXPECT_EQ(w.Bupdate->toolTip(), QStringLiteral("Atualização disponível"));

    // Offline with a mandatory update stored: the new election does not open.
    cliente.Ajustes().internet = 0;
    dlg.linhas.clear();
    QTest::mouseClick(w.TelaVotacoes->Bvadicionar, Qt::LeftButton);
    EXPECT_TRUE(Tem(QStringLiteral("mensagem"), kOfflineObrigatoria));
    EXPECT_TRUE(w.TelaVotacoes->Bvadicionar->isEnabled());  // the form did not open

    // The button's click: the installation (here it fails: wrong hash) and the download offer.
    cliente.Ajustes().internet = 1;
    // A hash that cannot match makes the button's installation download once and fail.
    Guardar(TGuardado::Obrigatoria, Sha("outro"));
    dlg.linhas.clear();
    // Declines the manual download.
    dlg.respostas = {2};
    QTest::mouseClick(w.Bupdate, Qt::LeftButton);
    EXPECT_EQ(servidor.PedidosPara("/nova"), 1);
    EXPECT_TRUE(Tem(QStringLiteral("confirmar"), kFalhouAuto));
    EXPECT_FALSE(w.Bupdate->isHidden());

    // No update any more: the new election opens.
    Responder("{\"ok\":true,\"versao_ultima\":\"10.4\"}");
    dlg.linhas.clear();
    QTest::mouseClick(w.TelaVotacoes->Bvadicionar, Qt::LeftButton);
    EXPECT_TRUE(w.Bupdate->isHidden());
    EXPECT_FALSE(w.TelaVotacoes->Bvadicionar->isEnabled());  // the form is open
    EXPECT_EQ(Guardado(), TGuardado::Nenhuma);
  }
  LimparAudioAtual();
  Atual = TContextoVotacao{};
}

}  // namespace
