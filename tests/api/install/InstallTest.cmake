# Installs the build into a scratch prefix, then builds and runs the example host against the
# installed copy only: through find_package(ZoPhysics) and through pkg-config. With AudioShim
# built, a host of both libraries is built the same two ways. Every host runs without
# LD_LIBRARY_PATH: the pkg-config flags and CMake's imported targets must say where the
# libraries are.
#   -DZO_BUILD_DIR -DZO_WORK_DIR -DZO_HOST_PROJECT -DZO_HOST_SOURCE -DZO_C_COMPILER -DZO_GENERATOR
#   -DZO_WITH_AUDIOSHIM
foreach(variable ZO_BUILD_DIR ZO_WORK_DIR ZO_HOST_PROJECT ZO_HOST_SOURCE ZO_C_COMPILER ZO_GENERATOR ZO_WITH_AUDIOSHIM)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(prefix ${ZO_WORK_DIR}/prefix)
file(REMOVE_RECURSE ${ZO_WORK_DIR})
file(MAKE_DIRECTORY ${ZO_WORK_DIR})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

# Runs a host as a user's shell would, without a library path of its own, and checks that it
# printed each expected text.
function(run_host how host)
  run("running the ${how} host" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${host})
  foreach(expected IN LISTS ARGN)
    string(FIND "${run_output}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ${how} host did not print '${expected}':\n${run_output}")
    endif()
  endforeach()
endfunction()

# What each host must print: the settings of the world it made; the fall and the sound engine.
set(world_info_prints "gravity" "world centre" "maximum moving objects")
set(two_libraries_prints "ZoPhysics: the ball fell to" "AudioShim: master volume 1.00")

set(libraries ZoPhysics)
set(pc_names zophysics)
set(hosts world_info)
if(ZO_WITH_AUDIOSHIM)
  list(APPEND libraries AudioShim)
  list(APPEND pc_names audioshim)
  list(APPEND hosts two_libraries)
endif()

run("installing" ${CMAKE_COMMAND} --install ${ZO_BUILD_DIR} --prefix ${prefix})
foreach(library IN LISTS libraries)
  file(GLOB_RECURSE installed_header ${prefix}/${library}.h)
  file(GLOB_RECURSE installed_library ${prefix}/lib${library}.so)
  file(GLOB_RECURSE installed_config ${prefix}/${library}Config.cmake)
  foreach(file installed_header installed_library installed_config)
    if(NOT ${file})
      message(FATAL_ERROR "the install lacks ${file} of ${library}")
    endif()
  endforeach()
endforeach()
foreach(pc_name IN LISTS pc_names)
  file(GLOB_RECURSE installed_pc ${prefix}/${pc_name}.pc)
  if(NOT installed_pc)
    message(FATAL_ERROR "the install lacks ${pc_name}.pc")
  endif()
endforeach()

# 1. find_package
set(package_build ${ZO_WORK_DIR}/find-package)
run("configuring the find_package hosts" ${CMAKE_COMMAND} -S ${ZO_HOST_PROJECT} -B ${package_build}
  -G ${ZO_GENERATOR} -DCMAKE_C_COMPILER=${ZO_C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DZO_HOST_SOURCE=${ZO_HOST_SOURCE} -DZO_WITH_AUDIOSHIM=${ZO_WITH_AUDIOSHIM})
run("building the find_package hosts" ${CMAKE_COMMAND} --build ${package_build})
foreach(host IN LISTS hosts)
  run_host("find_package ${host}" ${package_build}/${host} ${${host}_prints})
endforeach()

# 2. pkg-config, with only what the .pc files say
find_program(PKG_CONFIG pkg-config REQUIRED)
get_filename_component(pc_dir ${installed_pc} DIRECTORY)
set(world_info_source ${ZO_HOST_SOURCE})
set(world_info_packages zophysics)
set(two_libraries_source ${ZO_HOST_PROJECT}/two_libraries.c)
set(two_libraries_packages zophysics audioshim)
file(MAKE_DIRECTORY ${ZO_WORK_DIR}/pkg-config)
foreach(host IN LISTS hosts)
  run("asking pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} PKG_CONFIG_LIBDIR=${pc_dir}
    ${PKG_CONFIG} --cflags --libs ${${host}_packages})
  string(STRIP "${run_output}" pc_flags)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  set(pc_host ${ZO_WORK_DIR}/pkg-config/${host})
  run("building the pkg-config ${host} host" ${ZO_C_COMPILER} -std=c99 -pedantic-errors -Wall -Wextra
    ${${host}_source} ${pc_flags} -o ${pc_host})
  run_host("pkg-config ${host}" ${pc_host} ${${host}_prints})
endforeach()
