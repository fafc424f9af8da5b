#!/usr/bin/env bash
# Boots the guest of an image directory (root.ext4, vmlinuz, initrd.img) under
# full-system emulation: boot.sh IMAGE_DIR MODE LOG DISK...
# MODE prepare writes to the root disk; MODE test leaves it untouched
# (snapshot=on), so any number of test boots can share one image. The DISKs
# follow the root as raw virtio disks (/dev/vdb, /dev/vdc).
set -euo pipefail
image=$1 mode=$2 log=$3; shift 3

root_options=""
[ "$mode" = test ] && root_options=",snapshot=on"
disks=()
for disk in "$@"; do disks+=(-drive "file=$disk,format=raw,if=virtio"); done

# Software emulation only: guests fail under KVM here. smap=off: with SMAP on,
# this emulator faults on the return to 32-bit user code and every 32-bit Wine
# process dies.
timeout "${MORVANE_VM32_TIMEOUT:-3000}" qemu-system-x86_64 -accel tcg -machine q35 -cpu max,smap=off \
  -smp 2 -m 3072 -nographic -no-reboot -nic none \
  -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
  -append "root=/dev/vda rw init=/init.sh console=ttyS0 panic=-1 loglevel=4 vm32mode=$mode" \
  -drive "file=$image/root.ext4,format=raw,if=virtio$root_options" "${disks[@]}" \
  </dev/null >"$log" 2>&1
