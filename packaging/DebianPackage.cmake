# The Debian package (cpack -G DEB, run by scripts/package.sh). Its dependencies come from the
# binaries (dpkg-shlibdeps); the desktop's triggers (MIME database, menu, icon cache) run on
# install and removal without scripts of ours.
set(SWEEPMIX_MAINTAINER "SweepMix authors <maintainers@sweepmix.org>")
set(SWEEPMIX_RELEASE_DATE_RFC2822 "Tue, 15 Dec 2026 12:00:00 +0000")

# Debian wants a changelog beside the copyright file, compressed.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
configure_file(changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
                   COMMAND ${SWEEPMIX_GZIP} -9nc ${changelog} > ${changelog}.gz
                   DEPENDS ${changelog} changelog.in
                   COMMENT "Compressing the changelog")
add_custom_target(sweepmix_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sweepmix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sweepmix)
set(CPACK_PACKAGE_VENDOR "The SweepMix authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SWEEPMIX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SWEEPMIX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://sweepmix.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "combine electrophysiology recordings sweep by sweep")
# The summary is the first line of the control file's description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "SweepMix combines electrophysiology recordings stored in ABF 1.x data files
and in two older layouts that open like them: it subtracts a baseline sweep
or a second recording, averages recordings sweep by sweep, concatenates them
on their real time course, or reduces multi-channel recordings to one
channel. Every result is a new file next to its source.
.
The package holds the desktop program sweepmix, with a menu entry and a file
type for the recordings, and sweepmix-batch, the same engine on the command
line, which also describes, exports and draws recordings.")
include(CPack)
