// The poster ballot: cards, pages and their even split, the confirmation view at every height,
// clicks and taps (none in the double-click interval after the ballot appears or changes view), the
// sounds of a card, refusals, marks of numbers already chosen and photos that cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointingDevice>
#include <QTest>
#include <memory>

#include "booth/janelas/ucedula_controles.h"
#include "booth/janelas/uframe_voto_cartaz.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "core/urelogio.h"
#include "t_cedula_apoio.h"

using namespace cedula;

namespace {

struct TCasoCartaz {
  int W, H, n;
  int paginas, naPagina, colunas, linhas, CW, CH;
  int fluxoX, fluxoY, fluxoW, fluxoH;
};

// Values worked out from the grid rules: capacity, pages split evenly, the arrangement of the first
// page, the card size and the flow panel's place.
const TCasoCartaz kCasosCartaz[] = {
    {1024, 450, 1, 1, 1, 1, 1, 400, 172, 292, 20, 442, 214},
    {1024, 450, 2, 1, 2, 2, 1, 400, 172, 72, 20, 882, 214},
    {1024, 450, 4, 2, 2, 2, 1, 400, 172, 72, 20, 882, 214},
    {1024, 450, 6, 3, 2, 2, 1, 400, 172, 72, 20, 882, 214},
    {1024, 450, 8, 4, 2, 2, 1, 400, 172, 72, 20, 882, 214},
    {1024, 450, 10, 5, 2, 2, 1, 400, 172, 72, 20, 882, 214},
    {1024, 450, 16, 8, 2, 2, 1, 400, 172, 72, 20, 882, 214},
    {1024, 450, 40, 20, 2, 2, 1, 400, 172, 72, 20, 882, 214},
    {1024, 618, 1, 1, 1, 1, 1, 400, 200, 292, 70, 442, 242},
    {1024, 618, 2, 1, 2, 1, 2, 400, 150, 292, 20, 442, 382},
    {1024, 618, 4, 1, 4, 2, 2, 400, 150, 72, 20, 882, 382},
    {1024, 618, 6, 2, 3, 2, 2, 400, 150, 72, 20, 882, 382},
    {1024, 618, 8, 2, 4, 2, 2, 400, 150, 72, 20, 882, 382},
    {1024, 618, 10, 3, 4, 2, 2, 400, 150, 72, 20, 882, 382},
    {1024, 618, 16, 4, 4, 2, 2, 400, 150, 72, 20, 882, 382},
    {1024, 618, 40, 10, 4, 2, 2, 400, 150, 72, 20, 882, 382},
    {1366, 618, 1, 1, 1, 1, 1, 400, 200, 463, 70, 442, 242},
    {1366, 618, 2, 1, 2, 1, 2, 400, 150, 463, 20, 442, 382},
    {1366, 618, 4, 1, 4, 2, 2, 400, 150, 243, 20, 882, 382},
    {1366, 618, 6, 1, 6, 3, 2, 400, 150, 23, 20, 1322, 382},
    {1366, 618, 8, 2, 4, 2, 2, 400, 150, 243, 20, 882, 382},
    {1366, 618, 10, 2, 5, 3, 2, 400, 150, 23, 20, 1322, 382},
    {1366, 618, 16, 3, 6, 3, 2, 400, 150, 23, 20, 1322, 382},
    {1366, 618, 40, 7, 6, 3, 2, 400, 150, 23, 20, 1322, 382},
    {1600, 750, 1, 1, 1, 1, 1, 400, 200, 580, 136, 442, 242},
    {1600, 750, 2, 1, 2, 1, 2, 400, 200, 580, 20, 442, 482},
    {1600, 750, 4, 1, 4, 2, 2, 400, 200, 360, 20, 882, 482},
    {1600, 750, 6, 1, 6, 3, 2, 400, 200, 140, 20, 1322, 482},
    {1600, 750, 8, 1, 8, 4, 2, 360, 200, 0, 20, 1602, 482},
    {1600, 750, 10, 2, 5, 3, 2, 400, 200, 140, 20, 1322, 482},
    {1600, 750, 16, 2, 8, 4, 2, 360, 200, 0, 20, 1602, 482},
    {1600, 750, 40, 5, 8, 4, 2, 360, 200, 0, 20, 1602, 482},
    {1920, 930, 1, 1, 1, 1, 1, 400, 200, 740, 226, 442, 242},
    {1920, 930, 2, 1, 2, 1, 2, 400, 200, 740, 106, 442, 482},
    {1920, 930, 4, 1, 4, 2, 2, 400, 200, 520, 106, 882, 482},
    {1920, 930, 6, 1, 6, 2, 3, 400, 190, 520, 20, 882, 692},
    {1920, 930, 8, 1, 8, 3, 3, 400, 190, 300, 20, 1322, 692},
    {1920, 930, 10, 1, 10, 4, 3, 400, 190, 80, 20, 1762, 692},
    {1920, 930, 16, 2, 8, 3, 3, 400, 190, 300, 20, 1322, 692},
    {1920, 930, 40, 3, 14, 5, 3, 344, 190, 0, 20, 1922, 692},
    {1280, 570, 1, 1, 1, 1, 1, 400, 200, 420, 46, 442, 242},
    {1280, 570, 2, 1, 2, 2, 1, 400, 200, 200, 46, 882, 242},
    {1280, 570, 4, 2, 2, 2, 1, 400, 200, 200, 46, 882, 242},
    {1280, 570, 6, 2, 3, 3, 1, 386, 200, 1, 46, 1280, 242},
    {1280, 570, 8, 3, 3, 3, 1, 386, 200, 1, 46, 1280, 242},
    {1280, 570, 10, 4, 3, 3, 1, 386, 200, 1, 46, 1280, 242},
    {1280, 570, 16, 6, 3, 3, 1, 386, 200, 1, 46, 1280, 242},
    {1280, 570, 40, 14, 3, 3, 1, 386, 200, 1, 46, 1280, 242},
};

TNaTela<TFrameVotoCartaz> NovoCartaz(int w, int h, const TConcArray& lista, bool voz = false) {
  TNaTela<TFrameVotoCartaz> f;
  f->resize(w, h);
  f->SetModoVoz(voz);
  f->SetQuantidadeDigitos(2);
  f->SetConcorrentes(lista);
  f->SetDispositivo(0);
  f->PrepararEntrada();
  return f;
}

QRect R(const QWidget* w) { return w->geometry(); }

std::vector<TPainelClicavel*> CartoesDaPagina(const TFrameVotoCartaz& f) {
  std::vector<TPainelClicavel*> v;
  for (TPainelClicavel* c : f.Cartoes())
    if (c) v.push_back(c);
  return v;
}

// The clock moved past the double-click interval.
void PassarIntervalo(TRelogioFalso& r) { r.Avancar(QApplication::doubleClickInterval() + 1); }

}  // namespace

