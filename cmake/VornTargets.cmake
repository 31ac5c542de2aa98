# Build helpers shared by every folder.

set(VORN_WARNINGS -Wall -Wextra -Wshadow -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 optimising reads bounds it cannot know into inlined library code (a
  # std::string built with operator+, an array grown before its fill) and warns of writes
  # past them that never happen. Real overruns are still reported by clang's warnings and
  # caught by AddressSanitizer in the sanitizer tree.
  list(APPEND VORN_WARNINGS -Wno-array-bounds -Wno-stringop-overflow)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The formats' named constants and fields are kept whole, read or not, as under GCC,
  # which has no such warnings.
  list(APPEND VORN_WARNINGS -Wno-unused-const-variable -Wno-unused-private-field)
endif()

# Host programs are linked by lld: a test program links in a third of the CPU the default
# linker takes, and links are a fifth of the sanitizer tree's build. The boot stages keep
# the default linker (vorn_boot_stage), whose segment layout their loading relies on.
find_program(VORN_LLD ld.lld)
if(VORN_LLD AND NOT VORN_CHAIN_IMAGES)
  add_link_options(-fuse-ld=lld)
endif()

# The compilers and linkers run on a faster allocator than the C library's: a sanitizer
# tree's compile allocates and frees millions of small blocks a unit, and with tcmalloc its
# units took 5 to 9 % less CPU (a test batch 18.1 s to 17.0 s, a library batch at -O1 8.5 s to
# 7.8 s), the same objects made. Only the build's own tools: the tests' sanitized programs keep
# their sanitizer's allocator, which a preloaded one would take the place of.
# -DVORN_BUILD_MALLOC= builds on the C library's.
find_library(VORN_BUILD_MALLOC NAMES libtcmalloc_minimal.so.4 tcmalloc_minimal
             DOC "The allocator the compilers and linkers are started with (preloaded)")
if(VORN_BUILD_MALLOC)
  foreach(launcher CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_LINKER_LAUNCHER
                   CMAKE_CXX_LINKER_LAUNCHER)
    set(${launcher} env LD_PRELOAD=${VORN_BUILD_MALLOC} ${${launcher}})
  endforeach()
endif()

if(VORN_SANITIZE)
  set(VORN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # Clang builds every function with a stack frame ready to move its locals to a fake stack,
  # which AddressSanitizer uses only when ASAN_OPTIONS asks for detect_stack_use_after_return;
  # the tests never do, and the code it adds to each function costs compile time and run time.
  # -DVORN_ASAN_USE_AFTER_RETURN=runtime builds it again, for a run that asks.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(VORN_ASAN_USE_AFTER_RETURN never CACHE STRING
        "Clang's -fsanitize-address-use-after-return (never, runtime or always)")
    list(APPEND VORN_SANITIZER_FLAGS -fsanitize-address-use-after-return=${VORN_ASAN_USE_AFTER_RETURN})
  endif()
  add_compile_options(${VORN_SANITIZER_FLAGS})
  add_link_options(${VORN_SANITIZER_FLAGS})
  # The sources ask GCC's __SANITIZE_ADDRESS__ whether they run under AddressSanitizer (to
  # tell it of fiber switches and pooled memory); clang 14 names it only through
  # __has_feature, so it is given the macro.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=address)
  check_cxx_source_compiles("#ifndef __SANITIZE_ADDRESS__\n#error\n#endif\nint main() {}" VORN_COMPILER_NAMES_ASAN)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT VORN_COMPILER_NAMES_ASAN)
    add_compile_definitions(__SANITIZE_ADDRESS__=1)
  endif()
  # The boot libraries optimised a little: the power-cut and fault sweeps spend most of
  # their time in them, and at -O0 every byte accessor is a call. The sanitizers check
  # the same at -O1 (their own advice for speed); the tests stay at -O0, cheap to build.
  set(VORN_SANITIZED_LIBRARY_FLAGS -O1)
  # Line tables are all a sanitizer's report and a failing test's stack need; full debug
  # information costs some 4% more compile time and a quarter more object bytes to link.
  # -DVORN_DEBUG_INFO=-g for gdb.
  set(VORN_DEBUG_INFO -g1 CACHE STRING "Debug information of the sanitizer tree (-g1: line tables)")
  add_compile_options(${VORN_DEBUG_INFO})
  # A test program's own files are checked by AddressSanitizer alone: the undefined-behaviour
  # checks of every member access and call in test code (GoogleTest's matchers, fixtures)
  # were a third of a test file's compile, and the code under test keeps them, compiled in
  # its libraries. -DVORN_TEST_SANITIZER_FLAGS= checks test code for both.
  set(VORN_TEST_SANITIZER_FLAGS -fno-sanitize=undefined CACHE STRING
      "Sanitizer flags of test programs' own files, after the tree's")
  # Nor do they carry line tables: a failed expectation names its file and line itself, a
  # sanitizer's report still gives the lines of the code under test and the names of the test's
  # own frames, and the tables were an eighth of a test file's compile (six batches of five
  # programs, 44.3 s of CPU against 38.8 s). -DVORN_TEST_DEBUG_INFO=-g1 (or -g) gives them back.
  set(VORN_TEST_DEBUG_INFO -g0 CACHE STRING "Debug information of test programs' own files, after the tree's")
endif()
# What a test program's own files are compiled with beyond its folder's flags.
set(VORN_TEST_CODE_FLAGS ${VORN_TEST_SANITIZER_FLAGS} ${VORN_TEST_DEBUG_INFO})

# vorn_optimise_sources(TARGET SOURCE...): SOURCEs of TARGET optimised in the sanitizer tree,
# as the boot libraries are, the rest of TARGET staying at -O0: for files the tests spend their
# time in a call per pixel or byte at -O0. Each compiles alone, outside the batches and
# TARGET's precompiled header (which is built at -O0).
function(vorn_optimise_sources target)
  if(VORN_SANITIZED_LIBRARY_FLAGS)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES
                                COMPILE_OPTIONS "${VORN_SANITIZED_LIBRARY_FLAGS}" SKIP_PRECOMPILE_HEADERS ON
                                SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Coverage for libFuzzer in every object, so that the fuzz programs see the edges of the
# code they drive (fuzz/); the programs themselves link the fuzzer's main.
if(VORN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORN_FUZZ needs clang: configure with CC=clang CXX=clang++ (scripts/fuzz does)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Code that runs on the phone's bare metal: no exceptions, no RTTI, so that it
# could be cross-built for the target unchanged. Unwind tables let a test's own board
# throw the end of a run through it; the images in the flash have no use for them.
if(VORN_CHAIN_IMAGES)
  set(VORN_BARE_METAL_FLAGS -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables)
else()
  set(VORN_BARE_METAL_FLAGS -fno-exceptions -fno-rtti -fasynchronous-unwind-tables)
endif()

# vorn_boot_library(NAME SOURCES ... DEPS ... [PRIVATE_DEPS ...]): a static library of
# boot-chain code. PRIVATE_DEPS serve its sources alone: their headers stay out of its
# users' compiles, their code is still linked into its users.
function(vorn_boot_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${VORN_WARNINGS} ${VORN_BARE_METAL_FLAGS} ${VORN_SANITIZED_LIBRARY_FLAGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vorn_boot_stage(NAME ENTRY FUNCTION [PAGE_SIZE N] [MAX_BYTES N] SOURCES ... LIBS ...): one
# stage of the boot chain as a position-independent shared object whose C entry FUNCTION
# is its ELF entry, which the board calls. It binds its own symbols first, so each loaded
# stage keeps its own static data, as separate programs on the phone do. PAGE_SIZE is the
# strictest alignment in the stage (pages as large keep the zero-initialised data in the
# same segment as the data before it, so that __bss_start to _end is one mapped run that
# start-up can clear). In the chain tree (VORN_CHAIN_IMAGES) the stage is the image that
# goes into the flash: stripped, and refused when it passes MAX_BYTES.
function(vorn_boot_stage name)
  cmake_parse_arguments(ARG "" "ENTRY;PAGE_SIZE;MAX_BYTES" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PAGE_SIZE)
    set(ARG_PAGE_SIZE 0x1000)
  endif()
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_compile_options(${name} PRIVATE ${VORN_WARNINGS} ${VORN_BARE_METAL_FLAGS})
  # Under clang the sanitizers' runtime lives in the program that loads a stage, not in
  # the stage, so the stage's calls into it stay open until it is loaded.
  set(closed -Wl,--no-undefined)
  if(VORN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(closed "")
  endif()
  target_link_options(${name} PRIVATE -fuse-ld=bfd -Wl,-Bsymbolic ${closed} -Wl,-e,${ARG_ENTRY}
                      -Wl,-z,max-page-size=${ARG_PAGE_SIZE} -Wl,-z,common-page-size=${ARG_PAGE_SIZE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vorn_hw_core)
  if(VORN_CHAIN_IMAGES)
    vorn_flash_image_form(${name})
    if(ARG_MAX_BYTES)
      add_custom_command(TARGET ${name} POST_BUILD
                         COMMAND ${CMAKE_COMMAND} -DIMAGE=$<TARGET_FILE:${name}> -DMAX_BYTES=${ARG_MAX_BYTES}
                                 -P ${PROJECT_SOURCE_DIR}/cmake/check_image_size.cmake)
    endif()
  endif()
endfunction()

# vorn_flash_image_form(TARGET): a program in the form it takes in the flash: unsanitized
# whatever the tree, size-optimised, unused code dropped, stripped, no padding between
# code and data, nothing exported but what the board looks up by name.
function(vorn_flash_image_form name)
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options ${name} ${property})
    if(options)
      list(REMOVE_ITEM options ${VORN_SANITIZER_FLAGS})
      set_target_properties(${name} PROPERTIES ${property} "${options}")
    endif()
  endforeach()
  target_compile_options(${name} PRIVATE -Os -g0 -ffunction-sections -fdata-sections)
  target_link_options(${name} PRIVATE -Wl,--gc-sections -Wl,-z,noseparate-code -s -Wl,--no-eh-frame-hdr
                      -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/flash_image_exports.map)
endfunction()

# vorn_test_support(NAME SOURCES ... DEPS ...): a library of test support that test
# programs of other folders link: its headers under include/, as a layer's are. Compiled
# once; its objects go whole into each test program, since a stand-in (a fake flash) must
# win over the boot library's own definition, which an archive member would not.
function(vorn_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_compile_options(${name} PRIVATE ${VORN_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest GTest::gmock)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} GTest::gtest GTest::gmock)
  endif()
endfunction()

# vorn_test(NAME SOURCES ... DEPS ... [COST N] [HEAVY SUITE...] [PROCESS_PER_TEST]): a GoogleTest
# program registered with CTest. A COST above 0 has CTest start the program's tests ahead of
# the others even on a fresh checkout without timing history, so long ones do not set the
# tail of the run; HEAVY suites start first whatever the program's COST. PROCESS_PER_TEST runs each test in a process of its own, for tests that rely
# on the clean static data of a new process (the boot chain's, as after a reset).
function(vorn_test name)
  cmake_parse_arguments(ARG "PROCESS_PER_TEST" "COST" "SOURCES;DEPS;HEAVY" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VORN_TEST_UNITY_BATCH_SIZE})
  target_compile_options(${name} PRIVATE ${VORN_WARNINGS} ${VORN_TEST_CODE_FLAGS})
  # Boot libraries bring only the bare board (vorn_hw_core); any test may run the whole
  # simulated phone, and any sweep may take a sample of its cases (testing/case_sample.h).
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vorn_hw vorn_case_sample GTest::gtest GTest::gmock
                        GTest::gtest_main)
  vorn_use_test_pch(${name})
  set(per_test)
  if(ARG_PROCESS_PER_TEST)
    set(per_test --process-per-test)
  endif()
  if(ARG_HEAVY)
    list(JOIN ARG_HEAVY "," heavy)
    list(APPEND per_test --heavy ${heavy})
  endif()
  vorn_discover_test_groups(${name} ${ARG_COST} ${per_test})
endfunction()

# vorn_discover_test_groups(TARGET COST [--process-per-test]): registers TARGET's tests with ctest once it is
# built, the plain tests of a suite in one process (short neighbouring suites together, by the
# times of .ci/test-costs.txt) and a parameterised test's cases in a few (discover_test_groups.py
# says why).
function(vorn_discover_test_groups name cost)
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/discover_test_groups.py
                             $<TARGET_FILE:${name}> ${tests_file} ${cost} ${CMAKE_CURRENT_BINARY_DIR}
                             ${VORN_TEST_PATH_FIRST} ${PROJECT_SOURCE_DIR}/scripts/lib/leak-suppressions.txt ${ARGN}
                             --costs ${PROJECT_SOURCE_DIR}/.ci/test-costs.txt
                     BYPRODUCTS ${tests_file} VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE ${include_file} "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
                             "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# vorn_use_test_pch(TARGET): TARGET's files start from GoogleTest's and GoogleMock's headers
# compiled once for all test programs, rather than parsing them again each (some 15% of a
# test file's compile). The headers are compiled in vorn_test_pch, a program as the test
# programs are, since GCC takes a header only with the flags it was compiled with. ccache
# caches such compiles only when told to overlook the header's defines and time macros.
function(vorn_use_test_pch name)
  if(NOT TARGET vorn_test_pch)
    add_executable(vorn_test_pch ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
    target_compile_options(vorn_test_pch PRIVATE ${VORN_WARNINGS} ${VORN_TEST_CODE_FLAGS})
    target_link_libraries(vorn_test_pch PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    # With the standard headers a third of the test files include beyond GoogleTest's own
    # (some half a second of CPU each under the sanitizers), and nlohmann json, which the
    # batches of the push engine's, IM's, store's, music's and sharing's tests read (0.6 s
    # each; a batch that does not include it compiles in the same time from the larger header).
    target_precompile_headers(vorn_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <filesystem> <fstream> <random>
                              <thread> <nlohmann/json.hpp>)
    vorn_ccache_takes_pch(vorn_test_pch)
  endif()
  target_precompile_headers(${name} REUSE_FROM vorn_test_pch)
  vorn_ccache_takes_pch(${name})
endfunction()

# The standard headers most library files include: parsing them again was a fifth of an office
# library batch's compile (0.4 to 0.6 s of 2 to 3 s).
set(VORN_LIBRARY_PCH_HEADERS <algorithm> <cmath> <cstdint> <cstring> <functional> <iterator> <map> <memory>
    <ostream> <string> <unordered_map> <utility> <vector>)

# vorn_use_library_pch(TARGET SET FLAG...): TARGET's files start from the standard headers compiled
# once for every library of SET, the libraries compiled with FLAGs beyond the tree's. Clang takes a
# header only under the language options and optimisation level it was compiled with, so each set
# of flags has its own, compiled in vorn_SET_pch, an object library with the set's flags; defines a
# library adds of its own do not matter to it. A library given headers of its own (vorn_precompile)
# in its folder keeps those: the set's is taken at the end of the folder, where that is known.
function(vorn_use_library_pch name set)
  set(pch vorn_${set}_pch)
  if(NOT TARGET ${pch})
    # A file of its own for each set: a source compiled into two targets is code built twice.
    set(source ${PROJECT_BINARY_DIR}/cmake/${pch}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The standard headers of the ${set} libraries, compiled once (vorn_use_library_pch).\n")
    add_library(${pch} OBJECT ${source})
    target_compile_options(${pch} PRIVATE ${ARGN})
    target_precompile_headers(${pch} PRIVATE ${VORN_LIBRARY_PCH_HEADERS})
    vorn_ccache_takes_pch(${pch})
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vorn_reuse_library_pch [[${name}]] [[${pch}]])")
endfunction()

# vorn_use_host_library_pch(FOLDER...): every plain host library under FOLDERs (a static library
# of C++ built with the tree's warnings and no flags of its own) starts from the standard headers
# compiled once for all of them (vorn_use_library_pch, set "host"). Called once, after every
# folder is read: a library given flags or headers of its own is left as it is, so that no
# folder needs a call of its own and none takes a header built under other options.
function(vorn_use_host_library_pch)
  get_directory_property(top_folders DIRECTORY ${PROJECT_SOURCE_DIR} SUBDIRECTORIES)
  foreach(folder ${top_folders})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${folder})
    string(REGEX REPLACE "/.*" "" area ${path})
    if(NOT area IN_LIST ARGN)
      continue()
    endif()
    vorn_plain_host_libraries(${folder} libraries)
    foreach(library ${libraries})
      vorn_use_library_pch(${library} host ${VORN_WARNINGS})
      vorn_sources_of_own_flags_skip_pch(${library})
    endforeach()
  endforeach()
endfunction()

# A file of TARGET compiled with options of its own (optimised, say) cannot take a header built
# without them; it parses its headers itself, as it compiles outside the batches.
function(vorn_sources_of_own_flags_skip_pch target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# vorn_plain_host_libraries(DIRECTORY OUT): the static libraries of DIRECTORY and the folders
# below it whose own compile options are the tree's warnings alone, in C++ only.
function(vorn_plain_host_libraries directory out)
  set(found "")
  get_directory_property(tree_options DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
  get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(type STREQUAL "STATIC_LIBRARY" AND "${options}" STREQUAL "${tree_options};${VORN_WARNINGS}" AND NOT sources)
      list(APPEND found ${target})
    endif()
  endforeach()
  get_directory_property(folders DIRECTORY ${directory} SUBDIRECTORIES)
  foreach(folder ${folders})
    vorn_plain_host_libraries(${folder} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(vorn_reuse_library_pch name pch)
  get_target_property(own ${name} PRECOMPILE_HEADERS)
  if(NOT own)
    target_precompile_headers(${name} REUSE_FROM ${pch})
    vorn_ccache_takes_pch(${name})
  endif()
endfunction()

# vorn_precompile(TARGET HEADER...): TARGET's files start from HEADERs compiled once for the
# target, in place of its set's (vorn_use_library_pch): for a library whose every batch parses
# the same heavy headers of its own again, where that parse is a large share of each batch's
# compile (its time trace shows it).
function(vorn_precompile name)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  vorn_ccache_takes_pch(${name})
endfunction()

function(vorn_ccache_takes_pch name)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
                          "env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
    # Clang writes into a header it compiles the time it did so and the times of the files
    # it read: in a fresh clone the header came out different from the cached one, and every
    # test file and the platform's asio users missed the cache (a warm build took as long as
    # a cold one). Without the times Clang checks the files it read by their sizes; ninja
    # still compiles the header again when one of them changes.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
endfunction()
