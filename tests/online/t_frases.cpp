// Tip phrases: keys, the cut, the pool, the picking and its rotation, the phrase of the start-up box,
// and the synchronisation of the extra list with a local service.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "core/uini.h"
#include "core/upastas.h"
#include "core/urelogio.h"
#include "online/ufrases.h"
#include "support/apoio.h"
#include "support/apoio_online.h"

using apoio::kPing;
using apoio::Resposta;
using apoio::TRespostaTeste;

namespace {

// The phrase list path on the local service. PedidosPara counts requests to it.
const std::string kFrases = "/wp-json/ciranduvel/v1/frases";
// The text form LastSync is stored in. Agora() uses it to build the expected values.
const char kFormato[] = "yyyy-MM-dd HH:mm:ss";

QString Ini(const char* chave) { return LerIni(QStringLiteral("Frases"), QString::fromLatin1(chave), QString()); }
void GravarFrases(const char* chave, const QString& v) { GravarIni(QStringLiteral("Frases"), QString::fromLatin1(chave), v); }

QByteArray LerArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EscreverArquivo(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dados);
}

// Returns the keys of the phrases, sorted, since the used keys are compared as a sorted list.
QStringList Chaves(const QStringList& frases) {
  QStringList r;
  for (const QString& f : frases) r << ChaveFrase(f);
  r.sort();
  return r;
}

// The key is djb2 over the UTF-8 bytes of the trimmed phrase, as eight lowercase hex digits. For
// "a", 5381 * 33 + 97 = 177670, which is 0x2b606, giving "0002b606". The long phrase goes past 32
// bits and is taken modulo 2^32.
TEST(Frases, ChaveDjb2EmHexadecimalMinusculo) {
  const struct {
    QString frase;
    const char* chave;
  } casos[] = {
      {QString(), "00001505"},
      {QStringLiteral("a"), "0002b606"},
      {QStringLiteral("  a \t"), "0002b606"},  // the trimmed phrase
      {QStringLiteral("abc"), "0b885c8b"},
      {QStringLiteral("ã"), "0059840b"},  // the UTF-8 bytes, not the character
      {QStringLiteral("DICA: antes de iniciar, confira se os cargos estão na ordem correta."), "34598d5f"},
      {QStringLiteral("DIVULGAÇÃO: quando postar, use #ciranduvel"), "b499aed4"},  // wraps modulo 2^32
  };
  for (const auto& c : casos) EXPECT_EQ(ChaveFrase(c.frase), QString::fromLatin1(c.chave)) << qPrintable(c.frase);
}

// The cut is counted in UTF-8 bytes and never splits a character. 278 a's plus "é" (2 bytes) is
// exactly 280 and stays. With 279 a's the "é" would reach 281 and is dropped. The 4-byte emoji
// stays after 276 a's (280) and is dropped after 277 (281).
TEST(Frases, CortarFraseNaBordaDos280Bytes) {
  const QString a279(279, QLatin1Char('a'));
  const struct {
    QString entrada;
    QString esperado;
  } casos[] = {
      {QStringLiteral("  dica  \n"), QStringLiteral("dica")},
      {QString(280, QLatin1Char('a')), QString(280, QLatin1Char('a'))},
      {QString(281, QLatin1Char('a')), QString(280, QLatin1Char('a'))},
      {QString(278, QLatin1Char('a')) + QStringLiteral("é"), QString(278, QLatin1Char('a')) + QStringLiteral("é")},
      {a279 + QStringLiteral("é"), a279},  // the 2-byte letter would end at byte 281: it goes whole
      {QString(277, QLatin1Char('a')) + QStringLiteral("😀"), QString(277, QLatin1Char('a'))},
      {QString(276, QLatin1Char('a')) + QStringLiteral("😀"), QString(276, QLatin1Char('a')) + QStringLiteral("😀")},
      {QStringLiteral("   "), QString()},
  };
  for (const auto& c : casos) {
    const QString r = CortarFrase(c.entrada);
    EXPECT_EQ(r, c.esperado);
    EXPECT_LE(r.toUtf8().size(), 280);
  }
  // An empty phrase, or one that starts with "#", is not usable. A "#" further in is fine.
  EXPECT_FALSE(FraseUsavel(QString()));
  EXPECT_FALSE(FraseUsavel(QStringLiteral("#ciranduvel")));
  EXPECT_TRUE(FraseUsavel(QStringLiteral("use #ciranduvel")));
}

