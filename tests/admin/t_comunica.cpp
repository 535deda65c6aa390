// The notice window offscreen (its controls, options, check switch, link and compact layout) and whole
// batches shown from a local service: which notices show, with which picture, and the
// acknowledgements received, in order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "admin/tela_votacoes.h"
#include "admin/ucomunica.h"
#include "admin/umain.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "online/ufrases.h"
#include "core/uini.h"
#include "core/usys.h"
#include "online/ucomunicados.h"
#include "support/apoio.h"
#include "support/apoio_online.h"
#include "visual/flexiswitch.h"

using apoio::kPing;
using apoio::kAck;
using apoio::kPull;
using apoio::PedidosSemConsulta;
using apoio::Resposta;
using apoio::TRespostaTeste;

namespace {


// Shorthand for a widget's geometry in its parent's coordinates, so the placement table below
// compares child rectangles such as Imagem inside Pimagem, not positions on screen.
QRect G(const QWidget* w) { return w->geometry(); }

// What a shown window looked like.
struct TVista {
  // Label texts copied at show time, since the window is gone by the time Mostrar returns.
  QString cabecalho, titulo, mensagem;
  // Each flag uses !isHidden(), which reports an explicit hide even before the top-level window is
  // mapped, where isVisible() could still be false; okHabilitado is false when the check switch
  // must be turned on before OK works.
  bool imagem = false, opcoes = false, check = false, link = false, okHabilitado = false;
  // Window height at show time: the tests expect 590 for the full layout with a picture and 240 up
  // to just under 590 for the compact one.
  int altura = 0;
  // File the window loaded its picture from; tests expect it non-empty while shown and deleted
  // once the window closes.
  QString caminhoImagem;
};

// Each test gets a fresh database, a local HTTPS server with canned replies and a site pointed at
// that server, so pulls, pictures and acknowledgements never leave the machine.
class Comunica : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoBanco(dtm);
    // The server must exist before the site, which is built from its Url().
    servidor = std::make_unique<apoio::TServidorHttps>();
    site = std::make_unique<apoio::SiteNoTeste>(servidor->Url());
    // Ping and ack always succeed, so every acknowledgement posted reaches the server and shows in
    // PedidosRecebidos().
    servidor->DefinirParaCaminho(kPing, Resposta(200, "{\"ok\":true}"));
    servidor->DefinirParaCaminho(kAck, Resposta(200, "{\"ok\":true}"));
    // A real 64x36 PNG, the only picture that loads; the next three paths cover a 404, a non-image
    // body sent as image/png and a body 10 bytes over kMaxBytesImagemComunicado.
    servidor->DefinirParaCaminho("/img/ok.png", Resposta(200, apoio::Png(64, 36, Qt::blue), "image/png"));
    servidor->DefinirParaCaminho("/img/falta.png", Resposta(404, "não"));
    servidor->DefinirParaCaminho("/img/texto.png", Resposta(200, "<html>não é imagem</html>", "image/png"));
    servidor->DefinirParaCaminho("/img/grande.png",
                                 Resposta(200, std::string(kMaxBytesImagemComunicado + 10, 'x'), "image/png"));
    // Link clicks go to this opener, which only records the URL in abertos and reports success, so
    // no browser is launched.
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos.push_back(u.toString());
      return true;
    });
    // Fixed identity built from literals, passed to DefinirIdentidade in the interaction test.
    ident = {QStringLiteral("11111111-2222-4333-8444-555555555555"), QStringLiteral("cd").repeated(32),
             QStringLiteral("ef").repeated(32)};
  }
  void TearDown() override {
    // Hooks are cleared first, so nothing later calls a lambda that captures this fixture; the
    // server stops before the site and the database are released.
    TFcomunica::DefinirAoExibirNoTeste({});
    DefinirAbridorUrl({});
    servidor->Parar();
    site.reset();
    apoio::FecharBanco(dtm);
  }
  // Absolute URL of a picture on the local server, e.g. "ok.png" gives Url() + "/img/ok.png".
  std::string Img(const char* nome) const { return servidor->Url().toStdString() + "/img/" + nome; }
  // The acknowledgements received, as (message_id, action, button_id, extra).
  std::vector<TJson> Acks() {
    // Reads every request received since SetUp, in arrival order, so the list only grows within a
    // test; tests that call Mostrar several times keep an "antes" count.
    std::vector<TJson> r;
    for (const auto& p : servidor->PedidosRecebidos()) {
      if (p.caminho != kAck) continue;
      TJson j = TJson::parse(p.corpo);
      // Only the fields being compared are kept, dropping the identity fields of each body;
      // "extra" is added only when present, so acks without it compare equal to three-key objects.
      TJson resumo = {{"id", j["message_id"]}, {"action", j["action"]}, {"button", j["button_id"]}};
      if (j.contains("extra")) resumo["extra"] = j["extra"];
      r.push_back(resumo);
    }
    return r;
  }
  // Runs one pull with that reply; every window shown is recorded, then interagir (if any), then OK.
  std::vector<TVista> Mostrar(const TJson& resposta, std::function<void(TFcomunica&)> interagir = {},
                              const QString& gatilho = QStringLiteral("startup")) {
    // The pull path answers with this reply for the whole run.
    servidor->DefinirParaCaminho(kPull, Resposta(200, resposta.dump()));
    std::vector<TVista> vistas;
    // Called each time a TFcomunica is shown: records what it looks like, runs interagir, then
    // closes it with OK, so the batch goes on to the next window.
    TFcomunica::DefinirAoExibirNoTeste([&](TFcomunica& j) {
      TVista v;
      v.cabecalho = j.Lciranduvel->text();
      v.titulo = j.Ltitulo->text();
      v.mensagem = j.Lmensagem->text();
      v.imagem = !j.Pimagem->isHidden();
      v.opcoes = !j.Pradio->isHidden();
      v.check = !j.FlexiCheck->isHidden();
      v.link = !j.Bacessar->isHidden();
      v.okHabilitado = j.Bok->isEnabled();
      v.altura = j.height();
      v.caminhoImagem = j.CaminhoImagem();
      vistas.push_back(v);
      if (interagir) interagir(j);
      // A window with a check switch keeps OK disabled until the switch is on; without this the
      // click would be ignored and the batch would never finish.
      if (!j.Bok->isEnabled()) j.FlexiCheck->setChecked(true);
      QTest::mouseClick(j.Bok, Qt::LeftButton);
    });
    TComunicados c;
    // The real batch display function is used, so the test covers the filtering and ordering it
    // does.
    c.DefinirExibidor(&MostrarLoteComunicados);
    // Start the pull with the given trigger, wait up to 30 s for it and its windows, then wait for
    // the ack queue to drain so Acks() sees every post.
    EXPECT_TRUE(c.Iniciar(gatilho));
    EXPECT_TRUE(c.Aguardar(30000));
    EXPECT_TRUE(c.Acks().Aguardar(10000));
    // The hook captures the local vistas by reference, so it is cleared before that vector goes
    // out of scope.
    TFcomunica::DefinirAoExibirNoTeste({});
    return vistas;
  }

  std::unique_ptr<TDtm> dtm;
  // Records the dialogs shown, such as the progress box a batch opens and closes.
  apoio::DialogosNoTeste dlg;
  apoio::ClienteDeTeste cliente;
  std::unique_ptr<apoio::TServidorHttps> servidor;
  std::unique_ptr<apoio::SiteNoTeste> site;
  // URLs handed to the opener, in the order the link button was clicked.
  std::vector<QString> abertos;
  TIdentidadeComunicado ident;
};

