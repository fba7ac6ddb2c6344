# Run by `cmake --install` after every other install rule: adds the files this install
# put in place to the build's own list of installed files (KVZ_UNINSTALL_MANIFEST),
# which the `uninstall` target removes. An install into a staging folder (DESTDIR set,
# as CPack's installs for the .deb are) installs nothing on this system: not listed.
if("$ENV{DESTDIR}" STREQUAL "")
  set(kvz_installed ${CMAKE_INSTALL_MANIFEST_FILES})
  if(EXISTS ${KVZ_UNINSTALL_MANIFEST})
    file(STRINGS ${KVZ_UNINSTALL_MANIFEST} kvz_listed)
    list(APPEND kvz_installed ${kvz_listed})
  endif()
  list(REMOVE_DUPLICATES kvz_installed)
  list(SORT kvz_installed)
  list(JOIN kvz_installed "\n" kvz_installed)
  file(WRITE ${KVZ_UNINSTALL_MANIFEST} "${kvz_installed}\n")
endif()
