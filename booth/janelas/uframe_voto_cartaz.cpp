#include "booth/janelas/uframe_voto_cartaz.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

#include "booth/janelas/ucedula_controles.h"
#include "core/urelogio.h"

namespace {

const TColor kCinzaBarra = RGBToColor(239, 239, 239);
const TColor kFaceBotao = RGBToColor(240, 240, 240);  // the cards' own background
const TColor kTextoCinza = RGBToColor(109, 109, 109);
const TColor kMarrom = RGBToColor(128, 0, 0);
const int kBordaBarraPaginas = 0;  // vertical border spacing of the page bar
// The smallest size of a candidate's name, on a card and in the confirmation view alike.
constexpr int kPontosMinimosNome = 10;
// The confirmation view's card.
constexpr int kAlturaCartaoConfirmacao = 200;

// The ballot's bands (header, blank bar, page bar) with the places of the header's two lines (20 in
// from each side) and of the BRANCO button (12 in from each side), at their usual sizes and thinner.
struct TFaixas {
  int cabecalho, branco, paginas;
  int yEleitor, altEleitor, pontosEleitor;
  int yTitulo, altTitulo, pontosTitulo;
  int yBotaoBranco, altBotaoBranco;
};
const TFaixas kFaixasNormais = {104, 80, 54, 12, 40, 24, 58, 34, 22, 12, 56};
const TFaixas kFaixasFinas = {64, 60, 44, 4, 28, 16, 34, 28, 16, 6, 48};

// The thin bands on a ballot where the usual ones leave less than the confirmation card's height
// between them (a 1024 x 450 screen leaves the ballot 300 pixels).
const TFaixas& FaixasDaAltura(int altura) {
  const int vista = altura - kFaixasNormais.cabecalho - kFaixasNormais.branco;
  return vista < kAlturaCartaoConfirmacao ? kFaixasFinas : kFaixasNormais;
}

// The largest size from pontos down (to 12 at least) at which digits drawn centred on a line of the
// font stay within a box of that height. The font's line is taller than digits: it holds the room of
// accents and descenders, which digits do not have, so only their ink has to fit; the ink of every
// digit counts, so that all numbers take one size.
int PontosDosDigitos(QFont f, int pontos, int altura) {
  for (; pontos > 12; --pontos) {
    f.setPointSize(pontos);
    const QFontMetrics fm(f);
    const QRect linha = fm.boundingRect(QRect(0, 0, 1000, altura), Qt::AlignCenter, QStringLiteral("0"));
    const QRect digitos = fm.tightBoundingRect(QStringLiteral("0123456789"));
    const int topo = linha.top() + fm.ascent() + digitos.top();
    if (topo >= 0 && topo + digitos.height() <= altura) break;
  }
  return pontos;
}

// The number's label (centred) at that size, smaller (to 12 at least) while the number is wider than
// the label.
void AjustarNumero(QLabel* l, int pontos) {
  QFont f = l->font();
  f.setPointSize(pontos);
  while (f.pointSize() > 12 && QFontMetrics(f).horizontalAdvance(l->text()) > l->width())
    f.setPointSize(f.pointSize() - 1);
  l->setFont(f);
}

void CorTextoLabel(QLabel* l, TColor cor) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, CorParaQColor(cor));
  p.setColor(QPalette::Disabled, QPalette::WindowText, CorParaQColor(cor));
  l->setPalette(p);
}

int Base(const QWidget* w) { return w->y() + w->height(); }
bool Visivel(const QWidget* w) { return !w->isHidden(); }

TAparenciaTecla AparenciaBotao(TColor fundo, TColor fonte, int larguraBorda, int arredondamento) {
  TAparenciaTecla a;
  a.normal = {fundo, CorFundo, fonte, false};
  a.hover = {EscurecerCor20(fundo), CorTextoSecundario, fonte, false};
  a.pressionado = {a.hover.fundo, a.hover.borda, fonte, true};
  a.larguraBorda = larguraBorda;
  a.arredondamento = arredondamento;
  return a;
}

TAparenciaTecla AparenciaPagina(TColor n, TColor h, TColor p, TColor borda, TColor fonte) {
  TAparenciaTecla a;
  a.normal = {n, borda, fonte, false};
  a.hover = {h, borda, fonte, false};
  a.pressionado = {p, borda, fonte, false};
  a.larguraBorda = 2;
  a.arredondamento = 12;
  return a;
}

TBotaoCedula* NovoBotao(QWidget* pai, const char* nome, const QString& texto, int pontos) {
  auto* b = new TBotaoCedula(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  QFont f = b->font();
  if (pontos > 0) f.setPointSize(pontos);
  b->setFont(f);
  return b;
}

}  // namespace

