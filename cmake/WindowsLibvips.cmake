# libvips for the Windows build. Where scripts/fetch-windows-libvips.sh has unpacked the
# prebuilt libvips-42.dll with its headers (the cross build here), gives the target
# PkgConfig::VIPS as pkg-config gives it on Linux: the C library (linked dynamically,
# straight against the DLL) and its C++ binding, which that package ships as sources and
# is built here. Otherwise (a build on Windows with libvips' own Windows package) the
# target comes from that package's pkg-config files.
set(TW_LIBVIPS_WIN32_VERSION 1.3.3)
if(DEFINED ENV{TW_LIBVIPS_WIN32_CACHE})
  set(libvips_cache $ENV{TW_LIBVIPS_WIN32_CACHE})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(libvips_cache $ENV{XDG_CACHE_HOME}/tallywick-suite)
else()
  set(libvips_cache $ENV{HOME}/.cache/tallywick-suite)
endif()
set(TW_LIBVIPS_WIN32_DIR ${libvips_cache}/sharp-libvips-${TW_LIBVIPS_WIN32_VERSION}
  CACHE PATH "libvips for Windows, unpacked by scripts/fetch-windows-libvips.sh")

set(TW_LIBVIPS_DLL ${TW_LIBVIPS_WIN32_DIR}/sharp-libvips-win32-x64/lib/libvips-42.dll)
set(libvips_include ${TW_LIBVIPS_WIN32_DIR}/sharp-libvips-dev/include)
if(NOT EXISTS ${TW_LIBVIPS_DLL} OR NOT EXISTS ${libvips_include}/vips/vips.h)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "libvips for Windows not found in ${TW_LIBVIPS_WIN32_DIR}: run scripts/fetch-windows-libvips.sh")
  endif()
  unset(TW_LIBVIPS_DLL)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips-cpp)
  # libvips' DLLs are found through PATH (its bin folder) or put beside the programs.
  function(tw_dlls_beside target)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}> $<TARGET_FILE_DIR:${target}>
      COMMAND_EXPAND_LISTS)
  endfunction()
  return()
endif()

add_library(tw_libvips SHARED IMPORTED)
set_target_properties(tw_libvips PROPERTIES
  IMPORTED_LOCATION ${TW_LIBVIPS_DLL}
  IMPORTED_IMPLIB ${TW_LIBVIPS_DLL}  # MinGW's linker links against a DLL itself
  INTERFACE_INCLUDE_DIRECTORIES
    "${libvips_include};${libvips_include}/glib-2.0;${TW_LIBVIPS_WIN32_DIR}/sharp-libvips-win32-x64/lib/glib-2.0/include")
# The headers are not ours: their warnings are not ours to mend.
set_property(TARGET tw_libvips PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
  "${libvips_include};${libvips_include}/glib-2.0;${TW_LIBVIPS_WIN32_DIR}/sharp-libvips-win32-x64/lib/glib-2.0/include")

file(GLOB libvips_cpp_sources ${TW_LIBVIPS_WIN32_DIR}/sharp-libvips-dev/cplusplus/V*.cpp)  # VImage.cpp includes vips-operators.cpp
add_library(tw_libvips_cpp STATIC ${libvips_cpp_sources})
target_link_libraries(tw_libvips_cpp PUBLIC tw_libvips)
target_compile_options(tw_libvips_cpp PRIVATE -w)

add_library(PkgConfig::VIPS INTERFACE IMPORTED)
set_target_properties(PkgConfig::VIPS PROPERTIES INTERFACE_LINK_LIBRARIES "tw_libvips_cpp;tw_libvips")

# tw_dlls_beside(TARGET): after each build, copies the DLLs the program loads (prismo.dll,
# libvips-42.dll) into its folder, where Windows looks for them first.
# prismo.dll loads libvips-42.dll, which a program does not link itself.
function(tw_dlls_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}> ${TW_LIBVIPS_DLL} $<TARGET_FILE_DIR:${target}>
    COMMAND_EXPAND_LISTS)
endfunction()

# Shipped beside prismo.dll, which loads it.
install(FILES ${TW_LIBVIPS_DLL} DESTINATION bin COMPONENT prismo)
