# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack for each generator before it packages anything. The .deb takes its library
# dependencies from dpkg-shlibdeps, which CPack skips with no more than a note when the tool is
# missing; a package without them would install and then fail to start, so stop here instead.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(missing)
  find_program(NIGHTGLOW_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT NIGHTGLOW_DPKG_SHLIBDEPS)
    list(APPEND missing "dpkg-shlibdeps (Debian package dpkg-dev)")
  endif()
  find_program(NIGHTGLOW_FILE file)
  if(NOT NIGHTGLOW_FILE)
    list(APPEND missing "file (Debian package file)")
  endif()
  if(missing)
    list(JOIN missing " and " missing_text)
    message(FATAL_ERROR "The Debian package needs ${missing_text} to find the libraries the "
                        "program depends on. Install them: sudo apt-get install dpkg-dev file")
  endif()
endif()
