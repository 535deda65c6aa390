#pragma once
// Voters of an election: the list of one group or all, reading, saving (name, document of 1 to 12
// digits unique in the election), deleting and moving a selection, and the voter identification
// setting. Voters are edited, deleted and moved only in configuration; one may still be added while
// the election is in voting (a voter missing from the list), never once it is closed.
#include <QString>
#include <vector>

// One row of the voters grid.
struct TLinhaEleitor {
  QString nome, documento;
  QString grupo;  // the group's name, filled only when all groups are listed
  qint64 id = 0;
  qint64 idGrupo = 0;
};
// The voters of one group (idGrupo != 0) or of every group of the election, in Portuguese order of
// their names (equal names by id).
std::vector<TLinhaEleitor> ListarEleitores(qint64 idVotacao, qint64 idGrupo);
qint64 ContarEleitores(qint64 idVotacao);

struct TEleitor {
  bool encontrado = false;
  QString nome, documento;
  qint64 idGrupo = 0;
};
// The voter of that election; encontrado false when it is not there.
TEleitor LerEleitor(qint64 idEleitor, qint64 idVotacao);

// A document as stored: 1 to 12 decimal digits.
bool DocumentoValido(const QString& documento);
// True when another voter of the election (not idIgnorar) has that document.
bool DocumentoEmUso(qint64 idVotacao, const QString& documento, qint64 idIgnorar);

// The form's values, as typed.
struct TEleitorEdicao {
  qint64 idEleitor = 0;  // 0: a new voter
  qint64 idVotacao = 0;
  qint64 idGrupo = 0;    // the group of a new voter (an edit keeps the voter's group)
  QString nome;          // at most 40 characters are stored
  QString documento;
};
// Checks name, document and uniqueness in the form's order; raises ErroRegra with the first fault.
void ValidarEleitor(const TEleitorEdicao& e);
// Validates and writes the voter; returns its id. Also refused: the status rules above, a group or a
// voter of another election.
qint64 SalvarEleitor(const TEleitorEdicao& e);
// Deletes the voters of the list that belong to the election, in one transaction; returns how many.
int ExcluirEleitores(const std::vector<qint64>& ids, qint64 idVotacao);
// Moves the voters of the list to the group, in one transaction; returns how many moved. Refused
// after the voting started ("Não é possível alterar o grupo dos eleitores após iniciada a votação")
// and for a group of another election.
int MoverEleitores(const std::vector<qint64>& ids, qint64 idGrupoDestino, qint64 idVotacao);

// The message of MoverEleitores outside configuration.
QString TextoMoverAposInicio();

// Stores identifica_eleitor; turning it on while automatic release (automatico) is on also stores
// automatico = 0, in the same change. Returns true when automatic release was switched off. Nothing
// is written (and nothing refused) when the stored value is already the one asked; a change is
// refused outside configuration.
bool GravarIdentificacaoEleitor(qint64 idVotacao, bool ligar);
// The message shown when GravarIdentificacaoEleitor switched automatic release off.
QString TextoAutomaticoDesativado1();
QString TextoAutomaticoDesativado2();
