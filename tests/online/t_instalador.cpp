// The update installer against a local server: the program file is a file of a temporary folder, the
// new version a tiny real program, the pauses between tries recorded instead of waited, and the
// process ending replaced by an exception.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/uapp.h"
#include "core/uini.h"
#include "online/uaguardo.h"
#include "online/uatualizacao.h"
#include "online/uinstalador.h"
#include "support/apoio.h"
#include "support/apoio_online.h"
#include "support/espera_filho.h"

using apoio::TRespostaTeste;
using apoio::TServidorHttps;

namespace {

// The mode is set with chmod after writing, so the umask cannot change the bits that tests later
// compare.
void Escrever(const QString& arquivo, const QByteArray& dados, mode_t modo = 0644) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(dados), dados.size());
  f.close();
  ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), modo), 0);
}

// Gives the permission bits including setuid, setgid and sticky, or 0 when stat fails, so a
// missing file reads as mode 0.
mode_t Modo(const QString& arquivo) {
  struct stat st {};
  return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Upper-case hex digest of the bytes; the success flag is ignored.
QString Sha(const QByteArray& dados) {
  QString hex;
  Sha256Texto(dados, hex);
  return hex;
}

// The hash as a reply might give it: lower case with blanks between groups.
QString ShaSolto(const QByteArray& dados) {
  // The 64 hex digits get a space every 8; inserting from offset 56 downward keeps the lower
  // offsets valid, giving 8 groups and 7 spaces.
  QString h = Sha(dados).toLower();
  for (int i = 56; i > 0; i -= 8) h.insert(i, QLatin1Char(' '));
  return h;
}

// The bytes of the program whose path the build sets in CIRANDUVEL_AJUDANTE_ATUALIZACAO, served as
// the new version in these tests.
QByteArray Ajudante() { return apoio::LerArquivo(QStringLiteral(CIRANDUVEL_AJUDANTE_ATUALIZACAO)); }

// The lines the started helper wrote (working folder, then its arguments); waits for them up to 20 s.
QStringList LinhasDoAjudante(const QString& programa) {
  const QString marca = programa + QStringLiteral(".iniciado");
  // The marker is polled 400 times at 50 ms, which is 20 s.
  for (int i = 0; i < 400 && !QFile::exists(marca); ++i) QThread::msleep(50);
  return QString::fromUtf8(apoio::LerArquivo(marca)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The recorded dialogs, with a search for one exact line.
class Dialogos : public apoio::DialogosGravados {
 public:
  // Matches only when both the dialog type and every text are equal.
  bool Tem(const QString& tipo, const QStringList& textos) const {
    for (const auto& l : linhas)
      if (l.tipo == tipo && l.textos == textos) return true;
    return false;
  }
};

// Fixture: each test gets a database, recorded dialogs, a pause hook that records instead of
// sleeping, a program file holding "programa antigo" at mode 0751 in a new folder, a server
// serving the helper at /nova, and a stored update.
class Instalador : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoBanco(dtm);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    DefinirDialogos(&dlg);
    DefinirEsperaNoTeste([this](int ms) { esperas.push_back(ms); });
    pasta = apoio::NovaPasta(QStringLiteral("programa"));
    programa = pasta + QStringLiteral("/ciranduvel");
    Escrever(programa, "programa antigo", 0751);
    DefinirProgramaNoTeste(&programa);
    TRespostaTeste r;
    r.corpo = Ajudante().toStdString();
    r.tipo = "application/octet-stream";
    servidor.DefinirParaCaminho("/nova", r);
    // The blanks around the version show that the dialog trims it ("Versão: 10.5").
    info.VersaoNova = QStringLiteral(" 10.5 ");
    info.UrlDownload = servidor.Url(QStringLiteral("/nova"));
    // The loose lower-case hash, with blanks, shows that the installer cleans it before comparing.
    info.Sha256 = ShaSolto(Ajudante());
    info.Obrigatoria = true;
    GuardarEstado();
  }
  // A stored update, to see when it is cleared.
  void GuardarEstado() {
    TInfoAtualizacao estado;
    estado.Disponivel = true;
    estado.VersaoNova = QStringLiteral("10.5");
    estado.UrlDownload = info.UrlDownload;
    estado.Sha256 = info.Sha256;
    SalvarEstadoAtualizacao(estado);
  }
  // Every hook set in SetUp, and the swap hook some tests set, is cleared so the next test starts
  // without them.
  void TearDown() override {
    DefinirAntesDeSubstituirNoTeste(nullptr);
    DefinirProgramaNoTeste(nullptr);
    DefinirEsperaNoTeste(nullptr);
    DefinirDialogos(nullptr);
    apoio::FecharBanco(dtm);
  }
  bool EstadoGuardado() {
    TInfoAtualizacao i;
    return CarregarEstadoAtualizacao(i);
  }
  // Runs the installer; codigo is the exit code when it ended the process, -1 otherwise.
  TFimInstalacao Instalar(QString& erro, int& codigo) {
    // While this is alive, ending the process throws EncerramentoProcesso, so a successful install
    // returns here with its exit code instead of ending the test run.
    apoio::EncerrarLanca encerrar;
    codigo = -1;
    try {
      return InstalarAtualizacao(info, erro);
    } catch (const EncerramentoProcesso& e) {
      codigo = e.codigo;
      // When the process would have ended, the return value says Falhou, so callers must read
      // codigo and not the result.
      return TFimInstalacao::Falhou;
    }
  }
  // Asserts no trace of an install: the old content and mode, no .new file, no helper start
  // marker, and no private download folder.
  void EsperarIntocado() {
    EXPECT_EQ(apoio::LerArquivo(programa), QByteArray("programa antigo"));
    EXPECT_EQ(Modo(programa), 0751u);
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral(".new")));
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral(".iniciado")));
    EXPECT_EQ(PastasPrivadas(), QStringList());
  }
  // The download folders left in the program's folder.
  QStringList PastasPrivadas() const {
    // Hidden and System are needed because the folders start with a dot, and so that dangling
    // links also show.
    return QDir(pasta).entryList({QStringLiteral(".ciranduvel-atualizacao-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
  }

  std::unique_ptr<TDtm> dtm;
  apoio::ClienteDeTeste cliente{2000, 2000, 8000};
  TServidorHttps servidor;
  Dialogos dlg;
  std::vector<int> esperas;
  QString pasta, programa;
  TAtualizacaoInfo info;
};

// A successful install, both mandatory and accepted by the user.
TEST_F(Instalador, SucessoObrigatorioOuAceito) {
  for (const bool obrigatoria : {true, false}) {
    SCOPED_TRACE(obrigatoria ? "obrigatória" : "opcional, sim");
    // Each pass gets a new folder, since the previous pass replaced the program there.
    pasta = apoio::NovaPasta(QStringLiteral("programa"));
    programa = pasta + QStringLiteral("/ciranduvel");
    Escrever(programa, "programa antigo", 0751);
    DefinirProgramaNoTeste(&programa);
    GuardarEstado();
    // A left-over new file, even a link, goes before the download and its target stays.
    const QString alvo = apoio::NovaPasta(QStringLiteral("fora")) + QStringLiteral("/alvo");
    Escrever(alvo, "alvo");
    // The left-over .new is a link to a file elsewhere; it has to be removed as a link, without
    // writing through it.
    ASSERT_TRUE(QFile::link(alvo, programa + QStringLiteral(".new")));
    info.Obrigatoria = obrigatoria;
    dlg.linhas.clear();
    // This is the answer the recorded confirm dialog returns, taken as yes; a mandatory update
    // asks no question.
    dlg.respostas = {1};
    dtm->E(QStringLiteral("DELETE FROM log_local"));

    QString erro;
    int codigo;
    Instalar(erro, codigo);
    // Exit code 0 means the helper was started and the installer ended the process.
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
    // The new file carries the old program's 0751 mode.
    EXPECT_EQ(Modo(programa), 0751u);
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral(".new")));
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/.__crv_write_test__")));
    EXPECT_EQ(PastasPrivadas(), QStringList());
    EXPECT_EQ(apoio::LerArquivo(alvo), QByteArray("alvo"));
    EXPECT_FALSE(EstadoGuardado());
    // The helper wrote its working folder and its argument: it runs in the program's folder with
    // kArgAguardarInstancia.
    EXPECT_EQ(LinhasDoAjudante(programa), (QStringList{pasta, QString::fromLatin1(kArgAguardarInstancia)}));

    // A mandatory update only informs the user, while an optional one asks; each then shows the
    // progress box and closes it once.
    const QStringList versao{obrigatoria ? QStringLiteral("Atualização obrigatória disponível.")
                                         : QStringLiteral("Atualização disponível."),
                             QStringLiteral("Versão: 10.5"),
                             obrigatoria ? QStringLiteral("O Ciranduvel será reiniciado para concluir.")
                                         : QStringLiteral("Deseja baixar e instalar agora?")};
    EXPECT_TRUE(dlg.Tem(obrigatoria ? QStringLiteral("mensagem") : QStringLiteral("confirmar"), versao));
    EXPECT_EQ(dlg.Contar(QStringLiteral("mensagem")), obrigatoria ? 1 : 0);
    EXPECT_TRUE(dlg.Tem(QStringLiteral("progresso"), {QStringLiteral("Atualização"), QStringLiteral("Baixando nova versão..."), QString()}));
    EXPECT_TRUE(dlg.Tem(QStringLiteral("atualizar"),
                        {QStringLiteral("Atualização"), QStringLiteral("Validando integridade (SHA-256)..."), QString()}));
    EXPECT_EQ(dlg.Contar(QStringLiteral("fechar")), 1);
    // The writability test of the folder is logged once, with the folder and gravavel=1.
    EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.pasta_teste")), 1);
    EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("update.pasta_teste")).contains(QStringLiteral("Pasta=") + pasta + QStringLiteral(" gravavel=1")));
    // No pauses, since the first download succeeded.
    EXPECT_TRUE(esperas.empty());
  }
}

