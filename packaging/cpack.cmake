# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder makes nightglow_<version>_<arch>.deb.
# Its library dependencies come from the built program (dpkg-shlibdeps); the window's font is
# named by hand. Name, address and maintainer come from the top CMakeLists.txt.
set(CPACK_PACKAGE_NAME nightglow)
set(CPACK_PACKAGE_VENDOR "${NIGHTGLOW_MAINTAINER_NAME}")
set(CPACK_PACKAGE_CONTACT "${NIGHTGLOW_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "phase of the Moon, moonrise and sunrise for any day and place")
# Debian shows the long description as it stands: keep its lines well inside 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Nightglow is a desktop program that shows, for a chosen day and place, a
picture of the Moon's phase, its illuminated percentage and distance, the
times of moon and sun rise, transit and set, and the days of the month's new
moon, quarters and full moon. A month calendar picks the day, a world map
the place. It lives in the notification area, where its icon shows the phase.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NIGHTGLOW_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NIGHTGLOW_HOMEPAGE}")
# Packed with xz, as Debian's own packages are: smaller to fetch than gzip's.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Read by cpack itself: without dpkg-shlibdeps CPack would build a package that names none of the
# libraries the program needs, so that stops the package step instead.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-strip.cmake)
set(CPACK_NIGHTGLOW_OBJCOPY ${CMAKE_OBJCOPY}) # CPack hands on only CPACK_ variables
include(CPack)
