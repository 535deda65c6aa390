#include "admin/upendente.h"

void IniciarBotaoAtualizacao(QPushButton*) {}
void AtualizarAgora(QPushButton*) {}
bool VerificarAtualizacao(QPushButton*) { return true; }

void BridgeLog_Sincronizar(const QString&, bool) {}
void BridgeLog_ReiniciarEnvio() {}
void BridgeLog_DefinirUrnaAberta(int) {}
void BridgeLog_InstalacaoRealizada() {}
void BridgeLog_SessaoIniciada() {}
void BridgeLog_SessaoEncerrada() {}
void BridgeLog_Registrar(const QString&, const QString&) {}
void BridgeLog_VotacaoCriada(qint64) {}
void BridgeLog_VotacaoExcluida(qint64) {}

void IniciarSyncFrases() {}
void IniciarComunicados(const QString&) {}

void BridgeLog_ImportacaoCsv(qint64, const QString&, int, int, int, int, bool, const QString&) {}

void BridgeLog_Artefato(const QString&, bool) {}
bool UrlValidaPendente(const QString& url) {
  const QString t = url.trimmed().toLower();
  return !t.isEmpty() && t.contains(QLatin1Char('.'));
}

void StatusVotacao() {}
void DesligarAutomaticoTelaUrna() {}
void CarregarVotacaoTelaUrna(const TDadosVotacao&) {}
void FecharVotacaoTelaUrna() {}

void BridgeLog_VotacaoEncerrada(qint64, int, const QString&) {}
QString BridgeLog_ModoVotacaoAtual() { return QString(); }

