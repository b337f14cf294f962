# tintex.dll: the module-definition file is generated from the export table and
# what the libraries define, after they are built and before the DLL is linked.
set(tintex_windows_def ${PROJECT_BINARY_DIR}/windows/tintex.def)
set(tintex_def_libraries "")
foreach(module IN LISTS TINTEX_MODULES)
  list(APPEND tintex_def_libraries $<TARGET_FILE:${module}>)
endforeach()
string(JOIN "|" tintex_def_libraries ${tintex_def_libraries})
add_custom_command(
  OUTPUT ${tintex_windows_def}
  COMMAND ${CMAKE_COMMAND}
          -DTABLE=${PROJECT_SOURCE_DIR}/frame/exports.tsv -DABI=${PROJECT_SOURCE_DIR}/frame/exports_abi.txt
          -DNM=${CMAKE_NM} -DCXXFILT=i686-w64-mingw32-c++filt
          -DLIBS=${tintex_def_libraries} -DDEF=${tintex_windows_def}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows-def.cmake
  DEPENDS ${TINTEX_MODULES} ${PROJECT_SOURCE_DIR}/frame/exports.tsv ${PROJECT_SOURCE_DIR}/frame/exports_abi.txt
          ${PROJECT_SOURCE_DIR}/cmake/windows-def.cmake
  COMMENT "Generating tintex.def from the export table and the built libraries"
  VERBATIM)
add_custom_target(tintex_windows_def DEPENDS ${tintex_windows_def})
add_dependencies(tintex tintex_windows_def)
target_sources(tintex PRIVATE $<TARGET_OBJECTS:tintex_resource_objects>)
target_link_libraries(tintex PRIVATE user32 advapi32 shell32)
target_link_options(tintex PRIVATE ${tintex_windows_def})
set_target_properties(tintex PROPERTIES
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin
  LINK_DEPENDS ${tintex_windows_def})

# The runtime DLLs the modules need (libgcc for exceptions across the
# boundary, winpthread for the posix threads) go beside them.
set(TINTEX_WINDOWS_RUNTIME_DLLS "")
foreach(runtime libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
    message(FATAL_ERROR "${runtime} not found by ${CMAKE_CXX_COMPILER}")
  endif()
  list(APPEND TINTEX_WINDOWS_RUNTIME_DLLS ${runtime_path})
endforeach()
file(COPY ${TINTEX_WINDOWS_RUNTIME_DLLS} DESTINATION ${PROJECT_BINARY_DIR}/bin)
