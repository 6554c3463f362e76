#!/usr/bin/env bash
# Screenshots of the launcher in a real X session, for a person to look at (nothing compares
# them): Xvfb with the Openbox window manager, the hosting simulator of the demo, the launcher
# driven with xdotool as a user would (keyboard and mouse), at 96, 144 and 192 DPI (Xft.dpi, as a
# 150 % or 200 % desktop sets it).
#
#   scripts/captures-bureau.sh [BUILD_DIR] [OUT_DIR] [WINDOW...]
#
# BUILD_DIR (default build/) holds LanceurDozorevIzaergementQo, velmo-sim-hebergement,
# velmo-demo and velmo-fenetres; the PNG files and each window's X properties go to OUT_DIR
# (default BUILD_DIR/captures/). Everything the programs write goes under OUT_DIR/run/; only
# 127.0.0.1 is contacted. The screen is 1600x1000 (VELMO_CAPTURES_ECRAN=WIDTHxHEIGHT for another).
#
# Then every window of the program's table (velmo-fenetres --liste: the forms, frames and dialogs
# the geometry test checks) is opened in the running launcher with the demo's data, at 96 and 192
# DPI, and taken as fenetre-NAME-96dpi.png and fenetre-NAME-192dpi.png, with the lines
# velmo-fenetres printed (the window's X id and title, the faults its geometry check sees on this
# desktop) in fenetre-NAME-DPIdpi.txt. The event log is then used by the keyboard (a row copied
# by Ctrl+C, the search opened and closed by Escape: fenetre-journal-DPIdpi-*.png, and the
# clipboard's text). With WINDOW names, only those windows are taken, and the launcher's road is
# not.
#
# A picture of the screen is Xvfb's frame buffer (-fbdir), the pixels a monitor would show, pointer
# included. Not "xwd -root": on a screen whose windows have colormaps of their own (Qt makes one
# for each window), xwd puts the picture together window by window and leaves some top-level
# windows black (a message box, a pop-up menu) although the frame buffer holds them.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
build=$(realpath "${1:-build}")
sortie=$(realpath -m "${2:-$build/captures}")
shift $(($# < 2 ? $# : 2))
fenetres_demandees=("$@")
ecran_taille=${VELMO_CAPTURES_ECRAN:-1600x1000}
ecran_largeur=${ecran_taille%x*}
ecran_hauteur=${ecran_taille#*x}

bash scripts/install-deps.sh xvfb openbox xdotool x11-apps x11-xserver-utils xclip

lanceur=$build/apps/LanceurDozorevIzaergementQo
simulateur=$build/tools/hebergement/velmo-sim-hebergement
demo=$build/tools/demo/velmo-demo
fabricant=$build/tools/fabricant/velmo-sim-fabricant
programme_fenetres=$build/tests/geometrie/fenetres/velmo-fenetres
for p in "$lanceur" "$simulateur" "$demo" "$fabricant" "$programme_fenetres"; do
  [ -x "$p" ] || {
    echo "captures: $p is missing (build it first)" >&2
    exit 1
  }
done

rm -rf "$sortie"
mkdir -p "$sortie"
run=$sortie/run
export HOME=$run/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
export XDG_RUNTIME_DIR=$run/runtime TMPDIR=$run/tmp VELMO_MACHINE_ROOT=$run/machine
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$XDG_RUNTIME_DIR" "$TMPDIR" "$VELMO_MACHINE_ROOT"
chmod 700 "$XDG_RUNTIME_DIR"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
unset WAYLAND_DISPLAY
export VELMO_DNS_SERVEUR=aucun VELMO_WINHTTP_BOUCLE_LOCALE=1 GSETTINGS_BACKEND=memory
export VELMO_OUVREUR_BUREAU=$racine/tools/demo/ouvreur-demo.sh VELMO_DEMO=$demo
export VELMO_DEMO_NAVIGATEUR=0 VELMO_DEMO_DOSSIER=$run
export ASAN_OPTIONS=detect_leaks=0

pids=()
arreter() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  pids=()
}
trap arreter EXIT

# A display number nobody uses.
ecran=
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    ecran=$n
    break
  fi
done
[ -n "$ecran" ] || {
  echo "captures: no free display" >&2
  exit 1
}
export DISPLAY=:$ecran
mkdir -p "$run/ecran"
Xvfb "$DISPLAY" -screen 0 "${ecran_taille}x24" -fbdir "$run/ecran" -nolisten tcp >"$run/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
openbox >"$run/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# A simulator's ready line (the first line of its log, "PRET ..."), waited for up to 60 s.
# $1: the log, $2: its name for the message.
pret() {
  local ligne=
  for _ in $(seq 600); do
    ligne=$(head -n 1 "$1" 2>/dev/null || true)
    case "$ligne" in PRET\ *)
      echo "$ligne"
      return 0
      ;;
    esac
    sleep 0.1
  done
  echo "captures: the $2 did not start" >&2
  return 1
}

"$simulateur" --etat "$run/simulateur" >"$run/simulateur.log" 2>&1 &
pids+=($!)
ligne=$(pret "$run/simulateur.log" simulator)
"$demo" preparer "$ligne" >/dev/null

# The maker's services, as the demo runs them: the contact file the about box and the support
# letter read points at them.
"$fabricant" --etat "$run/fabricant" >"$run/fabricant.log" 2>&1 &
pids+=($!)
ligne_fabricant=$(pret "$run/fabricant.log" "maker simulator")
"$demo" fabricant "$ligne_fabricant" >/dev/null
"$demo" assistance "$(sed -n 's/.* controle=\([^ ]*\).*/\1/p' <<<"$ligne_fabricant")" >/dev/null

capture() {
  cp "$run/ecran/Xvfb_screen0" "$run/capture.xwd"
  python3 "$racine/scripts/xwd-png.py" "$run/capture.xwd" "$sortie/$1.png"
  echo "captures: $1.png"
}
# The window's own pixels, as the server gives them for it: beside the screen's picture, it tells
# a window that was never painted from one painted but not shown on the screen.
capture_fenetre() {
  xwd -id "$1" -silent >"$run/fenetre.xwd" || return 0
  python3 "$racine/scripts/xwd-png.py" "$run/fenetre.xwd" "$sortie/$2.png"
  echo "captures: $2.png"
}
fenetre() {
  local id=
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
proprietes() {
  xprop -id "$1" WM_NAME WM_CLASS WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE WM_NORMAL_HINTS \
    >"$sortie/$2.txt" 2>&1 || true
}
touche() {
  xdotool key --clearmodifiers "$@"
  sleep 0.6
}
taper() {
  xdotool type --delay 20 "$1"
  sleep 0.3
}

# One launcher at a DPI; its terminal lines are kept beside the pictures.
lancer() {
  printf 'Xft.dpi: %s\n' "$1" | xrdb -merge
  "$lanceur" >"$sortie/terminal-$1.txt" 2>&1 &
  pid_lanceur=$!
  pids+=($pid_lanceur)
  principale=$(fenetre "Console hébergement")
  [ -n "$principale" ] || {
    echo "captures: no main window at $1 DPI" >&2
    exit 1
  }
  sleep 1.5
}
fermer() {
  kill "$pid_lanceur" 2>/dev/null || true
  wait "$pid_lanceur" 2>/dev/null || true
  unset 'pids[${#pids[@]}-1]'
}

# The administrator's road with a wrong password by the keyboard alone: the role with the arrows,
# the fields by Tab, the button by Enter; the error box, closed by Enter; then the "Configuration"
# menu by F10. $1: the DPI, $2: the suffix of the pictures.
route_erreur_et_menu() {
  touche shift+Tab
  touche Down
  capture "02-role-administrateur-par-fleche$2"
  touche Tab
  taper 12345
  touche Tab
  taper admin
  touche Tab
  taper Mauvais-1
  touche Tab
  capture "03-focus-visible-sur-le-bouton$2"
  touche Return
  boite=$(fenetre "Information")
  sleep 3
  [ -n "$boite" ] && proprietes "$boite" "04-boite-erreur$2"
  capture "04-boite-erreur-html$2"
  [ -n "$boite" ] && capture_fenetre "$boite" "04-boite-erreur-fenetre$2"
  touche Return
  capture "05-boite-fermee-par-entree$2"
  touche F10
  capture "06-menu-configuration-par-f10$2"
  touche Escape || true
  xdotool mousemove 100 $((ecran_hauteur - 100)) || true
  sleep 0.5
  capture "07-menu-ferme-bouton-eteint$2"
}

# The pointer out of the way of the windows.
xdotool mousemove $((ecran_largeur - 10)) $((ecran_hauteur - 10)) || true

# The event log by the keyboard, once its picture is taken: a row chosen with the mouse and
# copied by Ctrl+C typed as xdotool types a chord (Ctrl let go before C), the clipboard kept
# beside the pictures; the search opened by Ctrl+F (Ctrl held past F), a word typed, then
# Escape, which closes the search and leaves the window open. $1: the window's X id, $2: the DPI.
route_journal() {
  local id=$1 dpi=$2 X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + WIDTH * 3 / 10)) $((Y + HEIGHT * 3 / 10)) click 1
  sleep 0.5
  xdotool key ctrl+c
  sleep 0.6
  capture "fenetre-journal-${dpi}dpi-ctrl-c"
  xclip -o -selection clipboard >"$sortie/fenetre-journal-${dpi}dpi-presse-papiers.txt" 2>&1 || true
  xdotool keydown ctrl key f keyup ctrl
  sleep 0.6
  taper "mandataire"
  capture "fenetre-journal-${dpi}dpi-recherche"
  touche Escape
  capture "fenetre-journal-${dpi}dpi-echap"
}

