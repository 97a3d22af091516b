# Shared compile settings and the one-library-per-folder helper.

add_library(qw_options INTERFACE)
target_compile_options(qw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
target_include_directories(qw_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
# Warnings fail the build where the presets ask for it (every preset CI builds).
option(QUELWICK_WERROR "Treat warnings as errors" OFF)
if(QUELWICK_WERROR)
  target_compile_options(qw_options INTERFACE -Werror)
endif()
target_link_libraries(qw_options INTERFACE Threads::Threads)

if(QUELWICK_SANITIZE STREQUAL "address")
  target_compile_options(qw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(qw_options INTERFACE -fsanitize=address,undefined)
elseif(QUELWICK_SANITIZE STREQUAL "thread")
  target_compile_options(qw_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(qw_options INTERFACE -fsanitize=thread)
elseif(QUELWICK_SANITIZE STREQUAL "fuzzer")
  # Undefined behaviour ends the run as a finding (without -fno-sanitize-recover UBSan
  # only prints a line and the fuzzer goes on). Reports inside third-party headers that
  # cannot be mended from here are left out at compile time by name: cmake/ubsan-ignore.txt.
  target_compile_options(qw_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                         -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignore.txt -fno-omit-frame-pointer)
  target_link_options(qw_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# qw_library(NAME [DEPS ...]): a static library of every .cpp in the current folder.
function(qw_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${name} PUBLIC qw_options ${ARG_DEPS})
endfunction()

# qw_test_folder(FOLDER LIBS...): one GoogleTest executable of every .cpp in tests/FOLDER.
function(qw_test_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} qw_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Labelled by folder: `ctest -LE e2e` runs the unit tests alone (as the package build does).
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "QUELWICK_BIN_DIR=${PROJECT_BINARY_DIR}/app" LABELS ${folder})
endfunction()