class FrasesPasta : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("TZ", "America/Sao_Paulo");
    apoio::NovoBanco(dtm);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
  }
  void TearDown() override { apoio::FecharBanco(dtm); }
  QString Extra() const { return PastaDados + QStringLiteral("frases_extra.txt"); }
  // Temporary files of the writer left in the data folder.
  QStringList TemporariosDaPasta() const {
    return QDir(PastaDados).entryList({QStringLiteral(".crv-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
  }
  std::unique_ptr<TDtm> dtm;
};

// The extra phrases go through the one whole-file writer as a file of the data folder: 0600 under the
// usual umask and after someone opened it to others, a link of its name replaced by the file (what it
// pointed to left as it was), a "frases_extra.txt.tmp" that is not the writer's left alone, no
// temporary left, and a failure told in words.
TEST_F(FrasesPasta, GravarFrasesExtraPeloGravadorUnico) {
  // With umask 022 a new file would get 0644. The checks show the writer still gives 0600, and
  // again after the file was opened to others with chmod 0644.
  const mode_t mascara = ::umask(022);
  auto modo = [&] {
    struct stat st {};
    return ::lstat(QFile::encodeName(Extra()).constData(), &st) == 0 ? (st.st_mode & 0777) : 0u;
  };
  const QString fora = apoio::NovaPasta(QStringLiteral("fora")) + QStringLiteral("/alheio.txt");
  EscreverArquivo(fora, "alheio");
  EscreverArquivo(Extra() + QStringLiteral(".tmp"), "não é do gravador");
  GravarFrasesExtra(Extra(), {QStringLiteral("Dica A"), QStringLiteral("Dica\nB")});
  EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica A\nDica B\n"));
  EXPECT_EQ(modo(), 0600u);
  ASSERT_EQ(::chmod(QFile::encodeName(Extra()).constData(), 0644), 0);
  GravarFrasesExtra(Extra(), {QStringLiteral("Dica C")});
  EXPECT_EQ(modo(), 0600u);
  ASSERT_TRUE(QFile::remove(Extra()));
  // Extra() is made a symbolic link to a file outside the folder. Writing must replace the link
  // with a plain file and leave "alheio.txt" as it was.
  ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(Extra()).constData()), 0);
  GravarFrasesExtra(Extra(), {QStringLiteral("Dica D")});
  EXPECT_FALSE(QFileInfo(Extra()).isSymLink());
  EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica D\n"));
  EXPECT_EQ(modo(), 0600u);
  EXPECT_EQ(LerArquivo(fora), QByteArray("alheio"));
  EXPECT_EQ(LerArquivo(Extra() + QStringLiteral(".tmp")), QByteArray("não é do gravador"));
  EXPECT_TRUE(TemporariosDaPasta().isEmpty());
  // A missing parent folder throws runtime_error with the message "a pasta não existe", and the
  // file written before stays as it was.
  try {
    GravarFrasesExtra(PastaDados + QStringLiteral("nao/existe.txt"), {QStringLiteral("Dica")});
    ADD_FAILURE() << "a missing folder must fail";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("a pasta não existe"));
  }
  EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica D\n"));
  ::umask(mascara);
}

TEST_F(FrasesPasta, MontarFrasesJuntaEmbutidasEExtrasSemRepetir) {
  // No extra file: the eight built-in phrases, in their order.
  EXPECT_EQ(MontarFrases(), FrasesEmbutidas());
  EXPECT_EQ(FrasesEmbutidas().size(), 8);
  EXPECT_EQ(ArquivoFrasesExtra(), Extra());

  // Kept: "Nova dica do serviço" and "Outra dica". Dropped: the copy of built-in phrase 2 (it
  // differs only in blanks), the "#" line, blank lines, and the second "Nova dica" (same key once
  // trimmed). CRLF endings are trimmed away.
  EscreverArquivo(Extra(), QByteArray("  ") + FrasesEmbutidas().at(2).toUtf8() + "\t \r\n"  // blanks only differ
                               "# uma linha de comentário\n"
                               "\n   \n"
                               "Nova dica do serviço\r\n"
                               "  Nova dica do serviço\n"  // same key once trimmed
                               "Outra dica\n");
  QStringList esperado = FrasesEmbutidas();
  esperado << QStringLiteral("Nova dica do serviço") << QStringLiteral("Outra dica");
  EXPECT_EQ(MontarFrases(), esperado);

  // At most 600: the built-in ones first, then the file's first lines.
  QByteArray muitas;
  for (int i = 0; i < 700; ++i) muitas += "Dica número " + QByteArray::number(i) + "\n";
  EscreverArquivo(Extra(), muitas);
  const QStringList pool = MontarFrases();
  ASSERT_EQ(pool.size(), 600);
  EXPECT_EQ(pool.at(8), QStringLiteral("Dica número 0"));
  EXPECT_EQ(pool.last(), QStringLiteral("Dica número 591"));

  // A file that cannot be read (here a folder) leaves the built-in phrases.
  QFile::remove(Extra());
  // A folder at the file's path cannot be read as a file, and the pool falls back to the built-in
  // phrases with no error.
  ASSERT_TRUE(QDir().mkpath(Extra()));
  EXPECT_EQ(MontarFrases(), FrasesEmbutidas());
}

