# FindMosquitto: the MQTT client library libmosquitto, as the imported target Mosquitto::Mosquitto.
# Debian ships libmosquitto.pc; pkg-config is asked first when it is there.

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(PC_MOSQUITTO QUIET libmosquitto)
endif()

find_path(MOSQUITTO_INCLUDE_DIR NAMES mosquitto.h HINTS ${PC_MOSQUITTO_INCLUDE_DIRS})
find_library(MOSQUITTO_LIBRARY NAMES mosquitto HINTS ${PC_MOSQUITTO_LIBRARY_DIRS})

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Mosquitto
  REQUIRED_VARS MOSQUITTO_LIBRARY MOSQUITTO_INCLUDE_DIR
  VERSION_VAR PC_MOSQUITTO_VERSION
  REASON_FAILURE_MESSAGE "install the Debian package libmosquitto-dev (scripts/install-deps.sh)")

if(Mosquitto_FOUND AND NOT TARGET Mosquitto::Mosquitto)
  add_library(Mosquitto::Mosquitto UNKNOWN IMPORTED)
  set_target_properties(Mosquitto::Mosquitto PROPERTIES
    IMPORTED_LOCATION "${MOSQUITTO_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MOSQUITTO_INCLUDE_DIR}")
endif()
mark_as_advanced(MOSQUITTO_INCLUDE_DIR MOSQUITTO_LIBRARY)