TEST(CedulaCartaz, GradeEPaginasNasTelasDaUrna) {
  for (const TCasoCartaz& c : kCasosCartaz) {
    const QString caso = QStringLiteral("%1x%2 n=%3").arg(c.W).arg(c.H).arg(c.n);
    SCOPED_TRACE(caso.toStdString());
    auto f = NovoCartaz(10, 10, Lista(c.n));
    f->resize(c.W, c.H);
    const auto& k = f->Controles();
    EXPECT_EQ(R(k.PainelGrade), QRect(0, 104, c.W, c.H - 184));
    EXPECT_EQ(R(k.PainelBranco), QRect(0, c.H - 80, c.W, 80));
    EXPECT_EQ(f->TotalPaginas(), c.paginas);
    EXPECT_EQ(f->CartoesNaPagina(), c.naPagina);
    EXPECT_EQ(f->Colunas(), c.colunas);
    EXPECT_EQ(f->Linhas(), c.linhas);
    EXPECT_EQ(R(k.FluxoCartoes), QRect(c.fluxoX, c.fluxoY, c.fluxoW, c.fluxoH));
    const auto cartoes = CartoesDaPagina(*f);
    ASSERT_EQ(static_cast<int>(cartoes.size()), c.naPagina);
    for (int j = 0; j < c.naPagina; ++j) {
      EXPECT_EQ(R(cartoes[j]), QRect(20 + (j % c.colunas) * (c.CW + 40), 20 + (j / c.colunas) * (c.CH + 40), c.CW, c.CH))
          << j;
      EXPECT_EQ(cartoes[j]->property("indice").toInt(), j);
    }
    EXPECT_EQ(k.PainelPaginas->isHidden(), c.paginas == 1);
    if (c.paginas > 1) {
      EXPECT_EQ(R(k.PainelPaginas), QRect(0, c.H - 184 - 54, c.W, 54));
      EXPECT_FALSE(k.BotaoAnterior->isEnabled());
      EXPECT_TRUE(k.BotaoProximo->isEnabled());
    }
    // Every page holds n div pages cards, the first n mod pages one more, in order, none left out.
    int visto = 0;
    for (int p = 0; p < c.paginas; ++p) {
      const int esperado = c.n / c.paginas + (p < c.n % c.paginas ? 1 : 0);
      EXPECT_EQ(f->Pagina(), p);
      EXPECT_EQ(f->CartoesNaPagina(), esperado) << p;
      const auto pag = CartoesDaPagina(*f);
      ASSERT_FALSE(pag.empty());
      EXPECT_EQ(pag.front()->property("indice").toInt(), visto) << p;
      visto += esperado;
      if (c.W >= 1024 && c.H >= 618) {
        std::vector<std::pair<QString, const QWidget*>> ws;
        for (TPainelClicavel* cc : pag) ws.push_back({cc->objectName(), cc});
        if (!k.PainelPaginas->isHidden()) ws.push_back({"paginas", k.PainelPaginas});
        SemSobreposicao(ws, k.PainelGrade, caso + QStringLiteral(" p%1").arg(p));
        // Everything inside each card stays inside it.
        for (TPainelClicavel* cc : pag)
          for (QWidget* filho : cc->findChildren<QWidget*>())
            if (!filho->isHidden()) {
              EXPECT_TRUE(cc->rect().contains(R(filho))) << filho->objectName().toStdString();
            }
      }
      f->IrParaPagina(+1);
    }
    EXPECT_EQ(visto, c.n);
    EXPECT_EQ(f->Pagina(), c.paginas - 1);  // the last page stays the last
  }
}

TEST(CedulaCartaz, EscolherGradeECapacidade) {
  struct Caso {
    int k, C, R, colunas, linhas;
  };
  // Ties go to the fewer columns: two cards stand one above the other.
  const Caso casos[] = {{1, 5, 3, 1, 1}, {2, 5, 3, 1, 2}, {4, 5, 3, 2, 2}, {5, 5, 3, 2, 3}, {6, 5, 3, 2, 3},
                        {7, 4, 2, 4, 2}, {8, 2, 2, 1, 8}, {3, 1, 1, 1, 3}, {9, 5, 3, 3, 3}, {10, 5, 3, 4, 3}};
  for (const Caso& c : casos) {
    int col = 0, lin = 0;
    TFrameVotoCartaz::EscolherGrade(c.k, c.C, c.R, col, lin);
    EXPECT_EQ(col, c.colunas) << c.k << " " << c.C << "x" << c.R;
    EXPECT_EQ(lin, c.linhas) << c.k << " " << c.C << "x" << c.R;
  }
  int C = 0, R = 0;
  TFrameVotoCartaz::CapacidadeGrade(1024, 380, 0, C, R);
  EXPECT_EQ(C * 10 + R, 22);
  TFrameVotoCartaz::CapacidadeGrade(300, 100, 0, C, R);
  EXPECT_EQ(C * 10 + R, 11);
}

