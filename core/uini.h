#pragma once
// Settings file config.ini in the data folder. Neither function ever raises.
#include <QString>

QString LerIni(const QString& secao, const QString& chave, const QString& padrao);
void GravarIni(const QString& secao, const QString& chave, const QString& valor);

QString MontarEventoIni(const QString& codigo, const QString& secao, const QString& chave,
                        const QString& detalhe);
void RegistrarFalhaIni(const QString& evento, const QString& humano);
