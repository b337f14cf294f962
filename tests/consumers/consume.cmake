# Builds a consumer project against Tintex and runs it on two real profiles.
#   cmake -DPROJECT=dir -DWORK=dir -DPROFILES="a;b" -DEXPECT="regex;..."
#         [-DTINTEX_BUILD=dir -DPREFIX=dir] [-DCONFIGURE="args"] [-DTARGETS=t,...] -P consume.cmake
# With TINTEX_BUILD the tree is first installed into PREFIX (made anew), and the
# host is run once more with the prefix moved away: the loader must say that
# it cannot find the library, and the host must not run.
foreach(var PROJECT WORK PROFILES EXPECT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "consume.cmake: ${var} not given")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
if(DEFINED TINTEX_BUILD)
  run(${CMAKE_COMMAND} --install "${TINTEX_BUILD}" --prefix "${PREFIX}")
  list(APPEND CONFIGURE "-DCMAKE_PREFIX_PATH=${PREFIX}")
endif()
run(${CMAKE_COMMAND} -S "${PROJECT}" -B "${WORK}/build" -G Ninja ${CONFIGURE})
# Two jobs: the suite around it runs in parallel already.
if(DEFINED TARGETS)
  string(REPLACE "," ";" targets "${TARGETS}")
  set(targets --target ${targets})
endif()
run(${CMAKE_COMMAND} --build "${WORK}/build" -j 2 ${targets})
find_program(host NAMES host PATHS "${WORK}/build" NO_DEFAULT_PATH REQUIRED)
run("${host}" ${PROFILES})
message("${out}")
foreach(expected IN LISTS EXPECT)
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "the host's output lacks '${expected}'")
  endif()
endforeach()

if(DEFINED TINTEX_BUILD)
  file(RENAME "${PREFIX}" "${PREFIX}.moved")
  execute_process(COMMAND "${host}" ${PROFILES} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(RENAME "${PREFIX}.moved" "${PREFIX}")
  message("with the library moved: status ${status}: ${err}")
  if(status EQUAL 0 OR NOT err MATCHES "error while loading shared libraries: libtintex\\.so\\.1: cannot open shared object file")
    message(FATAL_ERROR "a host without its library must fail with the loader's message")
  endif()
endif()
