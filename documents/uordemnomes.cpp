/*
 * Sorts positions rather than items: one collation key per trimmed name under Brazilian
 * Portuguese, ignoring case and without numeric ordering.
 */
#include "documents/uordemnomes.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <numeric>

std::vector<size_t> OrdemPorNome(const std::vector<QString>& nomes, const std::vector<qint64>& ids) {
  QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
  c.setCaseSensitivity(Qt::CaseInsensitive);
  c.setNumericMode(false);
  std::vector<QCollatorSortKey> chaves;
  chaves.reserve(nomes.size());
  for (const QString& n : nomes) chaves.push_back(c.sortKey(n.trimmed()));
  std::vector<size_t> ordem(nomes.size());
  std::iota(ordem.begin(), ordem.end(), size_t{0});
  std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
    const int k = chaves[a].compare(chaves[b]);
    if (k != 0) return k < 0;
    // Equal keys fall back to the smaller id first.
    return ids[a] < ids[b];
  });
  return ordem;
}
