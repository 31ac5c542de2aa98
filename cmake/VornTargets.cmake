# Build helpers shared by every folder.

set(VORN_WARNINGS -Wall -Wextra -Wshadow -Wno-unused-parameter)

if(VORN_SANITIZE)
  set(VORN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${VORN_SANITIZER_FLAGS})
  add_link_options(${VORN_SANITIZER_FLAGS})
endif()

# Coverage for libFuzzer in every object, so that the fuzz programs see the edges of the
# code they drive (fuzz/); the programs themselves link the fuzzer's main.
if(VORN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORN_FUZZ needs clang: configure with CC=clang CXX=clang++ (scripts/fuzz does)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Code that runs on the phone's bare metal: no exceptions, no RTTI, so that it
# could be cross-built for the target unchanged.
set(VORN_BARE_METAL_FLAGS -fno-exceptions -fno-rtti -fasynchronous-unwind-tables)

# vorn_boot_library(NAME SOURCES ... DEPS ... [PRIVATE_DEPS ...]): a static library of
# boot-chain code. PRIVATE_DEPS serve its sources alone: their headers stay out of its
# users' compiles, their code is still linked into its users.
function(vorn_boot_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${VORN_WARNINGS} ${VORN_BARE_METAL_FLAGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vorn_boot_stage(NAME LIBS ...): one stage of the boot chain as a position-independent
# shared object whose C entry the board calls. It binds its own symbols first, so each
# loaded stage keeps its own static data, as separate programs on the phone do.
function(vorn_boot_stage name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_compile_options(${name} PRIVATE ${VORN_WARNINGS} ${VORN_BARE_METAL_FLAGS})
  # Pages as large as the strictest alignment in the stage (the 16 KB translation table)
  # keep the zero-initialised data in the same segment as the data before it, so that
  # __bss_start to _end is one mapped run that start-up can clear.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined
                      -Wl,-z,max-page-size=0x4000 -Wl,-z,common-page-size=0x4000)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vorn_hw)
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

# vorn_test(NAME SOURCES ... DEPS ... [COST N]): a GoogleTest program registered with
# CTest. A COST above 0 has CTest start the program's tests ahead of the others even on
# a fresh checkout without timing history, so long ones do not set the tail of the run.
function(vorn_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VORN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 1200 COST ${ARG_COST})
endfunction()