// Downloads that fail a check, and bad inputs caught before any download, leave the program and
// the stored update untouched.
TEST_F(Instalador, ArquivoRecusadoDeixaOProgramaIntocado) {
  const QByteArray script = "#!/bin/sh\necho novo\n";
  QByteArray outraMaquina = Ajudante();
  // XOR with 0x55 changes the first byte of e_machine, so the header names another architecture.
  outraMaquina[18] = static_cast<char>(outraMaquina[18] ^ 0x55);  // e_machine
  QByteArray outraClasse = Ajudante();
  // Swapping 1 and 2 turns a 32-bit header into a 64-bit one, or the reverse.
  outraClasse[4] = static_cast<char>(outraClasse[4] == 2 ? 1 : 2);  // EI_CLASS
  const struct {
    const char* nome;
    QByteArray corpo;
    QString sha;  // empty: the served body's
    QString url;  // empty: the server's
    const char* erro;
    int pedidos;
  } casos[] = {
      {"hash errado", Ajudante(), Sha("outro"), {}, "Hash SHA-256 não confere. Atualização bloqueada.", 1},
      {"não é ELF", script, {}, {}, "O arquivo baixado não é um programa para este sistema.", 1},
      {"ELF de outra máquina", outraMaquina, {}, {}, "O arquivo baixado não é um programa para este sistema.", 1},
      {"ELF de outra classe", outraClasse, {}, {}, "O arquivo baixado não é um programa para este sistema.", 1},
      {"vazio", QByteArray(), {}, {}, "O arquivo baixado não é um programa para este sistema.", 1},
      {"sem endereço", Ajudante(), {}, QStringLiteral("  "), "URL de download vazia.", 0},
      {"hash curto", Ajudante(), Sha("x").left(63), {}, "SHA-256 inválido (esperado 64 hex).", 0},
  };
  // Each case has its own server, so the request count is this case's alone; a blank URL or a
  // 63-character hash fails before any request.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TServidorHttps s;
    TRespostaTeste r;
    r.corpo = c.corpo.toStdString();
    s.DefinirParaCaminho("/nova", r);
    // A null url means the case server's address; the blank "  " is not null, so it is used as
    // given.
    info.UrlDownload = c.url.isNull() ? s.Url(QStringLiteral("/nova")) : c.url;
    // With no hash given, the loose hash of the served body is used, so only the check the case
    // targets can fail.
    info.Sha256 = c.sha.isEmpty() ? ShaSolto(c.corpo) : c.sha;
    QString erro;
    int codigo;
    EXPECT_EQ(Instalar(erro, codigo), TFimInstalacao::Falhou);
    EXPECT_EQ(codigo, -1);
    EXPECT_EQ(erro, QString::fromUtf8(c.erro));
    EXPECT_EQ(s.Pedidos(), c.pedidos);
    EsperarIntocado();
    // The stored update is kept, so it can be offered again.
    EXPECT_TRUE(EstadoGuardado());
  }
}

