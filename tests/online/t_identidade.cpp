// Hashes, hexadecimal and text helpers, the installation identity and the web-service client's
// address, body marking and reply reading.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <thread>

#include "support/apoio_online.h"
#include "core/uini.h"
#include "online/uatualizacao.h"
#include "online/ubridgelog.h"
#include "support/apoio.h"
#include "support/espera_filho.h"

namespace {

// Checks the in-memory and file SHA-256 routines against fixed known vectors, including a
// one-million-byte input, and HMAC-SHA-256 against fixed key and message pairs; each digest is
// expected as upper-case hex.
TEST(Hash, Sha256EHmacDosVetoresConhecidos) {
  struct {
    QByteArray dados;
    const char* hex;
  } sha[] = {
      {QByteArray(), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {QByteArray("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {QByteArray(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  // Each vector is hashed once in memory and once from a file holding the same bytes, so the two
  // routines must agree byte for byte, including on the empty input.
  for (const auto& c : sha) {
    QString hex;
    EXPECT_TRUE(Sha256Texto(c.dados, hex));
    EXPECT_EQ(hex, QString::fromLatin1(c.hex));
    // A new folder on each pass keeps one vector's file from being read by another.
    const QString arquivo = apoio::NovaPasta() + QStringLiteral("/dados.bin");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.dados);
    f.close();
    EXPECT_TRUE(Sha256Arquivo(arquivo, hex));
    EXPECT_EQ(hex, QString::fromLatin1(c.hex));
  }
  // The output starts as "x" so the next check shows that a failed call empties it rather than
  // leaving the old value.
  QString hex = QStringLiteral("x");
  EXPECT_FALSE(Sha256Arquivo(QString(), hex));
  EXPECT_TRUE(hex.isEmpty());
  // A path that does not exist fails too; the output is not checked again after this call.
  EXPECT_FALSE(Sha256Arquivo(apoio::NovaPasta() + QStringLiteral("/nao_existe"), hex));

  // The keys cover a 20-byte key, a short text key and a 131-byte key, which is longer than
  // SHA-256's 64-byte block and so must be hashed before use.
  struct {
    QByteArray chave, msg;
    const char* hex;
  } hmac[] = {
      {QByteArray(20, '\x0b'), "Hi There", "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7"},
      {"Jefe", "what do ya want for nothing?", "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843"},
      {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54"},
  };
  for (const auto& c : hmac) {
    EXPECT_TRUE(HmacSha256Hex(c.chave, c.msg, hex));
    EXPECT_EQ(hex, QString::fromLatin1(c.hex));
  }
  // An empty key is refused.
  EXPECT_FALSE(HmacSha256Hex(QByteArray(), "x", hex));
}

// Hex conversions both ways, including the cleaning of a digest that was written loosely.
TEST(Hex, ConversoesDaTabela) {
  // Empty bytes give an empty string, not a run of zeros.
  EXPECT_EQ(BytesParaHex(QByteArray()), QString());
  EXPECT_EQ(BytesParaHex(QByteArray("\x00\x0f\xab\xff", 4)), QStringLiteral("000FABFF"));
  const QString digest = QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  // SomenteHex keeps only hex digits and upper-cases them, so lower case, the separators ':', ' '
  // and '-', and blanks or a newline around the text all reduce to the same 64-character digest.
  for (const QString& escrito : {digest.toLower(), QStringLiteral("ba:78:16:bf 8f-01-cf-ea 414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
                                 QStringLiteral(" ") + digest + QStringLiteral("\n")}) {
    EXPECT_EQ(SomenteHex(escrito), digest);
  }
  // None of these characters is a hex digit, so nothing is left.
  EXPECT_EQ(SomenteHex(QStringLiteral("xyzé-g")), QString());

  // HexParaBytes takes mixed case, and refuses empty text, an odd count of digits such as "abc",
  // and any non-hex character.
  struct {
    const char* hex;
    bool ok;
    QByteArray bytes;
  } casos[] = {
      {"00ff", true, QByteArray("\x00\xff", 2)},
      {"ABcd", true, QByteArray("\xab\xcd", 2)},
      {"", false, QByteArray()},
      {"abc", false, QByteArray()},
      {"zz", false, QByteArray()},
      {"0g", false, QByteArray()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.hex);
    // The output starts as "lixo", so each case shows it is overwritten: with the bytes on success
    // and with an empty array on failure.
    QByteArray b("lixo");
    EXPECT_EQ(HexParaBytes(QString::fromLatin1(c.hex), b), c.ok);
    EXPECT_EQ(b, c.bytes);
  }
}

// URL checks, UTF-8-aware truncation, log-text flattening, date formatting and recognition of a
// missing table.
TEST(Texto, UrlValidaTruncarENormalizar) {
  struct {
    const char* url;
    bool ok;
  } urls[] = {{"  WWW.Exemplo.COM.BR  ", true}, {"https://exemplo.org", true}, {"exemplo.org/x", true},
              {"https://localhost", false},    {"intranet", false},            {"   ", false},
              {"", false}};
  // Blanks around the URL are trimmed, and a scheme and path are optional; the refused hosts here,
  // "localhost" and "intranet", have no dot, and blank or empty text is refused.
  for (const auto& c : urls) EXPECT_EQ(UrlValida(QString::fromUtf8(c.url)), c.ok) << c.url;

  // 119 one-byte letters put the two-byte "é" across a 120-byte limit.
  const QString a119 = QString(119, QLatin1Char('a'));
  struct {
    QString texto;
    int max;
    QString esperado;
  } cortes[] = {
      {a119 + QStringLiteral("é"), 120, a119},  // the 120th byte falls inside "é"
      {a119 + QStringLiteral("é"), 121, a119 + QStringLiteral("é")},
      {QStringLiteral("curto"), 120, QStringLiteral("curto")},
      {QStringLiteral("€€"), 4, QStringLiteral("€")},
      {QStringLiteral("abc"), 0, QString()},
  };
  // Truncar cuts by UTF-8 bytes and never splits a character. For example, "€€" is 6 bytes; with a
  // limit of 4 the second "€" (bytes 4 to 6) does not fit, so only one is kept.
  for (const auto& c : cortes) {
    const QString r = Truncar(c.texto, c.max);
    EXPECT_EQ(r, c.esperado);
    // Whatever the case, the result fits the byte limit.
    EXPECT_LE(r.toUtf8().size(), c.max);
  }
  // The ends are trimmed first, then each CR and each LF becomes one space, so "a\r\nb" becomes "a
  // b" with two spaces and "\nc" gives one.
  EXPECT_EQ(NormalizarTextoLog(QStringLiteral("  a\r\nb\nc\r ")), QStringLiteral("a  b c"));
  // The format is day/month/year with hours, minutes and seconds; an exact midnight drops the time
  // part, as the next line shows.
  EXPECT_EQ(DataHoraPadrao(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))), QStringLiteral("05/03/2026 14:07:09"));
  EXPECT_EQ(DataHoraPadrao(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2026"));
  // Three different phrasings of a missing table are all recognized, while an unrelated database
  // error is not.
  EXPECT_TRUE(ErroTabelaAusente(QStringLiteral("no such table: log_bridge")));
  EXPECT_TRUE(ErroTabelaAusente(QStringLiteral("Table log_bridge does not exist")));
  EXPECT_TRUE(ErroTabelaAusente(QStringLiteral("log_bridge missing")));
  EXPECT_FALSE(ErroTabelaAusente(QStringLiteral("disk I/O error")));
}

// Builds API addresses from the configured site, and checks that with no site set nothing is sent
// at all.
TEST(Site, ApiUrlEBloqueioSemSite) {
  {
    apoio::SiteNoTeste site(QStringLiteral("https://exemplo.org/"));
    // The trailing slash of the configured site is dropped.
    EXPECT_EQ(UrlSite(), QStringLiteral("https://exemplo.org"));
    // ApiUrl joins the site, the fixed REST prefix and the path with one slash; blanks and a
    // leading slash on the path are trimmed, an empty path gives the bare prefix, and a query
    // string is kept.
    EXPECT_EQ(ApiUrl(QStringLiteral("ping")), QStringLiteral("https://exemplo.org/wp-json/ciranduvel/v1/ping"));
    EXPECT_EQ(ApiUrl(QStringLiteral(" /ping ")), ApiUrl(QStringLiteral("ping")));
    EXPECT_EQ(ApiUrl(QString()), QStringLiteral("https://exemplo.org/wp-json/ciranduvel/v1"));
    EXPECT_EQ(ApiUrl(QStringLiteral("/frases?x=1")), QStringLiteral("https://exemplo.org/wp-json/ciranduvel/v1/frases?x=1"));
  }
  // No site: no request at all.
  apoio::ClienteDeTeste cliente;
  // A live server is started so that zero connections at the end proves no request was tried,
  // rather than that one failed.
  apoio::TServidorHttps s;
  apoio::SiteNoTeste site{QString()};
  int status = 0;
  QString corpo, cab, texto;
  EXPECT_FALSE(ApiGet(QStringLiteral("/ping"), status, corpo, cab, texto));
  // With no site, the reported status is -1 and no request is made.
  EXPECT_EQ(status, -1);
  EXPECT_FALSE(ApiPost(QStringLiteral("/log/batch"), QStringLiteral("{}"), status, corpo, cab, texto));
  EXPECT_FALSE(ServidorDisponivel());
  EXPECT_EQ(s.Conexoes(), 0);
}

// The availability check pings the server only when the client settings allow internet, and it
// needs a successful reply.
TEST(Site, ServidorDisponivelPerguntaAoPingSoQuandoHaRede) {
  apoio::ClienteDeTeste cliente;
  apoio::TServidorHttps s;
  apoio::SiteNoTeste site(s.Url());
  // The default test reply counts as available.
  s.DefinirParaCaminho("/wp-json/ciranduvel/v1/ping", apoio::TRespostaTeste{});
  EXPECT_TRUE(ServidorDisponivel());
  EXPECT_EQ(s.PedidosPara("/wp-json/ciranduvel/v1/ping"), 1);
  // With internet off, the check returns false without a request, so the server's count stays at
  // 1.
  cliente.Ajustes().internet = 0;
  EXPECT_FALSE(ServidorDisponivel());
  EXPECT_EQ(s.Pedidos(), 1);
  cliente.Ajustes().internet = 1;
  // A 500 reply makes the check report the server as unavailable.
  apoio::TRespostaTeste erro;
  erro.status = 500;
  s.DefinirParaCaminho("/wp-json/ciranduvel/v1/ping", erro);
  EXPECT_FALSE(ServidorDisponivel());
}

// For a JSON object, is_test is set to 0: it is appended at the end when absent, and replaced in
// its own place whatever its old type. Arrays, plain text, blank text and cut-off JSON come back
// unchanged.
TEST(Json, MarcarIsTest) {
  struct {
    const char* entrada;
    const char* saida;
  } casos[] = {
      {"{\"a\":1}", "{\"a\":1,\"is_test\":0}"},
      {"{\"is_test\":true,\"b\":2}", "{\"is_test\":0,\"b\":2}"},
      {"{\"is_test\":\"sim\"}", "{\"is_test\":0}"},
      {"[1,2]", "[1,2]"},
      {"texto simples", "texto simples"},
      {"   ", "   "},
      {"{\"a\":", "{\"a\":"},
  };
  for (const auto& c : casos) EXPECT_EQ(MarcarIsTest(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida));
}

// Replies are read as the JSON library reads them: members in the order of the text, a repeated key
// in its first place with its last value, the library's own message for a bad text.
TEST(Json, LerJsonComoABiblioteca) {
  // Each case holds a name for the trace, the input text, and the expected compact output.
  const struct {
    const char* nome;
    const char* texto;
    const char* lido;  // nullptr: not read, with the library's message
  } casos[] = {
      {"objeto", R"({"b":1,"a":[true,null,"x"],"c":{"z":1.5,"y":-2}})", R"({"b":1,"a":[true,null,"x"],"c":{"z":1.5,"y":-2}})"},
      {"chave repetida", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
      {"repetida troca objeto por número", R"({"a":{"x":1},"b":2,"a":5})", R"({"a":5,"b":2})"},
      {"repetida troca número por lista", R"({"a":1,"a":[1,{"a":2,"a":3}]})", R"({"a":[1,{"a":3}]})"},
      {"repetida em objeto de lista",
       R"([{"a":1,"a":2},{"b":1,"c":2,"d":3,"e":4,"f":5,"g":6,"h":7,"i":8,"j":9,"k":10,"l":11,"m":12,"n":13,"o":14,"p":15,"q":16,"r":17,"b":18,"r":19}])",
       R"([{"a":2},{"b":18,"c":2,"d":3,"e":4,"f":5,"g":6,"h":7,"i":8,"j":9,"k":10,"l":11,"m":12,"n":13,"o":14,"p":15,"q":16,"r":19}])"},
      {"vazios", R"({"":{},"l":[],"s":""})", R"({"":{},"l":[],"s":""})"},
      {"vírgulas, dois-pontos e chaves dentro de textos",
       R"({"a\":b,":"{,\"d\":2,}","c":[{"e":",:"},{}],"f":{"g":"}"}})",
       R"({"a\":b,":"{,\"d\":2,}","c":[{"e":",:"},{}],"f":{"g":"}"}})"},
      {"espaços entre as partes", " { \"a\" :\t1 ,\n\"b\" : [ { } ] } ", R"({"a":1,"b":[{}]})"},
      {"texto com escapes", R"({"t\u00e9":"a\"b\\c\n\u00e7"})", "{\"t\xc3\xa9\":\"a\\\"b\\\\c\\n\xc3\xa7\"}"},
      {"número sozinho", " 42 ", "42"},
      {"números grandes", "[18446744073709551615,-9223372036854775808,1e400]", nullptr},
      {"números", "[18446744073709551615,-9223372036854775808,0.5]", "[18446744073709551615,-9223372036854775808,0.5]"},
      {"vírgula sobrando", R"({"a":1,})", nullptr},
      {"só vírgulas", "{,,,,}", nullptr},
      {"chaves sem valor", R"({"a":,"b":,"c":})", nullptr},
      {"lixo depois", R"({"a":1} x)", nullptr},
      {"sem fechar", R"({"a":[1,2)", nullptr},
      {"vazio", "", nullptr},
  };
  // LerJson must match TJson::parse case by case: the same value on success, and the same
  // exception text on failure.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TJson j;
    // The error string starts as "x", so a success must clear it.
    QString erro = QStringLiteral("x");
    const bool lido = LerJson(c.texto, j, &erro);
    EXPECT_EQ(lido, c.lido != nullptr);
    if (c.lido) {
      EXPECT_EQ(EscreverJson(j), c.lido);
      EXPECT_EQ(erro, QString());
      // Comparing with the library's own parse holds the reader to the library's duplicate-key and
      // number rules.
      EXPECT_EQ(j, TJson::parse(c.texto));
    } else {
      // On failure the target is left null rather than half filled.
      EXPECT_TRUE(j.is_null());
      std::string daBiblioteca;
      try {
        const TJson lido = TJson::parse(c.texto);
        ADD_FAILURE() << "read by the library: " << lido.dump();
      } catch (const std::exception& e) {
        daBiblioteca = e.what();
      }
      EXPECT_FALSE(daBiblioteca.empty());
      EXPECT_EQ(erro.toStdString(), daBiblioteca);
    }
  }
}

// A reply of as many keys as the size cap allows is read whole, in order, the repeated key where it
// first was; what the readers then take from it is right.
TEST(Json, RespostaDeMuitasChaves) {
  // 160000 keys from "k0" up, each with a one-digit value, keep the text just under the size cap
  // that the next assert checks.
  const int n = 160000;
  std::string texto = "{";
  for (int i = 0; i < n; ++i) texto += "\"k" + std::to_string(i) + "\":" + std::to_string(i % 10) + ",";
  // "k7" is repeated with a string and versao_ultima is given twice, 10.4 then 10.9, so the later
  // value must win while the key keeps its first place.
  texto += "\"k7\":\"de novo\",\"ok\":true,\"url_download\":\"https://exemplo.test/novo\",\"sha256\":\"" +
           std::string(64, 'a') + "\",\"versao_ultima\":\"10.4\",\"versao_ultima\":\"10.9\"}";
  ASSERT_LE(texto.size(), static_cast<size_t>(kMaxCorpoResposta));
  TJson j;
  ASSERT_TRUE(LerJson(texto, j));
  ASSERT_TRUE(j.is_object());
  // There are n + 4 members: the n numbered keys plus ok, url_download, sha256 and versao_ultima,
  // since the second k7 and the second versao_ultima are repeats.
  ASSERT_EQ(j.size(), static_cast<size_t>(n + 4));
  int i = 0;
  bool emOrdem = true;
  for (const auto& [chave, valor] : j.items()) {
    // Position 7 must still hold "k7", now with the repeated key's later value "de novo".
    if (i < n) emOrdem = emOrdem && chave == "k" + std::to_string(i) && (i == 7 ? valor == "de novo" : valor == i % 10);
    ++i;
  }
  EXPECT_TRUE(emOrdem);
  // The last member is versao_ultima, holding its later value.
  EXPECT_EQ(j.back(), "10.9");

  // Both reply readers take their fields from the same large text: the update reader sees the
  // later version, and the bridge reader sees ok true and retry false.
  TInfoAtualizacao info;
  QString erro;
  EXPECT_TRUE(LerRespostaAtualizacao(QString::fromStdString(texto), info, erro)) << erro.toStdString();
  EXPECT_EQ(info.VersaoNova, QStringLiteral("10.9"));
  EXPECT_TRUE(info.Disponivel);
  TBridgeResponse r;
  EXPECT_TRUE(LerRespostaBridge(QString::fromStdString(texto), r));
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.retry);
}

// When this environment variable is set, the child test runs, and its value names which refused
// reply to build.
constexpr const char* kVarFilhoMemoria = "CIRANDUVEL_FILHO_MEMORIA_JSON";

// Refused replies of the size cap, one piece repeated inside braces, each of which a reader sizing
// objects from their commas alone would make reserve and fill megabytes for.
const struct {
  // Each entry gives the name passed to the child and the piece repeated inside the braces.
  const char* nome;
  const char* peca;
} kRespostasRecusadas[] = {{"virgulas", ","}, {"virgulas_e_espacos", ", "}, {"chaves_sem_valor", "\"\":,"}};

// The child's side: reads the reply named in the variable and prints the growth of its peak memory
// in KiB.
TEST(Json, FilhoMemoriaDeRespostaRecusada) {
  // In a normal run the variable is unset and the test is skipped; only the parent's child process
  // gets past this line.
  const QString nome = qEnvironmentVariable(kVarFilhoMemoria);
  if (nome.isEmpty()) GTEST_SKIP() << "executado só como processo filho";
  for (const auto& c : kRespostasRecusadas) {
    if (nome != QLatin1String(c.nome)) continue;
    // The piece is repeated until one more piece plus the closing brace would pass the cap, so the
    // reply is as large as allowed.
    std::string texto = "{";
    while (texto.size() + std::strlen(c.peca) + 1 <= static_cast<size_t>(kMaxCorpoResposta)) texto += c.peca;
    texto += "}";
    // ru_maxrss is the process's peak resident size, in KiB on Linux; since a peak never falls,
    // the difference before and after comes only from parsing past the old peak.
    rusage antes{}, depois{};
    getrusage(RUSAGE_SELF, &antes);
    TJson j;
    EXPECT_FALSE(LerJson(texto, j));
    getrusage(RUSAGE_SELF, &depois);
    // This line is the output the parent looks for.
    std::printf("crescimento: %ld\n", depois.ru_maxrss - antes.ru_maxrss);
  }
}

// A reply of the size cap that the library refuses costs no memory beyond its own bytes, whatever
// the commas in it. Each in a child process of its own, whose peak is its own.
TEST(Json, RespostaRecusadaNaoReservaMemoria) {
  // Runs each refused reply in a fresh process, so earlier tests in this run cannot raise the peak
  // it measures.
  for (const auto& c : kRespostasRecusadas) {
    SCOPED_TRACE(c.nome);
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVarFilhoMemoria), QString::fromLatin1(c.nome));
    filho.setProcessEnvironment(env);
    // The child is this same test program, filtered to the child test, with the variable naming
    // the reply.
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Json.FilhoMemoriaDeRespostaRecusada")});
    // The wait is bounded so a hung child fails the test instead of stalling it.
    ASSERT_TRUE(filho.waitForFinished(apoio::kEsperaProcessoFilhoMs));
    const std::string saida = filho.readAllStandardOutput().toStdString();
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filho.exitCode(), 0) << saida;
    // "crescimento: " is 13 characters long, hence the offset below.
    const auto p = saida.find("crescimento: ");
    ASSERT_NE(p, std::string::npos) << saida;
    // Well under the text's own 2 MiB.
    EXPECT_LT(std::stol(saida.substr(p + 13)), 1024) << saida;
  }
}

