# Installed layout (docs/platform.md): the library's real file lives in a
# private directory with the colour-matching module and the data files, since
# the library looks for them in its own directory; the library directory holds
# symlinks to it. The library resolves its own path through the symlinks.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TINTEX_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tintex)
set(TINTEX_SONAME libtintex.so.${PROJECT_VERSION_MAJOR})

install(DIRECTORY include/tintex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/tintex/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tintex)

install(TARGETS tintex LIBRARY DESTINATION ${TINTEX_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(TARGETS kucmm LIBRARY DESTINATION ${TINTEX_PRIVATE_LIBDIR})
# Matched when installing, so that data files added later need no reconfigure.
install(DIRECTORY data/ DESTINATION ${TINTEX_PRIVATE_LIBDIR}
  FILES_MATCHING PATTERN "*.CSI" PATTERN "*.CSF" PATTERN "VUDEREV.INI")

# Relative links, so that a staged install (DESTDIR) or a moved prefix keeps them.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
file(CREATE_LINK tintex/libtintex.so.${PROJECT_VERSION} ${PROJECT_BINARY_DIR}/install-links/${TINTEX_SONAME} SYMBOLIC)
file(CREATE_LINK ${TINTEX_SONAME} ${PROJECT_BINARY_DIR}/install-links/libtintex.so SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/install-links/${TINTEX_SONAME} ${PROJECT_BINARY_DIR}/install-links/libtintex.so
  DESTINATION ${CMAKE_INSTALL_LIBDIR})

set_target_properties(tintex_cli PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS tintex_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The prefix line is written when installing, so that a --prefix given then holds.
configure_file(cmake/tintex.pc.in ${PROJECT_BINARY_DIR}/tintex.pc.body @ONLY)
install(CODE "file(READ [[${PROJECT_BINARY_DIR}/tintex.pc.body]] body)
set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/tintex.pc\")
message(STATUS \"Installing: \${pc}\")
file(WRITE \"\${pc}\" \"prefix=\${CMAKE_INSTALL_PREFIX}\\n\${body}\")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc}\")")

set(TINTEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tintex)
configure_package_config_file(cmake/TintexConfig.cmake.in ${PROJECT_BINARY_DIR}/TintexConfig.cmake
  INSTALL_DESTINATION ${TINTEX_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TintexConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TintexConfig.cmake ${PROJECT_BINARY_DIR}/TintexConfigVersion.cmake
  DESTINATION ${TINTEX_CMAKE_DIR})
