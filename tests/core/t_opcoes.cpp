// Opções screen without widgets: the start-up password, erasing all data, the custom logo.
#include <QDir>
#include <functional>
#include <map>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "core/uapp.h"
#include "core/ucript.h"
#include "core/uini.h"
#include "core/ulog.h"
#include "core/uopcoes.h"
#include "core/upastas.h"
#include "core/usys.h"
#include "support/banco_teste.h"
#include "t_votacoes_apoio.h"

namespace {

using Opcoes = BancoVotacoes;

QString Guardada() { return LerIni(QStringLiteral("Sistema"), QStringLiteral("Senha"), QString()); }

TEST_F(Opcoes, SenhaNovaPorTabela) {
  struct {
    const char* digitada;
    bool aceita;
    const char* esperada;  // read back
  } casos[] = {{"1234567", false, ""}, {"12a4", false, ""},  {"", false, ""},         {"   ", false, ""},
               {"12 34", false, ""},   {"١٢٣", false, ""}, {"0042", true, "0042"}, {" 123456 ", true, "123456"},
               {"7", true, "7"}};
  for (const auto& k : casos) {
    RemoverSenha();
    dialogos.d.linhas.clear();
    const QString t = QString::fromUtf8(k.digitada);
    EXPECT_EQ(SenhaNovaValida(t), k.aceita) << k.digitada;
    EXPECT_EQ(GravarSenhaNova(t), k.aceita) << k.digitada;
    EXPECT_EQ(SenhaGuardada(), k.aceita) << k.digitada;
    EXPECT_EQ(TextoBotaoSenha(), k.aceita ? QStringLiteral("Remover") : QStringLiteral("Inserir")) << k.digitada;
    EXPECT_EQ(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Senha inválida")), !k.aceita)
        << k.digitada;
    EXPECT_EQ(SenhaEsperada(), QString::fromUtf8(k.esperada)) << k.digitada;
    if (k.aceita) {
      // Kept protected, never in clear.
      EXPECT_NE(Guardada().trimmed(), QString::fromUtf8(k.esperada)) << k.digitada;
      if (strlen(k.esperada) >= 4) {
        EXPECT_FALSE(Guardada().contains(QString::fromUtf8(k.esperada))) << k.digitada;
      }
      EXPECT_EQ(DesprotegerTexto(Guardada(), QString::fromLatin1(kEntropiaSenha)), QString::fromUtf8(k.esperada));
    }
  }
}

TEST_F(Opcoes, VerificarSenha) {
  int chamadas = 0;
  QString recebida;
  auto prompt = [&](bool resposta) {
    return [&, resposta](const QString& esperada) {
      ++chamadas;
      recebida = esperada;
      return resposta;
    };
  };
  // No password: passes without asking.
  EXPECT_TRUE(VerificarSenhaCom(prompt(false)));
  EXPECT_EQ(chamadas, 0);

  ASSERT_TRUE(GravarSenhaNova(QStringLiteral("0042")));
  EXPECT_TRUE(VerificarSenhaCom(prompt(true)));
  EXPECT_EQ(recebida, QStringLiteral("0042"));
  // A cancelled prompt fails and keeps the password.
  EXPECT_FALSE(VerificarSenhaCom(prompt(false)));
  EXPECT_TRUE(SenhaGuardada());
  EXPECT_EQ(chamadas, 2);

  // A stored value that cannot be read back: the prompt expects nothing typed can match.
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Senha"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
  EXPECT_FALSE(VerificarSenhaCom(prompt(false)));
  EXPECT_EQ(recebida, QString());
  RemoverSenha();
  EXPECT_FALSE(SenhaGuardada());
  EXPECT_EQ(TextoBotaoSenha(), QStringLiteral("Inserir"));
}

TEST_F(Opcoes, ApagarTudoPerguntaMarcaAPastaEEncerra) {
  struct {
    int resposta;
    bool apaga;
  } casos[] = {{2, false}, {1, true}};
  for (const auto& k : casos) {
    dialogos.d.linhas.clear();
    dialogos.d.respostas = {k.resposta};
    EXPECT_EQ(PedirApagarTudo(), k.apaga);
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("todos os dados serão apagados")));
    EXPECT_EQ(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O Ciranduvel será encerrado")), k.apaga);
    EXPECT_EQ(ApagarDadosLocaisPendente(), k.apaga);
    EXPECT_EQ(TerminoPedido(), k.apaga);
    CancelarApagarDadosLocais();
    apoio::ConsumirTerminoPedido();
  }
  EXPECT_TRUE(QDir(PastaDados).exists());  // deleted only at the program's end
}

// ---- Logo ---------------------------------------------------------------------------------------------

// A picture with a red band on the left, blue on the right (or top / bottom) and green in the middle.
QString NovaFigura(int w, int h, const char* formato = "PNG") {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::green);
  QPainter p(&img);
  if (w > h) {
    const int faixa = (w - h) / 2;
    p.fillRect(0, 0, faixa, h, Qt::red);
    p.fillRect(w - faixa, 0, faixa, h, Qt::blue);
  } else if (h > w) {
    const int faixa = (h - w) / 2;
    p.fillRect(0, 0, w, faixa, Qt::red);
    p.fillRect(0, h - faixa, w, faixa, Qt::blue);
  }
  p.end();
  const QString f = apoio::NovaPasta(QStringLiteral("figura")) + QStringLiteral("/figura.") +
                    QString::fromLatin1(formato).toLower();
  img.save(f, formato);
  return f;
}

