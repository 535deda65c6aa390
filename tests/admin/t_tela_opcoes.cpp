// The Opções screen driven through its real widgets: the start-up password (the real prompt included),
// the logo, erase-all, and the log viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <functional>

#include "visual/flexiswitch.h"
#include "admin/programa.h"
#include "admin/tela_opcoes.h"
#include "admin/udialog.h"
#include "admin/umain.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uini.h"
#include "core/uopcoes.h"
#include "core/upastas.h"
#include "core/usys.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "visual/uvisual.h"

namespace {

class FmainTeste : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
};

class TelaOpcoes : public ::testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    LimparTerminoPedido();
    CancelarApagarDadosLocais();
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    d->E(QStringLiteral("DELETE FROM log_local"));
  }
  void Abrir(std::function<bool(const QString&)> senha = [](const QString&) { return true; }) {
    w = new FmainTeste;
    o = w->TelaOpcoes;
    ASSERT_TRUE(o);
    o->PedirSenha = std::move(senha);
    w->FormCreate();
    dlg.d.linhas.clear();
  }
  void TearDown() override {
    delete w;
    apoio::ConsumirTerminoPedido();
    CancelarApagarDadosLocais();
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  void Clicar(QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void Linha(qint64 origem, const QString& detalhe, int diasAtras, const QString& codigo = QStringLiteral("teste.x")) {
    d->E(QStringLiteral("INSERT INTO log_local (id_origem, data_hora, evento_tecnico, detalhe_humano) VALUES (:o, :d, :c, :h)"),
         {{QStringLiteral("o"), origem},
          {QStringLiteral("d"), QDateTime::currentDateTime().addDays(-diasAtras).toString("yyyy-MM-dd HH:mm:ss")},
          {QStringLiteral("c"), codigo},
          {QStringLiteral("h"), detalhe}});
  }
  qint64 Votacao(const QString& titulo) {
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES (:u, :t)"),
         {{QStringLiteral("u"), titulo + QStringLiteral("-u")}, {QStringLiteral("t"), titulo}});
    return d->Query.UltimoIdInserido();
  }
  QString Senha() const { return LerIni(QStringLiteral("Sistema"), QStringLiteral("Senha"), QString()); }
  QStringList Memo() const { return o->Mlog->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

  apoio::DialogosNoTeste dlg;
  TDtm* d = nullptr;
  FmainTeste* w = nullptr;
  TTelaOpcoes* o = nullptr;
};

TEST_F(TelaOpcoes, SenhaNovaPelaTela) {
  Abrir();
  EXPECT_EQ(o->Bsenha->text(), QStringLiteral("Inserir"));
  struct {
    int confirma;
    const char* digitada;  // nullptr = prompt cancelled
    bool guardada;
  } casos[] = {{2, "1234", false}, {1, nullptr, false}, {1, "1234567", false}, {1, "12a4", false}, {1, "0042", true}};
  for (const auto& k : casos) {
    dlg.d.linhas.clear();
    dlg.d.respostas = {k.confirma};
    int pedidas = 0;
    o->PedirSenhaNova = [&] {
      ++pedidas;
      return k.digitada ? QString::fromUtf8(k.digitada) : QString();
    };
    Clicar(o->Bsenha);
    EXPECT_EQ(pedidas, k.confirma == 1 ? 1 : 0) << (k.digitada ? k.digitada : "cancelado");
    EXPECT_EQ(SenhaGuardada(), k.guardada) << (k.digitada ? k.digitada : "cancelado");
    EXPECT_EQ(o->Bsenha->text(), k.guardada ? QStringLiteral("Remover") : QStringLiteral("Inserir"));
    const bool invalida = k.confirma == 1 && k.digitada && !k.guardada;
    EXPECT_EQ(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Senha inválida")), invalida)
        << (k.digitada ? k.digitada : "cancelado");
  }
  EXPECT_NE(Senha(), QStringLiteral("0042"));
  EXPECT_EQ(SenhaEsperada(), QStringLiteral("0042"));

  // Removing asks for it first: a cancelled prompt keeps it, the right one removes it.
  QString esperada;
  o->PedirSenha = [&](const QString& e) {
    esperada = e;
    return false;
  };
  dlg.d.linhas.clear();
  Clicar(o->Bsenha);
  EXPECT_EQ(esperada, QStringLiteral("0042"));
  EXPECT_TRUE(SenhaGuardada());
  EXPECT_EQ(o->Bsenha->text(), QStringLiteral("Remover"));
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0);
  o->PedirSenha = [](const QString&) { return true; };
  Clicar(o->Bsenha);
  EXPECT_FALSE(SenhaGuardada());
  EXPECT_EQ(o->Bsenha->text(), QStringLiteral("Inserir"));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Sua senha foi deletada e não será mais solicitada")));
}

// Removing the password, or switching the notices, when the settings cannot be stored (the failure
// point, or a settings file that cannot be replaced: it is read-only): one message,
// nothing said as done, the button and the switch as they were, the stored values unchanged.
TEST_F(TelaOpcoes, GravacaoQueFalhaNaoDizQueGravouEDeixaComoEstava) {
  ASSERT_TRUE(GravarSenhaNova(QStringLiteral("0042")));
  Abrir();
  const struct {
    const char* nome;
    std::function<void()> quebrar;
  } casos[] = {
      {"falha na gravação", [] { FalharGravacaoIni(1); }},
      {"arquivo que não pode ser trocado",
       [&] { ASSERT_TRUE(QFile::setPermissions(ArquivoConfig, QFileDevice::ReadOwner)); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString senha = Senha();
    const bool novidades = w->CheckNovidades->isChecked();
    dlg.d.linhas.clear();
    c.quebrar();
    Clicar(o->Bsenha);
    FalharGravacaoIni(0);
    c.quebrar();
    w->CheckNovidades->setChecked(!novidades);
    FalharGravacaoIni(0);
    ASSERT_TRUE(QFile::setPermissions(ArquivoConfig, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 2);
    EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Sua senha foi deletada")));
    EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(kMensagemConfiguracaoNaoSalva)));
    EXPECT_EQ(o->Bsenha->text(), QStringLiteral("Remover"));
    EXPECT_EQ(Senha(), senha);
    EXPECT_TRUE(SenhaGuardada());
    EXPECT_EQ(w->CheckNovidades->isChecked(), novidades);
    EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QString()), QStringLiteral("1"));
  }
  // Stored, it is said once, after the change.
  dlg.d.linhas.clear();
  Clicar(o->Bsenha);
  EXPECT_FALSE(SenhaGuardada());
  EXPECT_EQ(o->Bsenha->text(), QStringLiteral("Inserir"));
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
}