TEST_F(Comunica, JanelaCompletaComSeusControles) {
  TFcomunica j(nullptr);
  EXPECT_EQ(j.windowTitle(), QStringLiteral("Comunicado"));
  // 820x590 is the full layout; the compact layout only lowers the height.
  EXPECT_EQ(j.size(), QSize(820, 590));
  // No close button, so the window is dismissed only through OK.
  EXPECT_FALSE(j.windowFlags() & Qt::WindowCloseButtonHint);
  const struct {
    QWidget* w;
    QRect r;
  } lugares[] = {
      {j.IlogoP, QRect(10, 10, 80, 80)},        {j.Pimagem, QRect(10, 95, 500, 290)},
      {j.Imagem, QRect(10, 10, 480, 270)},      {j.Pradio, QRect(520, 95, 290, 190)},
      {j.Pmensagem, QRect(10, 400, 630, 120)},  {j.Lmensagem, QRect(10, 10, 610, 100)},
      {j.Bacessar, QRect(650, 420, 150, 30)},   {j.Bok, QRect(650, 470, 150, 30)},
  };
  // The object name labels any failing widget in the test output.
  for (const auto& l : lugares) EXPECT_EQ(G(l.w), l.r) << qPrintable(l.w->objectName());
  EXPECT_EQ(j.Lciranduvel->pos(), QPoint(110, 10));
  EXPECT_EQ(j.Lciranduvel->font().pixelSize(), 21);
  EXPECT_EQ(j.Ltitulo->pos(), QPoint(120, 55));
  EXPECT_TRUE(j.Ltitulo->font().bold());
  EXPECT_EQ(j.FlexiCheck->pos(), QPoint(520, 312));
  EXPECT_EQ(j.Lcheck->pos(), QPoint(582, 312));
  // The five radios stand 30 px apart from y = 40 inside the options panel.
  const int ys[5] = {40, 70, 100, 130, 160};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(j.Radios[static_cast<size_t>(i)]->objectName(), QStringLiteral("Radio%1").arg(i + 1));
    EXPECT_EQ(j.Radios[static_cast<size_t>(i)]->pos(), QPoint(15, ys[i]));
  }
  EXPECT_FALSE(j.IlogoP->pixmap().isNull());
  EXPECT_FALSE(j.Ifundoimagem->pixmap().isNull());
  EXPECT_FALSE(j.Ifundoradio->pixmap().isNull());
  EXPECT_FALSE(j.Ifundomensagem->pixmap().isNull());
  EXPECT_TRUE(j.Imagem->hasScaledContents());
  EXPECT_TRUE(j.Lmensagem->wordWrap());
  EXPECT_EQ(j.Lmensagem->alignment(), Qt::AlignCenter);

  j.Limpar();
  // An upper-case kind gives the same header as a lower-case one, "COMUNICA" giving "Ciranduvel
  // Comunica".
  j.DefinirCabecalho(QStringLiteral("COMUNICA"), QStringLiteral("Novidade"));
  EXPECT_EQ(j.Lciranduvel->text(), QStringLiteral("Ciranduvel Comunica"));
  EXPECT_EQ(j.Ltitulo->text(), QStringLiteral("Novidade"));
  j.DefinirCabecalho(QStringLiteral("notifica"), QString());
  EXPECT_EQ(j.Lciranduvel->text(), QStringLiteral("Ciranduvel Notifica"));
  EXPECT_EQ(j.Ltitulo->text(), QStringLiteral("Novidade"));  // an empty title leaves it
}

