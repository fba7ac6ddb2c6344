# The date of the newest entry of a Debian changelog, from its signature line
# (" -- Name <address>  Mon, 14 Dec 2026 12:00:00 +0000"): a release sets it in one
# place, and the release date, the man pages' date and the timestamps of the packages
# all follow it.

# kvz_changelog_signature(<changelog> <day> <month> <year> <time> <zone>): the parts of
# that date; month as 1 to 12, time as HH:MM:SS, zone as +HHMM or -HHMM.
function(kvz_changelog_signature changelog day_out month_out year_out time_out zone_out)
  file(STRINGS ${changelog} signature REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ " LIMIT_COUNT 1)
  if(NOT signature MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9][0-9]:[0-9][0-9]:[0-9][0-9]) ([-+][0-9][0-9][0-9][0-9])")
    message(FATAL_ERROR "${changelog}: no dated signature line in its newest entry")
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month EQUAL -1)
    message(FATAL_ERROR "${changelog}: no month called ${CMAKE_MATCH_2}")
  endif()
  math(EXPR month "${month} + 1")
  set(${day_out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${month_out} ${month} PARENT_SCOPE)
  set(${year_out} ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(${time_out} ${CMAKE_MATCH_4} PARENT_SCOPE)
  set(${zone_out} ${CMAKE_MATCH_5} PARENT_SCOPE)
endfunction()

# kvz_changelog_date(<changelog> <out>): that date as YYYY-MM-DD.
function(kvz_changelog_date changelog out)
  kvz_changelog_signature(${changelog} day month year time zone)
  # Two digits each: 4 and 04 both become 04.
  string(REGEX REPLACE "^0*([0-9])$" "0\\1" month "${month}")
  string(REGEX REPLACE "^0*([0-9])$" "0\\1" day "${day}")
  set(${out} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

# kvz_changelog_epoch(<changelog> <out>): that moment in seconds since 1970 (UTC), the
# SOURCE_DATE_EPOCH of reproducible builds.
function(kvz_changelog_epoch changelog out)
  kvz_changelog_signature(${changelog} day month year time zone)
  string(REGEX REPLACE "^0*([0-9])" "\\1" day "${day}")
  # Days since 1970-01-01 in the proleptic Gregorian calendar, counted from March so
  # that the leap day ends a year.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted_month "${month} + 9")
  else()
    math(EXPR shifted_month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  # Two-digit fields, read as 1HH - 100 so that a leading zero never counts.
  string(SUBSTRING "${time}" 0 2 hours)
  string(SUBSTRING "${time}" 3 2 minutes)
  string(SUBSTRING "${time}" 6 2 seconds)
  string(SUBSTRING "${zone}" 1 2 zone_hours)
  string(SUBSTRING "${zone}" 3 2 zone_minutes)
  math(EXPR local "${days} * 86400 + (1${hours} - 100) * 3600 + (1${minutes} - 100) * 60 + 1${seconds} - 100")
  math(EXPR offset "(1${zone_hours} - 100) * 3600 + (1${zone_minutes} - 100) * 60")
  # A local time east of Greenwich (+HHMM) is that much ahead of UTC.
  if(zone MATCHES "^\\+")
    math(EXPR epoch "${local} - ${offset}")
  else()
    math(EXPR epoch "${local} + ${offset}")
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
