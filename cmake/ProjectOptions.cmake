# The project's own code builds without a warning; third-party headers come in as
# system includes (Qt's imported targets already are), so they never warn. CI makes
# every warning an error (scripts/test); a release built by a user with another
# compiler only warns.
option(KVZ_WARNINGS_AS_ERRORS "Stop the build at the first warning in the project's own code" OFF)
set(KVZ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                 -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
if(KVZ_WARNINGS_AS_ERRORS)
  list(APPEND KVZ_WARNINGS -Werror)
endif()

if(KVZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

function(kvz_project_target target)
  target_compile_options(${target} PRIVATE ${KVZ_WARNINGS})
endfunction()
