/*
 * Builds the controls a ballot is made of: keys that paint a three-state look themselves,
 * outlines, proportionally scaled pictures, and panels that pass clicks, keys and focus to
 * callbacks. AjustarTextoNaCaixa fits a caption into a box by shrinking the label's font, then
 * breaking an overlong word, then cutting the text with "…". It measures through AlturaTexto,
 * which reads the label's own font, so the label's font and the measured font are changed
 * together. Card sounds go through one process-wide ISonsCedula, the booth's voice unless
 * DefinirSonsCedula set another.
 */
#include "booth/janelas/ucedula_controles.h"

#include <QBuffer>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <utility>
#include <vector>

#include "core/upalavras.h"

namespace {

// Each channel moves two thirds of the way toward 160: a channel of 0 becomes 106 and one of 255
// becomes 191, so a disabled colour keeps its hue but reads faded.
QColor Desbotada(TColor c) {
  const QColor q = CorParaQColor(c);
  return QColor((q.red() + 2 * 160) / 3, (q.green() + 2 * 160) / 3, (q.blue() + 2 * 160) / 3);
}

}  // namespace

int Arredondar(double x) { return static_cast<int>(std::nearbyint(x)); }

TColor CorDoWidget(const QWidget* w) {
  if (!w) return clWhite;
  return QColorParaCor(w->palette().color(w->backgroundRole()));
}

// ---- Text from the data in a fixed box ------------------------------------------------------------

int AlturaTexto(const QLabel* label, const QString& texto, int largura) {
  // The floor of one "Mg" line plus 6 gives an empty text the height of one line; the 100000-tall
  // box lets the wrap run unclipped, and the width is kept at least 1.
  const QFontMetrics fm(label->font());
  const int minimo = fm.boundingRect(QStringLiteral("Mg")).height() + 6;
  const QRect r = fm.boundingRect(QRect(0, 0, std::max(largura, 1), 100000), Qt::TextWordWrap | Qt::AlignLeft, texto);
  return std::max(r.height() + 6, minimo);
}

