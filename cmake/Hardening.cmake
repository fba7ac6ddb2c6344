# Debian's hardening flags, taken from dpkg-buildflags where it is installed: the
# stack protector, fortified libc calls and a read-only relocation table bound at
# start (-z relro -z now). Only those: the build type keeps its own -O and -g.
# The sanitizer build goes without them; AddressSanitizer does its own checking.
# The Windows build too: they describe Debian's own programs, and MinGW's linker
# already makes Windows programs with address randomisation and no-execute data.
option(KVZ_HARDENING "Build with Debian's hardening flags when dpkg-buildflags is installed" ON)
find_program(KVZ_DPKG_BUILDFLAGS dpkg-buildflags)

if(KVZ_HARDENING AND KVZ_DPKG_BUILDFLAGS AND NOT KVZ_SANITIZE AND NOT WIN32)
  # kvz_hardening_flags(<kind> <out>): the hardening part of `dpkg-buildflags --get <kind>`.
  function(kvz_hardening_flags kind out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KVZ_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX
         "^(-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-D_FORTIFY_SOURCE=.*|-Wformat|-Werror=format-security|-Wl,-z,(relro|now))$")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()

  kvz_hardening_flags(CXXFLAGS kvz_hardening_cxx)
  kvz_hardening_flags(CPPFLAGS kvz_hardening_cpp)
  kvz_hardening_flags(LDFLAGS kvz_hardening_ld)
  string(JOIN " " kvz_hardening_all ${kvz_hardening_cxx} ${kvz_hardening_cpp} ${kvz_hardening_ld})
  # glibc fortifies only optimised code, and warns (an error here) without -O.
  list(TRANSFORM kvz_hardening_cpp REPLACE "^(-D_FORTIFY_SOURCE=.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
  add_compile_options(${kvz_hardening_cxx} ${kvz_hardening_cpp})
  add_link_options(${kvz_hardening_ld})
  message(STATUS "Hardening flags from dpkg-buildflags: ${kvz_hardening_all} (-D_FORTIFY_SOURCE not in Debug builds)")
endif()
