#pragma once
// Voter groups of an election: the list with voter counts, reading, saving (name, weight 1..99) and
// deleting a group with its voters, and deleting in one step every group without voters. Groups
// change only while the election is in configuration.
#include <QString>
#include <vector>

// One row of the groups grid.
struct TLinhaGrupo {
  QString nome;
  qint64 peso = 1;
  qint64 eleitores = 0;
  qint64 id = 0;
};
// The election's groups in Portuguese order of their names (equal names by id).
std::vector<TLinhaGrupo> ListarGrupos(qint64 idVotacao);
// True when the election has a group that no voter belongs to; false for id 0.
bool TemGrupoVazio(qint64 idVotacao);

struct TGrupo {
  bool encontrado = false;
  QString nome;
  qint64 peso = 1;
};
// The group of that election; encontrado false when it is not there.
TGrupo LerGrupo(qint64 idGrupo, qint64 idVotacao);

// The form's values, as typed.
struct TGrupoEdicao {
  qint64 idGrupo = 0;  // 0: a new group
  qint64 idVotacao = 0;
  QString nome;  // at most 40 characters are stored
  QString peso;  // digits; blank is refused, a text that is not a number counts as 1
};
// Checks name and weight in the form's order; raises ErroRegra with the first fault. A weight
// outside 1..99 is refused with campo "Epeso" (the form puts "1" back).
void ValidarGrupo(const TGrupoEdicao& g);
// Validates and writes the group; returns its id. Also refused: an election not in configuration,
// a group of another election.
qint64 SalvarGrupo(const TGrupoEdicao& g);
// Deletes the group and its voters in one transaction (the votes stay).
void ExcluirGrupo(qint64 idGrupo, qint64 idVotacao);
// Deletes every group of the election without voters, in one transaction, and writes the log line
// "grupo.excluir_vazios"; returns how many went.
int ExcluirGruposVazios(qint64 idVotacao);
// The message after ExcluirGruposVazios.
QString TextoGruposVaziosExcluidos(int n);

// Raises ErroRegra unless the election exists and is in configuration (groups and voters change only
// then).
void ExigirGruposEmConfiguracao(qint64 idVotacao);
// The status of the election (0, 1, 2...); false when it does not exist.
bool StatusDaVotacao(qint64 idVotacao, qint64& status);
