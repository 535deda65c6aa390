/*
 * Forwards each ISomUrna call to the voice module's free function of the same name, dropping the
 * bool results of TocarSom and FalarNumero.
 */
#include "booth/ujanelas_urna.h"
#include "booth/uvoz.h"

void TSomUrnaVoz::TocarSom(int som, bool enfileirar) { ::TocarSom(som, enfileirar); }
void TSomUrnaVoz::FalarNumero(int numero, bool enfileirar) { ::FalarNumero(numero, enfileirar); }
void TSomUrnaVoz::TocarWavBytes(const QByteArray& wav, bool enfileirar) { ::TocarWavBytes(wav, enfileirar); }
void TSomUrnaVoz::PararSom() { ::PararSom(); }
