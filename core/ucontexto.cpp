/*
 * Defines the one shared TContextoVotacao that the header declares extern.
 */
#include "core/ucontexto.h"

TContextoVotacao Atual;
