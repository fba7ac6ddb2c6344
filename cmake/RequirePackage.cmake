# kvz_require_package(<Package> <what> <debian-package> [find_package arguments...]):
# finds a package as find_package does, without Qt's and CMake's own remarks about
# optional parts, and stops the configuration with one line that names the Debian
# package bringing it when it is missing. A macro, so that what find_package sets
# stays visible to the caller.
macro(kvz_require_package kvz_package kvz_what kvz_debian)
  find_package(${kvz_package} ${ARGN} QUIET)
  if(NOT ${kvz_package}_FOUND)
    message(FATAL_ERROR "${kvz_what} not found: install the Debian package ${kvz_debian} "
                        "(sudo apt install ${kvz_debian})")
  endif()
endmacro()