TFrameVotoCartaz::TFrameVotoCartaz(QWidget* owner) : TFrameVotoBase(owner) {
  // The grid and its flow panel.
  C.PainelGrade = new QWidget(this);
  C.PainelGrade->setObjectName(QStringLiteral("PainelGrade"));
  C.PainelGrade->setFocusPolicy(Qt::TabFocus);
  C.FluxoCartoes = new QWidget(C.PainelGrade);
  C.FluxoCartoes->setObjectName(QStringLiteral("FluxoCartoes"));

  // The page bar.
  C.PainelPaginas = new QWidget(C.PainelGrade);
  C.PainelPaginas->setObjectName(QStringLiteral("PainelPaginas"));
  PintarFundo(C.PainelPaginas, kCinzaBarra);
  C.PainelPaginas->hide();
  C.BotaoAnterior = NovoBotao(C.PainelPaginas, "BotaoAnterior", QStringLiteral("◀ Anterior"), 0);
  C.BotaoAnterior->SetAparencia(AparenciaPagina(RGBToColor(208, 208, 208), RGBToColor(192, 192, 192),
                                                RGBToColor(160, 160, 160), RGBToColor(112, 112, 112), clBlack));
  C.BotaoAnterior->resize(160, 40);
  C.BotaoProximo = NovoBotao(C.PainelPaginas, "BotaoProximo", QStringLiteral("Próximo ▶"), 0);
  C.BotaoProximo->SetAparencia(AparenciaPagina(RGBToColor(106, 210, 138), RGBToColor(95, 188, 123),
                                               RGBToColor(82, 166, 106), RGBToColor(63, 106, 76), clWhite));
  C.BotaoProximo->resize(160, 40);
  connect(C.BotaoAnterior, &QAbstractButton::clicked, this, [this] {
    if (CliqueLiberado()) IrParaPagina(-1);
  });
  connect(C.BotaoProximo, &QAbstractButton::clicked, this, [this] {
    if (CliqueLiberado()) IrParaPagina(+1);
  });

  // The blank bar.
  C.PainelBranco = new TPainelClicavel(this);
  C.PainelBranco->setObjectName(QStringLiteral("PainelBranco"));
  C.PainelBranco->SetCorFundo(clWhite);
  C.PainelBranco->setFocusPolicy(Qt::StrongFocus);
  C.BotaoBranco = NovoBotao(C.PainelBranco, "BotaoBranco", QStringLiteral("VOTO EM BRANCO"), 24);
  C.BotaoBranco->SetAparencia(AparenciaBotao(clWhite, clBlack, 1, 0));
  {
    TAparenciaTecla a = C.BotaoBranco->Aparencia();
    a.hover.fundo = a.pressionado.fundo = CorFundo;
    C.BotaoBranco->SetAparencia(a);
  }
  connect(C.BotaoBranco, &QAbstractButton::clicked, this, [this] {
    if (CliqueLiberado()) EscolherBranco();
  });

  // The header: title, test mark, voter line.
  C.PainelCabecalho = new QWidget(this);
  C.PainelCabecalho->setObjectName(QStringLiteral("PainelCabecalho"));
  PintarFundo(C.PainelCabecalho, kCinzaBarra);
  C.LabelTitulo = NovoLabel(C.PainelCabecalho, "LabelTitulo");
  FonteLabel(C.LabelTitulo, 22, true);
  C.LabelTitulo->setAlignment(Qt::AlignCenter);
  C.LabelModoTeste = NovoLabel(C.PainelCabecalho, "LabelModoTeste", QStringLiteral("MODO TESTE"));
  FonteLabel(C.LabelModoTeste, 12, true);
  CorTextoLabel(C.LabelModoTeste, kMarrom);
  C.LabelModoTeste->setAlignment(Qt::AlignCenter);
  C.LabelModoTeste->hide();
  C.LabelEleitor = NovoLabel(C.PainelCabecalho, "LabelEleitor");
  FonteLabel(C.LabelEleitor, 24, true);
  CorTextoLabel(C.LabelEleitor, CorPrimariaEscura);
  C.LabelEleitor->setAlignment(Qt::AlignCenter);
  C.LabelEleitor->hide();

  // The refusal line.
  C.LabelMensagem = NovoLabel(this, "LabelMensagem");
  C.LabelMensagem->setAlignment(Qt::AlignCenter);
  C.LabelMensagem->hide();

  // The confirmation view.
  C.PainelConfirmacao = new QWidget(this);
  C.PainelConfirmacao->setObjectName(QStringLiteral("PainelConfirmacao"));
  C.PainelConfirmacao->setAutoFillBackground(true);  // covers the cards, in the frame's colour
  C.PainelConfirmacao->hide();
  C.CartaoConfirmacao = new TPainelClicavel(C.PainelConfirmacao);
  C.CartaoConfirmacao->setObjectName(QStringLiteral("CartaoConfirmacao"));
  C.CartaoConfirmacao->SetCorFundo(kFaceBotao);
  C.CartaoConfirmacao->resize(400, 200);
  C.ImagemConfirmacao = new TImagemCedula(C.CartaoConfirmacao);
  C.ImagemConfirmacao->setObjectName(QStringLiteral("ImagemConfirmacao"));
  C.LabelNumeroConfirmacao = NovoLabel(C.CartaoConfirmacao, "LabelNumeroConfirmacao");
  FonteLabel(C.LabelNumeroConfirmacao, 82, true);
  C.LabelNumeroConfirmacao->setAlignment(Qt::AlignCenter);
  C.LabelNomeConfirmacao = NovoLabel(C.CartaoConfirmacao, "LabelNomeConfirmacao");
  FonteLabel(C.LabelNomeConfirmacao, 18, true);
  C.LabelNomeConfirmacao->setAlignment(Qt::AlignCenter);
  C.LabelLegendaConfirmacao = NovoLabel(C.CartaoConfirmacao, "LabelLegendaConfirmacao");
  FonteLabel(C.LabelLegendaConfirmacao, 13, false);
  C.LabelLegendaConfirmacao->setWordWrap(true);
  C.LabelLegendaConfirmacao->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  C.LabelLegendaConfirmacao->hide();

  auto segura = [this](const char* nome) {
    auto* p = new TPainelClicavel(C.PainelConfirmacao);
    p->setObjectName(QString::fromLatin1(nome));
    p->setFocusPolicy(Qt::StrongFocus);
    p->resize(200, 56);
    p->SetCorFundo(clNone);  // the colour of its parent
    return p;
  };
  C.PainelBotaoConfirmar = segura("PainelBotaoConfirmar");
  C.PainelBotaoCorrigir = segura("PainelBotaoCorrigir");
  C.BotaoConfirmar = NovoBotao(C.PainelBotaoConfirmar, "BotaoConfirmar", QStringLiteral("CONFIRMAR"), 24);
  C.BotaoConfirmar->SetAparencia(AparenciaBotao(CorPrimariaEscura, clWhite, 4, 12));
  C.BotaoCorrigir = NovoBotao(C.PainelBotaoCorrigir, "BotaoCorrigir", QStringLiteral("CORRIGIR"), 24);
  C.BotaoCorrigir->SetAparencia(AparenciaBotao(CorAmbarEscura, clBlack, 4, 12));
  // The two captions keep clear of the rounded border.
  for (TBotaoCedula* b : {C.BotaoConfirmar, C.BotaoCorrigir}) b->SetMargemTexto(12);
  connect(C.BotaoConfirmar, &QAbstractButton::clicked, this, [this] {
    if (CliqueLiberado()) ConfirmarVoto();
  });
  connect(C.BotaoCorrigir, &QAbstractButton::clicked, this, [this] {
    if (CliqueLiberado()) Corrigir();
  });

  // The focusable holders share their handlers.
  for (TPainelClicavel* p : {C.PainelBranco, C.PainelBotaoConfirmar, C.PainelBotaoCorrigir}) {
    // On entering and leaving the focus the holder keeps its parent's colour.
    p->OnFoco = [](TPainelClicavel* q, bool) { q->update(); };
    p->OnClick = [this](TPainelClicavel* q) {
      if (!CliqueLiberado()) return;
      if (q == C.PainelBranco)
        EscolherBranco();
      else if (q == C.PainelBotaoConfirmar)
        ConfirmarVoto();
      else
        Corrigir();
    };
    p->OnTecla = [this](TPainelClicavel* q, int key) { return TeclaDoPainel(q, key); };
  }
  C.PainelBranco->OnFoco = nullptr;  // the blank bar stays white

  FCliquesAPartirDe = 0;
  AlinharPaineis();
}