// Each change of the screen with one read of the settings failing, for every read it makes (the one
// right after the write included): the write's own result decides. A change that was stored is shown as
// done (the button or switch follows what was stored, never "Nada foi alterado"); one that was not keeps
// the screen as it was, with one message. The program stays open, so no message asks to open it again.
TEST_F(TelaOpcoes, LeituraQueFalhaDepoisDaGravacaoNaoDesfazOFeito) {
  Abrir();
  const QString figura = apoio::NovaPasta(QStringLiteral("img")) + QStringLiteral("/quadrada.png");
  {
    QImage img(600, 600, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(figura));
  }
  o->EscolherImagem = [&] { return figura; };
  o->PedirSenha = [](const QString&) { return true; };
  o->PedirSenhaNova = [] { return QStringLiteral("0042"); };
  const auto gravar = [](const char* chave, const QString& valor) {
    ASSERT_TRUE(GravarIni(QStringLiteral("Sistema"), QString::fromLatin1(chave), valor));
  };
  const struct {
    const char* nome;
    const char* chave;                // Sistema/<chave>, read straight from the file
    std::function<void()> preparar;   // what is stored and shown before the change
    std::function<void()> mudar;
    std::function<bool()> telaMudou;  // the screen shows the change as made
    const char* feito;                // said once the change is stored (nullptr: nothing said)
  } casos[] = {
      {"remover a senha", "Senha",
       [&] {
         ASSERT_TRUE(GravarSenhaNova(QStringLiteral("0042")));
         o->Bsenha->setText(QStringLiteral("Remover"));
       },
       [&] { Clicar(o->Bsenha); }, [&] { return o->Bsenha->text() == QLatin1String("Inserir"); },
       "Sua senha foi deletada e não será mais solicitada"},
      {"senha nova", "Senha",
       [&] {
         gravar("Senha", QString());
         o->Bsenha->setText(QStringLiteral("Inserir"));
         dlg.d.respostas = {1};
       },
       [&] { Clicar(o->Bsenha); }, [&] { return o->Bsenha->text() == QLatin1String("Remover"); }, nullptr},
      {"logo novo", "Logo",
       [&] {
         gravar("Logo", QString());
         o->Ilogo->clear();
         DesabilitarBotao(o->Blogolimpar);
       },
       [&] { Clicar(o->Blogo); },
       [&] { return o->Blogolimpar->isEnabled() && !o->Ilogo->pixmap().isNull(); }, nullptr},
      {"remover o logo", "Logo",
       [&] {
         gravar("Logo", figura);
         HabilitarBotao(o->Blogolimpar);
         dlg.d.respostas = {1};
       },
       [&] { Clicar(o->Blogolimpar); }, [&] { return !o->Blogolimpar->isEnabled(); }, nullptr},
      {"novidades", "Novidades",
       [&] {
         gravar("Novidades", QStringLiteral("1"));
         w->FlexiPsiu(w->CheckNovidades, 1);
       },
       [&] { w->CheckNovidades->setChecked(false); }, [&] { return !w->CheckNovidades->isChecked(); }, nullptr},
      {"privacidade", "Mascarar",
       [&] {
         gravar("Mascarar", QStringLiteral("0"));
         w->FlexiPsiu(o->CheckMascara, 0);
       },
       [&] { o->CheckMascara->setChecked(true); }, [&] { return o->CheckMascara->isChecked(); }, nullptr},
  };
  const auto guardado = [](const char* chave) {
    return LerValorArquivoIni(ArquivoConfig, QStringLiteral("Sistema"), QString::fromLatin1(chave), QString());
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The reads the change makes when none fails.
    c.preparar();
    FalharLeituraIni(0);
    c.mudar();
    const int leituras = LeiturasIni();
    ASSERT_GE(leituras, 1);
    int feitas = 0;
    for (int n = 1; n <= leituras + 1; ++n) {
      SCOPED_TRACE(n);
      c.preparar();
      const QString antes = guardado(c.chave);
      dlg.d.linhas.clear();
      FalharLeituraIni(n);
      c.mudar();
      FalharLeituraIni(0);
      const bool mudou = guardado(c.chave) != antes;
      feitas += mudou;
      EXPECT_EQ(c.telaMudou(), mudou) << "the screen does not show what was stored";
      EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Abra o Ciranduvel")));
      EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Abra o Ciranduvel")));
      if (mudou) {
        EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Nada foi alterado")));
        EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Nada foi alterado")));
        EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 0);
        EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), c.feito ? 1 : 0);
        if (c.feito) {
          EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(c.feito)));
        }
      } else {
        EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")) + dlg.d.Contar(QStringLiteral("erro")), 1);
        if (dlg.d.Contar(QStringLiteral("erro")) > 0) {
          EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("erro"), QString::fromUtf8(kMensagemLeituraIniRepetir)));
        }
        if (c.feito) {
          EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(c.feito)));
        }
      }
    }
    EXPECT_GE(feitas, 1);
  }
}