TEST_F(FrasesPasta, UsadasSeparadasSoPorPontoEVirgula) {
  // Only ";" splits. Each part is trimmed, empty parts and repeats are dropped, and the rest is
  // sorted, so the inner space of "c d" stays.
  GravarFrases("Usadas", QStringLiteral(" b ; a;;a; c d ;"));
  EXPECT_EQ(LerUsadas(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c d")}));
  SalvarUsadas({QStringLiteral("0002b606"), QStringLiteral("0b885c8b")});
  EXPECT_EQ(Ini("Usadas"), QStringLiteral("0002b606;0b885c8b"));
}

// Eight picks from eight phrases give eight different phrases. Each pick adds its key to the
// stored list, which in the end equals the sorted keys of the whole pool.
TEST_F(FrasesPasta, EscolhaNaoRepeteAteMostrarTodasEDepoisRecomeca) {
  const QStringList pool = FrasesEmbutidas();
  std::set<QString> vistas;
  for (int i = 0; i < 8; ++i) {
    QStringList usadas = LerUsadas();
    const QString f = EscolherFrase(pool, usadas);
    ASSERT_TRUE(pool.contains(f));
    EXPECT_TRUE(vistas.insert(f).second) << "repetida antes de mostrar todas: " << qPrintable(f);
    EXPECT_EQ(LerUsadas().size(), i + 1);
    EXPECT_TRUE(LerUsadas().contains(ChaveFrase(f)));
  }
  EXPECT_EQ(LerUsadas(), Chaves(pool));

  // Every phrase shown: the used keys start over and end with exactly the new one.
  QStringList usadas = LerUsadas();
  const QString f = EscolherFrase(pool, usadas);
  EXPECT_TRUE(pool.contains(f));
  EXPECT_EQ(Ini("Usadas"), ChaveFrase(f));
  EXPECT_EQ(usadas, QStringList{ChaveFrase(f)});

  QStringList nenhuma;
  // An empty pool gives an empty phrase.
  EXPECT_EQ(EscolherFrase({}, nenhuma), QString());
}

TEST_F(FrasesPasta, ObterFraseSoGuardaComAPastaConhecida) {
  // All keys start as used, so ObterFrase restarts the rotation and keeps just the key of the
  // phrase it returns.
  GravarFrases("Usadas", Chaves(FrasesEmbutidas()).join(QLatin1Char(';')));
  const QString f = ObterFrase();
  EXPECT_TRUE(FrasesEmbutidas().contains(f));
  EXPECT_EQ(Ini("Usadas"), ChaveFrase(f));

  // Before the data folder is known there is no settings file: no phrase, nothing kept anywhere.
  const QString salvo = ArquivoConfig;
  const QByteArray antes = LerArquivo(salvo);
  // With ArquivoConfig empty, ObterFrase returns nothing, and the real settings file is byte for
  // byte the same afterwards.
  ArquivoConfig.clear();
  EXPECT_EQ(ObterFrase(), QString());
  ArquivoConfig = salvo;
  EXPECT_EQ(LerArquivo(salvo), antes);
}

// The start-up phrase is picked without writing; marking it keeps the keys already used. When they
// could not be read, a phrase is still shown but nothing is marked (the stored keys stay).
TEST_F(FrasesPasta, FraseDoInicioSoMarcaQuandoPedidoENuncaSobreUmaLeituraQueFalhou) {
  // Three keys are marked as used, so the pick must fall among the other five, and FraseDoInicio
  // itself writes nothing.
  const QStringList embutidas = FrasesEmbutidas();
  const QString usadas = Chaves(embutidas.mid(0, 3)).join(QLatin1Char(';'));
  GravarFrases("Usadas", usadas);
  const TDtm::TFraseInicio f = FraseDoInicio();
  ASSERT_TRUE(embutidas.contains(f.frase));
  EXPECT_FALSE(Chaves(embutidas.mid(0, 3)).contains(ChaveFrase(f.frase)));
  EXPECT_EQ(Ini("Usadas"), usadas);
  ASSERT_TRUE(f.registrar);
  f.registrar();
  // registrar adds the new key to the three kept ones, and they are stored sorted.
  QStringList esperadas = Chaves(embutidas.mid(0, 3)) << ChaveFrase(f.frase);
  esperadas.sort();
  EXPECT_EQ(Ini("Usadas"), esperadas.join(QLatin1Char(';')));

  const QString antes = Ini("Usadas");
  // With the settings read made to fail, a phrase is still returned, but registrar is left empty,
  // so the stored keys cannot be overwritten.
  FalharLeituraIni(1);
  const TDtm::TFraseInicio g = FraseDoInicio();
  FalharLeituraIni(0);
  EXPECT_TRUE(embutidas.contains(g.frase));
  EXPECT_FALSE(g.registrar);
  EXPECT_EQ(Ini("Usadas"), antes);
}

TEST(FrasesInicio, CaixaIniciandoMostraAFraseDepoisDaPastaDeDados) {
  apoio::NovoXdgData();
  apoio::DialogosNoTeste dlg;
  auto dtm = std::make_unique<TDtm>();
  Dtm = dtm.get();
  QString configNaHora;
  // The config path is saved at the moment the phrase is asked for. A non-empty value shows the
  // phrase was picked only after the data folder was set.
  dtm->FraseInicio = [&configNaHora] {
    configNaHora = ArquivoConfig;
    return FraseDoInicio();
  };
  dtm->DataModuleCreate();
  // Shown, but marked as shown only once the start goes on (the program body says so), and once.
  EXPECT_EQ(LerIni(QStringLiteral("Frases"), QStringLiteral("Usadas"), QString()), QString());
  EXPECT_FALSE(configNaHora.isEmpty());
  // The box first shows "Iniciando" with an empty second line, then an update that adds the phrase
  // as the second text.
  const auto& l = dlg.d.linhas;
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0].tipo, QStringLiteral("progresso"));
  EXPECT_EQ(l[0].textos.value(0), QStringLiteral("Iniciando"));
  EXPECT_EQ(l[0].textos.value(1), QString());
  EXPECT_EQ(l[1].tipo, QStringLiteral("atualizar"));
  EXPECT_EQ(l[1].textos.value(0), QStringLiteral("Iniciando"));
  const QString frase = l[1].textos.value(1);
  EXPECT_TRUE(FrasesEmbutidas().contains(frase)) << qPrintable(frase);
  // Marking happens only through RegistrarFraseInicio. After the keys are cleared by hand, a
  // second call writes nothing, so the phrase is marked once.
  dtm->RegistrarFraseInicio();
  EXPECT_EQ(LerIni(QStringLiteral("Frases"), QStringLiteral("Usadas"), QString()), ChaveFrase(frase));
  GravarIni(QStringLiteral("Frases"), QStringLiteral("Usadas"), QString());
  dtm->RegistrarFraseInicio();
  EXPECT_EQ(LerIni(QStringLiteral("Frases"), QStringLiteral("Usadas"), QString()), QString());
  dtm.reset();
  Dtm = nullptr;
}

