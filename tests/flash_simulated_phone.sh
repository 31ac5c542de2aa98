#!/usr/bin/env bash
# The download tool against the simulated phone over the simulator's USB port, on a NAND
# made by vorn-mkflash: the phone enumerates, answers the information request, takes the
# host record, writes the image into its flash and resets when told; the watchdog reset
# starts the phone again at its boot ROM, which starts the boot chain the NAND holds.
set -euo pipefail
sim=$1 tool=$2 mkflash=$3
work=$(mktemp -d)
port=$((20000 + $$ % 20000))
"$mkflash" --quiet "$work/nand.img"
"$sim" --nand "$work/nand.img" --download --usb-port "$port" --quiet --max-resets 1 --out "$work" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
head -c 70000 /dev/urandom >"$work/modem.bin"
status=0
"$tool" --port "$port" --wait 60 --timeout 30 --quiet 0x600000="$work/modem.bin" 2>"$work/tool.err" || status=$?
cat "$work/tool.err"
[ "$status" -eq 0 ] || { echo "expected exit status 0, got $status"; exit 1; }
grep -q "phone VORN37, lowest tool version 5.6.5" "$work/tool.err"
grep -q "phone reset" "$work/tool.err"
"$tool" --help | grep -q "ADDRESS=FILE"
wait "$sim_pid" || true
grep -q -- "--- run 2: power-on" "$work/sim.err" || { cat "$work/sim.err"; echo "no second run from power-on"; exit 1; }
grep -q "Bootloader Shadowing FINISHED" "$work/boot-2.log" || { echo "the second run did not pass nandboot"; exit 1; }
echo "ok"