TEST_F(TelaOpcoes, SenhaNaPartidaDoPrograma) {
  ASSERT_TRUE(GravarSenhaNova(QStringLiteral("0042")));
  // A failed prompt ends the program before any election is loaded.
  Abrir([](const QString&) { return false; });
  EXPECT_TRUE(TerminoPedido());
  EXPECT_FALSE(w->SenhaVerificada());
  delete w;
  w = nullptr;
  apoio::ConsumirTerminoPedido();
  QString esperada;
  Abrir([&](const QString& e) {
    esperada = e;
    return true;
  });
  EXPECT_FALSE(TerminoPedido());
  EXPECT_TRUE(w->SenhaVerificada());
  EXPECT_EQ(esperada, QStringLiteral("0042"));
  EXPECT_EQ(o->Bsenha->text(), QStringLiteral("Remover"));
}

// The real prompt: typing the digits closes it; "Resetar" with "Sim" erases everything and ends.
TEST_F(TelaOpcoes, PromptDeSenhaReal) {
  ASSERT_TRUE(GravarSenhaNova(QStringLiteral("0042")));
  // The screen as built, with its own prompt.
  w = new FmainTeste;
  o = w->TelaOpcoes;

  QTimer::singleShot(0, [] {
    auto* p = qobject_cast<TFdialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->L1->text(), QStringLiteral("Digite corretamente sua senha:"));
    EXPECT_EQ(p->Bnao->text(), QStringLiteral("Resetar"));
    QTest::keyClicks(p->Esenha, QStringLiteral("0042"));
  });
  EXPECT_TRUE(o->verificarsenha());

  QTimer::singleShot(0, [] {
    auto* p = qobject_cast<TFdialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(p);
    QTest::keyClicks(p->Esenha, QStringLiteral("9"));
    EXPECT_EQ(p->L1->text(), QStringLiteral("Senha incorreta"));
    QTest::mouseClick(p->Bcan, Qt::LeftButton);
  });
  EXPECT_FALSE(o->verificarsenha());
  EXPECT_FALSE(ApagarDadosLocaisPendente());

  dlg.d.respostas = {1};
  QTimer::singleShot(0, [] {
    auto* p = qobject_cast<TFdialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(p);
    QTest::mouseClick(p->Bnao, Qt::LeftButton);
  });
  EXPECT_FALSE(o->verificarsenha());
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("confirmar"), QStringLiteral("todos os dados serão apagados")));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O Ciranduvel será encerrado")));
  EXPECT_TRUE(ApagarDadosLocaisPendente());
  EXPECT_TRUE(TerminoPedido());
}

