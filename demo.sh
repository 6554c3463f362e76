#!/usr/bin/env bash
# The launcher against the local simulator of the hosting web services:
#
#   ./demo.sh [--browser]
#
# Installs what is missing, builds the programs (build-demo/), starts the simulator with its
# default scenario, sets a demo machine up for it (deployment file, the simulator's authority in
# the demo's "ROOT" store), starts the maker's services simulator and points the maker's contact
# file at it (the about box's contact lines, the support-contact client's address; a support
# request is sent there and checked), starts the service manager simulator on a private bus of
# its own with the update-service simulator as its service "MajVelmoService" (a newer version
# ready, a journal of a few hundred events), and runs the launcher with the demo's own registry,
# certificate stores, browser certificate database and folders, all under demo-run/ (made anew at
# each run): nothing outside it is written, and no browser of the user is touched. The console's
# address goes to the demo's desktop opener, which fetches the page with the installed
# certificate; with --browser and Firefox installed, the page opens in a throw-away Firefox
# profile instead. Without a desktop session the launcher runs offscreen and the demo takes the
# manager's road itself, the about box's contact lines included (declining the update offered at
# start). The simulators stop when the demo ends.
set -euo pipefail
cd "$(dirname "$0")"
racine=$PWD

navigateur=0
for argument in "$@"; do
  case "$argument" in
    --browser) navigateur=1 ;;
    -h | --help)
      sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "demo: unknown option $argument (usage: ./demo.sh [--browser])" >&2
      exit 2
      ;;
  esac
done

etape() { printf '\n== %s\n' "$*"; }

build=build-demo
premiere=0
if [ ! -d "$build" ]; then
  premiere=1
  cat <<EOF

This first run installs the Debian packages the project needs (through sudo, so as root, when
some are missing) and builds the launcher, the simulator and the demo's tools in $build/: most
of the project's libraries, which takes a long while on a small machine (the time and the disk
it took are printed at the end of the build). Later runs only rebuild what changed.
EOF
fi

etape "Installing what is missing"
if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; then
  # apt's own progress shows: a first install takes a while.
  VELMO_APT_PROGRES=1 bash scripts/install-deps.sh
fi

etape "Building the launcher, the simulator and the demo's tools (build-demo/)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_TESTS=OFF >/dev/null
debut_construction=$SECONDS
cmake --build "$build" --target LanceurDozorevIzaergementQo velmo-sim-hebergement \
  velmo-sim-fabricant velmo-demo simulateur_svcmaj velmo-gestionservices
if [ "$premiere" = 1 ]; then
  echo "demo: the first build took $(((SECONDS - debut_construction + 59) / 60)) min on" \
    "$(nproc) cores and $(du -sh "$build" | cut -f1) of disk in $build/"
fi
lanceur=$racine/$build/apps/LanceurDozorevIzaergementQo
simulateur=$racine/$build/tools/hebergement/velmo-sim-hebergement
fabricant=$racine/$build/tools/fabricant/velmo-sim-fabricant
simulateur_maj=$racine/$build/tools/svcmaj/simulateur_svcmaj
gestionservices=$racine/$build/tools/gestionservices/velmo-gestionservices
export VELMO_DEMO=$racine/$build/tools/demo/velmo-demo

