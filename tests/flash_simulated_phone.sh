#!/usr/bin/env bash
# The download tool against the simulated phone over the simulator's USB port, on a NAND
# made by vorn-mkflash: the phone enumerates, answers the information request, takes the
# host record, writes the image into its flash and resets when told; the watchdog reset
# starts the phone again at its boot ROM, which starts the boot chain the NAND holds.
set -euo pipefail
sim=$1 tool=$2 mkflash=$3
work=$(mktemp -d)
sim_pid=
trap '[ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$mkflash" --quiet "$work/nand.img"
# Any port may be taken by another program, or be the local end of some connection: the
# phone's port is one the simulator could listen on, tried below the ephemeral range first.
listening() {
  until grep -q -- "--- USB cable plugged" "$work/sim.err" 2>/dev/null; do
    kill -0 "$sim_pid" 2>/dev/null || return 1
    sleep 0.05
  done
}
for try in 1 2 3 4 5 6 7 8; do
  port=$((20000 + (($$ + try * 7919) % 12000)))
  "$sim" --nand "$work/nand.img" --download --usb-port "$port" --quiet --max-resets 1 --out "$work" >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  listening && break
  wait "$sim_pid" || true
  sim_pid=
  grep -q "cannot listen" "$work/sim.err" || { cat "$work/sim.err"; echo "the simulator ended before it listened"; exit 1; }
done
[ -n "$sim_pid" ] || { cat "$work/sim.err"; echo "no port to listen on"; exit 1; }
head -c 70000 /dev/urandom >"$work/modem.bin"
status=0
"$tool" --port "$port" --wait 60 --timeout 30 --quiet 0x600000="$work/modem.bin" 2>"$work/tool.err" || status=$?
cat "$work/tool.err"
[ "$status" -eq 0 ] || { cat "$work/sim.err"; echo "expected exit status 0, got $status"; exit 1; }
grep -q "phone VORN37, lowest tool version 5.6.5" "$work/tool.err"
grep -q "phone reset" "$work/tool.err"
"$tool" --help | grep -q "ADDRESS=FILE"
wait "$sim_pid" || true
grep -q -- "--- run 2: power-on" "$work/sim.err" || { cat "$work/sim.err"; echo "no second run from power-on"; exit 1; }
grep -q "Bootloader Shadowing FINISHED" "$work/boot-2.log" || { echo "the second run did not pass nandboot"; exit 1; }
echo "ok"
