#include "admin/upendente.h"

void IniciarBotaoAtualizacao(QPushButton*) {}
void AtualizarAgora(QPushButton*) {}

void BridgeLog_Sincronizar(const QString&, bool) {}
void BridgeLog_ReiniciarEnvio() {}
void BridgeLog_DefinirUrnaAberta(int) {}
void BridgeLog_InstalacaoRealizada() {}
void BridgeLog_SessaoIniciada() {}
void BridgeLog_SessaoEncerrada() {}
void BridgeLog_ContarLink(const QString&) {}
void BridgeLog_Registrar(const QString&, const QString&) {}

void IniciarSyncFrases() {}
void IniciarComunicados(const QString&) {}

void ListarVotacoes() {}
bool AbrirVotacaoEmAndamento() { return false; }
void FecharVotacao() {}
void GerarRetanguloCor() {}

void LimparLinks() {}
void Materiais() {}
void StatusVotacao() {}
void Resultado() {}

void AtualizarListaLog() {}
void ClogcategoriaChange() {}

bool VerificarSenhaInicio() { return true; }

bool VerificarAtualizacao(QPushButton*) { return true; }
void BridgeLog_VotacaoCriada(qint64) {}
void BridgeLog_VotacaoExcluida(qint64) {}
void BridgeLog_ContarVotacaoTocada(qint64) {}
void MostrarTelaDaInterface(int) {}
void PintarFundoUrna(qint32) {}
void listagrupo() {}
void BaplicarGClick() {}
void HouveNovosEleitores(bool) {}
void carregarlink() {}
