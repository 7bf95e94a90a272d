# Installs prismo as a library others build on: libprismo with a versioned soname, its one
# public header prismo/prismo.h, a pkg-config file and a CMake package (prismo::prismo),
# and the folder picker module beside the library, where pz_GetFolderName looks for it.
# Everything goes into the install component "prismo".
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(prismo PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/src/prismo/prismo.h)

target_include_directories(prismo INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS prismo EXPORT prismoTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT prismo NAMELINK_COMPONENT prismo
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT prismo
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT prismo
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/prismo COMPONENT prismo)

if(TARGET prismo_folder_picker)
  # Beside the DLL on Windows; elsewhere in the private folder "prismo" under the library
  # folder, where pz_GetFolderName also looks (a module without a soname has no place
  # among the system's libraries).
  if(WIN32)
    set(picker_destination ${CMAKE_INSTALL_BINDIR})
  else()
    set(picker_destination ${CMAKE_INSTALL_LIBDIR}/prismo)
  endif()
  install(TARGETS prismo_folder_picker LIBRARY DESTINATION ${picker_destination} COMPONENT prismo)
endif()

set(prismo_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/prismo)
install(EXPORT prismoTargets NAMESPACE prismo:: DESTINATION ${prismo_cmake_dir} COMPONENT prismo)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/prismoConfig.cmake
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/prismoTargets.cmake\")\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/prismoConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/prismoConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/prismoConfigVersion.cmake
  DESTINATION ${prismo_cmake_dir} COMPONENT prismo)

# The pkg-config file finds the prefix from its own place, so the installed tree may be
# moved (or installed with cmake --install --prefix).
file(RELATIVE_PATH prismo_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/prismo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/prismo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/prismo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT prismo)