// Fixture with a new database per test and an empty local log, so log-line counts start at zero;
// TearDown removes injected machine facts so later code sees the real machine.
class Identidade : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoBanco(dtm);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
  }
  void TearDown() override {
    DefinirFatosMaquinaNoTeste(nullptr);
    apoio::FecharBanco(dtm);
  }
  std::unique_ptr<TDtm> dtm;
};

// The installation id is created once, then reused while the stored value is valid, and replaced
// when it is not.
TEST_F(Identidade, InstallIdCriadoUmaVezEValidado) {
  // The first call finds no id: it creates one in lower case without braces, stores it in the ini
  // under Bridge/InstallId, and logs one creation line.
  const QString criado = ObterInstallId();
  EXPECT_TRUE(InstallIdValido(criado));
  EXPECT_EQ(criado, criado.toLower());
  EXPECT_FALSE(criado.contains(QLatin1Char('{')));
  EXPECT_EQ(LerIni(QStringLiteral("Bridge"), QStringLiteral("InstallId"), QString()), criado);
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("bridge.install_id_created")), 1);
  // A second call returns the stored id and adds no creation line.
  EXPECT_EQ(ObterInstallId(), criado);
  EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("bridge.install_id_created")), 1);

  // Valid stored ids are kept, trimmed but in their stored case; one non-hex character, one
  // missing character, a wrong separator or an empty value gets a new valid id instead.
  struct {
    const char* guardado;
    bool mantido;
  } casos[] = {
      {"0123ABCD-0123-4567-89ab-0123456789AB", true},  // valid in capitals: returned as stored
      {"  0123abcd-0123-4567-89ab-0123456789ab  ", true},
      {"0123abcd-0123-4567-89ab-0123456789ag", false},
      {"0123abcd-0123-4567-89ab-0123456789a", false},
      {"0123abcd00123-4567-89ab-0123456789ab", false},
      {"", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.guardado);
    GravarIni(QStringLiteral("Bridge"), QStringLiteral("InstallId"), QString::fromLatin1(c.guardado));
    const QString id = ObterInstallId();
    EXPECT_TRUE(InstallIdValido(id));
    if (c.mantido) {
      EXPECT_EQ(id, QString::fromLatin1(c.guardado).trimmed());
    } else {
      // A replaced id only has to be valid and differ from the bad stored text.
      EXPECT_NE(id, QString::fromLatin1(c.guardado));
    }
  }
  // Two threads finding no id store one id between them.
  GravarIni(QStringLiteral("Bridge"), QStringLiteral("InstallId"), QString());
  QString a, b;
  // Both threads start with no stored id; getting the same result shows that creating and storing
  // the id happens once for both.
  std::thread ta([&] { a = ObterInstallId(); });
  std::thread tb([&] { b = ObterInstallId(); });
  ta.join();
  tb.join();
  EXPECT_EQ(a, b);
  // The derived id must also pass the same format check.
  EXPECT_TRUE(InstallIdValido(InstallIdDerivado()));
}

