# Sourced by the install scripts: install_missing [--no-install-recommends] PACKAGE...
# installs those of the Debian packages that are not installed yet, as root or through sudo.
install_missing() {
  local options=()
  if [ "${1:-}" = "--no-install-recommends" ]; then options+=("$1"); shift; fi
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${options[@]}" "${missing[@]}"
}
