#pragma once
// PNG picture of a QR code.
#include <QByteArray>
#include <QString>

// A square PNG of tamanhoPx pixels (at least the symbol with its quiet zone at one pixel per
// module): error correction M, a quiet zone of 4 modules, every module a whole number of pixels,
// black on white with no smoothing, centred. Raises std::runtime_error when the text cannot be
// encoded.
QByteArray QRCodePngStream(const QString& texto, int tamanhoPx);
