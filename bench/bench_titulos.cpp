// ciranduvel-bench figures of the voter cards:
//   titulos_10k_ms     cards for 10 000 voters (1 112 pages): database read, model and PDF (median of 3)
//   titulos_10k_mb     size of that PDF in megabytes (the logo of every card embedded once)
//   titulos_10k_ratio  titulos_10k_ms over the same cards drawn straight with QPainter on QPdfWriter
//                      with one shared logo, in the same run
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/udat.h"
#include "core/usaida.h"
#include "documents/ufontesdocumentos.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/urenderizadorpdf.h"
#include "registro.h"

namespace {

constexpr int kEleitores = 10000;

// Pads i to five digits: 42 gives "Eleitor Número 00042 da Silva".
QString Nome(int i) { return QStringLiteral("Eleitor Número %1 da Silva").arg(i, 5, 10, QLatin1Char('0')); }

// Times model building plus PDF rendering of every card, and reports the PDF size through `bytes`.
double GerarPeloModelo(qint64 v, qint64& bytes) {
  QElapsedTimer t;
  t.start();
  TOpcoesImpressao o;
  o.Cor = 0x336699;
  o.UsarCorVotacao = true;
  TDocumentoPtr doc = GerarTitulosEleitor(v, 0, o);
  TRenderizadorPDF r;
  doc->Renderizar(r);
  bytes = r.Bytes().size();
  return t.nsecsElapsed() / 1e6;
}

// The same cards straight on QPdfWriter: boxes, the shared logo and the texts.
double DesenharDireto(const QByteArray& logoBytes, qint64& bytes) {
  QElapsedTimer t;
  t.start();
  QByteArray pdf;
  QBuffer buf(&pdf);
  buf.open(QIODevice::WriteOnly);
  QPdfWriter w(&buf);
  w.setResolution(72);
  // The page is 842 × 595 points, wider than tall, even though the orientation is given as
  // portrait.
  w.setPageLayout(QPageLayout(QPageSize(QSizeF(842, 595), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
  QPainter p(&w);
  // The logo is decoded once and the same image is drawn on every card; a logo that fails to
  // decode is skipped.
  const QImage logo = QImage::fromData(logoBytes);
  const QFont f13 = FonteDocumento(FamiliasPdf(), 13), f11 = FonteDocumento(FamiliasPdf(), 11),
              f9 = FonteDocumento(FamiliasPdf(), 9), f10 = FonteDocumento(FamiliasPdf(), 10);
  // Converts millimetres to points at 25.4 mm per inch and 72 points per inch: 25.4 mm gives 72.
  auto mm = [](double v) { return v * 72.0 / 25.4; };
  // A 3 × 3 grid covers 281 × 194 mm, so cells are about 93.67 × 64.67 mm. Each card is 2 mm
  // smaller than its cell, leaving a 1 mm gap on every side.
  const double cw = 281.0 / 3, ch = 194.0 / 3, w0 = cw - 2, h0 = ch - 2;
  for (int i = 0; i < kEleitores; ++i) {
    // Slot k runs from 0 to 8, with a new page every nine cards. 10 000 cards need ceil(10000/9) =
    // 1 112 pages.
    const int k = i % 9;
    if (k == 0 && i > 0) w.newPage();
    // The column is k%3, the row is k/3, and there is an 8 mm margin. For k=5 that is column 2,
    // row 1: x ≈ 8+187.33+1 = 196.33 and y ≈ 8+64.67+1 = 73.67.
    const double x = 8 + (k % 3) * cw + 1, y = 8 + (k / 3) * ch + 1;
    p.setPen(QColor(0xD0, 0xD4, 0xDD));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(mm(x), mm(y), mm(w0), mm(h0)), mm(2.6), mm(2.6));
    if (!logo.isNull()) p.drawImage(QRectF(mm(x + 3.4), mm(y + 9.8), mm(18), mm(18)), logo);
    p.setPen(Qt::black);
    p.setFont(f9);
    p.drawText(QPointF(mm(x + 24), mm(y + 13)), QStringLiteral("TÍTULO ELEITORAL"));
    p.setFont(f11);
    p.drawText(QPointF(mm(x + 24), mm(y + 19)), QStringLiteral("Escola Estadual de Teste"));
    // The four field boxes stack from 33.6 mm above the card's bottom. The name box is 9.4 tall,
    // the two half boxes start at +11.8, and the last box runs from +22.2 to +30.2.
    const double yf = y + h0 - 33.6;
    p.setBrush(QColor(0xEE, 0xF2, 0xF8));
    p.drawRoundedRect(QRectF(mm(x + 3.4), mm(yf), mm(w0 - 6.8), mm(9.4)), mm(2.2), mm(2.2));
    p.drawRoundedRect(QRectF(mm(x + 3.4), mm(yf + 11.8), mm((w0 - 9.4) / 2), mm(8)), mm(2.2), mm(2.2));
    // Half width is (w0-9.4)/2, with a 2.6 mm gap between halves. 3.4 + half + 2.6 + half ends at
    // w0-3.4, so the right margin equals the left.
    p.drawRoundedRect(QRectF(mm(x + 3.4 + (w0 - 9.4) / 2 + 2.6), mm(yf + 11.8), mm((w0 - 9.4) / 2), mm(8)), mm(2.2), mm(2.2));
    p.drawRoundedRect(QRectF(mm(x + 3.4), mm(yf + 22.2), mm(w0 - 6.8), mm(8)), mm(2.2), mm(2.2));
    p.setFont(f13);
    p.drawText(QPointF(mm(x + 5.8), mm(yf + 6.5)), Nome(i));
    p.setFont(f11);
    p.drawText(QPointF(mm(x + 5.8), mm(yf + 17)), QStringLiteral("%1").arg(100000 + i));
    p.setFont(f10);
    p.drawText(QPointF(mm(x + 50), mm(yf + 17)), QStringLiteral("Válido em: 2026"));
    // Group i%20 and numbers 100000+i match the stored voters. The names are the same set in a
    // different order.
    p.drawText(QPointF(mm(x + 5.8), mm(yf + 27.5)), QStringLiteral("Turma %1").arg(i % 20));
  }
  p.end();
  bytes = pdf.size();
  return t.nsecsElapsed() / 1e6;
}

// Fills an election of 10 000 voters in 20 groups under a temporary XDG_DATA_HOME, then times
// three rounds of model rendering and direct drawing. It returns 0 when the model's PDF is not
// empty.
int BenchTitulos() {
  RegistrarFontesDocumentos();
  QTemporaryDir raiz;
  if (!raiz.isValid()) return 1;
  const QByteArray xdgAntigo = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (raiz.path() + QStringLiteral("/data")).toUtf8());
  int rc = 0;
  {
    TDtm dtm;
    // The previous global data module is saved and put back after the measurement.
    TDtm* anterior = Dtm;
    Dtm = &dtm;
    dtm.DataModuleCreate();
    dtm.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao) VALUES ('bench-titulos', 'Bench')"));
    const qint64 v = dtm.Query.UltimoIdInserido();
    for (int g = 0; g < 20; ++g)
      dtm.Es(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"),
             {{QStringLiteral("v"), v}, {QStringLiteral("n"), QStringLiteral("Turma %1").arg(g)}});
    dtm.Executar();
    // Each voter's group is looked up by name, so voter i lands in "Turma i%20", 500 voters per
    // group. An unmatched name would insert no row.
    for (int i = 0; i < kEleitores; ++i)
      dtm.Es(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) "
                            "SELECT :v, :n, :d, 0, id_grupo FROM grupo WHERE id_votacao = :v AND nome = :g"),
             {{QStringLiteral("v"), v}, {QStringLiteral("n"), Nome((i * 7919) % kEleitores)},
              {QStringLiteral("d"), QString::number(100000 + i)}, {QStringLiteral("g"), QStringLiteral("Turma %1").arg(i % 20)}});
    dtm.Executar();
    // The institution text appears on every card, and it is cleared once the rounds end.
    InstituicaoAtual = QStringLiteral("Escola Estadual de Teste");
    std::vector<double> modelo, direto, razoes;
    qint64 bytes = 0, bytesDireto = 0;
    for (int i = 0; i < 3; ++i) {
      const double m = GerarPeloModelo(v, bytes);
      const double d = DesenharDireto(LogoStream(), bytesDireto);
      modelo.push_back(m);
      direto.push_back(d);
      razoes.push_back(m / d);
    }
    // Each list is sorted on its own, so index 1 is the median of three. The ratio median comes
    // from per-round ratios.
    std::sort(modelo.begin(), modelo.end());
    std::sort(direto.begin(), direto.end());
    std::sort(razoes.begin(), razoes.end());
    std::printf("titulos_10k_ms: %.1f\n", modelo[1]);
    std::printf("titulos_10k_plain_ms: %.1f\n", direto[1]);
    std::printf("titulos_10k_ratio: %.3f\n", razoes[1]);
    std::printf("titulos_10k_mb: %.3f\n", bytes / 1e6);
    std::printf("titulos_10k_plain_mb: %.3f\n", bytesDireto / 1e6);
    rc = bytes > 0 ? 0 : 1;
    InstituicaoAtual.clear();
    Dtm = anterior;
  }
  qputenv("XDG_DATA_HOME", xdgAntigo);
  return rc;
}

const TRegistroBench kRegistro("titulos", BenchTitulos);

}  // namespace
