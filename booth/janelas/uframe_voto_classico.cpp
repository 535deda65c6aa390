#include "booth/janelas/uframe_voto_classico.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

#include "booth/janelas/ucedula_controles.h"

namespace {

const TColor kCinzaCaixa = RGBToColor(128, 128, 128);
const TColor kMarrom = RGBToColor(128, 0, 0);
constexpr int kPontosRecusa = 16;  // as the "vote para" and voter lines
// The smallest scale of the ballot's lines, gaps, digit row and hints on a short screen, in percent.
constexpr int kEscalaMinima = 50;
// The least height of a photo that gave up room to the texts under it.
constexpr int kAlturaFotoMinima = 72;
const QString kRodape = QStringLiteral("#ciranduvel\nVotações Independentes");
// The keypad's smallest keys, and its band where the keypad is too short for them.
constexpr int kTeclaMinima = 40;
constexpr int kAlturaRodapeCompacto = 44;

void CorTextoLabel(QLabel* l, TColor cor) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, CorParaQColor(cor));
  l->setPalette(p);
}

QFrame* NovoPainel(QWidget* pai, const char* nome) {
  auto* p = new QFrame(pai);
  p->setObjectName(QString::fromLatin1(nome));
  p->setFrameShape(QFrame::NoFrame);
  return p;
}

// The height AlturaTexto gives one line of the label's font at that size.
int AlturaLinha(const QLabel* l, int pontos) {
  QFont f = l->font();
  f.setPointSize(pontos);
  const QFontMetrics fm(f);
  const QString mg = QStringLiteral("Mg");
  return std::max(fm.boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap | Qt::AlignLeft, mg).height(),
                  fm.boundingRect(mg).height()) + 6;
}

// The height of the label's text as it is drawn in its font and width.
int AlturaDesenhada(const QLabel* l) {
  const QFontMetrics fm(l->font());
  const int quebra = l->wordWrap() ? Qt::TextWordWrap : 0;
  const QRect r = fm.boundingRect(QRect(0, 0, std::max(l->contentsRect().width(), 1), 100000),
                                  Qt::AlignLeft | Qt::AlignTop | quebra, l->text());
  return std::max(r.height(), fm.height());
}

