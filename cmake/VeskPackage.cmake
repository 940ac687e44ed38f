# The Debian package of the programs (tools/package): vesk_studio, vesk and
# vazari-devserver with the desktop entry, the icons and the metadata.
# Packaging builds only the programs it installs (tools/package builds them),
# not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vesk-studio)
set(CPACK_PACKAGE_VERSION ${VESK_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR "Vesk")
set(CPACK_PACKAGE_CONTACT "Vesk <support@vesk.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop administration and data tool for VazaRI servers")
set(CPACK_PACKAGE_DESCRIPTION
  "Vesk Studio connects to a VazaRI key and document database server to browse and edit keys, run
queries, type commands, watch the server and manage its accounts. The package also holds vesk, the
command-line client, and vazari-devserver, a development server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries that the programs link are found by dpkg-shlibdeps; the QML
# modules and the platform plug-ins that the program loads at run time are
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, \
qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-dialogs, \
qml6-module-qtqml-workerscript, qml6-module-qt-labs-folderlistmodel, \
qml6-module-qt5compat-graphicaleffects, qt6-qpa-plugins")
# A desktop without Mesa draws nothing on an X server without GPU drivers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
