#pragma once
// PNG picture of a QR code.
#include <QByteArray>
#include <QString>

// A square PNG of tamanhoPx pixels (at least the symbol with its quiet zone at one pixel per
// module): error correction L, a quiet zone of 4 modules, every module a whole number of pixels,
// black on white with no smoothing, centred. Raises std::runtime_error when the text cannot be
// encoded.
QByteArray QRCodePngStream(const QString& texto, int tamanhoPx);

// The longest link, in UTF-8 bytes, that every code the program prints carries legibly: version 7
// (45 modules and the quiet zone), which the smallest code (109 pixels, the participants post) draws
// at two whole pixels a module.
constexpr int kTamanhoMaximoLinkQr = 154;

// True when the text fits in kTamanhoMaximoLinkQr bytes of UTF-8.
bool CabeNoQRCode(const QString& texto);

// The limit as every message about a long link words it: "até 154 caracteres, contando o https://
// (letras acentuadas e símbolos contam como dois ou mais)" (the count is of UTF-8 bytes).
QString TextoLimiteLinkQr();
