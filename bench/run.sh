#!/usr/bin/env bash
# Measures the program's engine path and archiver side by side with
# reference tools on this machine, and its progress tick and start-up on
# their own, and prints a table of ratios and figures (min / median / max
# over the rounds). Nothing passes or fails; a measurement that gives no
# figure stops the run with the table so far and a line that names it.
# Everything runs on loopback, in a throw-away folder removed at the end.
#
#   bash bench/run.sh            full run (1 GiB download, 300 MiB archives, 5 rounds)
#   bash bench/run.sh --quick    within 5 minutes (smaller files, 3 rounds)
#
#   ZORVEK_BENCH_ONLY=download|extraction|compressed|zipnames|startup   runs one group alone
#   ZORVEK_BENCH_CONF=FILE   the engine runs with this aria2.conf in place of
#                            the shipped one (to try a setting before shipping it)
set -euo pipefail
cd "$(dirname "$0")/.."
# Each note tells the seconds since the run began, so that a log shows
# where the time of a run goes.
BENCH_START=$(date +%s)
note() { echo "bench: [$(($(date +%s) - BENCH_START)) s] $*" >&2; }
BUILD_DIR=${BUILD_DIR:-build}

QUICK=0
[ "${1:-}" = "--quick" ] && QUICK=1
# Small files from a tar into an empty folder (MANY_FILES), and a tree
# installed again over itself (OVER_FILES: every file replaced, so every old
# file must survive a crash until its new one is on the disk). Before each
# timed extraction (and between the two of an installation over a tree):
# sync, then SETTLE_SECONDS. nginx's limit_rate per connection in the capped
# runs is CAP_KIB; the engine opens up to 16 connections to one server, one
# per 10 MiB (min-split-size) of the file, so the capped file is a multiple
# of 160 MiB; curl gets one connection and CURL_CAP_SECONDS.
if [ "$QUICK" = 1 ]; then
  # Within 5 minutes on a quiet 8-core machine; every figure of the full
  # run, of smaller cases.
  ROUNDS=3 DOWNLOAD_MIB=512 CAPPED_MIB=160 MIXED_MIB=64 SMALL_FILES=4000 TICKS=200
  MANY_FILES=20000 OVER_FILES=3000 SETTLE_SECONDS=1 CURL_CAP_SECONDS=5
  # Compressed tars: small trees on tmpfs alone.
  PACKED_FILES=3000 PACKED_ON="tmpfs" PACKED_MIXED=0
else
  ROUNDS=5 DOWNLOAD_MIB=1024 CAPPED_MIB=320 MIXED_MIB=300 SMALL_FILES=20000 TICKS=500
  MANY_FILES=100000 OVER_FILES=10000 SETTLE_SECONDS=2 CURL_CAP_SECONDS=10
  # Compressed tars: small trees on tmpfs and on the disk, and the mixed
  # tree as a tar.xz on the disk.
  PACKED_FILES=10000 PACKED_ON="tmpfs disk" PACKED_MIXED=1
fi
CAP_KIB=1024
# Entries of the zips whose names do not decode, one zip each.
ZIP_NAME_COUNTS="2000 8000 16000"