TFrameVotoCartaz::~TFrameVotoCartaz() = default;

// ---- Clicks and keys --------------------------------------------------------------------------------

void TFrameVotoCartaz::BloquearCliques() {
  FCliquesAPartirDe = MonotonicoMs() + QApplication::doubleClickInterval();
}

bool TFrameVotoCartaz::CliqueLiberado() const { return MonotonicoMs() >= FCliquesAPartirDe; }

bool TFrameVotoCartaz::TeclaDoPainel(TPainelClicavel* p, int key) {
  const bool aciona = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
  if (aciona && p == C.PainelBotaoConfirmar) {
    ConfirmarVoto();
    return true;
  }
  if (aciona && p == C.PainelBotaoCorrigir) {
    Corrigir();
    return true;
  }
  if (!ConfirmacaoVisivel() && Visivel(C.PainelPaginas)) {
    if (key == Qt::Key_Left) {
      IrParaPagina(-1);
      return true;
    }
    if (key == Qt::Key_Right) {
      IrParaPagina(+1);
      return true;
    }
  }
  return false;
}

void TFrameVotoCartaz::showEvent(QShowEvent* e) {
  TFrameVotoBase::showEvent(e);
  BloquearCliques();
}

bool TFrameVotoCartaz::ConfirmacaoVisivel() const { return Visivel(C.PainelConfirmacao); }

// ---- Choosing -----------------------------------------------------------------------------------------

void TFrameVotoCartaz::CartaoClick(int indice) {
  if (FConfirmando) return;
  if (indice < 0 || indice >= static_cast<int>(FConcorrentes.size())) return;
  const QString numero = FConcorrentes[indice].numero;
  if (!NumeroAceito(numero)) {
    MostrarRecusa(numero);
    return;
  }
  FBranco = false;
  FNumeroEscolhido = numero;
  C.LabelMensagem->hide();  // an earlier refusal no longer applies
  C.BotaoBranco->setEnabled(false);
  PreencherConfirmacao(indice);
  QPointer<TFrameVotoCartaz> vivo(this);
  if (OnEscolhido) OnEscolhido(this);
  if (!vivo) return;
  MostrarConfirmacao(true);
  // The voter sees the chosen card before the voice speaks it.
  if (isVisible()) C.PainelConfirmacao->repaint();
  TocarSonsDoCartao(indice);
}

void TFrameVotoCartaz::TocarSonsDoCartao(int i) {
  ISonsCedula& sons = SonsCedula();
  const TConcorrenteInfo& c = FConcorrentes[i];
  try {
    sons.PararSom();
  } catch (...) {
  }
  if (FModoVoz) {
    bool ok = false;
    int n = c.numero.trimmed().toInt(&ok);
    if (!ok) n = -1;
    try {
      if (n >= 0 && n <= 99999) sons.FalarNumero(n, false);
    } catch (...) {
    }
    try {
      if (!c.som.isEmpty()) sons.TocarWavBytes(c.som, false);
    } catch (...) {
    }
    try {
      sons.TocarSom(TSomUrna::voz_confirme, true);
    } catch (...) {
    }
  } else {
    try {
      if (!c.som.isEmpty()) sons.TocarWavBytes(c.som, true);
    } catch (...) {
    }
  }
}