// "Localizar" whose folder no program opens says which folder, once; with a program, nothing is shown.
TEST_F(TelaOpcoes, PastaQueNaoAbreDizQualEra) {
  Abrir();
  struct Abridor {
    ~Abridor() { DefinirAbridorUrl({}); }
  } restaurar;
  const QString pasta = QDir(QCoreApplication::applicationDirPath()).absolutePath();
  for (const bool abre : {false, true}) {
    SCOPED_TRACE(abre ? "com programa" : "sem programa");
    QStringList pedidos;
    DefinirAbridorUrl([&](const QUrl& u) {
      pedidos << u.toLocalFile();
      return abre;
    });
    dlg.d.linhas.clear();
    Clicar(o->Blocalizar);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(QDir(pedidos[0]).absolutePath(), pasta);
    if (abre) {
      EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0);
      continue;
    }
    ASSERT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1) << "one failure, one message";
    EXPECT_EQ(dlg.d.linhas[0].textos, (QStringList{QStringLiteral("Não foi possível abrir a pasta do Ciranduvel."),
                                                   QStringLiteral("Pasta: ") + pasta,
                                                   QStringLiteral("Motivo: nenhum programa aceitou abri-la")}));
  }
}

TEST_F(TelaOpcoes, LogoEApagarTudo) {
  Abrir();
  EXPECT_FALSE(o->Blogolimpar->isEnabled());
  const QString pasta = apoio::NovaPasta(QStringLiteral("img"));
  const QString larga = pasta + QStringLiteral("/larga.png");
  QImage img(1920, 1080, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  ASSERT_TRUE(img.save(larga));
  o->EscolherImagem = [&] { return larga; };
  Clicar(o->Blogo);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("A imagem foi cortada nas laterais (esquerda/direita)")));
  EXPECT_FALSE(o->Ilogo->pixmap().isNull());
  EXPECT_TRUE(o->Blogolimpar->isEnabled());
  EXPECT_EQ(QImage(PastaDados + QStringLiteral("log.png")).size(), QSize(512, 512));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), PastaDados + QStringLiteral("log.png"));

  // Not a picture: MSG C01, the event; nothing changed, so the preview keeps the logo in use.
  const QString texto = pasta + QStringLiteral("/texto.png");
  {
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("texto");
  }
  dlg.d.linhas.clear();
  o->EscolherImagem = [&] { return texto; };
  Clicar(o->Blogo);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C01: Erro ao carregar imagem")));
  EXPECT_FALSE(o->Ilogo->pixmap().isNull());
  EXPECT_TRUE(apoio::LinhasDoLog().join(QLatin1Char('\n')).contains(QStringLiteral("ui.logo_erro")));

  // log.png cannot be written (the data folder's path runs through a file): MSG C01 says why, in
  // Portuguese, and the stored logo stays.
  const QString arquivo = pasta + QStringLiteral("/arquivo");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  const QString dados = PastaDados;
  dlg.d.linhas.clear();
  o->EscolherImagem = [&] { return larga; };
  PastaDados = arquivo + QLatin1Char('/');
  Clicar(o->Blogo);
  PastaDados = dados;
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C01: Erro ao carregar imagem")));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"),
                            QStringLiteral("Motivo: o caminho passa por um arquivo que não é uma pasta")));
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), PastaDados + QStringLiteral("log.png"));

  // A cancelled dialog does nothing.
  dlg.d.linhas.clear();
  o->EscolherImagem = [] { return QString(); };
  Clicar(o->Blogo);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0);

  // Removing: asked first, then the button goes off.
  dlg.d.respostas = {1};
  Clicar(o->Blogolimpar);
  EXPECT_FALSE(o->Blogolimpar->isEnabled());
  EXPECT_TRUE(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()).isEmpty());

  // Erase-all: "no" keeps everything; "yes" marks the data folder and ends.
  dlg.d.respostas = {2};
  Clicar(o->Blimpar);
  EXPECT_FALSE(ApagarDadosLocaisPendente());
  EXPECT_FALSE(TerminoPedido());
  dlg.d.respostas = {1};
  Clicar(o->Blimpar);
  EXPECT_TRUE(ApagarDadosLocaisPendente());
  EXPECT_TRUE(TerminoPedido());
}