// The machine-hash texts, their SHA-256, the fingerprint JSON and the identity fields added to
// request bodies, built from injected facts, with a final look at the real machine.
TEST_F(Identidade, HashesEImpressaoDigitalDosFatos) {
  TFatosMaquina f;
  // Quotes, backslashes and a trailing newline test escaping in JSON and trimming of the name.
  f.nomeComputador = QStringLiteral("PC \"da\" \\sala\\\n");
  f.nomeUsuario = QString();
  f.serialVolume = QStringLiteral("0000ABCD");
  f.machineGuid = QStringLiteral("11111111-2222-3333-4444-555555555555");
  f.macPrimario = QString();  // no adapter
  // Once injected, the facts come back with an empty user as "nouser", an empty MAC as "nomac" and
  // the name trimmed.
  DefinirFatosMaquinaNoTeste(&f);
  const TFatosMaquina lidos = FatosMaquina();
  EXPECT_EQ(lidos.nomeUsuario, QStringLiteral("nouser"));
  EXPECT_EQ(lidos.macPrimario, QStringLiteral("nomac"));
  EXPECT_EQ(lidos.nomeComputador, QStringLiteral("PC \"da\" \\sala\\"));
  // The V2 text begins with the "cvmhv2" tag and leaves out the user; the legacy text has no tag
  // and has the user in second place. Both join their parts with '|' and end with the product
  // name.
  EXPECT_EQ(TextoMachineHashV2(lidos),
            QStringLiteral("cvmhv2|PC \"da\" \\sala\\|0000ABCD|11111111-2222-3333-4444-555555555555|nomac|Ciranduvel"));
  EXPECT_EQ(TextoMachineHashLegacy(lidos),
            QStringLiteral("PC \"da\" \\sala\\|nouser|0000ABCD|11111111-2222-3333-4444-555555555555|nomac|Ciranduvel"));
  QString esperado;
  ASSERT_TRUE(Sha256Texto(TextoMachineHashV2(lidos).toUtf8(), esperado));
  // MachineHashV2 is the lower-case form of the SHA-256 of the V2 text in UTF-8, while Sha256Texto
  // gives upper case.
  EXPECT_EQ(MachineHashV2(), esperado.toLower());

  TJson j;
  ASSERT_TRUE(LerJson(MachineFingerprintJson().toStdString(), j));
  ASSERT_TRUE(j.is_object());
  std::vector<std::string> chaves;
  for (auto it = j.begin(); it != j.end(); ++it) chaves.push_back(it.key());
  // The fingerprint holds exactly these four keys, in this order.
  EXPECT_EQ(chaves, (std::vector<std::string>{"versao", "machine_hash", "machine_hash_legacy", "componentes"}));
  EXPECT_EQ(j["versao"], "2");
  EXPECT_EQ(j["componentes"]["computer_name"], "PC \"da\" \\sala\\");
  EXPECT_EQ(j["componentes"]["mac_primario"], "nomac");

  // AdicionarIdentidade replaces install_id in place with a string, removes the old
  // machine_fingerprint, and appends the two hashes and a new fingerprint object after the body's
  // other keys.
  TJson corpo = {{"install_id", 5}, {"a", 1}, {"machine_fingerprint", "velho"}, {"b", 2}};
  AdicionarIdentidade(corpo);
  chaves.clear();
  for (auto it = corpo.begin(); it != corpo.end(); ++it) chaves.push_back(it.key());
  EXPECT_EQ(chaves, (std::vector<std::string>{"install_id", "a", "b", "machine_hash", "machine_hash_legacy",
                                              "machine_fingerprint"}));
  EXPECT_TRUE(corpo["install_id"].is_string());
  EXPECT_TRUE(corpo["machine_fingerprint"].is_object());
  // On an array nothing is added.
  TJson lista = TJson::array();
  AdicionarIdentidade(lista);
  EXPECT_TRUE(lista.empty());

  // The real machine gives complete facts.
  DefinirFatosMaquinaNoTeste(nullptr);
  // On the real machine the serial is 8 characters, the GUID is present, and the MAC is either 12
  // characters or the "nomac" placeholder.
  const TFatosMaquina real = FatosMaquina();
  EXPECT_EQ(real.serialVolume.size(), 8);
  EXPECT_FALSE(real.machineGuid.isEmpty());
  EXPECT_TRUE(real.macPrimario == QLatin1String("nomac") || real.macPrimario.size() == 12);
}