# One window of the table at a DPI: velmo-fenetres opens it in the launcher and says when it
# shows; the picture is taken once it has painted, then the program is ended. $1: the window's
# name, $2: the DPI.
capture_table() {
  local nom=$1 dpi=$2 pid ligne=
  local journal="$sortie/fenetre-$nom-${dpi}dpi.txt"
  printf 'Xft.dpi: %s\n' "$dpi" | xrdb -merge
  "$programme_fenetres" "$nom" >"$journal" 2>"$run/fenetre-$nom-${dpi}dpi.err" &
  pid=$!
  pids+=($pid)
  for _ in $(seq 600); do
    ligne=$(grep -m 1 -E '^(ouverte|jamais montree) ' "$journal" 2>/dev/null || true)
    [ -n "$ligne" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  case "$ligne" in
    ouverte\ *)
      sleep 1.5
      capture "fenetre-$nom-${dpi}dpi"
      local id
      id=$(echo "$ligne" | awk '{print $3}')
      proprietes "$id" "fenetre-$nom-${dpi}dpi-proprietes"
      [ "$nom" = journal ] && route_journal "$id" "$dpi"
      ;;
    *) echo "captures: the window $nom did not show at $dpi DPI (see $journal)" >&2 ;;
  esac
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  unset 'pids[${#pids[@]}-1]'
}

if [ ${#fenetres_demandees[@]} -eq 0 ]; then
  lancer 96
  proprietes "$principale" 01-principale-96dpi
  capture 01-principale-96dpi-bouton-inactif
  route_erreur_et_menu 96 ""
  fermer

  for dpi in 144 192; do
    lancer "$dpi"
    capture "08-principale-${dpi}dpi"
    touche shift+Tab Down
    capture "09-administrateur-${dpi}dpi"
    fermer
  done

  # The error box and the menu at 200 %.
  lancer 192
  route_erreur_et_menu 192 "-192dpi"
  fermer
  mapfile -t fenetres_demandees < <("$programme_fenetres" --liste | cut -f 1)
fi

for dpi in 96 192; do
  for nom in "${fenetres_demandees[@]}"; do
    capture_table "$nom" "$dpi"
  done
done
echo "captures: in $sortie"
