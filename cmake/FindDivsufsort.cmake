# libdivsufsort: the suffix arrays of the delta BPS writer. Debian ships no CMake
# package for it, only the header and the library (libdivsufsort-dev).
# Gives Divsufsort::Divsufsort; DIVSUFSORT_INCLUDE_DIR and DIVSUFSORT_LIBRARY may be
# given to take a build of one's own (the Windows build does).
find_path(DIVSUFSORT_INCLUDE_DIR divsufsort.h)
find_library(DIVSUFSORT_LIBRARY divsufsort)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Divsufsort REQUIRED_VARS DIVSUFSORT_LIBRARY DIVSUFSORT_INCLUDE_DIR)

if(Divsufsort_FOUND AND NOT TARGET Divsufsort::Divsufsort)
  add_library(Divsufsort::Divsufsort UNKNOWN IMPORTED)
  set_target_properties(Divsufsort::Divsufsort PROPERTIES
    IMPORTED_LOCATION ${DIVSUFSORT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${DIVSUFSORT_INCLUDE_DIR})
endif()
mark_as_advanced(DIVSUFSORT_INCLUDE_DIR DIVSUFSORT_LIBRARY)
