#!/bin/sh
# The guest's first process. It brings up the little the programs need (proc,
# tmpfs, devices, a virtual display, 32-bit Wine), then either creates the Wine
# prefix (vm32mode=prepare, root disk writable) or unpacks the programs from the
# second disk, runs their run.sh and writes what it produced to the third disk
# as a tar. The machine powers itself off at the end either way.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# The initramfs has mounted /sys and /dev already.
mount -t proc proc /proc; mountpoint -q /sys || mount -t sysfs sys /sys
mountpoint -q /dev || mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp; mount -t tmpfs run /run; mkdir -p /dev/shm /dev/pts
mount -t tmpfs shm /dev/shm; mount -t devpts pts /dev/pts

out=/tmp/out; mkdir -p $out
uptime_now() { cut -d' ' -f1 /proc/uptime; }
log() { echo "[$(uptime_now)] $*" | tee -a $out/timings.txt >/dev/console; }
finish() {
  sync
  tar cf "$1" -C $out .
  sync; log "results written; powering off"
  echo o >/proc/sysrq-trigger; sleep 30
}

log "guest up, mode=${vm32mode:-test}, kernel $(uname -r)"
Xvfb :0 -screen 0 1280x1024x24 -nolisten tcp >$out/xvfb.log 2>&1 &
export DISPLAY=:0 HOME=/root LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
export WINEPREFIX=/root/wineprefix WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
for _ in $(seq 100); do [ -S /tmp/.X11-unix/X0 ] && break; sleep 0.1; done

if [ "${vm32mode:-}" = prepare ]; then
  start=$(uptime_now)
  wineboot -i >$out/wineboot.log 2>&1
  replacements='HKCU\Software\Wine\Fonts\Replacements'
  # The captions ask for "微软雅黑" and Wine's own frames for Tahoma: the packaged CJK font draws both.
  wine reg add "$replacements" /v '微软雅黑' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >>$out/wineboot.log 2>&1
  wine reg add "$replacements" /v 'Tahoma' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >>$out/wineboot.log 2>&1
  # No window manager here: Wine draws the program's frame itself, its caption buttons in Marlett.
  wine reg add 'HKCU\Software\Wine\AppDefaults\Morvane.exe\X11 Driver' \
    /v Managed /t REG_SZ /d N /f >>$out/wineboot.log 2>&1
  fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p $fonts && cp /usr/share/wine/fonts/marlett.ttf $fonts/ 2>/dev/null
  wineserver -w
  log "wine prefix made in $(awk "BEGIN{print $(uptime_now) - $start}") s"
  finish /dev/vdb
fi

mkdir -p /tmp/in && tar xf /dev/vdb -C /tmp/in
log "programs unpacked"
sh /tmp/in/run.sh $out >$out/run.log 2>&1
log "run.sh exited with $?"
wineserver -k 2>/dev/null
finish /dev/vdc
