#!/usr/bin/env bash
# Makes the Windows installer and the portable zip from a Windows build:
#
#   scripts/make-msi.sh BUILD_DIR OUTPUT_DIR [VERSION]
#
# OUTPUT_DIR receives
#   tallywick-suite-VERSION-x64.msi        the per-machine installer (msitools' wixl)
#   tallywick-suite-VERSION-x64.zip        the same files for offices that copy them
#   tallywick-suite-VERSION-x64-debug.zip  the debug information taken out of them
#   tallywick-suite.wxs                    the installer's WiX source, made here
# VERSION (three numbers) defaults to the build's project version.
#
# The installer puts the workstation programs into Tallywick's program folder and the
# data-folder programs (Lumifold, pzconvert, prismo.dll, libvips) into Tallywick's data
# folder, each chosen by a public property:
#   msiexec /i tallywick-suite-VERSION-x64.msi /qn TALLYWICKDIR=C:\TW\ DATAFOLDER=\\server\tw\data\
# (defaults: TW\ on the drive Windows Installer picks, and its DATA\ folder). Its features are
# Workstation (scrivo, quillon and the tools as subfeatures) and DataFolder (lumifold,
# pzconvert): ADDLOCAL=DataFolder,Lumifold,Pzconvert installs the data-folder part alone.
# Each version upgrades an older one in place (one UpgradeCode for every version), into
# the folders the installed one went to, which the installer keeps in the registry.
# Uninstalling removes only the files it installed: prismo.ini, the data files, SCRIVO and
# PICTURES stay.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: scripts/make-msi.sh BUILD_DIR OUTPUT_DIR [VERSION]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
repository=$(cd "$(dirname "$0")/.." && pwd)
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
version=${3:-$project_version}
while [ "$(tr -cd . <<<"$version" | wc -c)" -lt 2 ]; do version=$version.0; done
# Never change: Windows Installer knows every version of the suite by it.
upgrade_code=4A7E2C91-5B3D-4F08-9C6A-2D81E0B7F354
name=tallywick-suite-$version-x64

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
debug=$work/debug
# Only the two folders are packaged: not prismo's bin\, include\ and lib\ for developers.
cmake --install "$build" --prefix "$stage" >/dev/null
for folder in program data; do
  [ -d "$stage/$folder" ] || { echo "make-msi: $build installs no $folder folder" >&2; exit 1; }
done
size_before=$(du -scb "$stage/program" "$stage/data" | tail -1 | cut -f1)

