# kvz_no_implicit_text_casts(<target>): every conversion between bytes and text is
# spelt out (QStringLiteral, QLatin1String, toUtf8 ...), so none picks an encoding by
# accident. The programs and libraries keep to it; the tests, full of literal
# expectations, do not.
function(kvz_no_implicit_text_casts target)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()

# kvz_folder_library(<target> <folder> [PUBLIC_LINKS ...] [PRIVATE_LINKS ...]): the
# static library of one folder of the tree. Its headers are included as
# "<folder>/Name.h" from a folder of the build that holds a link to that folder only,
# so code sees the headers of the libraries it links and nothing else.
function(kvz_folder_library target folder)
  cmake_parse_arguments(L "" "" "PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} RESULT linked SYMBOLIC)
    if(NOT linked EQUAL 0)
      message(FATAL_ERROR "cannot link ${root}/${folder} to ${PROJECT_SOURCE_DIR}/${folder}: ${linked}")
    endif()
  endif()
  add_library(${target} STATIC)
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${L_PUBLIC_LINKS} PRIVATE ${L_PRIVATE_LINKS})
  kvz_project_target(${target})
  kvz_no_implicit_text_casts(${target})
endfunction()
