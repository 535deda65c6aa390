#pragma once
// Named points of the program where a test may step in (the kill test stops a child process there).
// Without a hook installed a point costs one load and does nothing.
#include <functional>

using GanchoPonto = std::function<void(const char* ponto)>;
void DefinirGanchoPonto(GanchoPonto gancho);  // empty: none
void PontoDeTeste(const char* ponto);
