# cmake -DSOURCE_DIR=... -DSCRATCH=... -P changelog_date.cmake: the dates the packages
# take from a changelog's newest entry (cmake/ChangelogDate.cmake), for signatures
# across leap days, month ends and time zones either side of Greenwich, against what
# GNU date makes of the same text.
include(${SOURCE_DIR}/cmake/ChangelogDate.cmake)
set(signatures
  "Mon, 14 Dec 2026 12:00:00 +0000"
  "Thu, 01 Jan 1970 00:00:00 +0000"
  "Tue, 29 Feb 2000 23:59:59 -0130"
  "Sat, 1 Mar 2025 08:05:09 +0530"
  "Wed, 31 Dec 2025 00:00:00 +1400"
  "Mon, 28 Feb 2100 09:09:09 -1200"
  "Thu, 29 Feb 2024 00:00:00 +0100")
set(failures 0)
file(MAKE_DIRECTORY ${SCRATCH})
foreach(signature IN LISTS signatures)
  file(WRITE ${SCRATCH}/changelog "kvz-color-editor (1.0) unstable; urgency=medium\n\n  * An entry.\n\n -- A Maintainer <a@example.org>  ${signature}\n")
  kvz_changelog_epoch(${SCRATCH}/changelog epoch)
  kvz_changelog_date(${SCRATCH}/changelog date)
  execute_process(COMMAND date -u -d "${signature}" +%s OUTPUT_VARIABLE expected_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The date as written, whatever the zone.
  string(REGEX MATCH "^[A-Za-z]+, ([0-9]+) ([A-Za-z]+) ([0-9]+)" written "${signature}")
  execute_process(COMMAND date -d "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}" +%F
                  OUTPUT_VARIABLE expected_date OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT epoch STREQUAL expected_epoch OR NOT date STREQUAL expected_date)
    message(SEND_ERROR "${signature}: ${epoch} ${date}, expected ${expected_epoch} ${expected_date}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
if(failures EQUAL 0)
  message(STATUS "PASS: every changelog date read as GNU date reads it")
endif()
