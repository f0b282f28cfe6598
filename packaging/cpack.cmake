# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder makes nightglow_<version>_<arch>.deb.
# Its library dependencies come from the built program (dpkg-shlibdeps); the window's fonts are
# named by hand.
set(CPACK_PACKAGE_NAME nightglow)
set(CPACK_PACKAGE_VENDOR "The Nightglow developers")
set(CPACK_PACKAGE_CONTACT "Nightglow developers <nightglow@users.noreply.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "phase of the Moon, moonrise and sunrise for any day and place")
set(CPACK_PACKAGE_DESCRIPTION
  "Nightglow is a desktop program that shows, for a chosen day and place, a picture of the Moon's
phase, its illuminated percentage and distance, the times of moon and sun rise, transit and set,
and the days of the month's new moon, quarters and full moon. It lives in the notification area.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://nightglow.example.org/")
include(CPack)