# Stripped programs and DLLs; what strip takes out is kept in FILE.debug, found again by
# a debugger through the link left in the stripped file.
while IFS= read -r -d '' binary; do
  relative=${binary#"$stage"/}
  mkdir -p "$debug/$(dirname "$relative")"
  x86_64-w64-mingw32-objcopy --only-keep-debug "$binary" "$debug/$relative.debug"
  x86_64-w64-mingw32-strip --strip-unneeded "$binary"
  x86_64-w64-mingw32-objcopy --add-gnu-debuglink="$debug/$relative.debug" "$binary"
done < <(find "$stage/program" "$stage/data" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
size_after=$(du -scb "$stage/program" "$stage/data" | tail -1 | cut -f1)
mapfile -d '' ours < <(find "$stage/program" "$stage/data" \( -name '*.exe' -o -name 'prismo*.dll' \) -print0)
"$repository/scripts/sign-windows.sh" "${ours[@]}"

xml() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }
id() { echo "$1_$(md5sum <<<"$2" | cut -c1-24)"; }
# The feature each installed file belongs to: a program's .exe to its own, everything
# else to its folder's.
feature_of() {
  case $1 in
    program/scrivo.exe) echo Scrivo ;;
    program/quillon.exe) echo Quillon ;;
    program/tally*.exe) echo Tools ;;
    program/*) echo Workstation ;;
    data/lumifold.exe) echo Lumifold ;;
    data/pzconvert.exe) echo Pzconvert ;;
    data/*) echo DataFolder ;;
  esac
}
# A Start-menu shortcut: its own component (the menu folder is removed with the last one),
# with a per-machine registry value as its key, in FEATURE.
# shortcut ID NAME FEATURE FILE START GUID
shortcut() {
  local shortcut_id=$1 name=$2 feature=$3 file=$4 start=$5 guid=$6
  [ -f "$stage/$file" ] || return 0
  cat <<EOF
          <Component Id="${shortcut_id}Shortcut" Guid="$guid" Win64="yes">
            <Shortcut Id="${shortcut_id}Shortcut" Name="$(xml "$name")" Target="[#$(id f "$file")]" WorkingDirectory="$start"/>
            <RemoveFolder Id="Remove${shortcut_id}Shortcut" On="uninstall"/>
            <RegistryValue Root="HKLM" Key="$settings_key\Shortcuts" Name="$shortcut_id"
                           Type="integer" Value="1" KeyPath="yes"/>
          </Component>
EOF
  echo "${shortcut_id}Shortcut" >>"$features/$feature"
}

# The folder a part went to, kept where the next run of the installer finds it.
# remembered_folder PROPERTY VALUE_NAME FEATURE GUID INDENT
remembered_folder() {
  cat <<EOF | sed "s/^/$5/"
<Component Id="Remembered$2" Guid="$4" Win64="yes">
  <RegistryValue Root="HKLM" Key="$settings_key" Name="$2" Type="string" Value="[$1]" KeyPath="yes"/>
</Component>
EOF
  echo "Remembered$2" >>"$features/$3"
}
settings_key='Software\Tallywick companion suite'

features=$work/features
mkdir -p "$features"
# Directory elements with a component per file, for the stage folder $1 (relative).
emit_folder() {
  local relative=$1 indent=$2 entry base
  for entry in "$stage/$relative"/*; do
    base=$(basename "$entry")
    if [ -d "$entry" ]; then
      echo "$indent<Directory Id=\"$(id d "$relative/$base")\" Name=\"$(xml "$base")\">"
      emit_folder "$relative/$base" "  $indent"
      echo "$indent</Directory>"
      continue
    fi
    local component file
    component=$(id c "$relative/$base")
    file=$(id f "$relative/$base")
    echo "$component" >>"$features/$(feature_of "$relative/$base")"
    echo "$indent<Component Id=\"$component\" Guid=\"*\" Win64=\"yes\">"
    echo "$indent  <File Id=\"$file\" Name=\"$(xml "$base")\" Source=\"$(xml "$relative/$base")\" KeyPath=\"yes\"/>"
    echo "$indent</Component>"
  done
}
feature() {  # feature ID TITLE DESCRIPTION [children...]
  local feature_id=$1 title=$2 description=$3 component
  shift 3
  echo "    <Feature Id=\"$feature_id\" Title=\"$(xml "$title")\" Description=\"$(xml "$description")\" Level=\"1\">"
  if [ -f "$features/$feature_id" ]; then
    while read -r component; do echo "      <ComponentRef Id=\"$component\"/>"; done <"$features/$feature_id"
  fi
  "$@"
  echo "    </Feature>"
}

children_of_workstation() {
  feature Scrivo "Scrivo" "Documents attached to Tallywick's customers, parts and invoices" true
  feature Quillon "Quillon" "Imports a handheld's sales documents into Tallywick's books" true
  feature Tools "Tools" "tallydump, tallycheck and tallygen" true
}
children_of_data_folder() {
  feature Lumifold "Lumifold" "Converts pictures and attaches them to price-book parts" true
  feature Pzconvert "pzconvert" "Converts pictures to Windows bitmaps from the command line" true
}

program_tree=$(emit_folder program "        ")
data_tree=$(emit_folder data "          ")
# The licence notices are shown from the Start menu: wixl's installer has no dialogs.
notices=THIRD-PARTY-NOTICES.txt
shortcuts=$(shortcut Quillon Quillon Quillon program/quillon.exe TALLYWICKDIR 8E3B6F0A-2C4D-4B71-A5E9-61D0C7F2B843
            shortcut Lumifold Lumifold Lumifold data/lumifold.exe DATAFOLDER 2D5C9E17-6A80-4F3B-B1C4-93E7A0D5F216
            shortcut Licences Licences Workstation "program/$notices" TALLYWICKDIR BA776306-4919-40C7-BE19-18D03E958FBB
            shortcut DataFolderLicences "Licences (data folder)" DataFolder "data/$notices" DATAFOLDER \
              1ED8B5D0-7F8A-4CC6-AFFD-23BB14919D0E)
wxs=$output/tallywick-suite.wxs
{
  cat <<EOF
<?xml version="1.0" encoding="utf-8"?>
<!-- Made by scripts/make-msi.sh from the installed Windows build. -->
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Tallywick companion suite" Version="$version" Language="1033"
           Manufacturer="Tallywick companion suite authors" UpgradeCode="$upgrade_code">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Scrivo, Quillon and Lumifold for Tallywick"
             Manufacturer="Tallywick companion suite authors"/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of the Tallywick companion suite is already installed."/>
    <Media Id="1" Cabinet="suite.cab" EmbedCab="yes"/>
    <Property Id="ARPCOMMENTS"
              Value="Scrivo, Quillon and Lumifold beside Tallywick. Licences: $notices beside the programs (Start menu: Tallywick companion suite, Licences)."/>
    <!-- Programs and Features links the licence notices: those of the program folder, or
         of the data folder when only the data-folder part is installed. -->
    <CustomAction Id="NoticesOfDataFolder" Property="ARPREADME" Value="[DATAFOLDER]$notices"/>
    <CustomAction Id="NoticesOfProgramFolder" Property="ARPREADME" Value="[TALLYWICKDIR]$notices"/>
    <CustomAction Id="NoticesAsHelpLink" Property="ARPHELPLINK" Value="[ARPREADME]"/>
    <InstallExecuteSequence>
      <Custom Action="NoticesOfDataFolder" Sequence="1450"/>
      <Custom Action="NoticesOfProgramFolder" Sequence="1451">&amp;Workstation=3 OR !Workstation=3</Custom>
      <Custom Action="NoticesAsHelpLink" Sequence="1452"/>
    </InstallExecuteSequence>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <!-- The folders of an installed version, which its upgrade and its removal use. -->
    <Property Id="TALLYWICKDIR">
      <RegistrySearch Id="InstalledTallywickDir" Root="HKLM" Key="$settings_key" Name="TallywickDir"
                      Type="raw" Win64="yes"/>
    </Property>
    <Property Id="DATAFOLDER">
      <RegistrySearch Id="InstalledDataFolder" Root="HKLM" Key="$settings_key" Name="DataFolder"
                      Type="raw" Win64="yes"/>
    </Property>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="TALLYWICKDIR" Name="TW">
$program_tree
$(remembered_folder TALLYWICKDIR TallywickDir Workstation 5C1E8A37-94B2-4D6F-8E03-A7F26B1D9C58 "        ")
        <Directory Id="DATAFOLDER" Name="DATA">
$data_tree
$(remembered_folder DATAFOLDER DataFolder DataFolder 0B9D4E62-3F17-48A5-9C2E-D6815A7F3E94 "          ")
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Directory Id="SuiteMenuFolder" Name="Tallywick companion suite">
$shortcuts
        </Directory>
      </Directory>
    </Directory>
EOF
  feature Workstation "Workstation programs" \
    "Scrivo, Quillon and the tools, into Tallywick's program folder (every workstation)" children_of_workstation
  feature DataFolder "Data-folder programs" \
    "Lumifold, pzconvert and the picture library, into Tallywick's data folder (once)" children_of_data_folder
  echo "  </Product>"
  echo "</Wix>"
} >"$wxs"
(cd "$stage" && wixl --arch x64 -o "$output/$name.msi" "$wxs")
"$repository/scripts/sign-windows.sh" "$output/$name.msi"

# The portable zip holds the same two folders; the debug information goes apart.
rm -f "$output/$name.zip" "$output/$name-debug.zip"
(cd "$stage" && zip -qr "$output/$name.zip" program data)
(cd "$debug" && zip -qr "$output/$name-debug.zip" .)
echo "make-msi: $output/$name.msi, $name.zip, $name-debug.zip"
echo "make-msi: installed size $((size_before / 1048576)) MB unstripped, $((size_after / 1048576)) MB stripped" \
     "($(du -sb "$stage/program" | cut -f1) bytes program folder, $(du -sb "$stage/data" | cut -f1) bytes data folder)"