void AjustarTextoNaCaixa(QLabel* label, const QString& texto, int largura, int maxAltura, int inicio, int minimo,
                         int maxLinhas, bool partirPalavras) {
  // The caption is set before anything else, so a box not laid out yet still shows the whole text
  // in the label's current font.
  label->setText(texto);
  if (largura <= 0) return;  // a box not laid out yet
  const QStringList palavras = PalavrasDoTexto(texto);
  // The lines of the text at the font's size, the blanks between the words of a line kept as they are
  // (the label shows them); inicios gets where each line starts in the text.
  QList<qsizetype> inicios;
  // Each call refills inicios; the cut at the end calls it again with the final metrics so inicios
  // matches the lines it keeps.
  const auto linhasCom = [&](const QFontMetrics& fm) {
    return QuebrarEntrePalavras(
        texto, [&](const QString& l) { return fm.horizontalAdvance(l) <= largura; }, true, &inicios);
  };
  QFont f = label->font();
  // A start below minimo is raised to it, so the shrinking loop then does not run.
  int tam = std::max(inicio, minimo);
  f.setPointSize(tam);
  label->setFont(f);
  // A word is never broken (it would be cut): it must fit the width by itself.
  auto cabe = [&] {
    const QFontMetrics fm(f);
    for (const QString& p : palavras)
      if (fm.horizontalAdvance(p) > largura) return false;
    if (maxLinhas > 0 && static_cast<int>(linhasCom(fm).size()) > maxLinhas) return false;
    return maxAltura >= kAlturaLivre || AlturaTexto(label, texto, largura) <= maxAltura;
  };
  // One point at a time: from 20 down to a minimo of 12 it tries at most nine sizes and stops at
  // the first that fits.
  while (!cabe() && tam > minimo) {
    f.setPointSize(--tam);
    label->setFont(f);
  }
  // Past this point the text does not fit even at the smallest size.
  if (cabe()) return;
  const QFontMetrics fm(f);
  const auto cabeNaLargura = [&](const QString& l) { return fm.horizontalAdvance(l) <= largura; };
  // The pieces are joined with newlines so the label wraps exactly there; the result is kept only
  // if both the line count and the height fit, otherwise the text is cut below.
  if (partirPalavras) {
    // At the smallest size a word too wide for the box is broken rather than cut: the caption holds the
    // lines as they are.
    const QStringList partidas = QuebrarPartindoPalavras(texto, cabeNaLargura, true);
    const QString emLinhas = partidas.join(QLatin1Char('\n'));
    if ((maxLinhas <= 0 || static_cast<int>(partidas.size()) <= maxLinhas) &&
        (maxAltura >= kAlturaLivre || AlturaTexto(label, emLinhas, largura) <= maxAltura)) {
      label->setText(emLinhas);
      return;
    }
  }
  // At the smallest size: as many lines as the box takes, the rest of the text cut with "…" on the
  // last of them.
  const QStringList linhas = linhasCom(fm);
  if (linhas.empty()) return;
  const int total = static_cast<int>(linhas.size());
  // n grows while one more line still fits maxLinhas and maxAltura: with maxLinhas 3 and five
  // lines it stops at 3; with neither bound it reaches every line.
  int n = 1;
  while (n < total && (maxLinhas <= 0 || n < maxLinhas)) {
    const QString primeiras = linhas.mid(0, n + 1).join(QLatin1Char('\n'));
    if (maxAltura < kAlturaLivre && AlturaTexto(label, primeiras, largura) > maxAltura) break;
    ++n;
  }
  // A line wider than the box (one overlong word) ends the shown text there, so the ellipsis falls
  // on it.
  for (int i = 0; i < n; ++i)
    if (fm.horizontalAdvance(linhas[i]) > largura) {
      n = i + 1;
      break;
    }
  QStringList mostradas = linhas.mid(0, n - 1);
  // The last line is elided from the rest of the text where line n starts, not from that line
  // alone, so the "…" stands for everything left out.
  QString ultima = fm.elidedText(texto.mid(inicios[n - 1]).trimmed(), Qt::ElideRight, largura);
  // elidedText can leave the blank between the last word and "…"; removing the character before
  // "…" drops it.
  if (ultima.endsWith(QStringLiteral(" …"))) ultima.remove(ultima.size() - 2, 1);  // "…" right after the word
  mostradas << ultima;
  label->setText(mostradas.join(QLatin1Char('\n')));
}

// ---- TBotaoCedula ---------------------------------------------------------------------------------

TBotaoCedula::TBotaoCedula(const QString& texto, QWidget* pai) : QAbstractButton(pai) {
  setText(texto);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void TBotaoCedula::SetAparencia(const TAparenciaTecla& a) {
  FAparencia = a;
  update();
}

// Disabled wins over pressed, and pressed over hover.
int TBotaoCedula::EstadoAtual() const {
  if (!isEnabled()) return 0;
  if (isDown()) return 2;
  return underMouse() ? 1 : 0;
}

// The hover look depends on underMouse, so entering and leaving must repaint.
void TBotaoCedula::enterEvent(QEnterEvent* e) {
  QAbstractButton::enterEvent(e);
  update();
}

void TBotaoCedula::leaveEvent(QEvent* e) {
  QAbstractButton::leaveEvent(e);
  update();
}

QFont TBotaoCedula::FonteDesenhada() const {
  const int estado = EstadoAtual();
  const TEstadoTecla& s = estado == 2 ? FAparencia.pressionado : estado == 1 ? FAparencia.hover : FAparencia.normal;
  QFont f = font();
  f.setBold(s.negrito);
  // No shrinking without a margin, or when the font has no point size (sized in pixels).
  if (FMargemTexto <= 0 || f.pointSize() <= 0) return f;
  // A 120-pixel key with a 2-pixel border and an 8-pixel margin leaves 100 pixels; the font stops
  // shrinking at 8 points even if the caption is still wider.
  const int livre = width() - 2 * (std::max(FAparencia.larguraBorda, 0) + FMargemTexto);
  while (f.pointSize() > 8 && QFontMetrics(f).horizontalAdvance(text()) > livre) f.setPointSize(f.pointSize() - 1);
  return f;
}

void TBotaoCedula::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, FAparencia.arredondamento > 0);
  const int estado = EstadoAtual();
  const TEstadoTecla& s = estado == 2 ? FAparencia.pressionado : estado == 1 ? FAparencia.hover : FAparencia.normal;
  const int bw = std::max(FAparencia.larguraBorda, 0);
  // Inset by half the pen so the whole stroke stays inside the widget.
  const QRectF r = QRectF(rect()).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
  QPen caneta(isEnabled() ? CorParaQColor(s.borda) : Desbotada(s.borda), bw);
  caneta.setJoinStyle(Qt::MiterJoin);
  p.setPen(bw > 0 ? caneta : QPen(Qt::NoPen));
  p.setBrush(CorParaQColor(s.fundo));
  // The radius is capped at half the shorter side, so opposite corners never overlap.
  const qreal raio = std::min<qreal>(FAparencia.arredondamento, std::min(r.width(), r.height()) / 2);
  if (raio > 0)
    p.drawRoundedRect(r, raio, raio);
  else
    p.drawRect(r);
  p.setFont(FonteDesenhada());
  p.setPen(isEnabled() ? CorParaQColor(s.fonte) : Desbotada(s.fonte));
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ---- TFormaCedula ---------------------------------------------------------------------------------