// "Novo" refused, whatever stopped it (the setting cannot be stored, the picked file is no picture, the
// data folder cannot be written): the logo in use stays, file, setting and preview, in the options and in
// the main window; with no custom logo the preview stays empty and the main window keeps the program's
// own logo.
TEST_F(TelaOpcoes, LogoQueNaoPodeSerGuardadoDeixaAPreviaDoLogoEmUso) {
  Abrir();
  const QString pasta = apoio::NovaPasta(QStringLiteral("img"));
  const auto figura = [&](const char* nome, Qt::GlobalColor cor) {
    QImage img(600, 600, QImage::Format_RGB32);
    img.fill(cor);
    const QString f = pasta + QLatin1Char('/') + QLatin1String(nome);
    EXPECT_TRUE(img.save(f));
    return f;
  };
  const QString verde = figura("verde.png", Qt::green), magenta = figura("magenta.png", Qt::magenta);
  const QString texto = pasta + QStringLiteral("/texto.png");
  const QString arquivo = pasta + QStringLiteral("/arquivo");
  for (const QString& f : {texto, arquivo}) {
    QFile arq(f);
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.write("texto");
  }
  const QString dados = PastaDados;
  const auto corDaPrevia = [&] { return o->Ilogo->pixmap().toImage().pixelColor(75, 75); };
  const auto lerArquivo = [](const QString& caminho) {
    QFile arq(caminho);
    return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
  };
  const struct {
    const char* nome;
    QString escolhida;
    std::function<void()> falhar;
    const char* mensagem;
  } falhas[] = {
      {"gravação", magenta, [] { FalharGravacaoIni(1); }, kMensagemConfiguracaoNaoSalva},
      {"leitura da gravação", magenta, [] { FalharLeituraIni(2); }, kMensagemConfiguracaoNaoSalva},
      {"não é figura", texto, [] {}, "MSG C01: Erro ao carregar imagem"},
      // The data folder's path runs through a file: log.png cannot be written.
      {"pasta de dados que não se grava", magenta, [&] { PastaDados = arquivo + QLatin1Char('/'); },
       "MSG C01: Erro ao carregar imagem"},
  };
  for (const bool comLogo : {true, false}) {
    for (const auto& f : falhas) {
      SCOPED_TRACE(std::string(f.nome) + (comLogo ? " / com logo" : " / sem logo"));
      o->EscolherImagem = [&] { return verde; };
      Clicar(o->Blogo);
      if (!comLogo) {
        dlg.d.respostas = {1};
        Clicar(o->Blogolimpar);
      }
      const QString emUso = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString());
      const QByteArray bytes = lerArquivo(emUso);
      ASSERT_EQ(emUso.isEmpty(), !comLogo);
      ASSERT_EQ(bytes.isEmpty(), !comLogo);
      ASSERT_EQ(o->Ilogo->pixmap().isNull(), !comLogo);
      if (comLogo) {
        ASSERT_EQ(corDaPrevia(), QColor(Qt::green));
      }
      const QImage topo = w->IlogoP->pixmap().toImage();
      ASSERT_FALSE(topo.isNull());
      dlg.d.linhas.clear();
      o->EscolherImagem = [&] { return f.escolhida; };
      f.falhar();
      Clicar(o->Blogo);
      FalharGravacaoIni(0);
      FalharLeituraIni(0);
      PastaDados = dados;
      EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1) << "one failure, one message";
      EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QString::fromUtf8(f.mensagem)));
      EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()), emUso);
      EXPECT_EQ(lerArquivo(emUso), bytes);
      EXPECT_EQ(w->IlogoP->pixmap().toImage(), topo);
      EXPECT_EQ(o->Blogolimpar->isEnabled(), comLogo);
      if (comLogo) {
        ASSERT_FALSE(o->Ilogo->pixmap().isNull()) << "the preview lost the logo in use";
        EXPECT_EQ(corDaPrevia(), QColor(Qt::green));
      } else {
        EXPECT_TRUE(o->Ilogo->pixmap().isNull()) << "the preview shows a logo that is not in use";
      }
    }
  }
}

