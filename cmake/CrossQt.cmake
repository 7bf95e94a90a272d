# The windows of the Windows cross build are built against the Qt for MinGW-w64 that
# scripts/install-windows-toolchain.sh unpacks into the build tree. Its moc, rcc and uic
# are the host's own Qt tools of the same version (Debian's qt6-base-dev-tools).
# A machine without that kit configures with -DTW_WITH_QT=OFF: the programs' command-line
# modes alone.
set(TW_QT_MINGW_KIT "${CMAKE_BINARY_DIR}/qt6-mingw" CACHE PATH
    "Qt for MinGW-w64 (unpacked here by scripts/install-windows-toolchain.sh)")
if(NOT EXISTS "${TW_QT_MINGW_KIT}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR
    "No Qt for MinGW-w64 in ${TW_QT_MINGW_KIT}: run scripts/install-windows-toolchain.sh, "
    "or configure with -DTW_WITH_QT=OFF to build the programs without their windows.")
endif()
# The toolchain file finds packages inside its root paths only.
list(APPEND CMAKE_FIND_ROOT_PATH "${TW_QT_MINGW_KIT}")
list(APPEND CMAKE_PREFIX_PATH "${TW_QT_MINGW_KIT}")
set(QT_HOST_PATH /usr CACHE PATH "Where the host's Qt tools (moc, rcc, uic) are")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "The host Qt's CMake packages")

# Under Wine the programs and tests of the build tree find the Qt DLLs (and, through them,
# Qt's plugins) in the kit and the DLLs only the tests need in their own folder; the
# installed folder has its DLLs beside the programs. A script starts them, as the search
# path's separator would split a CMake list.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(wine_run ${PROJECT_BINARY_DIR}/wine-run)
  # Z: is Wine's drive for the Linux root, whatever drive the program works on.
  file(WRITE ${wine_run}
    "#!/bin/sh\n"
    "WINEPATH='Z:${TW_QT_MINGW_KIT}/bin;Z:${TW_WINE_ONLY_DLLS}' exec '${CMAKE_CROSSCOMPILING_EMULATOR}' \"$@\"\n")
  file(CHMOD ${wine_run} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_run})
endif()
