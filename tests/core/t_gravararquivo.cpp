// The one writer of whole files: any name the file system takes can be written and replaced, a file
// replaced keeps the permission bits it had, a private file is private whatever it replaces, a
// file this user may not write is refused, a document's link has its target written (a private file never goes
// through a link), and every reason is in words.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <string>

#include "core/ugravararquivo.h"
#include "core/upastas.h"
#include "core/upontos.h"
#include "support/apoio.h"
#include "support/usuario_comum.h"
#include <gtest/gtest.h>

namespace {

QByteArray Ler(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t Modo(const QString& arquivo) {
  struct stat st {};
  return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in the folder, joined by "|".
std::string Entradas(const QString& pasta) {
  return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(QLatin1Char('|')).toStdString();
}

// The umask of a usual desktop session while alive.
class Umask022 {
 public:
  Umask022() : anterior_(::umask(022)) {}
  ~Umask022() { ::umask(anterior_); }
  Umask022(const Umask022&) = delete;
  Umask022& operator=(const Umask022&) = delete;

 private:
  mode_t anterior_;
};

TEST(GravarArquivoInteiro, NomesAteOLimiteDoSistemaDeArquivos) {
  const struct {
    const char* nome;
    QString arquivo;
  } casos[] = {
      {"1 byte", QStringLiteral("a")},
      {"200 bytes", QString(196, QLatin1Char('d')) + QStringLiteral(".pdf")},
      {"243 bytes", QString(239, QLatin1Char('d')) + QStringLiteral(".csv")},
      {"255 bytes", QString(251, QLatin1Char('d')) + QStringLiteral(".csv")},
      {"255 bytes com acentos", QString(125, QChar(0x00E7)) + QStringLiteral("_.pdf")},  // 250 + 5 bytes
      {"255 bytes oculto", QStringLiteral(".") + QString(254, QLatin1Char('h'))},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_LE(QFile::encodeName(c.arquivo).size(), 255);
    const QString pasta = apoio::NovaPasta(QStringLiteral("nomes"));
    const QString alvo = pasta + QLatin1Char('/') + c.arquivo;
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "primeiro"), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("primeiro"));
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "segundo"), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("segundo"));
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "terceiro", kModoArquivoPrivado), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("terceiro"));
    EXPECT_EQ(Entradas(pasta), c.arquivo.toStdString());  // no temporary file left beside it
  }
  // One byte more than the file system takes: refused, nothing left.
  const QString pasta = apoio::NovaPasta(QStringLiteral("nomes"));
  EXPECT_EQ(GravarArquivoInteiroComMotivo(pasta + QLatin1Char('/') + QString(256, QLatin1Char('n')), "x"), ENAMETOOLONG);
  EXPECT_EQ(Entradas(pasta), "");
}

TEST(GravarArquivoInteiro, ModoDoArquivoSubstituido) {
  const Umask022 umask;
  const struct {
    const char* nome;
    int antes;  // mode of the file replaced; -1: no file yet
    unsigned modo;
    mode_t depois;
  } casos[] = {
      {"novo", -1, 0666, 0644},
      {"sobre 0600", 0600, 0666, 0600},
      {"sobre 0640", 0640, 0666, 0640},
      {"sobre 0755", 0755, 0666, 0755},
      {"sobre 0666", 0666, 0666, 0666},
      {"sobre 0600 só de leitura para os outros", 0604, 0666, 0604},
      {"privado novo", -1, kModoArquivoPrivado, 0600},
      {"privado sobre 0644", 0644, kModoArquivoPrivado, 0600},
      {"privado sobre 0666", 0666, kModoArquivoPrivado, 0600},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString pasta = apoio::NovaPasta(QStringLiteral("modos"));
    const QString alvo = pasta + QStringLiteral("/Resultado.csv");
    if (c.antes >= 0) {
      ASSERT_EQ(GravarArquivoInteiroComMotivo(alvo, "antigo"), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), static_cast<mode_t>(c.antes)), 0);
    }
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "novo", c.modo), 0);
    EXPECT_EQ(Ler(alvo), QByteArray("novo"));
    EXPECT_EQ(Modo(alvo), c.depois);
    // And again: the mode it now has stays.
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "de novo", c.modo), 0);
    EXPECT_EQ(Modo(alvo), c.depois);
    EXPECT_EQ(Entradas(pasta), "Resultado.csv");
  }
}

