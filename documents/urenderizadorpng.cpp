/*
 * Paints report pages onto a 96-dpi QImage and turns each finished page into a PNG. NovaPagina
 * allocates and fills the image and opens a QPainter on it; the Desenhar methods take millimetre
 * coordinates, convert them with Px and draw; FinalizarPagina adds the footer, closes the painter
 * and hands the encoded page to a folder emission or to GravarArquivoSeguro. That hand-off happens
 * inline, or on a thread pool whose first failure is kept in erro_ and rethrown later. Pictures
 * are decoded once per document, keyed by their SHA-256 hash, until FinalizarDocumento clears the
 * cache.
 */
#include "documents/urenderizadorpng.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFontMetrics>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include "documents/ufontesdocumentos.h"
#include "documents/ugravacao.h"

// Every drawing coordinate passes through here. At 96 dpi, 25.4 mm is 96 pixels.
int TRenderizadorPNG::Px(double mm) { return MmParaPixels(mm, 96); }

TRenderizadorPNG::TRenderizadorPNG() { RegistrarFontesDocumentos(); }

// Waits for queued pages because their tasks use this object's mutex, error slot and semaphore. A
// failure still pending is dropped here, not rethrown.
TRenderizadorPNG::~TRenderizadorPNG() {
  if (pool_) pool_->waitForDone();
  if (painter_ && painter_->isActive()) painter_->end();
}

namespace {
// Runs on pool threads as well. There, the ErroDocumento it raises is caught and stored rather
// than propagated.
QByteArray CodificarPng(const QImage& img, const QString& arquivo) {
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "PNG"))
    throw ErroDocumento(QStringLiteral("Não foi possível gerar a imagem PNG."), arquivo, QString());
  return png;
}
}  // namespace

// Pending pages finish, and any stored failure is raised, before the old pool and semaphore are
// destroyed. With threads at 0 or less both stay null, so FinalizarPagina writes inline. The
// semaphore allows 2 pages per thread: with 3 threads, a seventh page waits in acquire.
void TRenderizadorPNG::DefinirGravacaoEmSegundoPlano(int threads) {
  AguardarGravacoes();
  pool_.reset();
  vagas_.reset();
  if (threads <= 0) return;
  pool_ = std::make_unique<QThreadPool>();
  pool_->setMaxThreadCount(threads);
  vagas_ = std::make_unique<QSemaphore>(2 * threads);
}

// The swap under the mutex clears erro_, so each failure is raised once and a second call finds
// nothing.
void TRenderizadorPNG::LancarErroPendente() {
  std::exception_ptr e;
  {
    QMutexLocker l(&erroMutex_);
    std::swap(e, erro_);
  }
  if (e) std::rethrow_exception(e);
}

// Waiting first means every page handed over has finished, and recorded any failure, before the
// check.
void TRenderizadorPNG::AguardarGravacoes() {
  if (pool_) pool_->waitForDone();
  LancarErroPendente();
}

void TRenderizadorPNG::DefinirRodape(const QString& esquerda, const QString& centro, const QString& direita) {
  rodE_ = esquerda;
  rodC_ = centro;
  rodD_ = direita;
}

// A painter still open is ended without drawing a footer or saving, so its page is never written.
void TRenderizadorPNG::IniciarDocumento() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  imagem_ = QImage();
}

// Page number, total and orientation are ignored; only the size in mm matters.
void TRenderizadorPNG::NovaPagina(double largura, double altura, int, int, int) {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  const int w = Px(largura), h = Px(altura);
  // Sizes that round to zero or negative pixels are rejected before allocating. The isNull check
  // that follows catches a failed allocation.
  if (w <= 0 || h <= 0)
    throw ErroDocumento(QStringLiteral("Não foi possível criar a imagem."), arquivo_,
                        QStringLiteral("tamanho de página inválido"));
  // Premultiplied: the format QPainter blends fastest (the page is opaque, so the pixels are the same).
  imagem_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  if (imagem_.isNull())
    throw ErroDocumento(QStringLiteral("Não foi possível criar a imagem."), arquivo_,
                        QStringLiteral("memória insuficiente"));
  // 96 dpi is 96 / 0.0254 ≈ 3780 dots per metre, stored so the PNG reports its resolution.
  imagem_.setDotsPerMeterX(3780);
  imagem_.setDotsPerMeterY(3780);
  // Monochrome inverts the page: black background with a white default pen, matching the footer's
  // pen.
  imagem_.fill(mono_ ? Qt::black : Qt::white);
  caixas_.clear();
  painter_ = std::make_unique<QPainter>(&imagem_);
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_->setPen(mono_ ? Qt::white : Qt::black);
}

