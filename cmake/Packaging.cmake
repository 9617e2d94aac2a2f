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
# The server judges stored values by the game's catalogs and runs its tournament schedule, so
# its package carries those two folders of the content itself.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/catalog ${CMAKE_SOURCE_DIR}/content/server
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lakeside-server/content COMPONENT server)
# The service unit names the program by its installed path, which is known only at install
# time (the package's prefix is not the build's).
install(CODE "
  set(bindir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(datadir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/lakeside-server.service.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/lakeside-server.service\" @ONLY)
" COMPONENT server)
install(FILES ${CMAKE_BINARY_DIR}/packaging/lakeside-server.service DESTINATION lib/systemd/system COMPONENT server)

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
# ca-certificates: the system's store that https servers are checked against.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri, ca-certificates")
set(CPACK_COMPONENT_GAME_DESCRIPTION "First-person lakeside fishing game
Walk the shore of a lake, rig a rod, cast, strike and fight the fish against line
tension and drag; sell or release it. A map of fishing places, a shop, quests,
records, rankings and tournaments; with no game server configured the game starts
one of its own.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lakeside-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
# systemd learns of the unit when the package comes and stops the service when it goes;
# enabling it is the operator's choice (systemctl enable --now lakeside-server).
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/server-deb/postinst ${CMAKE_SOURCE_DIR}/packaging/server-deb/prerm
    ${CMAKE_SOURCE_DIR}/packaging/server-deb/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Game server for Lakeside
Accounts, cloud saves, daily records, rankings and tournaments for Lakeside games,
over Socket.IO on WebSockets (TLS optional), with its data in one SQLite file. Ships a
hardened systemd unit, a health check and Prometheus metrics on the game port.")
set(CPACK_STRIP_FILES ON)
include(CPack)
