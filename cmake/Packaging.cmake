# Where `cmake --install` puts the two programs and what the game reads, and the .deb of each
# (cpack -G DEB in the build folder: lakeside_<version>_<arch>.deb, lakeside-server_...).
include(GNUInstallDirs)

set(LAKESIDE_APP_ID org.lakeside.Lakeside)

install(TARGETS lakeside_game RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# The game looks for its content in ../share/lakeside/content beside the program.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lakeside/content COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LAKESIDE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LAKESIDE_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LAKESIDE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

install(TARGETS lakeside_server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)

set(CPACK_PACKAGE_NAME lakeside)
set(CPACK_PACKAGE_VENDOR "The Lakeside developers")
set(CPACK_PACKAGE_CONTACT "The Lakeside developers <lakeside@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY lakeside)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries each program links come from dpkg-shlibdeps; what it cannot see is listed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME lakeside)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# SDL opens libGL itself, so the link line does not show it.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_COMPONENT_GAME_DESCRIPTION "First-person lakeside fishing game
Walk the shore of a lake, rig a rod, cast, strike and fight the fish against line
tension and drag; sell or release it. A map of fishing places, a shop, quests,
records, rankings and tournaments; with no game server configured the game starts
one of its own.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lakeside-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Game server for Lakeside
Accounts, cloud saves, daily records, rankings and tournaments for Lakeside games,
over Socket.IO on WebSockets, with its data in one SQLite file.")
set(CPACK_STRIP_FILES ON)
include(CPack)
