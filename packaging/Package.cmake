# CPack: a Debian package of what `cmake --install` puts under the prefix (the game, its pack,
# the menu entry, icons and metainfo), installed under /usr. Build one from a release build:
#     cmake --preset release && cmake --build build/release && (cd build/release && cpack)
# then `sudo apt install ./build/release/quillmoor_<version>_<arch>.deb` brings in what it needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmoor)
set(CPACK_PACKAGE_VENDOR "The Quillmoor developers")
set(QUILL_PACKAGE_CONTACT "The Quillmoor developers <maintainers@quillmoor.example>" CACHE STRING
  "The maintainer named in the .deb")
set(CPACK_PACKAGE_CONTACT "${QUILL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing game: type the story before the time runs out")
# One string: several would be joined with ";" as a CMake list.
set(CPACK_PACKAGE_DESCRIPTION "Quillmoor shows a paragraph of a story in each level, to be \
typed word by word against a time budget set by a target speed that rises with stage and level. \
Seven stages of twelve levels, stars, coins and diamonds, hurdles over words, powerups and weather.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUILL_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the game links come from dpkg-shlibdeps (dpkg-dev); the labels' default font
# is read from DejaVu's folder at run time, so that package is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
