# The Windows build installs a folder a Windows user copies into Tallywick's folders:
#
#   program\  scrivo.exe, quillon.exe, tallydump.exe, tallycheck.exe, tallygen.exe: Tallywick's program
#             folder (Tallywick starts Scrivo from there; Quillon runs where NETPATH.FIL is)
#   data\     lumifold.exe, pzconvert.exe, prismo.dll and libvips' DLLs: Tallywick's data
#             folder, where Lumifold finds prismo.ini, the price books and PICTURES
#
# Each folder runs on its own: beside its programs lie the Qt DLLs and plugins they load
# (the Windows platform, the Windows style, the picture formats Lumifold previews), the
# MinGW runtime DLLs Qt was built with, the help pages in help\, where the programs
# look for them, and the licences (LICENSE.txt, THIRD-PARTY-NOTICES.txt and the texts it
# names).
set(TW_WINDOWS_PROGRAM_FOLDER program)
set(TW_WINDOWS_DATA_FOLDER data)

set(tw_program_folder_targets)
set(tw_data_folder_targets)
foreach(program IN LISTS TW_PROGRAMS)
  if(program MATCHES "^(lumifold|pzconvert)$")
    list(APPEND tw_data_folder_targets ${program})
  else()
    list(APPEND tw_program_folder_targets ${program})
  endif()
endforeach()
if(TARGET prismo)
  list(APPEND tw_data_folder_targets prismo)
endif()
if(TARGET prismo_folder_picker)
  list(APPEND tw_data_folder_targets prismo_folder_picker)
endif()

# What the windowed programs of one folder load from Qt: `modules` (Core, Gui, ...) and
# `plugins` (imported plugin targets, installed into their plugin type's subfolder).
function(tw_install_qt_runtime folder)
  cmake_parse_arguments(ARG "" "" "MODULES;PLUGINS" ${ARGN})
  foreach(module IN LISTS ARG_MODULES)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION ${folder} COMPONENT programs)
  endforeach()
  foreach(plugin IN LISTS ARG_PLUGINS)
    get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
    install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION ${folder}/${type} COMPONENT programs)
  endforeach()
  # The C++ runtime the Qt DLLs were built with (the programs themselves link it statically).
  foreach(runtime libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
    install(FILES ${TW_QT_MINGW_KIT}/bin/${runtime}.dll DESTINATION ${folder} COMPONENT programs)
  endforeach()
endfunction()

foreach(folder ${TW_WINDOWS_PROGRAM_FOLDER} ${TW_WINDOWS_DATA_FOLDER})
  if(folder STREQUAL TW_WINDOWS_PROGRAM_FOLDER)
    set(targets ${tw_program_folder_targets})
  else()
    set(targets ${tw_data_folder_targets})
  endif()
  if(NOT targets)
    continue()
  endif()
  install(TARGETS ${targets} RUNTIME DESTINATION ${folder} LIBRARY DESTINATION ${folder}
          COMPONENT programs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/help/ DESTINATION ${folder}/help COMPONENT programs)
  # The licences beside the programs: the suite's own and those of what ships with it.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${folder} RENAME LICENSE.txt COMPONENT programs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/licenses/ DESTINATION ${folder} COMPONENT programs)
endforeach()
if(TW_LIBVIPS_DLL AND tw_data_folder_targets)
  install(FILES ${TW_LIBVIPS_DLL} DESTINATION ${TW_WINDOWS_DATA_FOLDER} COMPONENT programs)  # prismo.dll loads it
  # The package's list of the libraries built into that DLL with their licences.
  install(FILES ${TW_LIBVIPS_WIN32_DIR}/sharp-libvips-win32-x64/README.md DESTINATION ${TW_WINDOWS_DATA_FOLDER}
          RENAME libvips-bundled-libraries.md COMPONENT programs)
endif()

if(TW_WITH_QT)
  if(TARGET quillon OR TARGET scrivo)
    tw_install_qt_runtime(${TW_WINDOWS_PROGRAM_FOLDER}
      MODULES Core Gui Widgets PrintSupport
      PLUGINS QWindowsIntegrationPlugin QWindowsVistaStylePlugin)
  endif()
  if(TARGET lumifold)
    tw_install_qt_runtime(${TW_WINDOWS_DATA_FOLDER}
      MODULES Core Gui Widgets
      PLUGINS QWindowsIntegrationPlugin QWindowsVistaStylePlugin QJpegPlugin QGifPlugin QICOPlugin)
  endif()
endif()