// The big card a third of the way down and the buttons one above the other under it where the view is
// tall enough; below that the card moves up and then the buttons stand side by side, always whole.
TEST(CedulaCartaz, VistaDeConfirmacaoEmTodaAltura) {
  struct Caso {
    int W, H;
    int cartaoX, cartaoY;
    bool ladoALado;
  };
  const Caso casos[] = {{1024, 450, 312, 0, true},    {1280, 570, 440, 46, false}, {1024, 618, 312, 78, false},
                        {1366, 618, 483, 78, false},  {1600, 750, 600, 122, false}, {1920, 930, 760, 182, false},
                        {1280, 720, 440, 112, false}, {1024, 700, 312, 105, false}, {1024, 594, 312, 70, false}};
  TConcArray l = {Candidato("12", "Ana", "Chapa A", Jpeg(320, 180))};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.W).arg(c.H).toStdString());
    auto f = NovoCartaz(c.W, c.H, l);
    f->CartaoClick(0);
    const auto& k = f->Controles();
    ASSERT_TRUE(f->ConfirmacaoVisivel());
    EXPECT_EQ(R(k.CartaoConfirmacao), QRect(c.cartaoX, c.cartaoY, 400, 200));
    const QRect conf = R(k.PainelBotaoConfirmar), corr = R(k.PainelBotaoCorrigir);
    if (c.ladoALado) {
      EXPECT_EQ(conf.y(), corr.y());
      EXPECT_EQ(corr.x(), conf.x() + 200 + 16);
    } else {
      EXPECT_EQ(conf, QRect(c.cartaoX + 100, c.cartaoY + 216, 200, 56));
      EXPECT_EQ(corr, QRect(c.cartaoX + 100, c.cartaoY + 216 + 56 + 12, 200, 56));
    }
  }
  // Every height from a short window to a tall one: both buttons whole, apart, over the card.
  for (int H = 420; H <= 1100; H += 7) {
    auto f = NovoCartaz(1024, H, l);
    f->CartaoClick(0);
    const auto& k = f->Controles();
    const QRect vista(QPoint(0, 0), k.PainelConfirmacao->size());
    const QRect conf = R(k.PainelBotaoConfirmar), corr = R(k.PainelBotaoCorrigir);
    EXPECT_TRUE(vista.contains(conf)) << H;
    EXPECT_TRUE(vista.contains(corr)) << H;
    EXPECT_FALSE(conf.intersects(corr)) << H;
    EXPECT_EQ(R(k.BotaoConfirmar), QRect(QPoint(0, 0), conf.size())) << H;
    EXPECT_EQ(R(k.BotaoCorrigir), QRect(QPoint(0, 0), corr.size())) << H;
    // The captions keep clear of the border, also in bold while pressed.
    for (TBotaoCedula* b : {k.BotaoConfirmar, k.BotaoCorrigir})
      for (const bool premido : {false, true}) {
        b->setDown(premido);
        const int livre = b->width() - 2 * (b->Aparencia().larguraBorda + 8);
        EXPECT_LE(QFontMetrics(b->FonteDesenhada()).horizontalAdvance(b->text()), livre)
            << H << " " << b->text().toStdString() << " " << premido;
        b->setDown(false);
      }
    EXPECT_GE(k.CartaoConfirmacao->y(), 0) << H;
    if (H >= 456) {
      EXPECT_GE(conf.y(), k.CartaoConfirmacao->y() + 200) << H;
    }
    // The card whole in the view, clear of both buttons (below 456 they stand beside it).
    EXPECT_TRUE(vista.contains(R(k.CartaoConfirmacao))) << H;
    EXPECT_FALSE(R(k.CartaoConfirmacao).intersects(conf)) << H;
    EXPECT_FALSE(R(k.CartaoConfirmacao).intersects(corr)) << H;
  }
}

TEST(CedulaCartaz, CartaoEscolhidoConfirmaECorrige) {
  TConcArray l = {Candidato("12", "Ana", "Chapa A", Jpeg()), Candidato("34", "Bia")};
  auto f = NovoCartaz(1366, 618, l);
  TGravadorEventos g;
  g.Ligar(f.get());
  const auto& k = f->Controles();
  EXPECT_EQ(f->GetNumeroDigitado(), "");

  const QPoint ondeEstavaUmCartao = CartoesDaPagina(*f)[0]->mapTo(f.get(), QPoint(8, 8));
  f->CartaoClick(0);
  EXPECT_TRUE(f->ConfirmacaoVisivel());
  // The view covers the cards: where a card was, the frame's colour shows.
  EXPECT_EQ(f->grab().toImage().pixelColor(ondeEstavaUmCartao), f->palette().color(QPalette::Window));
  EXPECT_EQ(k.LabelNumeroConfirmacao->text(), "12");
  EXPECT_EQ(k.LabelNomeConfirmacao->text(), "Ana");
  EXPECT_FALSE(k.LabelLegendaConfirmacao->isHidden());
  EXPECT_FALSE(k.ImagemConfirmacao->isHidden());
  EXPECT_FALSE(k.BotaoBranco->isEnabled());
  EXPECT_FALSE(k.PainelGrade->isEnabled());
  // Blank after a card was chosen does nothing.
  f->EscolherBranco();
  EXPECT_FALSE(f->Branco());
  // CONFIRMAR twice: one confirmation, from the queue, back on the cards view before the event.
  f->ConfirmarVoto();
  f->ConfirmarVoto();
  f->Corrigir();
  EXPECT_TRUE(g.eventos.isEmpty());
  EXPECT_FALSE(k.BotaoConfirmar->isEnabled());
  f->OnConfirma = [&](TFrameVotoBase* s, const QString& n) {
    g.eventos << "confirma:" + n;
    EXPECT_FALSE(f->ConfirmacaoVisivel());
    EXPECT_EQ(s, f.get());
  };
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"confirma:12"}));
  EXPECT_FALSE(f->Confirmando());

  // CORRIGIR: a queued correction and the cards again.
  f->LimparEntrada();
  g.eventos.clear();
  f->CartaoClick(1);
  EXPECT_TRUE(k.LabelLegendaConfirmacao->isHidden());
  f->Corrigir();
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"corrige"}));
  EXPECT_FALSE(f->ConfirmacaoVisivel());
  EXPECT_TRUE(k.PainelGrade->isEnabled());

  // Blank: the view shows "VOTO EM BRANCO" and confirming sends an empty number.
  f->LimparEntrada();
  g.eventos.clear();
  f->EscolherBranco();
  EXPECT_TRUE(f->ConfirmacaoVisivel());
  EXPECT_EQ(k.LabelNomeConfirmacao->text(), "VOTO EM BRANCO");
  EXPECT_EQ(k.LabelNumeroConfirmacao->text(), "");
  EXPECT_TRUE(k.ImagemConfirmacao->isHidden());
  f->ConfirmarVoto();
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"branco", "confirma:"}));
}

TEST(CedulaCartaz, RecusaEMarcas) {
  auto f = NovoCartaz(1024, 618, Lista(10));  // four to a page
  TGravadorEventos g;
  g.Ligar(f.get());
  g.recusar = {"11"};
  const auto& k = f->Controles();
  const TColor fundo = RGBToColor(20, 60, 120);  // the election's colour around the cards
  PintarFundo(f.get(), fundo);
  f->CartaoClick(1);
  EXPECT_FALSE(f->ConfirmacaoVisivel());
  EXPECT_FALSE(k.LabelMensagem->isHidden());
  EXPECT_EQ(k.LabelMensagem->text(), "Candidato já escolhido neste cargo. Selecione outro.");
  // Read on that colour, at the size of the ballot's lines.
  EXPECT_EQ(QColorParaCor(k.LabelMensagem->palette().color(QPalette::WindowText)), CorTextoContraste(fundo));
  EXPECT_EQ(k.LabelMensagem->font().pointSize(), 16);
  EXPECT_TRUE(k.LabelMensagem->font().bold());
  EXPECT_EQ(k.PainelGrade->y(), 104 + 28);

  f->MarcarJaEscolhidos({"10", "12", "15"});
  for (TPainelClicavel* c : CartoesDaPagina(*f)) {
    const bool marcado = QStringList({"10", "12"}).contains(QString::number(10 + c->property("indice").toInt()));
    EXPECT_EQ(c->isEnabled(), !marcado) << c->objectName().toStdString();
    EXPECT_EQ(c->toolTip(), marcado ? "Já votado neste cargo" : "");
  }
  // A page change builds the cards enabled until the next marks.
  f->IrParaPagina(+1);
  f->IrParaPagina(-1);
  for (TPainelClicavel* c : CartoesDaPagina(*f)) EXPECT_TRUE(c->isEnabled());
  g.recusar = {"10"};
  f->CartaoClick(0);
  EXPECT_FALSE(f->ConfirmacaoVisivel());
  // An accepted card hides the line.
  f->CartaoClick(2);
  EXPECT_TRUE(f->ConfirmacaoVisivel());
  EXPECT_TRUE(k.LabelMensagem->isHidden());
}