// The text fits the box whole in the label's font: every word within the width, the wrapped lines
// within the height (as AlturaTexto measures them).
bool CabeInteiro(const QLabel* l, const QString& texto, int largura, int altura) {
  if (texto.trimmed().isEmpty()) return true;
  const QFontMetrics fm(l->font());
  for (const QString& p : texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (fm.horizontalAdvance(p) > largura) return false;
  return AlturaTexto(l, texto, largura) <= altura;
}

int Limitar(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
// The bottom and right edges as the layout counts them (top + height, left + width).
int Base(const QWidget* w) { return w->y() + w->height(); }
int Direita(const QWidget* w) { return w->x() + w->width(); }
bool Visivel(const QWidget* w) { return !w->isHidden(); }

// The band under the keys: 14 % of the keypad's height, within 72 and 110.
int AlturaRodape(int alturaTeclado) { return Limitar(Arredondar(0.14 * alturaTeclado), 72, 110); }

// The height of the keypad's five rows with keys k wide (the action keys' row at least 56).
int AlturaTeclas(int k) {
  const int kh1 = std::max(k - std::max(k / 6, 6), 28);
  return 4 * kh1 + 64 + std::max(kh1 + std::max(k / 4, 12), 56);
}

TAparenciaTecla AparenciaDigito() {
  TAparenciaTecla a;
  a.normal = {CorTexto, CorFundo, clWhite, false};
  a.hover = {EscurecerCor20(CorTexto), CorTextoSecundario, clWhite, false};
  a.pressionado = {a.hover.fundo, a.hover.borda, clWhite, true};
  a.larguraBorda = 1;
  a.arredondamento = 12;
  return a;
}

TAparenciaTecla AparenciaBranco() {
  TAparenciaTecla a;
  a.normal = {clWhite, CorFundo, clBlack, false};
  a.hover = {CorFundo, CorTextoSecundario, clBlack, false};
  a.pressionado = {a.hover.fundo, a.hover.borda, clBlack, true};
  a.larguraBorda = 1;
  a.arredondamento = 6;
  return a;
}

TAparenciaTecla AparenciaCor(TColor cor, TColor fonte) {
  TAparenciaTecla a;
  a.normal = {cor, CorFundo, fonte, false};
  a.hover = {EscurecerCor20(cor), CorTextoSecundario, fonte, false};
  a.pressionado = {a.hover.fundo, a.hover.borda, fonte, true};
  a.larguraBorda = 4;
  a.arredondamento = 6;
  return a;
}

}  // namespace

TFrameVotoClassico::TFrameVotoClassico(QWidget* owner) : TFrameVotoBase(owner) {
  const TColor corFrame = CorDoWidget(this);

  C.LabelMensagem = NovoLabel(this, "LabelMensagem");
  C.LabelMensagem->setAlignment(Qt::AlignCenter);
  C.LabelMensagem->hide();

  C.PainelFundo = NovoPainel(this, "PainelFundo");
  PintarFundo(C.PainelFundo, corFrame);
  C.PainelTela = NovoPainel(C.PainelFundo, "PainelTela");
  PintarFundo(C.PainelTela, clWhite);
  C.PainelTeclado = NovoPainel(C.PainelFundo, "PainelTeclado");
  PintarFundo(C.PainelTeclado, CorTeclado());
  C.PainelDigitos = NovoPainel(C.PainelTela, "PainelDigitos");
  PintarFundo(C.PainelDigitos, clWhite);
  C.PainelRodape = NovoPainel(C.PainelTeclado, "PainelRodape");
  FCorRodape = CorTeclado();
  PintarFundo(C.PainelRodape, FCorRodape);

  C.ImagemFoto = new TImagemCedula(C.PainelTela);
  C.ImagemFoto->setObjectName(QStringLiteral("ImagemFoto"));

  C.LabelNome = NovoLabel(C.PainelTela, "LabelNome");
  C.LabelNome->setWordWrap(true);
  C.LabelNome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FonteLabel(C.LabelNome, 24, true);
  CorTextoLabel(C.LabelNome, clBlack);
  C.LabelNome->hide();
  C.LabelLegenda = NovoLabel(C.PainelTela, "LabelLegenda");
  C.LabelLegenda->setWordWrap(true);
  C.LabelLegenda->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FonteLabel(C.LabelLegenda, 24, false);
  CorTextoLabel(C.LabelLegenda, clBlack);
  C.LabelLegenda->hide();

  C.LabelConfirmar = NovoLabel(C.PainelTela, "LabelConfirmar", QStringLiteral("VERDE para CONFIRMAR"));
  FonteLabel(C.LabelConfirmar, 24, false);
  C.LabelConfirmar->hide();
  C.LabelCorrigir = NovoLabel(C.PainelTela, "LabelCorrigir", QStringLiteral("LARANJA para CORRIGIR"));
  FonteLabel(C.LabelCorrigir, 24, false);
  C.LabelCorrigir->hide();
  C.LinhaSeparadora = new TFormaCedula(C.PainelTela);
  C.LinhaSeparadora->setObjectName(QStringLiteral("LinhaSeparadora"));
  C.LinhaSeparadora->SetCaneta(CorTextoSecundario, 1);
  C.LinhaSeparadora->hide();

  C.ImagemLogo = new TImagemCedula(C.PainelRodape);
  C.ImagemLogo->setObjectName(QStringLiteral("ImagemLogo"));
  C.ImagemLogo->SetImagem(QImage(QStringLiteral(":/imagens/logo.png")));  // a missing picture leaves it empty
  C.LabelRodape = NovoLabel(C.PainelRodape, "LabelRodape", kRodape);
  CorTextoLabel(C.LabelRodape, CorFundoAlternado);
  FonteLabel(C.LabelRodape, C.LabelRodape->font().pointSize() > 0 ? C.LabelRodape->font().pointSize() : 9, true);

  C.TimerCursor = new QTimer(this);
  C.TimerCursor->setObjectName(QStringLiteral("TimerCursor"));
  C.TimerCursor->setInterval(450);
  connect(C.TimerCursor, &QTimer::timeout, this, [this] { TimerCursorTimer(); });

  C.LabelVotePara = NovoLabel(C.PainelTela, "LabelVotePara", QStringLiteral("VOTE PARA"));
  FonteLabel(C.LabelVotePara, 16, true);
  CorTextoLabel(C.LabelVotePara, RGBToColor(102, 102, 102));
  C.LabelTitulo = NovoLabel(C.PainelTela, "LabelTitulo");
  C.LabelTitulo->setWordWrap(true);
  C.LabelTitulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FonteLabel(C.LabelTitulo, 24, true);
  C.LabelModoTeste = NovoLabel(C.PainelTela, "LabelModoTeste", QStringLiteral("MODO TESTE"));
  FonteLabel(C.LabelModoTeste, 18, true);
  CorTextoLabel(C.LabelModoTeste, kMarrom);
  C.LabelModoTeste->setAlignment(Qt::AlignCenter);
  C.LabelModoTeste->hide();

  C.LabelAviso = NovoLabel(C.PainelDigitos, "LabelAviso");
  C.LabelAviso->setAlignment(Qt::AlignCenter);
  FonteLabel(C.LabelAviso, 32, false);
  CorTextoLabel(C.LabelAviso, kMarrom);
  C.LabelAviso->hide();

  C.LabelEleitor = NovoLabel(C.PainelTela, "LabelEleitor");
  FonteLabel(C.LabelEleitor, 16, true);
  CorTextoLabel(C.LabelEleitor, RGBToColor(0, 0, 128));
  C.LabelEleitor->hide();

  LabelNumero = NovoLabel(C.PainelTela, "LabelNumero", QStringLiteral("Número:"));
  FonteLabel(LabelNumero, LabelNumero->font().pointSize() > 0 ? LabelNumero->font().pointSize() : 9, true);
  LabelNumero->hide();

  LayoutRodape();
  GarantirTeclado();
  AjustarLayout();
}

TFrameVotoClassico::~TFrameVotoClassico() = default;

TColor TFrameVotoClassico::CorTeclado() const { return EscurecerCor20(EscurecerCor20(CorDoWidget(this))); }

TBotaoCedula* TFrameVotoClassico::Tecla(const QString& legenda) const {
  for (TBotaoCedula* b : FTeclas)
    if (b->text() == legenda) return b;
  return nullptr;
}

// ---- Input ------------------------------------------------------------------------------------------

void TFrameVotoClassico::ProcessarTecla(QChar ch) {
  // While a confirmation waits in the queue the ballot takes nothing more.
  if (FConfirmando) return;
  const ushort u = ch.unicode();
  if (u == 13) {
    ConfirmarVoto();
    return;
  }
  if (ch == QLatin1Char(' ') || ch == QLatin1Char('*')) {
    if (FNumeroDigitado.isEmpty()) EscolherBranco();
    return;
  }
  if (u == 8 || ch == QLatin1Char('-')) {
    Corrigir();
    return;
  }
  if (u < '0' || u > '9') return;
  // A blank vote takes no digits until it is corrected: no candidate is shown or spoken for it.
  if (FBranco) return;
  if (FNumeroDigitado.size() >= FQtdDigitos) return;
  FNumeroDigitado += ch;
  AtualizarCaixas();
  if (FNumeroDigitado.size() == FQtdDigitos) {
    if (!NumeroAceito(FNumeroDigitado)) {
      MostrarLinhaRecusa(C.LabelMensagem, QStringLiteral("Número já escolhido neste cargo. Escolha outro."),
                         kPontosRecusa);
      PosicionarRecusa();
      FNumeroDigitado.clear();
      AtualizarCaixas();
      return;
    }
    C.LabelMensagem->hide();
    ExibirResultadoNumero();
  }
  if (OnDigito) OnDigito(this, ch);
}

void TFrameVotoClassico::EscolherBranco() {
  if (FConfirmando || !FNumeroDigitado.isEmpty()) return;
  FBranco = true;
  FNumeroDigitado.clear();
  AtualizarCaixas();
  LimparCandidato();
  MostrarAviso(QStringLiteral("VOTO EM BRANCO"));
  MostrarDicas(true);
  if (OnBranco) OnBranco(this);
  AtualizarCaixas();
}

void TFrameVotoClassico::Corrigir() {
  if (FConfirmando) return;
  FBranco = false;
  FNumeroDigitado.clear();
  LimparCandidato();
  OcultarAviso();
  MostrarDicas(false);
  AtualizarCaixas();
  if (OnCorrige)
    NaFila([this] {
      if (OnCorrige) OnCorrige(this);
    });
}

void TFrameVotoClassico::ConfirmarVoto() {
  if (FConfirmando) return;
  QString numero;
  if (!FBranco) {
    numero = FNumeroDigitado;
    if (numero.size() < FQtdDigitos) return;
  }
  FNumeroConfirmar = numero;
  C.PainelTeclado->setEnabled(false);
  FConfirmando = true;
  NaFila([this] {
    QPointer<TFrameVotoClassico> vivo(this);
    if (OnConfirma) OnConfirma(this, FNumeroConfirmar);
    // Still here and still confirming: the confirmation did not go through (a failed store), so
    // the ballot takes input again and the voter can confirm once more.
    if (vivo && FConfirmando) {
      FConfirmando = false;
      C.PainelTeclado->setEnabled(FDispositivo == 0);
    }
  });
}

void TFrameVotoClassico::BotaoClick(TBotaoCedula* b) {
  const QString t = b->text();
  if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9'))
    ProcessarTecla(t[0]);
  else if (t == QLatin1String("BRANCO"))
    EscolherBranco();
  else if (t == QLatin1String("CORRIGE"))
    Corrigir();
  else if (t == QLatin1String("CONFIRMA"))
    ConfirmarVoto();
}

// ---- Virtual operations -----------------------------------------------------------------------------

void TFrameVotoClassico::SetModoTeste(bool valor) {
  TFrameVotoBase::SetModoTeste(valor);
  AjustarLayout();
}

void TFrameVotoClassico::PrepararEntrada() {
  setEnabled(true);
  FConfirmando = false;
  C.PainelTeclado->setEnabled(FDispositivo == 0);
  for (QObject* o : C.PainelTeclado->children())
    if (o->isWidgetType()) static_cast<QWidget*>(o)->setEnabled(true);
}

void TFrameVotoClassico::LimparEntrada() {
  FBranco = false;
  LimparCandidato();
  C.LabelMensagem->hide();
  FNumeroDigitado.clear();
  AtualizarCaixas();
  FConfirmando = false;
  C.PainelTeclado->setEnabled(FDispositivo == 0);
}

void TFrameVotoClassico::SetQuantidadeDigitos(int n) {
  FBranco = false;
  TFrameVotoBase::SetQuantidadeDigitos(n);
  FNumeroDigitado.clear();
  LimparCandidato();
  CriarCaixas(FQtdDigitos);
  AtualizarCaixas();
}

void TFrameVotoClassico::SetDispositivo(int d) {
  TFrameVotoBase::SetDispositivo(d);
  C.PainelTeclado->setVisible(d == 0);
  if (d != 0) LiberarTeclado();
  AjustarLayout();
  if (d == 0) GarantirTeclado();
  AtualizarCaixas();
}

void TFrameVotoClassico::SetTituloCargo(const QString& titulo, int voto, int total) {
  if (total < 2)
    FTitulo = titulo;
  else
    FTitulo = QStringLiteral("%1 | Voto %2 de %3").arg(titulo).arg(std::max(voto, 1)).arg(total);
  C.LabelTitulo->setText(FTitulo);
  AjustarLayout();
}

void TFrameVotoClassico::SetEleitor(const QString& nome) {
  FNomeEleitor = nome.trimmed();
  if (!FNomeEleitor.isEmpty()) {
    C.LabelEleitor->setText(QStringLiteral("Eleitor: ") + FNomeEleitor);
    C.LabelEleitor->show();
  } else {
    C.LabelEleitor->clear();
    C.LabelEleitor->hide();
  }
  AjustarLayout();
}

// ---- What the number shows ----------------------------------------------------------------------------

void TFrameVotoClassico::ExibirResultadoNumero() {
  for (int i = 0; i < static_cast<int>(FConcorrentes.size()); ++i)
    if (FConcorrentes[i].numero == FNumeroDigitado) {
      MostrarCandidato(i);
      return;
    }
  MostrarNulo();
}

void TFrameVotoClassico::MostrarCandidato(int i) {
  const TConcorrenteInfo& c = FConcorrentes[i];
  FNome = c.nome;
  FLegenda = c.legenda;
  C.LabelNome->setText(c.nome);
  C.LabelLegenda->setText(c.legenda);
  C.LabelNome->show();
  C.LabelNome->raise();
  C.LabelLegenda->show();
  C.LabelLegenda->raise();
  C.ImagemFoto->Limpar();
  // An unreadable photo shows as no photo; the number, the hints and the events go on.
  if (!c.foto.isEmpty()) C.ImagemFoto->SetImagem(LerFotoCandidato(c.foto, QSize(400, 225)));
  MostrarDicas(true);
  AjustarLayout();
}

void TFrameVotoClassico::MostrarNulo() {
  C.LabelNome->hide();
  C.LabelLegenda->hide();
  C.ImagemFoto->Limpar();
  MostrarAviso(QStringLiteral("VOTO NULO"));
  MostrarDicas(true);
}

void TFrameVotoClassico::LimparCandidato() {
  C.ImagemFoto->Limpar();
  C.LabelNome->hide();
  C.LabelLegenda->hide();
  OcultarAviso();
  MostrarDicas(false);
}

void TFrameVotoClassico::MostrarAviso(const QString& texto) {
  C.LabelAviso->setText(texto);
  CorTextoLabel(C.LabelAviso, kMarrom);
  AjustarFonteAviso();
  C.LabelAviso->show();
  C.LabelAviso->raise();
  for (TFormaCedula* cx : FCaixas) cx->hide();
  for (QLabel* l : FTextosCaixas) l->hide();
}

void TFrameVotoClassico::OcultarAviso() {
  C.LabelAviso->hide();
  for (TFormaCedula* cx : FCaixas) cx->show();
  for (QLabel* l : FTextosCaixas) l->show();
}

// The notice takes the digit row's place; at 32 points "VOTO EM BRANCO" is wider than the row of a
// 1024-pixel screen (and taller than the row of a short one), so the size comes down until the whole
// text shows.
void TFrameVotoClassico::AjustarFonteAviso() {
  QLabel* l = C.LabelAviso;
  l->setGeometry(0, 0, C.PainelDigitos->width(), C.PainelDigitos->height());
  QFont f = l->font();
  f.setPointSize(32);
  const int livre = std::max(l->width() - 8, 1);
  // The text's height as the label draws it: a line of the font is taller than its height.
  auto cabe = [&] {
    const QFontMetrics fm(f);
    const int alto = fm.boundingRect(QRect(0, 0, livre, 100000), Qt::AlignLeft | Qt::AlignTop, l->text()).height();
    return fm.horizontalAdvance(l->text()) <= livre && std::max(alto, fm.height()) <= l->height();
  };
  while (f.pointSize() > 12 && !cabe()) f.setPointSize(f.pointSize() - 1);
  l->setFont(f);
}

// ---- Digit boxes ------------------------------------------------------------------------------------

void TFrameVotoClassico::CriarCaixas(int n) {
  qDeleteAll(FTextosCaixas);
  qDeleteAll(FCaixas);
  FTextosCaixas.clear();
  FCaixas.clear();
  if (n <= 0) return;
  const bool aviso = Visivel(C.LabelAviso);
  for (int i = 0; i < n; ++i) {
    auto* cx = new TFormaCedula(C.PainelDigitos);
    cx->setObjectName(QStringLiteral("Caixa%1").arg(i + 1));
    cx->SetCaneta(kCinzaCaixa, 3);
    auto* l = NovoLabel(C.PainelDigitos, "TextoCaixa");
    l->setObjectName(QStringLiteral("TextoCaixa%1").arg(i + 1));
    l->setAlignment(Qt::AlignCenter);
    FonteLabel(l, 48, true);
    cx->setVisible(!aviso);
    l->setVisible(!aviso);
    FCaixas.push_back(cx);
    FTextosCaixas.push_back(l);
  }
  PosicionarCaixas();
}

// The boxes follow the digit panel whenever it moves or changes size.
void TFrameVotoClassico::PosicionarCaixas() {
  const int n = FCaixas.size();
  if (n == 0) return;
  const int cw = C.PainelDigitos->width(), ch = C.PainelDigitos->height();
  const int bw = Limitar((cw - (n + 1) * 8) / n, 44, 70);
  const int linha = (n + 1) * 8 + n * bw;
  int left = std::max((cw - linha) / 2, 0) + 8;
  // The boxes are as tall as the row (100 pixels, less on a short screen), their digits in step and,
  // in the narrowest boxes, as small as keeps the widest digit inside the box's pen.
  int pontos = std::max(Arredondar(48.0 * ch / 100.0), 12);
  {
    QFont f = FTextosCaixas[0]->font();
    auto larguraDigito = [&] {
      f.setPointSize(pontos);
      const QFontMetrics fm(f);
      int w = 0;
      for (char d = '0'; d <= '9'; ++d) w = std::max(w, fm.horizontalAdvance(QLatin1Char(d)));
      return w;
    };
    while (pontos > 12 && larguraDigito() > bw - 2 * 3) --pontos;
  }
  for (int i = 0; i < n; ++i) {
    FCaixas[i]->setGeometry(left, 0, bw, ch);
    FTextosCaixas[i]->setGeometry(left, 0, bw, ch);
    if (FTextosCaixas[i]->font().pointSize() != pontos) FonteLabel(FTextosCaixas[i], pontos, true);
    FTextosCaixas[i]->raise();
    left += bw + 8;
  }
  if (Visivel(C.LabelAviso)) AjustarFonteAviso();
}

void TFrameVotoClassico::AtualizarCaixas() {
  for (int i = 0; i < FTextosCaixas.size(); ++i)
    FTextosCaixas[i]->setText(i < FNumeroDigitado.size() ? QString(FNumeroDigitado[i]) : QString());
  if (FNumeroDigitado.size() < FCaixas.size()) {
    if (!C.TimerCursor->isActive()) C.TimerCursor->start();
    for (TFormaCedula* cx : FCaixas) cx->SetCaneta(kCinzaCaixa, 3);
  } else {
    C.TimerCursor->stop();
  }
}

void TFrameVotoClassico::TimerCursorTimer() {
  if (FNumeroDigitado.size() >= FCaixas.size()) {
    C.TimerCursor->stop();
    return;
  }
  FCursorAceso = !FCursorAceso;
  FCaixas[FNumeroDigitado.size()]->SetCaneta(FCursorAceso ? clBlack : kCinzaCaixa, 3);
}

// ---- Layout -----------------------------------------------------------------------------------------

// The refusal line in the border above the ballot, as tall as its text.
void TFrameVotoClassico::PosicionarRecusa() {
  const int h = std::max(24, C.LabelMensagem->sizeHint().height());
  C.LabelMensagem->setGeometry(0, std::max(0, (C.PainelFundo->y() - h) / 2), width(), h);
}

void TFrameVotoClassico::resizeEvent(QResizeEvent* e) {
  TFrameVotoBase::resizeEvent(e);
  AjustarLayout();
  LayoutRodape();
  if (!FConfirmando) GarantirTeclado();
  AtualizarCaixas();
}

// The layout at the title's 24 points. Only where a candidate's name and legenda would then have no
// room above the hints (a title of several lines in the narrow column of a 1024-pixel screen, with the
// test mark and the voter's name above it) the title comes down a point at a time, to 14 at least.
// A screen too short even for that (a 600-pixel monitor leaves the ballot 450) keeps the title at 14:
// the photo gives the texts under it the height they need, and then the lines above the digit row,
// the gaps, the row itself and the hints come down together, 5 % at a time, until every text has its
// own place.
//
// Shorter still (a 1024 x 450 screen leaves the ballot 300 pixels), or with a long title, the test
// mark and the voter's name on a 540-pixel screen, the smallest scale leaves no room under the digit
// row: there the ballot takes its compact arrangement, the photo, the name and the legenda in the
// column right of the title and the digit row, and the title comes down a point at a time to 10.
void TFrameVotoClassico::AjustarLayout() {
  // Not given its size yet (no room inside its border): one pass; its size comes with a resize.
  if (height() <= 48) {
    AjustarLayoutCom(24, 100, TArranjo::Normal);
    return;
  }
  for (int tam = 24; tam >= 14; --tam)
    if (AjustarLayoutCom(tam, 100, TArranjo::Normal)) return;
  for (int escala = 100; escala > kEscalaMinima; escala -= 5)
    if (AjustarLayoutCom(14, escala, TArranjo::FotoNaSobra)) return;
  // At the smallest scale the layout stands where a name and a legenda of one line each keep their
  // places between the digit row and the line over the hints.
  if (AjustarLayoutCom(14, kEscalaMinima, TArranjo::FotoNaSobra) || FTextosTemLugar) return;
  for (int tam = 14; tam > 10; --tam)
    if (AjustarLayoutCom(tam, kEscalaMinima, TArranjo::Compacto)) return;
  AjustarLayoutCom(10, kEscalaMinima, TArranjo::Compacto);
}

int TFrameVotoClassico::Escalar(int v) const { return std::max((v * FEscala + 50) / 100, 1); }

bool TFrameVotoClassico::AjustarLayoutCom(int tamanhoTitulo, int escala, TArranjo arranjo) {
  FEscala = escala;
  const bool fotoNaSobra = arranjo != TArranjo::Normal;
  const int CW = width(), CH = height();
  const int W = std::max(std::min(CW - 48, 1500), 0);
  const int H = std::max(std::min(CH - 48, 720), 0);
  C.PainelFundo->setGeometry((CW - W) / 2, (CH - H) / 2, W, H);
  PosicionarRecusa();
  const int S = std::max((2 * (W - 18)) / 3, 0);
  if (Visivel(C.PainelTeclado)) {
    C.PainelTeclado->setGeometry(0, 0, std::max(W - 18 - S, 0), H);
    C.PainelTela->setGeometry(W - S, 0, S, H);
  } else {
    C.PainelTela->setGeometry((W - S) / 2, 0, S, H);
    C.PainelTeclado->setGeometry(0, 0, 0, 0);
  }
  const int SW = S, SH = H;
  // The hints' line, where the hints stand when shown: the room of everything above it.
  FonteLabel(C.LabelConfirmar, Escalar(24), false);
  FonteLabel(C.LabelCorrigir, Escalar(24), false);
  const int a = C.LabelConfirmar->sizeHint().height(), b = C.LabelCorrigir->sizeHint().height();
  const int linha = std::max(SH - (a + Escalar(8) + b + Escalar(4) + Escalar(8)) - 1, 28);

  int y = Escalar(28);
  if (FModoTeste) {
    FonteLabel(C.LabelModoTeste, Escalar(18), true);
    C.LabelModoTeste->setGeometry(28, y, std::max(SW - 56, 0), C.LabelModoTeste->sizeHint().height());
    C.LabelModoTeste->show();
    C.LabelModoTeste->raise();
    y = Base(C.LabelModoTeste) + Escalar(6);
  } else {
    C.LabelModoTeste->hide();
  }
  if (!FNomeEleitor.isEmpty()) {
    FonteLabel(C.LabelEleitor, Escalar(16), true);
    C.LabelEleitor->setGeometry(28, y, std::max(SW - 56, 0), Escalar(28));
    AjustarTextoNaCaixa(C.LabelEleitor, QStringLiteral("Eleitor: ") + FNomeEleitor, SW - 56, kAlturaLivre,
                        Escalar(16), 10, 1);
    // As tall as its line in the font it took: on a short screen the rule raises the scaled size to
    // its floor.
    C.LabelEleitor->resize(C.LabelEleitor->width(), std::max(Escalar(28), AlturaDesenhada(C.LabelEleitor)));
    C.LabelEleitor->show();
    y = Base(C.LabelEleitor) + Escalar(6);
  } else {
    C.LabelEleitor->hide();
  }
  FonteLabel(C.LabelVotePara, Escalar(16), true);
  C.LabelVotePara->setGeometry(QRect(QPoint(28, y), C.LabelVotePara->sizeHint()));
  FonteLabel(C.LabelTitulo, tamanhoTitulo, true);
  const int tw = std::max(SW - 456, 100);
  // A word of the title wider than its column (it would go under the photo) brings it down further.
  AjustarTextoNaCaixa(C.LabelTitulo, FTitulo, tw, kAlturaLivre, tamanhoTitulo, 10);
  C.LabelTitulo->setGeometry(28, Base(C.LabelVotePara) + Escalar(12), tw,
                             AlturaTexto(C.LabelTitulo, C.LabelTitulo->text(), tw));

  // The photo; when the digit row at its narrowest boxes does not fit beside it, the photo narrows
  // (16:9, right edge kept) so that every box shows.
  int fotoL = SW - 428, fotoW = 400, fotoH = 225;
  const int n = std::max<int>(FCaixas.size(), 1);
  const int linhaMin = (n + 1) * 8 + n * 44;
  if (fotoL - 56 < linhaMin) {
    fotoL = linhaMin + 56;
    fotoW = std::max(SW - 28 - fotoL, 0);
    fotoH = Arredondar(fotoW * 9.0 / 16.0);
  }
  const int folgaFoto = SH < 720 ? Escalar(20) : 60;
  if (arranjo == TArranjo::Compacto) return ArranjarCompacto(fotoL, linha);
  // Under the photo: a name and a legenda at their smallest, 14 apart and 14 above the line's margin
  // of 14, the name two pixels up into the gap. Their smallest is 24 pixels; where the ballot comes
  // down to make room, one line each at the ballot's scaled 24 points.
  const int minNome = fotoNaSobra ? std::max(AlturaLinha(C.LabelNome, Escalar(24)), 24) : 24;
  const int minLegenda = fotoNaSobra ? std::max(AlturaLinha(C.LabelLegenda, Escalar(24)), 24) : 24;
  const int sobraFoto = linha - 14 - (minNome + 14 + minLegenda + 14) + 2 - folgaFoto - C.LabelTitulo->y();
  if (fotoNaSobra && fotoH > sobraFoto) {
    fotoH = std::max(sobraFoto, 0);
    fotoW = Arredondar(fotoH * 16.0 / 9.0);
    fotoL = SW - 28 - fotoW;
  }
  C.ImagemFoto->setGeometry(fotoL, C.LabelTitulo->y(), fotoW, fotoH);
  C.ImagemFoto->show();
  const int X = fotoL - 28;
  C.PainelDigitos->setGeometry(28, Base(C.LabelTitulo) + Escalar(30), std::max(X - 28, 0), Escalar(100));
  PosicionarCaixas();
  PosicionarDicas();

  const int B = Visivel(C.LinhaSeparadora) ? C.LinhaSeparadora->y() - 14 : SH - 28;
  const int y2 = std::max(Base(C.ImagemFoto) + folgaFoto, Base(C.PainelDigitos));
  // The name stands below the photo: it takes the column's width up to its right margin.
  const int NW = std::max(SW - 28 - 48, 80);
  // The name leaves the legenda its smallest height (with 14 above and below) above the hints.
  const int NH = std::max(B - y2 - 28 - (FLegenda.isEmpty() ? 0 : minLegenda - 2), 24);
  AjustarTextoNaCaixa(C.LabelNome, FNome, NW, NH, 24, 10);
  // Two pixels up into the gap under the photo, never into the digit row.
  const int topoNome = std::max(y2 - 2, Base(C.PainelDigitos));
  C.LabelNome->setGeometry(48, topoNome, NW, Limitar(AlturaTexto(C.LabelNome, C.LabelNome->text(), NW), 24, NH));
  // The legenda stands below the name, so below the photo too: the column's width is its own.
  const int LW = std::max(SW - 28 - 78, 80);
  const int LH = std::max(B - (Base(C.LabelNome) + 14) - 14, 24);
  // The voter confirms the name: where it came down to fit, the legenda under it takes its size at most.
  const int tamanhoLegenda = FNome.trimmed().isEmpty() ? 24 : std::min(24, C.LabelNome->font().pointSize());
  AjustarTextoNaCaixa(C.LabelLegenda, FLegenda, LW, LH, tamanhoLegenda, std::min(10, tamanhoLegenda));
  C.LabelLegenda->setGeometry(78, Base(C.LabelNome) + 14, LW,
                              Limitar(AlturaTexto(C.LabelLegenda, C.LabelLegenda->text(), LW), 24, LH));
  PosicionarDicas();
  LayoutRodape();
  // The name and the legenda in their least boxes (24 pixels, 14 apart) between the digit row and the
  // line over the hints: then no box reaches that line, whatever the candidate.
  FTextosTemLugar = topoNome + 24 + 14 + 24 <= linha;
  // Room, with the hints shown, for a name and a legenda at their smallest; it does not depend on the
  // candidate, so the row never moves as a number is completed.
  if (fotoNaSobra && fotoH < kAlturaFotoMinima) return false;
  return topoNome + minNome + 14 + minLegenda + 14 <= linha - 14;
}

// The compact arrangement: the title's column and the digit row under it on the left, as in the others;
// the photo, the name and the legenda in the column right of them, from the title's top down to the
// line over the hints. The photo takes at most half of that column and gives up room while the name
// and the legenda do not fit it whole at their smallest size, and goes away below its least height.
// True when the digit row stands clear of the line over the hints and the column holds a name and a
// legenda of one line each at their smallest; neither depends on the candidate.
bool TFrameVotoClassico::ArranjarCompacto(int colunaX, int linha) {
  const int SW = C.PainelTela->width();
  const int topo = C.LabelTitulo->y();
  const int margem = Escalar(14), folga = Escalar(8);
  C.PainelDigitos->setGeometry(28, Base(C.LabelTitulo) + Escalar(30), std::max(colunaX - 56, 0), Escalar(100));
  PosicionarCaixas();
  PosicionarDicas();

  const int B = linha - margem;
  const int CW = std::max(SW - 28 - colunaX, 80);
  const int linhaNome = AlturaLinha(C.LabelNome, 10), linhaLegenda = AlturaLinha(C.LabelLegenda, 10);
  // The photo: half the column's height at most, 16:9 within its width, no larger than on a tall screen.
  const int altoFoto = std::min({(B - topo) / 2, Arredondar(CW * 9.0 / 16.0), 225});
  auto arranjar = [&](int alto) {
    const int y = alto > 0 ? topo + alto + folga : topo;
    // The name leaves the legenda one line at its smallest.
    const int NH = std::max(B - y - (FLegenda.isEmpty() ? 0 : folga + linhaLegenda), linhaNome);
    AjustarTextoNaCaixa(C.LabelNome, FNome, CW, NH, 24, 10);
    C.LabelNome->setGeometry(colunaX, y, CW, std::min(AlturaTexto(C.LabelNome, C.LabelNome->text(), CW), NH));
    const int yl = Base(C.LabelNome) + folga;
    const int LH = std::max(B - yl, linhaLegenda);
    const int tamanhoLegenda = FNome.trimmed().isEmpty() ? 24 : std::min(24, C.LabelNome->font().pointSize());
    AjustarTextoNaCaixa(C.LabelLegenda, FLegenda, CW, LH, tamanhoLegenda, std::min(10, tamanhoLegenda));
    C.LabelLegenda->setGeometry(colunaX, yl, CW, std::min(AlturaTexto(C.LabelLegenda, C.LabelLegenda->text(), CW), LH));
    return CabeInteiro(C.LabelNome, FNome, CW, NH) && CabeInteiro(C.LabelLegenda, FLegenda, CW, LH);
  };
  int alto = altoFoto < kAlturaFotoMinima ? 0 : altoFoto;
  while (!arranjar(alto) && alto > 0) {
    alto -= 8;
    if (alto < kAlturaFotoMinima) alto = 0;
  }
  C.ImagemFoto->setGeometry(colunaX, topo, Arredondar(alto * 16.0 / 9.0), alto);
  C.ImagemFoto->setVisible(alto > 0);
  PosicionarDicas();
  LayoutRodape();
  FTextosTemLugar = Base(C.PainelDigitos) <= B && topo + linhaNome + folga + linhaLegenda <= B;
  return FTextosTemLugar;
}

void TFrameVotoClassico::PosicionarDicas() {
  const bool conf = Visivel(C.LabelConfirmar), corr = Visivel(C.LabelCorrigir);
  if (!conf && !corr) {
    C.LinhaSeparadora->hide();
    return;
  }
  C.LabelConfirmar->adjustSize();
  C.LabelCorrigir->adjustSize();
  const int SW = C.PainelTela->width(), SH = C.PainelTela->height();
  const int a = conf ? C.LabelConfirmar->height() : 0;
  const int b = corr ? C.LabelCorrigir->height() : 0;
  const int bloco = a + Escalar(8) + b + (b > 0 ? Escalar(4) : 0) + Escalar(8);
  C.LinhaSeparadora->setGeometry(20, std::max(SH - bloco - 1, 28), std::max(SW - 40, 20), 1);
  C.LinhaSeparadora->show();
  int y = C.LinhaSeparadora->y() + Escalar(8);
  if (conf) {
    C.LabelConfirmar->move(28, y);
    y += a + Escalar(4);
  }
  if (corr) C.LabelCorrigir->move(28, y);
}

void TFrameVotoClassico::MostrarDicas(bool v) {
  C.LabelConfirmar->setVisible(v);
  C.LabelCorrigir->setVisible(v);
  C.LinhaSeparadora->setVisible(v);
  PosicionarDicas();
}

void TFrameVotoClassico::LayoutRodape() {
  if (!Visivel(C.PainelTeclado)) {
    C.PainelRodape->hide();
    return;
  }
  const int KW = C.PainelTeclado->width(), KH = C.PainelTeclado->height();
  if (KW <= 0) return;
  const bool compacto = TecladoCompacto();
  const int BH = compacto ? kAlturaRodapeCompacto : AlturaRodape(KH);
  C.PainelRodape->setGeometry(0, KH - BH, KW, BH);
  C.PainelRodape->show();
  const int L = Limitar(Arredondar((BH - 16) * 2.0 / 3.0), 32, 64);
  const int TL = std::max(KW - L - 36, 80);
  C.LabelRodape->setWordWrap(false);
  const QFontMetrics fm(C.LabelRodape->font());
  int natural = 0;
  for (const QString& linha : kRodape.split(QLatin1Char('\n'))) natural = std::max(natural, fm.horizontalAdvance(linha));
  const int lw = std::min(natural, TL);
  C.LabelRodape->setWordWrap(true);
  C.LabelRodape->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const int G = L + 12 + lw;
  C.ImagemLogo->setGeometry((KW - G) / 2, (BH - L) / 2, L, L);
  if (compacto) {
    // The thin band: the two lines as tall as they are drawn, in its middle.
    const int th = fm.boundingRect(QRect(0, 0, std::max(lw, 1), 1000), Qt::AlignLeft | Qt::TextWordWrap, kRodape).height();
    C.LabelRodape->setGeometry(Direita(C.ImagemLogo) + 12, std::max((BH - th) / 2, 0), lw, std::min(th, BH));
  } else {
    C.LabelRodape->setGeometry(Direita(C.ImagemLogo) + 12, 24, lw, BH - 12);
  }
}

// The keys at their smallest (40 pixels) 12 below the keypad's top would reach into its band: the
// keypad is too short for its usual arrangement.
bool TFrameVotoClassico::TecladoCompacto() const {
  const int KH = C.PainelTeclado->height();
  return KH > 0 && KH - AlturaRodape(KH) < 12 + AlturaTeclas(kTeclaMinima);
}

// ---- Keypad -----------------------------------------------------------------------------------------

void TFrameVotoClassico::GarantirTeclado() {
  if (!Visivel(C.PainelTeclado)) return;
  // Without a size yet there is nothing to place: the next change of size builds it.
  if (C.PainelTeclado->width() <= 0 || C.PainelTeclado->height() <= 0) return;
  ConstruirTeclado();
}

void TFrameVotoClassico::LiberarTeclado() {
  for (TBotaoCedula* b : FTeclas) {
    b->hide();
    b->deleteLater();  // a key may be freed from inside its own click
  }
  FTeclas.clear();
}

void TFrameVotoClassico::AjustarFonteBotao(TBotaoCedula* b, double proporcao, int margemInterna) {
  int altura = std::max(Arredondar(proporcao * b->height()), 12);
  const int m = std::max(Arredondar(0.08 * b->width()), 6);
  const int livre = std::max(b->width() - 2 * (margemInterna + m), 8);
  QFont f = b->font();
  f.setPixelSize(altura);
  while (altura > 12 && QFontMetrics(f).horizontalAdvance(b->text()) > livre) f.setPixelSize(--altura);
  b->setFont(f);
}

void TFrameVotoClassico::ConstruirTeclado() {
  QWidget* P = C.PainelTeclado;
  PintarFundo(P, CorTeclado());
  LayoutRodape();
  const int KW = P->width(), KH = P->height();
  const int banda = Visivel(C.PainelRodape) ? C.PainelRodape->height() : 0;

  int K = 0, gap6 = 0, KH1 = 0, HB = 0, HC = 0, HF = 0;
  auto medidas = [&] {
    gap6 = std::max(K / 6, 6);
    KH1 = std::max(K - gap6, 28);
    HB = std::max(KH1 + std::max(K / 10, 6), 48);
    HC = std::max(KH1, 42);
    HF = std::max(KH1 + std::max(K / 4, 16), 56);
  };
  K = Limitar((KW - 56) / 3, kTeclaMinima, 108);
  medidas();
  while (AlturaTeclas(K) > KH - banda - 24 && K > kTeclaMinima) {
    K -= 2;
    medidas();
  }
  // The gap between rows.
  int G = 16;
  if (TecladoCompacto()) {
    // Too short for the keys at their smallest: the keys take the panel's width, and the rows what the
    // thin band leaves, 8 apart and 8 from the top and from the band; the action keys a little taller.
    G = 8;
    K = Limitar((KW - 56) / 3, kTeclaMinima, 108);
    KH1 = std::max(std::min(K - std::max(K / 6, 6), (KH - banda - 16 - 4 * G - 12) / 5), 20);
    HB = KH1 + 6;
    HC = KH1;
    HF = KH1 + 12;
  }
  const int DW = 3 * K + 32;
  int AK = (KW - 44) / 3;
  if (AK < 128 && KW >= 416) AK = 128;
  const int AW = 3 * AK + 32;
  const int GW = std::max(DW, AW);
  const int GH = 4 * KH1 + 4 * G + HF;
  const int X0 = (KW - GW) / 2;
  const int Y0 = std::max((KH - banda - GH) / 2, G == 16 ? 12 : 8);
  const int XD = X0 + (GW - DW) / 2;
  const int XA = X0 + (GW - AW) / 2;
  const int R[5] = {Y0, Y0 + (KH1 + G), Y0 + 2 * (KH1 + G), Y0 + 3 * (KH1 + G), Y0 + 4 * (KH1 + G)};
  const int BOT = R[4] + HF;

  if (FTeclas.isEmpty()) {
    const QStringList legendas = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "BRANCO", "CORRIGE", "CONFIRMA"};
    for (const QString& t : legendas) {
      auto* b = new TBotaoCedula(t, P);
      b->setObjectName(t.size() == 1 ? QStringLiteral("Tecla") + t : QStringLiteral("Tecla") + t.at(0) + t.mid(1).toLower());
      connect(b, &QAbstractButton::clicked, this, [this, b] { BotaoClick(b); });
      FTeclas.push_back(b);
    }
  }
  const int margem = std::max(Arredondar(0.1 * AK), 10);
  for (TBotaoCedula* b : FTeclas) {
    const QString t = b->text();
    if (t.size() == 1) {
      const int d = t[0].unicode() - '0';
      TAparenciaTecla a = AparenciaDigito();
      if (d == 0) {
        b->setGeometry(XD + K + 16, R[3], K, KH1);
        a.arredondamento = 6;
      } else {
        b->setGeometry(XD + ((d - 1) % 3) * (K + 16), R[(d - 1) / 3], K, KH1);
      }
      b->SetAparencia(a);
      AjustarFonteBotao(b, 0.38, 6);
    } else if (t == QLatin1String("BRANCO")) {
      b->setGeometry(XA, BOT - HB, AK, HB);
      b->SetAparencia(AparenciaBranco());
      AjustarFonteBotao(b, 0.30, margem);
    } else if (t == QLatin1String("CORRIGE")) {
      b->setGeometry(XA + AK + 16, BOT - HC, AK, HC);
      b->SetAparencia(AparenciaCor(CorAmbarEscura, clBlack));
      AjustarFonteBotao(b, 0.30, margem);
    } else {
      b->setGeometry(XA + 2 * (AK + 16), R[4], AK, HF);
      b->SetAparencia(AparenciaCor(CorPrimariaEscura, clWhite));
      AjustarFonteBotao(b, 0.25, margem);
    }
    b->show();
  }
  LayoutRodape();
  C.PainelRodape->raise();
}