// Whatever is put in the checked file's place between the checks and the rename is never installed:
// the file checked is the file renamed, or nothing is.
TEST_F(Instalador, TrocaDepoisDaVerificacaoNaoEInstalada) {
  // The swap hook runs after the download is checked and before the rename, with the downloaded
  // path, and the installer must then refuse whatever is there.
  const QByteArray outro = "#!/bin/sh\necho outro\n";
  enum class TTroca { Renomeado, Link, Apagado, Nenhuma };
  const struct {
    const char* nome;
    TTroca troca;
  } casos[] = {
      {"outro programa renomeado por cima", TTroca::Renomeado},
      {"um link no lugar", TTroca::Link},
      {"apagado", TTroca::Apagado},
      {"nada trocado", TTroca::Nenhuma},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    pasta = apoio::NovaPasta(QStringLiteral("programa"));
    programa = pasta + QStringLiteral("/ciranduvel");
    Escrever(programa, "programa antigo", 0751);
    DefinirProgramaNoTeste(&programa);
    QString visto;
    mode_t modoPasta = 0, modoArquivo = 0;
    // Also records the private folder's mode and the file's mode at that moment.
    DefinirAntesDeSubstituirNoTeste([&](const QString& baixado) {
      visto = baixado;
      const QString privada = QFileInfo(baixado).absolutePath();
      modoPasta = Modo(privada);
      modoArquivo = Modo(baixado);
      const QString troca = privada + QStringLiteral("/troca");
      switch (c.troca) {
        case TTroca::Renomeado:
          Escrever(troca, outro, 0755);
          // The rename puts a different file over the same name, so the path is the same but the
          // file is not.
          ASSERT_EQ(::rename(QFile::encodeName(troca).constData(), QFile::encodeName(baixado).constData()), 0);
          break;
        case TTroca::Link:
          Escrever(troca, outro, 0755);
          ASSERT_TRUE(QFile::remove(baixado));
          ASSERT_TRUE(QFile::link(troca, baixado));
          break;
        case TTroca::Apagado:
          ASSERT_TRUE(QFile::remove(baixado));
          break;
        case TTroca::Nenhuma:
          break;
      }
    });
    QString erro;
    int codigo;
    const TFimInstalacao fim = Instalar(erro, codigo);
    DefinirAntesDeSubstituirNoTeste(nullptr);
    // Checked in a folder of its own beside the program, open to this user only.
    EXPECT_EQ(QFileInfo(QFileInfo(visto).absolutePath()).absolutePath(), pasta);
    EXPECT_TRUE(QFileInfo(visto).absolutePath().startsWith(pasta + QStringLiteral("/.ciranduvel-atualizacao-")));
    // The folder is 0700, and the file already carries the program's 0751 before it is renamed
    // into place.
    EXPECT_EQ(modoPasta, 0700u);
    EXPECT_EQ(modoArquivo, 0751u);
    // The private folder is removed in every case, success or failure.
    EXPECT_EQ(PastasPrivadas(), QStringList());
    if (c.troca == TTroca::Nenhuma) {
      EXPECT_EQ(codigo, 0);
      EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
      continue;
    }
    EXPECT_EQ(fim, TFimInstalacao::Falhou);
    EXPECT_EQ(codigo, -1);
    EXPECT_EQ(erro, QStringLiteral("Falha ao substituir o executável."));
    EsperarIntocado();
    EXPECT_TRUE(EstadoGuardado());
  }
}

