#pragma once
// Steps of the start-up, menu and shut-down sequences whose screens and services are still to come.
// Each one does nothing yet (or gives the neutral answer) so the sequences stand in their order; the
// screen or service that owns a step replaces its line here with the real call.
#include <QString>

class QPushButton;

// Update button and update check.
void IniciarBotaoAtualizacao(QPushButton* b);
void AtualizarAgora(QPushButton* b);

// Usage events: sending, recording and counters.
void BridgeLog_Sincronizar(const QString& motivo, bool forcar);
void BridgeLog_ReiniciarEnvio();  // no send running, last send time 0
void BridgeLog_DefinirUrnaAberta(int aberta);
void BridgeLog_InstalacaoRealizada();
void BridgeLog_SessaoIniciada();
void BridgeLog_SessaoEncerrada();
void BridgeLog_ContarLink(const QString& chave);
void BridgeLog_Registrar(const QString& evento, const QString& json);

// Tip phrases and notices.
void IniciarSyncFrases();
void IniciarComunicados(const QString& gatilho);

// Elections screen: the list, the election still in voting, unloading, the colour swatch.
void ListarVotacoes();
bool AbrirVotacaoEmAndamento();  // true when an election in voting was reopened
void FecharVotacao();
void GerarRetanguloCor();

// Materials, booth and results screens: work done when each screen is shown.
void LimparLinks();
void Materiais();
void StatusVotacao();
void Resultado();

// Log viewer.
void AtualizarListaLog();
void ClogcategoriaChange();

// Start-up password: true when none is stored or the right one was typed.
bool VerificarSenhaInicio();

// Elections, positions and candidates screens: work of the screens and services still to come.
bool VerificarAtualizacao(QPushButton* bupdate);  // update check before a new election; true = go on
void BridgeLog_VotacaoCriada(qint64 idVotacao);
void BridgeLog_VotacaoExcluida(qint64 idVotacao);  // reads the title and vote count before they go
void BridgeLog_ContarVotacaoTocada(qint64 idVotacao);
void MostrarTelaDaInterface(int modoTela);  // booth screen: the preview picture Itela of the ballot style
void PintarFundoUrna(qint32 cor);           // booth screen: the background shape FundoUrna
void listagrupo();                          // groups screen: refill its grid and lists
void BaplicarGClick();                      // results screen: apply the ticked groups
void HouveNovosEleitores(bool avisar);      // voters screen
void carregarlink();                        // materials screen: the link panel