TEST(GravarArquivoInteiro, ArquivoDaPastaDeDadosFicaPrivado) {
  const Umask022 umask;
  const QString pasta = apoio::NovaPasta(QStringLiteral("dados"));
  const QString config = pasta + QStringLiteral("/config.ini");
  ASSERT_TRUE(GravarArquivoPrivado(config, "[Sistema]\n"));
  EXPECT_EQ(Modo(config), 0600u);
  // Even when someone opened it to others in the meantime.
  ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0644), 0);
  ASSERT_TRUE(GravarArquivoPrivado(config, "[Sistema]\nLogo=\n"));
  EXPECT_EQ(Modo(config), 0600u);
  EXPECT_EQ(Ler(config), QByteArray("[Sistema]\nLogo=\n"));
}

void EscreverArquivo(const QString& arquivo, const QByteArray& dados) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(dados);
}

// A file without its owner's write permission is left as it is, whatever mode is asked for and whoever
// runs the program, with the words of a read-only file; nothing is left beside it.
TEST(GravarArquivoInteiro, ArquivoSomenteLeituraRecusado) {
  const struct {
    const char* nome;
    mode_t antes;
    unsigned modo;
  } casos[] = {
      {"documento 0400", 0400, 0666},
      {"documento 0444", 0444, 0666},
      {"documento 0500", 0500, 0666},
      {"privado 0400", 0400, kModoArquivoPrivado},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString pasta = apoio::NovaPasta(QStringLiteral("leitura"));
    const QString alvo = pasta + QStringLiteral("/Resultado.pdf");
    EscreverArquivo(alvo, "do usuário");
    ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), c.antes), 0);
    EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "novo", c.modo), kErroArquivoSomenteLeitura);
    EXPECT_EQ(Ler(alvo), QByteArray("do usuário"));
    EXPECT_EQ(Modo(alvo), c.antes);
    EXPECT_EQ(Entradas(pasta), "Resultado.pdf");
  }
  // The same through a link: the file it points to is what counts.
  const QString pasta = apoio::NovaPasta(QStringLiteral("leitura"));
  const QString destino = pasta + QStringLiteral("/original.pdf");
  EscreverArquivo(destino, "do usuário");
  ASSERT_EQ(::chmod(QFile::encodeName(destino).constData(), 0400), 0);
  const QString atalho = pasta + QStringLiteral("/atalho.pdf");
  ASSERT_EQ(::symlink("original.pdf", QFile::encodeName(atalho).constData()), 0);
  EXPECT_EQ(GravarArquivoInteiroComMotivo(atalho, "novo"), kErroArquivoSomenteLeitura);
  EXPECT_EQ(LinhaMotivoFalhaArquivo(kErroArquivoSomenteLeitura), QStringLiteral("Motivo: o arquivo é somente para leitura"));
  EXPECT_EQ(Ler(destino), QByteArray("do usuário"));
  EXPECT_EQ(Entradas(pasta), "atalho.pdf|original.pdf");
}

