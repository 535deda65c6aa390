#pragma once
// Settings file config.ini in the data folder. Neither function ever raises.
#include <QString>
#include <utility>
#include <vector>

QString LerIni(const QString& secao, const QString& chave, const QString& padrao);
void GravarIni(const QString& secao, const QString& chave, const QString& valor);

QString MontarEventoIni(const QString& codigo, const QString& secao, const QString& chave,
                        const QString& detalhe);
void RegistrarFalhaIni(const QString& evento, const QString& humano);

// A whole INI file of one section, written at once by the same writer as config.ini: a temporary file
// (path + ".tmp") flushed and renamed over the old file, which is never deleted first. Keys in the
// given order. Raises std::runtime_error on failure (the temporary file is removed).
using TChavesIni = std::vector<std::pair<QString, QString>>;
void GravarArquivoIni(const QString& caminho, const QString& secao, const TChavesIni& chaves);
// One value of an INI file; padrao when the file or the key is missing. Raises std::runtime_error
// when the file cannot be read or parsed.
QString LerValorArquivoIni(const QString& caminho, const QString& secao, const QString& chave,
                           const QString& padrao);
