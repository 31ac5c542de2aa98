# The boot chain as it goes into the flash: preboot, nandboot and mainboot built in a tree
# of their own inside this one (build/KIND/chain), unsanitized and size-optimised whatever
# this tree is, stripped, their sizes checked against their places in the flash. A
# sanitizer build of mainboot is some 16 MB; the flash holds 1.5 MB for it, 96 KB for
# nandboot and 16 KB for preboot. The tools that lay out the flash take these images.
include(ExternalProject)

set(VORN_CHAIN_DIR ${CMAKE_BINARY_DIR}/chain)
set(VORN_CHAIN_PREBOOT ${VORN_CHAIN_DIR}/boot/early/preboot/preboot.so)
set(VORN_CHAIN_NANDBOOT ${VORN_CHAIN_DIR}/boot/early/nandboot/nandboot.so)
set(VORN_CHAIN_MAINBOOT ${VORN_CHAIN_DIR}/boot/core/mainboot.so)
set(VORN_CHAIN_JOBS 2 CACHE STRING "Parallel jobs of the chain tree's build")

# Secure boot's settings, the unity batches and the build's allocator are the same in both trees.
set(chain_settings)
get_cmake_property(cache_names CACHE_VARIABLES)
foreach(name ${cache_names})
  if(name MATCHES "^VORN_(SEC|UNITY|BUILD_MALLOC)")
    list(APPEND chain_settings "-D${name}=${${name}}")
  endif()
endforeach()

ExternalProject_Add(vorn_chain
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VORN_CHAIN_DIR}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DVORN_CHAIN_IMAGES=ON -DVORN_SANITIZE=OFF -DCMAKE_BUILD_TYPE=MinSizeRel
             -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
             -DCMAKE_C_COMPILER_LAUNCHER=$CACHE{CMAKE_C_COMPILER_LAUNCHER}
             -DCMAKE_CXX_COMPILER_LAUNCHER=$CACHE{CMAKE_CXX_COMPILER_LAUNCHER} ${chain_settings}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target preboot nandboot mainboot --parallel ${VORN_CHAIN_JOBS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VORN_CHAIN_PREBOOT} ${VORN_CHAIN_NANDBOOT} ${VORN_CHAIN_MAINBOOT})
