# One Debian package of the whole suite (programs, libprismo, help, man pages), built with
# `cpack -G DEB` in a build tree of the programs preset (hardened, with debug information)
# and checked with lintian by scripts/check-package.sh. The binaries are stripped; their
# debug information goes into the package tallywick-suite-dbgsym.
set(CPACK_PACKAGE_NAME tallywick-suite)
set(CPACK_PACKAGE_VENDOR "Tallywick companion suite")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tallywick companion suite maintainers <maintainers@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.com/tallywick-suite")
# The first line is the summary, the rest the long description (CPack indents its lines
# and marks its empty lines as Debian's control file wants).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "companions working on Tallywick's data files
Three desktop programs for offices that keep their books in Tallywick, an
invoicing and bookkeeping application, working directly on its data files in
a shared network folder:

 * Scrivo attaches documents, addresses and e-mail addresses to customers,
   parts and invoices;
 * Quillon imports the sales documents and customers of a handheld into the
   books: documents placed, payments posted, stock lowered;
 * Lumifold converts pictures to bitmaps and attaches them to the parts of a
   price book.

Each has a window and command-line modes for scripts. The package also holds
libprismo, the picture conversion library, with its command line pzconvert,
and the tools tallydump (shows any of Tallywick's record files) and tallygen
(makes sample data folders).")
# The libraries the programs link come from dpkg-shlibdeps; xdg-utils opens documents,
# pages and pictures, the image-format plug-ins let the windows show more than PNG.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
# libprismo.so.0 lies among the system's libraries: the package says which version of it
# a program built on it needs (shlibs, symbols) and has ldconfig run through dpkg's
# trigger when it is installed or removed (CPack's own shlibs would call ldconfig from
# maintainer scripts instead).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(tw_control ${PROJECT_BINARY_DIR}/debian-control)
file(WRITE ${tw_control}/shlibs "libprismo ${PROJECT_VERSION_MAJOR} tallywick-suite (>= ${PROJECT_VERSION})\n")
configure_file(${PROJECT_SOURCE_DIR}/share/debian/symbols ${tw_control}/symbols @ONLY)
file(WRITE ${tw_control}/triggers "activate-noawait ldconfig\n")
# Maintainer scripts of our own keep CPack from adding its ldconfig calls; the package
# needs no other work on install or removal.
foreach(script postinst postrm)
  file(WRITE ${tw_control}/${script} "#!/bin/sh\n# ldconfig runs through dpkg's trigger (see triggers).\nset -e\nexit 0\n")
  file(CHMOD ${tw_control}/${script} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${tw_control}/shlibs ${tw_control}/symbols ${tw_control}/triggers
    ${tw_control}/postinst ${tw_control}/postrm)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
