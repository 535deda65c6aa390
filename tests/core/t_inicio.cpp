// Start-up of the data layer on a private data folder: first and second start, the legacy plain
// file, an unreadable file, a key that cannot be recovered (each "Sim" keeps the old data in a sibling
// folder), the single-instance lock and the delete routine of the local data.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <functional>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/plataforma_protetor.h"
#include "core/uapp.h"
#include "core/ucript.h"
#include "core/udat.h"
#include "core/uini.h"
#include "core/uinstancia.h"
#include "core/upastas.h"
#include "core/upontos.h"
#include "core/ugravararquivo.h"
#include "core/urelogio.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "support/espera_filho.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QByteArray Ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escrever(const QString& caminho, const QByteArray& dados) {
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dados);
}

// Raw INI value, read without our settings layer.
QString ValorIni(const QString& arquivo, const QString& secao, const QString& chave) {
  const QStringList linhas = QString::fromUtf8(Ler(arquivo)).split(QLatin1Char('\n'));
  QString atual;
  for (QString l : linhas) {
    l = l.trimmed();
    if (l.startsWith(QLatin1Char('['))) atual = l.mid(1, l.size() - 2);
    else if (atual == secao && l.startsWith(chave + QLatin1Char('='))) return l.mid(chave.size() + 1);
  }
  return QString();
}

// Runs a statement on a file with the given raw key (empty: no key); returns the first column of
// the first row, or "ERRO: <message>".
QString ConsultarArquivo(const QString& arquivo, const QString& chaveHex, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cipher_log_source = NONE", nullptr, nullptr, nullptr);
  if (!chaveHex.isEmpty()) {
    const QByteArray k = "x'" + chaveHex.toLatin1() + "'";
    sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
  }
  sqlite3_stmt* st = nullptr;
  QString r;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    r = QStringLiteral("ERRO: ") + QString::fromUtf8(sqlite3_errmsg(db));
  } else {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else if (rc != SQLITE_DONE) r = QStringLiteral("ERRO: ") + QString::fromUtf8(sqlite3_errmsg(db));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return r;
}

void CriarSqlitePuro(const QString& arquivo) {
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(arquivo).constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE votacao (id_votacao INTEGER PRIMARY KEY, titulo TEXT);"
                             "INSERT INTO votacao VALUES (1, 'antiga');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

class Inicio : public ::testing::Test {
 public:
  void SetUp() override {
    xdg = apoio::NovoXdgData();
    pasta = xdg + QStringLiteral("/Ciranduvel/");
    idMaquina = apoio::NovaPasta(QStringLiteral("mid")) + QStringLiteral("/machine-id");
    Escrever(idMaquina, "00112233445566778899aabbccddeeff\n");
    protetor::DefinirArquivoIdMaquina(idMaquina);
  }
  void TearDown() override {
    apoio::FecharBanco(dtm);
    protetor::DefinirArquivoIdMaquina(QString());
    // A start that ended asked the application to end: that exit ends a loop of its own.
    apoio::ConsumirTerminoPedido();
  }
  // A fresh data module started with the recorded dialogs; returns the ending code when the start
  // ended the process (-1 otherwise).
  int Iniciar() { return apoio::IniciarBanco(dtm); }
  void Fechar() { apoio::FecharBanco(dtm); }
  QString Banco() const { return pasta + QStringLiteral("data.crv"); }
  QString Config() const { return pasta + QStringLiteral("config.ini"); }
  QString ChaveAtual() const {
    return DesprotegerTexto(ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey")),
                            QString::fromLatin1(kEntropiaDBKey));
  }
  // The kept copy the reset makes at the fake clock's time (12:00:00 in São Paulo), with its suffix.
  QString Guardada(const QString& sufixo = QString()) const {
    return xdg + QStringLiteral("/Ciranduvel.anterior-20260310-120000") + sufixo;
  }
  // The folders beside the data folder, by name.
  QStringList Irmas() const {
    return QDir(xdg).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }
  // Every file below a folder with its contents, by relative path; the single-instance lock is left
  // out (it stays in the data folder, held, whatever is moved).
  static std::map<QString, QByteArray> Arquivos(const QString& raiz) {
    std::map<QString, QByteArray> r;
    QDirIterator it(raiz, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      if (f.endsWith(QLatin1String("/Ciranduvel.InstanceLock"))) continue;
      r[QDir(raiz).relativeFilePath(f)] = Ler(f);
    }
    return r;
  }
  int Confirmacoes() const { return dt.d.Contar(QStringLiteral("confirmar")); }
  bool PerguntouReset() const {
    return dt.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("Os dados atuais serão guardados na pasta"));
  }
  // The lines of the first question asked.
  QStringList Pergunta() const {
    for (const auto& l : dt.d.linhas)
      if (l.tipo == QLatin1String("confirmar")) return l.textos;
    return {};
  }
  // The reset question's three lines, its reason first and the name of the kept copy it announces.
  QStringList PerguntaReset(const QString& motivo, const QString& guardada = QStringLiteral("Ciranduvel.anterior-20260310-120000")) const {
    return {motivo, QStringLiteral("Os dados atuais serão guardados na pasta ") + guardada + QStringLiteral(", ao lado da pasta de dados,"),
            QStringLiteral("e o Ciranduvel começará vazio. Deseja continuar?")};
  }
  bool MostrouCancelamento() const {
    return dt.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Você optou por NÃO apagar os dados locais")) &&
           dt.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Instalação cancelada"));
  }

  apoio::FusoNoTeste fuso{"America/Sao_Paulo"};
  TRelogioFalso relogio;  // 10/03/2026 15:00 UTC
  TRelogioNoTeste relogioNoTeste{&relogio};
  apoio::DialogosNoTeste dt;
  apoio::EncerrarLanca encerrar;
  std::unique_ptr<TDtm> dtm;
  QString xdg, pasta, idMaquina;
};

