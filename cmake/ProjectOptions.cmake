# Warnings are errors for the project's own code; third-party headers come in as
# system includes (Qt's imported targets already are), so they cannot break the build.
set(KVZ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                 -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Werror)

if(KVZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

function(kvz_project_target target)
  target_compile_options(${target} PRIVATE ${KVZ_WARNINGS})
endfunction()
