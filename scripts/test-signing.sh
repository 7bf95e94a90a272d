#!/usr/bin/env bash
# Proves scripts/sign-windows.sh with a throwaway self-signed certificate made here (never
# kept): a small program and a small MSI are signed and pass `osslsigncode verify`; without
# a certificate they stay unsigned and the script says so; a certificate inside the
# repository is refused.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "test-signing: $*" >&2; exit 1; }

printf 'int main(void) { return 0; }\n' >"$work/hello.c"
x86_64-w64-mingw32-gcc -O2 -s "$work/hello.c" -o "$work/hello.exe"
cat >"$work/hello.wxs" <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Signing check" Language="1033" Version="1.0.0" Manufacturer="Tallywick companion suite"
           UpgradeCode="6F1C2A53-7B0E-4C69-9F5B-3E8D2A4C1B70">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="hello.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder"><Directory Id="INSTALLDIR" Name="SigningCheck">
        <Component Id="Hello" Guid="1D7C9A2E-52B4-4E07-8F66-0B3A9D5C2E81" Win64="yes">
          <File Id="hello.exe" Source="hello.exe" KeyPath="yes"/>
        </Component>
      </Directory></Directory>
    </Directory>
    <Feature Id="Main" Level="1"><ComponentRef Id="Hello"/></Feature>
  </Product>
</Wix>
WXS
(cd "$work" && wixl -a x64 -o hello.msi hello.wxs)

# Without a certificate: unchanged, and said.
cp "$work/hello.exe" "$work/unsigned.exe"
message=$(env -u TW_SIGN_PFX scripts/sign-windows.sh "$work/unsigned.exe" 2>&1)
[[ $message == *UNSIGNED* ]] || fail "no plain word that the files are unsigned: $message"
cmp -s "$work/hello.exe" "$work/unsigned.exe" || fail "a file was changed without a certificate"
if osslsigncode verify -in "$work/unsigned.exe" >/dev/null 2>&1; then fail "an unsigned file verifies"; fi

# The throwaway certificate, its key and password only in the scratch folder.
openssl rand -hex 16 >"$work/password"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Tallywick suite test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.pfx" \
  -passout "file:$work/password"
TW_SIGN_PFX=$work/signer.pfx TW_SIGN_PASSWORD_FILE=$work/password \
  scripts/sign-windows.sh "$work/hello.exe" "$work/hello.msi"
for file in hello.exe hello.msi; do
  osslsigncode verify -CAfile "$work/cert.pem" -in "$work/$file" >"$work/verify.txt" 2>&1 ||
    { cat "$work/verify.txt" >&2; fail "$file does not verify"; }
  grep -q "Signature verification: ok" "$work/verify.txt" || fail "$file: $(cat "$work/verify.txt")"
done

# A certificate kept inside the repository is refused.
mkdir -p build
inside=$(mktemp -d "$PWD/build/signing-test.XXXXXX")
cp "$work/signer.pfx" "$inside/"
if TW_SIGN_PFX=$inside/signer.pfx TW_SIGN_PASSWORD_FILE=$work/password \
    scripts/sign-windows.sh "$work/unsigned.exe" 2>/dev/null; then
  rm -rf "$inside"; fail "a certificate inside the repository was used"
fi
rm -rf "$inside"
echo "test-signing: signed and verified a program and an MSI with a throwaway certificate"
