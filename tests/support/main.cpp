// main() of the test programs of the layers with windows: a widgets application on the offscreen
// platform unless a display was chosen, and a private data and state folder for this process.
#include <QApplication>

#include "support/apoio.h"

int main(int argc, char** argv) {
  apoio::PrepararAmbienteDeTeste();
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return apoio::RodarTestes();
}
