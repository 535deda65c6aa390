/*
 * Encodes the text's UTF-8 bytes into a QR symbol with libqrencode. It paints each dark module as
 * a square of whole pixels on a white grayscale image and returns the image as PNG bytes. The
 * other two functions check and word the byte limit that links must keep.
 */
#include "core/uqrcode.h"

#include <QBuffer>
#include <QImage>
#include <memory>
#include <qrencode.h>
#include <stdexcept>

namespace {
constexpr int kZonaQuieta = 4;
}

QByteArray QRCodePngStream(const QString& texto, int tamanhoPx) {
  const QByteArray utf8 = texto.toUtf8();
  std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
      QRcode_encodeData(static_cast<int>(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (!qr || qr->width <= 0) throw std::runtime_error("Não foi possível gerar o QR Code.");

  // Example: a 45-module symbol gives 53 modules with the quiet zone. At 109 pixels the scale is
  // 2, the 3 leftover pixels centre to an offset of 1, and the margin is 1 + 8 = 9. Below 53
  // pixels the side grows to 53 at scale 1.
  const int modulos = qr->width + 2 * kZonaQuieta;
  const int lado = std::max(tamanhoPx, modulos);
  const int escala = lado / modulos;
  const int margem = (lado - escala * modulos) / 2 + kZonaQuieta * escala;

  QImage img(lado, lado, QImage::Format_Grayscale8);
  img.fill(255);
  for (int y = 0; y < qr->width; ++y) {
    for (int x = 0; x < qr->width; ++x) {
      // Bit 0 of each libqrencode module byte marks a dark module; the other bits are ignored.
      if (!(qr->data[y * qr->width + x] & 1)) continue;
      for (int dy = 0; dy < escala; ++dy) {
        uchar* linha = img.scanLine(margem + y * escala + dy);
        std::fill(linha + margem + x * escala, linha + margem + (x + 1) * escala, static_cast<uchar>(0));
      }
    }
  }

  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "PNG")) throw std::runtime_error("Não foi possível gravar a imagem do QR Code.");
  return png;
}

bool CabeNoQRCode(const QString& texto) { return texto.toUtf8().size() <= kTamanhoMaximoLinkQr; }

QString TextoLimiteLinkQr() {
  return QStringLiteral("até %1 caracteres, contando o https:// (letras acentuadas e símbolos contam como dois ou mais)")
      .arg(kTamanhoMaximoLinkQr);
}