// A 404 on every try gives three attempts with growing pauses and a progress box that tells of
// each.
TEST_F(Instalador, TresTentativasComEsperasEProgresso) {
  TRespostaTeste nao;
  nao.status = 404;
  nao.texto = "Not Found";
  nao.corpo = "sumiu";
  servidor.DefinirParaCaminho("/nova", nao);
  QString erro;
  int codigo;
  EXPECT_EQ(Instalar(erro, codigo), TFimInstalacao::Falhou);
  EXPECT_EQ(erro, QStringLiteral("Falha ao baixar: HTTP/1.1 404 Not Found"));
  EXPECT_EQ(servidor.PedidosPara("/nova"), 3);
  // Pauses of 2000 and then 5000 ms between the three tries, and none after the last.
  EXPECT_EQ(esperas, (std::vector<int>{2000, 5000}));
  EsperarIntocado();
  EXPECT_TRUE(EstadoGuardado());
  // Each failed try is logged with its number out of 3, the error and the HTTP status.
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.download_retry")), 3);
  QStringList tentativas;
  for (const QString& l : apoio::LinhasDoLog())
    if (l.contains(QStringLiteral("update.download_retry"))) tentativas << l;
  for (const char* n : {"Tentativa 1/3 falhou: ", "Tentativa 2/3 falhou: ", "Tentativa 3/3 falhou: "}) {
    bool achou = false;
    for (const QString& l : tentativas)
      achou = achou || (l.contains(QString::fromUtf8(n) + erro) && l.contains(QStringLiteral(" | HTTP=404")));
    EXPECT_TRUE(achou) << n;
  }
  // The progress box, in order: download, wait 2 s, download, wait 5 s, download, closed.
  QStringList passos;
  // Both progresso and atualizar update the same box; the title is dropped and the remaining texts
  // are joined with '|'.
  for (const auto& l : dlg.linhas)
    if (l.tipo == QLatin1String("progresso") || l.tipo == QLatin1String("atualizar")) passos << l.textos.mid(1).join(QLatin1Char('|'));
    else if (l.tipo == QLatin1String("fechar")) passos << QStringLiteral("fechar");
  EXPECT_EQ(passos, (QStringList{QStringLiteral("Baixando nova versão...|"),
                                 QStringLiteral("Tentativa 2 de 3...|Aguardando 2s antes de tentar novamente."),
                                 QStringLiteral("Baixando nova versão...|"),
                                 QStringLiteral("Tentativa 3 de 3...|Aguardando 5s antes de tentar novamente."),
                                 QStringLiteral("Baixando nova versão...|"), QStringLiteral("fechar")}));
}

