# kvz_changelog_date(<changelog> <out>): the date of the newest entry of a Debian
# changelog, from its signature line (" -- Name <address>  Mon, 14 Dec 2026 ..."),
# as YYYY-MM-DD.
function(kvz_changelog_date changelog out)
  file(STRINGS ${changelog} signature REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ " LIMIT_COUNT 1)
  if(NOT signature MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    message(FATAL_ERROR "${changelog}: no dated signature line in its newest entry")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(month_name ${CMAKE_MATCH_2})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${month_name} month)
  if(month EQUAL -1)
    message(FATAL_ERROR "${changelog}: no month called ${month_name}")
  endif()
  math(EXPR month "${month} + 1")
  # Two digits each: 4 and 04 both become 04.
  string(REGEX REPLACE "^0*([0-9])$" "0\\1" month "${month}")
  string(REGEX REPLACE "^0*([0-9])$" "0\\1" day "${day}")
  set(${out} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()