// A text of the service as long as it comes: prose of n characters, words of 1 to 14 letters.
QString Prosa(int n) {
  static const QStringList palavras = {
      QStringLiteral("A"),           QStringLiteral("nova"),          QStringLiteral("versão"),
      QStringLiteral("do"),          QStringLiteral("Ciranduvel"),    QStringLiteral("traz"),
      QStringLiteral("acompanhamento"), QStringLiteral("transparente"), QStringLiteral("da"),
      QStringLiteral("participação"), QStringLiteral("dos"),          QStringLiteral("eleitores,"),
      QStringLiteral("relatórios"),  QStringLiteral("detalhados"),    QStringLiteral("por"),
      QStringLiteral("agrupamento"), QStringLiteral("e"),             QStringLiteral("atualizações"),
      QStringLiteral("gratuitas"),   QStringLiteral("para"),          QStringLiteral("instituições."),
  };
  QString t;
  // The separator goes only between words, so the text never begins with a space.
  for (int i = 0; t.size() < n; ++i) t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + palavras[i % palavras.size()];
  t = t.left(n).trimmed();
  while (t.size() < n) t += QLatin1Char('x');
  return t;
}

// What of a fitted label is not read whole: its text is not the whole text, a word wider than the
// box, the lines taller than it (as the label wraps them). Empty when all is read.
QString NaoLidoNoRotulo(const QLabel* l, const QString& completo) {
  const QFontMetrics fm(l->font());
  const QRect caixa = l->contentsRect();
  // A label whose text differs from the full text, e.g. elided or cut, is already not read whole.
  if (l->text() != completo) return QStringLiteral("mostra \"") + l->text() + QStringLiteral("\"");
  // A word wider than the contents rectangle cannot be wrapped, so part of it is cut off whatever
  // the height.
  for (const QString& p : completo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (fm.horizontalAdvance(p) > caixa.width()) return QStringLiteral("palavra mais larga que a caixa: ") + p;
  if (!l->wordWrap() && fm.horizontalAdvance(completo) > caixa.width())
    return QStringLiteral("%1 px de texto numa linha de %2").arg(fm.horizontalAdvance(completo)).arg(caixa.width());
  // A 100000 px tall box lets the text wrap at the label's width with no height limit, so the
  // rectangle's height is the height the text needs.
  const QRect escrito =
      fm.boundingRect(QRect(0, 0, caixa.width(), 100000), Qt::TextWordWrap | l->alignment(), completo);
  if (escrito.height() > caixa.height())
    return QStringLiteral("%1 px de texto numa caixa de %2").arg(escrito.height()).arg(caixa.height());
  // The label's own heightForWidth is a second measure, which can differ from the font-metrics one
  // above.
  if (l->heightForWidth(l->width()) > l->height())
    return QStringLiteral("o rótulo precisa de %1 px e tem %2").arg(l->heightForWidth(l->width())).arg(l->height());
  return QString();
}

// The notice's title and text are read whole: each at the largest size, from the window's own down to
// the smallest, at which it fits its box; a text that not even the smallest size holds is shown whole
// in the same box with a scroll bar. Nothing of the window goes past its edge.
TEST_F(Comunica, TituloETextoLongosLidosInteiros) {
  const QString titulo114 = Prosa(114);
  const struct {
    const char* caso;
    QString titulo, texto;
    bool imagem;
  } casos[] = {
      {"texto de 669 e título de 114", titulo114, Prosa(669), true},
      {"texto de 819", QStringLiteral("Novidade"), Prosa(819), true},
      {"texto de 819 sem imagem", titulo114, Prosa(819), false},
      {"texto de 1500", titulo114, Prosa(1500), true},
      {"uma palavra mais larga que a caixa", QStringLiteral("Aviso"),
       QStringLiteral("Acesse ") + QStringLiteral("https://ciranduvel.com.br/") + QString(120, QLatin1Char('a')), true},
      {"curtos", QStringLiteral("Aviso"), QStringLiteral("Alerta 1"), false},
  };
  // Any picture makes the window use its full layout; the cases without one get the compact layout
  // through AjustarLayout.
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::green);
  int rolados = 0, ajustados = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TFcomunica j(nullptr);
    // The window's own message size, measured before any fitting lowers it.
    const int pontos = j.Lmensagem->font().pointSize();
    j.Limpar();
    j.DefinirCabecalho(QStringLiteral("notifica"), c.titulo);
    j.DefinirMensagem(c.texto);
    j.DefinirImagem(QString(), c.imagem ? img : QImage());
    j.DefinirLink(QStringLiteral("https://ciranduvel.com.br/x"), QString());
    j.AtualizarBotaoOk();
    if (!c.imagem) j.AjustarLayout();
    j.show();
    // Lets pending events run so that visibility and geometry have settled before they are
    // measured.
    QTest::qWait(1);
    // The title, whole, inside the window and above the picture.
    EXPECT_EQ(NaoLidoNoRotulo(j.Ltitulo, c.titulo), QString());
    // The title keeps a 10 px margin from the window's right edge.
    EXPECT_LE(j.Ltitulo->geometry().right(), j.width() - 10);
    if (c.imagem) {
      EXPECT_LE(j.Ltitulo->geometry().bottom(), j.Pimagem->y());
    } else {
      EXPECT_GE(j.Pmensagem->y(), j.Ltitulo->geometry().bottom());
    }
    EXPECT_TRUE(QRect(QPoint(), j.size()).contains(j.Pmensagem->geometry()));
    // The text: fitted in the label, or whole in a view with a scroll bar in the same box.
    ASSERT_NE(j.Rmensagem, nullptr);
    // A visible scroll view means no size held the text in the label, so the text was moved into
    // the view.
    if (j.Rmensagem->isVisible()) {
      ++rolados;
      EXPECT_FALSE(j.Lmensagem->isVisible());
      // The view takes exactly the label's box, so the layout around it does not change.
      EXPECT_EQ(j.Rmensagem->geometry(), j.Lmensagem->geometry());
      EXPECT_EQ(j.Rmensagem->toPlainText(), c.texto);
      EXPECT_TRUE(j.Rmensagem->isReadOnly());
      // A scroll bar wherever the text is taller than the box, which reaches its end.
      const bool alto = j.Rmensagem->document()->size().height() > j.Rmensagem->viewport()->height();
      EXPECT_EQ(alto, c.texto.size() > 700);
      EXPECT_EQ(j.Rmensagem->verticalScrollBar()->isVisible(), alto);
      if (alto) {
        QScrollBar* barra = j.Rmensagem->verticalScrollBar();
        // The scroll range reaches the end of the text: a document 250.4 px tall in a 100 px
        // viewport gives ceil(250.4) - 100 = 151.
        EXPECT_EQ(barra->maximum(),
                  static_cast<int>(std::ceil(j.Rmensagem->document()->size().height())) - j.Rmensagem->viewport()->height());
      }
      // The document is no wider than the viewport, so there is never a horizontal scroll.
      EXPECT_LE(j.Rmensagem->document()->idealWidth(), j.Rmensagem->viewport()->width());
      // Only where the smallest size does not hold it in the label's box.
      QLabel menor;
      menor.setFont(j.Rmensagem->font());
      menor.setWordWrap(true);
      menor.setAlignment(j.Lmensagem->alignment());
      menor.setGeometry(j.Lmensagem->geometry());
      EXPECT_NE(NaoLidoNoRotulo(&menor, c.texto), QString());
      EXPECT_LT(j.Rmensagem->font().pointSize(), pontos);
    } else {
      ++ajustados;
      EXPECT_TRUE(j.Lmensagem->isVisible());
      EXPECT_EQ(NaoLidoNoRotulo(j.Lmensagem, c.texto), QString());
      // Fitting only ever lowers the size below the window's own, never raises it.
      EXPECT_LE(j.Lmensagem->font().pointSize(), pontos);
    }
    if (QString(c.caso) == QLatin1String("curtos")) {
      EXPECT_EQ(j.Lmensagem->font().pointSize(), pontos);
      EXPECT_EQ(j.Ltitulo->font().pointSize(), pontos);
    }
    // A window used again for a short text shows it in the label at the window's own size.
    j.Limpar();
    j.DefinirMensagem(QStringLiteral("Curto"));
    // isVisibleTo checks against the window, which counts here because the window is still shown.
    EXPECT_FALSE(j.Rmensagem->isVisibleTo(&j));
    EXPECT_TRUE(j.Lmensagem->isVisibleTo(&j));
    EXPECT_EQ(j.Lmensagem->text(), QStringLiteral("Curto"));
    EXPECT_EQ(j.Lmensagem->font().pointSize(), pontos);
    j.hide();
  }
  // Both branches must be exercised, or the loop proves nothing about one of them.
  EXPECT_GT(rolados, 0);
  EXPECT_GT(ajustados, 1);
}