TEST_F(Inicio, PrimeiroInicioCriaPastaConfigEBancoCifradoComTudo) {
  const mode_t mascara = ::umask(022);  // the usual one: files would be readable by everyone
  const int codigo = Iniciar();
  ::umask(mascara);
  ASSERT_EQ(codigo, -1);
  // The database, the settings and the master key are the owner's alone.
  for (const QString& arquivo : {Banco(), Config(), protetor::PastaChaveMestra() + QStringLiteral("chave_mestra")}) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0) << qPrintable(arquivo);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << qPrintable(arquivo);
  }
  struct stat pastaSt {};
  ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &pastaSt), 0);
  EXPECT_EQ(pastaSt.st_mode & 07777, 0700u);
  EXPECT_EQ(PastaDados, pasta);
  EXPECT_EQ(ArquivoConfig, Config());
  EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Iniciando")));
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Sistema"), QStringLiteral("Intervalo")), QStringLiteral("0"));
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Sistema"), QStringLiteral("Novidades")), QStringLiteral("1"));

  // The key is stored protected only: 64 hex digits that appear nowhere in the settings file.
  const QString chave = ChaveAtual();
  ASSERT_EQ(chave.size(), 64);
  EXPECT_FALSE(QString::fromUtf8(Ler(Config())).contains(chave, Qt::CaseInsensitive));
  EXPECT_FALSE(dtm->Trans.Active());
  Fechar();

  const QByteArray bytes = Ler(Banco());
  ASSERT_GE(bytes.size(), 16);
  EXPECT_NE(bytes.left(16), QByteArray("SQLite format 3\0", 16));
  EXPECT_FALSE(bytes.contains("CREATE TABLE"));

  // Without the key the command-line tool cannot read it.
  const apoio::TSaidaPrograma cli =
      apoio::RodarPrograma(QStringLiteral("sqlcipher"), {Banco(), QStringLiteral("select 1 from sqlite_master")});
  ASSERT_TRUE(cli.terminou) << cli.falha.toStdString();
  EXPECT_TRUE(cli.codigo != 0 || cli.erros.contains("not a database"));

  // With the stored key every table and index is there and the version is 103.
  EXPECT_TRUE(ConsultarArquivo(Banco(), QString(), "SELECT count(*) FROM sqlite_master").startsWith("ERRO"));
  EXPECT_EQ(ConsultarArquivo(Banco(), chave, "SELECT valor FROM cv_meta WHERE chave = 'schema_version'"),
            QStringLiteral("103"));
  EXPECT_EQ(ConsultarArquivo(Banco(), chave,
                             "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type IN "
                             "('table','index') AND name NOT LIKE 'sqlite_%' ORDER BY name)"),
            QStringLiteral("cargo,concorrente,cv_meta,eleitor,grupo,idx_log_bridge_fila,idx_log_bridge_votacao,"
                           "idx_log_local_data,idx_log_local_origem_data,log_bridge,log_local,votacao,voto"));
  // The key never travelled through SQL: nothing of it in the event log.
  EXPECT_EQ(ConsultarArquivo(Banco(), chave, "SELECT count(*) FROM log_local"), QStringLiteral("0"));
}

TEST_F(Inicio, SegundoInicioAbreOMesmoBancoComAMesmaChave) {
  ASSERT_EQ(Iniciar(), -1);
  const QString chaveProtegida = ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey"));
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES (:u, :t, 0)"),
         {{QStringLiteral("u"), QStringLiteral("u-1")}, {QStringLiteral("t"), QStringLiteral("Grêmio 2025")}});
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("2"));
  Fechar();

  ASSERT_EQ(Iniciar(), -1);
  EXPECT_EQ(Confirmacoes(), 0);
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey")), chaveProtegida);
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Sistema"), QStringLiteral("Intervalo")), QStringLiteral("2"));
  dtm->P(QStringLiteral("SELECT titulo_votacao FROM votacao"));
  ASSERT_FALSE(dtm->Query.Eof());
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("titulo_votacao")).AsString(), QStringLiteral("Grêmio 2025"));
}

// A settings write that ended before its rename (the process stopped there) left its temporary file,
// a whole copy of config.ini with the key, in the data folder: the next start removes it, and only
// it. A link of that name (and what it points to), names of another form, a folder and what lies
// below the data folder stay.
TEST_F(Inicio, InicioApagaOTemporarioDeixadoPeloGravadorESoEle) {
  ASSERT_EQ(Iniciar(), -1);
  DefinirGanchoPonto([](const char* p) {
    if (std::string(p) == "ini.antes_de_renomear") throw std::runtime_error("interrompida antes de renomear");
  });
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("3"));
  DefinirGanchoPonto(nullptr);
  Fechar();
  const auto temporarios = [this] {
    QStringList r;
    for (const QString& n : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (EhNomeTemporarioDoGravador(QFile::encodeName(n).constData())) r << n;
    return r;
  };
  const QStringList deixados = temporarios();
  ASSERT_EQ(deixados.size(), 1) << "the interrupted write left no temporary file";
  ASSERT_TRUE(Ler(pasta + deixados[0]).contains("DBKey="));
  // What must stay.
  const QString fora = apoio::NovaPasta(QStringLiteral("fora")) + QStringLiteral("/guardado.tmp");
  Escrever(fora, "do usuário");
  ASSERT_TRUE(QFile::link(fora, pasta + QStringLiteral(".crv-abc123.tmp")));
  const QStringList ficam{QStringLiteral(".crv-notas.tmp"),      QStringLiteral(".crv-ABC123.tmp"),
                          QStringLiteral(".crv-.tmp"),           QStringLiteral("crv-abc123.tmp"),
                          QStringLiteral(".crv-abc123.tmp.bak"), QStringLiteral(".crv-abc123.TMP"),
                          QStringLiteral(".crv-0123456789abcdef0.tmp"), QStringLiteral("sub/.crv-abc124.tmp")};
  for (const QString& n : ficam) Escrever(pasta + n, "fica");
  ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral(".crv-abc125.tmp")));

  ASSERT_EQ(Iniciar(), -1);
  EXPECT_FALSE(QFileInfo::exists(pasta + deixados[0]));
  EXPECT_TRUE(QFileInfo(pasta + QStringLiteral(".crv-abc123.tmp")).isSymLink());
  EXPECT_EQ(Ler(fora), QByteArray("do usuário"));
  for (const QString& n : ficam) EXPECT_EQ(Ler(pasta + n), QByteArray("fica")) << n.toStdString();
  EXPECT_TRUE(QFileInfo(pasta + QStringLiteral(".crv-abc125.tmp")).isDir());
  // The settings are the ones stored before the interrupted write.
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Sistema"), QStringLiteral("Intervalo")), QStringLiteral("0"));
}

