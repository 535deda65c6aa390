#pragma once
// The local data folder and the settings file path.
#include <QString>

extern QString PastaDados;     // with a trailing '/', empty until prepared
extern QString ArquivoConfig;  // PastaDados + "config.ini"

// $XDG_DATA_HOME/Ciranduvel/ (default ~/.local/share/Ciranduvel/). Empty when no absolute base exists.
QString CalcularPastaDados();
