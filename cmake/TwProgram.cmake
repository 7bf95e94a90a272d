# tw_add_program(NAME CORE source... [CORE_LIBS target...] [UI source...] [UI_LIBS target...]
#                [PROGRAM_LIBS target...] [ONLY_WITH target...])
# Makes one of the suite's programs in the shape all three share:
#   NAME_core  the logic at the top of src/NAME/ (no Qt: the build keeps it out);
#   NAME_ui    the windows and dialogs in src/NAME/ui/ (Qt), in a build with Qt;
#   NAME       the program: NAME_main.cpp, which is Qt-free and reaches the window through
#              runWindow (window_entry.h), defined in ui/window_entry.cpp, or in
#              window_entry_none.cpp for a build without Qt (command-line modes only).
# ONLY_WITH names targets without which the build makes the logic alone.
function(tw_add_program name)
  cmake_parse_arguments(ARG "" "" "CORE;CORE_LIBS;UI;UI_LIBS;PROGRAM_LIBS;ONLY_WITH" ${ARGN})
  add_library(${name}_core STATIC ${ARG_CORE})
  target_include_directories(${name}_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_core PUBLIC ${ARG_CORE_LIBS})

  foreach(needed IN LISTS ARG_ONLY_WITH)
    if(NOT TARGET ${needed})
      return()
    endif()
  endforeach()

  add_executable(${name} ${name}_main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_core ${ARG_PROGRAM_LIBS})
  if(TW_WITH_QT)
    add_library(${name}_ui STATIC ${ARG_UI})
    set_target_properties(${name}_ui PROPERTIES AUTOMOC ON)
    target_link_libraries(${name}_ui PUBLIC ${name}_core forms ${ARG_UI_LIBS})
    target_sources(${name} PRIVATE ui/window_entry.cpp)
    target_link_libraries(${name} PRIVATE ${name}_ui)
  else()
    target_sources(${name} PRIVATE window_entry_none.cpp)
  endif()
endfunction()
