# FindRapidJSON: the header-only RapidJSON library, as the imported target RapidJSON::RapidJSON.

find_path(RAPIDJSON_INCLUDE_DIR NAMES rapidjson/writer.h)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RapidJSON
  REQUIRED_VARS RAPIDJSON_INCLUDE_DIR
  REASON_FAILURE_MESSAGE "install the Debian package rapidjson-dev (scripts/install-deps.sh)")

if(RapidJSON_FOUND AND NOT TARGET RapidJSON::RapidJSON)
  add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
  set_target_properties(RapidJSON::RapidJSON PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RAPIDJSON_INCLUDE_DIR}")
endif()
mark_as_advanced(RAPIDJSON_INCLUDE_DIR)