// A connection cut halfway through is retried once, and the second download installs.
TEST_F(Instalador, SegundaTentativaBemSucedidaInstala) {
  TRespostaTeste caiu;
  caiu.corpo = Ajudante().toStdString();
  caiu.cortar = true;  // the connection drops halfway
  caiu.tipo = "application/octet-stream";
  TServidorHttps s;
  // The queued cut reply serves the first request, and every later request gets the default reply.
  s.Enfileirar(caiu);
  TRespostaTeste bom;
  bom.corpo = Ajudante().toStdString();
  bom.tipo = "application/octet-stream";
  s.DefinirPadrao(bom);
  info.UrlDownload = s.Url(QStringLiteral("/nova"));
  QString erro;
  int codigo;
  Instalar(erro, codigo);
  EXPECT_EQ(codigo, 0);
  EXPECT_EQ(s.Pedidos(), 2);
  // A single pause, taken before the second try.
  EXPECT_EQ(esperas, (std::vector<int>{2000}));
  EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.download_retry")), 1);
  EXPECT_EQ(LinhasDoAjudante(programa).value(1), QString::fromLatin1(kArgAguardarInstancia));
}

// An announced length one byte over the limit fails each of the three tries, even though the body
// is tiny.
TEST_F(Instalador, AcimaDe250MiBAnunciadosFalhaCadaTentativa) {
  TRespostaTeste grande;
  grande.corpo = "ELF";
  grande.anunciado = kLimiteDownloadAtualizacao + 1;
  servidor.DefinirParaCaminho("/nova", grande);
  QString erro;
  int codigo;
  EXPECT_EQ(Instalar(erro, codigo), TFimInstalacao::Falhou);
  EXPECT_EQ(erro, QStringLiteral("Arquivo excede o limite permitido."));
  EXPECT_EQ(servidor.PedidosPara("/nova"), 3);
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.download_retry")), 3);
  EsperarIntocado();
}

// A folder that cannot be written is reported to the user before anything is downloaded or asked.
TEST_F(Instalador, PastaSemEscritaAvisaENaoBaixa) {
  QString motivo;
  // If /sys/kernel can be written in this environment, the case cannot be staged, so it is
  // skipped.
  if (PastaGravavel(QStringLiteral("/sys/kernel"), motivo)) GTEST_SKIP() << "/sys/kernel is writable here";
  QString naSys = QStringLiteral("/sys/kernel/ciranduvel");
  DefinirProgramaNoTeste(&naSys);
  QString erro = QStringLiteral("x");
  int codigo;
  EXPECT_EQ(Instalar(erro, codigo), TFimInstalacao::Falhou);
  // The empty error shows the failure was told to the user by the dialog below; no connection,
  // question or progress box came first.
  EXPECT_EQ(erro, QString());
  EXPECT_EQ(servidor.Conexoes(), 0);
  EXPECT_TRUE(dlg.Tem(QStringLiteral("mensagem"),
                      {QStringLiteral("Não foi possível gravar arquivos nesta pasta."),
                       QStringLiteral("O sistema bloqueou a escrita por permissão, uso do arquivo ou proteção do sistema."),
                       QStringLiteral("Escolha outra pasta ou mova o Ciranduvel para Documentos ou Área de Trabalho.")}));
  EXPECT_EQ(dlg.Contar(QStringLiteral("confirmar")), 0);
  EXPECT_EQ(dlg.Contar(QStringLiteral("progresso")), 0);
  const QString linha = apoio::LinhaComCodigo(QStringLiteral("sys.update.sem_escrita"));
  // The log line names the program's folder and the reason code.
  EXPECT_TRUE(linha.contains(QStringLiteral("Pasta: /sys/kernel | falha_criar_ou_escrever ("))) << linha.toStdString();
  // The folder-writability log line of a normal install is absent in this case.
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("update.pasta_teste")), 0);
  EXPECT_TRUE(EstadoGuardado());
}

// An optional update answered 2 ends as Recusada, with no download and the stored update kept.
TEST_F(Instalador, UsuarioDizNao) {
  info.Obrigatoria = false;
  dlg.respostas = {2};
  QString erro = QStringLiteral("x");
  int codigo;
  EXPECT_EQ(Instalar(erro, codigo), TFimInstalacao::Recusada);
  EXPECT_EQ(erro, QString());
  EXPECT_EQ(servidor.Conexoes(), 0);
  EXPECT_EQ(dlg.Contar(QStringLiteral("progresso")), 0);
  EsperarIntocado();
  EXPECT_TRUE(EstadoGuardado());
}

TEST_F(Instalador, LinkSimbolicoSubstituiOArquivoReal) {
  const QString outra = apoio::NovaPasta(QStringLiteral("atalhos"));
  const QString link = outra + QStringLiteral("/ciranduvel");
  ASSERT_TRUE(QFile::link(programa, link));
  DefinirProgramaNoTeste(&link);
  QString erro;
  int codigo;
  Instalar(erro, codigo);
  EXPECT_EQ(codigo, 0);
  EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
  EXPECT_EQ(Modo(programa), 0751u);
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), programa);
  EXPECT_FALSE(QFileInfo::exists(outra + QStringLiteral("/ciranduvel.new")));
  EXPECT_EQ(LinhasDoAjudante(programa).value(0), pasta);
}

