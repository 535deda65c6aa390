#pragma once
// Settings file config.ini in the data folder. Neither LerIni nor GravarIni ever raises.
#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

// What a read of one value found: the value, nothing stored (file, section or key missing), or a read
// that failed (open or read error, content that cannot be parsed), which says nothing of the value.
enum class TLeituraIni { Lido, Ausente, Falhou };

QString LerIni(const QString& secao, const QString& chave, const QString& padrao);
// The same read, telling an absent value from a failed read; valor is empty unless Lido. A failure is
// logged as LerIni logs it.
TLeituraIni LerIniEstado(const QString& secao, const QString& chave, QString& valor);
// False when nothing was written (no settings file, a failed read or write, or a section, key or value
// holding CR, LF or NUL, which could make lines of its own in the file).
bool GravarIni(const QString& secao, const QString& chave, const QString& valor);

// A secret, the database key or the start-up password cannot be decided on because the settings file
// could not be read: the caller stops with this message and changes nothing. The first is the start's,
// which then ends; the second is said where the program stays open (the booth opening, the Opções
// screen).
extern const char* const kMensagemLeituraIni;
extern const char* const kMensagemLeituraIniRepetir;
class ErroLeituraIni : public std::runtime_error {
 public:
  ErroLeituraIni();
};
// The stored value, empty when absent; raises ErroLeituraIni when the read failed.
QString LerIniObrigatorio(const QString& secao, const QString& chave);

// Tests: the n-th read (or write) of a settings or state file from now fails as an I/O error does;
// n <= 0 turns it off. The counters give the reads and writes since the last call.
void FalharLeituraIni(int n);
int LeiturasIni();
void FalharGravacaoIni(int n);
int GravacoesIni();

QString MontarEventoIni(const QString& codigo, const QString& secao, const QString& chave,
                        const QString& detalhe);
void RegistrarFalhaIni(const QString& evento, const QString& humano);

// A whole INI file of one section, written at once by the same writer as config.ini: a temporary file
// (path + ".tmp") flushed and renamed over the old file, which is never deleted first. Keys in the
// given order. Raises std::runtime_error on failure (the temporary file is removed), also for a key or
// value holding CR, LF or NUL.
using TChavesIni = std::vector<std::pair<QString, QString>>;
void GravarArquivoIni(const QString& caminho, const QString& secao, const TChavesIni& chaves);
// One value of an INI file; padrao when the file or the key is missing. Raises std::runtime_error
// when the file cannot be read or parsed.
QString LerValorArquivoIni(const QString& caminho, const QString& secao, const QString& chave,
                           const QString& padrao);
