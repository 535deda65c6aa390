#pragma once
// Positions of an election: the list in ballot order with candidate counts, reading, saving and
// deleting a position, the ballot order and the row shifts of a drag in the positions grid.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// One row of the positions grid.
struct TLinhaCargo {
  QString nome;
  qint64 concorrentes = 0;
  qint64 id = 0;
};
// The election's positions by ordem_exibicao.
std::vector<TLinhaCargo> ListarCargos(qint64 idVotacao);

struct TCargo {
  bool encontrado = false;
  QString nome;
  int digitos = 0, vencedores = 0, votos = 0, ordem = 0;
  bool repetir = false;
  QByteArray som;  // empty when none
};
// The position of that election; encontrado false when it is not there.
TCargo LerCargo(qint64 idCargo, qint64 idVotacao);
// quantidade_digitos of the position, 0 when it does not exist.
int DigitosDoCargo(qint64 idCargo);
// The election of a position; false when the position does not exist.
bool VotacaoDoCargo(qint64 idCargo, qint64& idVotacao);
qint64 ContarConcorrentesDoCargo(qint64 idCargo);

// The form's values, as typed.
struct TCargoEdicao {
  qint64 idCargo = 0;  // 0: a new position
  qint64 idVotacao = 0;
  QString nome;
  int digitos = 2;     // 1..5
  QString vezes;       // votes per voter
  QString vencedores;  // winners
  bool repetir = false;
  QByteArray som;      // empty: none
};
// Checks the fields in the form's order (name, votes, winners) and raises ErroRegra with the
// message of the first fault.
void ValidarCargo(const TCargoEdicao& c);
// Validates and writes the position (a new one comes last in the ballot order); returns its id.
// Also refused: an election not in configuration, a digit count outside 1..5 or changed while the
// position has candidates, a position of another election.
qint64 SalvarCargo(const TCargoEdicao& c);
// Deletes the position and its candidates and numbers the election's remaining positions 1..n.
void ExcluirCargo(qint64 idCargo);
// ordem_exibicao := position in the list + 1, in one transaction.
void GravarOrdemCargos(const std::vector<qint64>& idsEmOrdem);

// A text as a whole number of the form's fields: padrao when blank or not a number.
int InteiroDoCampo(const QString& texto, int padrao);
// Repetition is possible only where a voter casts two or more votes.
bool RepeticaoPermitida(const QString& vezes);

// Row swaps of a drop of grid row origem on row destino (rows from 1; 0 is the title row): applied in
// order, they move origem to destino and shift the rows between by one. Empty when nothing moves.
std::vector<std::pair<int, int>> TrocasArraste(int origem, int destino);
// Applies TrocasArraste to a list whose index 0 stands for grid row 1.
template <typename T>
void AplicarArraste(std::vector<T>& linhas, int origem, int destino) {
  for (const auto& [a, b] : TrocasArraste(origem, destino)) std::swap(linhas[a - 1], linhas[b - 1]);
}