// The rename succeeds, but the new file keeps the old 0640 mode and cannot run, so the result is
// Substituida with no exit, an error dialog and the stored update cleared.
TEST_F(Instalador, SubstituidoMasNaoIniciado) {
  // Without any execute bit the new file cannot be started, even by root.
  Escrever(programa, "programa antigo", 0640);
  QString erro;
  int codigo;
  EXPECT_EQ(Instalar(erro, codigo), TFimInstalacao::Substituida);
  EXPECT_EQ(codigo, -1);
  EXPECT_EQ(erro, QStringLiteral("Não foi possível iniciar o atualizador."));
  EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
  EXPECT_EQ(Modo(programa), 0640u);
  // The stored update is cleared because the new file is in place.
  EXPECT_FALSE(EstadoGuardado());
  EXPECT_TRUE(dlg.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Não foi possível iniciar o atualizador.")));
  EXPECT_EQ(dlg.Contar(QStringLiteral("fechar")), 1);
}

// A program path that is a folder fails at the replace step and leaves the folder and the stored
// update as they were.
TEST_F(Instalador, ProgramaQueNaoEArquivoNaoESubstituido) {
  QDir().mkpath(pasta + QStringLiteral("/pasta"));
  QString comoPasta = pasta + QStringLiteral("/pasta");
  DefinirProgramaNoTeste(&comoPasta);
  QString erro;
  int codigo;
  EXPECT_EQ(Instalar(erro, codigo), TFimInstalacao::Falhou);
  EXPECT_EQ(erro, QStringLiteral("Falha ao substituir o executável."));
  EXPECT_TRUE(QFileInfo(comoPasta).isDir());
  EXPECT_FALSE(QFileInfo::exists(comoPasta + QStringLiteral(".new")));
  EXPECT_TRUE(EstadoGuardado());
}

// ---- Folders left by an installation that did not end ---------------------------------------------

constexpr const char* kVarFilhoPrograma = "CIRANDUVEL_FILHO_PROGRAMA";

// The program's folder's private download folders, with the file being downloaded in each (empty when
// none yet or still empty).
std::map<QString, QString> PastasComDownload(const QString& pasta) {
  // Only real folders count: links are excluded, so a link with a matching name is not taken for a
  // download folder.
  std::map<QString, QString> r;
  for (const QFileInfo& fi : QDir(pasta).entryInfoList({QStringLiteral(".ciranduvel-atualizacao-*")},
                                                        QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
    QString baixando;
    for (const QFileInfo& f : QDir(fi.filePath()).entryInfoList(QDir::Files | QDir::Hidden))
      if (f.fileName().endsWith(QStringLiteral(".new")) && f.size() > 0) baixando = f.filePath();
    r[fi.filePath()] = baixando;
  }
  return r;
}

// Another test process installing an update of the program given, its download going on byte by byte
// until it is killed.
class InstalacaoEmOutroProcesso {
 public:
  // Forks; the child runs FilhoBaixando with the program path in its environment, while the parent
  // polls for up to kEsperaProcessoFilhoMs for the child's folder.
  InstalacaoEmOutroProcesso(const QString& programa) {
    // Folders already present are excluded, so a second instance does not pick up the first one's
    // folder.
    const auto antes = PastasComDownload(QFileInfo(programa).absolutePath());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv(kVarFilhoPrograma, programa.toStdString().c_str(), 1);
      apoio::ExecutarEsteTesteNoFilho("Instalador.FilhoBaixando");
    }
    // Its folder is the new one whose file has bytes (the child has the wait of every child to get there).
    QElapsedTimer espera;
    espera.start();
    while (pasta_.isEmpty() && espera.elapsed() < apoio::kEsperaProcessoFilhoMs) {
      for (const auto& [p, baixando] : PastasComDownload(QFileInfo(programa).absolutePath())) {
        // The folder must be new and must already hold downloaded bytes, which shows the child is
        // mid-download.
        if (!antes.count(p) && !baixando.isEmpty()) pasta_ = p;
      }
      if (pasta_.isEmpty()) QThread::msleep(50);
    }
  }
  ~InstalacaoEmOutroProcesso() { Matar(); }
  InstalacaoEmOutroProcesso(const InstalacaoEmOutroProcesso&) = delete;
  InstalacaoEmOutroProcesso& operator=(const InstalacaoEmOutroProcesso&) = delete;

  // Its download folder (empty when it never got to the download).
  const QString& Pasta() const { return pasta_; }
  // Safe to call twice: the pid is set to -1 after the first kill, and the destructor calls this
  // again.
  void Matar() {
    if (pid_ <= 0) return;
    apoio::EncerrarFilho(pid_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  QString pasta_;
};

// The other process: an installation of the program named by its parent, against a server of its own
// that sends the new file one byte every 200 ms.
TEST_F(Instalador, FilhoBaixando) {
  // In a normal run the variable is unset and the test is skipped.
  if (qEnvironmentVariableIsEmpty(kVarFilhoPrograma)) GTEST_SKIP() << "executado só como processo filho";
  programa = qEnvironmentVariable(kVarFilhoPrograma);
  DefinirProgramaNoTeste(&programa);
  apoio::ClienteDeTeste lento(2000, 60000, 3600000);
  TServidorHttps s;
  TRespostaTeste r;
  r.corpo = Ajudante().toStdString();
  r.tipo = "application/octet-stream";
  // One byte every 200 ms keeps the download going until the parent kills this process.
  r.gotejarMs = 200;
  s.DefinirPadrao(r);
  info.UrlDownload = s.Url(QStringLiteral("/nova"));
  QString erro;
  int codigo;
  Instalar(erro, codigo);
  // Reaching this line means the download finished, which this test treats as a failure.
  ADD_FAILURE() << "the download ended: " << erro.toStdString();
}

// Cleaning of download folders left by installs that did not end: only well-named, hidden, real
// folders of this user that no live installer holds are removed.
TEST_F(Instalador, PastasDeDownloadInterrompidoSaoApagadas) {
  // One installation goes on in another process, one more is killed (SIGKILL) mid-download; the one
  // killed found the first one's folder and left it.
  InstalacaoEmOutroProcesso viva(programa);
  ASSERT_FALSE(viva.Pasta().isEmpty());
  InstalacaoEmOutroProcesso morta(programa);
  ASSERT_FALSE(morta.Pasta().isEmpty());
  morta.Matar();
  ASSERT_TRUE(QFileInfo(viva.Pasta()).isDir());
  ASSERT_EQ(Modo(morta.Pasta()), 0700u);

  // Left by an installer of before the lock: the folder and its partial file only.
  const QString antiga = pasta + QStringLiteral("/.ciranduvel-atualizacao-Ab12Z9");
  // A folder named like the installer's, with a partial .new file, made by hand.
  ASSERT_EQ(::mkdir(QFile::encodeName(antiga).constData(), 0700), 0);
  Escrever(antiga + QStringLiteral("/ciranduvel.new"), QByteArray(5000, 'p'), 0600);
  // Links inside a left-over go as links; what they point to stays.
  const QString fora = apoio::NovaPasta(QStringLiteral("fora"));
  Escrever(fora + QStringLiteral("/guardado"), "guardado");
  // A link to a folder, inside the killed installer's folder; removing the folder must remove the
  // link and not what it points to.
  ASSERT_TRUE(QFile::link(fora, morta.Pasta() + QStringLiteral("/pasta")));
  ASSERT_TRUE(QFile::link(fora + QStringLiteral("/guardado"), antiga + QStringLiteral("/arquivo")));
  ASSERT_TRUE(QDir().mkpath(antiga + QStringLiteral("/sub/funda")));
  Escrever(antiga + QStringLiteral("/sub/funda/x"), "x");
  // What is not such a folder stays.
  const QStringList ficam{
      QStringLiteral(".ciranduvel-atualizacao-abc"),       // not the six characters
      QStringLiteral(".ciranduvel-atualizacao-abcdef.1"),  // more after them
      QStringLiteral(".ciranduvel-atualizacao-ab-def"),    // not a letter or digit
      QStringLiteral("ciranduvel-atualizacao-abcdef"),     // not hidden
      QStringLiteral(".ciranduvel-atualizacao-arquiv"),    // a file
      QStringLiteral(".ciranduvel-atualizacao-link01"),    // a link to a folder
  };
  // The first four names become folders, each with a .new file, the fifth a plain file and the
  // sixth a link to a folder.
  for (const QString& n : ficam.mid(0, 4)) {
    ASSERT_TRUE(QDir().mkpath(pasta + QLatin1Char('/') + n));
    Escrever(pasta + QLatin1Char('/') + n + QStringLiteral("/ciranduvel.new"), "fica");
  }
  Escrever(pasta + QLatin1Char('/') + ficam[4], "fica");
  ASSERT_TRUE(QFile::link(fora, pasta + QLatin1Char('/') + ficam[5]));
  QString deOutro;
  // Only root can make a folder owned by another user id, which must also be left alone.
  if (::geteuid() == 0) {  // a folder of another user
    deOutro = pasta + QStringLiteral("/.ciranduvel-atualizacao-outro1");
    ASSERT_EQ(::mkdir(QFile::encodeName(deOutro).constData(), 0700), 0);
    Escrever(deOutro + QStringLiteral("/ciranduvel.new"), "fica");
    ASSERT_EQ(::chown(QFile::encodeName(deOutro).constData(), 4321, 4321), 0);
  }

  // The next update removes what was left, before its download, and leaves the held folder.
  QString erro;
  int codigo;
  Instalar(erro, codigo);
  EXPECT_EQ(codigo, 0) << erro.toStdString();
  EXPECT_EQ(apoio::LerArquivo(programa), Ajudante());
  EXPECT_FALSE(QFileInfo::exists(morta.Pasta()));
  EXPECT_FALSE(QFileInfo::exists(antiga));
  EXPECT_TRUE(QFileInfo(viva.Pasta()).isDir());
  // The live installer's folder keeps its download in progress.
  EXPECT_FALSE(PastasComDownload(pasta)[viva.Pasta()].isEmpty());
  EXPECT_EQ(LinhasDoAjudante(programa).value(1), QString::fromLatin1(kArgAguardarInstancia));
  QStringList esperado = ficam;
  esperado << QFileInfo(viva.Pasta()).fileName();
  if (!deOutro.isEmpty()) esperado << QFileInfo(deOutro).fileName();
  esperado.sort();
  // Entries of the program's folder other than the program and its start marker, sorted for
  // comparison.
  const auto resto = [this] {
    QStringList r = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    r.removeAll(QStringLiteral("ciranduvel"));
    r.removeAll(QStringLiteral("ciranduvel.iniciado"));
    r.sort();
    return r;
  };
  EXPECT_EQ(resto(), esperado);
  // The matching link is kept as a link, and its target's file is still there.
  EXPECT_TRUE(QFileInfo(pasta + QLatin1Char('/') + ficam[5]).isSymLink());
  EXPECT_EQ(apoio::LerArquivo(fora + QStringLiteral("/guardado")), QByteArray("guardado"));
  if (!deOutro.isEmpty()) {
    EXPECT_EQ(apoio::LerArquivo(deOutro + QStringLiteral("/ciranduvel.new")), QByteArray("fica"));
  }

  // Once that installer is gone too, its folder goes as well.
  viva.Matar();
  // With its process gone, the folder is no longer held, so a cleaning run removes it too.
  ApagarRestosDeAtualizacao(pasta);
  esperado.removeAll(QFileInfo(viva.Pasta()).fileName());
  EXPECT_EQ(resto(), esperado);
}

// PastaGravavel makes the folder when missing, writes and removes a test file, and leaves nothing
// behind; the reason is cleared on success.
TEST(PastaGravavel, CriaTestaEApaga) {
  const QString base = apoio::NovaPasta(QStringLiteral("gravavel"));
  QString motivo = QStringLiteral("x");
  EXPECT_TRUE(PastaGravavel(base, motivo));
  EXPECT_EQ(motivo, QString());
  EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  // A left-over test file is replaced; a missing folder is made.
  Escrever(base + QStringLiteral("/.__crv_write_test__"), "velho");
  EXPECT_TRUE(PastaGravavel(base, motivo));
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/.__crv_write_test__")));
  EXPECT_TRUE(PastaGravavel(base + QStringLiteral("/nova/funda"), motivo));
  EXPECT_TRUE(QFileInfo(base + QStringLiteral("/nova/funda")).isDir());
  // A file where a folder should be.
  Escrever(base + QStringLiteral("/arquivo"), "x");
  // A file in the path makes the folder impossible to create, and the reason starts with that
  // cause.
  EXPECT_FALSE(PastaGravavel(base + QStringLiteral("/arquivo/sub"), motivo));
  EXPECT_TRUE(motivo.startsWith(QStringLiteral("nao_conseguiu_criar_pasta: "))) << motivo.toStdString();
}

// Maps errno values to reason names; values outside the table, EIO and 0 among them, give
// "desconhecido".
TEST(MotivoErroWindows, TabelaDeCodigos) {
  const struct {
    int codigo;
    const char* motivo;
  } casos[] = {
      {ENOENT, "caminho_invalido"}, {ENOTDIR, "caminho_invalido"}, {EMFILE, "limite_handles"},
      {EACCES, "permissao_negada"}, {EPERM, "permissao_negada"},   {EROFS, "midia_protegida"},
      {ETXTBSY, "arquivo_em_uso"},  {EBUSY, "arquivo_em_uso"},     {EWOULDBLOCK, "lock"},
      {ENOSPC, "disco_cheio"},      {EDQUOT, "disco_cheio"},       {ENAMETOOLONG, "nome_invalido"},
      {EIO, "desconhecido"},        {0, "desconhecido"},
  };
  for (const auto& c : casos) EXPECT_EQ(MotivoErroWindows(c.codigo), QString::fromLatin1(c.motivo)) << c.codigo;
}

}  // namespace
