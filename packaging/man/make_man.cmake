# cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=....h2m -DOUTPUT=....1
#       [-DREFLOW=ON] [-DWITHOUT_HELP=ON] -P make_man.cmake
# Writes OUTPUT, and OUTPUT.gz to install (compressed as Debian wants it:
# gzip -9n, no name or time inside, so the same page packs the same).
# Runs help2man on PROGRAM; the page's one-line summary is the include file's
# "# NAME: " comment. REFLOW: help2man reads the help through reflow-help.
# The window program must answer --help and --version before it looks for a
# display: an impossible Qt platform makes one that does not fail at once
# instead of opening a window.
# WITHOUT_HELP: a program that does not answer gets a page of its include file
# alone, with a warning, rather than failing the build.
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
if(status EQUAL 0)
  file(RENAME ${OUTPUT}.new ${OUTPUT})
else()
  file(REMOVE ${OUTPUT}.new)
  if(NOT WITHOUT_HELP)
    message(FATAL_ERROR "help2man ${name} failed (${status}):\n${errors}")
  endif()
  message(WARNING "${name} does not answer --help: its man page holds the include file alone")
  file(READ ${INCLUDE} body)
  string(REGEX REPLACE "^[^[]*" "" body "${body}")  # the comments before the first section
  string(REGEX REPLACE "(^|\n)\\[([^]\n]*)\\]" "\\1.SH \\2" body "${body}")
  string(TOUPPER ${name} title)
  file(WRITE ${OUTPUT} ".TH ${title} 1\n.SH NAME\n${name} \\- ${summary}\n.SH SYNOPSIS\n.B ${name}\n[\\fIFILE\\fR]\n${body}")
endif()
execute_process(COMMAND gzip -9nf -k ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} failed")
endif()
