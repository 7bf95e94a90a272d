# The libFuzzer build (preset fuzz, clang): every library is instrumented for coverage and
# checked by AddressSanitizer and UndefinedBehaviorSanitizer, any finding stopping the run;
# the fuzz targets (fuzz/) add libFuzzer's own main.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang and its libFuzzer (cmake --preset fuzz)")
endif()
# -O1 and line tables only: quick to build (CI builds from scratch), fast enough to run,
# and every stack trace still names files and lines. No NDEBUG: assertions check too.
add_compile_options(-O1 -gline-tables-only
                    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