void TFrameVotoCartaz::EscolherBranco() {
  if (FConfirmando || !FNumeroEscolhido.isEmpty()) return;
  FBranco = true;
  FNumeroEscolhido.clear();
  C.LabelMensagem->hide();
  C.LabelNumeroConfirmacao->clear();
  FNomeConfirmacao = QStringLiteral("VOTO EM BRANCO");
  C.LabelNomeConfirmacao->setText(FNomeConfirmacao);
  C.LabelLegendaConfirmacao->hide();
  C.ImagemConfirmacao->hide();
  if (OnBranco) OnBranco(this);
  MostrarConfirmacao(true);
}

void TFrameVotoCartaz::ConfirmarVoto() {
  if (FConfirmando) return;
  FConfirmando = true;
  FBrancoConfirmar = FBranco;
  FNumeroConfirmar = FNumeroEscolhido;
  C.BotaoConfirmar->setEnabled(false);
  C.BotaoCorrigir->setEnabled(false);
  NaFila([this] {
    QPointer<TFrameVotoCartaz> vivo(this);
    MostrarConfirmacao(false);
    if (OnConfirma) OnConfirma(this, FBrancoConfirmar ? QString() : FNumeroConfirmar);
    if (vivo) FConfirmando = false;
  });
}

void TFrameVotoCartaz::Corrigir() {
  if (FConfirmando) return;
  FConfirmando = true;
  C.BotaoConfirmar->setEnabled(false);
  C.BotaoCorrigir->setEnabled(false);
  NaFila([this] {
    QPointer<TFrameVotoCartaz> vivo(this);
    MostrarConfirmacao(false);
    if (OnCorrige) OnCorrige(this);
    if (vivo) FConfirmando = false;
  });
}

// ---- Virtual operations -----------------------------------------------------------------------------

void TFrameVotoCartaz::SetModoTeste(bool valor) {
  TFrameVotoBase::SetModoTeste(valor);
  C.LabelModoTeste->setVisible(valor);
  LayoutCabecalho();
}

void TFrameVotoCartaz::PrepararEntrada() {
  // Re-armed: a confirmation that ended in an error can be made again.
  if (FConfirmando) {
    FConfirmando = false;
    for (QWidget* w : {static_cast<QWidget*>(C.PainelBotaoConfirmar), static_cast<QWidget*>(C.PainelBotaoCorrigir),
                       static_cast<QWidget*>(C.BotaoConfirmar), static_cast<QWidget*>(C.BotaoCorrigir)})
      w->setEnabled(true);
  }
  if (ConfirmacaoVisivel()) {
    if (C.PainelBotaoConfirmar->isEnabled() && C.PainelBotaoConfirmar->isVisible()) C.PainelBotaoConfirmar->setFocus();
    return;
  }
  if (C.PainelBranco->isEnabled() && C.PainelBranco->isVisible())
    C.PainelBranco->setFocus();
  else if (!FCartoes.empty()) {
    for (TPainelClicavel* c : FCartoes)
      if (c) {
        if (c->isVisible()) c->setFocus();
        break;
      }
  }
}

void TFrameVotoCartaz::LimparEntrada() {
  FBranco = false;
  FNumeroEscolhido.clear();
  C.BotaoBranco->setEnabled(true);
  C.LabelMensagem->hide();
  FConfirmando = false;
  MostrarConfirmacao(false);
}

void TFrameVotoCartaz::SetConcorrentes(const TConcArray& lista) {
  TFrameVotoBase::SetConcorrentes(lista);
  FFotos.assign(FConcorrentes.size(), QImage());
  FFotoLida.assign(FConcorrentes.size(), false);
  FPagina = 0;
  RenderizarCartoes();
  BloquearCliques();  // a new ballot: a click meant for the one before is not taken
  FBranco = false;
  FNumeroEscolhido.clear();
  C.BotaoBranco->setEnabled(true);
  C.LabelMensagem->hide();
  MostrarConfirmacao(false);
}

void TFrameVotoCartaz::SetTituloCargo(const QString& titulo, int voto, int total) {
  if (total < 2)
    FTitulo = QStringLiteral("Voto para %1").arg(titulo);
  else
    FTitulo = QStringLiteral("Voto para %1  |  Voto %2 de %3").arg(titulo).arg(std::max(voto, 1)).arg(total);
  LayoutCabecalho();
}

void TFrameVotoCartaz::SetEleitor(const QString& nome) {
  FNomeEleitor = nome.trimmed();
  if (!FNomeEleitor.isEmpty()) {
    C.LabelEleitor->show();
    C.LabelEleitor->raise();
  } else {
    C.LabelEleitor->clear();
    C.LabelEleitor->hide();
  }
  PainelGradeResize();
}

void TFrameVotoCartaz::MarcarJaEscolhidos(const QStringList& numeros) {
  if (FCartoes.empty() || FConcorrentes.empty()) return;
  for (size_t i = 0; i < FCartoes.size() && i < FConcorrentes.size(); ++i) {
    TPainelClicavel* c = FCartoes[i];
    if (!c) continue;
    const bool escolhido = numeros.contains(FConcorrentes[i].numero);
    c->setEnabled(!escolhido);
    for (QLabel* l : c->findChildren<QLabel*>()) CorTextoLabel(l, escolhido ? kTextoCinza : CorTexto);
    c->setToolTip(escolhido ? QStringLiteral("Já votado neste cargo") : QString());
  }
}

