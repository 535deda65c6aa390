#pragma once
// The update button of the main window and the update check before a new election: what the stored
// state shows without the network, the check on a worker while the window waits, the questions and
// messages, and the installation started from the button.
#include "online/uatualizacao.h"

class QPushButton;

// Shown (enabled, hint "Atualização disponível", the update colour) or hidden.
void MostrarBotaoAtualizacao(QPushButton* botao, bool visivel);
// At the main window's creation and later: the button follows the stored state.
void IniciarBotaoAtualizacao(QPushButton* botao);
void AtualizarBotaoAtualizacao(QPushButton* botao);

// The check before a new election; true when the new election may go on.
bool VerificarAtualizacao(QPushButton* botao);
// Installs the stored update (the click of the button); true when the new version was started (the
// program then ends inside it).
bool AtualizarAgora(QPushButton* botao);
// Offers the manual download after a failed installation; true when the user said yes. Only an https
// address is opened.
bool AvisarFalhaAtualizacao(const TInfoAtualizacao& info);
