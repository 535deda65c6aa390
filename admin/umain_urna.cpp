// The main window's side of the booth: the controller's handlers, the voting duration and ENCERRAR,
// each a thin call into the booth's widget-free services.
#include <QPushButton>

#include "admin/tela_resultados.h"
#include "admin/tela_votacoes.h"
#include "admin/umain.h"
#include "online/ubridgerec.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/udados_urna.h"
#include "booth/uduracao.h"
#include "booth/uservicos_urna.h"
#include "core/uapp.h"
#include "core/ucontexto.h"

// Rebinds the handlers to a new booth: the previous services object is replaced, and a null
// controller leaves the new services bound to no controller.
void TFmain::LigarUrna(TControladorEleicao* controlador, qint64 idVotacao, IJanelaOperador* operador,
                       IJanelaVotacao* votacao, ISomUrna* som) {
  ControladorAtual = controlador;
  ServicosUrna = std::make_unique<TServicosUrna>(idVotacao, operador, votacao, som);
  if (controlador) ServicosUrna->Ligar(*controlador);
  // The counter exists before the count starts, so its first save already reaches the window.
  if (!contadorDuracao_) contadorDuracao_ = new TContadorDuracao(this);
  // The lambda holds the poll-worker window pointer; DesligarUrna clears it so the counter stops
  // calling into that window once the booth goes.
  contadorDuracao_->OnMostrarDuracao = [operador](qint64 s) {
    if (operador) operador->MostrarDuracao(s);
  };
}

// Unbinds but keeps ServicosUrna, so the handlers below still reach it until the next LigarUrna
// replaces it.
void TFmain::DesligarUrna() {
  if (ControladorAtual) ControladorAtual->Desvincular();
  if (ServicosUrna) ServicosUrna->Desvincular();
  if (contadorDuracao_) contadorDuracao_->OnMostrarDuracao = nullptr;
}

// 0 before any booth was bound.
qint32 TFmain::CargoAtualId() const { return ServicosUrna ? ServicosUrna->CargoAtualId() : 0; }

TResultadoGravacao TFmain::PersistirVoto(const TGravacaoVotos& gravacao) {
  // Unlike the other handlers, which do nothing without services, a vote with no booth throws, so
  // the caller learns it was not stored.
  if (!ServicosUrna) throw ErroUrna("A urna não está aberta. O voto não foi registrado.");
  return ServicosUrna->PersistirVoto(gravacao);
}

void TFmain::CtrlIniciarCargo(qint32 idCargo, qint32 digitos) {
  if (ServicosUrna) ServicosUrna->CtrlIniciarCargo(idCargo, digitos);
}

bool TFmain::CtrlChecarNumero(const QString& numero) {
  // A number is never valid without services.
  return ServicosUrna && ServicosUrna->CtrlChecarNumero(numero);
}

void TFmain::CtrlNumeroCompleto(qint32 idCargo, const QString& numero, bool valido) {
  if (ServicosUrna) ServicosUrna->CtrlNumeroCompleto(idCargo, numero, valido);
}

void TFmain::CtrlEleitorVotou(qint64 idEleitor) {
  if (ServicosUrna) ServicosUrna->CtrlEleitorVotou(idEleitor);
}

void TFmain::CtrlAguardando() {
  if (ServicosUrna) ServicosUrna->CtrlAguardando();
}

void TFmain::CtrlRegistrarLog(const QString& evento, const QString& detalhe) {
  if (ServicosUrna) ServicosUrna->CtrlRegistrarLog(evento, detalhe);
}

// These lookups go straight to the booth data functions and need no open booth.
qint64 TFmain::LookupConcorrenteId(qint32 idCargo, const QString& numero) { return ::LookupConcorrenteId(idCargo, numero); }

void TFmain::CarregarConcorrentes(TConcArray& lista, qint32 idCargo) { lista = ::CarregarConcorrentes(idCargo); }

void TFmain::CarregarSomCargoBytes(QByteArray& bytes, qint32 idCargo) { bytes = ::CarregarSomCargoBytes(idCargo); }

void TFmain::CarregarSomConcorrenteBytes(QByteArray& bytes, qint32 idConcorrente) {
  bytes = ::CarregarSomConcorrenteBytes(idConcorrente);
}

qint64 TFmain::ObterTotalVotosDaVotacao(qint64 idVotacao) { return ::ObterTotalVotosDaVotacao(idVotacao); }

void TFmain::AtualizarTotalVotosOperador() {
  if (ServicosUrna) ServicosUrna->AtualizarTotalVotosOperador();
}

bool TFmain::ExisteOutraVotacaoEmAndamento(qint64 idVotacao, qint64& idOutra, QString& titulo) {
  return ::ExisteOutraVotacaoEmAndamento(idVotacao, idOutra, titulo);
}

void TFmain::BencerrarClick() {
  // Only an election in voting with a positive id can be closed; an exception caught by Protegido,
  // or encerrada left false, leaves the status and the screens untouched.
  if (!Atual.EmVotacao() || Atual.VotacaoAtualId <= 0) return;
  const qint64 id = Atual.VotacaoAtualId;
  bool encerrada = false;
  if (!Protegido([&] { encerrada = EncerrarVotacaoDaUrna(id, ControladorAtual != nullptr); }, "urna.encerrar")) return;
  if (!encerrada) return;
  // A failed event record is swallowed so the election still shows as closed below.
  try {
    ::BridgeLog_VotacaoEncerrada(QueryLogDtm(), TransDtm(), id, true, BridgeLog_ModoVotacaoAtual());
  } catch (...) {
  }
  Atual.VotacaoAtualStatus = TStatusVotacao::Encerrada;
  if (TelaVotacoes) TelaVotacoes->AtualizarLinhaVotacaoNaTabela();
  // The results are tallied for every group and applied before the menu switches to the Results
  // screen, so it opens showing them.
  if (TelaResultados) {
    TelaResultados->ApurarVotacao();
    TelaResultados->MarcarTodosGrupos();
    TelaResultados->BaplicarGClick();
  }
  BCButtonClick(Bres);
  // Re-enables the menu for the new Encerrada status.
  StatusLateral();
}

void TFmain::IniciarContagemDuracao(qint64 idVotacao) {
  // Made on first use, as in LigarUrna; both paths share the one counter owned by the window.
  if (!contadorDuracao_) contadorDuracao_ = new TContadorDuracao(this);
  contadorDuracao_->IniciarContagemDuracao(idVotacao);
}

void TFmain::PararContagemDuracao() {
  if (contadorDuracao_) contadorDuracao_->PararContagemDuracao();
}

// 0 seconds while no counter exists.
qint64 TFmain::ObterDuracaoSegundos() const { return contadorDuracao_ ? contadorDuracao_->ObterDuracaoSegundos() : 0; }

void TFmain::SalvarDuracaoVotacao() {
  if (contadorDuracao_) contadorDuracao_->SalvarDuracaoVotacao();
}
