#pragma once
// Helpers of the data functions of elections, positions and candidates: the data module, rolling back
// a failed change and reading the rows of the shared query.
#include <utility>
#include <vector>

#include "core/udat.h"

// The data module; raises std::runtime_error when it was not created.
TDtm& DtmCriado();
// Rolls back the open transaction, if any, ignoring a failure of the rollback itself (used on the way
// out of a failed change, where the first error is the one that counts).
void DesfazerTransacao();

// Runs the writes of corpo (TDtm::Es) and commits them together (TDtm::Executar); on any failure the
// transaction is rolled back and the error goes on.
template <typename F>
void NumaTransacao(F corpo) {
  try {
    corpo();
    DtmCriado().Executar();
  } catch (...) {
    DesfazerTransacao();
    throw;
  }
}

// Every row of the open query, each made by lerLinha(q), in order; the query is closed after.
template <typename T, typename F>
std::vector<T> LerLinhas(TQuery& q, F lerLinha) {
  std::vector<T> linhas;
  while (!q.Eof()) {
    linhas.push_back(lerLinha(q));
    q.Next();
  }
  q.Close();
  return linhas;
}