TEST_F(Opcoes, LogoRecortadoAoQuadradoComAMensagemDoCorte) {
  const mode_t mascara = ::umask(022);
  struct Restaura {
    mode_t m;
    ~Restaura() { ::umask(m); }
  } restaura{mascara};
  struct {
    int w, h;
    const char* mensagem;  // "" = none
  } casos[] = {{1920, 1080, "A imagem foi cortada nas laterais (esquerda/direita)"},
               {1080, 1920, "A imagem foi cortada em cima/baixo (topo/base)"},
               {300, 300, ""}};
  int vez = 0;
  for (const auto& k : casos) {
    dialogos.d.linhas.clear();
    QImage ajustada;
    ASSERT_TRUE(DefinirLogo(NovaFigura(k.w, k.h), ajustada)) << k.w << "x" << k.h;
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), *k.mensagem ? 1 : 0);
    if (*k.mensagem) {
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(k.mensagem)));
    }
    // The first logo is log.png; each new one takes the other name and the one it replaced goes.
    const bool primeiroNome = vez++ % 2 == 0;
    const QString salvo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
    EXPECT_EQ(salvo, PastaDados + (primeiroNome ? QStringLiteral("log.png") : QStringLiteral("log-2.png")));
    EXPECT_FALSE(QFile::exists(primeiroNome ? CaminhoLogoAlternativo() : CaminhoLogoPersonalizado()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(salvo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the logo is private as everything in the data folder";
    const QImage lido(salvo);
    ASSERT_EQ(lido.size(), QSize(512, 512));
    // Only the green middle is left, edges included.
    for (const QPoint& pt : {QPoint(2, 2), QPoint(509, 256), QPoint(256, 509), QPoint(256, 2)}) {
      const QColor c = lido.pixelColor(pt);
      EXPECT_GT(c.green(), 200) << k.w << "x" << k.h << " em " << pt.x() << "," << pt.y();
      EXPECT_LT(c.red(), 40);
      EXPECT_LT(c.blue(), 40);
    }
    EXPECT_EQ(ajustada.size(), QSize(512, 512));
  }
}

TEST_F(Opcoes, LogoQueNaoEhFiguraOuNaoPodeSerGravado) {
  // Not a picture.
  const QString texto = apoio::NovaPasta() + QStringLiteral("/nao_e_figura.png");
  {
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma figura");
  }
  // log.png that cannot be replaced (a folder stands in its place).
  struct {
    const char* nome;
    bool pastaNoLugar;
  } casos[] = {{"nao_e_figura", false}, {"destino_impossivel", true}};
  for (const auto& k : casos) {
    dialogos.d.linhas.clear();
    d->E(QStringLiteral("DELETE FROM log_local"));
    GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
    if (k.pastaNoLugar) QDir().mkpath(PastaDados + QStringLiteral("log.png"));
    QImage ajustada;
    EXPECT_FALSE(DefinirLogo(k.pastaNoLugar ? NovaFigura(100, 100) : texto, ajustada)) << k.nome;
    EXPECT_TRUE(ajustada.isNull()) << k.nome;
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C01: Erro ao carregar imagem")))
        << k.nome;
    EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), QString()) << k.nome;
    const QStringList linhas = apoio::LinhasDoLog();
    ASSERT_EQ(linhas.size(), 1) << k.nome;
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("ui.logo_erro | MSG C01: Erro ao carregar imagem"))) << k.nome;
  }
}

