# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=....h2m -DOUTPUT=....1
#       [-DREFLOW=ON] -P make_man.cmake
# Writes OUTPUT, and OUTPUT.gz to install (compressed as Debian wants it:
# gzip -9n, no name or time inside, so the same page packs the same).
# Runs help2man on PROGRAM; the page's one-line summary is the include file's
# "# NAME: " comment. REFLOW: help2man reads the help through reflow-help.
# The window program must answer --help and --version before it looks for a
# display: an impossible Qt platform makes one that does not fail at once
# instead of opening a window.
get_filename_component(name ${PROGRAM} NAME)
file(STRINGS ${INCLUDE} summary REGEX "^# NAME: " LIMIT_COUNT 1)
string(REGEX REPLACE "^# NAME: " "" summary "${summary}")
set(run ${PROGRAM})
if(REFLOW)
  set(run ${CMAKE_CURRENT_LIST_DIR}/reflow-help)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=no-display-for-help2man YELK_MAN_PROGRAM=${PROGRAM}
          ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 --name=${summary}
          --include=${INCLUDE} --output=${OUTPUT}.new ${run}
  RESULT_VARIABLE status
  OUTPUT_QUIET
  ERROR_VARIABLE errors
  TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "help2man ${name} failed (${status}):\n${errors}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
execute_process(COMMAND gzip -9nf -k ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} failed")
endif()