# What the measurements need besides the project: a web server and the
# reference tools. Never part of the project's own installation or CI.
install_bench_tools() {
  bash scripts/install-deps.sh
  local missing=()
  command -v nginx >/dev/null || missing+=(nginx-light)
  command -v bsdtar >/dev/null || missing+=(libarchive-tools)
  command -v curl >/dev/null || missing+=(curl)
  if [ "${#missing[@]}" -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

install_bench_tools
cmake -S . -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target zorvek_bench zorvek_netlink_refusal >/dev/null
BENCH=$(realpath "$BUILD_DIR/bench/zorvek_bench")
# Loaded into a run of the tick as a policy that refuses the kernel's socket
# query would: the port check then reads /proc.
NETLINK_REFUSAL=$(realpath "$BUILD_DIR/tests/support/libzorvek_netlink_refusal.so")
note "tools installed and zorvek_bench built"
export QT_QPA_PLATFORM=offscreen

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zorvek-bench-XXXXXX")
chmod 755 "$WORK"  # nginx's workers drop to another user when started as root
RESULTS="$WORK/results.txt"
TREES="$WORK/trees"  # where the extractions go
: >"$RESULTS"
NGINX_PID=""
cleanup() {
  [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null || true
  rm -rf "$WORK" "/dev/shm/zorvek-bench-trees.$$"
}
trap cleanup EXIT

now() { date +%s.%N; }
since() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.4f}')" "$1" "$(now)"; }
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.4f}')" "$1" "$2"; }
field() { awk -v k="$1" '{for (i = 1; i < NF; i++) if ($i == k) print $(i + 1)}'; }

# The seconds COMMAND takes; nothing when it fails.
timed() {
  local t0
  t0=$(now)
  "$@" || return 0
  since "$t0"
}

# need WHAT VALUE: a measurement that gave no positive number ends the run
# here, with the table of what was measured so far and a line naming it.
need() {
  [[ $2 =~ ^[0-9]*[.]?[0-9]+$ && $2 =~ [1-9] ]] && return
  print_table
  note "stopped: $1 gave no figure${2:+ (\"$2\")}"
  exit 1
}

record() {
  need "$1" "$2"
  echo "$1 $2" >>"$RESULTS"
}

# ---------------------------------------------------------------- download

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

start_nginx() {
  local port=$1 root=$2
  mkdir -p "$WORK/nginx/logs"
  cat >"$WORK/nginx/nginx.conf" <<EOF
daemon off;
worker_processes 2;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/logs/error.log;
events { worker_connections 256; }
http {
  access_log off;
  sendfile on;
  keepalive_timeout 30;
  server {
    listen 127.0.0.1:$port;
    root $root;
    location /capped/ { alias $root/; limit_rate ${CAP_KIB}k; }
  }
}
EOF
  nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" -e "$WORK/nginx/logs/error.log" &
  NGINX_PID=$!
  for _ in $(seq 1 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && return
    sleep 0.1
  done
  note "nginx did not start"; exit 1
}

bench_download() {
  local port url capped_url
  mkdir -p "$WORK/www"
  note "making a ${DOWNLOAD_MIB} MiB file to download"
  head -c "${DOWNLOAD_MIB}M" /dev/urandom >"$WORK/www/big.bin"
  head -c "${CAPPED_MIB}M" /dev/urandom >"$WORK/www/capped.bin"
  port=$(free_port)
  start_nginx "$port" "$WORK/www"
  url="http://127.0.0.1:$port/big.bin"
  capped_url="http://127.0.0.1:$port/capped/capped.bin"

  for round in $(seq 1 "$ROUNDS"); do
    note "download round $round/$ROUNDS"
    local curl_s out engine_s peak
    curl_s=$(timed curl -sS --fail -o "$WORK/curl.bin" "$url"); rm -f "$WORK/curl.bin"
    need "curl's download (round $round)" "$curl_s"
    out=$("$BENCH" download "$url" "$WORK/dl") || true
    engine_s=$(echo "$out" | field seconds); peak=$(echo "$out" | field peak_kib)
    rm -rf "$WORK/dl"
    need "the engine's download (round $round)" "$engine_s"
    need "the engine's peak memory (round $round)" "$peak"
    record download.engine_over_curl "$(ratio "$engine_s" "$curl_s")"
    record download.engine_mib_s "$(ratio "$DOWNLOAD_MIB" "$engine_s")"
    record download.curl_mib_s "$(ratio "$DOWNLOAD_MIB" "$curl_s")"
    record download.engine_peak_mib "$(ratio "$peak" 1024)"

    # Capped: throughput over the per-connection cap. curl has one
    # connection and a time limit; the engine fetches the whole file.
    local curl_bytes curl_time
    read -r curl_bytes curl_time < <(curl -s -o /dev/null --max-time "$CURL_CAP_SECONDS" \
      -w '%{size_download} %{time_total}\n' "$capped_url" || true)
    need "curl's capped download (round $round)" "${curl_bytes:-}"
    need "curl's capped download time (round $round)" "${curl_time:-}"
    out=$("$BENCH" download "$capped_url" "$WORK/dl") || true
    engine_s=$(echo "$out" | field seconds)
    rm -rf "$WORK/dl"
    need "the engine's capped download (round $round)" "$engine_s"
    record capped.curl_over_cap "$(python3 -c "import sys; print(float(sys.argv[1]) / float(sys.argv[2]) / ($CAP_KIB * 1024))" "$curl_bytes" "$curl_time")"
    record capped.engine_over_cap "$(python3 -c "import sys; print($CAPPED_MIB * 1024 / float(sys.argv[1]) / $CAP_KIB)" "$engine_s")"
  done

  note "progress tick against a capped download"
  for round in $(seq 1 "$ROUNDS"); do
    out=$("$BENCH" tick "$capped_url" "$WORK/tick" "$TICKS") || true
    rm -rf "$WORK/tick"
    need "the progress tick (round $round)" "$(echo "$out" | field p50_us)"
    record tick.p50_us "$(echo "$out" | field p50_us)"
    record tick.p99_us "$(echo "$out" | field p99_us)"
    record tick.query_p50_us "$(echo "$out" | field query_p50_us)"
    record tick.query_p99_us "$(echo "$out" | field query_p99_us)"
    record tick.check_p50_us "$(echo "$out" | field check_p50_us)"
    record tick.check_p99_us "$(echo "$out" | field check_p99_us)"
    out=$(LD_PRELOAD="$NETLINK_REFUSAL" ZORVEK_NETLINK_REFUSAL=eperm "$BENCH" tick "$capped_url" "$WORK/tick" "$TICKS") ||
      true
    rm -rf "$WORK/tick"
    need "the progress tick where the socket query is refused (round $round)" "$(echo "$out" | field check_p50_us)"
    record tick.refused_check_p50_us "$(echo "$out" | field check_p50_us)"
    record tick.refused_check_p99_us "$(echo "$out" | field check_p99_us)"
  done
  kill "$NGINX_PID" 2>/dev/null || true
  wait "$NGINX_PID" 2>/dev/null || true
  NGINX_PID=""
  rm -rf "$WORK/www"
}

# -------------------------------------------------------------- extraction

# A tree of mixed content: random bytes, base64 text, a counting log and
# real program code, in equal parts.
make_mixed_tree() {
  local tree=$1 part=$((MIXED_MIB / 4))
  mkdir -p "$tree/bin" "$tree/text" "$tree/log" "$tree/lib"
  head -c "${part}M" /dev/urandom >"$tree/bin/random.dat"
  # The writers end early when head has enough: not a failure here.
  { head -c "$((part * 3 / 4))M" /dev/urandom | base64 | head -c "${part}M" >"$tree/text/encoded.txt"; } || true
  { seq 1 100000000 | head -c "${part}M" >"$tree/log/counting.log"; } || true
  { find /usr/lib/x86_64-linux-gnu -maxdepth 1 -name '*.so*' -type f -size +100k -print0 2>/dev/null |
    xargs -0 cat 2>/dev/null | head -c "${part}M" >"$tree/lib/code.bin"; } || true
}

# make_small_tree FOLDER COUNT
make_small_tree() {
  python3 - "$1" "$2" <<'EOF'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
words = [b"alpha", b"beta", b"gamma", b"delta", b"level", b"config", b"sprite", b"sound"]
for i in range(count):
    folder = os.path.join(root, f"d{i % 100:02d}")
    os.makedirs(folder, exist_ok=True)
    size = rng.randint(200, 4000)
    body = b" ".join(rng.choice(words) for _ in range(size // 6)) + os.urandom(size // 8)
    with open(os.path.join(folder, f"f{i:05d}.txt"), "wb") as f:
        f.write(body)
EOF
}

# Lets the file system write what earlier runs left to it, so that no timed
# run pays for another's unwritten data.
settle() {
  [ "$SETTLE_SECONDS" = 0 ] && return
  sync
  sleep "$SETTLE_SECONDS"
}

# One extraction by `tool` of `archive`: its seconds, nothing when it failed.
# With "over" as third argument the tool first extracts the archive once,
# untimed, and the timed run installs it again over that tree. Each run
# gets a folder of its own, kept until the group ends: for a minute after
# a tree of many files is removed, ext4 passes over its freed inodes
# whenever it makes a file, and whoever ran next would pay for that.
extract_once() {
  local tool=$1 archive=$2 over=${3:-} out
  mkdir -p "$TREES"
  out=$(mktemp -d "$TREES/$tool-XXXXXX")
  settle
  if [ "$over" = over ]; then
    run_extraction "$tool" "$archive" "$out" >/dev/null
    settle
  fi
  run_extraction "$tool" "$archive" "$out"
}

run_extraction() {
  local tool=$1 archive=$2 out=$3
  case $tool in
    archiver) "$BENCH" extract "$archive" "$out" 2>/dev/null | field seconds ;;
    7zz-mt1) timed 7zz x -bd -bso0 -mmt1 -y -o"$out" "$archive" ;;
    7zz) timed 7zz x -bd -bso0 -y -o"$out" "$archive" ;;
    bsdtar) timed bsdtar -xf "$archive" -C "$out" ;;
  esac
}

