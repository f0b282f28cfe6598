# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks the tree: every expected file, the desktop
# entry's program and icon, each icon's pixel size against its folder, and the AppStream view of it.
# Arguments: BUILD_DIR, PREFIX, APP_ID, EXPECTED ("|"-separated paths), APPSTREAMCLI (may be empty).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(faults "")
string(REPLACE "|" ";" expected "${EXPECTED}")
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    list(APPEND faults "missing ${path}")
  endif()
endforeach()

# The menu entry must start the installed program and name an installed icon.
file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop exec_line REGEX "^Exec=")
file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec_name "${exec_line}")
string(REGEX REPLACE "^Icon=" "" icon_name "${icon_line}")
if(NOT EXISTS ${PREFIX}/bin/${exec_name})
  list(APPEND faults "the desktop entry starts '${exec_name}', which is not in bin/")
endif()

# Each PNG's IHDR (bytes 16-23) holds its width and height; they must match the theme folder.
file(GLOB_RECURSE icons RELATIVE ${PREFIX}/share/icons ${PREFIX}/share/icons/*.png)
foreach(icon ${icons})
  if(NOT icon MATCHES "^hicolor/([0-9]+)x([0-9]+)/apps/${icon_name}\\.png$")
    list(APPEND faults "icon ${icon} is not hicolor/<N>x<N>/apps/${icon_name}.png")
    continue()
  endif()
  set(want_w ${CMAKE_MATCH_1})
  set(want_h ${CMAKE_MATCH_2})
  file(READ ${PREFIX}/share/icons/${icon} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 w_hex)
  string(SUBSTRING "${header}" 40 8 h_hex)
  math(EXPR w "0x${w_hex}")
  math(EXPR h "0x${h_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    list(APPEND faults "icon ${icon} is no PNG")
  elseif(NOT w EQUAL want_w OR NOT h EQUAL want_h)
    list(APPEND faults "icon ${icon} is ${w}x${h}")
  endif()
endforeach()

if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${PREFIX}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(APPEND faults "appstreamcli validate-tree: ${out}")
  endif()
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "installed tree under ${PREFIX}:\n  ${text}")
endif()
list(LENGTH expected n)
message(STATUS "installed tree holds all ${n} expected files")
