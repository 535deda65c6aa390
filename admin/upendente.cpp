#include "admin/upendente.h"

void IniciarBotaoAtualizacao(QPushButton*) {}
void AtualizarAgora(QPushButton*) {}
bool VerificarAtualizacao(QPushButton*) { return true; }



