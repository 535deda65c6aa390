// The update check's pure parts: version comparison, usable download data, the reply table, the
// check's address and statuses against a local server, and the state kept in config.ini.
#include <gtest/gtest.h>

#include <memory>

#include "core/uini.h"
#include "online/uatualizacao.h"
#include "online/uhttp.h"
#include "support/apoio.h"
#include "support/apoio_online.h"

using apoio::TRespostaTeste;
using apoio::TServidorHttps;

namespace {

// Sixty-four hex digits in mixed case, upper and lower in alternating blocks, so the checks below
// show that case does not matter. The tests derive bad hashes from it by cutting, appending or
// inserting characters.
const char kSha[] = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF";

// The cases show the rules. Missing parts count as zero, so "10.4" equals "10.4.0" and "" equals
// "0.0". Parts compare as numbers, so 4 < 10 and "10.04" equals "10.4". '-', '_' and ',' split
// parts like '.'. Empty parts are skipped, so "1..2" equals "1.2". A part that is not a plain
// number counts as zero, so "10.4a" reads as 10.0 and falls below 10.4, and "abc" equals "def".
TEST(CompararVersoes, TabelaDeCasos) {
  const struct {
    const char* a;
    const char* b;
    int esperado;
  } casos[] = {
      {"10.4", "10.4.0", 0},   {"10.4.0", "10.4", 0},   {"10.4", "10.10", -1},  {"10.10", "10.4", 1},
      {"1-2_3", "1.2.3", 0},   {"1,2", "1.2", 0},       {"1-2_3", "1.2.4", -1}, {"2", "10", -1},
      {"10.4.1", "10.4", 1},   {"1..2", "1.2", 0},      {"", "0.0", 0},         {"", "0.1", -1},
      {"10.4a", "10.4", -1},   {"10.x", "10.0", 0},     {"v10", "10", -1},      {"abc", "def", 0},
      {"10.04", "10.4", 0},    {"3.0.0.1", "3", 1},
  };
  // Both texts are streamed on failure, so a broken case names its own pair.
  for (const auto& c : casos)
    EXPECT_EQ(CompararVersoes(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.esperado) << c.a << " x " << c.b;
}

// The download data is usable when the version and address are not blank and the hash holds
// exactly 64 hex digits in either case. Spaces between the digits are ignored.
TEST(AtualizacaoValida, VersaoEnderecoEHashDe64Digitos) {
  // Sets only the three fields this test varies. Everything else keeps its default.
  auto info = [](const char* versao, const char* url, const QString& sha) {
    TInfoAtualizacao i;
    i.VersaoNova = QString::fromUtf8(versao);
    i.UrlDownload = QString::fromUtf8(url);
    i.Sha256 = sha;
    return i;
  };
  const QString sha = QString::fromLatin1(kSha);
  QString comEspacos = sha.toLower();
  // Inserts go from the end backwards, at 56, 48 and so on down to 8. That way each index still
  // points into the original digits, and the result is eight groups of 8 digits with seven spaces.
  for (int i = 56; i > 0; i -= 8) comEspacos.insert(i, QLatin1Char(' '));
  EXPECT_TRUE(AtualizacaoValida(info("10.5", "https://x/y", sha)));
  EXPECT_TRUE(AtualizacaoValida(info("10.5", "https://x/y", sha.toLower())));
  EXPECT_TRUE(AtualizacaoValida(info("10.5", "https://x/y", comEspacos)));
  // 63 digits, one short.
  EXPECT_FALSE(AtualizacaoValida(info("10.5", "https://x/y", sha.left(63))));
  // 65 characters, one over.
  EXPECT_FALSE(AtualizacaoValida(info("10.5", "https://x/y", sha + QStringLiteral("A"))));
  EXPECT_FALSE(AtualizacaoValida(info("  ", "https://x/y", sha)));
  EXPECT_FALSE(AtualizacaoValida(info("10.5", " ", sha)));
  EXPECT_FALSE(AtualizacaoValida(info("10.5", "https://x/y", QString())));
}

TEST(LerRespostaAtualizacao, TabelaDeRespostas) {
  const std::string sha = kSha;
  // Suffix with the address and hash, appended to several replies. The address has spaces around
  // it, so the reader's trimming is exercised.
  const std::string dados = ",\"url_download\":\" https://exemplo.test/novo \",\"sha256\":\"" + sha + "\"";
  // Only the boolean true counts as ok or as a flag. The text "true" and the number 1 do not. A
  // newer version sets disponivel even when the reply is then refused for incomplete data. A
  // versao_minima above the running 10.4 makes the update mandatory whatever "obrigatoria" says. A
  // minimum equal to 10.4, such as "10.4.0", leaves it optional.
  const struct {
    const char* nome;
    std::string texto;
    bool ok;
    // Pass nullptr where the parser's own message is expected and its exact text is not fixed by
    // the test.
    const char* erro;  // nullptr: any non-empty text
    bool disponivel;
    bool obrigatoria;
  } casos[] = {
      {"vazia", "", false, "Resposta vazia", false, false},
      {"só espaços", "  \n ", false, "Resposta vazia", false, false},
      {"lista", "[1,2]", false, "JSON inválido", false, false},
      {"texto JSON", "\"ok\"", false, "JSON inválido", false, false},
      {"JSON quebrado", "{\"ok\":tru", false, nullptr, false, false},
      {"ok falso", "{\"ok\":false,\"versao_ultima\":\"99\"" + dados + "}", false, "Servidor retornou ok=false", false, false},
      {"sem ok", "{\"versao_ultima\":\"99\"}", false, "Servidor retornou ok=false", false, false},
      {"ok como texto", "{\"ok\":\"true\"}", false, "Servidor retornou ok=false", false, false},
      {"mesma versão", "{\"ok\":true,\"versao_ultima\":\"10.4\",\"tem_atualizacao\":false}", true, "", false, false},
      {"versão mais velha", "{\"ok\":true,\"versao_ultima\":\"10.3.9\"}", true, "", false, false},
      {"nova sem endereço", "{\"ok\":true,\"versao_ultima\":\"10.5\",\"url_download\":\"\",\"sha256\":\"" + sha + "\"}",
       false, "Payload de atualização incompleto", true, false},
      {"nova sem hash", "{\"ok\":true,\"versao_ultima\":\"10.5\",\"url_download\":\"https://e/n\"}", false,
       "Payload de atualização incompleto", true, false},
      {"nova opcional", "{\"ok\":true,\"versao_ultima\":\"10.5\"" + dados + "}", true, "", true, false},
      {"10.10 depois de 10.4", "{\"ok\":true,\"versao_ultima\":\"10.10\"" + dados + "}", true, "", true, false},
      {"mínima acima: obrigatória", "{\"ok\":true,\"versao_ultima\":\"10.6\",\"versao_minima\":\"10.5\",\"obrigatoria\":false" + dados + "}",
       true, "", true, true},
      {"mínima igual: opcional", "{\"ok\":true,\"versao_ultima\":\"10.6\",\"versao_minima\":\"10.4.0\"" + dados + "}", true, "",
       true, false},
      {"obrigatória pelo serviço", "{\"ok\":true,\"versao_ultima\":\"10.6\",\"versao_minima\":\"10.0\",\"obrigatoria\":true" + dados + "}",
       true, "", true, true},
      {"disponível pelo serviço", "{\"ok\":true,\"versao_ultima\":\"10.4\",\"tem_atualizacao\":true" + dados + "}", true, "", true,
       false},
      {"serviço sem versão", "{\"ok\":true,\"tem_atualizacao\":true" + dados + "}", false, "Payload de atualização incompleto", true,
       false},
      {"flags como números não contam", "{\"ok\":true,\"versao_ultima\":\"10.4\",\"tem_atualizacao\":1,\"obrigatoria\":1}", true, "",
       false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TInfoAtualizacao info;
    // Both outputs start filled with "resto". The expectations then prove the reader overwrites
    // them: on success the error becomes empty.
    info.VersaoNova = QStringLiteral("resto");
    QString erro = QStringLiteral("resto");
    EXPECT_EQ(LerRespostaAtualizacao(QString::fromStdString(c.texto), info, erro), c.ok);
    if (c.erro) {
      EXPECT_EQ(erro, QString::fromUtf8(c.erro));
    } else {
      EXPECT_FALSE(erro.isEmpty());
    }
    EXPECT_EQ(info.Disponivel, c.disponivel);
    EXPECT_EQ(info.Obrigatoria, c.obrigatoria);
    // Valida follows the return value in every case.
    EXPECT_EQ(info.Valida, c.ok);
    // The running version is reported as 10.4 whatever the reply holds, refused replies included.
    EXPECT_EQ(info.VersaoAtual, QStringLiteral("10.4"));
  }
}

// Every text of the reply may end up in the settings file or on screen: each one is checked for its
// own form, and one value out of it makes the whole reply bad.
TEST(LerRespostaAtualizacao, ValorForaDoFormatoInvalidaAResposta) {
  const std::string sha = kSha;
  // A reply whose every member has its proper form. Each case below changes a single member, so a
  // refusal can only come from that member.
  const TJson base = {{"ok", true},           {"versao_ultima", "10.5"}, {"versao_minima", "10.0"},
                      {"url_download", "https://exemplo.test/novo"},   {"sha256", sha},
                      {"tamanho_mb", "12"}};
  // Accepted forms shown by the cases are as follows. Versions are digits split by '.', '_', ','
  // or '-', or a JSON number, up to 32 characters. The address must be https with a host, with no
  // raw spaces or line breaks. The hash may use ':' or '-' as separators. The size may be a whole
  // JSON number, a digit string or empty text.
  const struct {
    const char* membro;
    TJson valor;
    bool aceito;
  } casos[] = {
      {"versao_ultima", "10.5\n[Sistema]\nSenha=", false},
      {"versao_ultima", "10.5-beta", false},
      {"versao_ultima", std::string(33, '1'), false},
      {"versao_ultima", "10_5,1-2", true},
      {"versao_ultima", 10.5, true},
      {"versao_minima", "10\r0", false},
      {"versao_minima", std::string("1.0\0" "0", 5), false},
      {"url_download", "http://exemplo.test/novo", false},
      {"url_download", "https://exemplo.test/novo\n[Seguranca]\nDBKey=", false},
      {"url_download", "https://exemplo.test/a b", false},
      {"url_download", "https:///sem-host", false},
      {"url_download", "ftp://exemplo.test/novo", false},
      {"url_download", "https://exemplo.test/a%20b?x=1", true},
      {"sha256", sha.substr(0, 32) + "\n[Sistema]\n" + sha.substr(32), false},
      {"sha256", "Z" + sha.substr(1), false},
      {"sha256", sha.substr(0, 32) + ":" + sha.substr(32, 16) + "-" + sha.substr(48), true},
      {"tamanho_mb", "1\n[Seguranca]\nDBKey=", false},
      {"tamanho_mb", 42.5, false},
      {"tamanho_mb", "-1", false},
      {"tamanho_mb", "1e3", false},
      {"tamanho_mb", 42, true},
      {"tamanho_mb", "", true},
  };
  // Each member's value is replaced in a copy of the base, and the whole dump is traced, so a
  // failure shows the exact reply.
  for (const auto& c : casos) {
    TJson j = base;
    j[c.membro] = c.valor;
    const std::string texto = j.dump();
    SCOPED_TRACE(texto);
    TInfoAtualizacao info;
    QString erro;
    EXPECT_EQ(LerRespostaAtualizacao(QString::fromStdString(texto), info, erro), c.aceito);
    if (c.aceito) {
      EXPECT_EQ(erro, QString());
      EXPECT_TRUE(info.Disponivel);
    } else {
      // The error names the member at fault.
      EXPECT_EQ(erro, QStringLiteral("Valor inválido na resposta: ") + QString::fromLatin1(c.membro));
      // A refused reply leaves nothing partly filled: both the version and the size stay empty.
      EXPECT_FALSE(info.Disponivel);
      EXPECT_FALSE(info.Valida);
      EXPECT_EQ(info.VersaoNova, QString());
      EXPECT_EQ(info.TamanhoMb, QString());
    }
  }
}

TEST(LerRespostaAtualizacao, TextosAparadosENumerosComoTexto) {
  TInfoAtualizacao info;
  QString erro;
  QString sha = QString::fromLatin1(kSha).toLower();
  // Two spaces go inside the hash and one goes around it in the reply. The expectation below keeps
  // the inner spaces and drops the outer ones, because only the ends are trimmed.
  sha.insert(32, QStringLiteral("  "));
  // The unknown member "extra" holding a list does not disturb the reading.
  const QString texto = QStringLiteral(
                            "{\"ok\":true,\"versao_ultima\":\" 10.5 \",\"versao_minima\":\" 10.1\",\"url_download\":"
                            "\"https://exemplo.test/c\",\"sha256\":\" ") +
                        sha + QStringLiteral(" \",\"tamanho_mb\":42,\"extra\":[1]}");
  ASSERT_TRUE(LerRespostaAtualizacao(texto, info, erro)) << erro.toStdString();
  EXPECT_EQ(info.VersaoNova, QStringLiteral("10.5"));
  EXPECT_EQ(info.VersaoMinima, QStringLiteral("10.1"));
  EXPECT_EQ(info.UrlDownload, QStringLiteral("https://exemplo.test/c"));
  EXPECT_EQ(info.Sha256, sha);
  // The JSON number 42 is kept as the text "42".
  EXPECT_EQ(info.TamanhoMb, QStringLiteral("42"));
  EXPECT_TRUE(info.Disponivel);
  // The minimum 10.1 is below the running 10.4, so the update stays optional.
  EXPECT_FALSE(info.Obrigatoria);
}

class Consulta : public apoio::TesteComLogLimpo {};

// The site is pointed at a local HTTPS server that answers every request with the running version.
// The query therefore succeeds with nothing available, and the test can inspect the single request
// made.
TEST_F(Consulta, EnderecoSobABaseDaApiComIdentidade) {
  apoio::ClienteDeTeste cliente;
  TServidorHttps s;
  apoio::SiteNoTeste site(s.Url());
  TRespostaTeste r;
  r.corpo = "{\"ok\":true,\"versao_ultima\":\"10.4\"}";
  s.DefinirPadrao(r);
  TInfoAtualizacao info;
  QString erro;
  ASSERT_TRUE(ConsultarAtualizacao(info, erro)) << erro.toStdString();
  EXPECT_FALSE(info.Disponivel);
  ASSERT_EQ(s.Pedidos(), 1);
  const auto p = s.PedidosRecebidos().front();
  EXPECT_EQ(p.metodo, "GET");
  // The check carries the running version, the install id and the machine hash as query parameters
  // under the API base.
  const QString esperado = QStringLiteral("/wp-json/ciranduvel/v1/download-manager/check?versao=10.4&install_id=") +
                           ObterInstallId() + QStringLiteral("&machine_hash=") + MachineHashV2();
  EXPECT_EQ(QString::fromStdString(p.caminho), esperado);
  // MontarUrlAtualizacao gives the path relative to the API base. Dropping that prefix from the
  // full path must yield it.
  EXPECT_EQ(MontarUrlAtualizacao(), esperado.mid(QStringLiteral("/wp-json/ciranduvel/v1").size()));
  // The header is looked up by its lower-case name.
  EXPECT_EQ(p.cabecalhos.at("user-agent"), "Ciranduvel");
}

TEST_F(Consulta, FalhasDeStatusEDeConexao) {
  apoio::ClienteDeTeste cliente(1000, 1000, 3000);
  const struct {
    int status;
    const char* texto;
    const char* erro;
  } casos[] = {
      {500, "Internal Server Error", "HTTP 500"},
      {404, "Not Found", "HTTP 404"},
      {502, "Bad Gateway", "HTTP 502"},
      {204, "No Content", "Resposta vazia"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.status);
    TServidorHttps s;
    apoio::SiteNoTeste site(s.Url());
    TRespostaTeste r;
    r.status = c.status;
    r.texto = c.texto;
    // Error statuses come with a well-formed reply that offers a newer version. This shows the
    // status alone causes the refusal. A 204 comes with an empty body and fails as an empty reply.
    r.corpo = c.status == 204 ? "" : "{\"ok\":true,\"versao_ultima\":\"99\"}";
    s.DefinirPadrao(r);
    TInfoAtualizacao info;
    QString erro;
    EXPECT_FALSE(ConsultarAtualizacao(info, erro));
    EXPECT_EQ(erro, QString::fromUtf8(c.erro));
    EXPECT_FALSE(info.Disponivel);
  }
  // Nothing listening.
  int porta;
  {
    // The listener is destroyed when the block ends, so its port is left with nothing listening.
    // The query then fails with the connection error.
    apoio::TOuvinteMudo o;
    porta = o.Porta();
  }
  apoio::SiteNoTeste site(QStringLiteral("https://127.0.0.1:") + QString::number(porta));
  TInfoAtualizacao info;
  QString erro;
  EXPECT_FALSE(ConsultarAtualizacao(info, erro));
  EXPECT_EQ(erro, QStringLiteral("Falha na conexão HTTP"));
}

TEST_F(Consulta, RespostaAninhadaDemaisEUmaConsultaFalha) {
  apoio::ClienteDeTeste cliente;
  TServidorHttps s;
  apoio::SiteNoTeste site(s.Url());
  // Each body from CorposAninhados has a name, the body itself and whether it should be read.
  // Bodies nested past the limit fail with their own message. The version 10.4 in the prefix keeps
  // Disponivel false even for bodies that are read.
  for (const auto& c : apoio::CorposAninhados("{\"ok\":true,\"versao_ultima\":\"10.4\"")) {
    SCOPED_TRACE(c.nome);
    TRespostaTeste r;
    r.corpo = c.corpo;
    s.DefinirPadrao(r);
    TInfoAtualizacao info;
    QString erro;
    EXPECT_EQ(ConsultarAtualizacao(info, erro), c.lido);
    EXPECT_EQ(erro, c.lido ? QString() : QStringLiteral("JSON aninhado além do limite"));
    EXPECT_FALSE(info.Disponivel);
  }
}

// A reply of 2 MiB the reader refuses: the parser's message quotes the whole token, and the failure
// keeps only its beginning, never cut inside a character.
TEST_F(Consulta, RespostaEnormeRecusadaDaUmErroCurto) {
  apoio::ClienteDeTeste cliente;
  TServidorHttps s;
  apoio::SiteNoTeste site(s.Url());
  // Each reply as long as a reply may be (kMaxCorpoResposta bytes).
  const auto ate2MiB = [](std::string inicio, const std::string& enchimento, const std::string& fim = {}) {
    while (inicio.size() + enchimento.size() + fim.size() <= static_cast<size_t>(kMaxCorpoResposta)) inicio += enchimento;
    return inicio + fim;
  };
  const struct {
    const char* nome;
    std::string corpo;
  } casos[] = {
      {"texto sem fim", ate2MiB("{\"ok\":true,\"versao_ultima\":\"", "a")},
      {"acentos sem fim", ate2MiB("{\"ok\":true,\"versao_ultima\":\"x", "\xC3\xA7")},  // ç
      {"controle no fim do texto", ate2MiB("{\"ok\":true,\"sha256\":\"", "b", "\x01\"}")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TRespostaTeste r;
    r.corpo = c.corpo;
    s.DefinirPadrao(r);
    TInfoAtualizacao info;
    QString erro;
    // Allows up to two bytes short of the limit to cover the two-byte filler.
    ASSERT_GE(c.corpo.size() + 2, static_cast<size_t>(kMaxCorpoResposta));
    EXPECT_FALSE(ConsultarAtualizacao(info, erro));
    EXPECT_FALSE(erro.isEmpty());
    // The whole-token message is cut to at most 300 UTF-8 bytes.
    EXPECT_LE(erro.toUtf8().size(), 300) << erro.left(200).toStdString();
    // A replacement character would mean the cut split a UTF-8 sequence.
    EXPECT_FALSE(erro.contains(QChar::ReplacementCharacter)) << "cut inside a character";
    EXPECT_TRUE(erro.contains(QStringLiteral("parse error"))) << erro.toStdString();
    EXPECT_FALSE(info.Disponivel);
  }
}

// With an empty site address the query fails as a connection error, and the server sees no
// connection at all.
TEST_F(Consulta, SiteVazioNaoFazPedido) {
  apoio::ClienteDeTeste cliente;
  TServidorHttps s;
  apoio::SiteNoTeste site{QString()};
  TInfoAtualizacao info;
  QString erro;
  EXPECT_FALSE(ConsultarAtualizacao(info, erro));
  EXPECT_EQ(erro, QStringLiteral("Falha na conexão HTTP"));
  EXPECT_EQ(s.Conexoes(), 0);
}

TEST(EstadoAtualizacao, GravarLerELimpar) {
  // A fresh data folder, so nothing is stored yet. Loading then fails while still reporting the
  // running version.
  apoio::PastaDadosNoTeste pasta;
  TInfoAtualizacao lido;
  EXPECT_FALSE(CarregarEstadoAtualizacao(lido));  // nothing stored
  EXPECT_EQ(lido.VersaoAtual, QStringLiteral("10.4"));

  TInfoAtualizacao info;
  info.Disponivel = true;
  info.Obrigatoria = true;
  // The version and address are saved with surrounding spaces, and the expectations below show
  // they are stored trimmed.
  info.VersaoNova = QStringLiteral(" 10.5 ");
  info.VersaoMinima = QStringLiteral("10.5");
  info.UrlDownload = QStringLiteral("https://exemplo.test/n ");
  info.Sha256 = QString::fromLatin1(kSha);
  info.TamanhoMb = QStringLiteral("12");
  SalvarEstadoAtualizacao(info);
  const QString s = QStringLiteral("Atualizacao");
  // Flags are stored as "1".
  EXPECT_EQ(LerIni(s, QStringLiteral("Disponivel"), QString()), QStringLiteral("1"));
  EXPECT_EQ(LerIni(s, QStringLiteral("Obrigatoria"), QString()), QStringLiteral("1"));
  EXPECT_EQ(LerIni(s, QStringLiteral("VersaoNova"), QString()), QStringLiteral("10.5"));
  EXPECT_EQ(LerIni(s, QStringLiteral("UrlDownload"), QString()), QStringLiteral("https://exemplo.test/n"));
  EXPECT_EQ(LerIni(s, QStringLiteral("TamanhoMb"), QString()), QStringLiteral("12"));
  ASSERT_TRUE(CarregarEstadoAtualizacao(lido));
  EXPECT_TRUE(lido.Valida && lido.Disponivel && lido.Obrigatoria);
  EXPECT_EQ(lido.VersaoNova, QStringLiteral("10.5"));
  EXPECT_EQ(lido.Sha256, QString::fromLatin1(kSha));

  // Flags: only the trimmed text "1" is true.
  GravarIni(s, QStringLiteral("Obrigatoria"), QStringLiteral("true"));
  GravarIni(s, QStringLiteral("Disponivel"), QStringLiteral(" 1 "));
  // The stored download data is still usable, so loading succeeds. " 1 " counts as true for
  // Disponivel and "true" counts as false for Obrigatoria.
  ASSERT_TRUE(CarregarEstadoAtualizacao(lido));
  EXPECT_FALSE(lido.Obrigatoria);
  // Unusable download data: nothing usable is stored.
  GravarIni(s, QStringLiteral("Sha256"), QStringLiteral("abc"));
  // With a three-character hash, loading fails. The flag is still read back, but the state is
  // marked not valid.
  EXPECT_FALSE(CarregarEstadoAtualizacao(lido));
  EXPECT_TRUE(lido.Disponivel);
  EXPECT_FALSE(lido.Valida);

  SalvarEstadoAtualizacao(info);
  // Clearing writes "0" for both flags and leaves every text key empty. After that, loading finds
  // nothing usable.
  LimparEstadoAtualizacao();
  EXPECT_FALSE(CarregarEstadoAtualizacao(lido));
  EXPECT_EQ(LerIni(s, QStringLiteral("Disponivel"), QString()), QStringLiteral("0"));
  EXPECT_EQ(LerIni(s, QStringLiteral("Obrigatoria"), QString()), QStringLiteral("0"));
  for (const char* chave : {"VersaoNova", "VersaoMinima", "UrlDownload", "Sha256", "TamanhoMb"})
    EXPECT_EQ(LerIni(s, QString::fromLatin1(chave), QStringLiteral("x")), QString()) << chave;
}

}  // namespace