TEST_F(Inicio, BancoSqlitePuroPerguntaResetENaoEncerraSemTocar) {
  CriarSqlitePuro(Banco());
  Escrever(pasta + QStringLiteral("log.png"), "logo");
  const QByteArray antes = Ler(Banco());
  dt.d.respostas = {2};
  EXPECT_EQ(Iniciar(), 0);
  ASSERT_EQ(Confirmacoes(), 1);
  EXPECT_EQ(Pergunta(), PerguntaReset(QStringLiteral("Detectamos dados de uma versão anterior do Ciranduvel nesta pasta")));
  EXPECT_TRUE(MostrouCancelamento());
  EXPECT_TRUE(TerminoPedido());
  apoio::ConsumirTerminoPedido();
  EXPECT_EQ(Ler(Banco()), antes);
  EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("log.png")));
}

TEST_F(Inicio, BancoSqlitePuroComSimGuardaAPastaEComecaDoZero) {
  CriarSqlitePuro(Banco());
  Escrever(pasta + QStringLiteral("log.png"), "logo");
  Escrever(pasta + QStringLiteral("config.ini"), "[Sistema]\nIntervalo=5\nNovidades=1\n");
  Escrever(pasta + QStringLiteral("relatorios/Erros_importacao.txt"), "x");
  Escrever(pasta + QStringLiteral(".oculto"), "y");
  const auto antes = Arquivos(pasta);
  dt.d.respostas = {1};
  ASSERT_EQ(Iniciar(), -1);
  EXPECT_EQ(Confirmacoes(), 1);
  EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("confirmar"), PerguntaReset(QString())[1]));

  // Everything that was there is kept, byte for byte, in the new sibling folder.
  EXPECT_EQ(Irmas(), (QStringList{QStringLiteral("Ciranduvel"), QStringLiteral("Ciranduvel.anterior-20260310-120000")}));
  EXPECT_EQ(Arquivos(Guardada()), antes);
  EXPECT_EQ(QFileInfo(Guardada()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());

  // The data folder starts again from nothing.
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("log.png")));
  EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("relatorios")));
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Sistema"), QStringLiteral("Intervalo")), QStringLiteral("0"));
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Sistema"), QStringLiteral("Novidades")), QStringLiteral("1"));
  dtm->P(QStringLiteral("SELECT count(*) AS n FROM votacao"));
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("n")).AsInteger(), 0);

  // The new database's log says where the old data went.
  const QStringList log = apoio::LinhasDoLog();
  EXPECT_EQ(log.filter(QStringLiteral("db.reset_local")).size(), 1) << qPrintable(log.join(QLatin1Char('\n')));
  EXPECT_EQ(log.filter(QStringLiteral("banco_legado_sqlite_puro")).filter(Guardada()).size(), 1)
      << qPrintable(log.join(QLatin1Char('\n')));
  Fechar();
  EXPECT_NE(Ler(Banco()).left(16), QByteArray("SQLite format 3\0", 16));
  EXPECT_EQ(ConsultarArquivo(Banco(), ChaveAtual(), "SELECT valor FROM cv_meta"), QStringLiteral("103"));
  // The kept plain file still reads as it was.
  EXPECT_EQ(ConsultarArquivo(Guardada() + QStringLiteral("/data.crv"), QString(), "SELECT titulo FROM votacao"),
            QStringLiteral("antiga"));
}

TEST_F(Inicio, PastaGuardadaNuncaReusaUmNomeQueJaExiste) {
  const struct {
    QStringList ocupadas;
    QString esperada;
  } casos[] = {
      {{}, QString()},
      {{QString()}, QStringLiteral("-2")},
      {{QString(), QStringLiteral("-2")}, QStringLiteral("-3")},
      {{QString(), QStringLiteral("-3")}, QStringLiteral("-2")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperada.toStdString());
    SetUp();
    for (const QString& o : c.ocupadas) Escrever(Guardada(o) + QStringLiteral("/ja_estava.txt"), "antes");
    CriarSqlitePuro(Banco());
    const QByteArray legado = Ler(Banco());
    dt.d.respostas = {1};
    ASSERT_EQ(Iniciar(), -1);
    EXPECT_EQ(Ler(Guardada(c.esperada) + QStringLiteral("/data.crv")), legado);
    for (const QString& o : c.ocupadas) {
      EXPECT_EQ(Arquivos(Guardada(o)), (std::map<QString, QByteArray>{{QStringLiteral("ja_estava.txt"), "antes"}}));
    }
    EXPECT_EQ(Irmas().size(), c.ocupadas.size() + 2);
    Fechar();
  }
}

// While alive, the master key lives in a folder of its own (XDG_STATE_HOME), which a case may remove.
class EstadoProprio {
 public:
  EstadoProprio() : anterior_(qgetenv("XDG_STATE_HOME")) {
    qputenv("XDG_STATE_HOME", apoio::NovaPasta(QStringLiteral("estado")).toUtf8());
  }
  ~EstadoProprio() { qputenv("XDG_STATE_HOME", anterior_); }
  EstadoProprio(const EstadoProprio&) = delete;
  EstadoProprio& operator=(const EstadoProprio&) = delete;

 private:
  QByteArray anterior_;
};

