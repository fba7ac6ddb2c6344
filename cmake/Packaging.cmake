# What a Debian system needs besides the two programs, and the .deb that carries it
# all: `cmake --build build --target package`.

# Where the project is published, and who answers for the package: the software
# centre shows the page and fetches the screenshot from it. Placeholders in the
# reserved .invalid domain until the project is published; a release sets all three
# (README, "Making a release").
set(KVZ_HOMEPAGE "https://kvz-color-editor.invalid/" CACHE STRING "The project's web page")
set(KVZ_SCREENSHOT_URL "https://kvz-color-editor.invalid/screenshot.png" CACHE STRING
    "Where software centres fetch the editor's screenshot")
set(KVZ_MAINTAINER "KVZ car colour editor maintainers <maintainers@kvz-color-editor.invalid>" CACHE STRING
    "The Maintainer field of the .deb, and the signature of its changelog")
set(KVZ_APPSTREAM_ID "io.github.kvz_color_editor.kvz_color_editor")

# The release date software centres show and the man pages' date: the date of the
# package changelog's newest entry, so a release sets it in one place. The files in the
# .deb and in the source tarball carry that moment too, not the time of the build, so
# the same sources make the same packages (reproducible builds' SOURCE_DATE_EPOCH;
# one set in the environment wins).
include(${CMAKE_CURRENT_LIST_DIR}/ChangelogDate.cmake)
kvz_changelog_date(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in KVZ_RELEASE_DATE)
kvz_changelog_epoch(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in KVZ_SOURCE_DATE_EPOCH)

set(KVZ_METAINFO ${PROJECT_BINARY_DIR}/${KVZ_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/kvz-color-editor.metainfo.xml.in ${KVZ_METAINFO} @ONLY)
install(FILES ${KVZ_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

find_program(KVZ_GZIP gzip)
if(NOT KVZ_GZIP)
  message(FATAL_ERROR "gzip not found: install the Debian package gzip (sudo apt install gzip)")
endif()

# The icon at every size the menus and panels ask for, each drawn for its size by
# kvz-template-gen, and the scalable one for every other size.
set(KVZ_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(size ${KVZ_ICON_SIZES})
  if(size EQUAL 32)
    set(icon resources/MAINICON.png)
  else()
    set(icon resources/icons/kvz-color-editor-${size}.png)
  endif()
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kvz-color-editor.png)
endforeach()
install(FILES resources/icons/kvz-color-editor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The licence, as Debian keeps it (machine-readable), and the package's changelog,
# compressed as dpkg keeps it. The version of the changelog's newest entry is the
# package's: the package test checks that a release added its entry.
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${KVZ_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(kvz-debian-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages, with this version and the release date in their headers, go in compressed
# as Debian keeps them.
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

# The README with the pictures and the documents it links to, at the same relative
# paths, so its links work where the editor's About box opens it. The licence is
# installed as the copyright file, so the README's link to LICENSE points there.
set(KVZ_INSTALLED_README ${PROJECT_BINARY_DIR}/doc/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md kvz_readme)
string(REPLACE "](LICENSE)" "](copyright)" kvz_readme "${kvz_readme}")
file(WRITE ${PROJECT_BINARY_DIR}/doc/README.md.new "${kvz_readme}")
configure_file(${PROJECT_BINARY_DIR}/doc/README.md.new ${KVZ_INSTALLED_README} COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
install(FILES ${KVZ_INSTALLED_README} CONTRIBUTING.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB KVZ_DOC_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${KVZ_DOC_PICTURES} docs/PERFORMANCE.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# CPack writes these values into its own CMake files: written out verbatim, the
# patterns' backslashes stay as they are meant.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvz-color-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVZ car colour editor maintainers")
set(CPACK_PACKAGE_CONTACT ${KVZ_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "car colour editor for the Mega Drive racing game KVZ")
# The .deb installs under /usr, CPack's default for it; the source tarball keeps the
# tree's own paths.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KVZ_HOMEPAGE})
# The long description, below the summary line CPack takes from the summary.
set(CPACK_PACKAGE_DESCRIPTION
    "Pick three console-legal colours for the cars of KVZ on a live preview of its
five vehicles, write them into a ROM image as a six-byte palette record, and
save the recoloured preview as a PNG. kvz-color does the same from scripts.")
# The libraries come from dpkg-shlibdeps. Qt's X11 platform plugin, which the editor
# loads at run time, comes with libqt6gui6 on Debian 12, so no package is named for it.
# The window is laid out in pixels for Tahoma; without it the editor takes Liberation
# Sans, close enough in width, where Debian's base fonts (DejaVu) are too wide.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# The links in the About box (the README) open with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Read by cpack itself: the files of the .deb and its own members dated from the
# changelog (cmake/CPackProjectConfig.cmake.in, cmake/CPackDateFiles.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackDateFiles.cmake)
# CPack's own source package would pack the folder as it stands, untracked files and
# all; `package_source` below packs what Git tracks instead. CPack's configuration for
# its source package goes where no target looks for it.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig-unused.cmake)
include(CPack)
file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)

# `package_source`: the files Git tracks as kvz-color-editor-VERSION.tar.xz, unpacking
# into a folder of that name; outside a Git checkout it refuses.
set(KVZ_SOURCE_PACKAGE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
add_custom_target(package_source
  COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/source-tarball.sh ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR}/${KVZ_SOURCE_PACKAGE_NAME}.tar.xz ${KVZ_SOURCE_PACKAGE_NAME} ${KVZ_SOURCE_DATE_EPOCH}
  VERBATIM)

# `uninstall`: removes what `cmake --install` put in place from this build, and only
# that. CMake's own install_manifest.txt will not do: CPack's installs for the .deb
# rewrite it with the package's paths. Each real install (no DESTDIR, as CPack's have)
# adds its files to a manifest of this build's own.
set(KVZ_UNINSTALL_MANIFEST ${PROJECT_BINARY_DIR}/kvz-installed-files.txt)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${KVZ_UNINSTALL_MANIFEST} -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)
