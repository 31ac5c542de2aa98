# Sourced by scripts/build and scripts/test. Each phase of a run leaves a line in its
# tree's ci-times.txt, "NAME WALL cpu CPU" in seconds, which scripts/ci-time reads. CPU
# is that of every process the phase waited for (the compilers under Ninja, the tests
# under ctest): on a busy machine the wall time says little, the CPU what the phase
# costs on an idle one with fewer cores.

# phase_clock: sets PHASE_WALL_MS and PHASE_CPU_MS (user and system time of the finished
# children of this shell). `times` reports this shell's children only when run in it,
# not in a command substitution's subshell, so it writes to a file.
phase_clock() {
  local file
  file=$(mktemp)
  times >"$file"
  PHASE_CPU_MS=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] }
                                printf "%d", t * 1000 }' "$file")
  rm -f "$file"
  PHASE_WALL_MS=$(date +%s%3N)
}

# phase_start: marks where the next phase begins.
phase_start() {
  phase_clock
  PHASE_START_WALL_MS=$PHASE_WALL_MS
  PHASE_START_CPU_MS=$PHASE_CPU_MS
}

# phase_end NAME FILE: appends the phase begun by phase_start to FILE.
phase_end() {
  phase_clock
  local wall=$((PHASE_WALL_MS - PHASE_START_WALL_MS)) cpu=$((PHASE_CPU_MS - PHASE_START_CPU_MS))
  printf '%s %d.%03d cpu %d.%03d\n' "$1" $((wall / 1000)) $((wall % 1000)) $((cpu / 1000)) $((cpu % 1000)) >>"$2"
}