void TFrameVotoCartaz::MostrarRecusa(const QString&) {
  MostrarLinhaRecusa(C.LabelMensagem, QStringLiteral("Candidato já escolhido neste cargo. Selecione outro."), 16);
  AlinharPaineis();
}

void TFrameVotoCartaz::MostrarConfirmacao(bool mostrar) {
  const bool mudou = mostrar != ConfirmacaoVisivel();
  if (mostrar) {
    C.PainelPaginas->hide();
    C.PainelGrade->setEnabled(false);
    C.PainelBranco->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(C.PainelBotaoConfirmar), static_cast<QWidget*>(C.PainelBotaoCorrigir),
                       static_cast<QWidget*>(C.BotaoConfirmar), static_cast<QWidget*>(C.BotaoCorrigir)}) {
      w->setEnabled(true);
      w->update();
    }
    C.PainelConfirmacao->show();
    C.PainelConfirmacao->raise();
    LayoutConfirmacao();
    if (mudou) BloquearCliques();
    PrepararEntrada();
  } else {
    C.PainelConfirmacao->hide();
    C.PainelBranco->setEnabled(true);
    C.PainelGrade->setEnabled(true);
    C.PainelGrade->raise();
    C.LabelMensagem->hide();
    for (QWidget* w : {static_cast<QWidget*>(C.PainelBotaoConfirmar), static_cast<QWidget*>(C.PainelBotaoCorrigir),
                       static_cast<QWidget*>(C.BotaoConfirmar), static_cast<QWidget*>(C.BotaoCorrigir)})
      w->setEnabled(true);
    C.PainelPaginas->setVisible(FTotalPaginas > 1);
    LayoutPaginacao();
    if (mudou) BloquearCliques();
  }
  AlinharPaineis();
}

// ---- Layout -----------------------------------------------------------------------------------------

void TFrameVotoCartaz::resizeEvent(QResizeEvent* e) {
  TFrameVotoBase::resizeEvent(e);
  AlinharPaineis();
}

// Header on top, the refusal line under it when shown, the blank bar at the bottom; the grid and the
// confirmation view share what is left.
void TFrameVotoCartaz::AlinharPaineis() {
  const int W = width(), H = height();
  const TFaixas& fx = FaixasDaAltura(H);
  C.PainelCabecalho->setGeometry(0, 0, W, fx.cabecalho);
  int topo = fx.cabecalho;
  if (Visivel(C.LabelMensagem)) {
    const int h = std::max(28, C.LabelMensagem->sizeHint().height());
    C.LabelMensagem->setGeometry(0, topo, W, h);
    topo += h;
  }
  const int baixo = std::max(H - fx.branco, topo);
  C.PainelBranco->setGeometry(0, baixo, W, H - baixo);
  C.BotaoBranco->setGeometry(12, fx.yBotaoBranco, std::max(W - 24, 0), fx.altBotaoBranco);
  const QRect area(0, topo, W, std::max(baixo - topo, 0));
  const bool mudou = C.PainelGrade->geometry() != area || C.PainelConfirmacao->geometry() != area;
  C.PainelGrade->setGeometry(area);
  C.PainelConfirmacao->setGeometry(area);
  if (mudou || !FGradePronta) {
    FGradePronta = true;
    PainelGradeResize();
  } else {
    // The header follows the width even when the grid kept its size.
    LayoutCabecalho();
  }
}

void TFrameVotoCartaz::PainelGradeResize() {
  if (ConfirmacaoVisivel())
    LayoutConfirmacao();
  else
    RenderizarCartoes();
  C.PainelCabecalho->setGeometry(0, 0, width(), FaixasDaAltura(height()).cabecalho);
  LayoutCabecalho();
}

// The voter's line and the title in the header, on one line each within the header's margins; the test
// mark at the right end of the voter's line, which then keeps clear of it on both sides (it stays in
// the middle).
void TFrameVotoCartaz::LayoutCabecalho() {
  const int hw = C.PainelCabecalho->width();
  const TFaixas& fx = FaixasDaAltura(height());
  C.LabelModoTeste->setGeometry(hw - 220, fx.yEleitor, 220, fx.altEleitor);
  const int margemEleitor = Visivel(C.LabelModoTeste) ? 220 : 20;
  const int larguraEleitor = std::max(hw - 2 * margemEleitor, 0);
  C.LabelEleitor->setGeometry(margemEleitor, fx.yEleitor, larguraEleitor, fx.altEleitor);
  C.LabelTitulo->setGeometry(20, fx.yTitulo, hw - 40, fx.altTitulo);
  AjustarTextoNaCaixa(C.LabelEleitor, FNomeEleitor.isEmpty() ? QString() : QStringLiteral("Eleitor: ") + FNomeEleitor,
                      larguraEleitor, kAlturaLivre, fx.pontosEleitor, 12, 1);
  AjustarTextoNaCaixa(C.LabelTitulo, FTitulo, hw - 40, kAlturaLivre, fx.pontosTitulo, 12, 1);
}

void TFrameVotoCartaz::CapacidadeGrade(int GW, int AV, int M, int& Cc, int& R) {
  Cc = std::max((GW - M - 20) / 370, 1);
  R = std::max(AV / 190, 1);
}

