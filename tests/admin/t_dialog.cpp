#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "admin/udialog.h"
#include "core/udialogo.h"

namespace {

// Runs fn on the modal window once it is open (the dialog's own event loop runs it).
void QuandoModalAbrir(std::function<void(QWidget*)> fn) {
  QTimer::singleShot(0, [fn] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      QuandoModalAbrir(fn);
      return;
    }
    fn(w);
  });
}

TFdialog* ComoDialogo(QWidget* w) { return qobject_cast<TFdialog*>(w); }

struct Geometria {
  int largura = 0, altura = 0;
  int bsim = -1, bnao = -1, bcan = -1;
  bool bsimVisivel = false, bnaoVisivel = false, bcanVisivel = false;
};

Geometria Medir(TFdialog* d) {
  Geometria g;
  g.largura = d->width();
  g.altura = d->height();
  g.bsim = d->Bsim->x();
  g.bnao = d->Bnao->x();
  g.bcan = d->Bcan->x();
  g.bsimVisivel = d->Bsim->isVisible();
  g.bnaoVisivel = d->Bnao->isVisible();
  g.bcanVisivel = d->Bcan->isVisible();
  return g;
}

}  // namespace

TEST(LayoutDoDialogo, LarguraEBotoesPorTabela) {
  const struct {
    int maisLarga;
    bool bnao, bcan;
    int largura, bsim, bnaoEsq, bcanEsq, isenha;
  } casos[] = {
      {600, false, false, 696, 516, 516, 516, 396},  // 600 + 32 + 64, single button at 516
      {100, false, false, 564, 384, 384, 384, 330},  // short lines: the minimum 564
      {100, true, false, 564, 204, 384, 384, 330},   // a question: 204 and 384
      {100, true, true, 564, 24, 204, 384, 330},
      {467, true, false, 564, 204, 384, 384, 330},   // 467 is not above 467
      {469, false, false, 565, 385, 385, 385, 330},  // 565 x 0.5 = 282.5 -> 282 (half to even)
      {471, false, false, 567, 387, 387, 387, 332},  // 283.5 -> 284
      {0, false, true, 564, 204, 204, 384, 330},     // Bcan without Bnao: Bsim beside Bcan
      {-50, true, true, 564, 24, 204, 384, 330},
  };
  for (const auto& c : casos) {
    const TLayoutDialogo l = CalcularLayoutDialogo(c.maisLarga, c.bnao, c.bcan);
    EXPECT_EQ(l.largura, c.largura) << c.maisLarga;
    EXPECT_EQ(l.larguraLinha, c.largura - 64);
    EXPECT_EQ(l.esqBsim, c.bsim) << c.maisLarga << " " << c.bnao << c.bcan;
    EXPECT_EQ(l.esqBnao, c.bnaoEsq);
    EXPECT_EQ(l.esqBcan, c.bcanEsq);
    EXPECT_EQ(l.esqIsenha, c.isenha) << c.maisLarga;
  }
}

