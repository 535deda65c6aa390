// Program body: start-up order and message loop.
#include <QApplication>

#include "admin/programa.h"

int main(int argc, char** argv) { return ExecutarPrograma(argc, argv); }
