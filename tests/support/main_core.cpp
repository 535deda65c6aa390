// main() of the core tests: a GUI application without widgets (fonts, pictures and screens only), so
// the core test program links no widget code, on the offscreen platform unless a display was chosen.
#include <QGuiApplication>

#include "support/apoio.h"

int main(int argc, char** argv) {
  apoio::PrepararAmbienteDeTeste();
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return apoio::RodarTestes();
}