TEST_F(TelaOpcoes, ChaveDePrivacidadeGuardadaEDesfeitaNaFalha) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Mascarar"), QStringLiteral("1"));
  Abrir();
  EXPECT_EQ(o->Lmascaratitulo->text(), QStringLiteral("Privacidade nas Impressões"));
  // The switch masks the voters' documents only (names print whole), and its label and hint say so.
  EXPECT_EQ(o->Lmascara->text(), QStringLiteral("Mascarar documentos nas impressões"));
  EXPECT_EQ(o->CheckMascara->toolTip(), QStringLiteral("Oculta os documentos dos eleitores nas impressões."));
  EXPECT_TRUE(o->CheckMascara->isChecked()) << "read from the settings at start-up";
  const auto valor = [] { return LerIni(QStringLiteral("Sistema"), QStringLiteral("Mascarar"), QString()); };
  QTest::mouseClick(o->CheckMascara, Qt::LeftButton);
  EXPECT_FALSE(o->CheckMascara->isChecked());
  EXPECT_EQ(valor(), QStringLiteral("0"));
  QTest::mouseClick(o->CheckMascara, Qt::LeftButton);
  EXPECT_EQ(valor(), QStringLiteral("1"));
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0);

  // The settings file cannot be written (its path runs through a file): one message, the switch back.
  const QString arquivo = apoio::NovaPasta(QStringLiteral("ini")) + QStringLiteral("/arquivo");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  const QString config = ArquivoConfig;
  ArquivoConfig = arquivo + QStringLiteral("/config.ini");
  QTest::mouseClick(o->CheckMascara, Qt::LeftButton);
  ArquivoConfig = config;
  EXPECT_TRUE(o->CheckMascara->isChecked());
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Não foi possível salvar a configuração")));
  EXPECT_EQ(valor(), QStringLiteral("1"));
}