# Every folder the programs use, under demo-run/. The display keeps working with the moved HOME
# and runtime folder: the X authority and the Wayland socket are named by their real paths.
run=$racine/demo-run
rm -rf "$run"
mkdir -p "$run"
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${WAYLAND_DISPLAY#/}" = "$WAYLAND_DISPLAY" ] &&
  [ -n "${XDG_RUNTIME_DIR:-}" ]; then
  export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
fi
if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
  export XAUTHORITY=$HOME/.Xauthority
fi
export HOME=$run/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
export XDG_DOCUMENTS_DIR=$HOME/Documents
export XDG_RUNTIME_DIR=$run/runtime TMPDIR=$run/tmp
export VELMO_MACHINE_ROOT=$run/machine
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$XDG_DOCUMENTS_DIR" "$XDG_RUNTIME_DIR" "$TMPDIR" "$VELMO_MACHINE_ROOT"
chmod 700 "$XDG_RUNTIME_DIR"
# Loopback only: no proxy of the session, no name server, no desktop settings of the user.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
export VELMO_DNS_SERVEUR=aucun VELMO_WINHTTP_BOUCLE_LOCALE=1 GSETTINGS_BACKEND=memory
# The desktop's opener is the demo's own.
export VELMO_OUVREUR_BUREAU=$racine/tools/demo/ouvreur-demo.sh
export VELMO_DEMO_NAVIGATEUR=$navigateur VELMO_DEMO_DOSSIER=$run

pid_simulateur=
pid_fabricant=
pid_courrier=
pid_bus=
pid_services=
# Ends a process the demo started (SIGTERM, then waits for it), saying so when a message is given.
arreter_un() {
  local pid=$1 message=${2:-}
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -n "$message" ]; then echo "demo: $message"; fi
  fi
  return 0
}
arreter() {
  # The service manager stops the update service it runs as it ends.
  arreter_un "$pid_services" "service manager simulator stopped"
  arreter_un "$pid_bus"
  arreter_un "$pid_simulateur" "simulator stopped"
  arreter_un "$pid_fabricant" "maker simulator stopped"
  arreter_un "$pid_courrier"
}
trap arreter EXIT
trap 'exit 130' INT TERM

# A simulator's ready line (the first line of its log), or the demo stops with what it printed.
# Sets $ligne.
attendre_pret() {
  local nom=$1 journal_pret=$2 pid=$3
  ligne=
  for _ in $(seq 600); do
    ligne=$(head -n 1 "$journal_pret" 2>/dev/null || true)
    case "$ligne" in PRET\ *) return 0 ;; esac
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "demo: the $nom stopped at start-up:" >&2
      cat "$journal_pret" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "demo: the $nom gave no ready line within 60 s" >&2
  exit 1
}

etape "Starting the simulator (default scenario) on 127.0.0.1"
journal=$run/simulateur.log
"$simulateur" --etat "$run/simulateur" >"$journal" 2>&1 &
pid_simulateur=$!
attendre_pret simulator "$journal" "$pid_simulateur"
echo "demo: simulator ready, $(sed -n 's/.* installation=\([^ ]*\).*/installation service at \1/p' <<<"$ligne")"
controle=$(sed -n 's/.* controle=\([^ ]*\).*/\1/p' <<<"$ligne")
export VELMO_DEMO_AUTORITE
VELMO_DEMO_AUTORITE=$(sed -n 's/.* ca=\([^ ]*\).*/\1/p' <<<"$ligne")

etape "Setting the demo machine up (demo-run/machine): deployment file, the simulator's authority"
"$VELMO_DEMO" preparer "$ligne"

etape "Starting the maker's services simulator on 127.0.0.1; the maker's contact file points at it"
journal_fabricant=$run/fabricant.log
"$fabricant" --etat "$run/fabricant" >"$journal_fabricant" 2>&1 &
pid_fabricant=$!
attendre_pret "maker simulator" "$journal_fabricant" "$pid_fabricant"
"$VELMO_DEMO" fabricant "$ligne"
echo "demo: contact file demo-run/machine/etc/velmo/infos-velmo.json (the about box's contact" \
  "lines; its web site link is shown, its mail link names the support address; error reports" \
  "go to the maker simulator)"
"$VELMO_DEMO" assistance "$(sed -n 's/.* controle=\([^ ]*\).*/\1/p' <<<"$ligne")"

etape "Starting the service manager simulator on a private bus; the update-service simulator is its service MajVelmoService"
services=$run/services
mkdir -p "$services" "$VELMO_MACHINE_ROOT/etc/systemd/system"
# A version newer than any the launcher is built as, already downloaded, and a journal of 400
# events in 4 parts.
printf '%s\n' '{"DerniereVersion": "99.0", "Journal": {"Parties": 4, "Evenements": 100}}' \
  >"$services/scenario-majvelmo.json"
