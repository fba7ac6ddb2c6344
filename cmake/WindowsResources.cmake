# The Windows resources of the two programs: the icon at every size Explorer asks for
# (16 to 256 pixels, made from the same pictures as the desktop's icons) and the
# version information from the project() line.

# icotool (Debian's icoutils) packs the pictures into one .ico; the 256-pixel one
# stays a PNG inside it, as Windows expects at that size.
find_program(KVZ_ICOTOOL icotool)
if(NOT KVZ_ICOTOOL)
  message(FATAL_ERROR "icotool not found: install the Debian package icoutils (sudo apt install icoutils)")
endif()
set(KVZ_ICO ${PROJECT_BINARY_DIR}/generated/kvz-color-editor.ico)
set(kvz_ico_pictures
  ${PROJECT_SOURCE_DIR}/resources/icons/kvz-color-editor-16.png
  ${PROJECT_SOURCE_DIR}/resources/icons/kvz-color-editor-24.png
  ${PROJECT_SOURCE_DIR}/resources/MAINICON.png
  ${PROJECT_SOURCE_DIR}/resources/icons/kvz-color-editor-48.png
  ${PROJECT_SOURCE_DIR}/resources/icons/kvz-color-editor-64.png
  ${PROJECT_SOURCE_DIR}/resources/icons/kvz-color-editor-128.png)
set(kvz_ico_large ${PROJECT_SOURCE_DIR}/resources/icons/kvz-color-editor-256.png)
add_custom_command(OUTPUT ${KVZ_ICO}
  COMMAND ${KVZ_ICOTOOL} --create --output=${KVZ_ICO} ${kvz_ico_pictures} --raw=${kvz_ico_large}
  DEPENDS ${kvz_ico_pictures} ${kvz_ico_large}
  COMMENT "Packing the icon's sizes into kvz-color-editor.ico")
add_custom_target(kvz-windows-icon DEPENDS ${KVZ_ICO})

# The fourth number of the version, 0 when the project() line has three.
set(KVZ_VERSION_TWEAK ${PROJECT_VERSION_TWEAK})
if(KVZ_VERSION_TWEAK STREQUAL "")
  set(KVZ_VERSION_TWEAK 0)
endif()

# kvz_windows_resources(target description): the icon and the version information
# compiled into target's .exe.
function(kvz_windows_resources target description)
  set(KVZ_RC_NAME ${target})
  set(KVZ_RC_DESCRIPTION ${description})
  set(rc ${PROJECT_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${KVZ_ICO})
  add_dependencies(${target} kvz-windows-icon)
endfunction()
