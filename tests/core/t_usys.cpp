/*
 * Tests the system helpers: new identifiers, the grid's column-aware comparison, PNG header
 * checks, handing paths and web addresses to a replaceable URL opener, two-step deletion of the
 * local data folder, monitor figures, and the log lines written when an open is refused or fails.
 * The Abrir and ApagarDados fixtures change global state in SetUp and restore it in TearDown: the
 * opener set with DefinirAbridorUrl, and the PastaDados path. Tests that read the log first create
 * a TDtm and assign it to the global Dtm, then reset it and clear the pointer at the end.
 * ApagarDadosLocais only marks the folder; ConcluirApagarDadosLocais does the removal.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "core/udat.h"
#include "core/ulog.h"
#include "core/upastas.h"
#include "core/usys.h"
#include "support/abridor_falso.h"
#include "support/apoio.h"

// Two calls are made so the test checks both the lowercase 8-4-4-4-12 hex layout and that two
// calls in a row give different values.
TEST(NovoUuid, TrintaESeisMinusculasComQuatroHifens) {
  const QString a = NovoUuid();
  const QString b = NovoUuid();
  EXPECT_EQ(a.size(), 36);
  EXPECT_EQ(a.count(QLatin1Char('-')), 4);
  EXPECT_EQ(a, a.toLower());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                  .match(a)
                  .hasMatch());
  EXPECT_NE(a, b);
}

TEST(ComparacaoDaGrade, RegrasNaOrdemCerta) {
  // Each case gives two texts, a Tag and a column, and the expected sign of CompararTextosGrade.
  const struct {
    const char* a;
    const char* b;
    // Tag and column together choose how the texts are read, as TipoColunaGrade reports: 1 for
    // date-and-time, 2 for integer, 0 for text.
    int tag;
    int coluna;
    // Expected sign: -1 when a sorts first, 0 when equal, 1 when a sorts after.
    int sinal;
  } casos[] = {
      // whole numbers by value, before anything else
      {"100", "20", 3, 0, 1},
      {"-5", "3", 0, 0, -1},
      {" 7 ", "7", 0, 0, 0},
      {"9223372036854775807", "9223372036854775806", 0, 0, 1},
      // dates day/month/year
      {"02/03/2025", "10/01/2025", 1, 2, 1},
      {"02/03/2025", "10/01/2025", 0, 0, 1},
      {"31/12/2024", "01/01/2025", 3, 0, -1},
      // date-and-time column (Tag 1, column 2): an unreadable value counts as 0
      {"10/01/2025 08:30", "10/01/2025 08:05", 1, 2, 1},
      {"", "10/01/2025", 1, 2, -1},
      {"x", "", 1, 2, 0},
      // the same texts outside the typed column compare as text
      {"10/01/2025 08:30", "10/01/2025 08:05", 3, 2, 1},
      {"", "10/01/2025", 3, 2, -1},
      // integer columns (Tag 1 col 3, Tag 2 col 1, Tag 4 col 1): unreadable = 0
      {"—", "5", 1, 3, -1},
      {"—", "0", 2, 1, 0},
      {"abc", "-1", 4, 1, 1},
      {"—", "5", 3, 1, -1},  // TabEleitor has no typed column: text, signs before digits
      // text in Portuguese order, case ignored
      {"A10", "a2", 3, 0, -1},
      {"abc", "ABC", 3, 0, 0},
      {"Ana", "ana maria", 3, 0, -1},
      {"Érica", "Zeca", 3, 0, -1},  // accented letters sort with their base letter
      {"álvaro", "Zélia", 3, 0, -1},
      {"Élida", "elida", 3, 0, 1},  // the accent counts after the base letters
      {"Ávila", "avila", 3, 0, 1},
      {"ÉLIDA", "élida", 3, 0, 0},  // case alone does not
      {"Çarol", "Daniel", 3, 0, -1},
      {"_x", "ax", 3, 0, -1},       // signs before letters
  };
  for (const auto& c : casos) {
    const int r = CompararTextosGrade(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.tag, c.coluna);
    // (r > 0) - (r < 0) reduces any result to -1, 0 or 1, so only the sign is checked. For
    // example, r = 17 gives 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sinal) << c.a << " vs " << c.b << " tag " << c.tag << " col " << c.coluna;
  }
}

// Among the pairs checked, Tag 1 column 2 is date-and-time, and Tag 1 column 3, Tag 2 column 1 and
// Tag 4 column 1 are integer. Tag 1 column 1, Tag 3 and Tag 0 fall back to text.
TEST(ComparacaoDaGrade, ColunasTipadasPorTag) {
  EXPECT_EQ(TipoColunaGrade(1, 2), 1);
  EXPECT_EQ(TipoColunaGrade(1, 3), 2);
  EXPECT_EQ(TipoColunaGrade(1, 1), 0);
  EXPECT_EQ(TipoColunaGrade(2, 1), 2);
  EXPECT_EQ(TipoColunaGrade(4, 1), 2);
  EXPECT_EQ(TipoColunaGrade(3, 1), 0);
  EXPECT_EQ(TipoColunaGrade(0, 2), 0);
}

// StreamEhPng has a byte-array form and a device form. The device form must leave the read
// position where it was, so a caller can check a stream and then read it.
TEST(StreamEhPng, AssinaturaEPosicaoPreservada) {
  const QByteArray png = QByteArray::fromHex("89504E470D0A1A0A") + QByteArray("resto");
  EXPECT_TRUE(StreamEhPng(png));
  // A header one byte short is rejected, so the check needs the whole signature and does not
  // accept a prefix.
  EXPECT_FALSE(StreamEhPng(QByteArray::fromHex("89504E470D0A1A")));  // 7 bytes
  EXPECT_FALSE(StreamEhPng(QByteArray("GIF89a..")));
  // A null device gives false.
  EXPECT_FALSE(StreamEhPng(static_cast<QIODevice*>(nullptr)));

  QByteArray dados = png;
  QBuffer buf(&dados);
  buf.open(QIODevice::ReadOnly);
  // The position starts mid-header, yet the check succeeds and the position is still 5 afterwards.
  // So the device form reads from the start and then seeks back.
  buf.seek(5);
  EXPECT_TRUE(StreamEhPng(&buf));
  EXPECT_EQ(buf.pos(), 5);
}

// Replaces the URL opener with a lambda that records each address and reports success, so tests
// see what would be opened without launching anything.
class Abrir : public ::testing::Test {
 protected:
  void SetUp() override {
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos.push_back(u);
      return true;
    });
  }
  // nullptr restores the default opener. The recording lambda captures this fixture, so it must
  // not outlive the test.
  void TearDown() override { DefinirAbridorUrl(nullptr); }
  // Addresses received by the opener, in call order.
  std::vector<QUrl> abertos;
};

TEST_F(Abrir, SoArquivosExistentesEEnderecosDaWeb) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("abrir"));
  const QString arquivo = pasta + QStringLiteral("/doc.pdf");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  // Accepted targets are http and https addresses, an existing file and an existing folder. Local
  // paths reach the opener as QUrl::fromLocalFile URLs.
  EXPECT_TRUE(AbrirNoWindows(QStringLiteral("https://exemplo.org/ajuda/urna")));
  EXPECT_TRUE(AbrirNoWindows(QStringLiteral("http://exemplo.org")));
  EXPECT_TRUE(AbrirNoWindows(arquivo));
  EXPECT_TRUE(AbrirNoWindows(pasta));
  ASSERT_EQ(abertos.size(), 4u);
  EXPECT_EQ(abertos[0].toString(), QStringLiteral("https://exemplo.org/ajuda/urna"));
  EXPECT_EQ(abertos[2], QUrl::fromLocalFile(arquivo));
  EXPECT_EQ(abertos[3], QUrl::fromLocalFile(pasta));

  // Refused targets: empty text, schemes other than http and https, a file URL to a missing path,
  // a missing local path, an address with no host, and text starting with a dash.
  const char* recusados[] = {"",
                             "javascript:alert(1)",
                             "file:///etc/nao-existe-aqui",
                             "ftp://exemplo.org/x",
                             "mailto:a@b.c",
                             "smb://servidor/pasta",
                             "/caminho/que/nao/existe.pdf",
                             "https://",
                             "--help"};
  for (const char* r : recusados) EXPECT_FALSE(AbrirNoWindows(QString::fromUtf8(r))) << r;
  // The count is still 4, so no refused target reached the opener.
  EXPECT_EQ(abertos.size(), 4u);
}

class ApagarDados : public ::testing::Test {
 protected:
  // Points the global PastaDados at a fresh folder under a new XDG data home and fills it with a
  // top-level file and a file in a subfolder. The previous value is kept in salvo_.
  void SetUp() override {
    salvo_ = PastaDados;
    apoio::NovoXdgData();
    // Names are appended without a separator, so the computed folder path is expected to end with
    // a slash.
    PastaDados = CalcularPastaDados();
    QDir().mkpath(PastaDados + QStringLiteral("sub"));
    Escrever(PastaDados + QStringLiteral("config.ini"));
    Escrever(PastaDados + QStringLiteral("sub/log.png"));
  }
  void TearDown() override {
    // Clears any mark left by the test before the original path comes back.
    CancelarApagarDadosLocais();
    PastaDados = salvo_;
  }
  // Removes one trailing slash so the path names the folder itself. QFile::link and
  // QFileInfo::path need that form.
  static QString SemBarra(QString p) {
    if (p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
  }
  // ASSERT_TRUE in a void helper only leaves the helper, so the calling test continues if the file
  // cannot be created.
  static void Escrever(const QString& p) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  QString salvo_;
};

// Concluir returns false when nothing was marked. After marking, the files stay in place until
// Concluir runs, which removes the folder and clears the pending flag.
TEST_F(ApagarDados, SoApagaNoFimEApenasAPastaDeDados) {
  EXPECT_FALSE(ConcluirApagarDadosLocais());  // nothing marked
  ApagarDadosLocais();
  EXPECT_TRUE(ApagarDadosLocaisPendente());
  EXPECT_TRUE(QFileInfo::exists(PastaDados + QStringLiteral("config.ini")));  // only marked
  EXPECT_TRUE(ConcluirApagarDadosLocais());
  EXPECT_FALSE(QFileInfo::exists(PastaDados));
  EXPECT_FALSE(ApagarDadosLocaisPendente());
}

// A link inside the data folder points to an outside folder. Deletion removes the link, but the
// outside file survives, so removal does not descend into link targets.
TEST_F(ApagarDados, NaoSegueLinksSimbolicos) {
  const QString fora = apoio::NovaPasta(QStringLiteral("fora"));
  Escrever(fora + QStringLiteral("/importante.txt"));
  ASSERT_TRUE(QFile::link(fora, PastaDados + QStringLiteral("link")));
  ApagarDadosLocais();
  EXPECT_TRUE(ConcluirApagarDadosLocais());
  EXPECT_FALSE(QFileInfo::exists(PastaDados));
  EXPECT_TRUE(QFileInfo::exists(fora + QStringLiteral("/importante.txt")));
}

TEST_F(ApagarDados, RecusaOutraPasta) {
  const QString outra = apoio::NovaPasta(QStringLiteral("Ciranduvel"));
  Escrever(outra + QStringLiteral("/a.txt"));
  const QString dados = PastaDados;

  // Concluir returns false for another folder, an empty path, the root and the home folder, and
  // none of their files is touched.
  for (const QString& alvo : {outra + QLatin1Char('/'), QString(), QStringLiteral("/"), QDir::homePath() + QLatin1Char('/')}) {
    PastaDados = alvo;
    ApagarDadosLocais();
    EXPECT_FALSE(ConcluirApagarDadosLocais()) << qPrintable(alvo);
  }
  EXPECT_TRUE(QFileInfo::exists(outra + QStringLiteral("/a.txt")));
  EXPECT_TRUE(QFileInfo::exists(dados + QStringLiteral("config.ini")));

  // The data folder itself being a link is refused too.
  PastaDados = dados;
  // The real folder is removed first so a link can take its path.
  QDir(dados).removeRecursively();
  ASSERT_TRUE(QFile::link(outra, SemBarra(dados)));
  ApagarDadosLocais();
  EXPECT_FALSE(ConcluirApagarDadosLocais());
  EXPECT_TRUE(QFileInfo::exists(outra + QStringLiteral("/a.txt")));
}

// Sibling folders named after the data folder plus ".anterior-" and a timestamp, with or without a
// numeric suffix, are removed along with it. Other suffixes and other names stay, and so do a link
// and a plain file that have the timestamp form.
TEST_F(ApagarDados, LevaAsCopiasGuardadasPeloNomeSo) {
  // The folder that holds the data folder, with a trailing slash.
  const QString base = QFileInfo(SemBarra(PastaDados)).path() + QLatin1Char('/');
  const QString fora = apoio::NovaPasta(QStringLiteral("fora"));
  Escrever(fora + QStringLiteral("/importante.txt"));
  const QStringList vao{QStringLiteral("Ciranduvel.anterior-20260310-120000"),
                        QStringLiteral("Ciranduvel.anterior-20260310-120000-2")};
  const QStringList ficam{QStringLiteral("Ciranduvel.anterior-velho"), QStringLiteral("Ciranduvel.bak"),
                          QStringLiteral("Outro")};
  for (const QString& n : vao + ficam) {
    ASSERT_TRUE(QDir().mkpath(base + n + QStringLiteral("/sub")));
    Escrever(base + n + QStringLiteral("/sub/a.txt"));
  }
  // Links of that name form are left alone, and so is what they point at.
  ASSERT_TRUE(QFile::link(fora, base + QStringLiteral("Ciranduvel.anterior-20260311-080000")));
  Escrever(base + QStringLiteral("Ciranduvel.anterior-20260312-080000"));  // a file of that name
  ApagarDadosLocais();
  EXPECT_TRUE(ConcluirApagarDadosLocais());
  EXPECT_FALSE(QFileInfo::exists(PastaDados));
  for (const QString& n : vao) EXPECT_FALSE(QFileInfo::exists(base + n)) << qPrintable(n);
  for (const QString& n : ficam) EXPECT_TRUE(QFileInfo::exists(base + n + QStringLiteral("/sub/a.txt"))) << qPrintable(n);
  EXPECT_TRUE(QFileInfo(base + QStringLiteral("Ciranduvel.anterior-20260311-080000")).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("Ciranduvel.anterior-20260312-080000")));
  EXPECT_TRUE(QFileInfo::exists(fora + QStringLiteral("/importante.txt")));
}

TEST(Tela, FigurasDoMonitor) {
  // Under the offscreen platform, the test expects a 100% scale.
  EXPECT_EQ(EscalaTelaPercentual(), 100);  // the offscreen screen: 96 DPI, no scaling
  int w = 0, h = 0;
  // A null monitor argument gives the usable area of the primary screen, which must match its
  // availableGeometry.
  EXPECT_TRUE(AreaUtilDoMonitor(nullptr, w, h));
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(w, r.width());
  EXPECT_EQ(h, r.height());
}

TEST(AbrirRegistro, RecusaFicaNoLog) {
  apoio::DialogosNoTeste dt;
  apoio::NovoXdgData();
  auto dtm = std::make_unique<TDtm>();
  Dtm = dtm.get();
  dtm->DataModuleCreate();
  // log_local is emptied so the counts below see only this test's lines.
  dtm->E(QStringLiteral("DELETE FROM log_local"));
  // An opener that always fails, so the web address is accepted and then logged as a failure.
  DefinirAbridorUrl([](const QUrl&) { return false; });

  EXPECT_FALSE(AbrirNoWindows(QStringLiteral("javascript:alert(1)")));
  EXPECT_FALSE(AbrirNoWindows(QStringLiteral("https://exemplo.org")));  // handed over, but the opener failed
  QStringList l;
  ListarLogs(2, 2, 0, true, l);
  // Each event appears once, with the target after "alvo=".
  EXPECT_EQ(l.filter(QStringLiteral("sys.abrir_recusado | alvo=javascript:alert(1)")).size(), 1)
      << qPrintable(l.join(QLatin1Char('\n')));
  EXPECT_EQ(l.filter(QStringLiteral("sys.abrir_falha | alvo=https://exemplo.org")).size(), 1);

  // Restores the default opener and destroys the module before Dtm is cleared for later tests.
  DefinirAbridorUrl(nullptr);
  dtm.reset();
  Dtm = nullptr;
}

// The desktop's own opener (xdg-open, here a stand-in first on PATH): its answer is waited for a few
// seconds at most, with the program's events still running; an opener that fails is told at once, one
// that does not answer (it shows a program it waits for, or a message of its own) is left to go on, and
// what it says later is only logged.
TEST(AbrirNaArea, RespostaDoAbridorLogoOuDesistindoDeEsperar) {
  // dt.d.linhas must stay empty in every case below, which matches "nothing shown".
  apoio::DialogosNoTeste dt;
  apoio::NovoXdgData();
  auto dtm = std::make_unique<TDtm>();
  Dtm = dtm.get();
  dtm->DataModuleCreate();
  const QString pasta = apoio::NovaPasta(QStringLiteral("abrir area"));
  // A name with spaces and dots checks that the path reaches the opener as one encoded file URL.
  const QString arquivo = pasta + QStringLiteral("/Ata 05.03.2026.pdf");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Each case gives the script body for TAbridorFalso, the expected result, the allowed elapsed
  // milliseconds and the one event expected in the log.
  const struct {
    const char* caso;
    const char* corpo;
    bool abriu;
    qint64 minimoMs, maximoMs;
    const char* registro;  // the only event logged, once; empty: none
  } casos[] = {
      {"abre", "exit 0", true, 0, 2000, ""},
      {"nenhum programa", "exit 3", false, 0, 2000, "sys.abrir_falha | "},
      {"não responde", "exec sleep 30", true, 2900, 4500, "sys.abrir_falha_tardia | "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The log and captured lines are cleared per case, so each count covers one case.
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    dt.d.linhas.clear();
    apoio::TAbridorFalso abridor(QString::fromUtf8(c.corpo));
    int batidas = 0;  // the program's timers run while it waits
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&batidas] { ++batidas; });
    relogio.start(50);
    QElapsedTimer t;
    t.start();
    // With "exec sleep 30", the call gives up waiting and returns true after roughly three
    // seconds, inside the 2900 to 4500 ms bounds.
    EXPECT_EQ(AbrirNoWindows(arquivo), c.abriu);
    const qint64 ms = t.elapsed();
    relogio.stop();
    EXPECT_GE(ms, c.minimoMs);
    EXPECT_LE(ms, c.maximoMs);
    // For waits of a second or more, at least half the 50 ms ticks must have fired. For example,
    // 3000 ms needs 3000 / 50 / 2 = 30 ticks, which requires events to run during the wait.
    if (ms >= 1000) {
      EXPECT_GE(batidas, static_cast<int>(ms / 50 / 2)) << "no freeze while it waits";
    }
    // The opener gets exactly one argument: the file's percent-encoded file URL.
    EXPECT_EQ(abridor.Pedidos(), QStringList{QString::fromLatin1(QUrl::fromLocalFile(arquivo).toEncoded())});
    abridor.Encerrar();  // the one that gave no answer fails now: logged, nothing shown
    QStringList l;
    ListarLogs(2, 2, 0, true, l);
    const QString registro = QString::fromUtf8(c.registro);
    // Exactly one sys.abrir line when an event is expected and none otherwise. So a quick success
    // logs nothing, and a late failure is not also logged as an immediate one.
    EXPECT_EQ(l.filter(QStringLiteral("sys.abrir")).size(), registro.isEmpty() ? 0 : 1) << qPrintable(l.join(QLatin1Char('\n')));
    if (!registro.isEmpty()) {
      EXPECT_EQ(l.filter(registro).size(), 1) << qPrintable(l.join(QLatin1Char('\n')));
    }
    EXPECT_EQ(dt.d.linhas.size(), 0u);
  }
  // A web address goes to it whole.
  {
    apoio::TAbridorFalso abridor(QStringLiteral("exit 0"));
    EXPECT_TRUE(AbrirNoWindows(QStringLiteral("https://exemplo.org/ajuda?a=1&b=2")));
    // A query string with "&" reaches the opener whole, as one argument.
    EXPECT_EQ(abridor.Pedidos(), QStringList{QStringLiteral("https://exemplo.org/ajuda?a=1&b=2")});
  }
  dtm.reset();
  Dtm = nullptr;
}