void TFrameVotoCartaz::EscolherGrade(int k, int Cc, int R, int& colunas, int& linhas) {
  int melhor = -1;
  colunas = 1;
  linhas = k;
  for (int c = 1; c <= std::min(Cc, k); ++c) {
    const int r = (k + c - 1) / c;
    if (r > R) continue;
    const int nota = std::abs(r - c) * 1000 + c * r;
    if (melhor < 0 || nota < melhor) {
      melhor = nota;
      colunas = c;
      linhas = r;
    }
  }
}

QImage TFrameVotoCartaz::FotoDoCandidato(int i, const QSize& caixa) {
  if (i < 0 || i >= static_cast<int>(FConcorrentes.size())) return {};
  const TConcorrenteInfo& c = FConcorrentes[i];
  if (!c.tem_foto || c.foto.isEmpty()) return {};
  if (i >= static_cast<int>(FFotos.size())) {
    FFotos.resize(FConcorrentes.size());
    FFotoLida.resize(FConcorrentes.size(), false);
  }
  QImage& img = FFotos[i];
  const bool cobre = !img.isNull() && img.size().scaled(caixa, Qt::KeepAspectRatio).width() <= img.width();
  if (!FFotoLida[i] || (!img.isNull() && !cobre)) {
    // An unreadable photo gives none (read once: it stays unreadable).
    img = LerFotoCandidato(c.foto, caixa.expandedTo(QSize(200, 160)));
    FFotoLida[i] = true;
  }
  return img;
}

void TFrameVotoCartaz::RenderizarCartoes() {
  if (FRenderizando) return;
  FRenderizando = true;
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{FRenderizando};

  for (TPainelClicavel* c : FCartoes)
    if (c) {
      c->hide();
      c->deleteLater();  // a card may be rebuilt from inside its own click
    }
  FCartoes.assign(FConcorrentes.size(), nullptr);
  FCartoesNaPagina = 0;
  FColunas = FLinhas = 0;
  const int n = static_cast<int>(FConcorrentes.size());
  if (n == 0) {
    FTotalPaginas = 0;
    FPagina = 0;
    C.PainelPaginas->hide();
    return;
  }
  const int GW = C.PainelGrade->width();
  const int AH = std::max(C.PainelGrade->height() - FaixasDaAltura(height()).paginas - 2 * kBordaBarraPaginas, 0);
  if (GW < 1 || AH < 1) {
    C.PainelPaginas->hide();
    return;
  }
  const int M = 0;
  const int AV = std::max(AH - 0 - M, 0);
  int Cc = 1, R = 1;
  CapacidadeGrade(GW, AV, M, Cc, R);
  const int cap = Cc * R;
  int primeiro = 0, k = n;
  if (n <= cap) {
    FTotalPaginas = 1;
    FPagina = 0;
    C.PainelPaginas->hide();
  } else {
    FTotalPaginas = (n + cap - 1) / cap;
    FPagina = std::min(std::max(FPagina, 0), FTotalPaginas - 1);
    const int base = n / FTotalPaginas, resto = n % FTotalPaginas;
    k = base + (FPagina < resto ? 1 : 0);
    primeiro = FPagina * base + std::min(FPagina, resto);
    C.PainelPaginas->setVisible(!ConfirmacaoVisivel());
    LayoutPaginacao();
  }
  int c = 1, r = k;
  EscolherGrade(k, Cc, R, c, r);
  FColunas = c;
  FLinhas = r;
  FCartoesNaPagina = k;
  const int SW = (GW - M) / c;
  const int CW = SW < 370 ? 330 : std::min(SW - 40, 400);
  const int SH = AV / r;
  int CH = SH < 190 ? 150 : std::min(SH - 40, 200);
  // The cards 40 apart, 20 in from the flow panel's edges.
  int margem = 20, vao = 40;
  int fluxoY = std::max((AH - r * (CH + 40)) / 2, 20);
  // Where the rows would reach the page bar (or, without pages, the grid's bottom), they stand 8 apart
  // and the cards come down in height to fit.
  const int limite = FTotalPaginas > 1 ? AH : C.PainelGrade->height();
  if (fluxoY + margem + r * CH + (r - 1) * vao > limite) {
    vao = 8;
    CH = std::min(CH, std::max((limite - 2 * 4 - (r - 1) * vao) / r, 0));
    margem = 0;
    fluxoY = std::max((limite - (r * CH + (r - 1) * vao)) / 2, 0);
  }
  C.FluxoCartoes->setGeometry(std::max((GW - c * (CW + 40) - M) / 2, 0), fluxoY, c * (CW + 40) + M + 2,
                              r * CH + (r - 1) * vao + 2 * margem + M + 2);

  std::vector<std::pair<int, int>> pontosDosDigitos;  // the numbers' start sizes, fitted to their labels
  for (int j = 0; j < k; ++j) {
    const int idx = primeiro + j;
    const TConcorrenteInfo& cand = FConcorrentes[idx];
    auto* card = new TPainelClicavel(C.FluxoCartoes);
    card->setObjectName(QStringLiteral("Cartao%1").arg(idx));
    card->setProperty("indice", idx);
    card->SetCorFundo(kFaceBotao);
    card->setFocusPolicy(Qt::TabFocus);
    card->setGeometry(20 + (j % c) * (CW + 40), margem + (j / c) * (CH + vao), CW, CH);

    auto* foto = new TImagemCedula(card);
    foto->setObjectName(QStringLiteral("FotoCartao"));
    // Name and legenda on one line each, inside the card's side margins.
    auto* nome = NovoLabel(card, "NomeCartao");
    FonteLabel(nome, CW > 334 ? 18 : 16, true);
    AjustarTextoNaCaixa(nome, cand.nome.trimmed(), CW - 20, kAlturaLivre, CW > 334 ? 18 : 16, kPontosMinimosNome, 1);
    CorTextoLabel(nome, CorTexto);
    nome->setAlignment(Qt::AlignCenter);
    nome->setGeometry(0, 6, CW, 26);
    auto* legenda = NovoLabel(card, "LegendaCartao");
    // The voter confirms the name: where it came down to fit, the legenda takes its size at most.
    const int tamanhoLegenda = std::min(CW > 334 ? 13 : 12, nome->font().pointSize());
    FonteLabel(legenda, tamanhoLegenda, false);
    AjustarTextoNaCaixa(legenda, cand.legenda.trimmed(), CW - 20, kAlturaLivre, tamanhoLegenda,
                        std::min(10, tamanhoLegenda), 1);
    CorTextoLabel(legenda, CorTexto);
    legenda->setAlignment(Qt::AlignCenter);
    legenda->setGeometry(10, Base(nome) + 2, CW - 20, 18);
    legenda->setVisible(!legenda->text().isEmpty());
    auto* numero = NovoLabel(card, "NumeroCartao", cand.numero.trimmed());
    const int len = numero->text().size();
    const int tam = CW < 335 ? (len <= 2 ? 70 : len == 3 ? 56 : 40) : (len <= 2 ? 82 : len == 3 ? 70 : 44);
    FonteLabel(numero, tam, true);
    CorTextoLabel(numero, clBlack);
    numero->setAlignment(Qt::AlignCenter);
    const int T = (legenda->isHidden() ? Base(nome) : Base(legenda)) + 8;
    const int half = (CW - 10) / 2;
    numero->setGeometry(5, T, half, std::max(CH - T - 5, 0));
    // Every card of the page has its number's label of one height: each start size is fitted once.
    auto ja = std::find_if(pontosDosDigitos.begin(), pontosDosDigitos.end(), [&](const auto& p) { return p.first == tam; });
    if (ja == pontosDosDigitos.end())
      ja = pontosDosDigitos.insert(pontosDosDigitos.end(), {tam, PontosDosDigitos(numero->font(), tam, numero->height())});
    AjustarNumero(numero, ja->second);
    foto->setGeometry(half + 5, T, CW - half - 10, std::max(CH - T - 5, 0));
    const QImage img = FotoDoCandidato(idx, foto->size());
    foto->SetImagem(img);
    foto->setVisible(!img.isNull());

    card->OnClick = [this, idx](TPainelClicavel*) {
      if (CliqueLiberado()) CartaoClick(idx);
    };
    card->show();
    FCartoes[idx] = card;
  }
  C.PainelPaginas->raise();  // the flow panel never covers the page buttons
}