TEST_F(Opcoes, LogoGuardadoRemovidoOuSumido) {
  QImage ajustada;
  ASSERT_TRUE(DefinirLogo(NovaFigura(600, 600), ajustada));
  EXPECT_EQ(CarregarLogoGuardado().size(), QSize(512, 512));
  // Removing asks first; "no" keeps it, "yes" clears the setting and leaves the file.
  dialogos.d.respostas = {2, 1};
  EXPECT_FALSE(PedirRemoverLogo());
  EXPECT_FALSE(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()).isEmpty());
  EXPECT_TRUE(PedirRemoverLogo());
  EXPECT_TRUE(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()).isEmpty());
  EXPECT_TRUE(QFile::exists(PastaDados + QStringLiteral("log.png")));
  EXPECT_TRUE(CarregarLogoGuardado().isNull());
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 0);
  // A logo file that disappeared.
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), PastaDados + QStringLiteral("sumiu.png"));
  EXPECT_TRUE(CarregarLogoGuardado().isNull());
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C04: Não foi possível carregar o arquivo")));
  EXPECT_TRUE(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()).isEmpty());
}

// A settings write that fails (the settings file's failure point) is never taken for done: each of
// these says it failed, keeps what was stored, and only the write that shows a box shows one.
TEST_F(Opcoes, GravacaoQueFalhaNuncaPassaPorFeita) {
  ASSERT_TRUE(GravarSenhaNova(QStringLiteral("1234")));
  QImage ajustada;
  ASSERT_TRUE(DefinirLogo(NovaFigura(300, 300), ajustada));
  const QString logo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
  const QString senha = Guardada();
  const struct {
    const char* nome;
    std::function<bool()> gravar;
    int caixas;
  } casos[] = {
      {"remover a senha", [] { return RemoverSenha(); }, 0},
      {"trocar o logo",
       [] {
         QImage a;
         return DefinirLogo(NovaFigura(200, 200), a);
       },
       1},
      {"remover o logo",
       [this] {
         dialogos.d.respostas = {1};
         return PedirRemoverLogo();
       },
       1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    dialogos.d.linhas.clear();
    FalharGravacaoIni(1);
    EXPECT_FALSE(c.gravar());
    FalharGravacaoIni(0);
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), c.caixas);
    if (c.caixas) {
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(kMensagemConfiguracaoNaoSalva)));
    }
    EXPECT_EQ(Guardada(), senha);
    EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), logo);
    EXPECT_EQ(SenhaEsperada(), QStringLiteral("1234"));
  }
  // A failed read of the password is never "no password": the check stops, the prompt never runs.
  FalharLeituraIni(1);
  bool perguntou = false;
  EXPECT_THROW(VerificarSenhaCom([&](const QString&) { return perguntou = true; }), ErroLeituraIni);
  FalharLeituraIni(0);
  EXPECT_FALSE(perguntou);
}

