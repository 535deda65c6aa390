#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "admin/udialog.h"
#include "admin/uformulario.h"
#include "core/plataforma_protetor.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/uqrcode.h"
#include "documents/ugravacao.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "texto_pintado_apoio.h"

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

// A line whose text fits on one row is drawn as the plain centred label of the design, pixel for pixel,
// in the test runner's font and in the program's own.
TEST(LinhaDoDialogo, UmaLinhaComoORotuloComum) {
  for (const bool doPrograma : {false, true}) {
    for (const QString& texto : {QStringLiteral("Tem certeza?"), QStringLiteral("ÁÉ ção gjpq"),
                                 QStringLiteral("📝 Todos os campos devem estar preenchidos"),
                                 QStringLiteral("Digite corretamente sua senha:")}) {
      SCOPED_TRACE(texto.toStdString() + (doPrograma ? " (fontes do programa)" : ""));
      std::optional<apoio::FontesDoPrograma> fontes;
      if (doPrograma) fontes.emplace();
      TFdialog d;
      QLabel comum;
      comum.setAlignment(d.L1->alignment());
      comum.setTextFormat(Qt::PlainText);
      comum.setFont(d.L1->font());
      QPalette p = d.L1->palette();
      p.setColor(QPalette::Window, Qt::white);  // the form's white, as L1 has it from the form
      comum.setPalette(p);
      comum.setGeometry(0, 0, 564, 26);
      d.L1->setGeometry(0, 0, 564, 26);
      for (QLabel* l : {&comum, static_cast<QLabel*>(d.L1)}) {
        l->setText(texto);
        l->setAutoFillBackground(true);
      }
      EXPECT_EQ(d.L1->LinhasDoTexto(564).size(), 1);
      EXPECT_EQ(d.L1->grab().toImage().convertToFormat(QImage::Format_RGB32),
                comum.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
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
  EXPECT_EQ(LimiteDoCampo(d.Esenha), 6);
  EXPECT_EQ(d.Esenha->placeholderText(), QStringLiteral("6 Dígitos"));
  EXPECT_EQ(d.Esenha->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(d.Isenha->isHidden());
  EXPECT_TRUE(d.Esenha->isHidden());
  EXPECT_FALSE(d.Bsim->autoDefault());
}

TEST(MensagemDialogo, UmBotaoLarguraPelaLinhaENFecha) {
  // A line of some 600 pixels: wider than the minimum, narrower than any screen's work area.
  QString longa;
  {
    TFdialog medida;
    const QFontMetrics fm(medida.L1->font());
    while (fm.horizontalAdvance(longa) < 600) longa += QLatin1Char('W');
  }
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

// A password pasted longer than six characters is refused whole, never cut to six that might match:
// the prompt stays open, the field keeps what it had and says why beside it; a new password pasted
// too long is refused the same way.
TEST(SenhaDialogo, SenhaColadaLongaDemaisEhRecusadaComAviso) {
  const QString aviso = QStringLiteral("Este campo aceita até 6 dígitos: o que foi digitado ou colado não foi incluído.");
  {
    TFdialog d;
    // As the start-up prompt opens it: the refused paste changes neither the field nor the line.
    d.DefinirLinhas(QStringLiteral("Digite corretamente sua senha:"), QString(), QString());
    d.PrepararSenhaVerificar(QStringLiteral("123456"));
    QString campo, nota, linha;
    QuandoModalAbrir([&](QWidget*) {
      d.Esenha->insert(QStringLiteral("1234567"));
      campo = d.Esenha->text();
      QLabel* a = AvisoDoCampo(d.Esenha);
      nota = a && !a->isHidden() ? a->text() : QString();
      linha = d.L1->text();
      EXPECT_TRUE(d.isVisible()) << "still open";
      QTest::keyClick(d.Esenha, Qt::Key_Escape);
    });
    EXPECT_EQ(d.exec(), TFdialog::mrCancel);
    EXPECT_EQ(campo, QString());
    EXPECT_EQ(nota, aviso);
    EXPECT_EQ(linha, QStringLiteral("Digite corretamente sua senha:"));
  }
  {
    TFdialog d;
    d.PrepararSenhaNova();
    QString campo, nota;
    bool bsim = true;
    QuandoModalAbrir([&](QWidget*) {
      QTest::keyClicks(d.Esenha, QStringLiteral("12"));
      d.Esenha->insert(QStringLiteral("34567"));
      campo = d.Esenha->text();
      QLabel* a = AvisoDoCampo(d.Esenha);
      nota = a && !a->isHidden() ? a->text() : QString();
      bsim = d.Bsim->isEnabled();
      QTest::keyClick(d.Esenha, Qt::Key_Escape);
    });
    EXPECT_EQ(d.exec(), TFdialog::mrCancel);
    EXPECT_EQ(campo, QStringLiteral("12"));
    EXPECT_EQ(nota, aviso);
    EXPECT_TRUE(bsim);
  }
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
  const QString longa = QStringLiteral("<b>DICA:</b> ") + QString(40, QLatin1Char('x'));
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

// ---- The boxes on a small screen ------------------------------------------------------------------
// These also run in CTest entries of their own, on one 1024 x 768 screen, on one 1024 x 700 and on two
// screens (1366 and 1024 wide side by side); CIRANDUVEL_TELAS names the set-up.

namespace {

QString Ret(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The screens the CTest entry promised are there (nothing to check in the ordinary run).
void ConferirTelas() {
  const QString telas = qEnvironmentVariable("CIRANDUVEL_TELAS");
  const QList<QScreen*> lista = QGuiApplication::screens();
  if (telas == QLatin1String("tela_1024")) {
    ASSERT_EQ(lista.size(), 1);
    ASSERT_EQ(lista[0]->geometry(), QRect(0, 0, 1024, 768));
  } else if (telas == QLatin1String("tela_700")) {
    ASSERT_EQ(lista.size(), 1);
    ASSERT_EQ(lista[0]->geometry(), QRect(0, 0, 1024, 700));
  } else if (telas == QLatin1String("telas_duas")) {
    ASSERT_EQ(lista.size(), 2);
    ASSERT_EQ(lista[1]->geometry(), QRect(1366, 0, 1024, 768));
  }
}

// What of a shown box is out of its place: the box outside the work area of the screen it stands on,
// a control outside the box, a line of text outside its label. Empty when all is in place.
QStringList ForaDoLugar(QWidget* caixa) {
  QStringList r;
  const QRect janela = caixa->frameGeometry();
  QScreen* tela = QGuiApplication::screenAt(janela.center());
  if (!tela) return {QStringLiteral("caixa em ") + Ret(janela) + QStringLiteral(" fora de toda tela")};
  const QRect area = tela->availableGeometry();
  if (!area.contains(janela)) r << QStringLiteral("caixa em ") + Ret(janela) + QStringLiteral(" fora da área ") + Ret(area);
  const QRect dentro = caixa->rect();
  for (QWidget* w : caixa->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(caixa) || w->window() != caixa) continue;
    const QString nome = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    const QRect g(w->mapTo(caixa, QPoint(0, 0)), w->size());
    if (!dentro.contains(g)) r << nome + QStringLiteral(" em ") + Ret(g) + QStringLiteral(" fora da caixa ") + Ret(dentro);
    if (auto* l = qobject_cast<TLinhaDialogo*>(w)) {
      const QRectF rotulo = QRectF(l->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
      for (const QRectF& t : l->LinhasDesenhadas())
        if (!rotulo.contains(t)) r << nome + QStringLiteral(": uma linha do texto fora do rótulo");
    } else if (auto* q = qobject_cast<QLabel*>(w); q && !q->text().isEmpty()) {
      const int precisa = q->wordWrap() ? q->heightForWidth(q->width()) : q->sizeHint().height();
      if (!q->wordWrap() && q->sizeHint().width() > q->width()) r << nome + QStringLiteral(": texto mais largo que o rótulo");
      if (precisa > q->height()) r << nome + QStringLiteral(": texto mais alto que o rótulo");
    }
  }
  return r;
}

// Every row of text of the box's lines, and how many lines are wrapped on more than one row.
int LinhasQuebradas(TFdialog* d) {
  int n = 0;
  for (TLinhaDialogo* l : {d->L1, d->L2, d->L3})
    if (l->LinhasDesenhadas().size() > 1) ++n;
  return n;
}

// A path with no space in it, as long as a user name of a school domain makes one: exactly tamanho
// characters below base, never ending in "/" nor holding "//" (the program writes paths cleaned), so
// that it reads the same in the program's texts whatever the length of base.
QString CaminhoLongo(const QString& base, int tamanho) {
  const QString fim = QStringLiteral("/.local/state");
  QString p = base + QStringLiteral("/home/secretaria.escolar.professora.maria.da.conceicao@escola.educacao.estado.gov.br");
  while (p.size() + 9 + fim.size() <= tamanho) p += QStringLiteral("/subpasta");
  if (p.size() + fim.size() < tamanho) p += QString(tamanho - fim.size() - p.size(), QLatin1Char('s'));
  p = (p + fim).left(tamanho);
  if (p.endsWith(QLatin1Char('/'))) p[p.size() - 1] = QLatin1Char('s');
  return p;
}

}  // namespace

// The longest messages of the program, and long paths, fit the screen: the box stays inside the work
// area, every line wraps inside the box, the buttons stay in it; a short message keeps its design.
TEST(DialogoNaTela, MensagensLongasCabemNaTela) {
  ConferirTelas();
  const QString link = QStringLiteral(
                           "Ops! O link é longo demais para o QR Code. Use um link de até %1 caracteres, "
                           "contando o https:// (letras acentuadas e símbolos contam como dois ou mais).")
                           .arg(kTamanhoMaximoLinkQr);
  const QString caminho = CaminhoLongo(QStringLiteral("/tmp/crv"), 190) + QStringLiteral("/Ciranduvel/Erros_importacao.txt");
  const struct {
    const char* caso;
    std::function<void()> abrir;
    int quebradas;  // lines wrapped on more than one row
  } casos[] = {
      {"recusa do link", [&] { TFdialog::Mensagem(link, QString(), QString()); }, 1},
      {"caminho numa linha e texto longo noutra",
       [&] { TFdialog::Confirmar(QStringLiteral("Arquivo: ") + caminho, link, QStringLiteral("Deseja continuar?")); }, 2},
      {"três botões",
       [&] {
         TFdialog d;
         d.DefinirLinhas(caminho, QString(), QString());
         d.exec();
       },
       1},
      {"mensagem curta", [] { TFdialog::Confirmar(QStringLiteral("Tem certeza?"), QString(), QString()); }, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QStringList fora;
    int quebradas = -1;
    Geometria g;
    QList<int> topos;
    QuandoModalAbrir([&](QWidget* w) {
      TFdialog* d = ComoDialogo(w);
      ASSERT_TRUE(d);
      fora = ForaDoLugar(d);
      quebradas = LinhasQuebradas(d);
      g = Medir(d);
      topos = {d->L1->y(), d->L2->y(), d->L3->y(), d->L3->height(), d->Bsim->y()};
      QTest::keyClick(d, Qt::Key_Escape);
    });
    c.abrir();
    EXPECT_TRUE(fora.isEmpty()) << fora.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(quebradas, c.quebradas);
    if (c.quebradas == 0) {
      EXPECT_EQ(g.largura, 564);
      EXPECT_EQ(g.altura, 160);
      EXPECT_EQ(topos, (QList<int>{8, 38, 68, 26, 112}));
    }
  }

  // The progress box too, when a later line is long (the start-up's tip).
  TFdialog::MostrarProgresso(QStringLiteral("Iniciando"), QString(), QString());
  TFdialog::AtualizarProgresso(QStringLiteral("Iniciando"), link + QLatin1Char(' ') + caminho, QString());
  TFdialog* p = TFdialog::DialogoProgresso();
  ASSERT_TRUE(p);
  const QStringList fora = ForaDoLugar(p);
  EXPECT_TRUE(fora.isEmpty()) << fora.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(LinhasQuebradas(p), 1);
  TFdialog::FecharProgresso();

  // The system's boxes of the error report and the warning.
  TDialogosJanela janela;
  for (const bool erro : {true, false}) {
    SCOPED_TRACE(erro ? "erro" : "aviso");
    QStringList foraCaixa;
    QuandoModalAbrir([&](QWidget* w) {
      foraCaixa = ForaDoLugar(w);
      QTest::keyClick(w, Qt::Key_Escape);
    });
    const QString texto = QStringLiteral("Não foi possível gravar o arquivo.\nArquivo: ") + caminho + QStringLiteral("\nMotivo: ") + link;
    if (erro) janela.MostrarErro(texto);
    else janela.Aviso(QStringLiteral("ATENÇÃO"), texto);
    EXPECT_TRUE(foraCaixa.isEmpty()) << foraCaixa.join(QLatin1Char('\n')).toStdString();
  }
}

// A box opens on the screen of the window in front, and fits that screen's work area (with two
// screens, the 1024 wide one beside the main one).
TEST(DialogoNaTela, CabeNaTelaDaJanelaAtiva) {
  ConferirTelas();
  QScreen* tela = QGuiApplication::screens().constLast();
  const QRect area = tela->availableGeometry();
  QWidget frente;
  frente.setGeometry(area.x() + 40, area.y() + 40, 300, 200);
  frente.show();
  frente.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frente));
  ASSERT_EQ(QGuiApplication::screenAt(frente.geometry().center()), tela);
  const QString longa = QStringLiteral("Ops! O link é longo demais para o QR Code. Use um link de até %1 caracteres, "
                                       "contando o https:// (letras acentuadas e símbolos contam como dois ou mais).")
                            .arg(kTamanhoMaximoLinkQr);
  QStringList fora;
  QScreen* onde = nullptr;
  QuandoModalAbrir([&](QWidget* w) {
    fora = ForaDoLugar(w);
    onde = QGuiApplication::screenAt(w->frameGeometry().center());
    QTest::keyClick(w, Qt::Key_Escape);
  });
  TFdialog::Mensagem(longa, CaminhoLongo(QStringLiteral("/tmp/crv"), 190), QString());
  EXPECT_EQ(onde, tela);
  EXPECT_TRUE(fora.isEmpty()) << fora.join(QLatin1Char('\n')).toStdString();
}

// The start-up's reset question with the key folder below a 190-character XDG_STATE_HOME (no space in
// it): the real question, shown in the program's own box, fits the screen with the path wrapped.
TEST(DialogoNaTela, PerguntaDoResetComPastaDaChaveLonga) {
  ConferirTelas();
  QTemporaryDir raiz(QDir::tempPath() + QStringLiteral("/crv_estado_XXXXXX"));
  ASSERT_TRUE(raiz.isValid());
  const QString estado = CaminhoLongo(raiz.path(), 190);
  ASSERT_EQ(estado.size(), 190);
  ASSERT_FALSE(estado.contains(QLatin1Char(' ')));
  ASSERT_TRUE(QDir().mkpath(estado));
  const QByteArray estadoAntes = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", estado.toUtf8());
  apoio::NovoXdgData();
  std::unique_ptr<TDtm> dtm;
  {
    apoio::DialogosNoTeste gravados;
    apoio::AbrirBanco(dtm);  // the first start makes the key below the long folder
    apoio::FecharBanco(dtm);
  }
  ASSERT_TRUE(QDir(protetor::PastaChaveMestra()).removeRecursively());

  TDialogosJanela janela;
  DefinirDialogos(&janela);
  QStringList fora;
  QString pergunta;
  int quebradas = -1;
  QuandoModalAbrir([&](QWidget* w) {
    TFdialog* d = ComoDialogo(w);
    ASSERT_TRUE(d);
    pergunta = d->L1->text();
    fora = ForaDoLugar(d);
    if (TFdialog* p = TFdialog::DialogoProgresso()) fora << ForaDoLugar(p);
    quebradas = LinhasQuebradas(d);
    QTest::keyClick(d, Qt::Key_Return);  // Ok: the data are kept aside and the start goes on
  });
  apoio::AbrirBanco(dtm);
  TFdialog::FecharProgresso();
  DefinirDialogos(nullptr);
  apoio::FecharBanco(dtm);
  qputenv("XDG_STATE_HOME", estadoAntes);
  EXPECT_TRUE(pergunta.contains(estado + QStringLiteral("/Ciranduvel"))) << pergunta.toStdString();
  EXPECT_TRUE(fora.isEmpty()) << fora.join(QLatin1Char('\n')).toStdString();
  EXPECT_GE(quebradas, 1);
}

namespace {

// The text without its blanks and line breaks: what a box shows of a text, however it broke its rows.
QString SemQuebras(QString t) {
  t.remove(QRegularExpression(QStringLiteral("\\s")));
  return t;
}

// What a box shows of the text is the text itself, or its first lines and the note of how many more
// (its last line); the lines it kept, broken in rows anywhere, lose nothing. Empty when so.
QString MostraOTextoOuSeusPrimeiros(const QString& mostrado, const QString& texto, int* omitidas = nullptr) {
  const QStringList linhas = texto.split(QLatin1Char('\n'));
  QStringList mostradas = mostrado.split(QLatin1Char('\n'));
  int n = 0;
  const QRegularExpression nota(QStringLiteral("^… e mais (\\d+) linhas? que não cabem? na tela$"));
  if (const auto m = nota.match(mostradas.constLast()); m.hasMatch()) {
    n = m.captured(1).toInt();
    mostradas.removeLast();
    if (n <= 0 || mostradas.isEmpty()) return QStringLiteral("uma nota sem linhas: ") + mostrado;
  }
  if (omitidas) *omitidas = n;
  if (n >= linhas.size()) return QStringLiteral("nota de %1 linhas num texto de %2").arg(n).arg(linhas.size());
  const QString esperado = SemQuebras(QStringList(linhas.mid(0, linhas.size() - n)).join(QLatin1Char('\n')));
  if (SemQuebras(mostradas.join(QLatin1Char('\n'))) != esperado)
    return QStringLiteral("mostrado:\n") + mostrado + QStringLiteral("\nem vez de:\n") + texto;
  return QString();
}

// A folder as long as a user's own makes one, below base: tamanho characters in all (base included),
// folders of at most 60; empty when base leaves no room for them.
QString PastaLonga(const QString& base, int tamanho) {
  if (base.size() + 2 > tamanho) return QString();
  QString p = base + QStringLiteral("/Documentos/Eleicoes_da_Associacao_de_Moradores_do_Jardim_das_Acacias");
  while (p.size() < tamanho) p += QStringLiteral("/Resultados_e_documentos_emitidos");
  p = p.left(tamanho);
  if (p.endsWith(QLatin1Char('/'))) p[p.size() - 1] = QLatin1Char('s');
  return p;
}

// The message of a folder emission whose last file cannot be put in place and whose earlier files'
// older versions cannot come back to their names (each one left under a visible name), as the emission
// raises it.
QString MensagemDeDesfazerQueFalha(const QString& pasta, int arquivos) {
  EXPECT_TRUE(QDir().mkpath(pasta));
  auto arquivo = [&](int i) { return pasta + QStringLiteral("/CRV_Lote_Concorrente_Cargo_%1.png").arg(i + 1); };
  for (int i = 0; i < arquivos; ++i) {
    QFile f(arquivo(i));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antiga");
  }
  // The last put in place fails; each one taken back fails its exchange and its rename, and goes to
  // a visible name.
  const int falha = arquivos - 1;
  std::vector<int> falhas{falha + 1};
  int n = falha + 1;
  for (int i = falha - 1; i >= 0; --i) {
    falhas.push_back(++n);
    falhas.push_back(++n);
    ++n;
  }
  TEmissaoEmPasta emissao;
  for (int i = 0; i < arquivos; ++i) emissao.Gravar(emissao.Reservar(arquivo(i)), "nova");
  FalharRenomeacoesDaEmissao(falhas);
  QString texto;
  try {
    emissao.Concluir();
  } catch (const ErroDocumento& e) {
    texto = e.Texto();
  }
  FalharRenomeacoesDaEmissao({});
  EXPECT_TRUE(texto.contains(QStringLiteral("não voltaram ao lugar:"))) << texto.toStdString();
  return texto;
}

}  // namespace

// The system's boxes of an error and of a warning, with the longest texts of the program: a folder
// emission whose undo fails, listing its files in a long folder, and a folder whose name alone is
// wider than the screen. The box stays inside the work area, every row of text inside the box, and
// what it shows is the whole text, or its first lines and how many more.
TEST(DialogoNaTela, CaixasDeErroCabemNaTelaNosDoisSentidos) {
  ConferirTelas();
  QTemporaryDir raiz(QDir::tempPath() + QStringLiteral("/crv_caixa_XXXXXX"));
  ASSERT_TRUE(raiz.isValid());
  // As long whatever the temporary folder is: how many rows the list takes must not depend on it.
  const QString pasta = PastaLonga(raiz.path(), 150);
  ASSERT_TRUE(pasta.startsWith(raiz.path() + QLatin1Char('/'))) << raiz.path().toStdString();
  const QString desfazer = MensagemDeDesfazerQueFalha(pasta, 12);
  const QString nomeLongo = QStringLiteral("Eleicao_do_Conselho_Escolar_2026_").repeated(6).left(195);
  const QString pastaComNomeLongo = QStringLiteral("Não foi possível gravar o arquivo.\nArquivo: /home/ana/") + nomeLongo +
                                    QStringLiteral("/Resultados.csv\nMotivo: Permissão negada");
  QString cemLinhas = QStringLiteral("Linhas:");
  for (int i = 1; i <= 100; ++i) cemLinhas += QStringLiteral("\nlinha %1 de um texto longo").arg(i);
  const struct {
    const char* caso;
    QString texto;
  } casos[] = {
      {"desfazer que falha", desfazer},
      {"nome de pasta mais largo que a tela", pastaComNomeLongo},
      {"cem linhas", cemLinhas},
      {"markup escrito como está", QStringLiteral("<b>Arquivo</b> <i>x</i>.csv")},
  };
  TDialogosJanela janela;
  for (const auto& c : casos)
    for (const bool erro : {true, false}) {
      SCOPED_TRACE(std::string(c.caso) + (erro ? " (erro)" : " (aviso)"));
      QStringList fora;
      QString mostrado, falta;
      bool okNaCaixa = false;
      QuandoModalAbrir([&](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(caixa);
        fora = ForaDoLugar(caixa);
        mostrado = caixa->text();
        QAbstractButton* ok = caixa->button(QMessageBox::Ok);
        okNaCaixa = ok && ok->isVisible() && caixa->rect().contains(QRect(ok->mapTo(caixa, QPoint()), ok->size()));
        EXPECT_EQ(caixa->textFormat(), Qt::PlainText);
        ok->click();
      });
      if (erro) janela.MostrarErro(c.texto);
      else janela.Aviso(QStringLiteral("ATENÇÃO"), c.texto);
      EXPECT_TRUE(fora.isEmpty()) << fora.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(okNaCaixa);
      falta = MostraOTextoOuSeusPrimeiros(mostrado, c.texto);
      EXPECT_TRUE(falta.isEmpty()) << falta.toStdString();
    }
  // Where it has room, the box shows the whole list of the undo that failed.
  if (const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
      area.width() >= 800 && area.height() >= 700) {
    QString mostrado;
    QuandoModalAbrir([&](QWidget* w) {
      mostrado = qobject_cast<QMessageBox*>(w)->text();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    janela.MostrarErro(desfazer);
    int omitidas = -1;
    EXPECT_EQ(MostraOTextoOuSeusPrimeiros(mostrado, desfazer, &omitidas), QString());
    EXPECT_EQ(omitidas, 0);
  }
}

// The program's own box never grows taller than the work area: the tallest of its lines keeps its first
// lines and says how many more; the buttons stay on the screen and work. Shown again on the same
// screen, it starts from the whole text.
TEST(DialogoNaTela, ListaLongaNoDialogoDizQuantasMais) {
  ConferirTelas();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QString lista;
  for (int i = 1; i <= 60; ++i)
    lista += (i > 1 ? QStringLiteral("\n") : QString()) + QStringLiteral("CRV_Lote_Concorrente_Cargo_%1.png").arg(i);
  const QString caminho = CaminhoLongo(QStringLiteral("/tmp/crv"), 190);
  const struct {
    const char* caso;
    QString l1, l2, l3;
    bool pergunta;
  } casos[] = {
      {"mensagem com lista", QStringLiteral("Não foi possível gravar as imagens."), lista, QStringLiteral("Motivo: falha do disco"), false},
      {"pergunta com lista e caminho", caminho, lista, QStringLiteral("Deseja continuar?"), true},
      {"lista na primeira linha", lista, QString(), QString(), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QStringList fora;
    QString l1, l2, l3;
    Geometria g;
    int resultado = -1;
    QuandoModalAbrir([&](QWidget* w) {
      TFdialog* d = ComoDialogo(w);
      ASSERT_TRUE(d);
      fora = ForaDoLugar(d);
      g = Medir(d);
      l1 = d->L1->text();
      l2 = d->L2->text();
      l3 = d->L3->text();
      EXPECT_TRUE(d->Bsim->isVisible());
      QTest::mouseClick(d->Bsim, Qt::LeftButton);  // Ok is on the screen and answers
    });
    if (c.pergunta) resultado = TFdialog::Confirmar(c.l1, c.l2, c.l3);
    else TFdialog::Mensagem(c.l1, c.l2, c.l3);
    EXPECT_TRUE(fora.isEmpty()) << fora.join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(g.altura + 2 * 24, area.height());
    if (c.pergunta) {
      EXPECT_EQ(resultado, 1);
    }
    int omitidas = 0;
    const QString& comLista = c.l2.isEmpty() ? l1 : l2;
    EXPECT_EQ(MostraOTextoOuSeusPrimeiros(comLista, lista, &omitidas), QString());
    EXPECT_GT(omitidas, 0) << "60 lines never fit a screen of " << area.height();
    EXPECT_LT(omitidas, 60);
    // The other lines are whole.
    if (!c.l2.isEmpty()) {
      EXPECT_EQ(l1, c.l1);
      EXPECT_EQ(l3, c.l3);
    }
  }

  // Shown twice on the same screen, the box is the same; the progress box keeps its line to the screen too.
  TFdialog d;
  d.Bnao->hide();
  d.Bcan->hide();
  d.DefinirLinhas(QStringLiteral("Gerando"), lista, QString());
  QString primeira, segunda;
  QuandoModalAbrir([&](QWidget* w) {
    primeira = ComoDialogo(w)->L2->text();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  d.exec();
  QuandoModalAbrir([&](QWidget* w) {
    segunda = ComoDialogo(w)->L2->text();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  d.exec();
  EXPECT_EQ(segunda, primeira);
  EXPECT_NE(primeira, lista);
  TFdialog::MostrarProgresso(QStringLiteral("Gerando"), QString(), QString());
  TFdialog::AtualizarProgresso(QStringLiteral("Gerando"), lista, QString());
  TFdialog* p = TFdialog::DialogoProgresso();
  ASSERT_TRUE(p);
  const QStringList foraProgresso = ForaDoLugar(p);
  EXPECT_TRUE(foraProgresso.isEmpty()) << foraProgresso.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(MostraOTextoOuSeusPrimeiros(p->L2->text(), lista), QString());
  // A shorter list given later is shown whole.
  TFdialog::AtualizarProgresso(QStringLiteral("Gerando"), QStringLiteral("um\ndois"), QString());
  EXPECT_EQ(p->L2->text(), QStringLiteral("um\ndois"));
  TFdialog::FecharProgresso();
}

// The cut of a text to a height: whole lines and the note of how many more; a first line too tall alone
// keeps its start with "…", and the note when it fits. Heights here: 10 for every 100 characters of a
// line or part of them (the note is one of those).
TEST(DialogoNaTela, CortarTextoNaAlturaPorTabela) {
  const auto altura = [](const QString& t) {
    int h = 0;
    for (const QString& l : t.split(QLatin1Char('\n'))) h += (1 + static_cast<int>(l.size()) / 100) * 10;
    return h;
  };
  const QString x300(300, QLatin1Char('x')), x3000(3000, QLatin1Char('x'));
  const struct {
    const char* caso;
    QString texto;
    int maxAltura;
    QString esperado;
  } casos[] = {
      {"cabe", QStringLiteral("a\nb\nc"), 30, QStringLiteral("a\nb\nc")},
      {"duas linhas e a nota das outras duas", QStringLiteral("a\nb\nc\nd"), 30,
       QStringLiteral("a\nb\n") + NotaDeLinhasOmitidas(2)},
      {"nota no singular", QStringLiteral("a\nb\n") + x300, 40, QStringLiteral("a\nb\n") + NotaDeLinhasOmitidas(1)},
      {"a nota não cabe: a primeira linha cortada", QStringLiteral("a\nb"), 15, QStringLiteral("a…")},
      {"primeira linha alta demais sozinha", x3000, 25, QString(198, QLatin1Char('x')) + QStringLiteral("…")},
      {"primeira linha alta demais e outras", x3000 + QStringLiteral("\nb"), 25,
       QString(98, QLatin1Char('x')) + QStringLiteral("…\n") + NotaDeLinhasOmitidas(1)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(CortarTextoNaAltura(c.texto, c.maxAltura, altura), c.esperado);
  }
  EXPECT_EQ(NotaDeLinhasOmitidas(1), QStringLiteral("… e mais 1 linha que não cabe na tela"));
  EXPECT_EQ(NotaDeLinhasOmitidas(7), QStringLiteral("… e mais 7 linhas que não cabem na tela"));
  // A character outside the basic plane is never cut in half.
  const QString emojis = QString::fromUtf8("😀😀😀");
  const auto pelaLargura = [](const QString& t) { return static_cast<int>(t.size()); };
  const QString cortado = CortarTextoNaAltura(emojis, 4, pelaLargura);
  EXPECT_EQ(cortado, QString::fromUtf8("😀…"));
}

namespace {

// The lines of the import's two lists, as the voters' screen writes them: the faulty lines of a file,
// and the lines of voters already on the list.
QStringList LinhasDaImportacao(bool erros, int quantas) {
  QStringList r;
  for (int i = 1; i <= quantas; ++i)
    r << (erros ? QStringLiteral("Linha %1: campos ausentes/vazios ou separador inválido (use ; ou ,).").arg(i)
                : QStringLiteral("Linha %1: documento já cadastrado (1).").arg(i + 1));
  return r;
}

// The text a box shows of a list: the list itself, or its first lines and the note of how many more
// (the whole list less those it shows). Empty when so.
QString ListaOuSeusPrimeiros(const QStringList& mostradas, const QStringList& lista) {
  if (mostradas == lista) return QString();
  if (mostradas.size() < 2) return QStringLiteral("sem linhas da lista: ") + mostradas.join(QLatin1Char('\n'));
  const int mostradasDaLista = static_cast<int>(mostradas.size()) - 1;
  if (mostradas.mid(0, mostradasDaLista) != lista.mid(0, mostradasDaLista))
    return QStringLiteral("as linhas não são as primeiras da lista");
  if (mostradas.constLast() != NotaDeLinhasOmitidas(static_cast<int>(lista.size()) - mostradasDaLista))
    return QStringLiteral("nota errada para %1 de %2 linhas: ").arg(mostradasDaLista).arg(lista.size()) +
           mostradas.constLast();
  return QString();
}

}  // namespace

// The import whose report cannot be written lists its lines in the message, and the update warning
// its own: in the program's fonts, the box paints whole every line it has room for and, when the list
// is longer, the note of how many more below them; no room for one more row is left. The program's
// box and the system's boxes of an error and of a warning alike. Checked on the pixels painted.
TEST(DialogoNaTela, ListasPintadasInteirasComANotaDasOutras) {
  ConferirTelas();
  const apoio::FontesDoPrograma fontes;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QString motivo = QStringLiteral("Motivo: já existe uma pasta com esse nome");
  for (const bool erros : {true, false})
    for (const int quantas : {10, 24, 25, 29, 30, 40, 200, 5000}) {
      SCOPED_TRACE(QStringLiteral("%1 linhas de %2").arg(quantas).arg(erros ? "erros" : "atualização").toStdString());
      const QStringList lista = LinhasDaImportacao(erros, quantas);
      const QString l1 = erros ? QStringLiteral("Foram encontrados erros no arquivo")
                               : QStringLiteral("Você está importando eleitores que já existem na lista, eles serão atualizados");
      const QString l3 = (erros ? QStringLiteral("Não foi possível gravar o relatório com os erros. ")
                                : QStringLiteral("Não foi possível gravar o relatório. ")) + motivo;
      QStringList naoInteiras, mostradas;
      int altura = 0, passo = 0;
      QuandoModalAbrir([&](QWidget* w) {
        TFdialog* d = ComoDialogo(w);
        ASSERT_TRUE(d);
        const QImage imagem = d->grab().toImage();
        for (const QLabel* l : {d->L1, d->L2, d->L3}) naoInteiras << apoio::LinhasNaoInteiras(imagem, d, l);
        mostradas = d->L2->text().split(QLatin1Char('\n'));
        altura = d->height();
        const QList<apoio::TFaixaDeTinta> faixas =
            apoio::FaixasDeTinta(imagem, d->L2->geometry(), d->L2->palette().color(QPalette::Window).rgb());
        if (faixas.size() >= 2) passo = faixas[1].topo - faixas[0].topo;
        QTest::keyClick(d, Qt::Key_Escape);
      });
      TFdialog::Mensagem(l1, lista.join(QLatin1Char('\n')), l3);
      EXPECT_TRUE(naoInteiras.isEmpty()) << naoInteiras.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(ListaOuSeusPrimeiros(mostradas, lista), QString());
      ASSERT_GT(passo, 0);
      // The box with the title bar and the room kept around it fits the work area; when the list is
      // cut, one more row would not.
      EXPECT_LE(altura + 2 * 24 + 32, area.height());
      if (mostradas != lista) {
        EXPECT_GT(altura + 2 * 24 + 32 + passo, area.height()) << "a row left out that had room";
      }
    }

  // The system's boxes: the lists that fit and those that do not.
  TDialogosJanela janela;
  for (const bool erro : {true, false})
    for (const int quantas : {10, 25, 40, 200}) {
      SCOPED_TRACE(QStringLiteral("%1 linhas, caixa de %2").arg(quantas).arg(erro ? "erro" : "aviso").toStdString());
      const QStringList lista = LinhasDaImportacao(erro, quantas);
      QStringList naoInteiras;
      QString mostrado;
      int altura = 0, passo = 0;
      QuandoModalAbrir([&](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(caixa);
        auto* rotulo = caixa->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(rotulo);
        const QImage imagem = caixa->grab().toImage();
        naoInteiras = apoio::LinhasNaoInteiras(imagem, caixa, rotulo);
        const QList<apoio::TFaixaDeTinta> faixas =
            apoio::FaixasDeTinta(imagem, QRect(rotulo->mapTo(caixa, QPoint()), rotulo->size()),
                                 rotulo->palette().color(QPalette::Window).rgb());
        if (faixas.size() >= 2) passo = faixas[1].topo - faixas[0].topo;
        mostrado = caixa->text();
        altura = caixa->frameGeometry().height();
        caixa->button(QMessageBox::Ok)->click();
      });
      if (erro) janela.MostrarErro(lista.join(QLatin1Char('\n')));
      else janela.Aviso(QStringLiteral("ATENÇÃO"), lista.join(QLatin1Char('\n')));
      EXPECT_TRUE(naoInteiras.isEmpty()) << naoInteiras.join(QLatin1Char('\n')).toStdString();
      int omitidas = 0;
      EXPECT_EQ(MostraOTextoOuSeusPrimeiros(mostrado, lista.join(QLatin1Char('\n')), &omitidas), QString());
      ASSERT_GT(passo, 0);
      EXPECT_LE(altura + 2 * 24, area.height());
      if (omitidas > 0) {
        EXPECT_GT(altura + 2 * 24 + 32 + passo, area.height()) << "a row left out that had room";
      }
    }

  // The progress box, whose line follows the screen as the program's box does.
  TFdialog::MostrarProgresso(QStringLiteral("Importando"), QString(), QString());
  TFdialog::AtualizarProgresso(QStringLiteral("Importando"), LinhasDaImportacao(true, 200).join(QLatin1Char('\n')), QString());
  TFdialog* p = TFdialog::DialogoProgresso();
  ASSERT_TRUE(p);
  const QImage imagem = p->grab().toImage();
  QStringList naoInteiras;
  for (const QLabel* l : {p->L1, p->L2}) naoInteiras << apoio::LinhasNaoInteiras(imagem, p, l);
  EXPECT_TRUE(naoInteiras.isEmpty()) << naoInteiras.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(ListaOuSeusPrimeiros(p->L2->text().split(QLatin1Char('\n')), LinhasDaImportacao(true, 200)), QString());
  TFdialog::FecharProgresso();
}

// A text of several lines makes the box as wide as its longest line needs, never as wide as all its
// lines put end to end: short lines keep the design's width, longer ones the width of the widest.
TEST(DialogoNaTela, VariasLinhasNaLarguraDaMaisLonga) {
  ConferirTelas();
  const apoio::FontesDoPrograma fontes;
  QStringList curtas;
  for (int i = 1; i <= 30; ++i) curtas << QStringLiteral("Eleitor %1").arg(i);
  const QStringList importacao = LinhasDaImportacao(true, 12);
  const struct {
    const char* caso;
    QString l1, l2, l3;
    QString maisLonga;
  } casos[] = {
      {"linhas curtas", QStringLiteral("Eleitores:"), curtas.join(QLatin1Char('\n')), QString(), QString()},
      {"linhas da importação", QStringLiteral("Foram encontrados erros no arquivo"), importacao.join(QLatin1Char('\n')),
       QStringLiteral("Tente de novo"), importacao.constLast()},
      {"a mais longa noutra linha", curtas.join(QLatin1Char('\n')), QStringLiteral("a\nb"),
       QStringLiteral("Não foi possível gravar o relatório com os erros. Motivo: já existe uma pasta com esse nome"),
       QStringLiteral("Não foi possível gravar o relatório com os erros. Motivo: já existe uma pasta com esse nome")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    int largura = 0, esperada = 0;
    QuandoModalAbrir([&](QWidget* w) {
      TFdialog* d = ComoDialogo(w);
      ASSERT_TRUE(d);
      largura = d->width();
      esperada = CalcularLayoutDialogo(QFontMetrics(d->L2->font()).horizontalAdvance(c.maisLonga), false, false).largura;
      QTest::keyClick(d, Qt::Key_Escape);
    });
    TFdialog::Mensagem(c.l1, c.l2, c.l3);
    EXPECT_EQ(largura, esperada);
  }
}
