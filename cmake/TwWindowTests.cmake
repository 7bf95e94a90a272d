# Window tests run a second time on a laptop screen of 1280 x 800 pixels at 150 %
# (144 DPI): captions must fit and windows must fit the screen there as well.
set(TW_LAPTOP_SCREEN "${CMAKE_BINARY_DIR}/screen-1280x800-at-150-percent.json")
file(WRITE "${TW_LAPTOP_SCREEN}"
  "{ \"screens\": [ { \"name\": \"laptop\", \"x\": 0, \"y\": 0, \"width\": 1280,"
  " \"height\": 800, \"logicalDpi\": 144, \"logicalBaseDpi\": 96 } ] }\n")

# Runs the tests of window test program `name` that match `filter` on that screen.
function(tw_add_window_test_at_150_percent name filter)
  if(NOT TARGET ${name})
    return()  # a build without the windows
  endif()
  add_test(NAME ${name}_at_150_percent COMMAND ${name} --gtest_filter=${filter})
  set_tests_properties(${name}_at_150_percent PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${TW_LAPTOP_SCREEN};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
endfunction()