TEST_F(Comunica, SeteOpcoesMostramCincoEOTextoNaoViraMarcacao) {
  TFcomunica j(nullptr);
  j.Limpar();
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::green);
  j.DefinirImagem(QString(), img);
  // Leading and trailing spaces are trimmed, while the markup stays literal because every label
  // uses plain text.
  j.DefinirOpcoes(QStringLiteral("  <b>Qual?</b> "),
                  {QStringLiteral(" Sim & não "), QString(), QStringLiteral("<i>Talvez</i>"), QStringLiteral("  "),
                   QStringLiteral("Cinco")});
  EXPECT_FALSE(j.Pradio->isHidden());
  EXPECT_FALSE(j.LTituloRadio->isHidden());
  EXPECT_EQ(j.LTituloRadio->text(), QStringLiteral("<b>Qual?</b>"));
  EXPECT_EQ(j.LTituloRadio->textFormat(), Qt::PlainText);
  // The empty option and the spaces-only option hide radios 2 and 4 while the others keep their
  // places; none starts checked.
  const bool visiveis[5] = {true, false, true, false, true};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(!j.Radios[static_cast<size_t>(i)]->isHidden(), visiveis[i]) << i;
    EXPECT_FALSE(j.Radios[static_cast<size_t>(i)]->isChecked());
  }
  // A single '&' would become a keyboard mnemonic on a button, so it is doubled on screen, while
  // TextoOpcao returns the trimmed text as given.
  EXPECT_EQ(j.Radios[0]->text(), QStringLiteral("Sim && não"));  // "&" shown, no mnemonic
  EXPECT_EQ(j.TextoOpcao(0), QStringLiteral("Sim & não"));
  EXPECT_EQ(j.TextoOpcao(2), QStringLiteral("<i>Talvez</i>"));

  j.DefinirMensagem(QStringLiteral("  <h1>Olá</h1> <a href='x'>clique</a> "));
  EXPECT_EQ(j.Lmensagem->text(), QStringLiteral("<h1>Olá</h1> <a href='x'>clique</a>"));
  for (const QLabel* l : {j.Lmensagem, j.Ltitulo, j.Lciranduvel, j.Lcheck, j.LTituloRadio})
    EXPECT_EQ(l->textFormat(), Qt::PlainText) << qPrintable(l->objectName());

  // No option at all: the panel and its title go.
  j.DefinirOpcoes(QStringLiteral("Título"), {});
  EXPECT_TRUE(j.Pradio->isHidden());
  EXPECT_TRUE(j.LTituloRadio->isHidden());
  // Without picture the options and the check switch are never shown.
  j.DefinirImagem(QString(), QImage());
  j.DefinirOpcoes(QStringLiteral("T"), {QStringLiteral("a")});
  j.DefinirCheck(QStringLiteral("Li"));
  EXPECT_TRUE(j.Pradio->isHidden());
  EXPECT_TRUE(j.FlexiCheck->isHidden());
  EXPECT_TRUE(j.Lcheck->isHidden());
}

