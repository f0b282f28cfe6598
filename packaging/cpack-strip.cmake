# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged files before it packs them: drop the compiler's version notes
# (.comment), which a stripped Debian binary does not carry.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_NIGHTGLOW_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objcopy could not tidy ${program}")
  endif()
endforeach()
