# Installing the magazine as a desktop program, and its Debian package.
#
#   bin/rix4                               the program
#   share/rix4/rix4_1.s3m, rix4_2.s3m      its tunes (the data folder)
#   share/applications, share/metainfo     the menu entry and AppStream data
#   share/icons/hicolor/NxN/apps/rix4.png  the icon, 16 to 256 pixels
#   share/man/man6/rix4.6.gz               the manual page
#   share/doc/rix4                         the user documents and the copyright file

# The web edition is served, not installed; nor can it run the icon painter.
if(EMSCRIPTEN)
  return()
endif()

include(GNUInstallDirs)

set(RIX4_APP_ID hu.pulvo.rix4)
set(RIX4_RELEASE_DATE 2026-12-22)
set(RIX4_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(RIX4_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/rix4)

# The program finds its data folder from its own place; that path must be the
# one this file installs to.
file(RELATIVE_PATH RIX4_DATA_DIR_FROM_BIN_EXPECTED
     /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${RIX4_INSTALL_DATA_DIR})
if(DEFINED RIX4_DATA_DIR_FROM_BIN AND NOT RIX4_DATA_DIR_FROM_BIN STREQUAL RIX4_DATA_DIR_FROM_BIN_EXPECTED)
  message(FATAL_ERROR "The program looks for its data in ${RIX4_DATA_DIR_FROM_BIN} beside its folder, "
                      "but the tunes are installed to ${RIX4_DATA_DIR_FROM_BIN_EXPECTED}")
endif()

# --- the icon, drawn by the program's own graphics library (tools/icon) ---------
set(RIX4_ICON_DIR ${GENERATED_DIR}/icons)
set(RIX4_ICONS "")
foreach(size IN LISTS RIX4_ICON_SIZES)
  list(APPEND RIX4_ICONS ${RIX4_ICON_DIR}/rix4-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${RIX4_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RIX4_ICON_DIR}
  COMMAND rix4-icon ${RIX4_ICON_DIR} ${RIX4_ICON_SIZES}
  DEPENDS rix4-icon
  COMMENT "Drawing the icon"
  VERBATIM)
add_custom_target(rix4_icons ALL DEPENDS ${RIX4_ICONS})

# --- the manual page and the Debian changelog, compressed as Debian wants ----------
file(RELATIVE_PATH RIX4_DATA_DIR_REL /prefix /prefix/${RIX4_INSTALL_DATA_DIR})
set(RIX4_MAN_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/rix4)
set(RIX4_MAN_DOCDIR ${CMAKE_INSTALL_FULL_DOCDIR})
configure_file(${RIX4_PACKAGING_DIR}/rix4.6.in ${GENERATED_DIR}/rix4.6 @ONLY)

find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${GENERATED_DIR}/rix4.6.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${GENERATED_DIR}/rix4.6 > ${GENERATED_DIR}/rix4.6.gz
  DEPENDS ${GENERATED_DIR}/rix4.6
  VERBATIM)
add_custom_command(
  OUTPUT ${GENERATED_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${RIX4_PACKAGING_DIR}/changelog > ${GENERATED_DIR}/changelog.gz
  DEPENDS ${RIX4_PACKAGING_DIR}/changelog
  VERBATIM)
add_custom_target(rix4_compressed_docs ALL DEPENDS ${GENERATED_DIR}/rix4.6.gz ${GENERATED_DIR}/changelog.gz)

# The Debian changelog names the version and the maintainer; they must agree
# with the project's.
file(STRINGS ${RIX4_PACKAGING_DIR}/changelog RIX4_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT RIX4_CHANGELOG_HEAD MATCHES "^rix4 \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()
file(STRINGS ${RIX4_PACKAGING_DIR}/changelog RIX4_CHANGELOG_SIGNATURE REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.*>)  .*$" "\\1" RIX4_MAINTAINER "${RIX4_CHANGELOG_SIGNATURE}")
file(STRINGS ${RIX4_PACKAGING_DIR}/${RIX4_APP_ID}.metainfo.xml RIX4_METAINFO_RELEASE REGEX "<release " LIMIT_COUNT 1)
if(NOT RIX4_METAINFO_RELEASE MATCHES "version=\"${PROJECT_VERSION}\" date=\"${RIX4_RELEASE_DATE}\"")
  message(FATAL_ERROR "The newest release in ${RIX4_APP_ID}.metainfo.xml is not ${PROJECT_VERSION} of ${RIX4_RELEASE_DATE}")
endif()

# Everything that is installed, so that a build of this target alone (the run
# command's) can be installed: the program, its tunes, icon and documents.
add_custom_target(rix4_installable)
add_dependencies(rix4_installable rix4 rix4_music_files rix4_icons rix4_compressed_docs)

# --- what is installed ------------------------------------------------------------
install(TARGETS rix4 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/rix4_1.s3m ${CMAKE_BINARY_DIR}/rix4_2.s3m DESTINATION ${RIX4_INSTALL_DATA_DIR})
install(FILES ${RIX4_PACKAGING_DIR}/${RIX4_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RIX4_PACKAGING_DIR}/${RIX4_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS RIX4_ICON_SIZES)
  install(FILES ${RIX4_ICON_DIR}/rix4-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME rix4.png)
endforeach()
install(FILES ${GENERATED_DIR}/rix4.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md CHANGELOG.md docs/KEPT-AND-CHANGED.md docs/HERSHEY.txt
              ${RIX4_PACKAGING_DIR}/copyright ${GENERATED_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- the Debian package -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rix4)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The RIX #4 developers")
set(CPACK_PACKAGE_CONTACT "${RIX4_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RIX4_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps that section's programs in /usr/games, and this
# one is installed, and finds its data, the way every desktop program does.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hungarian disk magazine of the 1996-97 PC scene, issue 4")
# The long description, English then Hungarian; CPack indents it and turns
# the empty line into the control file's paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "RIX #4 is issue No. 4 of a Hungarian disk magazine of the 1996-97 PC scene,
brought back as a native program. It shows what the DOS original showed: a
title picture, a table of contents of 41 articles in Hungarian, pages leafed
through with the mouse, and two tracker tunes, in a 640 x 480, 16-colour
window, with the original's messages, sound options and exit codes.

A RIX egy 1996-97-es magyar PC-s lemezmagazin; ez a 4. száma, mai gépeken
futó programként. Ugyanazt mutatja, amit a DOS-os eredeti: címképet, 41 cikk
tartalomjegyzékét, egérrel lapozható oldalakat és két tracker-zenét, egy
640 x 480-as, 16 színű ablakban, az eredeti üzeneteivel, hangbeállításaival
és kilépési kódjaival.")
include(CPack)
