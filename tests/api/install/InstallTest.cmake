# Installs the build into a scratch prefix, then builds and runs the example host against the
# installed copy only: through find_package(ZoPhysics) and through pkg-config.
#   -DZO_BUILD_DIR -DZO_WORK_DIR -DZO_HOST_PROJECT -DZO_HOST_SOURCE -DZO_C_COMPILER -DZO_GENERATOR
foreach(variable ZO_BUILD_DIR ZO_WORK_DIR ZO_HOST_PROJECT ZO_HOST_SOURCE ZO_C_COMPILER ZO_GENERATOR)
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

# The host must print the settings of the world it made and exit cleanly.
function(check_host_output how output)
  foreach(expected "gravity" "world centre" "maximum moving objects")
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ${how} host did not print '${expected}':\n${output}")
    endif()
  endforeach()
endfunction()

run("installing" ${CMAKE_COMMAND} --install ${ZO_BUILD_DIR} --prefix ${prefix})
file(GLOB_RECURSE installed_header ${prefix}/ZoPhysics.h)
file(GLOB_RECURSE installed_library ${prefix}/libZoPhysics.so)
file(GLOB_RECURSE installed_pc ${prefix}/zophysics.pc)
file(GLOB_RECURSE installed_config ${prefix}/ZoPhysicsConfig.cmake)
foreach(file installed_header installed_library installed_pc installed_config)
  if(NOT ${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()

# 1. find_package
set(package_build ${ZO_WORK_DIR}/find-package)
run("configuring the find_package host" ${CMAKE_COMMAND} -S ${ZO_HOST_PROJECT} -B ${package_build}
  -G ${ZO_GENERATOR} -DCMAKE_C_COMPILER=${ZO_C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DZO_HOST_SOURCE=${ZO_HOST_SOURCE})
run("building the find_package host" ${CMAKE_COMMAND} --build ${package_build})
run("running the find_package host" ${package_build}/world_info)
check_host_output("find_package" "${run_output}")

# 2. pkg-config
find_program(PKG_CONFIG pkg-config REQUIRED)
get_filename_component(pc_dir ${installed_pc} DIRECTORY)
run("asking pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} PKG_CONFIG_LIBDIR=${pc_dir}
  ${PKG_CONFIG} --cflags --libs zophysics)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
get_filename_component(library_dir ${installed_library} DIRECTORY)
set(pc_host ${ZO_WORK_DIR}/pkg-config/world_info)
file(MAKE_DIRECTORY ${ZO_WORK_DIR}/pkg-config)
run("building the pkg-config host" ${ZO_C_COMPILER} -std=c99 -pedantic-errors -Wall -Wextra
  ${ZO_HOST_SOURCE} ${pc_flags} -Wl,-rpath,${library_dir} -o ${pc_host})
run("running the pkg-config host" ${pc_host})
check_host_output("pkg-config" "${run_output}")
