# One Debian package of the whole suite (programs, libprismo, help, man pages), built with
# `cpack -G DEB` in a build tree and checked by scripts/check-package.sh.
set(CPACK_PACKAGE_NAME tallywick-suite)
set(CPACK_PACKAGE_VENDOR "Tallywick companion suite")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scrivo, Quillon and Lumifold: companions working on Tallywick's data files")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tallywick companion suite maintainers <maintainers@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link come from dpkg-shlibdeps; xdg-utils opens documents,
# pages and pictures, the image-format plug-ins let the windows show more than PNG.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
# The shared library is found by the programs' run path; it keeps its private place.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