// An ordinary user in a folder shared with others (open to all, or a group's folder with the set-group
// bit), where the folder lets the user replace any name: another user's 0644 file is refused with the
// words of a read-only file and left as it was, alike for a document, a file of the program's own and
// a link to it; the user's own file there is written and written again.
TEST(GravarArquivoInteiro, ArquivoDeOutroUsuarioNaPastaCompartilhadaRecusado) {
  constexpr gid_t kGrupo = apoio::kGrupoCompartilhado;
  for (const auto& c : apoio::kPastasCompartilhadas) {
    SCOPED_TRACE(c.nome);
    const apoio::PastaCompartilhada pasta(c.modo, c.grupo);
    ASSERT_TRUE(pasta.Pronta());
    const QString alheio = pasta.Caminho() + QStringLiteral("/Ata.pdf");
    EscreverArquivo(alheio, "do outro usuário");
    ASSERT_EQ(::chmod(QFile::encodeName(alheio).constData(), 0644), 0);
    const QString atalho = pasta.Caminho() + QStringLiteral("/atalho.pdf");
    ASSERT_EQ(::symlink("Ata.pdf", QFile::encodeName(atalho).constData()), 0);
    const QString meu = pasta.Caminho() + QStringLiteral("/Minha.pdf");
    const apoio::TSaidaComoUsuario r = apoio::ComoUsuarioComum(
        [&] {
          QStringList vistos;
          for (const int e : {GravarArquivoInteiroComMotivo(alheio, "meu"),
                              GravarArquivoInteiroComMotivo(alheio, "meu", kModoArquivoPrivado),
                              GravarArquivoInteiroComMotivo(atalho, "meu")})
            vistos << MotivoFalhaArquivo(e);
          vistos << QString::number(GravarArquivoInteiroComMotivo(meu, "primeiro"))
                 << QString::number(GravarArquivoInteiroComMotivo(meu, "segundo"));
          return vistos.join(QLatin1Char('|')).toStdString();
        },
        {kGrupo});
    ASSERT_TRUE(r.tornouSe);
    EXPECT_EQ(r.saida, "o arquivo é somente para leitura|o arquivo é somente para leitura|"
                       "o arquivo é somente para leitura|0|0");
    EXPECT_EQ(Ler(alheio), QByteArray("do outro usuário"));
    EXPECT_EQ(Modo(alheio), 0644u);
    EXPECT_EQ(Ler(meu), QByteArray("segundo"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(meu).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, apoio::kUsuarioComum);
    EXPECT_EQ(Entradas(pasta.Caminho()), "Ata.pdf|atalho.pdf|Minha.pdf");
    // Root may write any file the owner did not make read-only.
    EXPECT_EQ(GravarArquivoInteiroComMotivo(meu, "do administrador"), 0);
    EXPECT_EQ(Ler(meu), QByteArray("do administrador"));
  }
}

// A document whose name is a link to the user's file elsewhere: that file is written (its mode kept)
// and the link stays a link, whether the link is relative, absolute, a chain, or points to a name not
// yet there. A file of the program's own never goes through a link: the link itself is replaced and
// what it pointed to is untouched.
TEST(GravarArquivoInteiro, LinkDoDocumentoGravaODestinoELinkPrivadoNunca) {
  const Umask022 umask;
  const struct {
    const char* nome;
    bool relativo;
    bool cadeia;
    bool destinoExiste;
  } casos[] = {
      {"absoluto", false, false, true},
      {"relativo", true, false, true},
      {"cadeia de dois", true, true, true},
      {"destino ainda ausente", false, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString raiz = apoio::NovaPasta(QStringLiteral("links"));
    ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/documentos")));
    ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/saida")));
    const QString destino = raiz + QStringLiteral("/documentos/Edital.pdf");
    if (c.destinoExiste) {
      EscreverArquivo(destino, "antigo");
      ASSERT_EQ(::chmod(QFile::encodeName(destino).constData(), 0640), 0);
    }
    const QString nome = raiz + QStringLiteral("/saida/Edital.pdf");
    const QByteArray apontado = c.relativo ? QByteArray("../documentos/Edital.pdf") : QFile::encodeName(destino);
    if (c.cadeia) {
      ASSERT_EQ(::symlink(apontado.constData(), QFile::encodeName(raiz + QStringLiteral("/saida/meio.pdf")).constData()), 0);
      ASSERT_EQ(::symlink("meio.pdf", QFile::encodeName(nome).constData()), 0);
    } else {
      ASSERT_EQ(::symlink(apontado.constData(), QFile::encodeName(nome).constData()), 0);
    }
    EXPECT_EQ(GravarArquivoInteiroComMotivo(nome, "novo"), 0);
    EXPECT_TRUE(QFileInfo(nome).isSymLink());
    EXPECT_EQ(Ler(destino), QByteArray("novo"));
    EXPECT_EQ(Ler(nome), QByteArray("novo"));
    EXPECT_EQ(Modo(destino), c.destinoExiste ? 0640u : 0644u);
    EXPECT_EQ(Entradas(raiz + QStringLiteral("/documentos")), "Edital.pdf");  // no temporary left
    EXPECT_EQ(Entradas(raiz + QStringLiteral("/saida")), c.cadeia ? "Edital.pdf|meio.pdf" : "Edital.pdf");
  }
  // A loop of links is refused.
  const QString laco = apoio::NovaPasta(QStringLiteral("laco"));
  ASSERT_EQ(::symlink("b.pdf", QFile::encodeName(laco + QStringLiteral("/a.pdf")).constData()), 0);
  ASSERT_EQ(::symlink("a.pdf", QFile::encodeName(laco + QStringLiteral("/b.pdf")).constData()), 0);
  EXPECT_EQ(GravarArquivoInteiroComMotivo(laco + QStringLiteral("/a.pdf"), "x"), ELOOP);
  EXPECT_EQ(Entradas(laco), "a.pdf|b.pdf");
  // The data folder: the link is replaced by a private file, its target left as it was.
  const QString dados = apoio::NovaPasta(QStringLiteral("dados"));
  const QString fora = apoio::NovaPasta(QStringLiteral("fora")) + QStringLiteral("/alheio.txt");
  EscreverArquivo(fora, "alheio");
  const QString config = dados + QStringLiteral("/config.ini");
  ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(config).constData()), 0);
  EXPECT_EQ(GravarArquivoInteiroComMotivo(config, "[Sistema]\n", kModoArquivoPrivado), 0);
  EXPECT_FALSE(QFileInfo(config).isSymLink());
  EXPECT_EQ(Ler(config), QByteArray("[Sistema]\n"));
  EXPECT_EQ(Modo(config), 0600u);
  EXPECT_EQ(Ler(fora), QByteArray("alheio"));
  EXPECT_EQ(Entradas(dados), "config.ini");
}