void TFrameVotoCartaz::IrParaPagina(int delta) {
  if (FConfirmando) return;
  const int antes = FPagina;
  FPagina = std::min(std::max(FPagina + delta, 0), std::max(FTotalPaginas - 1, 0));
  RenderizarCartoes();
  if (FPagina != antes) BloquearCliques();
}

void TFrameVotoCartaz::LayoutPaginacao() {
  C.PainelPaginas->setVisible(FTotalPaginas > 1 && !ConfirmacaoVisivel());
  const int gw = C.PainelGrade->width(), gh = C.PainelGrade->height();
  const int barra = FaixasDaAltura(height()).paginas;
  C.PainelPaginas->setGeometry(0, std::max(gh - barra, 0), gw, barra);
  if (C.PainelPaginas->isHidden()) return;
  const int bw = C.PainelPaginas->width(), bh = C.PainelPaginas->height();
  const int left = std::max((bw - C.BotaoAnterior->width() - C.BotaoProximo->width() - 16) / 2, 8);
  C.BotaoAnterior->move(left, (bh - C.BotaoAnterior->height()) / 2);
  C.BotaoProximo->move(left + C.BotaoAnterior->width() + 16, (bh - C.BotaoProximo->height()) / 2);
  C.BotaoAnterior->setEnabled(FPagina > 0);
  C.BotaoProximo->setEnabled(FPagina < FTotalPaginas - 1);
}

void TFrameVotoCartaz::PreencherConfirmacao(int i) {
  if (i < 0 || i >= static_cast<int>(FConcorrentes.size())) {
    C.LabelNumeroConfirmacao->clear();
    FNomeConfirmacao.clear();
    FLegendaConfirmacao.clear();
    C.LabelNomeConfirmacao->clear();
    C.LabelLegendaConfirmacao->hide();
    C.ImagemConfirmacao->hide();
    return;
  }
  const TConcorrenteInfo& c = FConcorrentes[i];
  // The texts the card showed, as it showed them (trimmed).
  C.LabelNumeroConfirmacao->setText(c.numero.trimmed());
  FNomeConfirmacao = c.nome.trimmed();
  FLegendaConfirmacao = c.legenda.trimmed();
  C.LabelNomeConfirmacao->setText(FNomeConfirmacao);
  C.LabelLegendaConfirmacao->setText(FLegendaConfirmacao);
  C.LabelLegendaConfirmacao->setVisible(!FLegendaConfirmacao.isEmpty());
  C.ImagemConfirmacao->Limpar();
  const QImage img = c.tem_foto ? FotoDoCandidato(i, QSize(195, 160)) : QImage();
  C.ImagemConfirmacao->SetImagem(img);
  C.ImagemConfirmacao->setVisible(!img.isNull());
}

