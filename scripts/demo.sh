#!/usr/bin/env bash
# The whole road on a machine without the internet: installs what is needed
# and builds the program and the stand-ins (not the tests), makes a sample
# package, starts local stand-ins for the online services on loopback and
# runs the program routed to them, in a throw-away folder. Click 开始安装,
# 开始下载, watch the progress and the installation, then 立即体验. When the
# program ends the stand-ins stop and the folder is removed
# (ZORVEK_DEMO_KEEP=1 keeps it).
# It refuses to start while another program holds the engine's port, and
# what the program would open in a web browser is only told on the terminal.
#
#   ZORVEK_DEMO_RATE   bytes per second per connection (default 512 KiB)
#   ZORVEK_DEMO_KEEP   1 keeps the throw-away folder
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
RATE=${ZORVEK_DEMO_RATE:-524288}
# The download engine's RPC port (the program's default). While another
# program listens there the engine cannot, and the program gives up on it.
ENGINE_PORT=7022

# The sockets (inode numbers) listening on the engine's port at an address
# that takes in 127.0.0.1: itself, any IPv4 address, the IPv6 any address
# unless the socket takes IPv6 alone (v6only), and the mapped forms of the
# first two. ss reads the v6only flag from the kernel; without ss the
# tables in /proc, which do not show it, count every IPv6 any address.
engine_port_listeners() {
  if command -v ss >/dev/null; then
    ss -Hltne "sport = :$ENGINE_PORT" 2>/dev/null | awk '
      {
        at = $4
        sub(/:[0-9]+$/, "", at)
        taking = at == "127.0.0.1" || at == "0.0.0.0" || at == "*" || at == "[::ffff:127.0.0.1]" ||
                 at == "[::ffff:0.0.0.0]" || (at == "[::]" && / v6only:0/)
        for (i = 5; taking && i <= NF; i++) if ($i ~ /^ino:/) print substr($i, 5)
      }'
    return
  fi
  awk -v port="$(printf '%04X' "$ENGINE_PORT")" '
    BEGIN {
      z = "0000000000000000"
      split("0100007F 00000000 " z z " " z "FFFF00000100007F " z "FFFF000000000000", list, " ")
      for (i in list) taking[list[i]] = 1
    }
    $4 == "0A" && split($2, at, ":") == 2 && at[2] == port && (at[1] in taking) { print $10 }
  ' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# "PID (NAME) COMMAND LINE" of each process that has one of the sockets open.
socket_holders() {
  local inode pid
  for inode in "$@"; do
    # Processes that end meanwhile or are not this user's are not readable.
    find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\\[$inode\\]" 2>/dev/null || true
  done | cut -d/ -f3 | sort -un | while read -r pid; do
    echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null)) $(tr '\0\n' '  ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# Ends the demo before anything starts when another program holds the port.
check_engine_port() {
  local listeners holders
  listeners=$(engine_port_listeners)
  [ -z "$listeners" ] && return 0
  # shellcheck disable=SC2086
  holders=$(socket_holders $listeners)
  {
    echo "demo: port $ENGINE_PORT on 127.0.0.1 is taken; the program's download engine must listen there."
    if [ -n "$holders" ]; then
      echo "$holders" | sed 's/^/  held by process /'
    else
      echo "  held by a process this user cannot see (as root: ss -ltnp 'sport = :$ENGINE_PORT')"
    fi
    echo "End it (or wait until it ends) and run the demo again."
  } >&2
  exit 1
}

check_engine_port
bash scripts/install-deps.sh
# Only what the demo runs: the program and the stand-ins, not the tests.
BUILD_TARGETS="zorvek zorvek_standins" bash scripts/build.sh

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zorvek-demo-XXXXXX")
STANDINS_PID=""

# The program shuts its engine down as it ends. An engine outlives it only
# when the program was killed or crashed, and then ends by itself within
# seconds (it watches the program's pid); only an engine from this demo's
# own folder is waited for, then stopped.
stop_engine() {
  local engine="$WORK/data/datatemp/aria2c" pids
  for _ in $(seq 1 20); do
    pids=$(pgrep -f -- "^$engine" || true)
    [ -z "$pids" ] && return 0
    sleep 0.5
  done
  # shellcheck disable=SC2086
  kill $pids 2>/dev/null || true
}

cleanup() {
  if [ -n "$STANDINS_PID" ]; then
    kill "$STANDINS_PID" 2>/dev/null || true
    wait "$STANDINS_PID" 2>/dev/null || true
  fi
  stop_engine
  if [ "${ZORVEK_DEMO_KEEP:-}" = "1" ]; then
    echo "demo folder kept: $WORK"
  else
    rm -rf "$WORK"
  fi
}
trap cleanup EXIT

# A package of about 100 MB: a program that says it started, data that
# does not compress, text that compresses somewhat and a log that
# compresses well, under Chinese names.
make_package() {
  local tree="$WORK/tree/Zorvek示例客户端"
  mkdir -p "$tree/资源" "$tree/日志"
  cat >"$tree/开始游戏" <<'EOF'
#!/bin/sh
# The sample client: it only tells that it was started, and where.
line="Zorvek 示例客户端已启动：$(pwd)"
echo "$line"
echo "$line" >"已启动.txt"
EOF
  chmod +x "$tree/开始游戏"
  printf '这是演示用的示例安装包。\n' >"$tree/说明.txt"
  head -c 60M /dev/urandom >"$tree/资源/地图数据.bin"
  head -c 36M /dev/urandom | base64 >"$tree/资源/文本资源.txt"
  seq 1 2500000 | sed 's/^/第 /; s/$/ 行：一切正常/' >"$tree/日志/运行记录.log"
  (cd "$WORK/tree" && 7zz a -bd -bso0 -mx1 "$WORK/package.7z" .)
  rm -rf "$WORK/tree"
}

# The online configuration document: a direct share of the package,
# installed into the folder the archive holds, started by 开始游戏.
make_document() {
  cat >"$WORK/document.txt" <<'EOF'
网盘名称：【直连】
分享地址：【@PACKAGE_URL@】
img：【默认】
Bgm：【】
主程序名称：【开始游戏】
文件夹名称：【Zorvek示例客户端】
公告内容：【这是本机演示。配置文档、分享和安装包都来自本机的替身服务。】
公告自动展开：【否】
提示删除安装包：【否】
EOF
}

# The program hands the operator's web page (on its failure paths) and
# local files (a package it will not or cannot extract) to xdg-open. This
# opener comes first on the program's PATH, so that nothing leaves the
# machine: it tells on the demo's terminal what would be opened, and hands
# only local files on to the desktop's own opener.
make_opener() {
  local desktop_opener
  desktop_opener=$(command -v xdg-open || true)
  mkdir -p "$WORK/bin"
  cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
# The program's output is thrown away: this writes to the demo's own.
tell() { echo "demo: \$*" >>/proc/$$/fd/2; } 2>/dev/null
case "\$1" in
  /*) if [ -n "$desktop_opener" ]; then tell "the program opens \$1"; exec "$desktop_opener" "\$1"; fi
      tell "the program would open \$1 (no desktop opener here)" ;;
  *) tell "the program would open \$1 (not opened: the demo stays on this machine)" ;;
esac
EOF
  chmod +x "$WORK/bin/xdg-open"
}

start_standins() {
  "$BUILD_DIR/tests/support/zorvek_standins" --package "$WORK/package.7z" --document "$WORK/document.txt" \
    --rate "$RATE" --env "$WORK/standins.env" &
  STANDINS_PID=$!
  for _ in $(seq 1 100); do
    [ -f "$WORK/standins.env" ] && return
    kill -0 "$STANDINS_PID" 2>/dev/null || { echo "the stand-ins did not start" >&2; exit 1; }
    sleep 0.1
  done
  echo "the stand-ins did not get ready" >&2
  exit 1
}

echo "making the sample package in $WORK ..."
make_package
make_document
make_opener
check_engine_port  # again: the build and the package took minutes
start_standins

# A copy of the program of its own: its folder, offered as the download
# folder, is inside the throw-away folder, as is its working folder.
mkdir -p "$WORK/app" "$WORK/data"
cp "$BUILD_DIR/src/zorvek" "$WORK/app/zorvek"
set -a
# shellcheck disable=SC1091
. "$WORK/standins.env"
set +a
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "no display found: run it in a desktop session (or under xvfb-run)" >&2
fi
status=0
PATH="$WORK/bin:$PATH" XDG_DATA_HOME="$WORK/data" "$WORK/app/zorvek" || status=$?
[ "$status" = 0 ] || echo "demo: the program ended with status $status" >&2
exit "$status"
