#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and only what is missing.
set -euo pipefail

PKGS=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libssl-dev libcurl4-openssl-dev ca-certificates nlohmann-json3-dev libsimpleini-dev
  libqrencode-dev libespeak-ng-dev espeak-ng-data espeak-ng libsdl2-dev
  fonts-liberation2 fonts-dejavu-core fonts-noto-color-emoji fonts-symbola
  libgtest-dev googletest poppler-utils zbar-tools xvfb xauth sox
  xdotool openbox icewm xfwm4 xfce4-panel kwin-x11 i3-wm i3status fluxbox xterm dbus-daemon libx11-dev libxcb1-dev imagemagick x11-utils x11-xserver-utils qt6-translations-l10n
)
BACKPORTS_PKGS=(libsqlcipher-dev sqlcipher)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Installing needs root: as root directly, otherwise through sudo (a fresh Debian has no sudo).
exigir_root() {
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Faltam pacotes do Debian (${need:-SQLCipher 4 do bookworm-backports}) e este usuário não é root" \
         "nem tem o sudo instalado: nada foi instalado." >&2
    echo "Rode este comando como root (por exemplo depois de \"su -\"), ou instale e configure o sudo." >&2
    exit 1
  fi
}

missing() {
  # One dpkg-query for the whole list: prints the names that are not installed.
  local installed
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | awk '/install ok installed/{print $1}')
  local out=()
  for p in "$@"; do
    grep -qx "$p" <<<"$installed" || out+=("$p")
  done
  echo "${out[@]:-}"
}

# SQLCipher 4 from bookworm-backports: the main suite's 3.x is too old.
sqlcipher_ok() {
  local v
  v=$(dpkg-query -W -f='${Version}' libsqlcipher-dev 2>/dev/null || true)
  [ -n "$v" ] && dpkg --compare-versions "$v" ge 4
}

need=$(missing "${PKGS[@]}")
need_bp=""
if ! sqlcipher_ok || [ -n "$(missing "${BACKPORTS_PKGS[@]}")" ]; then need_bp="yes"; fi

if [ -z "$need" ] && [ -z "$need_bp" ]; then
  exit 0
fi

exigir_root
export DEBIAN_FRONTEND=noninteractive

if [ -n "$need_bp" ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  bp="/etc/apt/sources.list.d/ciranduvel-backports.sources"
  # Enabled means a source apt really reads names the suite (a commented-out line does not count).
  if [ ! -f "$bp" ] && ! apt-get indextargets 2>/dev/null | grep -q "^Codename: ${codename}-backports$" &&
     ! grep -hqsE "^[^#]*${codename}-backports" /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
    uri=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      uri=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
      uri=$(awk '$1=="deb" && $0 !~ /security/ {for(i=2;i<=NF;i++) if ($i ~ /^https?:/) {print $i; exit}}' /etc/apt/sources.list)
    fi
    if [ -z "$uri" ]; then
      echo "Não foi possível descobrir a fonte Debian desta máquina para ativar ${codename}-backports." >&2
      exit 1
    fi
    printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" "$codename" | $SUDO tee "$bp" >/dev/null
  fi
fi

$SUDO apt-get update -qq
if [ -n "$need" ]; then
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $need
fi
if [ -n "$need_bp" ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  $SUDO apt-get install -y -qq --no-install-recommends -t "${codename}-backports" "${BACKPORTS_PKGS[@]}"
fi
