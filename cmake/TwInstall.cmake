# Installs the suite's programs with what they open at run time: the help pages, a desktop
# entry and an icon for each windowed program, and a man page for every program. prismo
# installs itself (PrismoInstall.cmake). The programs find libprismo through a run path
# relative to their own place ($ORIGIN/../lib, and $ORIGIN for a copy kept in Tallywick's
# folder beside the library), so an installed tree may be moved.
include(GNUInstallDirs)

# Those of the programs this build makes (a build without Qt makes no windowed ones). A
# new program goes into this list and gets its man page share/man/NAME.1: both systems'
# installs, the Debian package and the Windows installer take it from here.
set(TW_PROGRAMS)
set(TW_WINDOWED_PROGRAMS)
foreach(program scrivo quillon lumifold pzconvert tallydump tallycheck tallygen)
  if(TARGET ${program})
    list(APPEND TW_PROGRAMS ${program})
    if(program MATCHES "^(scrivo|quillon|lumifold)$")
      list(APPEND TW_WINDOWED_PROGRAMS ${program})
    endif()
  endif()
endforeach()
if(WIN32)
  # Window programs for Windows: no console opens beside their windows; their command-line
  # modes print to the console they were started from (platform::useParentConsole).
  set_target_properties(${TW_WINDOWED_PROGRAMS} PROPERTIES WIN32_EXECUTABLE ON)
  include(${CMAKE_CURRENT_LIST_DIR}/TwWindowsResources.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/TwInstallWindows.cmake)
  return()
endif()
set(TW_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/tallywick-suite)

file(RELATIVE_PATH tw_bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
set_target_properties(${TW_PROGRAMS} PROPERTIES INSTALL_RPATH "\$ORIGIN/${tw_bin_to_lib};\$ORIGIN")
if(TARGET prismo_folder_picker)
  set_target_properties(prismo_folder_picker PROPERTIES INSTALL_RPATH "\$ORIGIN")
endif()

install(TARGETS ${TW_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/help DESTINATION ${TW_SHARE_DIR} COMPONENT programs)
# Man pages and the changelog are installed compressed, as Debian keeps them (gzip -n:
# no name or time stamp, so the package is reproducible).
function(tw_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gzipped ${PROJECT_BINARY_DIR}/gzipped/${destination}/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/gzipped/${destination}
    COMMAND gzip -9nc ${source} > ${gzipped}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${destination}_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination} COMPONENT programs)
endfunction()

foreach(program IN LISTS TW_PROGRAMS)
  tw_install_gzipped(${PROJECT_SOURCE_DIR}/share/man/${program}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(TW_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tallywick-suite)
configure_file(${PROJECT_SOURCE_DIR}/share/debian/changelog ${PROJECT_BINARY_DIR}/changelog @ONLY)
tw_install_gzipped(${PROJECT_BINARY_DIR}/changelog ${TW_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/share/debian/copyright DESTINATION ${TW_DOC_DIR} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/share/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tallywick-suite COMPONENT programs)
foreach(program IN LISTS TW_WINDOWED_PROGRAMS)
  install(FILES ${PROJECT_SOURCE_DIR}/share/applications/tallywick-${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
  install(FILES ${PROJECT_SOURCE_DIR}/share/icons/tallywick-${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT programs)
endforeach()
