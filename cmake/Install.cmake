# Install rules: the public header, libZoPhysics.so, a pkg-config file and a CMake package,
# so that a host can either
#   find_package(ZoPhysics) and link ZoPhysics::ZoPhysics, or
#   cc host.c $(pkg-config --cflags --libs zophysics).
include(CMakePackageConfigHelpers)

set(ZO_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZoPhysics)

install(TARGETS ZoPhysics EXPORT ZoPhysicsTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT ZoPhysicsTargets NAMESPACE ZoPhysics:: DESTINATION ${ZO_CMAKE_PACKAGE_DIR})

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ZoPhysicsConfig.cmake
  "# Imported target ZoPhysics::ZoPhysics: the shared library with its public header.\n"
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/ZoPhysicsTargets.cmake\")\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZoPhysicsConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/ZoPhysicsConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/ZoPhysicsConfigVersion.cmake
  DESTINATION ${ZO_CMAKE_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so the install stays correct
# whatever prefix `cmake --install --prefix` is given.
set(ZO_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ZO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(ZO_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(ZO_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH zo_pc_to_prefix "/zo-prefix/${ZO_PC_DIR}" "/zo-prefix")
  set(ZO_PC_PREFIX "\${pcfiledir}/${zo_pc_to_prefix}")
  set(ZO_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(ZO_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/zophysics.pc
  "prefix=${ZO_PC_PREFIX}\n"
  "libdir=${ZO_PC_LIBDIR}\n"
  "includedir=${ZO_PC_INCLUDEDIR}\n"
  "\n"
  "Name: ZoPhysics\n"
  "Description: Rigid-body physics engine behind a flat C interface\n"
  "Version: ${PROJECT_VERSION}\n"
  "Libs: -L\${libdir} -lZoPhysics\n"
  "Cflags: -I\${includedir}\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zophysics.pc DESTINATION ${ZO_PC_DIR})
