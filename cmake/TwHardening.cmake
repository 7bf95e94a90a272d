# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all):
# a stack protector, checked buffer functions, position-independent executables and a
# read-only relocation table bound at start-up. Debug information is kept (-g) so that
# the package's binaries are stripped into a separate debug package.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-g -fstack-protector-strong -fstack-clash-protection -fcf-protection
                    -Wformat -Werror=format-security)
add_compile_definitions(_FORTIFY_SOURCE=2)
add_link_options(-Wl,-z,relro -Wl,-z,now)
