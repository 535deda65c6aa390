#pragma once
// The local data folder, the settings file path and the base folders the program keeps its files in.
#include <QString>

extern QString PastaDados;     // with a trailing '/', empty until prepared
extern QString ArquivoConfig;  // PastaDados + "config.ini"

// The base folders of the freedesktop layout.
enum class TBaseXdg {
  Dados,     // $XDG_DATA_HOME, else $HOME/.local/share
  Estado,    // $XDG_STATE_HOME, else $HOME/.local/state
  Execucao,  // $XDG_RUNTIME_DIR (no default)
};

// The base folder with a trailing '/'. An empty or relative variable is not used (the default is
// taken instead); empty when no absolute base exists (HOME empty or relative, or no runtime folder
// given).
QString BaseXdg(TBaseXdg base);

// $XDG_DATA_HOME/Ciranduvel/ (default ~/.local/share/Ciranduvel/). Empty when no absolute base exists.
QString CalcularPastaDados();

