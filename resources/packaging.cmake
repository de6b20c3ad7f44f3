# The Debian package: `cpack -G DEB` in the build folder makes tilewright_<version>_<arch>.deb
# from the install rules, installed under /usr.
set(CPACK_PACKAGE_NAME tilewright)
set(CPACK_PACKAGE_VENDOR Marvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-tile puzzle with pictures or numbered tiles")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.marvane.example/tilewright")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Marvane <contact@marvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line of the package's description is the summary above; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tilewright cuts a picture of your own, or a grid of numbered tiles, into
3 to 10 columns and rows of pieces, leaves one slot empty and scrambles them.
Slide the pieces back in as few moves and as little time as you can; the
game keeps each puzzle's best results by moves and by time.")
# Libraries come from dpkg-shlibdeps; what is loaded at run time is named here: the Qt window
# and image-format plugins, the MIDI synthesiser and its General MIDI sounds, and the font the
# numbered tiles are drawn in, and SDL2 with SDL2_mixer, which the game loads once its window
# is up.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libfluidsynth3, timgm6mb-soundfont, fonts-liberation2")
# Qt's own texts (Yes/No, the file and colour dialogs) in the player's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
