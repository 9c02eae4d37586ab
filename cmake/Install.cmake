# `cmake --install` makes the engine usable from other programs: find_package(MoraEngine). These are
# the `dev` component; the game is the `game` component (GameInstall.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MORA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/MoraEngine)
foreach(namespace Platform Vekt Mora)
  get_property(targets GLOBAL PROPERTY MORA_EXPORTED_${namespace})
  if(targets)
    install(TARGETS ${targets} EXPORT MoraEngine${namespace}Targets
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
    install(EXPORT MoraEngine${namespace}Targets NAMESPACE ${namespace}::
      DESTINATION ${MORA_CMAKE_DIR} COMPONENT dev)
  endif()
endforeach()

foreach(folder Platform Vekt-Common Vekt-Engine Vekt-Render Mora-Engine 3DEngine)
  install(DIRECTORY ${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/MoraEngine
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
endforeach()
install(DIRECTORY shaders/ DESTINATION ${CMAKE_INSTALL_DATADIR}/MoraEngine/shaders COMPONENT dev)

configure_package_config_file(cmake/MoraEngineConfig.cmake.in
  ${PROJECT_BINARY_DIR}/MoraEngineConfig.cmake INSTALL_DESTINATION ${MORA_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MoraEngineConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MoraEngineConfig.cmake
  ${PROJECT_BINARY_DIR}/MoraEngineConfigVersion.cmake
  cmake/Dependencies.cmake DESTINATION ${MORA_CMAKE_DIR} COMPONENT dev)
