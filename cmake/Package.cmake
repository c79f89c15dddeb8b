# A Debian package of the installed game, from a build folder:
#   cpack -G DEB        (in the build folder; needs dpkg-dev)
# gives haybop_<version>_<arch>.deb with everything cmake/Install.cmake puts
# under /usr, the binary stripped, and its library dependencies worked out
# by dpkg-shlibdeps. Debian wants a game's binary in /usr/games and built
# with its hardening flags: scripts/package configures a build folder so
# (-DCMAKE_INSTALL_BINDIR=games among them) and checks the package with
# lintian. From a folder configured otherwise lintian rejects the package.

if(NOT TARGET haybop)
  return()
endif()

set(HAYBOP_PACKAGE_CONTACT "The Haybop developers <haybop@example.org>"
    CACHE STRING "Who answers for the package (its Maintainer field)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME haybop)
set(CPACK_PACKAGE_VENDOR "The Haybop developers")
set(CPACK_PACKAGE_CONTACT "${HAYBOP_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "artillery game of catapults and exploding cows")
set(CPACK_PACKAGE_DESCRIPTION
    "Farmer Dan and Farmer Stan have fallen out over a herd of exploding cows,
and now they settle it with home-made catapults: two players at one
keyboard, or one against the computer, take turns to type a launch angle
and a speed and lob a cow across the hills at the other farmer's barn.
The wind pushes every cow sideways, a cow that lands leaves a crater, and
a cow that enters a barn blows it away and scores a point.

It looks and sounds like a game from the days of 16-colour graphics and
the PC speaker.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The files go where the install rules put them under /usr, whatever prefix
# the build was configured with, and the desktop entry names the binary there.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
if(CMAKE_STRIP)
  set(CPACK_HAYBOP_STRIP "${CMAKE_STRIP}")
  set(CPACK_HAYBOP_BINARY "${CMAKE_INSTALL_BINDIR}/haybop")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The changelog's newest entry must be this version, or the package would
# say one version and its changelog another.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog haybop_changelog_top LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(NOT haybop_changelog_top MATCHES "^haybop \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog has no entry for version ${PROJECT_VERSION} at its top")
endif()

include(CPack)
