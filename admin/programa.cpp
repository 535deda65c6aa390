#include "admin/programa.h"

#include <QApplication>
#include <QLabel>

int ExecutarPrograma(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ciranduvel"));
  QLabel janela(QStringLiteral("Ciranduvel"));
  janela.show();
  return app.exec();
}