TEST(CedulaCartaz, SonsDoCartao) {
  struct Caso {
    const char* numero;
    bool voz, comSom, falhar;
    QStringList esperado;
  };
  const Caso casos[] = {
      {"12", true, true, false, {"parar", "numero:12:agora", "wav:agora", "som:5:fila"}},
      {"12", true, false, false, {"parar", "numero:12:agora", "som:5:fila"}},
      {"1a", true, true, false, {"parar", "wav:agora", "som:5:fila"}},  // a letter: not spoken, the clip plays
      {"00", true, false, false, {"parar", "numero:0:agora", "som:5:fila"}},
      {"12", false, true, false, {"parar", "wav:fila"}},
      {"12", false, false, false, {"parar"}},
      {"12", true, true, true, {"parar", "numero:12:agora", "wav:agora", "som:5:fila"}},  // errors ignored
  };
  for (const Caso& c : casos) {
    TSonsGravados sons;
    sons.falhar = c.falhar;
    auto f = NovoCartaz(1366, 618, {Candidato(c.numero, "Ana", "", QByteArray(), c.comSom ? Wav() : QByteArray())},
                        c.voz);
    f->CartaoClick(0);
    EXPECT_TRUE(f->ConfirmacaoVisivel()) << c.numero;
    EXPECT_EQ(sons.chamadas, c.esperado) << c.numero << " voz=" << c.voz << " som=" << c.comSom;
  }
}

// Clicks by mouse and touch on cards, BRANCO, pages and the buttons; no click counts within the
// double-click interval after the ballot appears or changes view.
TEST(CedulaCartaz, MouseToqueEDuploClique) {
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  TSonsGravados sons;
  auto f = NovoCartaz(1024, 618, Lista(10));
  TGravadorEventos g;
  g.Ligar(f.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.get()));
  const auto& k = f->Controles();
  auto clicar = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };

  // Just shown: a click on a card is dropped.
  clicar(CartoesDaPagina(*f)[0]);
  EXPECT_FALSE(f->ConfirmacaoVisivel());
  PassarIntervalo(relogio);

  // Pages by mouse; each page change drops clicks for a moment again.
  clicar(k.BotaoProximo);
  EXPECT_EQ(f->Pagina(), 1);
  clicar(k.BotaoProximo);
  EXPECT_EQ(f->Pagina(), 1);
  PassarIntervalo(relogio);
  clicar(k.BotaoAnterior);
  EXPECT_EQ(f->Pagina(), 0);
  PassarIntervalo(relogio);
  // And by touch.
  std::unique_ptr<QPointingDevice> toque(QTest::createTouchDevice());
  const QPoint prox = k.BotaoProximo->mapTo(f.host.get(), k.BotaoProximo->rect().center());
  QTest::touchEvent(f.host.get(), toque.get()).press(0, prox, f.host.get());
  QTest::touchEvent(f.host.get(), toque.get()).release(0, prox, f.host.get());
  EXPECT_EQ(f->Pagina(), 1);
  PassarIntervalo(relogio);
  clicar(k.BotaoAnterior);
  PassarIntervalo(relogio);

  // A double click on a card: the first click picks it, the second (landing on the view that just
  // appeared) does nothing; CONFIRMAR is taken only after the interval.
  TPainelClicavel* card = CartoesDaPagina(*f)[1];
  DuploClique(card);
  EXPECT_TRUE(f->ConfirmacaoVisivel());
  EXPECT_EQ(f->NumeroEscolhido(), "11");
  clicar(k.BotaoConfirmar);
  RodarFila();
  EXPECT_TRUE(g.eventos.isEmpty());
  PassarIntervalo(relogio);
  // A click on the name inside the card reaches the card: here, on the confirmation's own card, nothing.
  clicar(k.BotaoCorrigir);
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"corrige"}));
  EXPECT_FALSE(f->ConfirmacaoVisivel());

  // Back on the cards: the view changed, so a click at once is dropped.
  clicar(CartoesDaPagina(*f)[2]);
  EXPECT_FALSE(f->ConfirmacaoVisivel());
  PassarIntervalo(relogio);

  // A tap on a card's label picks the card.
  QLabel* nome = CartoesDaPagina(*f)[2]->findChild<QLabel*>("NomeCartao");
  ASSERT_NE(nome, nullptr);
  const QPoint p = nome->mapTo(f.host.get(), nome->rect().center());
  QTest::touchEvent(f.host.get(), toque.get()).press(0, p, f.host.get());
  QTest::touchEvent(f.host.get(), toque.get()).release(0, p, f.host.get());
  EXPECT_TRUE(f->ConfirmacaoVisivel());
  EXPECT_EQ(f->NumeroEscolhido(), "12");
  PassarIntervalo(relogio);
  clicar(k.BotaoCorrigir);
  RodarFila();
  f->LimparEntrada();  // what the controller does at every correction
  PassarIntervalo(relogio);

  // BRANCO by mouse, then CONFIRMAR by tap.
  g.eventos.clear();
  clicar(k.BotaoBranco);
  EXPECT_TRUE(f->ConfirmacaoVisivel());
  PassarIntervalo(relogio);
  const QPoint q = k.BotaoConfirmar->mapTo(f.host.get(), k.BotaoConfirmar->rect().center());
  QTest::touchEvent(f.host.get(), toque.get()).press(0, q, f.host.get());
  QTest::touchEvent(f.host.get(), toque.get()).release(0, q, f.host.get());
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"branco", "confirma:"}));
}

TEST(CedulaCartaz, TeclasDosPaineis) {
  auto f = NovoCartaz(1024, 618, Lista(10));
  TGravadorEventos g;
  g.Ligar(f.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.get()));
  const auto& k = f->Controles();
  f->PrepararEntrada();
  EXPECT_TRUE(k.PainelBranco->hasFocus());
  QTest::keyClick(k.PainelBranco, Qt::Key_Right);
  EXPECT_EQ(f->Pagina(), 1);
  QTest::keyClick(k.PainelBranco, Qt::Key_Right);
  QTest::keyClick(k.PainelBranco, Qt::Key_Right);
  EXPECT_EQ(f->Pagina(), 2);  // three pages of 4, 3 and 3
  QTest::keyClick(k.PainelBranco, Qt::Key_Left);
  EXPECT_EQ(f->Pagina(), 1);
  EXPECT_TRUE(k.BotaoAnterior->isEnabled());
  EXPECT_TRUE(k.BotaoProximo->isEnabled());

  f->CartaoClick(5);
  EXPECT_TRUE(k.PainelBotaoConfirmar->hasFocus());
  QTest::keyClick(k.PainelBotaoConfirmar, Qt::Key_Left);  // no paging on the confirmation view
  EXPECT_EQ(f->Pagina(), 1);
  QTest::keyClick(k.PainelBotaoCorrigir, Qt::Key_Space);
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"corrige"}));
  f->CartaoClick(5);
  QTest::keyClick(k.PainelBotaoConfirmar, Qt::Key_Return);
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"corrige", "confirma:15"}));
}

