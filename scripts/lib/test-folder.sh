# Sourced by scripts/test. The tests make their files (each test's device folder, the
# judges' scratch files, the sweeps' children's stores) under TMPDIR, and the crash and
# fault sweeps flush them to storage at every step they cut: on a disk each flush waits for
# the device, and two thirds of the push engine's map sweeps' time went in such waits
# (ItemManagerCuts 99 s to 27 s, its CPU 46 s to 27 s). A folder on a memory file system
# takes the same calls, each flush among them, at the cost of the call alone: the tests still
# see every flush where the code makes it, and the sweeps still cut and fail it.

# The least room the tests' folder must offer, in KiB: the whole suite's files at once stay
# well under it.
VORN_TEST_FOLDER_MIN_KIB=${VORN_TEST_FOLDER_MIN_KIB:-3145728}

# use_memory_test_folder: unless TMPDIR is set already, points it to a fresh folder under
# /dev/shm when that is a writable memory file system with room, removed when the script
# ends; otherwise leaves TMPDIR as it is (the tests then run in /tmp, slower).
use_memory_test_folder() {
  [ -n "${TMPDIR:-}" ] && return 0
  local shm=/dev/shm free
  [ -d "$shm" ] && [ -w "$shm" ] || return 0
  [ "$(stat -f -c %T "$shm" 2>/dev/null)" = tmpfs ] || return 0
  free=$(df -Pk "$shm" | awk 'NR == 2 { print $4 }')
  [ -n "$free" ] && [ "$free" -ge "$VORN_TEST_FOLDER_MIN_KIB" ] || return 0
  VORN_TEST_FOLDER=$(mktemp -d "$shm/vorn-tests.XXXXXX") || return 0
  trap 'rm -rf -- "$VORN_TEST_FOLDER"' EXIT
  export TMPDIR=$VORN_TEST_FOLDER
}