// Every failure the writer can give reads as words: a missing folder, every temporary name taken, the
// other codes of its steps, a network or removable folder's; only a code no step gives falls back to its
// number.
TEST(GravarArquivoInteiro, MotivoEmPalavras) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("motivos"));
  const int semPasta = GravarArquivoInteiroComMotivo(pasta + QStringLiteral("/nao/existe.pdf"), "x");
  EXPECT_EQ(semPasta, ENOENT);
  EXPECT_EQ(MotivoFalhaArquivo(semPasta), QStringLiteral("a pasta não existe"));
  EXPECT_EQ(LinhaMotivoFalhaArquivo(EEXIST), QStringLiteral("Motivo: o nome já está em uso"));
  EXPECT_EQ(MotivoFalhaArquivo(EIO), QStringLiteral("falha do disco"));
  EXPECT_EQ(MotivoFalhaArquivo(ELOOP), QStringLiteral("o caminho tem atalhos demais"));
  const int codigos[] = {ENOSPC, EDQUOT,  EFBIG,  EACCES, EPERM,  EROFS,      ENOTDIR, EISDIR, ENOTEMPTY,
                         ENAMETOOLONG, ETXTBSY, EBUSY, ENOENT, EEXIST, EIO,  ELOOP,   EMFILE, ENFILE,
                         ENOMEM, EINVAL,  EXDEV,  EMLINK, ENXIO,  ENODEV, EAGAIN,  EINTR,  EOPNOTSUPP, ENOSYS};
  for (const int c : codigos) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(MotivoFalhaArquivo(c).contains(QStringLiteral("código"))) << MotivoFalhaArquivo(c).toStdString();
    EXPECT_FALSE(MotivoFalhaArquivo(c).isEmpty());
  }
  // A network folder gone, a connection dropped or a disk pulled out.
  const struct {
    int codigo;
    const char* motivo;
  } rede[] = {
      {ESTALE, "a pasta de rede não está mais disponível"},
      {ETIMEDOUT, "a pasta de rede não respondeu a tempo"},
      {ENOTCONN, "a conexão com a pasta de rede caiu"},
      {ECONNABORTED, "a conexão com a pasta de rede caiu"},
      {ECONNRESET, "a conexão com a pasta de rede caiu"},
      {ENETRESET, "a conexão com a pasta de rede caiu"},
      {EHOSTDOWN, "o computador da pasta de rede não está acessível"},
      {EHOSTUNREACH, "o computador da pasta de rede não está acessível"},
      {ENETDOWN, "o computador da pasta de rede não está acessível"},
      {ENETUNREACH, "o computador da pasta de rede não está acessível"},
      {ECONNREFUSED, "o computador da pasta de rede não está acessível"},
      {ENOMEDIUM, "não há disco na unidade"},
      {EREMOTEIO, "falha do disco"},
      {EIO, "falha do disco"},
  };
  for (const auto& c : rede) EXPECT_EQ(MotivoFalhaArquivo(c.codigo), QString::fromUtf8(c.motivo)) << c.codigo;
  EXPECT_EQ(MotivoFalhaArquivo(ECHILD), QStringLiteral("erro de gravação (código %1)").arg(ECHILD));
}

