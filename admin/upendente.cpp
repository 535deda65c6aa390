/*
 * Each of these booth-screen calls returns at once, changing no state.
 */
#include "admin/upendente.h"

void StatusVotacao() {}
void DesligarAutomaticoTelaUrna() {}
void CarregarVotacaoTelaUrna(const TDadosVotacao&) {}
void FecharVotacaoTelaUrna() {}
