/*
 * Defines Atual, the shared state of the current election and selections.
 */
#include "admin/uatual.h"

TEstadoAtual Atual;