// ---- Synchronisation ------------------------------------------------------------------------------------

class FrasesSync : public FrasesPasta {
 protected:
  void SetUp() override {
    FrasesPasta::SetUp();
    servidor = std::make_unique<apoio::TServidorHttps>();
    site = std::make_unique<apoio::SiteNoTeste>(servidor->Url());
    servidor->DefinirParaCaminho(kPing, Resposta(200, "{\"ok\":true}"));
    servidor->DefinirParaCaminho(kFrases, Resposta(200, "{\"ok\":true,\"hash\":\"AbC1\",\"frases\":[\"Dica A\",\"Dica B\"]}"));
  }
  void TearDown() override {
    servidor->Parar();
    site.reset();
    FrasesPasta::TearDown();
  }
  // Local time from the fake clock, moved by the given seconds and written in LastSync's form.
  QString Agora(qint64 segundos = 0) const { return AgoraLocal().addSecs(segundos).toString(QString::fromLatin1(kFormato)); }
  void Servir(const std::string& corpo, int status = 200) { servidor->DefinirParaCaminho(kFrases, Resposta(status, corpo)); }

  apoio::ClienteDeTeste cliente;
  // The clock is fixed, and TRelogioNoTeste installs it for this test, so "now" stays the same
  // between writing and checking LastSync.
  TRelogioFalso relogio{QDateTime(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC)};
  TRelogioNoTeste noTeste{&relogio};
  std::unique_ptr<apoio::TServidorHttps> servidor;
  std::unique_ptr<apoio::SiteNoTeste> site;
};

