# `make package`: a Debian package of what `cmake --install` installs, under /usr.
# Its dependencies are read off the binaries by dpkg-shlibdeps, so they follow
# whatever the program links and never go stale.

set(KORVALEN_PACKAGE_MAINTAINER "KORVALEN developers <korvalen@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VENDOR "the KORVALEN developers")
set(CPACK_PACKAGE_CONTACT "${KORVALEN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "capture and inspect an 8-bit signal on the parallel port")
set(CPACK_PACKAGE_DESCRIPTION
    "KORVALEN samples eight input lines of a PC parallel port into two buffers of
12,800 samples, draws the captures as dot traces, pages through them at five
rates, compares two captures, runs an unattended automatic capture, and keeps
captures as plain-text files. Without a port it runs on a simulated one.
It exports captures for PulseView, sigrok-cli, GTKWave, spreadsheets and as
pictures.

Licence: GPL-3.0-or-later.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_manual_pages.cmake)

# korvalen_VERSION_amd64.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pulseview, sigrok-cli, gtkwave")

include(CPack)
