# Fails the build when the stage image IMAGE is larger than MAX_BYTES: the room it has in
# the flash.
file(SIZE "${IMAGE}" size)
if(size GREATER MAX_BYTES)
  message(FATAL_ERROR "${IMAGE} is ${size} bytes; its place in the flash holds ${MAX_BYTES}")
endif()
