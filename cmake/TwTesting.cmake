# tw_add_gtest(NAME SOURCES file... LIBS target... [QT | END_TO_END])
# Builds one GoogleTest program and registers its tests with CTest. QT marks tests that
# need the offscreen Qt platform (label "window") and are left out of a build without Qt;
# END_TO_END tests that run the built programs (label "end-to-end"); the others are
# labelled "unit". `ctest -L unit` runs one kind.

# Window tests of the Windows build run on Qt's offscreen platform, which on Windows knows
# no system fonts: it is given the fonts a Windows machine has, in Wine's metric
# equivalents (Debian package fonts-wine): Tahoma, the dialog font the forms are laid out
# for, MS Sans Serif and Courier, so captions are measured as on Windows. Wine hands
# variables named QT_* to a program only when they are given as WINEQT_*; a path in them
# names Wine's drive Z: (the Linux root), since a test may work in a folder on another
# drive.
set(TW_WINE_QT_ENVIRONMENT)
if(CMAKE_CROSSCOMPILING AND TW_WITH_QT)
  set(TW_TEST_FONTS "${CMAKE_BINARY_DIR}/test-fonts")
  set(windows_fonts tahoma.ttf tahomabd.ttf ms_sans_serif.ttf courier.ttf)
  list(TRANSFORM windows_fonts PREPEND /usr/share/wine/fonts/)
  foreach(font IN LISTS windows_fonts)
    if(NOT EXISTS "${font}")
      message(FATAL_ERROR "The window tests need Wine's Windows fonts (Debian package fonts-wine): ${font}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${TW_TEST_FONTS}")
  file(COPY ${windows_fonts} DESTINATION "${TW_TEST_FONTS}")
  set(TW_WINE_QT_ENVIRONMENT "WINEQT_QPA_PLATFORM=offscreen" "WINEQT_QPA_FONTDIR=Z:${TW_TEST_FONTS}")
endif()

function(tw_add_gtest name)
  cmake_parse_arguments(ARG "QT;END_TO_END" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT AND NOT TW_WITH_QT)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tw_test_main GTest::gtest GTest::gmock Threads::Threads)
  set(env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1")
  set(label unit)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE tw_qt_test_application)
    list(APPEND env "QT_QPA_PLATFORM=offscreen" ${TW_WINE_QT_ENVIRONMENT})
    set(label window)
  elseif(ARG_END_TO_END)
    set(label end-to-end)
  endif()
  if(WIN32 AND TW_WITH_PRISMO)
    # The programs a test starts find the Wine-only DLLs through the search path.
    list(APPEND env "WINEPATH=Z:${TW_WINE_ONLY_DLLS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60  # a program under Wine can take seconds to list its tests
    PROPERTIES TIMEOUT 120)
  # gtest_discover_tests flattens list-valued properties (ENVIRONMENT kept only its first
  # entry), so the environment is set on the discovered tests by a file that ctest
  # reads right after the list of them.
  set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\" LABELS ${label})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()

# tw_test_loads_prismo(NAME): the test program NAME loads prismo or libvips; on Windows
# their DLLs and the Wine-only stand-in go beside it, where they are found also while
# ctest lists its tests.
function(tw_test_loads_prismo name)
  if(NOT WIN32)
    return()
  endif()
  tw_dlls_beside(${name})
  add_dependencies(${name} tw_wine_bcryptprimitives)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:tw_wine_bcryptprimitives> $<TARGET_FILE_DIR:${name}>)
endfunction()