TEST(CedulaCartaz, TituloEleitorETeste) {
  auto f = NovoCartaz(1366, 618, Lista(3));
  const auto& k = f->Controles();
  f->SetTituloCargo("Presidente", 0, 1);
  EXPECT_EQ(k.LabelTitulo->text(), "Voto para Presidente");
  f->SetTituloCargo("Conselho", 0, 3);
  EXPECT_EQ(k.LabelTitulo->text(), "Voto para Conselho  |  Voto 1 de 3");
  EXPECT_EQ(R(k.LabelTitulo), QRect(20, 58, 1366 - 40, 34));
  f->SetEleitor(" Zélia ");
  EXPECT_EQ(k.LabelEleitor->text(), "Eleitor: Zélia");
  EXPECT_EQ(R(k.LabelEleitor), QRect(20, 12, 1366 - 40, 40));
  f->LimparEleitor();
  EXPECT_TRUE(k.LabelEleitor->isHidden());
  f->SetModoTeste(true);
  EXPECT_FALSE(k.LabelModoTeste->isHidden());
  // At the right end of the voter's line (in the header's whole height its text came down into the
  // title's line); the voter's line keeps clear of it on both sides.
  EXPECT_EQ(R(k.LabelModoTeste), QRect(1366 - 220, 12, 220, 40));
  f->SetEleitor(" Zélia ");
  EXPECT_EQ(R(k.LabelEleitor), QRect(220, 12, 1366 - 440, 40));
  EXPECT_EQ(R(k.LabelTitulo), QRect(20, 58, 1366 - 40, 34));
}

TEST(CedulaCartaz, FotoIlegivelEFilaLigadaAoFrame) {
  TSonsGravados sons;
  TConcArray l = {Candidato("12", "Ana", "", JpegCorrompido(), Wav()), Candidato("34", "Bia", "", Jpeg())};
  auto f = NovoCartaz(1366, 618, l, true);
  TGravadorEventos g;
  g.Ligar(f.get());
  const auto cartoes = CartoesDaPagina(*f);
  ASSERT_EQ(cartoes.size(), 2u);
  EXPECT_TRUE(cartoes[0]->findChild<TImagemCedula*>("FotoCartao")->isHidden());
  EXPECT_FALSE(cartoes[1]->findChild<TImagemCedula*>("FotoCartao")->isHidden());
  EXPECT_FALSE(cartoes[0]->findChild<QLabel*>("NumeroCartao")->isHidden());
  f->CartaoClick(0);
  EXPECT_TRUE(f->Controles().ImagemConfirmacao->isHidden());
  EXPECT_EQ(sons.chamadas, QStringList({"parar", "numero:12:agora", "wav:agora", "som:5:fila"}));
  f->ConfirmarVoto();
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"confirma:12"}));

  // Taken out of its window, or freed, before the queue runs: nothing fires.
  for (int modo = 0; modo < 2; ++modo) {
    TGravadorEventos h;
    QWidget janela;
    auto* c = new TFrameVotoCartaz(&janela);
    c->resize(1366, 618);
    c->SetConcorrentes(l);
    h.Ligar(c);
    c->CartaoClick(1);
    if (modo == 0)
      c->ConfirmarVoto();
    else
      c->Corrigir();
    c->setParent(nullptr);
    c->deleteLater();
    RodarFila();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(h.eventos.isEmpty()) << modo;
  }
  for (int modo = 0; modo < 2; ++modo) {
    TGravadorEventos h;
    auto* c = new TFrameVotoCartaz();
    c->resize(1366, 618);
    c->SetConcorrentes(l);
    h.Ligar(c);
    c->CartaoClick(1);
    if (modo == 0)
      c->ConfirmarVoto();
    else
      c->Corrigir();
    c->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RodarFila();
    EXPECT_TRUE(h.eventos.isEmpty()) << modo;
  }
}

// A confirmation whose handler failed: the ballot takes a new choice and confirms again.
TEST(CedulaCartaz, RearmeAposErro) {
  auto f = NovoCartaz(1366, 618, Lista(3));
  TGravadorEventos g;
  g.Ligar(f.get());
  f->CartaoClick(0);
  f->ConfirmarVoto();
  f->PrepararEntrada();  // the controller re-arms before the queue runs
  EXPECT_FALSE(f->Confirmando());
  EXPECT_TRUE(f->Controles().BotaoConfirmar->isEnabled());
  RodarFila();
  f->CartaoClick(1);
  f->ConfirmarVoto();
  RodarFila();
  EXPECT_EQ(g.eventos, QStringList({"confirma:10", "confirma:11"}));
}

template <class F>
void ConferirLimparEleitor() {
  TNaTela<F> t;
  F& f = *t;
  f.resize(1366, 618);
  QLabel* l = f.Controles().LabelEleitor;
  f.SetEleitor("Ana");
  EXPECT_FALSE(l->isHidden());
  f.LimparEleitor();
  const bool oculto = l->isHidden();
  const QString texto = l->text();
  const QRect lugar = l->geometry();
  f.SetEleitor("Ana");
  f.SetEleitor("");
  EXPECT_EQ(l->isHidden(), oculto);
  EXPECT_EQ(l->text(), texto);
  EXPECT_EQ(l->geometry(), lugar);
  EXPECT_TRUE(oculto);
  EXPECT_EQ(texto, "");
}

TEST(CedulasAmbas, LimparEleitorIgualASetEleitorVazio) {
  ConferirLimparEleitor<TFrameVotoClassico>();
  ConferirLimparEleitor<TFrameVotoCartaz>();
}

