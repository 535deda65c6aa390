#pragma once
// Tip phrases of the start-up box: the built-in list plus the extra list the web service supplies and
// the program keeps in frases_extra.txt, picked at random without repeating one until all were shown;
// and the synchronisation of the extra list, at most every 6 hours, on a worker thread of its own.
#include <QString>
#include <QStringList>
#include <thread>

#include "core/udat.h"
#include "online/uhttp.h"

inline constexpr int kMaxFrases = 600;
inline constexpr int kMaxBytesFrase = 280;
inline constexpr int kMinutosEntreSincronizacoes = 360;

// The eight built-in phrases, in their order.
const QStringList& FrasesEmbutidas();

// Trimmed and cut to at most 280 bytes of UTF-8, never inside a character.
QString CortarFrase(const QString& frase);
// A cut phrase that may be used: not empty and not beginning with "#".
bool FraseUsavel(const QString& cortada);
// DJB2 of the UTF-8 bytes of the trimmed phrase, as 8 lower-case hexadecimal digits.
QString ChaveFrase(const QString& frase);

// The data folder (created when missing) and the extra phrases file in it; empty while the data folder
// is not known.
QString PastaDadosFrases();
QString ArquivoFrasesExtra();

// The built-in phrases, then the extra file's lines, without repeated keys, at most 600.
QStringList MontarFrases();
// [Frases] Usadas: split at ";", trimmed, without empty parts, sorted without repeats.
QStringList LerUsadas();
void SalvarUsadas(const QStringList& usadas);
// A random phrase of the pool whose key is not among the used ones (all used: the used keys start
// over); its key is added to the used keys. Writes nothing. Empty for an empty pool.
QString SortearFrase(const QStringList& frases, QStringList& usadas);
// SortearFrase, with the used keys written back.
QString EscolherFrase(const QStringList& frases, QStringList& usadas);
// The phrase of the start-up box, picked now without writing anything, and what marks it as shown in
// [Frases] Usadas (the start runs that only once it goes on). When [Frases] Usadas could not be read,
// nothing is marked: a list the failed read lost never replaces the stored one. No phrase and nothing
// to mark while the data folder is not known. User-interface thread.
TDtm::TFraseInicio FraseDoInicio();
// The phrase to show now, marked as shown at once (empty when there is none). User-interface thread,
// once the data folder is known.
QString ObterFrase();

// True when [Frases] LastSync is empty, unreadable, or 360 minutes or more away from now (either way).
bool SincronizacaoVencida();

struct TRespostaFrases {
  QString hash;
  QStringList frases;  // cut, usable, at most 600
};
// A reply of "/frases"; false for a bad one (not an object, ok not true, frases missing or not an
// array, a hash that is not up to 128 hexadecimal digits, no usable phrase). Elements that are not JSON strings are skipped; line breaks inside a
// phrase become blanks.
bool LerRespostaFrases(const QString& corpo, TRespostaFrases& r);

// Writes the phrases one per line through the one whole-file writer (a file of the data folder: 0600,
// never through a link). Raises std::runtime_error with the reason in words on failure (the old file
// stays as it was).
void GravarFrasesExtra(const QString& arquivo, const QStringList& frases);

// The synchronisation itself (worker thread): due check, service check, GET "/frases", the hash rule,
// the file and the [Frases] keys. Failures of the network or the reply change nothing; any other error
// is logged as "frases.sync_fail".
void SincronizarFrases();

// The synchronisation thread of a run. Nothing starts while the site is empty.
class TSincronizacaoFrases {
 public:
  TSincronizacaoFrases() = default;
  ~TSincronizacaoFrases();  // cancels a running request and joins the thread
  TSincronizacaoFrases(const TSincronizacaoFrases&) = delete;
  TSincronizacaoFrases& operator=(const TSincronizacaoFrases&) = delete;

  // Starts the thread unless this object started one already or the site is empty; true when started.
  bool Iniciar();
  // Waits for the thread to end (tests, shut-down).
  void Aguardar();
  void Cancelar();

 private:
  TCancelamento cancelamento_;
  bool iniciado_ = false;
  std::thread worker_;
};
