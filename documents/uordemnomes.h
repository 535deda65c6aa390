#pragma once
// Lists of groups and voters in the order the screens show them: names in Portuguese order (base
// letter first, then accents, letter case ignored), equal names by their creation order.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <vector>

// The positions of the names in that order (ids break ties between equal names).
std::vector<size_t> OrdemPorNome(const std::vector<QString>& nomes, const std::vector<qint64>& ids);

template <class T, class Nome, class IdDe>
void OrdenarPorNome(std::vector<T>& itens, Nome nome, IdDe id) {
  std::vector<QString> nomes;
  std::vector<qint64> ids;
  nomes.reserve(itens.size());
  ids.reserve(itens.size());
  for (const T& i : itens) {
    nomes.push_back(nome(i));
    ids.push_back(id(i));
  }
  const std::vector<size_t> ordem = OrdemPorNome(nomes, ids);
  std::vector<T> r;
  r.reserve(itens.size());
  for (size_t k : ordem) r.push_back(std::move(itens[k]));
  itens = std::move(r);
}
