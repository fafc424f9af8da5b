#!/usr/bin/env bash
# Makes the disk image of a Debian 12 guest whose kernel runs 32-bit programs,
# with 32-bit Wine, a virtual display, the CJK font and a zh_CN.UTF-8 locale,
# and a Wine prefix made in it by a first boot. The image is kept outside the
# clone, under a key made from this recipe, so it is built once per machine and
# again only when the recipe changes. Prints the image's directory.
# Runs as root (debootstrap, chroot; through sudo for other users) and needs
# the Debian mirror; no loop mounts.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exec sudo MORVANE_VM32_CACHE="${MORVANE_VM32_CACHE:-}" bash "$0" "$@"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${MORVANE_VM32_CACHE:-/var/cache/morvane-vm32}
key=$(cat "$here/build-image.sh" "$here/guest-init.sh" "$here/boot.sh" | sha256sum | cut -c1-16)
image=$cache/$key

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ -f "$image/ready" ]; then echo "$image"; exit 0; fi

# The guest's packages: the cloud kernel has IA32 emulation built in and
# virtio_blk as a module (hence the initramfs).
guest_packages=(
  linux-image-cloud-amd64 initramfs-tools
  wine wine32:i386 fonts-wine xvfb xauth x11-utils xdotool imagemagick fonts-wqy-microhei locales
)
# The Debian mirror the host itself uses.
mirror=$(grep -hoE '^URIs: *[^ ]+' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 | sed 's/^URIs: *//' || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

# Older images go: one is enough per machine.
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -exec rm -rf {} +
work=$image.build
rm -rf "$work" && mkdir -p "$work"
root=$work/root
seconds() { date +%s; }
say() { echo "vm32: $*" | tee -a "$work/times.txt" >&2; }

start=$(seconds)
say "building the guest's root in $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No services start inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"; chmod +x "$root/usr/sbin/policy-rc.d"
mkdir -p "$root/etc/initramfs-tools"
printf 'virtio_pci\nvirtio_blk\next4\n' >>"$root/etc/initramfs-tools/modules"
chroot "$root" dpkg --add-architecture i386
chroot "$root" apt-get update -q >"$work/apt.log" 2>&1
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "${guest_packages[@]}" >>"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log" >&2; exit 1; }
echo 'zh_CN.UTF-8 UTF-8' >"$root/etc/locale.gen"; chroot "$root" locale-gen >/dev/null
chroot "$root" apt-get clean
rm -f "$root/usr/sbin/policy-rc.d" "$root/etc/resolv.conf"
install -m 755 "$here/guest-init.sh" "$root/init.sh"
cp "$(ls "$root"/boot/vmlinuz-* | tail -1)" "$work/vmlinuz"
cp "$(ls "$root"/boot/initrd.img-* | tail -1)" "$work/initrd.img"
say "root built in $(( $(seconds) - start )) s ($(du -sm "$root" | cut -f1) MiB)"

start=$(seconds)
mke2fs -q -F -t ext4 -d "$root" "$work/root.ext4" 4G >&2
rm -rf "$root"
say "image made in $(( $(seconds) - start )) s"

# A first boot makes the Wine prefix inside the image, once for every test boot.
start=$(seconds)
truncate -s 16M "$work/prepare.tar"
"$here/boot.sh" "$work" prepare "$work/prepare-boot.log" "$work/prepare.tar"
mkdir -p "$work/prepare" && tar xf "$work/prepare.tar" -C "$work/prepare"
rm -f "$work/prepare.tar"
grep -q 'wine prefix made' "$work/prepare/timings.txt" ||
  { echo "vm32: the prefix boot failed; see $work/prepare-boot.log" >&2; exit 1; }
say "prefix boot took $(( $(seconds) - start )) s"

touch "$work/ready"
mv "$work" "$image"
echo "$image"