// The sync is due when LastSync is empty, unreadable, or written with "T". It is also due when it
// is 6 hours or more away in either direction; a clock set back counts too. At 5h59 in either
// direction it is not due.
TEST_F(FrasesSync, VencimentoPorSeisHorasNosDoisSentidos) {
  const struct {
    const char* nome;
    QString lastSync;
    bool vencida;
  } casos[] = {
      {"vazio", QString(), true},
      {"ilegível", QStringLiteral("ontem à tarde"), true},
      {"formato com T", Agora(-60).replace(QLatin1Char(' '), QLatin1Char('T')), true},
      {"há 5h59", Agora(-(5 * 3600 + 59 * 60)), false},
      {"há 6h", Agora(-6 * 3600), true},
      {"relógio atrasado 5h59", Agora(5 * 3600 + 59 * 60), false},
      {"relógio atrasado 6h", Agora(6 * 3600), true},
  };
  for (const auto& c : casos) {
    GravarFrases("LastSync", c.lastSync);
    EXPECT_EQ(SincronizacaoVencida(), c.vencida) << c.nome;
  }
}

TEST_F(FrasesSync, SincronizaSoQuandoVencidaEGravaArquivoEChaves) {
  // At 5h59 nothing is asked, and no file appears. At 6h there is one request, and the file,
  // RemoteHash and LastSync (now) are all written.
  GravarFrases("LastSync", Agora(-(5 * 3600 + 59 * 60)));
  SincronizarFrases();
  EXPECT_EQ(servidor->Pedidos(), 0);
  EXPECT_FALSE(QFile::exists(Extra()));

  GravarFrases("LastSync", Agora(-6 * 3600));
  SincronizarFrases();
  EXPECT_EQ(servidor->PedidosPara(kFrases), 1);
  EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica A\nDica B\n"));
  EXPECT_EQ(Ini("RemoteHash"), QStringLiteral("AbC1"));
  EXPECT_EQ(Ini("LastSync"), Agora());
  EXPECT_TRUE(TemporariosDaPasta().isEmpty());
  EXPECT_EQ(MontarFrases().mid(8), (QStringList{QStringLiteral("Dica A"), QStringLiteral("Dica B")}));

  // Synchronised just now: the next run asks nothing.
  SincronizarFrases();
  EXPECT_EQ(servidor->PedidosPara(kFrases), 1);

  // A clock moved back by 6 hours makes it due again.
  relogio.DefinirUtc(relogio.AgoraUtc().addSecs(-6 * 3600));
  Servir("{\"ok\":true,\"hash\":\"c2\",\"frases\":[\"Dica C\"]}");
  SincronizarFrases();
  EXPECT_EQ(servidor->PedidosPara(kFrases), 2);
  EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica C\n"));
  EXPECT_EQ(Ini("LastSync"), Agora());
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("frases.sync_fail")), 0);
}

TEST_F(FrasesSync, HashIgualEmOutraCaixaSoAvancaLastSync) {
  // The stored hash " abc1 " matches the served "AbC1" once trimmed and without regard to case.
  // The file is left as it was, only LastSync moves, and the hash reads back as "abc1" rather than
  // the served form.
  EscreverArquivo(Extra(), "Dica antiga\n");
  GravarFrases("RemoteHash", QStringLiteral(" abc1 "));
  SincronizarFrases();
  EXPECT_EQ(servidor->PedidosPara(kFrases), 1);
  EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica antiga\n"));
  EXPECT_EQ(Ini("RemoteHash"), QStringLiteral(" abc1 ").trimmed());
  EXPECT_EQ(Ini("LastSync"), Agora());
}

