# Install rules: the program, the static libraries, the public headers, a CMake package
# (find_package(quorvane) gives quorvane::quorvane), a pkg-config file, the manual page and
# the bash completion.
include(CMakePackageConfigHelpers)

install(TARGETS quorvane_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quorvane quorvane_render quorvane_schedule quorvane_read quorvane_plot
  quorvane_support EXPORT quorvaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/quorvane DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/generated/quorvane/version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorvane)

set(QUORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quorvane)
install(EXPORT quorvaneTargets NAMESPACE quorvane:: DESTINATION ${QUORVANE_CMAKE_DIR})
configure_package_config_file(cmake/quorvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quorvaneConfig.cmake INSTALL_DESTINATION ${QUORVANE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quorvaneConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quorvaneConfig.cmake
  ${PROJECT_BINARY_DIR}/quorvaneConfigVersion.cmake DESTINATION ${QUORVANE_CMAKE_DIR})

# pkg-config: the libraries are static, so their dependencies go to Libs.private as plain
# linker flags (pkg-config --static --libs quorvane); --cflags names our headers alone.
set(QUORVANE_PRIVATE_LIBS "")
foreach(dep QUORVANE_PANGOCAIRO QUORVANE_ISAL QUORVANE_PCRE2 QUORVANE_ICU QUORVANE_GMPXX
    QUORVANE_LIBICAL)
  foreach(flag IN LISTS ${dep}_LDFLAGS)
    if(NOT " ${QUORVANE_PRIVATE_LIBS} " MATCHES " ${flag} ")
      string(APPEND QUORVANE_PRIVATE_LIBS " ${flag}")
    endif()
  endforeach()
endforeach()
# The PNG writer compresses on a second thread.
string(APPEND QUORVANE_PRIVATE_LIBS " ${CMAKE_THREAD_LIBS_INIT}")
string(STRIP "${QUORVANE_PRIVATE_LIBS}" QUORVANE_PRIVATE_LIBS)
# Paths relative to the .pc file, so that the installed tree can be moved.
file(RELATIVE_PATH QUORVANE_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" QUORVANE_PC_TO_PREFIX "${QUORVANE_PC_TO_PREFIX}")
configure_file(cmake/quorvane.pc.in ${PROJECT_BINARY_DIR}/quorvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_BINARY_DIR}/quorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/quorvane.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quorvane)