# compare KEY ARCHIVE MODE TOOL...: the archiver against each tool on one
# archive ("fresh" into an empty folder, "over" an installed tree). The
# archiver goes first in odd rounds and last in even ones, so that neither
# side always meets the machine as the other left it.
compare() {
  local key=$1 archive=$2 mode=$3 mine="" tool began
  began=$(date +%s)
  shift 3
  [ "$mode" = over ] || mode=""
  local -A theirs=()
  [ $((round % 2)) = 1 ] && mine=$(extract_once archiver "$archive" $mode)
  for tool in "$@"; do
    theirs[$tool]=$(extract_once "$tool" "$archive" $mode)
    need "$tool's extraction of $key (round $round)" "${theirs[$tool]}"
  done
  [ $((round % 2)) = 1 ] || mine=$(extract_once archiver "$archive" $mode)
  need "the archiver's extraction of $key (round $round)" "$mine"
  # A tree of a few large files frees few inodes: it goes at once.
  case $key in mixed.*) rm -rf "$TREES" ;; esac
  for tool in "$@"; do record "extract.$key.over_$tool" "$(ratio "$mine" "${theirs[$tool]}")"; done
  record "extract.$key.archiver_s" "$mine"
  note "  $key took $(($(date +%s) - began)) s"
}

# Trees of many files are removed only once the group ends (see extract_once).
keep_until_the_end() {
  mkdir -p "$WORK/kept"
  mv "$1" "$(mktemp -d "$WORK/kept/XXXXXX")/"
}