TFormaCedula::TFormaCedula(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TFormaCedula::SetCaneta(TColor cor, int largura) {
  // Unchanged pen: no repaint.
  if (cor == FCor && largura == FLargura) return;
  FCor = cor;
  FLargura = largura;
  update();
}

void TFormaCedula::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // At one pixel tall a stroked rectangle has no room, so the strip is filled as a line.
  if (height() <= 1) {
    p.fillRect(rect(), CorParaQColor(FCor));
    return;
  }
  const int w = std::max(FLargura, 1);
  QPen caneta(CorParaQColor(FCor), w);
  caneta.setJoinStyle(Qt::MiterJoin);
  p.setPen(caneta);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
}

// ---- TImagemCedula --------------------------------------------------------------------------------

TImagemCedula::TImagemCedula(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TImagemCedula::SetImagem(const QImage& img) {
  FImagem = img;
  update();
}

void TImagemCedula::Limpar() {
  if (FImagem.isNull()) return;
  FImagem = QImage();
  update();
}

QRect TImagemCedula::AreaDesenho() const {
  if (FImagem.isNull() || width() <= 0 || height() <= 0) return {};
  // A 400×200 picture in a 100×100 control is drawn 100×50, starting 25 pixels down.
  const QSize s = FImagem.size().scaled(size(), Qt::KeepAspectRatio);
  return QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void TImagemCedula::paintEvent(QPaintEvent*) {
  if (FImagem.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(AreaDesenho(), FImagem);
}

QImage LerFotoCandidato(const QByteArray& bytes, const QSize& caixa) {
  if (bytes.isEmpty()) return {};
  // QBuffer takes a modifiable QByteArray pointer, so the bytes are copied first.
  QByteArray copia = bytes;
  QBuffer buf(&copia);
  if (!buf.open(QIODevice::ReadOnly)) return {};
  QImageReader leitor(&buf);
  leitor.setAutoTransform(true);
  const QSize s = leitor.size();
  if (!s.isValid() || s.isEmpty()) return {};
  if (caixa.width() > 0 && caixa.height() > 0 && leitor.supportsOption(QImageIOHandler::ScaledSize)) {
    const QSize desenho = s.scaled(caixa, Qt::KeepAspectRatio);
    // The largest divisor is tried first, rounding up: a 4000×3000 photo drawn 300×225 is read at
    // 500×375 with divisor 8, which still covers the drawn size.
    for (int d : {8, 4, 2}) {
      const int w = (s.width() + d - 1) / d, h = (s.height() + d - 1) / d;
      if (w >= desenho.width() && h >= desenho.height()) {
        leitor.setScaledSize(QSize(w, h));
        break;
      }
    }
  }
  QImage img = leitor.read();
  if (img.isNull() || img.width() < 1 || img.height() < 1) return {};
  return img;
}

// ---- TPainelClicavel ------------------------------------------------------------------------------

TPainelClicavel::TPainelClicavel(QWidget* pai) : QFrame(pai) {
  setFrameShape(QFrame::NoFrame);
}

void TPainelClicavel::SetCorFundo(TColor cor) {
  if (cor == FCor) return;
  FCor = cor;
  update();
}

void TPainelClicavel::paintEvent(QPaintEvent* e) {
  if (FCor != clNone) {
    QPainter p(this);
    p.fillRect(rect(), CorParaQColor(FCor));
  }
  QFrame::paintEvent(e);
}

void TPainelClicavel::mousePressEvent(QMouseEvent* e) {
  // A left press is only remembered; the click is decided on release.
  if (e->button() == Qt::LeftButton) {
    FPressionado = true;
    e->accept();
    return;
  }
  QFrame::mousePressEvent(e);
}

void TPainelClicavel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && FPressionado) {
    FPressionado = false;
    e->accept();
    // The click fires only if the release is inside the panel and the panel is enabled; a release
    // elsewhere just clears the press.
    if (rect().contains(e->position().toPoint()) && isEnabled() && OnClick) OnClick(this);
    return;
  }
  QFrame::mouseReleaseEvent(e);
}

void TPainelClicavel::keyPressEvent(QKeyEvent* e) {
  // Keys the callback leaves go on to QFrame.
  if (OnTecla && OnTecla(this, e->key())) {
    e->accept();
    return;
  }
  QFrame::keyPressEvent(e);
}

void TPainelClicavel::focusInEvent(QFocusEvent* e) {
  QFrame::focusInEvent(e);
  if (OnFoco) OnFoco(this, true);
}

void TPainelClicavel::focusOutEvent(QFocusEvent* e) {
  QFrame::focusOutEvent(e);
  if (OnFoco) OnFoco(this, false);
}

// ---- Sounds ---------------------------------------------------------------------------------------

namespace {

class TSonsDaUrna : public ISonsCedula {
 public:
  void PararSom() override { ::PararSom(); }
  void FalarNumero(int numero, bool enfileirar) override { ::FalarNumero(numero, enfileirar); }
  void TocarWavBytes(const QByteArray& bytes, bool enfileirar) override { ::TocarWavBytes(bytes, enfileirar); }
  void TocarSom(TSomUrna som, bool enfileirar) override { ::TocarSom(som, enfileirar); }
};

ISonsCedula* gSons = nullptr;

}  // namespace

ISonsCedula& SonsCedula() {
  // Built on first use and used whenever no other set has been given.
  static TSonsDaUrna padrao;
  return gSons ? *gSons : padrao;
}

// The pointer is stored, not owned: the caller keeps the object alive until it sets nullptr.
void DefinirSonsCedula(ISonsCedula* sons) { gSons = sons; }

void PintarFundo(QWidget* w, TColor cor) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, CorParaQColor(cor));
  w->setPalette(p);
  // Without autofill the palette's Window colour would not be painted behind the widget.
  w->setAutoFillBackground(true);
}

void FonteLabel(QLabel* l, int pontos, bool negrito) {
  QFont f = l->font();
  f.setPointSize(pontos);
  f.setBold(negrito);
  l->setFont(f);
}

QLabel* NovoLabel(QWidget* pai, const char* nome, const QString& texto) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->setTextFormat(Qt::PlainText);
  return l;
}

void MostrarLinhaRecusa(QLabel* l, const QString& texto, int pontos) {
  FonteLabel(l, pontos, true);
  QPalette p = l->palette();
  // The colour is chosen against the parent's background, as the refusal line sits on it.
  p.setColor(QPalette::WindowText, CorParaQColor(CorTextoContraste(CorDoWidget(l->parentWidget()))));
  l->setPalette(p);
  l->setText(texto);
  l->show();
  // Raised so it shows above the siblings drawn over the same area.
  l->raise();
}
