// ciranduvel-bench figures of the documents:
//   pdf_render_ratio  time to render a 1000-page synthetic model (standard header with logo and QR; ten
//                     rows of six texts and thirty lines a page) through TRenderizadorPDF, divided by a
//                     bare QPdfWriter drawing the same texts and lines in the same run (median of 3)
//   pdf_render_mb     size of that model's PDF in megabytes (each picture embedded once keeps it small)
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/uqrcode.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ufontesdocumentos.h"
#include "documents/umodelorelatorio.h"
#include "documents/urenderizadorpdf.h"
#include "registro.h"

namespace {

// Both sides draw this many pages, so the two times cover the same amount of work.
constexpr int kPaginas = 1000;

// Both sides use the same cell text, and the page, row and column numbers make each cell distinct:
// page 3, row 2, column 5 gives "P3 L2 C5 Fulano de Tal".
QString TextoCelula(int pagina, int linha, int coluna) {
  return QStringLiteral("P%1 L%2 C%3 Fulano de Tal").arg(pagina).arg(linha).arg(coluna);
}

QByteArray Logo() {
  // A 256 x 256 picture with some detail, like a real logo.
  QImage img(256, 256, QImage::Format_RGB32);
  // The blue channel is random in the range 96 to 159 while red and green wrap every so often, so
  // the PNG keeps real detail. At pixel (100, 60), red is 300 & 0xFF = 44 and green is 300 & 0xFF
  // = 44.
  auto* rng = QRandomGenerator::global();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) img.setPixel(x, y, qRgb((x * 3) & 0xFF, (y * 5) & 0xFF, rng->bounded(64) + 96));
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

std::unique_ptr<TDocumentoRelatorio> Modelo() {
  auto d = std::make_unique<TDocumentoRelatorio>();
  d->Titulo = QStringLiteral("Ciranduvel – Bench – Modelo");
  d->RodapeEsquerda = QStringLiteral("Ciranduvel");
  TModeloParams p;
  p.Margens = MargensPadrao();
  p.Instituicao = QStringLiteral("Escola Estadual de Teste");
  p.TituloDocumento = QStringLiteral("Lista de Eleitores");
  p.TituloVotacao = QStringLiteral("Eleição do grêmio");
  p.TituloLink = QStringLiteral("Acesse a votação");
  // The logo and the QR picture are added to the document once, and every page refers to them
  // through the values AdicionarRecurso returns.
  p.Logo = d->AdicionarRecurso(Logo());
  p.ImagemQR = d->AdicionarRecurso(QRCodePngStream(QStringLiteral("https://exemplo.org/votacao/123"), 512));
  for (int i = 1; i <= kPaginas; ++i) {
    // Page sizes and positions are in millimetres, matching the 595 x 842 point page of the bare
    // side.
    TPagina* pg = d->AdicionarPagina(210, 297, 0);
    AdicionarModeloPadrao(pg, p);
    for (int l = 0; l < 10; ++l)
      for (int c = 0; c < 6; ++c)
        AdicionarTexto(pg, QStringLiteral("Arial"), 12 + c * 31, 60 + l * 20, 0, TextoCelula(i, l, c), 9, false, 0, 0,
                       false);
    // Thirty rules 7 apart, from y 58 to y 261, each from x 12 to 198.
    for (int l = 0; l < 30; ++l) AdicionarLinhaH(pg, 12, 58 + l * 7, 198, 0.25, 0xDDD4D0);
  }
  return d;
}

// The byte count is written on every call, so the size printed is the one from the last round.
double RenderizarModelo(const TDocumentoRelatorio& d, qint64& bytes) {
  QElapsedTimer t;
  t.start();
  TRenderizadorPDF r;
  d.Renderizar(r);
  bytes = r.Bytes().size();
  return t.nsecsElapsed() / 1e6;
}

double RenderizarPuro() {
  QElapsedTimer t;
  t.start();
  QByteArray pdf;
  QBuffer buf(&pdf);
  buf.open(QIODevice::WriteOnly);
  QPdfWriter w(&buf);
  // At 72 dpi one device unit is one point, the unit the MmParaPontos values are given in.
  w.setResolution(72);
  w.setPageLayout(QPageLayout(QPageSize(QSizeF(595, 842), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
  QPainter p(&w);
  const QFont f = FonteDocumento(FamiliasPdf(), 9);
  for (int i = 1; i <= kPaginas; ++i) {
    // A new page is started only between pages, so the PDF has exactly kPaginas pages.
    if (i > 1) w.newPage();
    p.setFont(f);
    p.setPen(Qt::black);
    for (int l = 0; l < 10; ++l)
      for (int c = 0; c < 6; ++c)
        p.drawText(QRectF(MmParaPontos(12 + c * 31), MmParaPontos(60 + l * 20), 567, 23),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, TextoCelula(i, l, c));
    QPen pen(QColor(0xD0, 0xD4, 0xDD));
    pen.setWidth(1);
    p.setPen(pen);
    for (int l = 0; l < 30; ++l)
      p.drawLine(QPointF(MmParaPontos(12), MmParaPontos(58 + l * 7)), QPointF(MmParaPontos(198), MmParaPontos(58 + l * 7)));
  }
  // Ending the painter finishes the PDF, and this happens inside the timed span, so the writer's
  // output is counted.
  p.end();
  return t.nsecsElapsed() / 1e6;
}

int BenchDocumentos() {
  RegistrarFontesDocumentos();
  const auto modelo = Modelo();
  std::vector<double> razoes, modeloMs, puroMs;
  qint64 bytes = 0;
  // The rounds alternate the two sides so both run under the same conditions.
  for (int i = 0; i < 3; ++i) {
    const double m = RenderizarModelo(*modelo, bytes);
    const double p = RenderizarPuro();
    modeloMs.push_back(m);
    puroMs.push_back(p);
    razoes.push_back(m / p);
  }
  // Each vector is sorted on its own, and index 1 of three is the median. The ratio printed is the
  // median of the per-round ratios, not modeloMs[1] / puroMs[1].
  std::sort(razoes.begin(), razoes.end());
  std::sort(modeloMs.begin(), modeloMs.end());
  std::sort(puroMs.begin(), puroMs.end());
  std::printf("pdf_render_ms: %.1f\n", modeloMs[1]);
  std::printf("pdf_render_plain_ms: %.1f\n", puroMs[1]);
  std::printf("pdf_render_ratio: %.3f\n", razoes[1]);
  std::printf("pdf_render_mb: %.3f\n", bytes / 1e6);
  // The exit code is nonzero when the PDF came out empty.
  return bytes > 0 ? 0 : 1;
}

// This static object registers the area under "documentos" for the registered-bench runner.
const TRegistroBench kRegistro("documentos", BenchDocumentos);

}  // namespace
