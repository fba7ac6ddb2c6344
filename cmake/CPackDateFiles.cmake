# Run by cpack once the package's files are staged: every staged file and folder is
# dated SOURCE_DATE_EPOCH, so no date of the build, or of the checkout, reaches the
# package (cpack itself only dates later files back to it).
file(GLOB_RECURSE kvz_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
if(kvz_staged)
  execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${kvz_staged}
                  RESULT_VARIABLE kvz_touch_failed)
  if(kvz_touch_failed)
    message(FATAL_ERROR "cannot date the staged files of the package")
  endif()
endif()