TEST_F(Comunica, LinkSoHttpEJanelaCompactaSemImagem) {
  const struct {
    const char* url;
    const char* label;
    bool botao;
    const char* legenda;
  } casos[] = {
      {"https://ciranduvel.com.br/novo", "Ver", true, "Ver"},
      {"http://exemplo.org", "", true, "Acessar"},
      {"file:///etc/passwd", "Abrir", false, ""},
      {"/home/ana/x.sh", "Abrir", false, ""},
      {"javascript:alert(1)", "", false, ""},
      {"", "Ver", false, ""},
  };
  for (const auto& c : casos) {
    TFcomunica j(nullptr);
    j.Limpar();
    j.DefinirCabecalho(QStringLiteral("notifica"), QStringLiteral("Aviso"));
    j.DefinirMensagem(QStringLiteral("Texto"));
    j.DefinirImagem(QString(), QImage());
    j.DefinirLink(QString::fromLatin1(c.url), QString::fromLatin1(c.label));
    j.AtualizarBotaoOk();
    // Compact layout, since there is no picture.
    j.AjustarLayout();
    EXPECT_EQ(!j.Bacessar->isHidden(), c.botao) << c.url;
    if (c.botao) {
      EXPECT_EQ(j.Bacessar->text(), QString::fromLatin1(c.legenda));
    }
    EXPECT_TRUE(j.Bok->isEnabled());
    EXPECT_TRUE(j.Pimagem->isHidden());
    // The compact layout: message under the header and title, buttons beside it.
    const int topo = j.Pmensagem->y();
    // The message sits 16 px below the lower of header and title, with bottom() + 1 giving the
    // first free row, and never above 80; a title ending at row 70 puts it at 87.
    EXPECT_EQ(topo, qMax(qMax(j.Lciranduvel->geometry().bottom(), j.Ltitulo->geometry().bottom()) + 1 + 16, 80));
    // Buttons start 10 px below the message top; with a link, OK goes 40 px below the link button
    // (30 height plus 10 gap).
    EXPECT_EQ(j.Bok->y(), c.botao ? j.Bacessar->y() + 30 + 10 : topo + 10);
    if (c.botao) {
      EXPECT_EQ(j.Bacessar->y(), topo + 10);
    }
    // The height is the lower of the message panel bottom and the OK bottom plus 18, never under
    // 240: with topo 87 and no link, baixo is 207 and 225 rises to 240.
    const int baixo = qMax(topo + 120, j.Bok->y() + 30);
    EXPECT_EQ(j.height(), qMax(baixo + 18, 240));
    EXPECT_GE(j.height(), 240);
    EXPECT_LT(j.height(), 590);
    EXPECT_EQ(j.width(), 820);
    j.show();
    QTest::qWait(1);
    const QImage foto = j.grab().toImage();
    EXPECT_EQ(foto.height(), j.height());
    // The bottom margin is painted white across the window's width, not left transparent.
    EXPECT_EQ(foto.pixelColor(400, foto.height() - 3), QColor(Qt::white));
    j.hide();
  }
}

TEST_F(Comunica, CheckControlaOkEInteracoesPostadas) {
  TFilaAcksComunicados fila;
  {
    // Given the queue, the window posts each interaction itself, and the queue sends them on to
    // the ack path.
    TFcomunica j(&fila);
    j.Limpar();
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::green);
    j.DefinirImagem(QString(), img);
    j.DefinirOpcoes(QStringLiteral("Gostou?"), {QStringLiteral("Sim"), QStringLiteral("Não")});
    j.DefinirCheck(QStringLiteral("  Li e concordo "));
    j.DefinirLink(QStringLiteral("https://ciranduvel.com.br/termos"), QStringLiteral("Termos"));
    j.AtualizarBotaoOk();
    // Message id 42 is the id each post carries.
    j.DefinirIdentidade(ident, 42);
    EXPECT_FALSE(j.FlexiCheck->isHidden());
    EXPECT_FALSE(j.FlexiCheck->isChecked());
    EXPECT_FALSE(j.Bok->isEnabled());
    j.show();
    // Clicking at (8, 12) lands on the radio's indicator, so the click selects it.
    QTest::mouseClick(j.Radios[1], Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_FALSE(j.Bok->isEnabled());  // an option does not release OK
    // Clicking the selected option again posts nothing: the expected list has a single "Não".
    QTest::mouseClick(j.Radios[1], Qt::LeftButton, {}, QPoint(8, 12));  // the same option again: nothing new
    QTest::mouseClick(j.FlexiCheck, Qt::LeftButton);
    EXPECT_TRUE(j.FlexiCheck->isChecked());
    EXPECT_TRUE(j.Bok->isEnabled());
    QTest::mouseClick(j.FlexiCheck, Qt::LeftButton);
    EXPECT_FALSE(j.Bok->isEnabled());
    // A click on a disabled OK is ignored, so the window stays open and no close action is set.
    QTest::mouseClick(j.Bok, Qt::LeftButton);  // disabled: the window stays
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(j.AcaoFechamento(), QString());
    QTest::mouseClick(j.Radios[0], Qt::LeftButton, {}, QPoint(8, 12));
    QTest::mouseClick(j.Bacessar, Qt::LeftButton);
    QTest::mouseClick(j.FlexiCheck, Qt::LeftButton);
    QTest::mouseClick(j.Bok, Qt::LeftButton);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(j.result(), QDialog::Accepted);
    // The close action is only recorded on the window: the expected posts have no "acknowledged"
    // entry.
    EXPECT_EQ(j.AcaoFechamento(), QStringLiteral("acknowledged"));
    EXPECT_EQ(j.OpcaoEscolhida(), QStringLiteral("Sim"));
    EXPECT_TRUE(j.CheckMarcado());
  }
  // The window is destroyed by now; waiting on the queue makes sure all its posts reached the
  // server.
  ASSERT_TRUE(fila.Aguardar(10000));
  // Posts come in click order; the check text is sent trimmed and each toggle posts its new state.
  const std::vector<TJson> esperado = {
      {{"id", 42}, {"action", "radio"}, {"button", "Não"}, {"extra", {{"titulo", "Gostou?"}}}},
      {{"id", 42}, {"action", "check"}, {"button", "check"}, {"extra", {{"marcado", true}, {"texto", "Li e concordo"}}}},
      {{"id", 42}, {"action", "check"}, {"button", "check"}, {"extra", {{"marcado", false}, {"texto", "Li e concordo"}}}},
      {{"id", 42}, {"action", "radio"}, {"button", "Sim"}, {"extra", {{"titulo", "Gostou?"}}}},
      {{"id", 42},
       {"action", "link"},
       {"button", "link_principal"},
       {"extra", {{"url", "https://ciranduvel.com.br/termos"}, {"label", "Termos"}}}},
      {{"id", 42}, {"action", "check"}, {"button", "check"}, {"extra", {{"marcado", true}, {"texto", "Li e concordo"}}}},
  };
  EXPECT_EQ(Acks(), esperado);
  EXPECT_EQ(abertos, std::vector<QString>{QStringLiteral("https://ciranduvel.com.br/termos")});

  // Without an identity or a message id the window posts nothing.
  {
    TFcomunica j(&fila);
    j.Limpar();
    // A blank install id and, next, message id 0 both stop the window from posting: the ack count
    // stays the same below.
    j.DefinirIdentidade(TIdentidadeComunicado{QStringLiteral(" "), ident.machineHash, QString()}, 42);
    j.EnviarInteracao(QStringLiteral("radio"), QStringLiteral("x"), std::nullopt);
    j.DefinirIdentidade(ident, 0);
    j.EnviarInteracao(QStringLiteral("radio"), QStringLiteral("x"), std::nullopt);
  }
  ASSERT_TRUE(fila.Aguardar(10000));
  EXPECT_EQ(Acks().size(), esperado.size());
}