TEST_F(TelaOpcoes, VisorDoLog) {
  const qint64 a = Votacao(QStringLiteral("Grêmio"));
  const qint64 b = Votacao(QStringLiteral("Conselho"));
  const qint64 apagada = Votacao(QStringLiteral("Apagada"));
  Linha(0, QStringLiteral("sistema hoje"), 0, QStringLiteral("sis.hoje"));
  Linha(0, QStringLiteral("sistema antigo"), 10);
  Linha(a, QStringLiteral("grêmio hoje"), 0, QStringLiteral("urna.abre"));
  Linha(b, QStringLiteral("conselho hoje"), 1);
  Linha(apagada, QStringLiteral("da apagada"), 2);
  d->E(QStringLiteral("DELETE FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), apagada}});
  Abrir();
  d->E(QStringLiteral("DELETE FROM log_local WHERE id_origem = 0 AND evento_tecnico NOT LIKE 'sis.%' "
                      "AND detalhe_humano <> 'sistema antigo'"));

  // Opening Opções from the menu: the system lines of the last 7 days.
  QTest::mouseClick(w->Bopc, Qt::LeftButton);
  ASSERT_EQ(w->Paineis->currentWidget(), w->Popc);
  EXPECT_EQ(o->Clogcategoria->currentIndex(), 1);
  EXPECT_TRUE(o->Clogvotacoes->isHidden());
  EXPECT_TRUE(o->Ilogvotacoes->isHidden());
  ASSERT_EQ(Memo().size(), 1);
  EXPECT_TRUE(Memo()[0].endsWith(QStringLiteral("[Sistema] sistema hoje")));

  // Elections: titles in brackets, "[Votação]" for a deleted one; the election combo newest first.
  o->Clogcategoria->setCurrentIndex(0);
  EXPECT_FALSE(o->Clogvotacoes->isHidden());
  ASSERT_EQ(o->Clogvotacoes->count(), 3);  // "Todas as votações", Conselho, Grêmio (the deleted one has no title)
  EXPECT_EQ(o->Clogvotacoes->itemText(0), QStringLiteral("Todas as votações"));
  EXPECT_EQ(o->Clogvotacoes->itemText(1), QStringLiteral("Conselho"));
  const QString texto = o->Mlog->toPlainText();
  EXPECT_TRUE(texto.contains(QStringLiteral("[Grêmio] grêmio hoje")));
  EXPECT_TRUE(texto.contains(QStringLiteral("[Conselho] conselho hoje")));
  EXPECT_TRUE(texto.contains(QStringLiteral("[Votação] da apagada")));

  // Technical codes: on adds them, changing a combo turns the switch off again.
  QTest::mouseClick(o->CheckDadosTec, Qt::LeftButton);
  EXPECT_TRUE(o->Mlog->toPlainText().contains(QStringLiteral("[Grêmio] urna.abre | grêmio hoje")));
  o->Clogvotacoes->setCurrentIndex(2);  // Grêmio
  EXPECT_FALSE(o->CheckDadosTec->isChecked());
  EXPECT_EQ(Memo().size(), 1);
  EXPECT_TRUE(Memo()[0].endsWith(QStringLiteral("[Grêmio] grêmio hoje")));

  // Copy.
  Clicar(o->Blogcopiar);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), o->Mlog->toPlainText());

  // "Limpar este tipo": only the listed lines go.
  dlg.d.respostas = {1};
  Clicar(o->Bloglimpar);
  EXPECT_EQ(Memo(), QStringList{QStringLiteral("Sem registros para o filtro selecionado.")});
  EXPECT_EQ(apoio::LinhasDoLog(1, 2, b).size(), 1);
  const QString sistema = apoio::LinhasDoLog(0, 2, 0).join(QLatin1Char('\n'));
  EXPECT_TRUE(sistema.contains(QStringLiteral("sistema hoje")));
  EXPECT_TRUE(sistema.contains(QStringLiteral("sistema antigo")));
  // Toggling the technical switch on an empty listing leaves the memo empty.
  QTest::mouseClick(o->CheckDadosTec, Qt::LeftButton);
  EXPECT_TRUE(o->Mlog->toPlainText().isEmpty());
  // System, every period: both system lines.
  o->Clogcategoria->setCurrentIndex(1);
  o->Clogperiodo->setCurrentIndex(2);
  EXPECT_TRUE(o->Mlog->toPlainText().contains(QStringLiteral("[Sistema] sistema antigo")));
  EXPECT_FALSE(o->Mlog->toPlainText().contains(QStringLiteral("grêmio")));
}

