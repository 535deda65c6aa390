#!/bin/sh
# Makes the booth's sound clips in resources/sons/: spoken prompts and number words synthesised with
# espeak-ng's Brazilian Portuguese voice, trimmed and normalised with sox, and the short signals from
# our own tone generator. All clips are 22050 Hz, 16-bit mono WAV.
#
# Needs: espeak-ng (voice pt-br), sox, python3. Run from anywhere: resources/gerar_sons.sh
set -eu

AQUI=$(cd "$(dirname "$0")" && pwd)
SONS="$AQUI/sons"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT INT TERM
mkdir -p "$SONS"

# falar <nome> <velocidade> <texto>
falar() {
  espeak-ng -v pt-br -s "$2" -w "$TMP/$1.wav" "$3"
  # -D: no dither, -R: repeatable; cut the silence at both ends (keeping 30 ms of tail), normalise
  # to -1 dBFS and write 22050 Hz 16-bit mono.
  sox -D -R "$TMP/$1.wav" -r 22050 -b 16 -c 1 "$SONS/$1.wav" \
    silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse pad 0.01 0.03 norm -1
}

# Prompts
falar voz_liberado   150 "Voto liberado"
falar voz_para       150 "Vote para"
falar voz_corrigir   150 "Corrigir voto"
falar voz_branco     150 "Voto em branco"
falar voz_nulo       150 "Voto nulo"
falar voz_confirme   150 "Confirme"
falar voz_confirmado 150 "Voto confirmado"
falar voz_fim        150 "Voto finalizado"

# Number words
V=165
falar n_0 $V "zero";      falar n_1 $V "um";        falar n_2 $V "dois";     falar n_3 $V "três"
falar n_4 $V "quatro";    falar n_5 $V "cinco";     falar n_6 $V "seis";     falar n_7 $V "sete"
falar n_8 $V "oito";      falar n_9 $V "nove";      falar n_10 $V "dez";     falar n_11 $V "onze"
falar n_12 $V "doze";     falar n_13 $V "treze";    falar n_14 $V "quatorze"
falar n_15 $V "quinze";   falar n_16 $V "dezesseis"; falar n_17 $V "dezessete"
falar n_18 $V "dezoito";  falar n_19 $V "dezenove"; falar n_20 $V "vinte"
falar n_30 $V "trinta";   falar n_40 $V "quarenta"; falar n_50 $V "cinquenta"
falar n_60 $V "sessenta"; falar n_70 $V "setenta";  falar n_80 $V "oitenta"
falar n_90 $V "noventa";  falar n_100 $V "cem";     falar n_cento $V "cento"
falar n_200 $V "duzentos";     falar n_300 $V "trezentos";  falar n_400 $V "quatrocentos"
falar n_500 $V "quinhentos";   falar n_600 $V "seiscentos"; falar n_700 $V "setecentos"
falar n_800 $V "oitocentos";   falar n_900 $V "novecentos"; falar n_mil $V "mil"

# Signals
python3 "$AQUI/gerar_sinais.py" "$SONS"

echo "Sons gerados em $SONS"