TEST_F(Comunica, AlertasPrimeiroCincoNoMaximoComAcksEmOrdem) {
  TJson alertas = TJson::array();
  // Id 0 and a blank text are skipped, and of the seven numbered alerts only the first five are
  // shown.
  alertas.push_back({{"id", 0}, {"texto", "id zero"}});
  alertas.push_back({{"id", 9}, {"texto", "  "}});
  for (int i = 1; i <= 7; ++i) alertas.push_back({{"id", i}, {"texto", "Alerta " + std::to_string(i)}});
  TJson novidades = TJson::array();
  // News 50 has no picture and is not shown; "imagem" and "imagem_url" both give the picture.
  novidades.push_back({{"id", 50}, {"texto", "sem imagem"}});
  novidades.push_back({{"id", 51}, {"texto", "Novidade"}, {"topo", "Nova versão"}, {"imagem", Img("ok.png")}});
  novidades.push_back({{"id", 52}, {"texto", "Promo"}, {"tipo", "promo"}, {"imagem_url", Img("ok.png") + "?b"}});
  const TJson resposta = {{"ok", true}, {"alertas", alertas}, {"novidades", novidades}};

  const auto vistas = Mostrar(resposta);
  // Five alerts then the two news items with pictures, alerts first.
  ASSERT_EQ(vistas.size(), 7u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(vistas[static_cast<size_t>(i)].cabecalho, QStringLiteral("Ciranduvel Notifica"));
    // The "startup" trigger gives this title to every alert.
    EXPECT_EQ(vistas[static_cast<size_t>(i)].titulo, QStringLiteral("Início"));
    EXPECT_EQ(vistas[static_cast<size_t>(i)].mensagem, QStringLiteral("Alerta %1").arg(i + 1));
    EXPECT_FALSE(vistas[static_cast<size_t>(i)].imagem);
    EXPECT_GE(vistas[static_cast<size_t>(i)].altura, 240);
    EXPECT_LT(vistas[static_cast<size_t>(i)].altura, 590);
  }
  EXPECT_EQ(vistas[5].cabecalho, QStringLiteral("Ciranduvel Comunica"));
  EXPECT_EQ(vistas[5].titulo, QStringLiteral("Nova versão"));
  EXPECT_TRUE(vistas[5].imagem);
  // A news item with a picture takes the full 590 px height.
  EXPECT_EQ(vistas[5].altura, 590);
  EXPECT_EQ(vistas[6].mensagem, QStringLiteral("Promo"));
  // Each picture is gone once its window closed.
  for (const auto& v : {vistas[5], vistas[6]}) {
    EXPECT_FALSE(v.caminhoImagem.isEmpty());
    EXPECT_FALSE(QFile::exists(v.caminhoImagem));
  }

  std::vector<TJson> esperado;
  // Each window shown posts "viewed" and then "acknowledged", in display order, with no posts for
  // the skipped items.
  for (int id : {1, 2, 3, 4, 5, 51, 52}) {
    esperado.push_back({{"id", id}, {"action", "viewed"}, {"button", ""}});
    esperado.push_back({{"id", id}, {"action", "acknowledged"}, {"button", "ok"}});
  }
  EXPECT_EQ(Acks(), esperado);
  // The batch was shown inside the "Carregando comunicado..." box, closed at the end.
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Carregando comunicado...")));
  ASSERT_FALSE(dlg.d.linhas.empty());
  EXPECT_EQ(dlg.d.linhas.back().tipo, QStringLiteral("fechar"));
}