// The privacy block (title, switch, label) sits clear of every other control of the screen and its
// texts are whole in their boxes, in the program's own font, with the window at the two usual widths.
TEST_F(TelaOpcoes, BlocoDePrivacidadeSemSobreporNemCortar) {
  struct FonteDoPrograma {
    QFont antes = QApplication::font();
    FonteDoPrograma() { RegistrarFontes(); }
    ~FonteDoPrograma() { QApplication::setFont(antes); }
  } fonte;
  Abrir();
  QWidget* const p = o->Popc;
  const auto area = [p](const QWidget* x) { return QRect(x->mapTo(p, QPoint(0, 0)), x->size()); };
  const auto nome = [](const QWidget* x) { return x->objectName().toStdString(); };
  const auto texto = [](const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  // The text as the label lays it out (word-wrapped at its width when it wraps) against its box.
  const auto inteiro = [&](const QLabel* l) {
    const QRect caixa = l->contentsRect();
    const int flags = int(l->alignment() & Qt::AlignHorizontal_Mask) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect usado = l->fontMetrics().boundingRect(QRect(0, 0, caixa.width(), 10000), flags, l->text());
    EXPECT_LE(usado.width(), caixa.width()) << nome(l) << " " << texto(usado) << " in " << texto(caixa);
    EXPECT_LE(usado.height(), caixa.height()) << nome(l) << " " << texto(usado) << " in " << texto(caixa);
  };
  const QWidget* const bloco[] = {o->Lmascaratitulo, o->CheckMascara, o->Lmascara};
  for (const QSize janela : {QSize(1024, 768), QSize(1366, 768)}) {
    SCOPED_TRACE(janela.width());
    w->resize(janela);
    w->show();
    w->BCButtonClick(w->Bopc);
    QCoreApplication::processEvents();
    ASSERT_TRUE(o->Lmascara->isVisible());
    for (const QWidget* b : bloco) {
      EXPECT_TRUE(QRect(QPoint(0, 0), janela).contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size()))) << nome(b);
      for (const QWidget* v : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (v == b) continue;
        EXPECT_FALSE(area(b).intersects(area(v))) << nome(b) << " " << texto(area(b)) << " over " << nome(v) << " "
                                                  << texto(area(v));
      }
    }
    // Every text of the screen whole, the block's and its neighbours'.
    for (const QLabel* l : p->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (!l->text().isEmpty() && l->pixmap().isNull()) inteiro(l);
  }
}

}  // namespace
