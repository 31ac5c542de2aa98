#!/usr/bin/env bash
# vorn-sim's modem scenes on a NAND with the stand-in modem's images: a silent modem is
# given up after ten attempts and the boot goes on; a refusing one resets the phone; an
# unknown scene is a usage error.
set -euo pipefail
sim=$1 mkflash=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$mkflash" --quiet --test-modem "$work/nand.img"

run() {  # scene, then what the run must show
  local scene=$1 ended=$2 line=$3 status=0
  "$sim" --quiet --nand "$work/nand.img" --max-resets 0 --modem "$scene" --out "$work/$scene" \
    >"$work/$scene.out" 2>"$work/$scene.err" || status=$?
  grep -q -- "ended: $ended" "$work/$scene.err" || { cat "$work/$scene.err"; echo "$scene: not ended $ended"; exit 1; }
  grep -q -- "$line" "$work/$scene/boot.log" "$work/$scene.out" || { echo "$scene: no '$line'"; exit 1; }
}
run normal halted "DRV_Modem_BootingStart retry count = 0."
run silent halted "DRV_Modem_BootingStart retry count = 10."
run bad-fcs halted "DRV_Modem_BootingStart retry count = 10."
run refusing "watchdog reset" "UploadReset"
run no-init "watchdog reset" "UploadReset"
status=0
"$sim" --modem chatty --nand "$work/nand.img" 2>"$work/usage.err" || status=$?
[ "$status" -eq 2 ] && grep -q -- "--modem does not know 'chatty'" "$work/usage.err" || { echo "unknown scene accepted"; exit 1; }
echo ok