TEST(TFdialog, ControlesComSeusNomes) {
  TFdialog d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Atenção"));
  for (const char* nome : {"L1", "L2", "L3", "Bsim", "Bnao", "Bcan", "Isenha", "Esenha"})
    EXPECT_TRUE(d.findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
  EXPECT_EQ(d.Bsim->text(), QStringLiteral("Ok"));
  EXPECT_EQ(d.Bnao->text(), QStringLiteral("Não"));
  EXPECT_EQ(d.Bcan->text(), QStringLiteral("Cancelar"));
  EXPECT_EQ(d.Esenha->maxLength(), 6);
  EXPECT_EQ(d.Esenha->placeholderText(), QStringLiteral("6 Dígitos"));
  EXPECT_EQ(d.Esenha->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(d.Isenha->isHidden());
  EXPECT_TRUE(d.Esenha->isHidden());
  EXPECT_FALSE(d.Bsim->autoDefault());
}

TEST(MensagemDialogo, UmBotaoLarguraPelaLinhaENFecha) {
  const QString longa = QString(80, QLatin1Char('W'));
  Geometria g;
  int maisLarga = 0;
  QuandoModalAbrir([&](QWidget* w) {
    TFdialog* d = ComoDialogo(w);
    ASSERT_TRUE(d);
    maisLarga = QFontMetrics(d->L1->font()).horizontalAdvance(d->L1->text());
    g = Medir(d);
    QTest::keyClick(d->Bsim, Qt::Key_N);  // N closes even a plain message
  });
  TFdialog::Mensagem(longa, QStringLiteral("segunda"), QString());
  ASSERT_GT(maisLarga, 467);
  EXPECT_EQ(g.largura, maisLarga + 32 + 64);
  EXPECT_EQ(g.altura, 160);
  EXPECT_EQ(g.bsim, g.largura - 180);
  EXPECT_TRUE(g.bsimVisivel);
  EXPECT_FALSE(g.bnaoVisivel);
  EXPECT_FALSE(g.bcanVisivel);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MensagemDialogo, EnterEEscFecham) {
  for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    bool viu = false;
    QuandoModalAbrir([&](QWidget* w) {
      viu = true;
      QTest::keyClick(w, tecla);
    });
    TFdialog::Mensagem(QStringLiteral("Salvo"), QString(), QString());
    EXPECT_TRUE(viu);
  }
}

TEST(ConfirmarDialogo, SimSoComEnterOuOk) {
  const struct {
    const char* caso;
    std::function<void(TFdialog*)> acao;
    int esperado;
  } casos[] = {
      {"Enter", [](TFdialog* d) { QTest::keyClick(d, Qt::Key_Return); }, 1},
      {"clique Ok", [](TFdialog* d) { QTest::mouseClick(d->Bsim, Qt::LeftButton); }, 1},
      {"Esc", [](TFdialog* d) { QTest::keyClick(d->Bnao, Qt::Key_Escape); }, 2},
      {"N", [](TFdialog* d) { QTest::keyClick(d, Qt::Key_N); }, 2},
      {"clique Não", [](TFdialog* d) { QTest::mouseClick(d->Bnao, Qt::LeftButton); }, 2},
      {"fechar", [](TFdialog* d) { d->close(); }, 2},
  };
  for (const auto& c : casos) {
    Geometria g;
    QuandoModalAbrir([&](QWidget* w) {
      TFdialog* d = ComoDialogo(w);
      ASSERT_TRUE(d);
      g = Medir(d);
      c.acao(d);
    });
    EXPECT_EQ(TFdialog::Confirmar(QStringLiteral("Tem certeza?"), QString(), QString()), c.esperado) << c.caso;
    EXPECT_EQ(g.largura, 564) << c.caso;
    EXPECT_EQ(g.bsim, 204);
    EXPECT_EQ(g.bnao, 384);
    EXPECT_TRUE(g.bnaoVisivel);
    EXPECT_FALSE(g.bcanVisivel);
  }
}

TEST(ConfirmarDialogo, PeloInterfaceDoPrograma) {
  TDialogosJanela janela;
  DefinirDialogos(&janela);
  QuandoModalAbrir([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
  EXPECT_EQ(Confirmar(QStringLiteral("Excluir?")), 1);
  QuandoModalAbrir([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(Confirmar(QStringLiteral("Excluir?")), 2);
  DefinirDialogos(nullptr);
}

TEST(SenhaDialogo, VerificacaoFechaComOsDigitosCertos) {
  TFdialog d;
  d.DefinirLinhas(QStringLiteral("Digite corretamente sua senha:"), QString(), QString());
  d.Bsim->setText(QStringLiteral("Salvar"));
  d.Bnao->setText(QStringLiteral("Resetar"));
  d.PrepararSenhaVerificar(QStringLiteral("012345"));
  QString aposErro, aposApagar;
  bool bsimHabilitado = true;
  QuandoModalAbrir([&](QWidget* w) {
    ASSERT_EQ(w, &d);
    bsimHabilitado = d.Bsim->isEnabled();
    QTest::keyClicks(d.Esenha, QStringLiteral("9"));
    aposErro = d.L1->text();
    d.Esenha->clear();
    aposApagar = d.L1->text();
    QTest::keyClick(d.Esenha, Qt::Key_Return);  // Bsim disabled: Enter does nothing
    QTest::keyClicks(d.Esenha, QStringLiteral("012345"));
  });
  EXPECT_EQ(d.exec(), TFdialog::mrYes);
  EXPECT_FALSE(bsimHabilitado);
  EXPECT_EQ(aposErro, QStringLiteral("Senha incorreta"));
  EXPECT_EQ(aposApagar, QStringLiteral("Digite corretamente sua senha:"));
  EXPECT_TRUE(d.Isenha->isVisibleTo(&d));
  EXPECT_EQ(d.Isenha->x(), CalcularLayoutDialogo(0, true, true).esqIsenha);
  EXPECT_EQ(d.Esenha->x(), d.Isenha->x() + d.Isenha->width() + 8);
}

TEST(SenhaDialogo, SenhaIlegivelNuncaAceitaTexto) {
  TFdialog d;
  d.PrepararSenhaVerificar(QString());  // the stored password could not be read back
  int resultado = -1;
  QString linha;
  QuandoModalAbrir([&](QWidget*) {
    for (const QString& t : {QString(), QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("123456")}) {
      d.Esenha->setText(t);
      QTest::keyClick(d.Esenha, Qt::Key_Return);
    }
    linha = d.L1->text();
    EXPECT_TRUE(d.isVisible());  // still open
    QTest::keyClick(d.Esenha, Qt::Key_Escape);
  });
  resultado = d.exec();
  EXPECT_EQ(resultado, TFdialog::mrCancel);
  EXPECT_EQ(linha, QStringLiteral("Senha incorreta"));
}

TEST(SenhaDialogo, NovaSenhaHabilitaSalvarComTexto) {
  TFdialog d;
  d.Bnao->hide();
  d.Bsim->setText(QStringLiteral("Salvar"));
  d.PrepararSenhaNova();
  bool antes = true, depois = false, vazio = true;
  QuandoModalAbrir([&](QWidget*) {
    antes = d.Bsim->isEnabled();
    QTest::keyClick(d.Esenha, Qt::Key_Return);  // nothing: Bsim is disabled
    QTest::keyClicks(d.Esenha, QStringLiteral("1"));
    depois = d.Bsim->isEnabled();
    d.Esenha->clear();
    vazio = d.Bsim->isEnabled();
    QTest::keyClicks(d.Esenha, QStringLiteral("0042"));
    QTest::keyClick(d.Esenha, Qt::Key_Enter);
  });
  EXPECT_EQ(d.exec(), TFdialog::mrYes);
  EXPECT_FALSE(antes);
  EXPECT_TRUE(depois);
  EXPECT_FALSE(vazio);
  EXPECT_EQ(d.Esenha->text(), QStringLiteral("0042"));
}

TEST(SenhaDialogo, NNoCampoFechaComNaoEBnaoPodeTerOutroClique) {
  {
    TFdialog d;
    d.PrepararSenhaNova();
    QuandoModalAbrir([&](QWidget*) { QTest::keyClick(d.Esenha, Qt::Key_N); });
    EXPECT_EQ(d.exec(), TFdialog::mrNo);
  }
  {
    TFdialog d;
    d.PrepararSenhaVerificar(QStringLiteral("1"));
    QPushButton* clicado = nullptr;
    d.AoClicarBnao = [&](QPushButton* b) {
      clicado = b;
      d.done(TFdialog::mrCancel);
    };
    QuandoModalAbrir([&](QWidget*) { QTest::mouseClick(d.Bnao, Qt::LeftButton); });
    EXPECT_EQ(d.exec(), TFdialog::mrCancel);
    EXPECT_EQ(clicado, d.Bnao);
  }
}

TEST(ProgressoDialogo, UmaCaixaSemBotoesQueSoFechaPorFecharProgresso) {
  TFdialog::AtualizarProgresso(QStringLiteral("nada"), QString(), QString());  // none open: nothing
  EXPECT_EQ(TFdialog::DialogoProgresso(), nullptr);

  TFdialog::MostrarProgresso(QStringLiteral("Iniciando"), QStringLiteral("frase"), QString());
  QPointer<TFdialog> primeira = TFdialog::DialogoProgresso();
  ASSERT_TRUE(primeira);
  TFdialog::MostrarProgresso(QStringLiteral("Gerando"), QString(), QString());
  TFdialog* d = TFdialog::DialogoProgresso();
  ASSERT_TRUE(d);
  EXPECT_TRUE(primeira.isNull());  // the first one was freed
  int abertas = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TFdialog*>(w)) ++abertas;
  EXPECT_EQ(abertas, 1);

  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(d->height(), 110);
  EXPECT_GE(d->width(), 564);
  EXPECT_FALSE(d->Bsim->isVisible() || d->Bnao->isVisible() || d->Bcan->isVisible());

  QTest::keyClick(d, Qt::Key_Escape);
  QTest::keyClick(d, Qt::Key_N);
  d->close();
  EXPECT_TRUE(d->isVisible());

  TDialogosJanela janela;
  DefinirDialogos(&janela);
  AtualizarProgresso(QStringLiteral("Página 2"), QStringLiteral("de 3"));
  EXPECT_EQ(d->L1->text(), QStringLiteral("Página 2"));
  EXPECT_EQ(d->L2->text(), QStringLiteral("de 3"));
  // A longer line given later (the start-up tip) widens the open box; markup is shown as written.
  const int antes = d->width();
  const QString longa = QStringLiteral("<b>DICA:</b> ") + QString(120, QLatin1Char('x'));
  AtualizarProgresso(QStringLiteral("Iniciando"), longa);
  EXPECT_GT(d->width(), antes);
  EXPECT_GE(d->L2->width(), QFontMetrics(d->L2->font()).horizontalAdvance(longa));
  EXPECT_EQ(d->L2->textFormat(), Qt::PlainText);
  FecharProgresso();
  DefinirDialogos(nullptr);
  EXPECT_EQ(TFdialog::DialogoProgresso(), nullptr);
  TFdialog::FecharProgresso();  // none open: nothing
}

TEST(DialogosDoPrograma, AvisoEErroSaoCaixasComOk) {
  TDialogosJanela janela;
  QString titulo, texto;
  QuandoModalAbrir([&](QWidget* w) {
    auto* caixa = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(caixa);
    titulo = caixa->windowTitle();
    texto = caixa->text();
    EXPECT_EQ(caixa->icon(), QMessageBox::Warning);
    caixa->button(QMessageBox::Ok)->click();
  });
  janela.Aviso(QStringLiteral("ATENÇÃO"), QStringLiteral("O Ciranduvel já está aberto neste computador"));
  EXPECT_EQ(titulo, QStringLiteral("ATENÇÃO"));
  EXPECT_EQ(texto, QStringLiteral("O Ciranduvel já está aberto neste computador"));

  QuandoModalAbrir([&](QWidget* w) {
    auto* caixa = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(caixa);
    texto = caixa->text();
    EXPECT_EQ(caixa->icon(), QMessageBox::Critical);
    caixa->button(QMessageBox::Ok)->click();
  });
  janela.MostrarErro(QStringLiteral("falhou aqui"));
  EXPECT_EQ(texto, QStringLiteral("falhou aqui"));
}
