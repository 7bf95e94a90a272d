# Installs the suite's programs with what they open at run time: the help pages, a desktop
# entry and an icon for each windowed program, and a man page for every program. prismo
# installs itself (PrismoInstall.cmake). The programs find libprismo through a run path
# relative to their own place ($ORIGIN/../lib, and $ORIGIN for a copy kept in Tallywick's
# folder beside the library), so an installed tree may be moved.
include(GNUInstallDirs)

# Those of the programs this build makes (a build without Qt makes no windowed ones).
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
foreach(program IN LISTS TW_PROGRAMS)
  install(FILES ${PROJECT_SOURCE_DIR}/share/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT programs)
endforeach()
foreach(program IN LISTS TW_WINDOWED_PROGRAMS)
  install(FILES ${PROJECT_SOURCE_DIR}/share/applications/tallywick-${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
  install(FILES ${PROJECT_SOURCE_DIR}/share/icons/tallywick-${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT programs)
endforeach()
