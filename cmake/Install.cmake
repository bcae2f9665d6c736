# Install rules: each library's public header, its shared library, a pkg-config file and a CMake
# package, so that a host can either
#   find_package(ZoPhysics) and link ZoPhysics::ZoPhysics (find_package(AudioShim), AudioShim::AudioShim), or
#   cc host.c $(pkg-config --cflags --libs zophysics audioshim).
include(CMakePackageConfigHelpers)

# The pkg-config files find the prefix from their own place, so the install stays correct
# whatever prefix `cmake --install --prefix` is given.
set(ZO_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ZO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(ZO_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(ZO_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH zo_pc_to_prefix "/zo-prefix/${ZO_PC_DIR}" "/zo-prefix")
  string(REGEX REPLACE "/$" "" zo_pc_to_prefix "${zo_pc_to_prefix}")
  set(ZO_PC_PREFIX "\${pcfiledir}/${zo_pc_to_prefix}")
  set(ZO_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(ZO_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()

# zo_install_library(target pc_name description): installs the shared library target with its
# public header, the CMake package <target>Config.cmake holding the imported target
# <target>::<target>, and <pc_name>.pc.
function(zo_install_library target pc_name description)
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
  install(TARGETS ${target} EXPORT ${target}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${target}Targets NAMESPACE ${target}:: DESTINATION ${package_dir})

  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake
    "# Imported target ${target}::${target}: the shared library with its public header.\n"
    "include(\"\${CMAKE_CURRENT_LIST_DIR}/${target}Targets.cmake\")\n")
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
    DESTINATION ${package_dir})

  # The run path in Libs lets a host built with these flags find the library where it was
  # installed, without LD_LIBRARY_PATH, even in a prefix the system's loader does not search.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${pc_name}.pc
    "prefix=${ZO_PC_PREFIX}\n"
    "libdir=${ZO_PC_LIBDIR}\n"
    "includedir=${ZO_PC_INCLUDEDIR}\n"
    "\n"
    "Name: ${target}\n"
    "Description: ${description}\n"
    "Version: ${PROJECT_VERSION}\n"
    "Libs: -L\${libdir} -Wl,-rpath,\${libdir} -l${target}\n"
    "Cflags: -I\${includedir}\n")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc_name}.pc DESTINATION ${ZO_PC_DIR})
endfunction()

zo_install_library(ZoPhysics zophysics "Rigid-body physics engine behind a flat C interface")
if(TARGET AudioShim)
  zo_install_library(AudioShim audioshim "Game sound (2D and 3D playback) behind a flat C interface")
endif()