bench_extraction() {
  note "making the archives (${MIXED_MIB} MiB mixed, ${SMALL_FILES}, ${MANY_FILES} and ${OVER_FILES} small files)"
  note "extraction folders on: $(df -T "$WORK" | awk 'NR == 2 {print $2}')"
  make_mixed_tree "$WORK/mixed"
  (cd "$WORK/mixed" && 7zz a -bd -bso0 -t7z -ms=on "$WORK/mixed.7z" . && 7zz a -bd -bso0 -tzip "$WORK/mixed.zip" .)
  rm -rf "$WORK/mixed"
  make_small_tree "$WORK/small" "$SMALL_FILES"
  (cd "$WORK/small" && 7zz a -bd -bso0 -t7z -ms=on "$WORK/small.7z" .)
  keep_until_the_end "$WORK/small"
  make_small_tree "$WORK/many" "$MANY_FILES"
  tar -cf "$WORK/many.tar" -C "$WORK/many" .
  keep_until_the_end "$WORK/many"
  make_small_tree "$WORK/tree" "$OVER_FILES"
  tar -cf "$WORK/tree.tar" -C "$WORK/tree" .
  keep_until_the_end "$WORK/tree"
  for round in $(seq 1 "$ROUNDS"); do
    note "extraction round $round/$ROUNDS"
    for archive in mixed.7z mixed.zip small.7z; do
      compare "$archive" "$WORK/$archive" fresh 7zz-mt1 7zz bsdtar
    done
    compare many.tar "$WORK/many.tar" fresh bsdtar
    compare over.tar "$WORK/tree.tar" over bsdtar
  done
  rm -rf "$WORK/trees" "$WORK/kept"
}

# ---------------------------------------------------- compressed tars

# Tars compressed with gzip, xz and zstd, each extracted into an empty
# folder ("fresh") and installed again over its own tree ("over"), with the
# trees on tmpfs (only the decoding and the file system's memory work
# count) and on the disk (the flush of every replaced file counts too).
# On tmpfs there is nothing for `sync` to write: no pause before a run.
bench_compressed() {
  local kind where mode tool
  note "making the compressed tars (${PACKED_FILES} small files$([ "$PACKED_MIXED" = 1 ] && echo ", ${MIXED_MIB} MiB mixed"))"
  make_small_tree "$WORK/packed" "$PACKED_FILES"
  tar -cf "$WORK/packed.tar" -C "$WORK/packed" .
  keep_until_the_end "$WORK/packed"
  gzip -6 -c "$WORK/packed.tar" >"$WORK/packed.tar.gz"
  xz -6 -T1 -c "$WORK/packed.tar" >"$WORK/packed.tar.xz"
  zstd -q -c "$WORK/packed.tar" >"$WORK/packed.tar.zst"
  rm -f "$WORK/packed.tar"
  if [ "$PACKED_MIXED" = 1 ]; then
    make_mixed_tree "$WORK/mixed"
    tar -cf - -C "$WORK/mixed" . | xz -6 -T4 >"$WORK/mixed.tar.xz"
    rm -rf "$WORK/mixed"
  fi
  for round in $(seq 1 "$ROUNDS"); do
    note "compressed round $round/$ROUNDS"
    for where in $PACKED_ON; do
      for kind in gz xz zst; do
        for mode in fresh over; do
          if [ "$where" = tmpfs ]; then
            TREES=/dev/shm/zorvek-bench-trees.$$ SETTLE_SECONDS=0 \
              compare "packed.$kind.$where.$mode" "$WORK/packed.tar.$kind" "$mode" bsdtar
          else
            compare "packed.$kind.$where.$mode" "$WORK/packed.tar.$kind" "$mode" bsdtar
          fi
        done
      done
    done
    if [ "$PACKED_MIXED" = 1 ]; then
      for mode in fresh over; do
        compare "mixed.xz.disk.$mode" "$WORK/mixed.tar.xz" "$mode" bsdtar
      done
    fi
  done
  rm -rf "$WORK/trees" "$WORK/kept" "/dev/shm/zorvek-bench-trees.$$"
}