// The write's own result decides: a read of the settings that fails right after a write that was
// stored does not make the change "not stored" (the next read after GravarIni's own is the one that fails).
TEST_F(Opcoes, LeituraQueFalhaDepoisDaGravacaoNaoDesfazOFeito) {
  QImage ajustada;
  ASSERT_TRUE(DefinirLogo(NovaFigura(300, 300), ajustada));
  const QString logo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
  const struct {
    const char* nome;
    std::function<void()> antes;
    std::function<bool()> gravar;
    const char* chave;
    std::function<bool(const QString&)> guardou;
    int leituraDepois;  // the read right after the write (the logo reads the one in use first)
  } casos[] = {
      {"senha nova", [] { RemoverSenha(); }, [] { return GravarSenhaNova(QStringLiteral("0042")); }, "Senha",
       [](const QString& v) { return DesprotegerTexto(v, QString::fromLatin1(kEntropiaSenha)) == QLatin1String("0042"); },
       2},
      {"remover a senha", [] { ASSERT_TRUE(GravarSenhaNova(QStringLiteral("1234"))); }, [] { return RemoverSenha(); },
       "Senha", [](const QString& v) { return v.isEmpty(); }, 2},
      {"trocar o logo", [] { GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()); },
       [] {
         QImage a;
         return DefinirLogo(NovaFigura(200, 200), a);
       },
       // The logo kept after the setting was cleared is not written over: the new one takes the other name.
       "Logo",
       [](const QString& v) {
         return (v == CaminhoLogoPersonalizado() || v == CaminhoLogoAlternativo()) && QImage(v).size() == QSize(512, 512);
       },
       3},
      {"remover o logo", [&] { GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), logo); },
       [this] {
         dialogos.d.respostas = {1};
         return PedirRemoverLogo();
       },
       "Logo", [](const QString& v) { return v.isEmpty(); }, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    c.antes();
    dialogos.d.linhas.clear();
    FalharLeituraIni(c.leituraDepois);
    EXPECT_TRUE(c.gravar());
    FalharLeituraIni(0);
    EXPECT_TRUE(c.guardou(LerIni(QStringLiteral("Sistema"), QString::fromLatin1(c.chave), QString())));
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 0);
  }
}

// A new logo with one read of the settings failing, for every read it makes: the picture in use is
// never written over. Either the setting names the new picture (and the one it replaced is gone), or
// the setting, its file and its bytes are as they were, no other logo file is left, and the one message
// says that nothing was changed.
TEST_F(Opcoes, LogoNovoComLeituraQueFalhaNuncaEstragaOQueEstaEmUso) {
  const QString antiga = NovaFigura(300, 300);  // green
  QImage nova(300, 300, QImage::Format_RGB32);
  nova.fill(Qt::magenta);
  const QString arquivoNovo = apoio::NovaPasta(QStringLiteral("nova")) + QStringLiteral("/nova.png");
  ASSERT_TRUE(nova.save(arquivoNovo));
  const auto logo = [] { return LerValorArquivoIni(ArquivoConfig, QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()); };
  const auto lerArquivo = [](const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QImage a;
  ASSERT_TRUE(DefinirLogo(antiga, a));
  FalharLeituraIni(0);
  ASSERT_TRUE(DefinirLogo(arquivoNovo, a));
  const int leituras = LeiturasIni();
  ASSERT_GE(leituras, 1);
  int feitas = 0, mantidas = 0;
  for (int n = 1; n <= leituras + 1; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(DefinirLogo(antiga, a));
    const QString emUso = logo();
    const QByteArray bytes = lerArquivo(emUso);
    const QString outro = emUso == CaminhoLogoPersonalizado() ? CaminhoLogoAlternativo() : CaminhoLogoPersonalizado();
    ASSERT_FALSE(QFile::exists(outro));
    dialogos.d.linhas.clear();
    FalharLeituraIni(n);
    QString gravado;
    const bool ok = DefinirLogo(arquivoNovo, a, &gravado);
    FalharLeituraIni(0);
    if (ok) {
      ++feitas;
      EXPECT_EQ(logo(), outro);
      EXPECT_EQ(gravado, outro);
      EXPECT_EQ(QImage(outro).pixelColor(256, 256), QColor(Qt::magenta));
      EXPECT_FALSE(QFile::exists(emUso)) << "the replaced picture is left behind";
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")) + dialogos.d.Contar(QStringLiteral("erro")), 0);
    } else {
      ++mantidas;
      EXPECT_EQ(logo(), emUso);
      EXPECT_EQ(lerArquivo(emUso), bytes) << "the picture in use was written over";
      EXPECT_FALSE(QFile::exists(outro)) << "the new picture was left beside the one in use";
      EXPECT_TRUE(gravado.isEmpty());
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")) + dialogos.d.Contar(QStringLiteral("erro")), 1);
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(kMensagemConfiguracaoNaoSalva)) ||
                  dialogos.d.Mostrou(QStringLiteral("erro"), QString::fromUtf8(kMensagemLeituraIniRepetir)));
    }
  }
  EXPECT_GE(feitas, 1);
  EXPECT_GE(mantidas, 1);
}