// The reset question names the reason the start found, not always "an earlier version", and says what
// "Ok" does: the current data are kept in the folder it names, beside the data folder, and the program
// starts empty. "Não" keeps everything as it was; "Ok" keeps it, byte for byte, in that very folder.
TEST_F(Inicio, PerguntaDoResetDizOMotivoEOndeFicamOsDados) {
  const struct {
    const char* nome;
    std::function<void(Inicio&)> quebrar;  // on an installation in use, with one election
    std::function<QString()> motivo;
    bool nomeOcupado;  // a kept copy of that second is already there
  } casos[] = {
      {"versão anterior sem cifra", [](Inicio& t) { QFile::remove(t.Banco()); CriarSqlitePuro(t.Banco()); },
       [] { return QStringLiteral("Detectamos dados de uma versão anterior do Ciranduvel nesta pasta"); }, false},
      {"arquivo ilegível",
       [](Inicio& t) {
         QByteArray lixo(8192, '\0');
         for (int i = 0; i < lixo.size(); ++i) lixo[i] = static_cast<char>((i * 131 + 7) % 251);
         Escrever(t.Banco(), lixo);
       },
       [] { return QStringLiteral("O arquivo de dados do Ciranduvel nesta pasta não pode ser lido: está danificado ou é de outra instalação"); },
       true},
      {"pasta da chave ausente", [](Inicio&) { ASSERT_TRUE(QDir(protetor::PastaChaveMestra()).removeRecursively()); },
       [] {
         return QStringLiteral("A chave de segurança deste usuário não foi encontrada (pasta ") +
                QDir::cleanPath(protetor::PastaChaveMestra()) + QStringLiteral(")");
       },
       false},
      {"dados de outro computador", [](Inicio& t) { Escrever(t.idMaquina, "ffeeddccbbaa99887766554433221100\n"); },
       [] { return QStringLiteral("Os dados desta pasta vieram de outro computador ou usuário e não podem ser abertos aqui"); },
       false},
      {"chave fora da configuração",
       [](Inicio& t) { Escrever(t.Config(), "[Sistema]\nIntervalo=0\nNovidades=1\n"); },
       [] { return QStringLiteral("A chave de segurança destes dados não está no arquivo de configurações"); }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    SetUp();
    EstadoProprio estado;
    ASSERT_EQ(Iniciar(), -1);
    dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 't', 0)"));
    Fechar();
    c.quebrar(*this);
    if (c.nomeOcupado) Escrever(Guardada() + QStringLiteral("/ja_estava.txt"), "antes");
    const QString guardada = c.nomeOcupado ? QStringLiteral("Ciranduvel.anterior-20260310-120000-2")
                                           : QStringLiteral("Ciranduvel.anterior-20260310-120000");
    const auto antes = Arquivos(pasta);

    // "Não": the question, then nothing touched.
    dt.d.linhas.clear();
    dt.d.respostas = {2};
    EXPECT_EQ(Iniciar(), 0);
    apoio::ConsumirTerminoPedido();
    Fechar();
    ASSERT_EQ(Confirmacoes(), 1);
    EXPECT_EQ(Pergunta(), PerguntaReset(c.motivo(), guardada));
    EXPECT_FALSE(dt.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("APAGAR")));
    EXPECT_EQ(Arquivos(pasta), antes);

    // "Ok": the data are in the folder the question named, as they were; the program starts empty.
    dt.d.linhas.clear();
    dt.d.respostas = {1};
    ASSERT_EQ(Iniciar(), -1);
    EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("confirmar"), PerguntaReset(c.motivo(), guardada)[1]));
    EXPECT_EQ(Arquivos(xdg + QLatin1Char('/') + guardada), antes);
    dtm->P(QStringLiteral("SELECT count(*) AS n FROM votacao"));
    EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("n")).AsInteger(), 0);
    Fechar();
    Escrever(idMaquina, "00112233445566778899aabbccddeeff\n");
  }
}

TEST_F(Inicio, ResetGuardaTudoMenosATravaQueSegueValendo) {
  // Without XDG_RUNTIME_DIR the lock file lives in the data folder: it stays there, held.
  LiberarInstancia();
  const QByteArray run = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_RUNTIME_DIR");
  CriarSqlitePuro(Banco());
  dt.d.respostas = {1};
  const int codigo = Iniciar();
  const QString trava = ArquivoInstancia();
  const bool travaNaPasta = trava == pasta + QStringLiteral("Ciranduvel.InstanceLock");
  const bool travaExiste = QFile::exists(trava);
  const bool travaGuardada = QFile::exists(Guardada() + QStringLiteral("/Ciranduvel.InstanceLock"));
  const bool bancoGuardado = QFile::exists(Guardada() + QStringLiteral("/data.crv"));
  // Another process cannot take the lock: it still guards the same file.
  const int fd = ::open(QFile::encodeName(trava).constData(), O_RDWR | O_CLOEXEC);
  const bool ocupada = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (fd >= 0) ::close(fd);
  Fechar();
  LiberarInstancia();
  qputenv("XDG_RUNTIME_DIR", run);
  ASSERT_EQ(codigo, -1);
  EXPECT_TRUE(travaNaPasta) << qPrintable(trava);
  EXPECT_TRUE(travaExiste);
  EXPECT_FALSE(travaGuardada);
  EXPECT_TRUE(bancoGuardado);
  EXPECT_TRUE(ocupada);
}

// Keeps a small file system mounted for the test's lifetime.
class Montagem {
 public:
  explicit Montagem(const QString& ponto) : ponto_(QFile::encodeName(ponto)) {
    QDir().mkpath(ponto);
    montada_ = ::mount("tmpfs", ponto_.constData(), "tmpfs", 0, "size=64k") == 0;
  }
  ~Montagem() {
    if (montada_) ::umount2(ponto_.constData(), MNT_DETACH);
  }
  bool Montada() const { return montada_; }

 private:
  QByteArray ponto_;
  bool montada_ = false;
};

TEST_F(Inicio, ResetQueNaoConsegueMoverNadaApagaEPara) {
  CriarSqlitePuro(Banco());
  Escrever(pasta + QStringLiteral("config.ini"), "[Sistema]\nIntervalo=5\nNovidades=1\n");
  Escrever(pasta + QStringLiteral("log.png"), "logo");
  // A folder that is a mount point cannot be moved; the entries before it in the order of the move
  // (config.ini, data.crv, log.png) are moved first and must come back.
  Montagem montagem(pasta + QStringLiteral("z_montada"));
  if (!montagem.Montada()) GTEST_SKIP() << "sem permissão para montar tmpfs";
  Escrever(pasta + QStringLiteral("z_montada/dentro.txt"), "dentro");
  const auto antes = Arquivos(pasta);
  dt.d.respostas = {1};
  try {
    Iniciar();
    ADD_FAILURE() << "o início devia parar";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Nenhum dado foi apagado"))) << e.what();
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não foi possível mover os dados locais")))
        << e.what();
  }
  EXPECT_EQ(Arquivos(pasta), antes);
  EXPECT_EQ(Irmas(), QStringList{QStringLiteral("Ciranduvel")});
  EXPECT_FALSE(dtm->conec.Connected());
}