TEST_F(FrasesSync, SemHashReescreveSempreEMantemORemoteHash) {
  GravarFrases("RemoteHash", QStringLiteral("guardado"));
  // With no hash in the reply the file is rewritten every time. The stored RemoteHash is left as
  // "guardado", and LastSync still moves.
  Servir("{\"ok\":true,\"frases\":[\"Dica sem hash\"]}");
  for (int i = 0; i < 2; ++i) {
    EscreverArquivo(Extra(), "Dica antiga\n");
    GravarFrases("LastSync", QString());
    SincronizarFrases();
    EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica sem hash\n"));
    EXPECT_EQ(Ini("RemoteHash"), QStringLiteral("guardado"));
    EXPECT_EQ(Ini("LastSync"), Agora());
  }
  EXPECT_EQ(servidor->PedidosPara(kFrases), 2);
}

TEST_F(FrasesSync, ListaDoServicoFicaComAs600PrimeirasUsaveis) {
  TJson lista = TJson::array();
  lista.push_back("  # comentário do serviço");
  lista.push_back(42);                 // not a string: skipped
  lista.push_back(nullptr);
  lista.push_back(TJson::object());
  lista.push_back("linha um\nlinha dois\r\nfim");  // one line in the file
  lista.push_back("   ");
  for (int i = 0; i < 700; ++i) lista.push_back("Dica " + std::to_string(i));
  TJson corpo = {{"ok", true}, {"hash", "f700"}, {"frases", lista}};
  Servir(corpo.dump());
  SincronizarFrases();
  const QList<QByteArray> linhas = LerArquivo(Extra()).split('\n');
  ASSERT_EQ(linhas.size(), 601);  // 600 lines and the last line break
  EXPECT_EQ(linhas.at(0), QByteArray("linha um linha dois  fim"));
  EXPECT_EQ(linhas.at(1), QByteArray("Dica 0"));
  EXPECT_EQ(linhas.at(599), QByteArray("Dica 598"));
  EXPECT_EQ(Ini("RemoteHash"), QStringLiteral("f700"));
}

TEST_F(FrasesSync, RespostasRuinsNaoGravamNada) {
  const struct {
    const char* nome;
    int status;
    std::string corpo;
  } casos[] = {
      {"corpo vazio", 200, ""},
      {"não é JSON", 200, "<html>manutenção</html>"},
      {"lista no topo", 200, "[\"Dica\"]"},
      {"ok falso", 200, "{\"ok\":false,\"hash\":\"a1\",\"frases\":[\"Dica\"]}"},
      {"ok em texto", 200, "{\"ok\":\"true\",\"frases\":[\"Dica\"]}"},
      {"sem frases", 200, "{\"ok\":true,\"hash\":\"a1\"}"},
      {"frases não é lista", 200, "{\"ok\":true,\"frases\":\"Dica\"}"},
      {"nenhuma usável", 200, "{\"ok\":true,\"hash\":\"a1\",\"frases\":[\"#x\",\" \",7]}"},
      {"status 500", 500, "{\"ok\":true,\"hash\":\"a1\",\"frases\":[\"Dica\"]}"},
      {"status 404", 404, "{\"ok\":true,\"hash\":\"a1\",\"frases\":[\"Dica\"]}"},
  };
  int pedidos = 0;
  for (const auto& c : casos) {
    Servir(c.corpo, c.status);
    SincronizarFrases();
    EXPECT_EQ(servidor->PedidosPara(kFrases), ++pedidos) << c.nome;
    EXPECT_FALSE(QFile::exists(Extra())) << c.nome;
    EXPECT_EQ(Ini("LastSync"), QString()) << c.nome;
    EXPECT_EQ(Ini("RemoteHash"), QString()) << c.nome;
  }
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("frases.sync_fail")), 0);

  // The service not answering its ping: no list is asked for.
  servidor->DefinirParaCaminho(kPing, Resposta(500, "{}"));
  SincronizarFrases();
  EXPECT_EQ(servidor->PedidosPara(kFrases), pedidos);
}