// A new logo whose setting cannot be stored (the write fails, or the read the store makes of the file
// fails) deletes nothing: whatever was in the data folder before the click (the logo kept after
// "Remover", the data folder's own log.png picked as the picture, the logo in use named through another
// path to the data folder, a picture left under the other name beside the logo in use, picked or not)
// stays byte for byte, the setting is as it was, and no new file is left. The logo in use is not even
// replaced for a moment: it is the very same file afterwards.
TEST_F(Opcoes, LogoQueNaoPodeSerGuardadoNaoApagaNadaQueJaEstavaLa) {
  const QString verde = NovaFigura(300, 300);
  const QString pastaReal = PastaDados;
  const QString atalho = apoio::NovaPasta(QStringLiteral("atalho")) + QStringLiteral("/dados");
  ASSERT_TRUE(QFile::link(QDir::cleanPath(pastaReal), atalho));
  const auto lerArquivo = [](const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const auto logo = [] { return LerValorArquivoIni(ArquivoConfig, QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()); };
  const auto definirVerde = [&] {
    QImage a;
    EXPECT_TRUE(DefinirLogo(verde, a));
  };
  // A picture of the data folder that is no logo: left under the other name (a replacement cut short
  // between storing the setting and deleting the file it replaced).
  const auto sobra = [&] {
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(Qt::blue);
    EXPECT_TRUE(img.save(CaminhoLogoAlternativo()));
  };
  const auto outraFigura = [] {
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    const QString f = apoio::NovaPasta(QStringLiteral("outra")) + QStringLiteral("/outra.png");
    img.save(f);
    return f;
  };
  const struct {
    const char* nome;
    std::function<QString()> preparar;  // the picture to pick
  } casos[] = {
      // Both names hold a file; the logo in use is log.png.
      {"sobra ao lado do logo em uso",
       [&] {
         definirVerde();
         sobra();
         return outraFigura();
       }},
      {"sobra ao lado do logo em uso nomeado pelo atalho",
       [&] {
         PastaDados = atalho + QLatin1Char('/');
         definirVerde();
         PastaDados = pastaReal;
         sobra();
         return outraFigura();
       }},
      {"sobra escolhida ao lado do logo em uso",
       [&] {
         definirVerde();
         sobra();
         return CaminhoLogoAlternativo();
       }},
      {"logo guardado depois de Remover",
       [&] {
         definirVerde();
         dialogos.d.respostas = {1};
         EXPECT_TRUE(PedirRemoverLogo());
         QImage nova(300, 300, QImage::Format_RGB32);
         nova.fill(Qt::magenta);
         const QString f = apoio::NovaPasta(QStringLiteral("nova")) + QStringLiteral("/nova.png");
         nova.save(f);
         return f;
       }},
      {"a log.png da pasta escolhida depois de Remover",
       [&] {
         definirVerde();
         dialogos.d.respostas = {1};
         EXPECT_TRUE(PedirRemoverLogo());
         return CaminhoLogoPersonalizado();
       }},
      {"o logo em uso escolhido",
       [&] {
         definirVerde();
         return CaminhoLogoPersonalizado();
       }},
      {"pasta de dados por um atalho",
       [&] {
         definirVerde();  // named by its real path
         PastaDados = atalho + QLatin1Char('/');
         return verde;
       }},
      {"logo em uso nomeado pelo atalho",
       [&] {
         PastaDados = atalho + QLatin1Char('/');
         definirVerde();  // named through the link
         PastaDados = pastaReal;
         return verde;
       }},
  };
  const struct {
    const char* nome;
    std::function<void()> falhar;
  } falhas[] = {
      {"gravação", [] { FalharGravacaoIni(1); }},
      // The first read is the logo in use; the second, the store's own.
      {"leitura da gravação", [] { FalharLeituraIni(2); }},
  };
  for (const auto& f : falhas) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.nome) + " / " + f.nome);
      PastaDados = pastaReal;
      for (const char* n : {"log.png", "log-2.png"}) QFile::remove(pastaReal + QString::fromLatin1(n));
      ASSERT_TRUE(GravarIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()));
      const QString escolhida = c.preparar();
      const QString emUso = logo();
      // The pictures of the data folder (the database and the settings change: the failure is logged).
      const auto figuras = [&] {
        std::map<QString, QByteArray> r;
        for (const QString& n : QDir(pastaReal).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden))
          r[n] = lerArquivo(pastaReal + n);
        return r;
      };
      const auto antes = figuras();
      ASSERT_FALSE(antes.empty());
      // A second name for the logo in use, outside the data folder: while it holds the file, a file put
      // in its place under the name in use can never take its number.
      const auto arquivo = [](const QString& caminho) {
        struct stat st {};
        return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? std::pair<dev_t, ino_t>(st.st_dev, st.st_ino)
                                                                        : std::pair<dev_t, ino_t>();
      };
      const QString testemunha = apoio::NovaPasta(QStringLiteral("testemunha")) + QStringLiteral("/logo.png");
      if (!emUso.isEmpty()) {
        ASSERT_EQ(::link(QFile::encodeName(emUso).constData(), QFile::encodeName(testemunha).constData()), 0);
      }
      dialogos.d.linhas.clear();
      f.falhar();
      QImage a;
      TFalhaLogo falha = TFalhaLogo::Nenhuma;
      EXPECT_FALSE(DefinirLogo(escolhida, a, nullptr, &falha));
      FalharGravacaoIni(0);
      FalharLeituraIni(0);
      EXPECT_EQ(falha, TFalhaLogo::Configuracao);
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(kMensagemConfiguracaoNaoSalva)));
      EXPECT_EQ(logo(), emUso);
      auto depois = figuras();
      for (const auto& [nome, bytes] : antes) {
        if (!depois.count(nome)) ADD_FAILURE() << nome.toStdString() << " was deleted";
        else EXPECT_EQ(depois[nome], bytes) << nome.toStdString() << " was written over";
      }
      EXPECT_EQ(depois.size(), antes.size()) << "the new picture was left beside the others";
      if (!emUso.isEmpty()) {
        EXPECT_EQ(QImage(emUso).size(), QSize(512, 512)) << "the logo in use cannot be read any more";
        EXPECT_TRUE(arquivo(emUso) == arquivo(testemunha)) << "the logo in use was replaced";
      }
      PastaDados = pastaReal;
    }
  }
}

TEST(AjustarImagemNaCaixa, CortesEProporcoes) {
  struct {
    int w, h, cw, ch;
    bool laterais, topo;
  } casos[] = {{1920, 1080, 512, 512, true, false}, {1080, 1920, 512, 512, false, true},
               {512, 512, 512, 512, false, false},  {1000, 500, 200, 100, false, false},
               {1001, 500, 200, 100, true, false},  {10, 10, 512, 512, false, false}};
  for (const auto& k : casos) {
    QImage img(k.w, k.h, QImage::Format_RGB32);
    img.fill(Qt::white);
    const TImagemAjustada a = AjustarImagemNaCaixa(img, k.cw, k.ch);
    EXPECT_EQ(a.imagem.size(), QSize(k.cw, k.ch)) << k.w << "x" << k.h;
    EXPECT_EQ(a.cortouLaterais, k.laterais) << k.w << "x" << k.h;
    EXPECT_EQ(a.cortouTopoBase, k.topo) << k.w << "x" << k.h;
  }
  EXPECT_TRUE(AjustarImagemNaCaixa(QImage(), 512, 512).imagem.isNull());
}

}  // namespace
