# Installs the headers, both libtrevium builds, the program and its manual page, a CMake package config
# (find_package(trevium) gives trevium::trevium, the shared library, and trevium::trevium_static)
# and the pkg-config file trevium.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(trevium_lib PROPERTIES EXPORT_NAME trevium_static)
set_target_properties(trevium_shared PROPERTIES EXPORT_NAME trevium)

install(TARGETS trevium_lib trevium_shared EXPORT treviumTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET trevium)
  install(TARGETS trevium RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_BINARY_DIR}/trevium.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/trevium DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(TREVIUM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/trevium)
install(EXPORT treviumTargets NAMESPACE trevium:: DESTINATION ${TREVIUM_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/treviumConfig.cmake.in
  ${CMAKE_BINARY_DIR}/treviumConfig.cmake INSTALL_DESTINATION ${TREVIUM_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/treviumConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/treviumConfig.cmake ${CMAKE_BINARY_DIR}/treviumConfigVersion.cmake
  DESTINATION ${TREVIUM_CMAKE_DIR})

# Relocatable: the prefix is found from where the file lies, so any install prefix works.
file(RELATIVE_PATH TREVIUM_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file(${CMAKE_SOURCE_DIR}/cmake/trevium.pc.in ${CMAKE_BINARY_DIR}/trevium.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/trevium.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
