# SPDX-License-Identifier: GPL-2.0-or-later
# Part of the install step of the Windows build, and so of cpack -G ZIP:
# puts into the install tree the licence's text, in CR LF, and the source
# archive that cpack's source package makes of the tree the programs were
# built from. Given: TARNVEL_PREFIX (where the files go), TARNVEL_GPL_TEXT,
# TARNVEL_CPACK, TARNVEL_BINARY_DIR and TARNVEL_SOURCE_ARCHIVE (its name).
if(NOT EXISTS "${TARNVEL_GPL_TEXT}")
  message(FATAL_ERROR "No licence text at ${TARNVEL_GPL_TEXT}: on Debian it comes with "
                      "base-files; elsewhere configure with -DTARNVEL_GPL_TEXT=<the text of "
                      "the GNU GPL version 2>")
endif()
file(READ "${TARNVEL_GPL_TEXT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TARNVEL_PREFIX}/GPL-2.TXT" "${text}")
message(STATUS "Installing: ${TARNVEL_PREFIX}/GPL-2.TXT (from ${TARNVEL_GPL_TEXT})")

# A directory of its own for the source package, so that nothing of the
# binary package's is touched.
set(work "${TARNVEL_BINARY_DIR}/source-package")
file(REMOVE_RECURSE "${work}")
execute_process(COMMAND "${TARNVEL_CPACK}" --config "${TARNVEL_BINARY_DIR}/CPackSourceConfig.cmake"
                        -B "${work}"
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT EXISTS "${work}/${TARNVEL_SOURCE_ARCHIVE}")
  message(FATAL_ERROR "cpack made no source archive (status ${status}):\n${said}")
endif()
file(COPY "${work}/${TARNVEL_SOURCE_ARCHIVE}" DESTINATION "${TARNVEL_PREFIX}")
message(STATUS "Installing: ${TARNVEL_PREFIX}/${TARNVEL_SOURCE_ARCHIVE}")
file(REMOVE_RECURSE "${work}")