// With a point name, the point runs once the temporary file is whole, the old file still in place.
// A document's name that is a link to a place whose folder is missing: the reason names that folder,
// the one the link points to, whether the link is relative, absolute or a chain; where the folder of the
// name itself is the missing one, or the code is another, the words stay the plain ones.
TEST(GravarArquivoInteiro, MotivoDoAtalhoParaPastaQueNaoExiste) {
  const QString raiz = apoio::NovaPasta(QStringLiteral("atalhos"));
  const QString saida = raiz + QStringLiteral("/saída");
  ASSERT_TRUE(QDir().mkpath(saida));
  const QString semPasta = QStringLiteral("o arquivo é um atalho, e a pasta para onde ele aponta não existe: ");
  const struct {
    const char* caso;
    QString nome;
    QByteArray aponta;  // the link's target; empty: no link
    QString motivo;
  } casos[] = {
      {"relativo", saida + QStringLiteral("/Convocacao.pdf"), "naoexiste/alvo.pdf", semPasta + saida + QStringLiteral("/naoexiste")},
      {"relativo que sobe", saida + QStringLiteral("/Ata.pdf"), "../fora/sub/Ata.pdf", semPasta + raiz + QStringLiteral("/fora/sub")},
      {"absoluto", saida + QStringLiteral("/Edital.pdf"), QFile::encodeName(raiz + QStringLiteral("/sumiu/Edital.pdf")),
       semPasta + raiz + QStringLiteral("/sumiu")},
      {"cadeia de dois", saida + QStringLiteral("/Cartaz.png"), "Convocacao.pdf", semPasta + saida + QStringLiteral("/naoexiste")},
      {"sobe de uma pasta que não existe", saida + QStringLiteral("/Lista.pdf"), "sumida/../Lista.pdf",
       semPasta + saida + QStringLiteral("/sumida")},
      {"a pasta do nome não existe", raiz + QStringLiteral("/nao/Lista.pdf"), QByteArray(), QStringLiteral("a pasta não existe")},
      // The chosen folder is itself a link (Documentos -> ../disco/real): the ".." of the file's link goes
      // up from the real folder, as the system goes, not from "Documentos" (whose parent has a "faltando").
      {"a pasta escolhida é um atalho", raiz + QStringLiteral("/usuario/Documentos/Ata.pdf"), "../faltando/Ata.pdf",
       semPasta + raiz + QStringLiteral("/disco/faltando")},
  };
  ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/disco/real")));
  ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/usuario/faltando")));
  ASSERT_EQ(::symlink("../disco/real", QFile::encodeName(raiz + QStringLiteral("/usuario/Documentos")).constData()), 0);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (!c.aponta.isEmpty()) {
      ASSERT_EQ(::symlink(c.aponta.constData(), QFile::encodeName(c.nome).constData()), 0);
    }
    const int e = GravarArquivoInteiroComMotivo(c.nome, "x");
    EXPECT_EQ(e, ENOENT);
    EXPECT_EQ(MotivoFalhaArquivo(e, c.nome), c.motivo);
    EXPECT_EQ(LinhaMotivoFalhaArquivo(e, c.nome), QStringLiteral("Motivo: ") + c.motivo);
    QByteArray temporario;
    EXPECT_EQ(GravarArquivoTemporario(c.nome, "x", &temporario), ENOENT);
    EXPECT_TRUE(temporario.isEmpty());
  }
  // Another code through such a link keeps its words.
  EXPECT_EQ(MotivoFalhaArquivo(EIO, saida + QStringLiteral("/Convocacao.pdf")), QStringLiteral("falha do disco"));
  EXPECT_FALSE(QFileInfo::exists(raiz + QStringLiteral("/fora")));
  EXPECT_EQ(Entradas(saida), "Ata.pdf|Cartaz.png|Convocacao.pdf|Edital.pdf|Lista.pdf");
  EXPECT_EQ(Entradas(raiz + QStringLiteral("/disco/real")), "Ata.pdf");
  EXPECT_EQ(Entradas(raiz + QStringLiteral("/usuario/faltando")), "");
}