TEST_F(Inicio, BancoIlegivelPerguntaUmaVez) {
  struct Caso {
    int resposta;
    int codigoEsperado;  // -1: the start goes on
  } casos[] = {{2, 0}, {1, -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.resposta);
    SetUp();
    ASSERT_EQ(Iniciar(), -1);  // a database and a key
    Fechar();
    QByteArray lixo(8192, '\0');
    for (int i = 0; i < lixo.size(); ++i) lixo[i] = static_cast<char>((i * 131 + 7) % 251);
    Escrever(Banco(), lixo);
    dt.d.linhas.clear();
    dt.d.respostas = {c.resposta};
    EXPECT_EQ(Iniciar(), c.codigoEsperado);
    EXPECT_EQ(Confirmacoes(), 1);
    EXPECT_TRUE(PerguntouReset());
    EXPECT_FALSE(MostrouCancelamento());  // no cancellation message on this path
    if (c.codigoEsperado == 0) {
      EXPECT_EQ(Ler(Banco()), lixo);
      apoio::ConsumirTerminoPedido();
    } else {
      dtm->P(QStringLiteral("SELECT count(*) AS n FROM cv_meta"));
      EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("n")).AsInteger(), 1);
      EXPECT_EQ(Ler(Guardada() + QStringLiteral("/data.crv")), lixo);
      EXPECT_TRUE(QFile::exists(Guardada() + QStringLiteral("/config.ini")));
      EXPECT_EQ(apoio::LinhasDoLog().filter(QStringLiteral("erro_open: ")).filter(Guardada()).size(), 1);
    }
    Fechar();
  }
}

TEST_F(Inicio, ChaveIndisponivelNuncaETrocadaEPerguntaOReset) {
  ASSERT_EQ(Iniciar(), -1);
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 't', 0)"));
  Fechar();
  const QByteArray banco = Ler(Banco());

  // The computer's protection changed: the stored key can no longer be unprotected.
  Escrever(idMaquina, "ffeeddccbbaa99887766554433221100\n");
  const QString protegida = ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey"));
  ASSERT_TRUE(ChaveAtual().isEmpty());

  dt.d.respostas = {2};
  EXPECT_EQ(Iniciar(), 0);
  EXPECT_TRUE(PerguntouReset());
  EXPECT_TRUE(MostrouCancelamento());
  apoio::ConsumirTerminoPedido();
  EXPECT_EQ(ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey")), protegida);
  EXPECT_EQ(Ler(Banco()), banco);

  dt.d.linhas.clear();
  dt.d.respostas = {1};
  const auto antes = Arquivos(pasta);
  ASSERT_EQ(Iniciar(), -1);
  EXPECT_EQ(Confirmacoes(), 1);
  EXPECT_NE(ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey")), protegida);
  EXPECT_EQ(ChaveAtual().size(), 64);
  dtm->P(QStringLiteral("SELECT count(*) AS n FROM votacao"));
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("n")).AsInteger(), 0);
  Fechar();

  // The old database and the settings holding its key are kept as they were: when the computer's
  // protection comes back, they open again by hand.
  EXPECT_EQ(Arquivos(Guardada()), antes);
  Escrever(idMaquina, "00112233445566778899aabbccddeeff\n");
  const QString chaveAntiga = DesprotegerTexto(
      ValorIni(Guardada() + QStringLiteral("/config.ini"), QStringLiteral("Seguranca"), QStringLiteral("DBKey")),
      QString::fromLatin1(kEntropiaDBKey));
  EXPECT_EQ(ConsultarArquivo(Guardada() + QStringLiteral("/data.crv"), chaveAntiga, "SELECT titulo_votacao FROM votacao"),
            QStringLiteral("t"));
}

