#!/usr/bin/env bash
# The demo's desktop opener (VELMO_OUVREUR_BUREAU, set by demo.sh): the launcher hands it the
# console's one-time address. It fetches the page with the project's HTTP client and the
# certificate the launcher installed, and prints what the console answered. With --browser
# (VELMO_DEMO_NAVIGATEUR=1), a desktop session and Firefox installed, Firefox gets the address
# instead, in a throw-away profile holding the demo's NSS database and trusting the simulator's
# authority: the address serves once, so it is not fetched as well.
set -uo pipefail
adresse=$1

if [ "${VELMO_DEMO_NAVIGATEUR:-0}" = 1 ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "demo: --browser: no desktop session, so no Firefox; the page is fetched instead"
  elif ! command -v firefox >/dev/null 2>&1; then
    echo "demo: --browser: Firefox is not installed; the page is fetched instead"
  else
    profil=$VELMO_DEMO_DOSSIER/firefox-profil
    rm -rf "$profil"
    mkdir -p "$profil"
    # The demo's NSS database (where the launcher's mirror put the certificate and its key),
    # copied into the profile, then the simulator's authority trusted there only.
    nss=$HOME/.pki/nssdb
    if [ -f "$nss/cert9.db" ]; then
      cp "$nss/cert9.db" "$nss/key4.db" "$profil"/
      [ -f "$nss/pkcs11.txt" ] && cp "$nss/pkcs11.txt" "$profil"/
    else
      echo "demo: no demo NSS database ($nss): Firefox has no client certificate"
      certutil -N -d "sql:$profil" --empty-password
    fi
    certutil -A -d "sql:$profil" -n "Velmo simulateur" -t "C,," -i "$VELMO_DEMO_AUTORITE"
    cat >"$profil/user.js" <<'EOF'
user_pref("security.default_personal_cert", "Select Automatically");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
EOF
    echo "demo: Firefox opens the console (profile demo-run/firefox-profil); close it to end the demo"
    exec firefox --no-remote --profile "$profil" "$adresse"
  fi
fi
exec "$VELMO_DEMO" ouvrir "$adresse"
