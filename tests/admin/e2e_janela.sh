#!/bin/sh
# End-to-end check of the program's start under a virtual X display (xvfb-run, xdotool, ImageMagick's
# import): the main window opens on a 1366 x 768 display; a small display, a scaled display and a second
# instance each show their message and end the program with exit code 0 before any main window shows.
#
# Each run has a network of its own with nothing in it (unshare -n): the program reaches no web
# service from here, whatever site the build names.
#
#   tests/admin/e2e_janela.sh [program] [folder for screenshots] [the build's site]
set -u
PROG=${1:-build/ciranduvel}
SAIDA=${2:-$(mktemp -d)}
SITE=${3-}
PROG=$(readlink -f "$PROG")
mkdir -p "$SAIDA"
falhas=0

for ferramenta in xvfb-run xdotool import; do
  command -v $ferramenta >/dev/null || { echo "falta: $ferramenta"; exit 2; }
done
if unshare -n true 2>/dev/null; then sem_rede="unshare -n"
elif unshare -rn true 2>/dev/null; then sem_rede="unshare -rn"
elif [ -z "$SITE" ]; then sem_rede=""  # a program built without a site makes no request anyway
else echo "falta: uma rede própria (unshare -n) para o programa, que tem o site $SITE"; exit 2
fi

# One run on a fresh data folder. $1 name, $2 screen, $3 extra environment, $4 what the run does.
rodar() {
  nome=$1 tela=$2 ambiente=$3 acao=$4
  raiz=$(mktemp -d)
  cat >"$raiz/run.sh" <<EOF
#!/bin/sh
export XDG_DATA_HOME=$raiz/data XDG_STATE_HOME=$raiz/state XDG_RUNTIME_DIR=$raiz/rt QT_QPA_PLATFORM=xcb $ambiente
mkdir -p \$XDG_RUNTIME_DIR && chmod 700 \$XDG_RUNTIME_DIR
iniciar() { "$PROG" >>"$raiz/saida.log" 2>&1 & ultimo=\$! ; }
esperar_janela() {  # waits for \$2 (default 1) windows with that exact name, at most 30 s
  i=0
  while [ \$i -lt 150 ]; do
    [ "\$(xdotool search --onlyvisible --name "^\$1\\\$" 2>/dev/null | wc -l)" -ge "\${2:-1}" ] && return 0
    sleep 0.2; i=\$((i + 1))
  done
  return 1
}
terminou() {  # waits for the process to end, at most 30 s; its exit code goes to \$c
  i=0
  while kill -0 \$1 2>/dev/null && [ \$i -lt 150 ]; do sleep 0.2; i=\$((i + 1)); done
  if kill -0 \$1 2>/dev/null; then kill \$1; c="ainda rodando"; return 1; fi
  wait \$1; c="codigo \$?"
}
$acao
EOF
  chmod +x "$raiz/run.sh"
  resultado=$(timeout 150 $sem_rede xvfb-run -a -s "-screen 0 ${tela}x24" "$raiz/run.sh" 2>&1)
  echo "$nome: $resultado"
  echo "$resultado" | grep -q "^OK" || { falhas=$((falhas + 1)); cat "$raiz/saida.log"; }
  rm -rf "$raiz"
}

# 1. The main window opens (and nothing is asked of the user on a first start).
rodar janela 1366x768 "" "
iniciar; p=\$ultimo
if esperar_janela Ciranduvel; then sleep 1.5; import -window root '$SAIDA/janela.png'
  j=\$(xdotool search --onlyvisible --name '^Ciranduvel\$' | head -1)
  xdotool mousemove --window \$j 95 534 click 1; sleep 0.5; import -window root '$SAIDA/sobre.png'
  echo OK janela aberta
else echo FALHA sem janela; fi
kill \$p"

# 2. A work area below 1024 x 700: the size message, then the program ends with 0.
rodar tela_pequena 1024x650 "" "
iniciar; p=\$ultimo
if esperar_janela 'Atenção' 2; then sleep 0.3; import -window root '$SAIDA/tela_pequena.png'; xdotool key Return
  terminou \$p; [ \"\$c\" = 'codigo 0' ] && echo OK mensagem e fim: \$c || echo FALHA \$c
else echo FALHA sem mensagem; kill \$p; fi"

# 3. A display scaled to 125 %: the scale message, then the program ends with 0.
rodar escala_125 1366x768 "QT_SCALE_FACTOR=1.25" "
iniciar; p=\$ultimo
if esperar_janela 'Atenção' 2; then sleep 0.3; import -window root '$SAIDA/escala_125.png'; xdotool key Return
  terminou \$p; [ \"\$c\" = 'codigo 0' ] && echo OK mensagem e fim: \$c || echo FALHA \$c
else echo FALHA sem mensagem; kill \$p; fi"

# 4. A second instance: the warning, then it ends with 0 and the first keeps running.
rodar segunda_instancia 1366x768 "" "
iniciar; p1=\$ultimo
esperar_janela Ciranduvel || echo FALHA primeira sem janela
iniciar; p2=\$ultimo
if esperar_janela 'ATENÇÃO'; then import -window root '$SAIDA/segunda_instancia.png'; xdotool key Return
  terminou \$p2
  if [ \"\$c\" = 'codigo 0' ] && kill -0 \$p1 2>/dev/null; then echo OK aviso e fim: \$c; else echo FALHA \$c; fi
else echo FALHA sem aviso; kill \$p2; fi
kill \$p1"

echo "capturas em $SAIDA"
[ $falhas -eq 0 ] && echo "tudo certo" || echo "$falhas falha(s)"
exit $falhas
