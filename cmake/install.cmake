# What `cmake --install` puts on a machine: the three commands, their manual pages, the README
# with the documents it links, and the changelog. Tests, benchmarks and the other tools stay
# in the build tree.
include(GNUInstallDirs)

# No person maintains the package yet: the default is a placeholder that says so, at a domain
# that can never exist (RFC 2606). Whoever builds a package for others sets their own.
set(LORVANE_MAINTAINER "Placeholder for the Lorvane maintainer <maintainer-not-set@placeholder.invalid>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
# Build trees configured before kept the old default, an address Debian's checks refuse.
if(LORVANE_MAINTAINER STREQUAL "Lorvane maintainers <lorvane@localhost>")
  set(LORVANE_MAINTAINER "Placeholder for the Lorvane maintainer <maintainer-not-set@placeholder.invalid>"
      CACHE STRING "Maintainer of the Debian package, as Name <address>" FORCE)
endif()
# No licence has been chosen for Lorvane yet; whoever chooses one sets these two.
set(LORVANE_LICENSE "LicenseRef-Lorvane-unreleased"
    CACHE STRING "Licence of the package, as an SPDX name, in its copyright file")
set(LORVANE_LICENSE_TEXT "No licence has been granted yet; all rights are reserved by the authors."
    CACHE STRING "The licence's text or a line that names where it is")

# The project is called Lorvane, the package and its folders lorvane.
set(LORVANE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lorvane)

install(TARGETS lorvane lorvane-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The sample-board maker is make_sample_bbs in the build tree, where the demo, the benchmarks
# and the tests call it; installed, its name says whose it is.
install(PROGRAMS $<TARGET_FILE:make_sample_bbs> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME lorvane-sample-bbs)
install(FILES ${LORVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${LORVANE_DOC_DIR})
install(FILES ${LORVANE_DOCS} DESTINATION ${LORVANE_DOC_DIR}/docs)
install(FILES ${LORVANE_OPTIONAL_DOCS} DESTINATION ${LORVANE_DOC_DIR}/docs OPTIONAL)

# The Debian changelog, whose newest entry gives the version (see the top CMakeLists.txt), and
# the copyright file: both name the maintainer, so both are made here from their templates.
set(debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${debian_dir}/changelog @ONLY)
add_custom_command(
  OUTPUT ${debian_dir}/changelog.gz
  COMMAND gzip -9 -n -c ${debian_dir}/changelog > ${debian_dir}/changelog.gz
  DEPENDS ${debian_dir}/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_dir}/changelog.gz)
install(FILES ${debian_dir}/changelog.gz DESTINATION ${LORVANE_DOC_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${debian_dir}/copyright @ONLY)
install(FILES ${debian_dir}/copyright DESTINATION ${LORVANE_DOC_DIR})

# A stripped install (cpack, `cmake --install --strip`) also drops the sections that only
# name the compilers, as Debian's dh_strip does; plain strip keeps them.
foreach(program lorvane lorvane-setup lorvane-sample-bbs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
