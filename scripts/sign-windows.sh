#!/usr/bin/env bash
# Signs Windows files (.exe, .dll, .msi) in place with osslsigncode (Authenticode, SHA-256)
# when a code-signing certificate is given through the environment:
#
#   TW_SIGN_PFX            the certificate with its private key, a PKCS#12 (.pfx) file
#   TW_SIGN_PASSWORD_FILE  a file holding the PFX's password (its first line)
#   TW_SIGN_TIMESTAMP_URL  optional: a time-stamping server, so signatures outlive the
#                          certificate
#
# Both files must lie outside the repository, so that neither is ever committed; the
# password never appears on a command line. Without a certificate nothing is changed and
# the script says plainly that the files are unsigned.
#
#   scripts/sign-windows.sh FILE...
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd -P)

if [ $# -eq 0 ]; then
  echo "usage: scripts/sign-windows.sh FILE..." >&2
  exit 2
fi
if [ -z "${TW_SIGN_PFX:-}" ]; then
  echo "sign-windows: UNSIGNED: no certificate given (TW_SIGN_PFX, TW_SIGN_PASSWORD_FILE); these files are not signed:" >&2
  printf '  %s\n' "$@" >&2
  exit 0
fi
for secret in "$TW_SIGN_PFX" "${TW_SIGN_PASSWORD_FILE:?sign-windows: TW_SIGN_PFX is given without TW_SIGN_PASSWORD_FILE}"; do
  [ -r "$secret" ] || { echo "sign-windows: cannot read $secret" >&2; exit 1; }
  case "$(cd "$(dirname "$secret")" && pwd -P)/" in
    "$repository"/*)
      echo "sign-windows: $secret lies inside the repository; keep certificates and passwords outside it" >&2
      exit 1 ;;
  esac
done

timestamp=()
[ -n "${TW_SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-ts "$TW_SIGN_TIMESTAMP_URL")
for file in "$@"; do
  signed=$file.signing.$$  # osslsigncode writes a new file and never overwrites one
  rm -f "$signed"
  if ! osslsigncode sign -pkcs12 "$TW_SIGN_PFX" -readpass "$TW_SIGN_PASSWORD_FILE" -h sha256 \
      -n "Tallywick companion suite" "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null; then
    rm -f "$signed"
    echo "sign-windows: $file could not be signed" >&2
    exit 1
  fi
  mv "$signed" "$file"
  echo "signed $file"
done