TEST_F(Inicio, ChaveMestraRecusadaParaSemPerguntarENadaApaga) {
  ASSERT_EQ(Iniciar(), -1);
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 't', 0)"));
  Fechar();
  const QByteArray banco = Ler(Banco());
  const QByteArray config = Ler(Config());

  // The master key file became readable by others: it is refused, but it is not lost.
  const QString mestra = protetor::PastaChaveMestra() + QStringLiteral("chave_mestra");
  ASSERT_TRUE(QFile::setPermissions(mestra, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
  dt.d.respostas = {1};
  EXPECT_THROW(Iniciar(), ErroBanco);
  EXPECT_EQ(Confirmacoes(), 0);
  EXPECT_EQ(Ler(Banco()), banco);
  EXPECT_EQ(Ler(Config()), config);

  // Put right, the same data opens again.
  ASSERT_TRUE(QFile::setPermissions(mestra, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  dtm.reset();
  ASSERT_EQ(Iniciar(), -1);
  dtm->P(QStringLiteral("SELECT count(*) AS n FROM votacao"));
  EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("n")).AsInteger(), 1);
}

TEST_F(Inicio, ChaveIndisponivelSemBancoFazChaveNova) {
  Escrever(Config(), "[Seguranca]\nDBKey=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEy\n");
  ASSERT_EQ(Iniciar(), -1);
  EXPECT_EQ(Confirmacoes(), 0);
  EXPECT_EQ(ChaveAtual().size(), 64);
}

// No key readable in the settings while a database is there: a new key would never open it, so the
// reset question comes (it keeps the old data aside) and "Não" leaves both files as they were.
TEST_F(Inicio, SemChaveLegivelComBancoPerguntaOResetENuncaGravaChaveNova) {
  ASSERT_EQ(Iniciar(), -1);
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 't', 0)"));
  Fechar();
  const QByteArray banco = Ler(Banco());
  const struct {
    const char* nome;
    QByteArray config;
  } casos[] = {
      {"sem a chave", "[Sistema]\nIntervalo=0\nNovidades=1\n"},
      {"chave vazia", "[Sistema]\nIntervalo=0\nNovidades=1\n[Seguranca]\nDBKey=\n"},
      {"sem o arquivo", QByteArray()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.config.isNull()) QFile::remove(Config());
    else Escrever(Config(), c.config);
    const QByteArray config = Ler(Config());
    dt.d.linhas.clear();
    dt.d.respostas = {2};
    EXPECT_EQ(Iniciar(), 0);
    apoio::ConsumirTerminoPedido();
    EXPECT_TRUE(PerguntouReset());
    EXPECT_TRUE(ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey")).isEmpty());
    EXPECT_EQ(Ler(Banco()), banco);
    if (!c.config.isNull()) {
      EXPECT_EQ(Ler(Config()), config);
    }
    Fechar();
  }
}

// A failed read of the settings is never "no key stored": for every read of a start, either the start
// completes or it stops with the message, and the settings and the database stay byte for byte; the
// next normal start opens the same database.
TEST_F(Inicio, LeituraQueFalhaNuncaTrocaAChaveEmNenhumPontoDoInicio) {
  ASSERT_EQ(Iniciar(), -1);
  dtm->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, cor) VALUES ('u', 't', 0)"));
  Fechar();
  FalharLeituraIni(0);
  ASSERT_EQ(Iniciar(), -1);
  const int leituras = LeiturasIni();
  Fechar();
  ASSERT_GE(leituras, 3);
  const QByteArray config = Ler(Config());
  const QByteArray banco = Ler(Banco());
  const QString chave = ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey"));

  int paradas = 0;
  for (int n = 1; n <= leituras; ++n) {
    SCOPED_TRACE(n);
    Escrever(Config(), config);
    Escrever(Banco(), banco);
    dt.d.linhas.clear();
    FalharLeituraIni(n);
    bool parou = false;
    try {
      EXPECT_EQ(Iniciar(), -1);
    } catch (const ErroLeituraIni& e) {
      parou = true;
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(kMensagemLeituraIni));
    }
    FalharLeituraIni(0);
    Fechar();
    EXPECT_EQ(Confirmacoes(), 0);
    if (parou) {
      ++paradas;
      EXPECT_EQ(Ler(Config()), config);
      EXPECT_EQ(Ler(Banco()), banco);
    }
    EXPECT_EQ(ValorIni(Config(), QStringLiteral("Seguranca"), QStringLiteral("DBKey")), chave);
    ASSERT_EQ(Iniciar(), -1);
    EXPECT_EQ(Confirmacoes(), 0);
    dtm->P(QStringLiteral("SELECT count(*) AS n FROM votacao"));
    EXPECT_EQ(dtm->Query.FieldByName(QStringLiteral("n")).AsInteger(), 1);
    Fechar();
  }
  EXPECT_GE(paradas, 1);  // the read of the key itself
}

// The single-instance lock is held by this test process; a real second process sees it held.
// A test program run again as a child (ExecutarEsteTesteNoFilho) that ends with _exit, as the children
// of the tests do, leaves its root folder inside this program's root, which this program removes at its
// end: nothing of it is left in the system's temporary folder.
constexpr const char* kVarArquivoDoFilho = "CIRANDUVEL_TESTE_RAIZ_DO_FILHO";

TEST(ApoioDeTesteFilho, Filho) {
  if (qEnvironmentVariableIsEmpty(kVarArquivoDoFilho)) GTEST_SKIP() << "executado só como processo filho";
  QFile f(qEnvironmentVariable(kVarArquivoDoFilho));
  if (f.open(QIODevice::WriteOnly)) f.write(QFile::encodeName(apoio::RaizTeste()));
  f.close();
  _exit(0);
}

TEST(ApoioDeTeste, ProgramaFilhoFazSuaRaizDentroDaDoPai) {
  const QString arquivo = apoio::NovaPasta(QStringLiteral("filho")) + QStringLiteral("/raiz");
  qputenv(kVarArquivoDoFilho, QFile::encodeName(arquivo));
  const pid_t pid = ::fork();
  if (pid == 0) apoio::ExecutarEsteTesteNoFilho("ApoioDeTesteFilho.Filho");
  qunsetenv(kVarArquivoDoFilho);
  int st = 0;
  ASSERT_TRUE(apoio::EsperarFilho(pid, &st));
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  const QString raizDoFilho = QFile::decodeName(Ler(arquivo));
  ASSERT_FALSE(raizDoFilho.isEmpty());
  EXPECT_TRUE(QFileInfo(raizDoFilho).isDir());
  if (!raizDoFilho.startsWith(apoio::RaizTeste() + QLatin1Char('/'))) {
    ADD_FAILURE() << "the child's folder is left behind: " << raizDoFilho.toStdString();
    if (QFileInfo(raizDoFilho).fileName().startsWith(QStringLiteral("Eleição de teste-")))
      QDir(raizDoFilho).removeRecursively();
  }
}

TEST(InstanciaUnica, OutroProcessoVeATravaOcupadaEDepoisLivre) {
  apoio::DialogosNoTeste dt;
  ASSERT_TRUE(InstanciaUnica());
  EXPECT_TRUE(InstanciaUnica());  // the same process asking again
  EXPECT_EQ(ArquivoInstancia(), QFileInfo(CalcularPastaDados()).canonicalFilePath() + QStringLiteral("/Ciranduvel.InstanceLock"));

  // In a forked child the inherited descriptor is dropped first, so the child asks as a stranger.
  auto filho = [] {
    const pid_t pid = fork();
    if (pid == 0) {
      apoio::DialogosGravados d;
      DefinirDialogos(&d);
      LiberarInstancia();
      const bool unica = InstanciaUnica();
      int codigo = unica ? 10 : 20;
      if (!unica && d.Contar(QStringLiteral("aviso")) == 1 &&
          d.linhas[0].textos == QStringList{QStringLiteral("ATENÇÃO"),
                                            QStringLiteral("O Ciranduvel já está aberto neste computador\n"
                                                           "Feche a outra instância antes de abrir novamente\n"
                                                           "Se estiver com problemas, reinicie o computador")})
        codigo = 21;
      _exit(codigo);
    }
    int st = 0;
    if (!apoio::EsperarFilho(pid, &st)) return -2;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  };
  EXPECT_EQ(filho(), 21);
  EXPECT_TRUE(InstanciaUnica());  // the child's attempt did not disturb ours
  LiberarInstancia();
  EXPECT_EQ(filho(), 10);
  EXPECT_TRUE(InstanciaUnica());
}