// The widest names and legendas on the cards at every size of the table and in the confirmation view:
// one line each inside the card's side margins (the view's name in its inner width, its legenda on two
// lines at most), whole, or at the smallest size cut with "…"; the view's texts leave the number its
// room on the card.
TEST(CedulaCartaz, NomeELegendaCabemNoCartao) {
  const QStringList textos = TextosLargos();
  for (const TCasoCartaz& c : kCasosCartaz) {
    const QString caso = QStringLiteral("%1x%2 n=%3").arg(c.W).arg(c.H).arg(c.n);
    SCOPED_TRACE(caso.toStdString());
    TConcArray l;
    for (int i = 0; i < c.n; ++i)
      l.push_back(Candidato(QString::number(10 + i), textos[i % textos.size()], textos[(i + 1) % textos.size()],
                            Jpeg(96, 54, i)));
    auto f = NovoCartaz(c.W, c.H, l);
    const auto cartoes = CartoesDaPagina(*f);
    ASSERT_EQ(static_cast<int>(cartoes.size()), c.naPagina);
    for (TPainelClicavel* card : cartoes) {
      const int i = card->property("indice").toInt();
      SCOPED_TRACE(i);
      const QLabel* nome = card->findChild<QLabel*>("NomeCartao");
      const QLabel* legenda = card->findChild<QLabel*>("LegendaCartao");
      ASSERT_NE(nome, nullptr);
      ASSERT_NE(legenda, nullptr);
      ASSERT_FALSE(legenda->isHidden());
      TextoCabeNaCaixa(nome, l[i].nome, card->width() - 20, 10);
      TextoCabeNaCaixa(legenda, l[i].legenda, card->width() - 20, 10);
      EXPECT_TRUE(QRect(QPoint(0, 0), card->size()).contains(R(legenda)));
      EXPECT_LE(legenda->font().pointSize(), nome->font().pointSize());
    }
    const auto& k = f->Controles();
    for (int i = 0; i < std::min<int>(c.n, textos.size()); ++i) {
      SCOPED_TRACE(i);
      f->LimparEntrada();
      f->CartaoClick(i);
      ASSERT_TRUE(f->ConfirmacaoVisivel());
      TextoCabeNaCaixa(k.LabelNomeConfirmacao, l[i].nome, 390, 10);
      ASSERT_FALSE(k.LabelLegendaConfirmacao->isHidden());
      TextoCabeNaCaixa(k.LabelLegendaConfirmacao, l[i].legenda, 390, 10);
      EXPECT_LE(k.LabelLegendaConfirmacao->font().pointSize(), k.LabelNomeConfirmacao->font().pointSize());
      EXPECT_LE(k.LabelLegendaConfirmacao->text().count(QLatin1Char('\n')), 1);
      const QRect cartao(QPoint(0, 0), k.CartaoConfirmacao->size());
      EXPECT_TRUE(cartao.contains(R(k.LabelNomeConfirmacao)));
      EXPECT_TRUE(cartao.contains(R(k.LabelLegendaConfirmacao)));
      EXPECT_GE(k.LabelNumeroConfirmacao->height(), 100);
    }
  }
}

// The confirmation view is where the voter checks the vote: its name goes down to the card's smallest
// size, so it shows whole every name its card showed whole, and cuts with "…" only a name its card cut
// too; number and legenda as the card showed them.
TEST(CedulaCartaz, ConfirmacaoMostraOQueOCartaoMostrou) {
  QStringList nomes = TextosLargos();
  nomes << QStringLiteral("ÂNGELA MÁRCIA WANDERLEY MOURÃO QUEIRÓZ") << QStringLiteral("  Ana Souza  ")
        << QString(48, QLatin1Char('W')) << QStringLiteral("Maria Aparecida da Conceição Albuquerque Lins e Silva");
  int inteirosSo10 = 0;
  for (const TCasoCartaz& c : kCasosCartaz) {
    if (c.n != 1 && c.n != 8) continue;  // the card widths of every screen, 330 to 400
    const QString caso = QStringLiteral("%1x%2 n=%3").arg(c.W).arg(c.H).arg(c.n);
    SCOPED_TRACE(caso.toStdString());
    TConcArray l;
    for (int i = 0; i < c.n; ++i) l.push_back(Candidato(QString::number(10 + i), QString(), QStringLiteral(" Chapa A ")));
    for (const QString& nome : nomes) {
      SCOPED_TRACE(nome.toStdString());
      l[0].nome = nome;
      auto f = NovoCartaz(c.W, c.H, l);
      const QLabel* noCartao = CartoesDaPagina(*f)[0]->findChild<QLabel*>("NomeCartao");
      ASSERT_NE(noCartao, nullptr);
      const bool cartaoInteiro = noCartao->text() == nome.trimmed();
      if (cartaoInteiro && noCartao->font().pointSize() < 12) ++inteirosSo10;
      f->CartaoClick(0);
      const auto& k = f->Controles();
      ASSERT_TRUE(f->ConfirmacaoVisivel());
      const QLabel* naVista = k.LabelNomeConfirmacao;
      TextoCabeNaCaixa(naVista, nome, 390, 10);
      if (cartaoInteiro) {
        EXPECT_EQ(naVista->text(), nome.trimmed()) << "cartão " << noCartao->font().pointSize() << " pt";
      }
      if (naVista->text().endsWith(QStringLiteral("…"))) {
        EXPECT_FALSE(cartaoInteiro);
        EXPECT_TRUE(noCartao->text().endsWith(QStringLiteral("…")));
      }
      EXPECT_EQ(k.LabelNumeroConfirmacao->text(), "10");
      EXPECT_EQ(k.LabelLegendaConfirmacao->text(), "Chapa A");
      // The voter confirms a name: the short legenda never in a larger font than the long name, on the
      // card and in the view.
      const QLabel* legendaNoCartao = CartoesDaPagina(*f)[0]->findChild<QLabel*>("LegendaCartao");
      ASSERT_NE(legendaNoCartao, nullptr);
      EXPECT_LE(legendaNoCartao->font().pointSize(), noCartao->font().pointSize());
      EXPECT_LE(k.LabelLegendaConfirmacao->font().pointSize(), naVista->font().pointSize());
    }
  }
  // Names the cards showed whole only below 12 points were among them.
  EXPECT_GT(inteirosSo10, 0);
}

