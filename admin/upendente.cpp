#include "admin/upendente.h"

void IniciarBotaoAtualizacao(QPushButton*) {}
void AtualizarAgora(QPushButton*) {}
bool VerificarAtualizacao(QPushButton*) { return true; }

void StatusVotacao() {}
void DesligarAutomaticoTelaUrna() {}
void CarregarVotacaoTelaUrna(const TDadosVotacao&) {}
void FecharVotacaoTelaUrna() {}


