# What a Debian system needs besides the two programs, and the .deb that carries it
# all: `cmake --build build --target package`.

# Where the project is published; the software centre shows it and fetches the
# screenshot from it.
set(KVZ_HOMEPAGE "https://github.com/kvz-color-editor/kvz-color-editor" CACHE STRING "The project's web page")
set(KVZ_SCREENSHOT_URL "${KVZ_HOMEPAGE}/raw/main/docs/screenshot.png" CACHE STRING
    "Where software centres fetch the editor's screenshot")
set(KVZ_APPSTREAM_ID "io.github.kvz_color_editor.kvz_color_editor")

set(KVZ_METAINFO ${PROJECT_BINARY_DIR}/${KVZ_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/kvz-color-editor.metainfo.xml.in ${KVZ_METAINFO} @ONLY)
install(FILES ${KVZ_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at every size the menus ask for, each drawn for its size by kvz-template-gen.
install(FILES resources/MAINICON.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME kvz-color-editor.png)
foreach(size 48 64 128 256)
  install(FILES resources/icons/kvz-color-editor-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kvz-color-editor.png)
endforeach()

# Man pages, with this version in their headers, go in compressed as Debian keeps them.
find_program(KVZ_GZIP gzip REQUIRED)
set(KVZ_MAN_PAGES kvz-color-editor kvz-color)
set(KVZ_MAN_OUTPUTS)
foreach(page ${KVZ_MAN_PAGES})
  set(roff ${PROJECT_BINARY_DIR}/man/${page}.1)
  set(gz ${roff}.gz)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${roff} @ONLY)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${KVZ_GZIP} -9 -n -c ${roff} > ${gz}
    DEPENDS ${roff}
    COMMENT "Compressing the man page ${page}.1")
  list(APPEND KVZ_MAN_OUTPUTS ${gz})
endforeach()
add_custom_target(kvz-man-pages ALL DEPENDS ${KVZ_MAN_OUTPUTS})
install(FILES ${KVZ_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES resources/completion/kvz-color DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The README with the pictures it shows, at the same relative paths, so its links work
# where the editor's About box opens it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB KVZ_DOC_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${KVZ_DOC_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvz-color-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVZ car colour editor maintainers")
set(KVZ_MAINTAINER "KVZ car colour editor maintainers <maintainers@kvz-color-editor.invalid>" CACHE STRING
    "The Maintainer field of the .deb")
set(CPACK_PACKAGE_CONTACT ${KVZ_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "car colour editor for the Mega Drive racing game KVZ")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KVZ_HOMEPAGE})
# The long description, below the summary line CPack takes from the summary.
set(CPACK_PACKAGE_DESCRIPTION
    "Pick three console-legal colours for the cars of KVZ on a live preview of its
five vehicles, write them into a ROM image as a six-byte palette record, and
save the recoloured preview as a PNG. kvz-color does the same from scripts.")
# The libraries come from dpkg-shlibdeps. Qt loads its platform plugins (the
# desktop's for the editor, offscreen for kvz-color's pictures) at run time, so
# no library link shows that package: it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# `package_source`: the sources as a tarball, without build trees or Git data.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "/\\.cache/")
include(CPack)