# ---------------------------------------------------- undecodable zip names

# A zip of COUNT stored entries "?NNNNN.txt" flagged UTF-8 in the root, the
# first byte of each name 0xFF (no encoding decodes it) when UNDECODABLE is
# 1, "n" otherwise: the same zip but for that byte.
make_named_zip() {
  python3 - "$1" "$2" "$3" <<'EOF'
import struct, sys, zlib
out, count, undecodable = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1"
local, central = bytearray(), bytearray()
for i in range(count):
    name = (b"\xff" if undecodable else b"n") + b"%05d.txt" % i
    data = b"%d\n" % i
    crc, offset = zlib.crc32(data), len(local)
    local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0x800, 0, 0, 0x21, crc, len(data), len(data),
                         len(name), 0) + name + data
    central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0x800, 0, 0, 0x21, crc, len(data),
                           len(data), len(name), 0, 0, 0, 0, 0o100644 << 16, offset) + name
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(local), 0)
open(out, "wb").write(local + central + end)
EOF
}

# Each entry whose name does not decode is an error that names it by the
# bytes of its header; the cost of naming should grow with the entries as
# the extraction of decodable names does.
bench_zip_names() {
  local count mine theirs out="$WORK/out"
  for count in $ZIP_NAME_COUNTS; do
    make_named_zip "$WORK/undecodable$count.zip" "$count" 1
    make_named_zip "$WORK/decodable$count.zip" "$count" 0
  done
  for round in $(seq 1 "$ROUNDS"); do
    note "zip names round $round/$ROUNDS"
    for count in $ZIP_NAME_COUNTS; do
      rm -rf "$out"; mkdir -p "$out"
      mine=$("$BENCH" extract "$WORK/undecodable$count.zip" "$out" errors 2>/dev/null | field seconds)
      need "the extraction of $count undecodable names (round $round)" "$mine"
      rm -rf "$out"; mkdir -p "$out"
      theirs=$("$BENCH" extract "$WORK/decodable$count.zip" "$out" 2>/dev/null | field seconds)
      need "the extraction of $count decodable names (round $round)" "$theirs"
      rm -rf "$out"
      record "zipnames.$count.over_decodable" "$(ratio "$mine" "$theirs")"
      record "zipnames.$count.undecodable_s" "$mine"
      record "zipnames.$count.decodable_s" "$theirs"
    done
  done
}

# ---------------------------------------------------------------- start-up

bench_startup() {
  note "start-up to an idle main window"
  local ms
  for round in $(seq 1 "$ROUNDS"); do
    ms=$("$BENCH" startup 2>/dev/null | field ms)
    need "the start-up (round $round)" "$ms"
    record startup.ms "$ms"
  done
}