TEST_F(Inicio, OutraInstanciaAbertaMostraAvisoEEncerra) {
  LiberarInstancia();
  int canal[2];
  ASSERT_EQ(pipe(canal), 0);
  QDir().mkpath(pasta);
  const QString trava = pasta + QStringLiteral("Ciranduvel.InstanceLock");
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(canal[0]);
    const int fd = ::open(QFile::encodeName(trava).constData(), O_RDWR | O_CREAT, 0600);
    const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
    (void)!write(canal[1], &ok, 1);
    sleep(30);
    _exit(0);
  }
  ::close(canal[1]);
  char ok = 0;
  ASSERT_EQ(read(canal[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  EXPECT_EQ(Iniciar(), 0);
  EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("aviso"), QStringLiteral("O Ciranduvel já está aberto neste computador")));
  EXPECT_FALSE(QFile::exists(Banco()));
  apoio::ConsumirTerminoPedido();
  apoio::EncerrarFilho(pid);
  ::close(canal[0]);
  EXPECT_TRUE(InstanciaUnica());
}

// The lock belongs to the data folder: a second program on the same folder is refused whatever its
// runtime folder (also through a link to the folder), and a program on another folder runs beside it.
TEST(InstanciaUnica, UmaPorPastaDeDadosQualquerQueSejaAPastaDeExecucao) {
  apoio::DialogosNoTeste dt;
  LiberarInstancia();
  const QString xdg = apoio::NovoXdgData();
  ASSERT_TRUE(InstanciaUnica());
  const QString link = apoio::NovaPasta(QStringLiteral("ligacao")) + QStringLiteral("/dados");
  ASSERT_EQ(::symlink(QFile::encodeName(xdg).constData(), QFile::encodeName(link).constData()), 0);
  const QString outra = apoio::NovaPasta(QStringLiteral("outra"));

  // A forked child with its own environment asks as another program would: 10 alone, 21 warned.
  auto filho = [](const QString& dados, const QString& execucao) {
    const pid_t pid = fork();
    if (pid == 0) {
      apoio::DialogosGravados d;
      DefinirDialogos(&d);
      qputenv("XDG_DATA_HOME", dados.toUtf8());
      qputenv("XDG_RUNTIME_DIR", execucao.toUtf8());
      // The inherited lock is dropped first, without unlocking the parent's.
      LiberarInstancia();
      const bool unica = InstanciaUnica();
      _exit(unica ? 10 : (d.Mostrou(QStringLiteral("aviso"), QStringLiteral("já está aberto")) ? 21 : 20));
    }
    int st = 0;
    if (!apoio::EsperarFilho(pid, &st)) return -2;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  };
  const QString run2 = apoio::NovaPasta(QStringLiteral("run2"));
  EXPECT_EQ(filho(xdg, run2), 21);
  EXPECT_EQ(filho(link, run2), 21);
  EXPECT_EQ(filho(outra, run2), 10);
  EXPECT_EQ(filho(outra, qEnvironmentVariable("XDG_RUNTIME_DIR")), 10);
  LiberarInstancia();
  EXPECT_EQ(filho(xdg, run2), 10);
}

