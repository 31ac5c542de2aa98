#!/usr/bin/env bash
# The download tool against the simulated phone over the simulator's USB port: the phone
# enumerates and answers the information request. The flash layers are not built yet, so
# secure boot cannot start its version records when the host record arrives: the phone
# stops there, and the tool says so.
set -euo pipefail
sim=$1 tool=$2
work=$(mktemp -d)
port=$((20000 + $$ % 20000))
"$sim" --download --usb-port "$port" --quiet --max-resets 0 --out "$work" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
head -c 70000 /dev/urandom >"$work/modem.bin"
status=0
"$tool" --port "$port" --wait 60 --timeout 30 --quiet 0x600000="$work/modem.bin" 2>"$work/tool.err" || status=$?
cat "$work/tool.err"
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status"; exit 1; }
grep -q "phone VORN37, lowest tool version 5.6.5" "$work/tool.err"
grep -q "host record: no answer from the phone" "$work/tool.err"
"$tool" --help | grep -q "ADDRESS=FILE"
echo "ok"
