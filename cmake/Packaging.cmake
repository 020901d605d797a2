# Installation as a desktop program, and the Debian package made from it.
#
#   <prefix>/lib/feedlark/Feedlark, iNstaller   the program and its installer, together
#   <prefix>/lib/feedlark/feedlark-worker      the program's worker, beside it
#   <prefix>/lib/feedlark/installed             marks a copy that the package manager keeps
#   <prefix>/bin/feedlark                       the command, a link to the program
#   <prefix>/share/applications/<id>.desktop    the menu entry
#   <prefix>/share/icons/hicolor/scalable/apps/<id>.svg
#   <prefix>/share/metainfo/<id>.metainfo.xml   for software centres
include(GNUInstallDirs)

# The program's name on the desktop, in every file name above and in the
# autostart entry that the program writes; and what menus and software
# centres say of it.
set(FEEDLARK_DESKTOP_ID "com.quorvane.Feedlark")
set(FEEDLARK_DESKTOP_COMMENT "Headlines of a news feed running along the task bar")
set(FEEDLARK_PRIVATE_DIR "lib/feedlark")
set(FEEDLARK_COMMAND "feedlark")
configure_file(${PROJECT_SOURCE_DIR}/platform/DesktopId.h.in
               ${PROJECT_BINARY_DIR}/generated/DesktopId.h @ONLY)

install(TARGETS Feedlark iNstaller feedlark-worker RUNTIME DESTINATION ${FEEDLARK_PRIVATE_DIR})
# The program looks for this file beside itself: such a copy keeps its files
# in the user's data folder and leaves updates to the package manager, even
# when run by root, who could write the folder.
file(WRITE ${PROJECT_BINARY_DIR}/desktop/installed
     "This copy of Feedlark is kept by the package manager.\n")
install(FILES ${PROJECT_BINARY_DIR}/desktop/installed DESTINATION ${FEEDLARK_PRIVATE_DIR})

# A relative link, so that it holds in a staging root (DESTDIR) as well.
file(CREATE_LINK ../${FEEDLARK_PRIVATE_DIR}/Feedlark ${PROJECT_BINARY_DIR}/desktop/${FEEDLARK_COMMAND}
     SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${FEEDLARK_COMMAND} DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(${PROJECT_SOURCE_DIR}/assets/desktop/feedlark.desktop.in
               ${PROJECT_BINARY_DIR}/desktop/${FEEDLARK_DESKTOP_ID}.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${FEEDLARK_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/feedlark.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${FEEDLARK_DESKTOP_ID}.svg)
string(TIMESTAMP FEEDLARK_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/assets/desktop/feedlark.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/desktop/${FEEDLARK_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${FEEDLARK_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cpack -G DEB
set(CPACK_PACKAGE_NAME "feedlark")
set(CPACK_PACKAGE_VENDOR "${FEEDLARK_PUBLISHER_NAME}")
set(FEEDLARK_PACKAGE_MAINTAINER "${FEEDLARK_PUBLISHER_NAME}"
    CACHE STRING "The Maintainer field of the Debian package: a name and an e-mail address")
set(CPACK_PACKAGE_CONTACT "${FEEDLARK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "news ticker strip above the task bar")
set(CPACK_PACKAGE_DESCRIPTION "Feedlark shows the headlines of an RSS or Atom feed in a thin \
strip as wide as the screen, directly above the task bar. Clicking a headline opens the article.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${FEEDLARK_MAKER_URL}")
# The libraries the programs link come from dpkg-shlibdeps; Qt's X11
# platform plugin is loaded at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-crosextra-carlito, xdg-utils")
set(CPACK_GENERATOR "DEB")
include(CPack)