TEST_F(Comunica, ImagensQueFalhamENovidadesDesligadas) {
  const struct {
    const char* nome;
    std::string imagem;
  } falhas[] = {
      {"http", "http://127.0.0.1:" + std::to_string(servidor->Porta()) + "/img/ok.png"},
      {"404", Img("falta.png")},
      {"grande demais", Img("grande.png")},
      {"não é imagem", Img("texto.png")},
  };
  for (const auto& f : falhas) {
    // Acks() counts every request since SetUp, so only the posts added by this round are checked.
    const int antes = static_cast<int>(Acks().size());
    const TJson resposta = {
        {"ok", true},
        {"alertas", {{{"id", 1}, {"texto", "Alerta"}, {"imagem", f.imagem}, {"check", "Li"}, {"radio", {{"opcoes", {"a"}}}}}}},
        {"novidades", {{{"id", 2}, {"texto", "Novidade"}, {"imagem", f.imagem}}}},
    };
    // The "new_vote" trigger gives the alert the title "Nova votação".
    const auto vistas = Mostrar(resposta, {}, QStringLiteral("new_vote"));
    // The alert is shown without its picture, and so without options or check, so OK starts
    // enabled; the news item is dropped.
    ASSERT_EQ(vistas.size(), 1u) << f.nome;  // the alert, without picture; the news not at all
    EXPECT_EQ(vistas[0].titulo, QStringLiteral("Nova votação"));
    EXPECT_FALSE(vistas[0].imagem) << f.nome;
    EXPECT_FALSE(vistas[0].opcoes) << f.nome;
    EXPECT_FALSE(vistas[0].check) << f.nome;
    EXPECT_TRUE(vistas[0].okHabilitado) << f.nome;
    const auto acks = Acks();
    ASSERT_EQ(static_cast<int>(acks.size()), antes + 2) << f.nome;
    for (size_t i = static_cast<size_t>(antes); i < acks.size(); ++i) EXPECT_EQ(acks[i]["id"], 1) << f.nome;
  }
  // ok.png was asked for only through the http address, so a zero count shows that address was
  // never fetched.
  EXPECT_EQ(PedidosSemConsulta(*servidor, "/img/ok.png"), 0);  // the http address was never asked for

  // News off: no news window and no acknowledgement for them, the alert still shows.
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Novidades"), QStringLiteral("0"));
  const int antes = static_cast<int>(Acks().size());
  const TJson resposta = {
      {"ok", true},
      {"alertas", {{{"id", 3}, {"texto", "Alerta"}}, {{"id", 4}, {"texto", "Novidade no alerta"}, {"tipo", "novidades"}, {"imagem", Img("ok.png")}}}},
      {"novidades", {{{"id", 5}, {"texto", "Novidade"}, {"imagem", Img("ok.png")}}}},
  };
  const auto vistas = Mostrar(resposta);
  ASSERT_EQ(vistas.size(), 1u);
  EXPECT_EQ(vistas[0].mensagem, QStringLiteral("Alerta"));
  EXPECT_EQ(static_cast<int>(Acks().size()), antes + 2);
  EXPECT_EQ(PedidosSemConsulta(*servidor, "/img/ok.png"), 0);
}

TEST_F(Comunica, NovidadeComImagemOpcoesCheckELinkNaSequencia) {
  const TJson resposta = {
      {"ok", true},
      {"alertas", TJson::array()},
      {"novidades",
       {{{"id", 77},
         {"texto", "<b>Conheça</b> & participe"},
         {"imagem", Img("ok.png")},
         {"radio", {{"titulo", "Nota"}, {"opcoes", {"1", "2", "3", "4", "5", "6", "7"}}}},
         {"check", "Li o aviso"},
         {"link", {{"url", "https://ciranduvel.com.br/x"}, {"label", ""}}}}}},
  };
  std::vector<int> visiveis;
  const auto vistas = Mostrar(resposta, [&](TFcomunica& j) {
    for (QRadioButton* r : j.Radios) visiveis.push_back(!r->isHidden());
    // The fifth radio carries option "5", the button id in its post.
    QTest::mouseClick(j.Radios[4], Qt::LeftButton, {}, QPoint(8, 12));
    QTest::mouseClick(j.Bacessar, Qt::LeftButton);
    QTest::mouseClick(j.FlexiCheck, Qt::LeftButton);
  });
  ASSERT_EQ(vistas.size(), 1u);
  EXPECT_TRUE(vistas[0].imagem);
  EXPECT_TRUE(vistas[0].opcoes);
  EXPECT_TRUE(vistas[0].check);
  EXPECT_TRUE(vistas[0].link);
  // OK starts disabled because the news item has a check switch.
  EXPECT_FALSE(vistas[0].okHabilitado);
  EXPECT_EQ(vistas[0].mensagem, QStringLiteral("<b>Conheça</b> & participe"));
  EXPECT_EQ(visiveis, (std::vector<int>{1, 1, 1, 1, 1}));
  const std::vector<TJson> esperado = {
      {{"id", 77}, {"action", "viewed"}, {"button", ""}},
      {{"id", 77}, {"action", "radio"}, {"button", "5"}, {"extra", {{"titulo", "Nota"}}}},
      {{"id", 77},
       {"action", "link"},
       {"button", "link_principal"},
       {"extra", {{"url", "https://ciranduvel.com.br/x"}, {"label", "Acessar"}}}},
      {{"id", 77}, {"action", "check"}, {"button", "check"}, {"extra", {{"marcado", true}, {"texto", "Li o aviso"}}}},
      {{"id", 77}, {"action", "acknowledged"}, {"button", "ok"}},
  };
  EXPECT_EQ(Acks(), esperado);
  EXPECT_EQ(abertos, std::vector<QString>{QStringLiteral("https://ciranduvel.com.br/x")});

  // Full ack body of the last one: the identity the pull used.
  TJson ultimo;
  for (const auto& p : servidor->PedidosRecebidos())
    if (p.caminho == kAck) ultimo = TJson::parse(p.corpo);
  EXPECT_EQ(ultimo["install_id"], ObterInstallId().toStdString());
  EXPECT_EQ(ultimo["machine_hash"], MachineHashV2().toStdString());
  // The body carries the install id and machine hash from the same functions the pull uses, with
  // is_test set to 0.
  EXPECT_EQ(ultimo["is_test"], 0);
}

