# ktx_library(NAME <target> [DEPS <targets>...] [TEST_DEPS <targets>...] [QT])
# Builds the folder's *.cpp into a static library; its tests/*.cpp into <target>_tests.
# Headers are included from the repository root: #include "engine/dbf/tz_error.h".
function(ktx_library)
  cmake_parse_arguments(ARG "QT" "NAME" "DEPS;TEST_DEPS" ${ARGN})
  set(qt_flag "")
  if(ARG_QT)
    set(qt_flag QT)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources} ${headers})
    target_include_directories(${ARG_NAME} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
    if(ARG_QT)
      set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
      # The core's names (a result table's `slots`) must not meet Qt's keyword macros.
      target_compile_definitions(${ARG_NAME} PUBLIC QT_NO_KEYWORDS)
    endif()
  else()
    # A folder with headers only (or none yet) still offers its target to the others.
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
  if(KTX_TESTS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    ktx_tests(NAME ${ARG_NAME}_tests DEPS ${ARG_NAME} ${ARG_TEST_DEPS} ${qt_flag})
  endif()
endfunction()

# ktx_tests(NAME <target> DEPS <targets>... [QT]): tests/*.cpp of the current folder, under CTest.
function(ktx_tests)
  cmake_parse_arguments(ARG "QT" "NAME" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT tests)
    return()
  endif()
  add_executable(${ARG_NAME} ${tests})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ktx_test_main)
  target_compile_definitions(${ARG_NAME} PRIVATE
    KTX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KTX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_QT)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
  endif()
  # PRE_TEST: the test binary is never run at build time.
  # A large sanitized binary on a loaded machine takes more than the default 5 s to list its tests.
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KTX_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               TIMEOUT 600)
endfunction()

# ktx_every_window_scaled(PROGRAM <Ktx|Gvx|Zmx> TARGET <test program>): the program's every-window
# tests of its texts and values once more, in a process of their own whose screens have a device
# pixel ratio of 1.25, as a desktop set to 125 % shows them. The scale is the application's from
# its start, so it cannot be a test inside the common run.
function(ktx_every_window_scaled)
  cmake_parse_arguments(ARG "" "PROGRAM;TARGET" "" ${ARGN})
  if(NOT KTX_TESTS)
    return()
  endif()
  set(suite "${ARG_PROGRAM}/Escritorio/*")
  add_test(NAME ${ARG_PROGRAM}/Escritorio.EveryWindowAtAScaleOf125 COMMAND ${ARG_TARGET}
    "--gtest_filter=${suite}.EveryWindowShowsItsTextsWholeAndInSpanish:${suite}.EveryWindowShowsTheValuesItsTablesHold"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${ARG_PROGRAM}/Escritorio.EveryWindowAtAScaleOf125 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.25;KTX_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()

# ktx_fuzz_target(NAME <name> SOURCE <file> DEPS <targets>...)
# Always: a replay test over fuzz/corpus/<name> and fixed-seed mutations of it.
# With KTX_FUZZ (clang): the libFuzzer binary <name>_fuzzer as well, part of ktx_fuzzers.
function(ktx_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME;SOURCE" "DEPS" ${ARGN})
  add_executable(${ARG_NAME}_replay ${ARG_SOURCE} "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp")
  target_link_libraries(${ARG_NAME}_replay PRIVATE ${ARG_DEPS})
  if(KTX_TESTS)
    add_test(NAME fuzz_replay_${ARG_NAME}
      COMMAND ${ARG_NAME}_replay "${PROJECT_SOURCE_DIR}/fuzz/corpus/${ARG_NAME}" 3000)
    set_tests_properties(fuzz_replay_${ARG_NAME} PROPERTIES TIMEOUT 900)
  endif()
  if(KTX_FUZZ)
    add_executable(${ARG_NAME}_fuzzer ${ARG_SOURCE})
    target_compile_options(${ARG_NAME}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${ARG_NAME}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${ARG_NAME}_fuzzer PRIVATE ${ARG_DEPS})
    add_dependencies(ktx_fuzzers ${ARG_NAME}_fuzzer)
  endif()
endfunction()

# ktx_benchmark(NAME <name> SOURCES <files> DEPS <targets>...): only in the Release bench tree.
function(ktx_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${ARG_NAME} PRIVATE KTX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
