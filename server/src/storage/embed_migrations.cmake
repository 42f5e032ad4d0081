# Writes a C++ source holding every migrations/NNNN_name.sql file, in version order.
# cmake -DSOURCE_DIR=<migrations folder> -DOUTPUT=<file.cc> -P embed_migrations.cmake
file(GLOB files LIST_DIRECTORIES false "${SOURCE_DIR}/*.sql")
list(SORT files)

set(delimiter "tankora_sql")
set(entries "")
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  if(NOT name MATCHES "^[0-9][0-9][0-9][0-9]_[a-z0-9_]+\\.sql$")
    message(FATAL_ERROR "migration file ${name} is not named NNNN_lower_case_name.sql")
  endif()
  string(REGEX REPLACE "\\.sql$" "" version "${name}")
  file(READ "${file}" sql)
  string(FIND "${sql}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "migration file ${name} contains the text )${delimiter}\"")
  endif()
  string(APPEND entries "      {\"${version}\", R\"${delimiter}(${sql})${delimiter}\"},\n")
endforeach()

set(content "// Generated from server/src/storage/migrations by embed_migrations.cmake.
#include \"storage/database.h\"

namespace tankora::storage {

const std::vector<migration>& migrations() {
  static const std::vector<migration> all{
${entries}  };
  return all;
}

}  // namespace tankora::storage
")
# Only touch the output when it changes, so nothing recompiles needlessly.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
