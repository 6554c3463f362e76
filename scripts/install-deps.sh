#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need. Idempotent: only what is
# missing is installed, so a second run costs a few dpkg queries.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config lld
  # clang: the thread-safety analysis of the whole tree in test.sh, and the fuzzing build's compiler
  clang-14
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the reference B+ tree of the object store's benchmark (bench/ only)
  libabsl-dev
  # the journal writer behind the event-log benchmark's journalctl reference (bench/ only)
  systemd-journal-remote
  # base library (Qt 6 Core, Gui, Widgets)
  qt6-base-dev qt6-base-dev-tools
  # libraries behind the platform stand-ins
  libxml2-dev libssl-dev openssl libcurl4-openssl-dev libicu-dev nlohmann-json3-dev
  # the script engine of the automatic proxy (its source is built by platform/winhttp)
  duktape-dev
  # the browsers' certificate databases (the client certificate's mirror), and NSS's own tools
  # for its tests
  libnss3-dev libnss3-tools
  # the desktop's proxy settings (GSettings) and the GNOME schema they are read with
  libglib2.0-dev gsettings-desktop-schemas
  zlib1g-dev libjpeg-dev
  # spell checking (hunspell) and the French and English dictionaries it reads from the system
  libhunspell-dev hunspell-fr hunspell-en-us
  # test peers: HTTP server library, a real forward proxy, a real web server, Python for small
  # peers
  libcpp-httplib-dev tinyproxy nginx python3
  # the reference MIME library that the mail tests parse our messages back with, and that the
  # mail benchmark measures against
  libgmime-3.0-dev
  # a real DNS server for the automatic-proxy tests
  dnsmasq-base
  # the public suffix list, where the automatic proxy's WPAD names stop, and its data
  libpsl-dev publicsuffix
  # the service manager's notify protocol (a service process's status)
  libsystemd-dev
  # folder access lists (the users' access to a data folder)
  libacl1-dev
  # a private message bus for the service manager's tests and its simulator
  dbus-daemon
  # its command-line client: the demo starts the update service through the manager with it
  dbus-bin
  # the check of the launcher's desktop entry
  desktop-file-utils
  # fonts standing in for Arial / Courier New, and the icon font's base glyphs
  fonts-liberation fonts-font-awesome
  # fonts standing in for Segoe UI Emoji: the text and the colour emoji
  fonts-noto-core fonts-noto-color-emoji
  # Qt image formats beyond PNG, JPEG and GIF (TIFF, ...) for the image decoder of the toolkit
  qt6-image-formats-plugins
  # the icon font's builder and the packaged icon fonts its own glyphs come from
  python3-fonttools python3-booleanoperations fonts-materialdesignicons-webfont
  # a real SMTP server (STARTTLS, implicit TLS, AUTH) for the SMTP client's tests
  python3-aiosmtpd
)

# Callers with needs of their own (the fuzzing script) name more packages as arguments.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ -n "${VELMO_APT_PROGRES:-}" ]; then
  # A person waits (the demo): apt shows its progress.
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
else
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# tinyproxy and nginx are started by the tests themselves, on their own ports; the packaged
# system services are not wanted.
if command -v systemctl >/dev/null 2>&1; then
  $SUDO systemctl disable --now tinyproxy nginx >/dev/null 2>&1 || true
fi
