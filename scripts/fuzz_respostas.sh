#!/usr/bin/env bash
# Fuzzes the readers of the web service's replies (the phrases, the notices pull, the usage-event
# batch and the update check) with libFuzzer (clang) for a while, 60 s by default:
#   bash scripts/fuzz_respostas.sh [seconds]
# Needs the normal build in build/ (its core library is linked in). Inputs go up to the largest body
# the client takes (2 MiB), so the fuzzer reaches what a service can send. Ends non-zero on a crash
# or leak.
set -euo pipefail
cd "$(dirname "$0")/.."
SEGUNDOS="${1:-60}"
SAIDA=build/fuzz_respostas
MAX_CORPO=2097152  # kMaxCorpoResposta of online/uhttp.h
mkdir -p "$SAIDA/corpus"
# The core library and the online library's moc output (its Qt objects) come from the normal build.
[ -f build/libciranduvel_core.a ] && [ -f build/ciranduvel_online_autogen/mocs_compilation.cpp ] ||
  cmake --build build -j4 --target ciranduvel_core ciranduvel_online
QT_FLAGS=$(pkg-config --cflags Qt6Core Qt6Gui)
QT_LIBS=$(pkg-config --libs Qt6Core Qt6Gui)
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DSI_NO_CONVERSION -DQT_NO_KEYWORDS -DSQLITE_HAS_CODEC -DCIRANDUVEL_VERSAO='"10.4"' -DCIRANDUVEL_URL_SITE='""' \
  -I. $QT_FLAGS $(pkg-config --cflags sqlcipher) \
  tests/fuzz/fuzz_respostas.cpp online/*.cpp build/ciranduvel_online_autogen/mocs_compilation.cpp \
  build/libciranduvel_core.a $QT_LIBS $(pkg-config --libs sqlcipher libqrencode) -lcurl -lssl -lcrypto \
  -o "$SAIDA/fuzz_respostas"

# Seeds: the replies the service sends, one of each reader.
printf '{"ok":true}' >"$SAIDA/corpus/ok.json"
printf '{"ok":false,"retry":false,"code":"x","message":"m"}' >"$SAIDA/corpus/rejeitado.json"
printf '{"status":"OK"}' >"$SAIDA/corpus/status.json"
printf '[1,{"a":[null,1e9,"\\u00e9"]}]' >"$SAIDA/corpus/lista.json"
printf '{"ok":true,"hash":"ab12","frases":["Dica A","#x",7,"Dica\\nB"]}' >"$SAIDA/corpus/frases.json"
printf '{"ok":true,"alertas":[{"id":1,"texto":"Aviso","radio":{"titulo":"T","opcoes":["a",2,null]},"link":{"url":"https://e.test","label":""}}],"novidades":[{"id":2,"mensagem":"N","imagem":"https://e.test/a.png"}]}' \
  >"$SAIDA/corpus/comunicados.json"
printf '{"ok":true,"versao_ultima":"10.5","versao_minima":"10.4","url_download":"https://e.test/n","sha256":"%s","tamanho_mb":"12","tem_atualizacao":true}' \
  "$(printf '%064d' 0)" >"$SAIDA/corpus/atualizacao.json"
# Deep nesting, as a hostile service sends it: far past the readers' limit, and just at it.
repetir() { head -c "$2" /dev/zero | tr '\0' "$1"; }
{ printf '{"ok":true,"x":'; repetir '[' 150000; repetir ']' 150000; printf ',"y":1}'; } >"$SAIDA/corpus/aninhado.json"
{ printf '{"ok":true,"frases":["Dica"],"x":'; repetir '[' 63; repetir ']' 63; printf '}'; } >"$SAIDA/corpus/no_limite.json"
# The largest body the client takes: one long phrase filling it to the last byte.
{ printf '{"ok":true,"frases":["'; repetir 'a' $((MAX_CORPO - 25)); printf '"]}'; } >"$SAIDA/corpus/maior.json"

ASAN_OPTIONS=detect_leaks=1 "$SAIDA/fuzz_respostas" -max_total_time="$SEGUNDOS" -max_len="$MAX_CORPO" -timeout=10 \
  -rss_limit_mb=4096 -print_final_stats=1 "$SAIDA/corpus"
