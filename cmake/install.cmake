# What `cmake --install` puts on a machine: the two commands, their manual pages and the
# README. Tests, tools and benchmarks stay in the build tree.
include(GNUInstallDirs)

install(TARGETS lorvane lorvane-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${LORVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The project is called Lorvane, the package and its folders lorvane.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lorvane)