// The big card, and CONFIRMAR above CORRIGIR under it. Where the view is too short for that, the card
// moves up, and then the two buttons stand side by side: both always show whole. Where the card would
// then reach the buttons, the buttons stand one above the other beside the card, and the card is as
// tall as the view lets it (200 pixels at most).
void TFrameVotoCartaz::LayoutConfirmacao() {
  const int PW = C.PainelConfirmacao->width(), PH = C.PainelConfirmacao->height();
  int left = std::max((PW - 400) / 2, 12);
  int top = std::max((PH - kAlturaCartaoConfirmacao) / 3, 8);
  int altura = kAlturaCartaoConfirmacao;
  const int w = std::min({C.PainelBotaoConfirmar->width(), C.PainelBotaoCorrigir->width(), 400});
  const int hC = C.PainelBotaoConfirmar->height(), hK = C.PainelBotaoCorrigir->height();
  const int empilhado = 216 + hC + 12 + hK;
  bool ladoALado = false, aoLado = false;
  int topoBotoes = 0;
  if (top + empilhado > PH) {
    if (PH - empilhado >= 8) {
      top = PH - empilhado;
    } else {
      ladoALado = true;
      top = std::max(std::min(top, PH - 216 - std::max(hC, hK)), 0);
      aoLado = std::max(PH - std::max(hC, hK), 0) < top + altura && PW >= 400 + 24 + w + 24;
    }
  }
  if (aoLado) {
    altura = std::min(kAlturaCartaoConfirmacao, std::max(PH - 2 * 4, 0));
    left = (PW - (400 + 24 + w)) / 2;
    top = std::max((PH - altura) / 2, 0);
  }
  C.CartaoConfirmacao->setGeometry(left, top, 400, altura);
  topoBotoes = top + 216;
  if (aoLado) {
    const int x = left + 400 + 24;
    const int y = std::max(top + (altura - (hC + 12 + hK)) / 2, 0);
    C.PainelBotaoConfirmar->setGeometry(x, y, w, hC);
    C.PainelBotaoCorrigir->setGeometry(x, y + hC + 12, w, hK);
  } else if (ladoALado) {
    topoBotoes = std::min(topoBotoes, std::max(PH - std::max(hC, hK), 0));
    const int total = 2 * w + 16;
    const int x = std::max(left + (400 - total) / 2, 0);
    C.PainelBotaoConfirmar->setGeometry(x, topoBotoes, w, hC);
    C.PainelBotaoCorrigir->setGeometry(x + w + 16, topoBotoes, w, hK);
  } else {
    const int x = left + (400 - w) / 2;
    C.PainelBotaoConfirmar->setGeometry(x, topoBotoes, w, hC);
    C.PainelBotaoCorrigir->setGeometry(x, topoBotoes + hC + 12, w, hK);
  }
  C.BotaoConfirmar->setGeometry(0, 0, C.PainelBotaoConfirmar->width(), C.PainelBotaoConfirmar->height());
  C.BotaoCorrigir->setGeometry(0, 0, C.PainelBotaoCorrigir->width(), C.PainelBotaoCorrigir->height());
  C.PainelBotaoConfirmar->raise();
  C.PainelBotaoCorrigir->raise();

  const int IW = 390;
  QLabel* nome = C.LabelNomeConfirmacao;
  FonteLabel(nome, 18, true);
  // Down to the cards' smallest size: the view is never narrower than a card, so it cuts a name only
  // where the card cut it too.
  AjustarTextoNaCaixa(nome, FNomeConfirmacao, IW, kAlturaLivre, 18, kPontosMinimosNome, 1);
  // As tall as its line is drawn.
  const QFontMetrics fmNome(nome->font());
  nome->setGeometry(5, 5, IW,
                    std::max(fmNome.height(), fmNome.boundingRect(QRect(0, 0, IW, 1000), Qt::AlignCenter, nome->text()).height()));
  QLabel* leg = C.LabelLegendaConfirmacao;
  // The legenda wraps between words, on two lines at most, never in a larger size than the name's.
  const int tamanhoLegenda = std::min(13, nome->font().pointSize());
  FonteLabel(leg, tamanhoLegenda, false);
  AjustarTextoNaCaixa(leg, FLegendaConfirmacao, IW, kAlturaLivre, tamanhoLegenda, std::min(10, tamanhoLegenda), 2);
  if (!leg->text().isEmpty() && !leg->isHidden()) {
    const QRect r = QFontMetrics(leg->font()).boundingRect(QRect(0, 0, IW, 1000), Qt::TextWordWrap, leg->text());
    leg->setGeometry(5, Base(nome) + 4, IW, r.height());
  } else {
    leg->hide();
  }
  const int Y0 = (leg->isHidden() ? Base(nome) : Base(leg)) + 2;
  QLabel* num = C.LabelNumeroConfirmacao;
  const int len = num->text().trimmed().size();
  num->setGeometry(5, Y0, 195, std::max(altura - Y0 - 5, 0));
  AjustarNumero(num, PontosDosDigitos(num->font(), len <= 2 ? 82 : len == 3 ? 70 : 44, num->height()));
  C.ImagemConfirmacao->setGeometry(200, Y0, 195, std::max(altura - Y0 - 5, 0));
}