// Returns when no page is open, so a second call saves nothing.
void TRenderizadorPNG::FinalizarPagina() {
  if (!painter_ || !painter_->isActive()) return;
  Rodape();
  painter_->end();
  painter_.reset();
  // The image stays in imagem_ for Imagem(). Without a file name, nothing is written.
  if (arquivo_.isEmpty() || imagem_.isNull()) return;
  TEmissaoEmPasta* emissao = emissao_;
  // The slot is reserved here, on the painting thread, before any background hand-off. The lambda
  // carries the emission and slot by value so it can run on a pool thread.
  const size_t lugar = emissao ? emissao->Reservar(arquivo_) : 0;
  auto gravar = [emissao, lugar](const QString& arquivo, const QByteArray& png) {
    if (emissao)
      emissao->Gravar(lugar, png);
    else
      GravarArquivoSeguro(arquivo, png);
  };
  // Inline path: encoding and writing failures propagate straight to the caller.
  if (!pool_) {
    gravar(arquivo_, CodificarPng(imagem_, arquivo_));
    return;
  }
  LancarErroPendente();  // a page already failed: stop painting more
  // Blocks once 2 × threads pages are pending, which bounds how many page images wait in memory.
  vagas_->acquire();
  // QImage is implicitly shared. The next NovaPagina assigns a new image to imagem_, so this copy
  // keeps the finished pixels.
  const QImage img = imagem_;
  const QString arquivo = arquivo_;
  pool_->start([this, img, arquivo, gravar] {
    try {
      gravar(arquivo, CodificarPng(img, arquivo));
    } catch (...) {
      QMutexLocker l(&erroMutex_);
      // Only the first failure is kept; later ones are discarded.
      if (!erro_) erro_ = std::current_exception();
    }
    // Released after the catch, so a failed page also frees its place.
    vagas_->release();
  });
}

// Does not wait for background writes; AguardarGravacoes does that. Clearing the cache makes the
// next document decode its pictures again.
void TRenderizadorPNG::FinalizarDocumento() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  imagens_.clear();
}

// quebraLinha is ignored: the text is drawn on one line.
void TRenderizadorPNG::DesenharTexto(double x, double y, const QString& texto, const QString& fonte, int tamanho,
                                     bool negrito, bool italico, TColor cor, double largura, bool, int alinhamento) {
  if (!painter_) return;
  QString t = texto;
  // CRLF is replaced first so it becomes one space, not two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  const QFont f = FonteDocumento(FamiliasDaFonte(fonte, FamiliasPng()), tamanho, negrito, italico);
  painter_->setFont(f);
  painter_->setPen(CorParaQColor(ColorToRGB(cor)));
  const QFontMetrics m(f, &imagem_);
  const int tw = m.horizontalAdvance(t);
  const int px = Px(x);
  const int w = largura > 0 ? Px(largura) : 0;
  int left = px;
  // With a width, 1 centres the text in the box and 2 right-aligns it. Example: px 100, w 200, tw
  // 50 centred gives left 175. Without a width, x is the centre or the right edge instead.
  if (w > 0) {
    if (alinhamento == 1)
      left = px + (w - tw) / 2;
    else if (alinhamento == 2)
      left = px + w - tw;
  } else {
    if (alinhamento == 1)
      left = px - tw / 2;
    else if (alinhamento == 2)
      left = px - tw;
  }
  // y is the top of the text, so the baseline sits one ascent below it.
  painter_->drawText(QPointF(left, Px(y) + m.ascent()), t);
  // Records the tight ink box, moved to where the text was drawn.
  if (registrar_) caixas_.push_back({t, m.tightBoundingRect(t).translated(left, Px(y) + m.ascent()), false});
}

void TRenderizadorPNG::DesenharLinha(double x1, double y1, double x2, double y2, double espessura, TColor cor) {
  if (!painter_) return;
  QPen pen(CorParaQColor(ColorToRGB(cor)));
  const int w = Px(espessura);
  // A pen width of 0 would be Qt's cosmetic pen, so thin lines are forced to 1 px.
  pen.setWidth(w <= 0 ? 1 : w);
  painter_->setPen(pen);
  painter_->drawLine(Px(x1), Px(y1), Px(x2), Px(y2));
}