// A hash that is not hexadecimal would reach the settings file as it came: the whole reply is bad.
TEST_F(FrasesSync, HashForaDoFormatoNaoTocaAsConfiguracoes) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Senha"), QStringLiteral("protegida"));
  // "\\n" in the C++ source is a JSON escape that the reader turns into a real line break inside
  // the hash. Only hex digits, at most 128 of them, are accepted: 129 digits, a space, a line
  // break, a carriage return, NUL or a "h" are refused. On refusal the settings file must be
  // byte-identical, and Senha must survive every case.
  const struct {
    const char* nome;
    std::string hash;
    bool aceito;
  } casos[] = {
      {"quebra de linha com seção", "h2\\n[Sistema]\\nSenha=", false},
      {"só retorno de carro", "ab\\r12", false},
      {"NUL", "ab\\u000012", false},
      {"letra fora do hexadecimal", "h2", false},
      {"espaço no meio", "ab 12", false},
      {"129 dígitos", std::string(129, 'a'), false},
      {"128 dígitos", std::string(128, 'F'), true},
      {"hexadecimal misto", "09afAF", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    GravarFrases("LastSync", QString());
    GravarFrases("RemoteHash", QString());
    QFile::remove(Extra());
    const QByteArray antes = LerArquivo(ArquivoConfig);
    Servir("{\"ok\":true,\"hash\":\"" + c.hash + "\",\"frases\":[\"Dica A\"]}");
    SincronizarFrases();
    if (c.aceito) {
      EXPECT_EQ(Ini("RemoteHash"), QString::fromStdString(c.hash));
      EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica A\n"));
    } else {
      EXPECT_EQ(LerArquivo(ArquivoConfig), antes);
      EXPECT_FALSE(QFile::exists(Extra()));
    }
    EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Senha"), QString()), QStringLiteral("protegida"));
  }
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("frases.sync_fail")), 0);
}

// However deep the service nests its reply, the reader refuses it without a crash and the next
// start tries again.
TEST_F(FrasesSync, RespostaAninhadaDemaisERecusada) {
  // A nested body is either read (the file is written and LastSync is now) or refused (nothing
  // written, so the next start asks again), as CorposAninhados marks it. Neither case logs a
  // failure.
  for (const auto& c : apoio::CorposAninhados("{\"ok\":true,\"frases\":[\"Dica A\"]")) {
    SCOPED_TRACE(c.nome);
    GravarFrases("LastSync", QString());
    QFile::remove(Extra());
    Servir(c.corpo);
    SincronizarFrases();
    EXPECT_EQ(QFile::exists(Extra()), c.lido);
    EXPECT_EQ(Ini("LastSync"), c.lido ? Agora() : QString());
  }
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("frases.sync_fail")), 0);
}

TEST_F(FrasesSync, FalhaAoGravarOArquivoRegistraENaoAvanca) {
  // Creating "ocupado" inside Extra() makes Extra() itself a folder, so writing the file must fail
  // after the list was fetched.
  ASSERT_TRUE(QDir().mkpath(Extra() + QStringLiteral("/ocupado")));  // a folder where the file goes
  SincronizarFrases();
  EXPECT_EQ(servidor->PedidosPara(kFrases), 1);
  // The failure leaves exactly one "frases.sync_fail" line with its message. LastSync and
  // RemoteHash stay empty, so the next start retries, and no temporary file is left.
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("frases.sync_fail")), 1);
  EXPECT_TRUE(apoio::LinhaComCodigo(QStringLiteral("frases.sync_fail")).contains(QStringLiteral("Falha ao sincronizar frases.")));
  EXPECT_EQ(Ini("LastSync"), QString());
  EXPECT_EQ(Ini("RemoteHash"), QString());
  EXPECT_TRUE(TemporariosDaPasta().isEmpty());
}

TEST_F(FrasesSync, ThreadDaExecucaoUmaVezESemSiteNenhumPedido) {
  {
    TSincronizacaoFrases sync;
    // Only one sync thread per run: a second Iniciar is refused. Leaving the scope after Aguardar
    // ensures the file is written before it is checked.
    EXPECT_TRUE(sync.Iniciar());
    EXPECT_FALSE(sync.Iniciar());  // one per run
    sync.Aguardar();
  }
  EXPECT_EQ(servidor->PedidosPara(kFrases), 1);
  EXPECT_EQ(LerArquivo(Extra()), QByteArray("Dica A\nDica B\n"));

  GravarFrases("LastSync", QString());
  const int antes = servidor->Pedidos();
  {
    // With an empty site address, Iniciar refuses, a direct SincronizarFrases sends nothing, and
    // the request count stays the same.
    apoio::SiteNoTeste vazio{QString()};
    TSincronizacaoFrases sync;
    EXPECT_FALSE(sync.Iniciar());
    SincronizarFrases();
  }
  EXPECT_EQ(servidor->Pedidos(), antes);
}

}  // namespace
