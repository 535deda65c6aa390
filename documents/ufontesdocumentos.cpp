/*
 * Registers the bundled font files with Qt once per process, builds fonts from family lists, and
 * rewrites text so the PDF prints only characters its fonts hold. RegistrarFontesDocumentos runs
 * its work under std::call_once, and FonteDocumento calls it first, so every font built here can
 * find the registered families. TextoParaPdf does not depend on that registration: it checks each
 * code point against the regular Liberation, DejaVu and Symbola faces, which are loaded from disk
 * into a static list on first use.
 */
#include "documents/ufontesdocumentos.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <mutex>
#include <vector>

namespace {

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSymbola = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

const char* const kArquivos[] = {
    kLiberation,
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
    kDejaVu,
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    kSymbola,
};

// Written only inside the call_once body, so every later call returns the count from the first
// call.
int g_registradas = 0;
std::once_flag g_uma;

// The regular faces of the PDF, to know which characters it can print.
const std::vector<QRawFont>& FontesPdfBrutas() {
  // Built once on first use; a file that is missing or fails to load is skipped. If none load, the
  // list is empty and TextoParaPdf returns its input unchanged.
  static const std::vector<QRawFont> fontes = [] {
    std::vector<QRawFont> v;
    for (const char* a : {kLiberation, kDejaVu, kSymbola}) {
      const QString caminho = QString::fromLatin1(a);
      if (!QFile::exists(caminho)) continue;
      QRawFont f(caminho, 12);
      if (f.isValid()) v.push_back(f);
    }
    return v;
  }();
  return fontes;
}

// Control characters, zero-width joiners, variation selectors, the U+E0000 block, combining marks,
// format characters and separators count as invisible. TextoParaPdf keeps them without looking
// them up in any font.
bool Invisivel(char32_t c) {
  if (c < 0x20 || c == 0x7F) return true;
  if (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE0FFF)) return true;
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

}  // namespace

int RegistrarFontesDocumentos() {
  std::call_once(g_uma, [] {
    for (const char* a : kArquivos) {
      const QString caminho = QString::fromLatin1(a);
      if (QFile::exists(caminho) && QFontDatabase::addApplicationFont(caminho) >= 0) ++g_registradas;
    }
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  });
  return g_registradas;
}

QStringList FamiliasPdf() {
  return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")};
}

QStringList FamiliasPng() {
  return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")};
}

QStringList FamiliasDaFonte(const QString& fonte, const QStringList& reserva) {
  const QString f = fonte.trimmed();
  // Example: fonte "Roboto" with the PDF list gives Roboto, Liberation Sans, DejaVu Sans, Symbola.
  // A list entry equal to the name, ignoring case, is dropped so it does not appear twice.
  if (f.isEmpty() || f.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0) return reserva;
  QStringList l{f};
  for (const QString& r : reserva)
    if (r.compare(f, Qt::CaseInsensitive) != 0) l << r;
  return l;
}

QFont FonteDocumento(const QStringList& familias, double pontos, bool negrito, bool italico) {
  RegistrarFontesDocumentos();
  QFont f;
  f.setFamilies(familias);
  // A size of zero or less keeps QFont's default point size.
  if (pontos > 0) f.setPointSizeF(pontos);
  f.setBold(negrito);
  f.setItalic(italico);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QString TextoParaPdf(const QString& texto) {
  const auto& fontes = FontesPdfBrutas();
  if (fontes.empty()) return texto;
  QString saida;
  saida.reserve(texto.size());
  const auto pontos = texto.toUcs4();
  bool mudou = false;
  for (char32_t c : pontos) {
    // ASCII and invisible characters pass without a font lookup. Any other character is kept if at
    // least one loaded face supports it.
    bool ok = c < 0x80 || Invisivel(c);
    for (size_t i = 0; !ok && i < fontes.size(); ++i) ok = fontes[i].supportsCharacter(static_cast<uint>(c));
    if (ok) {
      saida += QString::fromUcs4(&c, 1);
    } else {
      // U+25A1 replaces each unsupported code point, so a surrogate pair becomes one box.
      saida += QChar(0x25A1);
      mudou = true;
    }
  }
  // When nothing was replaced, the original string is returned rather than the rebuilt copy.
  return mudou ? saida : texto;
}