void TRenderizadorPNG::DesenharRetangulo(double x, double y, double largura, double altura, double espessura,
                                         TColor corLinha, TColor corPreenchimento, double raio) {
  if (!painter_) return;
  QPen pen(CorParaQColor(ColorToRGB(corLinha)));
  pen.setWidth(std::max(1, Px(espessura)));
  pen.setJoinStyle(Qt::MiterJoin);
  painter_->setPen(pen);
  // clNone means no fill. The brush is reset afterwards so later shapes are not filled.
  painter_->setBrush(corPreenchimento == clNone ? QBrush(Qt::NoBrush)
                                                : QBrush(CorParaQColor(ColorToRGB(corPreenchimento))));
  const int l = Px(x), t = Px(y);
  // QRect built from two points includes both corners, hence the −1. The rectangle covers exactly
  // Px(x + largura) − Px(x) pixels across.
  const QRect r(QPoint(l, t), QPoint(Px(x + largura) - 1, Px(y + altura) - 1));
  if (raio > 0) {
    const double e = Px(raio) / 2.0;  // the corner ellipse is px(raio) wide and high
    painter_->drawRoundedRect(r, e, e);
  } else {
    painter_->drawRect(r);
  }
  painter_->setBrush(Qt::NoBrush);
}

void TRenderizadorPNG::DesenharImagem(double x, double y, double largura, double altura, const QByteArray& imagem) {
  if (!painter_) return;
  // Hashed on every call; identical bytes are decoded only once per document.
  const QByteArray chave = QCryptographicHash::hash(imagem, QCryptographicHash::Sha256);
  auto it = imagens_.find(chave);
  if (it == imagens_.end()) {
    QImage img;
    if (!img.loadFromData(imagem) || img.isNull())
      throw ErroDocumento(QStringLiteral("Não foi possível carregar uma imagem do documento."), arquivo_,
                          QStringLiteral("a imagem está corrompida ou num formato desconhecido"));
    // Pictures with alpha are converted here once, not on every draw.
    if (img.hasAlphaChannel()) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    it = imagens_.insert(chave, img);
  }
  // Uses the same inclusive box as the rectangles; the picture is stretched to fill it.
  const QRect caixa(QPoint(Px(x), Px(y)), QPoint(Px(x + largura) - 1, Px(y + altura) - 1));
  painter_->drawImage(caixa, *it);
  if (registrar_) caixas_.push_back({QString(), caixa, true});
}

// Draws no code: a grey square frame tamanho mm wide, holding "QR ? " and the first 48 characters
// of texto, 4 px in from its top-left corner.
void TRenderizadorPNG::DesenharQRCode(double x, double y, double tamanho, const QString& texto) {
  if (!painter_) return;
  QPen pen(CorParaQColor(0x808080));
  pen.setWidth(1);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  const int s = Px(tamanho);
  painter_->drawRect(QRect(Px(x), Px(y), s, s));
  const QFont f = FonteDocumento(FamiliasPng(), 10);
  painter_->setFont(f);
  const QFontMetrics m(f, &imagem_);
  painter_->drawText(QPointF(Px(x) + 4, Px(y) + 4 + m.ascent()), QStringLiteral("QR ? ") + texto.left(48));
}

void TRenderizadorPNG::Rodape() {
  // The footer rule sits 12 mm above the bottom edge, with 8 mm margins, and the text starts 3 mm
  // below the rule.
  if (rodE_.isEmpty() && rodC_.isEmpty() && rodD_.isEmpty()) return;
  const int yLine = imagem_.height() - Px(12);
  const int m = Px(8);
  QPen pen(mono_ ? Qt::white : Qt::black);
  pen.setWidth(std::max(1, Px(0.25)));
  painter_->setPen(pen);
  painter_->drawLine(m, yLine, imagem_.width() - m, yLine);
  const QFont f = FonteDocumento(FamiliasPng(), 9);
  painter_->setFont(f);
  const QFontMetrics fm(f, &imagem_);
  const int yText = yLine + Px(3) + fm.ascent();
  QString centro = rodC_;
  // A centre text starting with the marker loses its 9 characters and the surrounding blanks:
  // "@@NOPAG@@ Ata" becomes "Ata".
  if (centro.size() > 8 && centro.startsWith(QStringLiteral("@@NOPAG@@"))) centro = centro.mid(9).trimmed();
  painter_->drawText(QPointF(m, yText), rodE_);
  // The centre text is centred on half the page width; the right text ends at the right margin.
  painter_->drawText(QPointF(imagem_.width() / 2 - fm.horizontalAdvance(centro) / 2, yText), centro);
  painter_->drawText(QPointF(imagem_.width() - m - fm.horizontalAdvance(rodD_), yText), rodD_);
}
