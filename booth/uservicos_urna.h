#pragma once
// What the booth's owner does for the controller: vote storage, the number check, each ballot with
// its candidates and the position's clip, the spoken number and the candidate's clip, the booth's
// log lines, the voter check at release and the poll-worker's vote total. Widget-free: it talks to
// the windows through their interfaces, to the sound through ISomUrna, and always uses the booth's
// own election id.
#include <QString>

#include "booth/ujanelas_urna.h"
#include "booth/utipos_urna.h"

class TControladorEleicao;

class TServicosUrna {
 public:
  TServicosUrna(qint64 idVotacao, IJanelaOperador* operador, IJanelaVotacao* votacao, ISomUrna* som);

  // Assigns the controller's events to the handlers below (all but OnOperadorVisivel, which belongs
  // to the window layout).
  void Ligar(TControladorEleicao& controlador);
  // The windows are about to go.
  void Desvincular();

  // Stores the votes (one transaction, see PersistirVoto of booth/udados_urna.h); after the commit
  // the poll-worker total and group panel follow, and nothing there can make the store look failed.
  TResultadoGravacao PersistirVoto(const TGravacaoVotos& g);
  void CtrlIniciarCargo(qint32 idCargo, qint32 digitos);
  bool CtrlChecarNumero(const QString& numero);
  void CtrlNumeroCompleto(qint32 idCargo, const QString& numero, bool valido);
  void CtrlEleitorVotou(qint64 idEleitor);
  void CtrlAguardando();
  void CtrlRegistrarLog(const QString& evento, const QString& detalhe);
  bool CtrlEleitorPodeVotar(qint64 idEleitor);
  // Counts the election's votes (at the opening) and shows the total.
  void AtualizarTotalVotosOperador();

  qint64 IdVotacao() const { return idVotacao_; }
  qint32 CargoAtualId() const { return cargoAtualId_; }
  qint64 TotalVotos() const { return totalVotos_; }

 private:
  qint64 idVotacao_;
  IJanelaOperador* operador_;
  IJanelaVotacao* votacao_;
  ISomUrna* som_;
  TControladorEleicao* controlador_ = nullptr;
  qint32 cargoAtualId_ = 0;
  qint64 totalVotos_ = 0;
};

// ENCERRAR of the booth screen, without its screen steps: refused with a message while a booth is
// open; otherwise asks for confirmation, consumes this election's session file and closes the
// election (status 2). True when the election was closed.
bool EncerrarVotacaoDaUrna(qint64 idVotacao, bool urnaAberta);
