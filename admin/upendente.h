#pragma once
// Calls into screens and services still to come. Each one does nothing yet (or gives the neutral
// answer) so the sequences that call them stand in their order; the screen or service that owns a
// call replaces its line here with the real one.
#include <QString>

#include "core/ucontexto.h"
#include "core/uvotacoes.h"

// Booth screen.
void StatusVotacao();
// The automatic-release switch CheckAutomatico turned off (automatico = 0 is already stored).
void DesligarAutomaticoTelaUrna();
// Combos, switches, interval and buttons of the booth screen from the loaded election.
void CarregarVotacaoTelaUrna(const TDadosVotacao& v);
void FecharVotacaoTelaUrna();  // CheckAutomatico off, FundoUrna white
