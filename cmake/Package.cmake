# The manual page and the Debian package.
#
# The manual page is made from data/orrelis.1.in with the version and the
# date of the newest release in the AppStream file, and is installed
# compressed. `cmake --build build --target package` (or `cpack` in the
# build folder) makes build/orrelis_<version>_<arch>.deb, which installs
# everything below /usr.

set(ORRELIS_PACKAGE_MAINTAINER "Orrelis developers <developers@orrelis.example.org>"
  CACHE STRING "Maintainer named in the Debian package")

file(STRINGS ${CMAKE_SOURCE_DIR}/data/${ORRELIS_APP_ID}.metainfo.xml ORRELIS_NEWEST_RELEASE
  REGEX "<release version=" LIMIT_COUNT 1)
if(NOT ORRELIS_NEWEST_RELEASE MATCHES "date=\"([0-9]+-[0-9]+-[0-9]+)\"")
  message(FATAL_ERROR "no <release ... date=\"YYYY-MM-DD\"> in data/${ORRELIS_APP_ID}.metainfo.xml")
endif()
set(ORRELIS_RELEASE_DATE ${CMAKE_MATCH_1})
execute_process(COMMAND env LC_ALL=C date -u -R -d "${ORRELIS_RELEASE_DATE} 00:00:00"
  OUTPUT_VARIABLE ORRELIS_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Made at configure time; gzip -n keeps no time stamp, so the files are the
# same for the same sources.
set(ORRELIS_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
function(orrelis_compressed template output)
  configure_file(${template} ${ORRELIS_PACKAGE_FILES}/${output} @ONLY)
  execute_process(COMMAND gzip -9nkf ${output} WORKING_DIRECTORY ${ORRELIS_PACKAGE_FILES}
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()
orrelis_compressed(${CMAKE_SOURCE_DIR}/data/orrelis.1.in orrelis.1)
orrelis_compressed(${CMAKE_SOURCE_DIR}/data/package/changelog.in changelog)
configure_file(${CMAKE_SOURCE_DIR}/data/package/copyright.in ${ORRELIS_PACKAGE_FILES}/copyright @ONLY)

install(FILES ${ORRELIS_PACKAGE_FILES}/orrelis.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ORRELIS_PACKAGE_FILES}/changelog.gz ${ORRELIS_PACKAGE_FILES}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orrelis)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orrelis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ORRELIS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "planet widget for the X11 desktop")
set(CPACK_PACKAGE_DESCRIPTION [=[
Orrelis puts a planet on your desktop: a small borderless widget whose
pixels carry their own alpha, so only the planet is there and clicks on the
empty parts go to whatever is underneath.

Resize it with Ctrl and the mouse wheel, drag it anywhere, lock it, hide it
for a while, change its opacity, and keep it below other windows, among
them or on top. A right-click opens its menu and an eight-tab preferences
window; every setting lives in one INI file. It runs on X11 and, on a
Wayland session, through XWayland.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORRELIS_URL_PROJECT})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
