#pragma once
// The booth's reads and writes of the database, without windows: vote storage, candidate lookup and
// loading, clips, totals, the voter check at release, the closing of an election. All on Dtm's shared
// query and transaction with bound parameters.
//
// Reads outside a transaction go through TDtm::P (a failure is shown and logged once there). The vote
// store runs in one transaction and shows nothing itself: a failure rolls everything back and the
// error (not yet shown) goes to the caller, which shows it once, outside the transaction.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

#include "booth/utipos_urna.h"

// A vote refused by a rule (the election is not in voting...). what() is the Portuguese message.
class ErroUrna : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The candidate of the position with that number (compared as stored text), 0 when none.
qint64 LookupConcorrenteId(qint64 idCargo, const QString& numero);
// The position's candidates in the text order of their numbers, with photo and clip bytes.
TConcArray CarregarConcorrentes(qint64 idCargo);
QByteArray CarregarSomCargoBytes(qint64 idCargo);
QByteArray CarregarSomConcorrenteBytes(qint64 idConcorrente);
// The election's positions in ballot order.
std::vector<TCargoInfo> CarregarCargosUrna(qint64 idVotacao);
qint64 ObterTotalVotosDaVotacao(qint64 idVotacao);
// votacao.dispositivo_votacao and identifica_eleitor = 1 (0 / false without the row).
int LerDispositivoVotacao(qint64 idVotacao);
bool LerIdentificaEleitor(qint64 idVotacao);
// True when another election than idVotacao is in voting, with its id and title.
bool ExisteOutraVotacaoEmAndamento(qint64 idVotacao, qint64& idOutra, QString& titulo);
// The voter belongs to the election and has not voted (votou is not 1).
bool EleitorPodeVotar(qint64 idVotacao, qint64 idEleitor);

// Stores the votes of g in one transaction: the election must be in voting (checked inside it), a
// valid vote whose number has no candidate becomes null, blank and null votes carry no candidate;
// with g.id_eleitor > 0 the voter is marked (votou = 1); g.linhaDoLog runs before the commit. Returns
// after the commit. Raises (ErroBanco not yet shown, or ErroUrna) with nothing written.
TResultadoGravacao PersistirVoto(const TGravacaoVotos& g);

// ENCERRAR: status 2 and data_fim_real, for an election in voting. False when it was not in voting.
bool EncerrarVotacaoNoBanco(qint64 idVotacao);
