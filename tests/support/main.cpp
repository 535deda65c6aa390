// Shared main() of every test program: a Qt application on the offscreen platform unless a display
// was chosen, and a private data and state folder for this process.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/apoio.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QTemporaryDir raiz;
  apoio::DefinirRaizTeste(raiz.path());
  return RUN_ALL_TESTS();
}
