# Generates the export files of libtintex from the export table.
#   cmake -DTABLE=exports.tsv -DMAP=tintex.map -DDEF=tintex.def -P exports.cmake
# MAP: GNU ld version script; exactly the table's names are global, all else local.
# DEF: Windows module-definition file binding every plain name to its ordinal.
# ABI (optional): a file of further C++ names, one a line ("#" starts a
# comment), that MAP exports and DEF never binds.
#
# A class's virtual-function table is exported on Linux together with its type
# information: under the Itanium ABI a host class derived from an exported
# class refers to the base's type information, so without it no host could
# derive from the separator classes.

foreach(var TABLE MAP DEF)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "exports.cmake: ${var} not given")
  endif()
endforeach()

file(STRINGS "${TABLE}" lines ENCODING UTF-8)
list(POP_FRONT lines header)
if(NOT header STREQUAL "ordinal\tname\tkind\tsymbol\tbody")
  message(FATAL_ERROR "${TABLE}: unexpected header line '${header}'")
endif()

set(body_answer-false KaAnswerFalse)
set(body_answer-true KaAnswerTrue)
set(body_not-available KaNotAvailable)

set(c_names "")
set(cxx_names "")
set(def_lines "")
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 5)
    message(FATAL_ERROR "${TABLE}: expected 5 tab-separated fields: '${line}'")
  endif()
  list(GET fields 0 ordinal)
  list(GET fields 1 name)
  list(GET fields 2 kind)
  list(GET fields 3 symbol)
  list(GET fields 4 body)
  if(NOT ordinal MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${TABLE}: bad ordinal in '${line}'")
  endif()
  if(body STREQUAL "-")
    set(alias "")
  elseif(DEFINED body_${body})
    set(alias " = ${body_${body}}")
  else()
    message(FATAL_ERROR "${TABLE}: unknown body '${body}' in '${line}'")
  endif()

  if(kind STREQUAL "function" OR kind STREQUAL "entry")
    if(NOT symbol STREQUAL name)
      message(FATAL_ERROR "${TABLE}: a plain export is exported under its name: '${line}'")
    endif()
    string(APPEND c_names "    ${symbol};\n")
    string(APPEND def_lines "    ${name}${alias} @${ordinal}\n")
  elseif(kind STREQUAL "member" OR kind STREQUAL "vtable")
    string(APPEND cxx_names "      \"${symbol}\";\n")
    if(kind STREQUAL "vtable")
      string(REGEX REPLACE "^vtable for " "typeinfo for " typeinfo "${symbol}")
      string(APPEND cxx_names "      \"${typeinfo}\";\n")
    endif()
    # The decorated names of class members come from the Windows build itself.
    string(APPEND def_lines "; member ${symbol}${alias} @${ordinal}\n")
  else()
    message(FATAL_ERROR "${TABLE}: unknown kind '${kind}' in '${line}'")
  endif()
endforeach()

if(DEFINED ABI)
  file(STRINGS "${ABI}" abi_lines ENCODING UTF-8)
  foreach(line IN LISTS abi_lines)
    if(NOT line MATCHES "^#" AND NOT line STREQUAL "")
      string(APPEND cxx_names "      \"${line}\";\n")
    endif()
  endforeach()
endif()

file(WRITE "${MAP}"
  "{\n  global:\n${c_names}    extern \"C++\" {\n${cxx_names}    };\n  local: *;\n};\n")
file(WRITE "${DEF}" "LIBRARY tintex\nEXPORTS\n${def_lines}")