// Reading a bridge reply. A boolean ok or a status of "OK" gives ok, while a non-boolean ok gives
// false even beside status "ok". retry is true unless ok is a boolean true or retry is given as
// false. A code or message that is not a string reads as empty.
TEST_F(Identidade, LeituraDaResposta) {
  struct {
    const char* corpo;
    bool lida;
    bool ok, retry;
    const char* code;
    const char* message;
    // Only text the JSON library cannot read, 1e999 included, logs bridge.parse_fail; valid JSON
    // that is not an object is refused without that line.
    bool falhaParse;
  } casos[] = {
      {"{\"status\": \"OK\"}", true, true, true, "", "", false},
      {"{\"ok\": false}", true, false, true, "", "", false},
      {"{\"ok\": false, \"retry\": false}", true, false, false, "", "", false},
      {"{\"ok\": true, \"code\": \"c1\", \"message\": \"m\"}", true, true, false, "c1", "m", false},
      {"{\"ok\": \"true\", \"retry\": 0, \"code\": 7, \"message\": null}", true, false, true, "", "", false},
      {"{\"ok\": 1, \"status\": \"ok\"}", true, false, true, "", "", false},
      {"{\"status\": \"erro\"}", true, false, true, "", "", false},
      {"[1,2]", false, false, true, "", "", false},
      {"\"ok\"", false, false, true, "", "", false},
      {"   ", false, false, true, "", "", false},
      {"não é json", false, false, true, "", "", true},
      {"{\"ok\": true", false, false, true, "", "", true},
      {"{\"ok\": true, \"n\": 1e999}", false, false, true, "", "", true},
  };
  // The log is cleared per case so the parse_fail count belongs to this case alone, and code
  // starts as "lixo" to show every read resets it.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.corpo);
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    TBridgeResponse r;
    r.code = QStringLiteral("lixo");
    EXPECT_EQ(LerRespostaBridge(QString::fromUtf8(c.corpo), r), c.lida);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.retry, c.retry);
    EXPECT_EQ(r.code, QString::fromUtf8(c.code));
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(apoio::LinhasComCodigo(QStringLiteral("bridge.parse_fail")), c.falhaParse ? 1 : 0);
  }
}

}  // namespace
