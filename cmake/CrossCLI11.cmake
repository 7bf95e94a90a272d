# CLI11 is header-only, but its Debian package points its CMake target at /usr/include,
# whose C library headers must never reach a cross compiler. A cross build takes a copy
# of the CLI11 headers alone.
set(TW_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's headers (Debian package libcli11-dev)")
if(NOT EXISTS ${TW_CLI11_HEADERS}/CLI.hpp)
  message(FATAL_ERROR "CLI11 headers not found in ${TW_CLI11_HEADERS} (Debian package libcli11-dev)")
endif()
file(COPY ${TW_CLI11_HEADERS} DESTINATION ${CMAKE_BINARY_DIR}/cli11/include)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/cli11/include)