TEST_F(Comunica, DoisPedidosAoMesmoTempoMostramUmLoteDepoisDoOutro) {
  servidor->DefinirParaCaminho(kPull, Resposta(200, R"({"ok":true,"alertas":[{"id":3,"texto":"Alerta"}]})"));
  std::vector<QString> titulos;
  int maisDeUma = 0;
  // Counts visible notice windows each time one opens; more than one would mean the two batches
  // overlapped.
  TFcomunica::DefinirAoExibirNoTeste([&](TFcomunica& j) {
    titulos.push_back(j.Ltitulo->text());
    int abertas = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TFcomunica*>(w) && w->isVisible()) ++abertas;
    if (abertas > 1) ++maisDeUma;
    // While this window is open the other batch arrives; it must wait for this one.
    QTest::qWait(50);
    QTest::mouseClick(j.Bok, Qt::LeftButton);
  });
  {
    TComunicados c;
    c.DefinirExibidor(&MostrarLoteComunicados);
    ASSERT_TRUE(c.Iniciar(QStringLiteral("startup")));
    // A second start while the first pull is still running is accepted.
    ASSERT_TRUE(c.Iniciar(QStringLiteral("new_vote")));
    ASSERT_TRUE(c.Aguardar(30000));
    ASSERT_TRUE(c.Acks().Aguardar(10000));
  }
  TFcomunica::DefinirAoExibirNoTeste({});
  ASSERT_EQ(titulos.size(), 2u);
  EXPECT_EQ(maisDeUma, 0);
  // The two batches may show in either order, so only the set of titles is compared.
  std::sort(titulos.begin(), titulos.end());
  EXPECT_EQ(titulos, (std::vector<QString>{QStringLiteral("Início"), QStringLiteral("Nova votação")}));
  const auto acks = Acks();
  // Each batch's viewed/acknowledged pair stays together, never interleaved with the other's.
  ASSERT_EQ(acks.size(), 4u);
  EXPECT_EQ(acks[0]["action"], "viewed");
  EXPECT_EQ(acks[1]["action"], "acknowledged");
  EXPECT_EQ(acks[2]["action"], "viewed");
  EXPECT_EQ(acks[3]["action"], "acknowledged");
}

TEST_F(Comunica, RespostaSemSucessoNaoMostraNada) {
  const TJson casos[] = {
      {{"ok", false}, {"alertas", {{{"id", 1}, {"texto", "x"}}}}, {"novidades", {{{"id", 2}, {"texto", "y"}, {"imagem", "https://a/b.png"}}}}},
      {{"ok", true}, {"alertas", TJson::array()}, {"novidades", TJson::array()}},
      {{"ok", true}, {"alertas", {{"id", 1}, {"texto", "objeto, não lista"}}}},
  };
  for (const auto& c : casos) EXPECT_TRUE(Mostrar(c).empty()) << c.dump();
  EXPECT_TRUE(Acks().empty());
  // With nothing to show, no progress box is opened either.
  EXPECT_FALSE(dlg.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Carregando comunicado...")));
}

// Both checks return true, so the main window starts without a start screen or password prompt.
class FmainSemPerguntas : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

TEST_F(Comunica, JanelaPrincipalPedeNoInicioENaNovaVotacao) {
  servidor->DefinirParaCaminho(kPull, Resposta(200, R"({"ok":true,"alertas":[],"novidades":[]})"));
  servidor->DefinirParaCaminho("/wp-json/ciranduvel/v1/frases", Resposta(200, R"({"ok":true,"hash":"a1","frases":["Dica do serviço"]})"));
  // Resets the global vote context and any pending end request left by earlier tests.
  Atual = TContextoVotacao{};
  apoio::ConsumirTerminoPedido();
  {
    FmainSemPerguntas w;
    w.FormCreate();
    ASSERT_FALSE(TerminoPedido());
    w.FormShow();
    EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Verificando comunicados...")));
    // Waits for the phrase sync started with the window, so its request and stored hash can be
    // checked.
    w.SyncFrases->Aguardar();
    ASSERT_TRUE(w.Comunicados->Aguardar(30000));
    EXPECT_EQ(servidor->PedidosPara("/wp-json/ciranduvel/v1/frases"), 1);
    EXPECT_EQ(LerIni(QStringLiteral("Frases"), QStringLiteral("RemoteHash"), QString()), QStringLiteral("a1"));
    // Adding a vote starts a new pull with the "new_vote" trigger.
    w.TelaVotacoes->BvadicionarClick(w.TelaVotacoes->Bvadicionar);
    ASSERT_TRUE(w.Comunicados->Aguardar(30000));
  }
  std::vector<std::string> gatilhos;
  for (const auto& p : servidor->PedidosRecebidos())
    if (p.caminho.rfind(kPull, 0) == 0) gatilhos.push_back(p.caminho.substr(p.caminho.find("&trigger=") + 9, 8));
  EXPECT_EQ(gatilhos, (std::vector<std::string>{"startup&", "new_vote"}));
  Atual = TContextoVotacao{};
  apoio::ConsumirTerminoPedido();

  // An empty site: the window starts and asks nothing.
  const int antes = servidor->Pedidos();
  {
    // With an empty site address neither the notice pull nor the phrase sync starts, so the server
    // request count stays the same.
    apoio::SiteNoTeste vazio{QString()};
    FmainSemPerguntas w;
    w.FormCreate();
    w.FormShow();
    EXPECT_FALSE(w.Comunicados->Iniciar(QStringLiteral("startup")));
    EXPECT_FALSE(w.SyncFrases->Iniciar());
  }
  EXPECT_EQ(servidor->Pedidos(), antes);
  Atual = TContextoVotacao{};
  apoio::ConsumirTerminoPedido();
}

}  // namespace
