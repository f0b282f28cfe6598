# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures SOURCE_DIR into a fresh BINARY_DIR with ENVIRONMENT (one VAR=value or empty) and
# ARGUMENTS ("|"-separated), and checks that it fails or passes as EXPECT says and that its output
# contains MESSAGE.
file(REMOVE_RECURSE ${BINARY_DIR})
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
set(env_prefix ${CMAKE_COMMAND} -E env)
if(ENVIRONMENT)
  list(APPEND env_prefix "${ENVIRONMENT}")
endif()
execute_process(COMMAND ${env_prefix} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
                        -DCMAKE_BUILD_TYPE=RelWithDebInfo ${arguments}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${BINARY_DIR})
string(REGEX REPLACE "[ \n]+" " " flat "${out}") # CMake wraps its messages
if(EXPECT STREQUAL "fail" AND rc EQUAL 0)
  message(FATAL_ERROR "the configure step passed where it must stop:\n${out}")
elseif(EXPECT STREQUAL "pass" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "the configure step failed:\n${out}")
endif()
string(FIND "${flat}" "${MESSAGE}" at)
if(at LESS 0)
  message(FATAL_ERROR "the configure output does not say '${MESSAGE}':\n${out}")
endif()
message(STATUS "configure ${EXPECT}ed as it should, saying '${MESSAGE}'")
