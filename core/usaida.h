#pragma once
// Where documents and pictures are saved: the output folder kept in the settings, the proposed file
// names ("CRV_" + parts) and the logo picture that heads the documents.
#include <QByteArray>
#include <QString>

// Value of IMPRESSAO/PASTA_SAIDA meaning the user's desktop.
inline constexpr const char* kPastaSaidaDesktop = "__DESKTOP__";

// The user's desktop folder; the home folder when there is no desktop folder.
QString PastaDesktop();
// The folder of the last saved document (IMPRESSAO/PASTA_SAIDA), the desktop by default or when that
// folder no longer exists. Never fails.
QString PastaSaida();
// Remembers the folder of the last saved document (no trailing '/').
void GravarPastaSaida(const QString& pasta);

// Characters " * / : < > ? \ | become "_", blanks become "_", runs of "_" shrink to one, and the text
// is cut to at most maxBytes bytes of UTF-8 (never inside a character) when maxBytes > 0.
QString LimparParteNomeArquivo(const QString& texto, int maxBytes);
// Cuts a text to at most maxBytes bytes of UTF-8, never inside a character.
QString CortarUtf8(const QString& texto, int maxBytes);

// Format codes of a document.
inline constexpr int kFormatoPdf = 0;  // any other value: PNG
QString ExtensaoDoFormato(int formato);  // "pdf" or "png"

// "CRV" + "_kind" (16 bytes) + "_title" (48) + "_detail" (32), each part only when not empty, + ".pdf"
// or ".png".
QString MontarNomeDocumento(const QString& tipo, const QString& titulo, const QString& detalhe, int formato);
// The file chosen in a save dialog, with "." + the format's extension added unless its name already ends
// with that extension (in any case): "Ata 05.03.2026" becomes "Ata 05.03.2026.pdf", "ata.PDF" stays; a
// name ending with "." takes only the extension.
QString CompletarExtensao(const QString& arquivo, int formato);
// The same for an extension given without its dot ("csv").
QString CompletarExtensao(const QString& arquivo, const QString& extensao);

// The logo picture: the custom logo file (Sistema/Logo) when set and readable, else the built-in one
// (":/imagens/logo.png"). Empty only when neither can be read.
QByteArray LogoStream();
