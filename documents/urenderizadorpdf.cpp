#include "documents/urenderizadorpdf.h"

#include <QCryptographicHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "core/usys.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ufontesdocumentos.h"
#include "documents/ugravacao.h"

int MmParaPontos(double mm) { return static_cast<int>(ArredondarMeioPar(mm * 72.0 / 25.4)); }

namespace {

QString EscaparXml(const QString& s) {
  QString limpo;
  limpo.reserve(s.size());
  for (const QChar c : s)
    if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) limpo += c;
  return limpo.toHtmlEscaped();
}

QPageLayout LayoutDaPagina(int larguraPt, int alturaPt) {
  const QPageSize tamanho(QSizeF(larguraPt, alturaPt), QPageSize::Point, QString(), QPageSize::ExactMatch);
  return QPageLayout(tamanho, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

}  // namespace

QByteArray XmpDoDocumento(const QString& titulo, const QString& autor, const QString& assunto,
                          const QString& palavrasChave) {
  QString x;
  x += QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n");
  x += QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n");
  x += QStringLiteral("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
  x += QStringLiteral(
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n");
  x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n")
           .arg(EscaparXml(titulo));
  x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(EscaparXml(autor));
  x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>\n")
           .arg(EscaparXml(assunto));
  x += QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>\n").arg(EscaparXml(palavrasChave));
  x += QStringLiteral("<pdf:Producer>Ciranduvel</pdf:Producer>\n<xmp:CreatorTool>Ciranduvel</xmp:CreatorTool>\n");
  x += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
  return x.toUtf8();
}

TRenderizadorPDF::TRenderizadorPDF() { RegistrarFontesDocumentos(); }

TRenderizadorPDF::~TRenderizadorPDF() {
  // A document never finished writes no file.
  if (painter_ && painter_->isActive()) painter_->end();
}

void TRenderizadorPDF::DefinirMetadados(const QString& titulo, const QString& autor, const QString& assunto,
                                        const QString& palavrasChave) {
  titulo_ = titulo;
  autor_ = autor;
  assunto_ = assunto;
  palavras_ = palavrasChave;
  if (writer_ && !(painter_ && painter_->isActive())) {
    writer_->setTitle(titulo_);
    writer_->setDocumentXmpMetadata(XmpDoDocumento(titulo_, autor_, assunto_, palavras_));
  }
}

void TRenderizadorPDF::DefinirRodape(const QString& esquerda, const QString& centro, const QString& direita) {
  rodE_ = esquerda;
  rodC_ = centro;
  rodD_ = direita;
}

void TRenderizadorPDF::Garantir() {
  if (writer_) return;
  pdf_.clear();
  buffer_ = std::make_unique<QBuffer>(&pdf_);
  buffer_->open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(buffer_.get());
  writer_->setResolution(72);
  writer_->setCreator(QStringLiteral("Ciranduvel"));
  writer_->setTitle(titulo_);
  writer_->setDocumentXmpMetadata(XmpDoDocumento(titulo_, autor_, assunto_, palavras_));
  writer_->setPageLayout(LayoutDaPagina(MmParaPontos(210), MmParaPontos(297)));
  painter_ = std::make_unique<QPainter>();
}

void TRenderizadorPDF::IniciarDocumento() { Garantir(); }

void TRenderizadorPDF::NovaPagina(double largura, double altura, int numero, int total, int orientacao) {
  Garantir();
  if (paginaAberta_) FinalizarPagina();
  const QPageLayout layout = LayoutDaPagina(MmParaPontos(largura), MmParaPontos(altura));
  if (!painter_->isActive()) {
    writer_->setPageLayout(layout);
    if (!painter_->begin(writer_.get()))
      throw std::runtime_error("Não foi possível iniciar o documento PDF.");
  } else {
    writer_->setPageLayout(layout);
    writer_->newPage();
  }
  painter_->setRenderHint(QPainter::Antialiasing, true);
  largMm_ = largura;
  altMm_ = altura;
  numero_ = numero;
  total_ = total;
  paginaAberta_ = true;
}

void TRenderizadorPDF::FinalizarPagina() {
  if (!paginaAberta_) return;
  Rodape();
  paginaAberta_ = false;
}

void TRenderizadorPDF::FinalizarDocumento() {
  if (!writer_) return;
  if (paginaAberta_) FinalizarPagina();
  if (!painter_->isActive()) painter_->begin(writer_.get());  // a document without pages: one blank page
  const bool ok = painter_->end();
  painter_.reset();
  writer_.reset();
  buffer_.reset();
  imagens_.clear();
  ultimaImagem_.clear();
  ultimaChave_.clear();
  if (!ok) throw ErroDocumento(QStringLiteral("Não foi possível gerar o PDF."), arquivo_, QString());
  if (!arquivo_.isEmpty()) GravarArquivoSeguro(arquivo_, pdf_);
}

const QFont& TRenderizadorPDF::Fonte(int tamanho) {
  // One font object a size: the same font resolved once instead of on every text.
  for (const auto& [t, f] : fontes_)
    if (t == tamanho) return f;
  QFont f = FonteDocumento(FamiliasPdf(), tamanho);
  // Outlines only, and a font request of its own: Qt keeps one fallback list per resolved font, and a
  // request like the pictures' (whose list ends in the colour emoji face) would otherwise hand the PDF
  // that list, drawing an emoji in a face the PDF cannot show.
  f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::ForceOutline));
  fontes_.emplace_back(tamanho, f);
  return fontes_.back().second;
}

QColor TRenderizadorPDF::Cor(TColor c) const { return mono_ ? QColor(Qt::black) : CorParaQColor(ColorToRGB(c)); }

void TRenderizadorPDF::DesenharTexto(double x, double y, const QString& texto, const QString&, int tamanho, bool,
                                     bool, TColor cor, double largura, bool quebraLinha, int alinhamento) {
  if (!paginaAberta_) return;
  // Documents are set in the regular face whatever the element asks; builders place text by hand.
  painter_->setFont(Fonte(tamanho));
  painter_->setPen(Cor(cor));
  const bool caixa = quebraLinha || largura > 0 || texto.contains(QStringLiteral("\r\n"));
  if (caixa) {
    const int w = largura > 0 ? MmParaPontos(largura) : MmParaPontos(largMm_ - x - 12);
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter_->drawText(QRectF(MmParaPontos(x), MmParaPontos(y), w, 283),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, TextoParaPdf(t));
  } else {
    const int alin = alinhamento == 1 ? Qt::AlignHCenter : alinhamento == 2 ? Qt::AlignRight : Qt::AlignLeft;
    painter_->drawText(QRectF(MmParaPontos(x), MmParaPontos(y), 567, 23),
                       alin | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, TextoParaPdf(texto));
  }
}

void TRenderizadorPDF::DesenharLinha(double x1, double y1, double x2, double y2, double espessura, TColor cor) {
  if (!paginaAberta_) return;
  QPen pen(Cor(cor));
  pen.setWidth(MmParaPontos(espessura));
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  painter_->drawLine(QPointF(MmParaPontos(x1), MmParaPontos(y1)), QPointF(MmParaPontos(x2), MmParaPontos(y2)));
}

void TRenderizadorPDF::DesenharRetangulo(double x, double y, double largura, double altura, double espessura,
                                         TColor corLinha, TColor corPreenchimento, double raio) {
  if (!paginaAberta_) return;
  QPen pen(Cor(corLinha));
  pen.setWidth(MmParaPontos(espessura));
  pen.setJoinStyle(Qt::MiterJoin);
  painter_->setPen(pen);
  if (corPreenchimento == clNone)
    painter_->setBrush(Qt::NoBrush);
  else
    painter_->setBrush(mono_ ? QColor(Qt::white) : CorParaQColor(ColorToRGB(corPreenchimento)));
  const QRectF r(MmParaPontos(x), MmParaPontos(y), MmParaPontos(largura), MmParaPontos(altura));
  if (raio > 0) {
    const int rp = MmParaPontos(raio);
    painter_->drawRoundedRect(r, rp, rp);
  } else {
    painter_->drawRect(r);
  }
}

void TRenderizadorPDF::DesenharImagem(double x, double y, double largura, double altura, const QByteArray& imagem) {
  if (!paginaAberta_ || imagem.isEmpty()) return;
  // One QImage per distinct picture: Qt embeds a picture once per QImage it is given.
  const bool mesma = imagem.constData() == ultimaImagem_.constData() && imagem.size() == ultimaImagem_.size();
  if (!mesma) {
    ultimaChave_ = QCryptographicHash::hash(imagem, QCryptographicHash::Sha256);
    ultimaImagem_ = imagem;
  }
  const QByteArray& chave = ultimaChave_;
  auto it = imagens_.find(chave);
  if (it == imagens_.end()) {
    TImagemDecodificada d;
    d.imagem.loadFromData(imagem);
    d.png = StreamEhPng(imagem);
    it = imagens_.insert(chave, d);
  }
  const QImage& img = it->imagem;
  if (img.isNull() || img.width() <= 0 || img.height() <= 0) return;  // unreadable: left out
  const QRectF caixa(MmParaPontos(x), MmParaPontos(y), MmParaPontos(largura), MmParaPontos(altura));
  if (caixa.width() <= 0 || caixa.height() <= 0) return;
  const double escala = std::min(caixa.width() / img.width(), caixa.height() / img.height());
  const QSizeF tam(img.width() * escala, img.height() * escala);
  const QRectF alvo(caixa.x() + (caixa.width() - tam.width()) / 2, caixa.y() + (caixa.height() - tam.height()) / 2,
                    tam.width(), tam.height());
  painter_->setRenderHint(QPainter::LosslessImageRendering, it->png);
  painter_->drawImage(alvo, img);
  painter_->setRenderHint(QPainter::LosslessImageRendering, false);
}

void TRenderizadorPDF::DesenharQRCode(double x, double y, double tamanho, const QString& texto) {
  if (!paginaAberta_) return;
  const int l = MmParaPontos(x), t = MmParaPontos(y), s = MmParaPontos(tamanho);
  QPen pen(QColor(Qt::black));
  pen.setWidth(1);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(QRectF(l, t, s, s));
  QString rotulo = QStringLiteral("QR ▸ ") + texto.left(18);
  if (texto.size() > 18) rotulo += QStringLiteral("…");
  painter_->setFont(Fonte(7));
  painter_->setPen(Cor(0x808080));
  painter_->drawText(QRectF(l + 3, t + s / 2 - 6, s - 7, 14),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, TextoParaPdf(rotulo));
}

QString TRenderizadorPDF::TextoCentroRodape() const {
  if (rodC_.size() > 8 && rodC_.startsWith(QStringLiteral("@@NOPAG@@"))) return rodC_.mid(9).trimmed();
  QString minusc = rodC_;
  for (QChar& c : minusc)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  if (minusc.contains(QStringLiteral("página"))) return rodC_;
  return (rodC_ + QStringLiteral("  —  página %1/%2").arg(numero_).arg(total_)).trimmed();
}

namespace {

constexpr int kPontosRodape = 9;
// The footer's lines start where its one line always stood, 16 mm above the page's bottom edge, and
// end 5 mm above it, clear of what a printer leaves blank.
constexpr double kAlturaRodapeMm = 11;

// A footer text in its third, whole: people type the link from it. One line at the largest size that
// holds it; else two lines, then three, as many as the footer holds, broken as the text stands (a link
// after a "/" or "-", anywhere when it must). Only a text longer than the whole footer at its smallest
// size is cut with "…".
TTextoAjustado AjustarTextoDoRodape(const QString& texto, double larguraMm) {
  const auto cabem = [](int t) {
    return std::max(1, static_cast<int>(std::floor(kAlturaRodapeMm / PassoLinhaMm(t) + 1e-9)));
  };
  // The common case, measured once: the text holds on one line at the footer's size (the page number
  // changes the centre text on every page).
  if (!texto.isEmpty() && MedirLarguraPdfMm(QStringLiteral("Arial"), kPontosRodape, texto) <= larguraMm)
    return TTextoAjustado{kPontosRodape, QStringList{texto}};
  const int maximo = cabem(MenorTamanhoAjustado(kPontosRodape));
  TTextoAjustado a;
  for (int n = 1; n <= maximo; ++n) {
    a = AjustarTextoNoBloco(QStringLiteral("Arial"), texto, kPontosRodape, larguraMm,
                            [&](int t) { return std::min(n, cabem(t)); }, TQuebraBloco::Exata);
    if (a.Inteiro) break;
  }
  return a;
}

}  // namespace

void TRenderizadorPDF::Rodape() {
  if (rodE_.trimmed().isEmpty() && rodC_.trimmed().isEmpty() && rodD_.trimmed().isEmpty()) return;
  const int W = MmParaPontos(largMm_);
  const int yBase = MmParaPontos(altMm_ - 12 - 4);
  QPen pen(mono_ ? QColor(Qt::black) : CorParaQColor(0x808080));
  pen.setWidth(1);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(QRectF(34, yBase - 6, W - 68, 1));
  painter_->setPen(QColor(Qt::black));
  // Each text stays in its third of the footer, whole (see AjustarTextoDoRodape), measured as printed.
  // The same texts come back on every page: each third keeps its last fitting.
  const auto texto = [&](int terco, const QRectF& caixa, int alinhamento, const QString& t) {
    TRodapeAjustado& memo = rodapeAjustado_[terco];
    if (memo.Texto != t || memo.Largura != caixa.width() || memo.Ajuste.Tamanho == 0) {
      memo.Texto = t;
      memo.Largura = caixa.width();
      memo.Ajuste = AjustarTextoDoRodape(t.trimmed(), caixa.width() * 25.4 / 72.0);
    }
    const TTextoAjustado& a = memo.Ajuste;
    if (a.Linhas.isEmpty()) return;
    painter_->setFont(Fonte(a.Tamanho));
    const double passo = PassoLinhaMm(a.Tamanho) * 72.0 / 25.4;
    for (int i = 0; i < a.Linhas.size(); ++i)
      painter_->drawText(caixa.translated(0, i * passo),
                         alinhamento | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, TextoParaPdf(a.Linhas[i]));
  };
  // The left text ends 6 points before the centre third begins, never under the centre text.
  texto(0, QRectF(34, yBase, W / 3 - 6 - 34, 17), Qt::AlignLeft, rodE_);
  texto(1, QRectF(W / 3, yBase, W / 3, 17), Qt::AlignHCenter, TextoCentroRodape());
  texto(2, QRectF(2 * W / 3, yBase, W / 3 - 34, 17), Qt::AlignRight, rodD_);
}
