#!/usr/bin/env bash
# Fuzzes the readers of the web service's replies with libFuzzer (clang) for a while, 60 s by default:
#   bash scripts/fuzz_respostas.sh [seconds]
# Needs the normal build in build/ (its core library is linked in). Ends non-zero on a crash or leak.
set -euo pipefail
cd "$(dirname "$0")/.."
SEGUNDOS="${1:-60}"
SAIDA=build/fuzz_respostas
mkdir -p "$SAIDA/corpus"
[ -f build/libciranduvel_core.a ] || cmake --build build -j4 --target ciranduvel_core
QT_FLAGS=$(pkg-config --cflags Qt6Core Qt6Gui)
QT_LIBS=$(pkg-config --libs Qt6Core Qt6Gui)
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DSI_NO_CONVERSION -DQT_NO_KEYWORDS -DSQLITE_HAS_CODEC -DCIRANDUVEL_VERSAO='"10.4"' -DCIRANDUVEL_URL_SITE='""' \
  -I. $QT_FLAGS $(pkg-config --cflags sqlcipher) \
  tests/fuzz/fuzz_respostas.cpp online/ubridge.cpp online/ubridgelote.cpp online/ubridgelog.cpp online/uhttp.cpp \
  build/libciranduvel_core.a $QT_LIBS $(pkg-config --libs sqlcipher libqrencode) -lcurl -lssl -lcrypto \
  -o "$SAIDA/fuzz_respostas"
# A few seeds: the replies the service sends.
printf '{"ok":true}' >"$SAIDA/corpus/ok.json"
printf '{"ok":false,"retry":false,"code":"x","message":"m"}' >"$SAIDA/corpus/rejeitado.json"
printf '{"status":"OK"}' >"$SAIDA/corpus/status.json"
printf '[1,{"a":[null,1e9,"\\u00e9"]}]' >"$SAIDA/corpus/lista.json"
ASAN_OPTIONS=detect_leaks=1 "$SAIDA/fuzz_respostas" -max_total_time="$SEGUNDOS" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 "$SAIDA/corpus"