// The header's voter line and title on one line each within its margins, at every width of the table,
// for the widest names and long titles of a position of several votes; narrower than the header they
// keep their sizes.
TEST(CedulaCartaz, CabecalhoCabeNaLargura) {
  const QStringList titulos = {QStringLiteral("Representantes Universitários do Conselho"),
                               QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")};
  for (const TCasoCartaz& c : kCasosCartaz) {
    if (c.n != 1) continue;  // one row per screen size
    for (const QString& nome : TextosLargos())
      for (const QString& titulo : titulos) {
        const QString caso = QStringLiteral("%1x%2 %3 %4").arg(c.W).arg(c.H).arg(nome, titulo);
        SCOPED_TRACE(caso.toStdString());
        auto f = NovoCartaz(c.W, c.H, Lista(2));
        f->SetTituloCargo(titulo, 2, 3);
        f->SetEleitor(nome);
        const auto& k = f->Controles();
        const int largura = k.PainelCabecalho->width() - 40;
        TextoCabeNaCaixa(k.LabelEleitor, QStringLiteral("Eleitor: ") + nome, largura, 12);
        TextoCabeNaCaixa(k.LabelTitulo, QStringLiteral("Voto para %1  |  Voto 2 de 3").arg(titulo), largura, 12);
      }
    auto f = NovoCartaz(c.W, c.H, Lista(2));
    f->SetTituloCargo(QStringLiteral("Conselho"), 1, 1);
    f->SetEleitor(QStringLiteral("Zélia"));
    EXPECT_EQ(f->Controles().LabelTitulo->font().pointSize(), 22);
    EXPECT_EQ(f->Controles().LabelEleitor->font().pointSize(), 24);
  }
}

// The one fitting rule of the ballots' texts, on labels of its own: the start size when the text fits;
// smaller while a word is too wide, the lines too many or too tall; at the smallest size, the lines
// that fit, the last ending in "…" (a word wider than the box ends the text where it stands), or, when
// asked, the whole text with that word broken when its lines fit.
TEST(CedulasAmbas, AjustarTextoNaCaixa) {
  QLabel base;
  FonteLabel(&base, 10, false);
  auto largura = [&](int pontos, const QString& t) {
    QFont f = base.font();
    f.setPointSize(pontos);
    return QFontMetrics(f).horizontalAdvance(t);
  };
  auto altura = [&](int pontos, const QString& t, int w) {
    QLabel m;
    FonteLabel(&m, pontos, false);
    return AlturaTexto(&m, t, w);
  };
  const QString vinteW(20, QLatin1Char('W'));
  struct Caso {
    const char* nome;
    QString texto;
    int largura, maxAltura, maxLinhas;
    int tamanho;        // expected size (start 18, smallest 10)
    QString mostrado;   // expected caption; empty: the text itself
    bool partir = false;  // a word wider than the box broken at the smallest size
  };
  const Caso casos[] = {
      {"cabe", QStringLiteral("Ana Souza"), 300, 100000, 1, 18, {}},
      {"palavra_larga_encolhe", QStringLiteral("Bia ") + vinteW, largura(14, vinteW), 100000, 0, 14, {}},
      {"linhas_demais_encolhe", QStringLiteral("aaa bbb ccc"), largura(12, QStringLiteral("aaa bbb ccc")), 100000, 1, 12,
       {}},
      // The blanks of a line are measured as they are shown.
      {"brancos_duplos_medidos", QStringLiteral("aaa  |  bbb"), largura(12, QStringLiteral("aaa  |  bbb")) - 1, 100000, 1,
       11, {}},
      {"alta_demais_encolhe", QStringLiteral("aaa aaa"), largura(11, QStringLiteral("aaa")),
       altura(11, QStringLiteral("aaa\naaa"), 1000), 0, 11, {}},
      {"uma_linha_cortada", QStringLiteral("Coligação WWWWWWWWWWWWWWWW Unidos"), largura(10, QStringLiteral("Coligação WWW")),
       100000, 1, 10, {}},
      {"duas_linhas_a_ultima_cortada", QStringLiteral("WWWW WWWW WWWW"), largura(10, QStringLiteral("WWWW")), 100000, 2, 10,
       QStringLiteral("WWWW\n")},
      {"palavra_larga_no_meio", QStringLiteral("Ana ") + vinteW + QStringLiteral(" Silva"), largura(10, QStringLiteral("Ana WWW")),
       100000, 0, 10, QStringLiteral("Ana\n")},
      {"altura_de_duas_linhas", QStringLiteral("aaa aaa aaa"), largura(10, QStringLiteral("aaa")),
       altura(10, QStringLiteral("aaa\naaa"), 1000), 0, 10, QStringLiteral("aaa\n")},
      // Broken only at the smallest size, and only when the lines then fit.
      {"palavra_larga_partida", QStringLiteral("Ana ") + vinteW + QStringLiteral(" Silva"),
       largura(10, QStringLiteral("Ana WWW")), 100000, 0, 10, {}, true},
      {"palavra_partida_so_no_menor", QStringLiteral("Bia ") + vinteW, largura(14, vinteW), 100000, 0, 14, {}, true},
      {"partida_em_linhas_demais", QStringLiteral("Ana ") + vinteW + QStringLiteral(" Silva"),
       largura(10, QStringLiteral("Ana WWW")), 100000, 2, 10, QStringLiteral("Ana\n"), true},
      {"partida_alta_demais", vinteW, largura(10, QStringLiteral("WWWWWWWWWWW")), altura(10, QStringLiteral("W"), 1000), 0,
       10, QStringLiteral("W"), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QLabel l;
    FonteLabel(&l, 18, false);
    l.setWordWrap(c.maxLinhas != 1);
    l.resize(c.largura, 1000);
    AjustarTextoNaCaixa(&l, c.texto, c.largura, c.maxAltura, 18, 10, c.maxLinhas, c.partir);
    EXPECT_EQ(l.font().pointSize(), c.tamanho);
    TextoCabeNaCaixa(&l, c.texto, c.largura, 10);
    if (c.tamanho > 10) {
      EXPECT_EQ(l.text(), c.texto);
    }
    if (c.partir && c.tamanho == 10 && c.mostrado.isEmpty()) {
      EXPECT_TRUE(LeInteiro(l.text(), c.texto)) << l.text().toStdString();
      EXPECT_NE(l.text(), c.texto);
    }
    if (!c.mostrado.isEmpty()) {
      EXPECT_TRUE(l.text().startsWith(c.mostrado)) << l.text().toStdString();
      EXPECT_TRUE(l.text().endsWith(QStringLiteral("…"))) << l.text().toStdString();
      EXPECT_EQ(l.text().count(QLatin1Char('\n')), c.mostrado.count(QLatin1Char('\n')));
    }
    if (std::string(c.nome) == "uma_linha_cortada") {
      EXPECT_TRUE(l.text().startsWith(QStringLiteral("Coligação W"))) << l.text().toStdString();
      EXPECT_TRUE(l.text().endsWith(QStringLiteral("…")));
    }
  }
}

namespace {

// The cards ballot as it stands: the header, the grid or the confirmation view, and the blank bar inside
// the window and clear of each other and of the window's header; the header's texts as drawn clear of
// each other; on the grid, the cards and the page bar inside it and apart, each card's texts inside
// their labels and clear of each other and of its photo; in the confirmation view, the big card and
// its two buttons inside it and apart, the card's texts and photo likewise.
void CartazSemSobreposicao(const TFrameVotoCartaz& f, const TFormVotacao& w, const QString& caso) {
  const auto& k = f.Controles();
  const bool vista = f.ConfirmacaoVisivel();
  std::vector<std::pair<QString, const QWidget*>> paineis = {
      {"janela", w.Pvotacao}, {"cabecalho", k.PainelCabecalho}, {"branco", k.PainelBranco},
      {vista ? "confirmacao" : "grade", vista ? k.PainelConfirmacao : k.PainelGrade}};
  if (!k.LabelMensagem->isHidden()) paineis.push_back({"recusa", k.LabelMensagem});
  SemSobreposicao(paineis, &w, caso);
  TextosSemSobreposicao({{"titulo", k.LabelTitulo}, {"eleitor", k.LabelEleitor}, {"teste", k.LabelModoTeste}}, {},
                        k.PainelCabecalho, caso);
  // A button's caption inside its border.
  auto legendaCabe = [&](const TBotaoCedula* b) {
    const QFontMetrics fm(b->FonteDesenhada());
    const int borda = b->Aparencia().larguraBorda;
    EXPECT_LE(fm.horizontalAdvance(b->text()), b->width() - 2 * borda) << caso.toStdString() << " " << b->text().toStdString();
    EXPECT_LE(fm.height(), b->height() - 2 * borda) << caso.toStdString() << " " << b->text().toStdString();
  };
  SemSobreposicao({{"botaobranco", k.BotaoBranco}}, k.PainelBranco, caso);
  legendaCabe(k.BotaoBranco);

  // The texts, the number and the photo of one card, inside it and apart; the number's digits inside
  // their label.
  auto cartao = [&](const QWidget* c, const QString& nome) {
    std::vector<std::pair<QString, const QLabel*>> textos;
    std::vector<TDesenho> desenhos;
    for (const QLabel* l : c->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (l->isHidden() || l->text().isEmpty()) continue;
      const QString qual = nome + "." + l->objectName();
      if (l->objectName().contains(QLatin1String("Numero"))) {
        const QRect d = DigitosDesenhados(l, c);
        EXPECT_TRUE(RetanguloEm(l, c).contains(d)) << caso.toStdString() << " " << qual.toStdString() << " passa do rótulo: "
                                                   << d.y() << "+" << d.height() << " em " << l->height();
        desenhos.push_back({qual, d});
      } else {
        textos.push_back({qual, l});
      }
    }
    for (const TImagemCedula* i : c->findChildren<TImagemCedula*>(Qt::FindDirectChildrenOnly))
      if (!i->isHidden()) desenhos.push_back({nome + ".foto", i->AreaDesenho().translated(i->pos())});
    ASSERT_FALSE(textos.empty()) << caso.toStdString() << " " << nome.toStdString();
    TextosSemSobreposicao(textos, desenhos, c, caso);
  };
  if (!vista) {
    std::vector<std::pair<QString, const QWidget*>> ws;
    for (TPainelClicavel* c : f.Cartoes())
      if (c) ws.push_back({c->objectName(), c});
    ASSERT_EQ(static_cast<int>(ws.size()), f.CartoesNaPagina()) << caso.toStdString();
    if (!k.PainelPaginas->isHidden()) {
      ws.push_back({"paginas", k.PainelPaginas});
      SemSobreposicao({{"anterior", k.BotaoAnterior}, {"proximo", k.BotaoProximo}}, k.PainelPaginas, caso);
      legendaCabe(k.BotaoAnterior);
      legendaCabe(k.BotaoProximo);
    }
    SemSobreposicao(ws, k.PainelGrade, caso);
    for (TPainelClicavel* c : f.Cartoes())
      if (c) cartao(c, c->objectName());
  } else {
    SemSobreposicao({{"cartao", k.CartaoConfirmacao}, {"confirmar", k.PainelBotaoConfirmar},
                     {"corrigir", k.PainelBotaoCorrigir}},
                    k.PainelConfirmacao, caso);
    SemSobreposicao({{"botaoconfirmar", k.BotaoConfirmar}}, k.PainelBotaoConfirmar, caso);
    SemSobreposicao({{"botaocorrigir", k.BotaoCorrigir}}, k.PainelBotaoCorrigir, caso);
    legendaCabe(k.BotaoConfirmar);
    legendaCabe(k.BotaoCorrigir);
    cartao(k.CartaoConfirmacao, QStringLiteral("cartaoconfirmacao"));
  }
}

}  // namespace

// The cards ballot in the voter window at the size of the screens the booth opens on, under the
// window's 150-pixel header (a 1024 x 450 screen leaves it 300 pixels): a few numbers of candidates,
// with and without the test mark and the voter's name, on the grid's first and last page, with the
// refusal line, and in the confirmation view of a candidate and of a blank vote: nothing drawn over
// anything, everything inside the window.
TEST(CedulaCartaz, NadaSobrepostoNaJanelaDeVotacao) {
  const QStringList textos = TextosLargos();
  for (const QSize& t : TelasDaUrna())
    for (int n : {1, 2, 4, 8, 16})
      for (bool extras : {false, true}) {
        const QString caso = QStringLiteral("tela %1x%2 n=%3 extras=%4").arg(t.width()).arg(t.height()).arg(n).arg(extras);
        SCOPED_TRACE(caso.toStdString());
        TCedulaNaJanela c;
        c.modo = 1;
        c.dispositivo = 0;
        for (int i = 0; i < n; ++i)
          c.lista.push_back(Candidato(QString::number(10 + i), textos[i % textos.size()], textos[(i + 1) % textos.size()],
                                      Jpeg(320, 180, i)));
        c.titulo = QStringLiteral("Representantes Universitários do Conselho");
        c.voto = 2;
        c.total = 3;
        c.teste = extras;
        if (extras) c.eleitor = QStringLiteral("José da Silva");
        auto w = JanelaComCedula(t, c);
        ASSERT_EQ(w->size(), t);
        CedulaOcupaAJanela(*w, caso);
        auto* f = qobject_cast<TFrameVotoCartaz*>(w->Frame());
        ASSERT_NE(f, nullptr);
        CartazSemSobreposicao(*f, *w, caso + " grade");
        if (f->TotalPaginas() > 1) {
          f->IrParaPagina(f->TotalPaginas() - 1);
          CartazSemSobreposicao(*f, *w, caso + " última página");
          f->IrParaPagina(-f->TotalPaginas());
        }
        // A refused candidate: the refusal line under the header takes its height from the grid.
        f->MostrarRecusa(QStringLiteral("10"));
        ASSERT_FALSE(f->Controles().LabelMensagem->isHidden());
        CartazSemSobreposicao(*f, *w, caso + " recusa");
        f->CartaoClick(0);
        ASSERT_TRUE(f->ConfirmacaoVisivel());
        CartazSemSobreposicao(*f, *w, caso + " confirmação");
        f->LimparEntrada();
        f->EscolherBranco();
        ASSERT_TRUE(f->ConfirmacaoVisivel());
        CartazSemSobreposicao(*f, *w, caso + " branco");
      }
}