TEST(GravarArquivoInteiro, PontoAntesDeRenomear) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("ponto"));
  const QString alvo = pasta + QStringLiteral("/estado.ini");
  ASSERT_EQ(GravarArquivoInteiroComMotivo(alvo, "velho", kModoArquivoPrivado), 0);
  int vistos = 0;
  DefinirGanchoPonto([&](const char* p) {
    if (std::string(p) != "teste.antes_de_renomear") return;
    ++vistos;
    EXPECT_EQ(Ler(alvo), QByteArray("velho"));
    const QStringList tmp = QDir(pasta).entryList({QStringLiteral(".crv-*.tmp")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(tmp.size(), 1);
    EXPECT_EQ(Ler(pasta + QLatin1Char('/') + tmp[0]), QByteArray("novo"));
    EXPECT_EQ(Modo(pasta + QLatin1Char('/') + tmp[0]), 0600u);
  });
  EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "novo", kModoArquivoPrivado, "teste.antes_de_renomear"), 0);
  EXPECT_EQ(GravarArquivoInteiroComMotivo(alvo, "sem ponto", kModoArquivoPrivado), 0);
  DefinirGanchoPonto(nullptr);
  EXPECT_EQ(vistos, 1);
  EXPECT_EQ(Ler(alvo), QByteArray("sem ponto"));
  EXPECT_EQ(Entradas(pasta), "estado.ini");
}

// The first half alone: a whole temporary file beside the name, with the mode of the file it will
// replace; the name itself untouched.
TEST(GravarArquivoInteiro, SoOTemporario) {
  const Umask022 umask;
  const QString pasta = apoio::NovaPasta(QStringLiteral("temporario"));
  const QString alvo = pasta + QStringLiteral("/CRV_Votacao_Participantes_p1.png");
  QByteArray tmp;
  ASSERT_EQ(GravarArquivoTemporario(alvo, "primeiro", &tmp), 0);
  EXPECT_TRUE(QFile::decodeName(tmp).startsWith(pasta + QStringLiteral("/.crv-")));
  EXPECT_EQ(Ler(QFile::decodeName(tmp)), QByteArray("primeiro"));
  EXPECT_EQ(Modo(QFile::decodeName(tmp)), 0644u);
  EXPECT_FALSE(QFileInfo::exists(alvo));
  EscreverArquivo(alvo, "do usuário");
  ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0600), 0);
  QByteArray tmp2;
  ASSERT_EQ(GravarArquivoTemporario(alvo, "segundo", &tmp2), 0);
  EXPECT_NE(tmp2, tmp);
  EXPECT_EQ(Modo(QFile::decodeName(tmp2)), 0600u);
  EXPECT_EQ(Ler(alvo), QByteArray("do usuário"));
  EXPECT_EQ(GravarArquivoTemporario(pasta + QStringLiteral("/nao/existe.png"), "x", &tmp), ENOENT);
}

}  // namespace