printf '%s\n' '[Unit]' 'Description=Velmo - Service de mise à jour (simulateur)' '' '[Service]' \
  'Type=notify' \
  "ExecStart=\"$simulateur_maj\" --service --scenario \"$services/scenario-majvelmo.json\"" \
  >"$VELMO_MACHINE_ROOT/etc/systemd/system/MajVelmoService.service"
printf '%s\n' \
  '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"' \
  ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">' \
  '<busconfig>' '  <type>session</type>' "  <listen>unix:path=$services/bus</listen>" \
  '  <auth>EXTERNAL</auth>' '  <policy context="default">' \
  '    <allow send_destination="*" eavesdrop="true"/>' '    <allow eavesdrop="true"/>' \
  '    <allow own="*"/>' '  </policy>' '</busconfig>' >"$services/bus.conf"
dbus-daemon --config-file="$services/bus.conf" --nofork --print-address=1 \
  >"$services/bus.adresse" 2>"$services/bus.log" &
pid_bus=$!
# The first line of a started program's log matching a pattern, or the demo stops with what it
# printed. Sets $ligne.
attendre_ligne() {
  local nom=$1 fichier=$2 pid=$3 motif=$4
  ligne=
  for _ in $(seq 600); do
    ligne=$(grep -m 1 -e "$motif" "$fichier" 2>/dev/null || true)
    [ -n "$ligne" ] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "demo: the $nom stopped at start-up:" >&2
      cat "$fichier" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "demo: the $nom gave no ready line within 60 s" >&2
  exit 1
}
attendre_ligne "private bus" "$services/bus.adresse" "$pid_bus" '^unix:'
export VELMO_SCM_BUS=$ligne
"$gestionservices" --bus "$VELMO_SCM_BUS" --dossier "$services" --administrateurs "$(id -u)" \
  --journal "$services/journal" >"$services/gestionservices.log" 2>&1 &
pid_services=$!
attendre_ligne "service manager simulator" "$services/gestionservices.log" "$pid_services" '^PRET'
dbus-send --bus="$VELMO_SCM_BUS" --print-reply --dest=org.freedesktop.systemd1 \
  /org/freedesktop/systemd1 org.freedesktop.systemd1.Manager.StartUnit \
  string:MajVelmoService.service string:replace >/dev/null
attendre_ligne "update-service simulator" "$services/gestionservices.log" "$pid_services" '^pret '
echo "demo: MajVelmoService runs (the update-service simulator: version 99.0 ready, 400 journal" \
  "events; its calls in demo-run/services/gestionservices.log). The launcher offers the new" \
  "version at start (answer no to go on); \"Mise à jour ...\" shows the service connected with" \
  "its journal; stop the service there and its link starts it again."

cat <<EOF

Demo accounts (hosting number 12345):
  manager        password Gestion-2026 (e-mail gestion@ecole.test; no invoice number: the link
                 "no number" sends it by mail)
  administrator  login admin, temporary password Provisoire-1 (a new one is asked: at least 8
                 characters, letters and digits; the activation code comes by mail)
Mails appear in this terminal as the simulator's "COURRIER" lines (also in demo-run/simulateur.log).
EOF
# The simulator's mails, as they are sent, while the demo runs.
tail -n +2 -f "$journal" --pid="$pid_simulateur" | sed -u 's/^/  [simulator] /' &
pid_courrier=$!

# The pipe stays open until the desktop opener the launcher started has ended too, so the
# simulator stops only after the console was fetched (or Firefox was closed).
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  etape "Starting the launcher (close it, or open the console, to end the demo)"
  set +e
  "$lanceur" 2>&1 | cat
  code=${PIPESTATUS[0]}
  set -e
else
  etape "No desktop session: the launcher runs offscreen and the demo takes the manager's road"
  set +e
  "$VELMO_DEMO" parcours "$controle" 2>&1 | cat
  code=${PIPESTATUS[0]}
  set -e
fi
etape "Launcher ended (exit code $code)"
exit "$code"