// A lock file that is a link (to a file or dangling) or a folder is refused: the start stops with one
// message and creates nothing.
TEST_F(Inicio, TravaQueNaoPodeSerTomadaParaComUmaMensagem) {
  LiberarInstancia();
  const QString trava = pasta + QStringLiteral("Ciranduvel.InstanceLock");
  const QString alvo = apoio::NovaPasta(QStringLiteral("alvo")) + QStringLiteral("/arquivo");
  Escrever(alvo, "alvo");
  const struct {
    const char* nome;
    std::function<void()> preparar;
  } casos[] = {
      {"link para arquivo", [&] { ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(trava).constData()), 0); }},
      {"link quebrado", [&] { ASSERT_EQ(::symlink("/nao/existe", QFile::encodeName(trava).constData()), 0); }},
      {"pasta", [&] { ASSERT_TRUE(QDir().mkpath(trava)); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QDir().mkpath(pasta);
    c.preparar();
    dt.d.linhas.clear();
    dtm = std::make_unique<TDtm>();
    EXPECT_FALSE(Protegido([&] { dtm->DataModuleCreate(); }, "DataModuleCreate"));
    EXPECT_EQ(dt.d.Contar(QStringLiteral("erro")), 1);
    EXPECT_TRUE(dt.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Não foi possível verificar se o Ciranduvel é o único aberto")));
    EXPECT_TRUE(ArquivoInstancia().isEmpty());
    EXPECT_FALSE(QFile::exists(Banco()));
    EXPECT_FALSE(QFile::exists(Config()));
    EXPECT_EQ(Ler(alvo), QByteArray("alvo"));
    Fechar();
    if (QFileInfo(trava).isDir()) QDir(trava).removeRecursively();
    else QFile::remove(trava);
  }
  // Put right, the start goes on.
  EXPECT_EQ(Iniciar(), -1);
}

TEST(ApagarPastaRecursiva, EsvaziaSoAPastaDeDadosSemSeguirLinks) {
  const QString fora = apoio::NovaPasta(QStringLiteral("fora"));
  Escrever(fora + QStringLiteral("/precioso.txt"), "fica");
  const QString dados = apoio::NovaPasta(QStringLiteral("dados")) + QStringLiteral("/");
  Escrever(dados + QStringLiteral("config.ini"), "x");
  Escrever(dados + QStringLiteral(".oculto"), "x");
  Escrever(dados + QStringLiteral("sub/interno/arquivo.txt"), "x");
  ASSERT_TRUE(QFile::link(fora, dados + QStringLiteral("link_pasta")));
  ASSERT_TRUE(QFile::link(fora + QStringLiteral("/precioso.txt"), dados + QStringLiteral("sub/link_arquivo")));

  const QString antes = PastaDados;
  PastaDados = dados;
  ApagarPastaRecursiva(fora);  // not the data folder: refused
  EXPECT_TRUE(QFile::exists(fora + QStringLiteral("/precioso.txt")));
  ApagarPastaRecursiva(dados);
  PastaDados = antes;

  EXPECT_TRUE(QDir(dados).exists());
  EXPECT_TRUE(QDir(dados).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(Ler(fora + QStringLiteral("/precioso.txt")), QByteArray("fica"));
}

TEST_F(Inicio, ChaveQueNaoPodeSerGuardadaNaoCriaBanco) {
  // A database under a key that is not kept could never be opened again: none is made.
  const QByteArray estado = qgetenv("XDG_STATE_HOME");
  struct Caso {
    const char* nome;
    std::function<void(Inicio&)> estragar;
    bool leituraFalha;  // the settings cannot even be read: the start stops with its own message
  } casos[] = {
      {"protecao falha",
       [](Inicio&) {
         const QString arquivo = apoio::NovaPasta(QStringLiteral("estado")) + QStringLiteral("/arquivo");
         Escrever(arquivo, "não é pasta");
         qputenv("XDG_STATE_HOME", arquivo.toUtf8());
       },
       false},
      {"config nao grava",
       [](Inicio& t) {
         // A read-only settings file: read, never replaced.
         Escrever(t.Config(), "[Sistema]\n");
         ASSERT_TRUE(QFile::setPermissions(t.Config(), QFileDevice::ReadOwner));
       },
       false},
      {"config ilegivel", [](Inicio& t) { QDir().mkpath(t.Config()); }, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    SetUp();
    c.estragar(*this);
    if (c.leituraFalha) {
      EXPECT_THROW(Iniciar(), ErroLeituraIni);
    } else {
      EXPECT_THROW(Iniciar(), ErroBanco);
    }
    EXPECT_FALSE(QFile::exists(Banco()));
    qputenv("XDG_STATE_HOME", estado);
    Fechar();
  }
}

TEST(ApagarPastaRecursiva, PreservaATravaDeInstanciaNaPastaDeDados) {
  apoio::DialogosNoTeste dt;
  LiberarInstancia();
  const QByteArray run = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  qunsetenv("XDG_RUNTIME_DIR");
  const QString xdg = apoio::NovoXdgData();
  ASSERT_TRUE(InstanciaUnica());
  const QString antes = PastaDados;
  PastaDados = xdg + QStringLiteral("/Ciranduvel/");
  EXPECT_EQ(ArquivoInstancia(), PastaDados + QStringLiteral("Ciranduvel.InstanceLock"));
  Escrever(PastaDados + QStringLiteral("data.crv"), "x");
  ApagarPastaRecursiva(PastaDados);
  EXPECT_FALSE(QFile::exists(PastaDados + QStringLiteral("data.crv")));
  EXPECT_TRUE(QFile::exists(ArquivoInstancia()));
  PastaDados = antes;
  LiberarInstancia();
  qputenv("XDG_RUNTIME_DIR", run);
  qputenv("XDG_DATA_HOME", data);
  EXPECT_TRUE(InstanciaUnica());
}

TEST(ApagarPastaRecursiva, RecusaPastaDeDadosQueELink) {
  const QString fora = apoio::NovaPasta(QStringLiteral("fora"));
  Escrever(fora + QStringLiteral("/precioso.txt"), "fica");
  const QString link = apoio::NovaPasta(QStringLiteral("base")) + QStringLiteral("/Ciranduvel");
  ASSERT_TRUE(QFile::link(fora, link));
  const QString antes = PastaDados;
  PastaDados = link + QStringLiteral("/");
  ApagarPastaRecursiva(PastaDados);
  PastaDados = antes;
  EXPECT_TRUE(QFile::exists(fora + QStringLiteral("/precioso.txt")));
}

}  // namespace

namespace {

TEST(ApagarPastaRecursiva, SoCopiasGuardadasPeloNomeAoLadoDaPastaDeDados) {
  const QString base = apoio::NovaPasta(QStringLiteral("base"));
  const QString outra = apoio::NovaPasta(QStringLiteral("outra"));
  const struct {
    QString pasta;
    bool apaga;
  } casos[] = {
      {base + QStringLiteral("/Ciranduvel.anterior-20260310-120000"), true},
      {base + QStringLiteral("/Ciranduvel.anterior-20260310-120000-2"), true},
      {base + QStringLiteral("/Ciranduvel.anterior-20260310-120000-17"), true},
      {base + QStringLiteral("/Ciranduvel.anterior-20260310-1200"), false},
      {base + QStringLiteral("/Ciranduvel.anterior-20260310-120000-0"), false},
      {base + QStringLiteral("/Ciranduvel.anterior-x"), false},
      {base + QStringLiteral("/Ciranduvel.anterior-20260310-120000.bak"), false},
      {base + QStringLiteral("/Outro.anterior-20260310-120000"), false},
      {outra + QStringLiteral("/Ciranduvel.anterior-20260310-120000"), false},  // not beside the data folder
      {base + QStringLiteral("/Ciranduvel/Ciranduvel.anterior-20260310-120000"), false},
  };
  const QString antes = PastaDados;
  PastaDados = base + QStringLiteral("/Ciranduvel/");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pasta.toStdString());
    Escrever(c.pasta + QStringLiteral("/sub/a.txt"), "x");
    EXPECT_EQ(ApagarPastaRecursiva(c.pasta, true), c.apaga);
    EXPECT_EQ(QFileInfo::exists(c.pasta), !c.apaga);
    EXPECT_EQ(QFile::exists(c.pasta + QStringLiteral("/sub/a.txt")), !c.apaga);
  }
  // A link of that name is refused; what it points at stays.
  ASSERT_TRUE(QFile::link(outra, base + QStringLiteral("/Ciranduvel.anterior-20260311-080000")));
  Escrever(outra + QStringLiteral("/precioso.txt"), "fica");
  EXPECT_FALSE(ApagarPastaRecursiva(base + QStringLiteral("/Ciranduvel.anterior-20260311-080000"), true));
  EXPECT_EQ(Ler(outra + QStringLiteral("/precioso.txt")), QByteArray("fica"));
  PastaDados = antes;
}

}  // namespace
