# tw_add_program(NAME
#                CORE source... [CORE_LIBS target...]
#                UI source...   [UI_LIBS target...]
#                [PROGRAM_LIBS target...] [PROGRAM_NEEDS target...])
# Makes one program of the suite from its folder src/NAME, the same way for each:
#   NAME_core  the program's logic, its command line and batch run: CORE, no Qt
#   NAME_ui    its windows and dialogs (ui/): UI, built with Qt and the forms library,
#              with ui/window_entry.cpp, which defines runWindow
#   NAME       the executable from main.cpp, which is Qt-free and reaches the window only
#              through runWindow; a build without Qt links window_entry_none.cpp instead,
#              which says that the build has no window
# PROGRAM_LIBS are what the window entry and the executable link besides the core;
# PROGRAM_NEEDS are targets without which neither the window nor the program is made
# (the core still is, for its tests).
function(tw_add_program name)
  cmake_parse_arguments(ARG "" "" "CORE;CORE_LIBS;UI;UI_LIBS;PROGRAM_LIBS;PROGRAM_NEEDS" ${ARGN})
  add_library(${name}_core STATIC ${ARG_CORE})
  target_include_directories(${name}_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_core PUBLIC ${ARG_CORE_LIBS})

  foreach(needed IN LISTS ARG_PROGRAM_NEEDS)
    if(NOT TARGET ${needed})
      return()
    endif()
  endforeach()

  if(TW_WITH_QT)
    add_library(${name}_ui STATIC ${ARG_UI})
    set_target_properties(${name}_ui PROPERTIES AUTOMOC ON)
    target_link_libraries(${name}_ui PUBLIC ${name}_core forms ${ARG_UI_LIBS})
    add_library(${name}_window_entry STATIC ui/window_entry.cpp)
    target_link_libraries(${name}_window_entry PUBLIC ${name}_ui ${ARG_PROGRAM_LIBS})
  else()
    add_library(${name}_window_entry STATIC window_entry_none.cpp)
    target_link_libraries(${name}_window_entry PUBLIC ${name}_core)
  endif()

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_core ${ARG_PROGRAM_LIBS} ${name}_window_entry)
  if(WIN32)
    tw_dlls_beside(${name})
  endif()
endfunction()
