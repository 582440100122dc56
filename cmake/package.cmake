# `cpack -G DEB`: the Debian package lorvane, holding what cmake/install.cmake installs.
# Its dependencies are worked out by dpkg-shlibdeps from the libraries the commands link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane)
# From the changelog: the programs call themselves v0.9 gamma, and "~" sorts 0.9~gamma before
# a plain 0.9 release.
set(CPACK_PACKAGE_VERSION "${LORVANE_PACKAGE_VERSION}")
set(CPACK_PACKAGE_CONTACT "${LORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file-list generator and its setup for ProBoard BBS systems")
# Debian wants the long description in lines of less than 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Lorvane writes the file lists of a bulletin-board system that runs"
  "ProBoard: the Allfiles list of every included file area, the Newfiles"
  "list of the last days, an ANSI statistics screen and a FrontDoor"
  "file-request list, byte for byte in code page 437 as the BBS expects."
  "It runs natively on Linux against the DOS-era files, maps DOS drive"
  "letters to host folders, and ends with an exit code that cron can trust."
  ""
  "lorvane-setup edits its settings, SETUP.CFG, on a full-screen text"
  "interface; lorvane-sample-bbs writes a small sample board to try both on.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SOURCE_GENERATOR "")

include(CPack)
