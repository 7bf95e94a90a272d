# DLLs that only running the tests under Wine needs, kept apart from the programs.
set(TW_WINE_ONLY_DLLS ${PROJECT_BINARY_DIR}/wine-only)

# tw_add_gtest(NAME SOURCES file... LIBS target... [QT | END_TO_END])
# Builds one GoogleTest program and registers its tests with CTest. QT marks tests that
# need the offscreen Qt platform (label "window") and are left out of a build without Qt;
# END_TO_END tests that run the built programs (label "end-to-end"); the others are
# labelled "unit". `ctest -L unit` runs one kind.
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
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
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