print_table() {
  python3 - "$RESULTS" "$ROUNDS" "$QUICK" "$DOWNLOAD_MIB" "$MIXED_MIB" "$SMALL_FILES" "$CAP_KIB" "$MANY_FILES" \
    "$OVER_FILES" "$ZIP_NAME_COUNTS" "$PACKED_FILES" <<'EOF'
import statistics, sys
path, rounds, quick, dl, mixed, small, cap, many, over, zip_name_counts, packed = sys.argv[1:]
values = {}
for line in open(path):
    key, value = line.split()
    values.setdefault(key, []).append(float(value))
rows = [
    ("download.engine_over_curl", f"download {dl} MiB, unthrottled: engine time / curl time"),
    ("download.engine_mib_s", "  engine MiB/s"),
    ("download.curl_mib_s", "  curl MiB/s"),
    ("download.engine_peak_mib", "  engine peak memory (MiB)"),
    ("capped.engine_over_cap", f"capped at {cap} KiB/s per connection: engine throughput / cap"),
    ("capped.curl_over_cap", "  curl throughput / cap"),
]
for archive, label in (("mixed.7z", f"{mixed} MiB mixed, solid 7z"), ("mixed.zip", f"{mixed} MiB mixed, zip"),
                       ("small.7z", f"{small} small files, solid 7z")):
    rows += [
        (f"extract.{archive}.over_7zz-mt1", f"extract {label}: archiver / 7zz x -mmt1"),
        (f"extract.{archive}.over_7zz", "  archiver / 7zz x"),
        (f"extract.{archive}.over_bsdtar", "  archiver / bsdtar -xf"),
        (f"extract.{archive}.archiver_s", "  archiver seconds"),
    ]
for archive, label in (("many.tar", f"{many} small files, tar, into an empty folder"),
                       ("over.tar", f"{over} small files, tar, over the installed tree")):
    rows += [
        (f"extract.{archive}.over_bsdtar", f"extract {label}: archiver / bsdtar -xf"),
        (f"extract.{archive}.archiver_s", "  archiver seconds"),
    ]
for where in ("tmpfs", "disk"):
    for kind in ("gz", "xz", "zst"):
        for mode, label in (("fresh", "into an empty folder"), ("over", "over the installed tree")):
            rows += [
                (f"extract.packed.{kind}.{where}.{mode}.over_bsdtar",
                 f"extract {packed} small files, tar.{kind} on {where}, {label}: archiver / bsdtar -xf"),
                (f"extract.packed.{kind}.{where}.{mode}.archiver_s", "  archiver seconds"),
            ]
for mode, label in (("fresh", "into an empty folder"), ("over", "over the installed tree")):
    rows += [
        (f"extract.mixed.xz.disk.{mode}.over_bsdtar", f"extract {mixed} MiB mixed, tar.xz on disk, {label}: archiver / bsdtar -xf"),
        (f"extract.mixed.xz.disk.{mode}.archiver_s", "  archiver seconds"),
    ]
for count in zip_name_counts.split():
    rows += [
        (f"zipnames.{count}.over_decodable", f"zip of {count} undecodable names flagged UTF-8 / same names decodable"),
        (f"zipnames.{count}.undecodable_s", "  undecodable names, seconds"),
        (f"zipnames.{count}.decodable_s", "  decodable names, seconds"),
    ]
rows += [
    ("tick.p50_us", "progress tick, the window's thread waits (ask, texts, control-file copy) p50, us"),
    ("tick.p99_us", "progress tick, the window's thread waits p99, us"),
    ("tick.query_p50_us", "  status query on its own thread p50, us"),
    ("tick.query_p99_us", "  status query on its own thread p99, us"),
    ("tick.check_p50_us", "  the engine-port owner check before each query p50, us"),
    ("tick.check_p99_us", "  engine-port owner check p99, us"),
    ("tick.refused_check_p50_us", "  the check where the socket query is refused (/proc) p50, us"),
    ("tick.refused_check_p99_us", "  the check where the socket query is refused (/proc) p99, us"),
    ("startup.ms", "start-up to an idle main window, ms"),
]
width = max(len(label) for _, label in rows)
print(f"{'measure':<{width}}  {'min':>9} {'median':>9} {'max':>9}")
print("-" * (width + 31))
for key, label in rows:
    v = values.get(key)
    # The compressed cases that the run left out (--quick).
    if not v and key.startswith(("extract.packed.", "extract.mixed.xz.")):
        continue
    if not v:
        print(f"{label:<{width}}  {'-':>9} {'-':>9} {'-':>9}")
        continue
    fmt = (lambda x: f"{x:9.0f}") if key.startswith(("tick", "startup")) else (lambda x: f"{x:9.2f}")
    print(f"{label:<{width}}  {fmt(min(v))} {fmt(statistics.median(v))} {fmt(max(v))}")
print(f"\n{rounds} rounds{' (--quick)' if quick == '1' else ''}; ratios below 1 favour the program.")
EOF
}

case ${ZORVEK_BENCH_ONLY:-all} in
  download) bench_download ;;
  extraction) bench_extraction ;;
  compressed) bench_compressed ;;
  zipnames) bench_zip_names ;;
  startup) bench_startup ;;
  *) bench_download; bench_extraction; bench_compressed; bench_zip_names; bench_startup ;;
esac
print_table
