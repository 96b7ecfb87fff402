#!/usr/bin/env bash
# The programs on a real USB serial driver and a real udev: a small virtual
# machine (../shared/usbvm) whose Linux kernel drives emulated FTDI FT232
# adapters (ftdi_sio, /dev/ttyUSB0) with the package's udev rule installed;
# each adapter's far end is a simulated radio on this machine. In the guest,
# scripts/usbvm-guest.sh checks the rule, `ports`, a write and a read, cables
# pulled out and plugged back in, and the main window's port list; this
# script plugs and unplugs the adapters when the guest asks, then checks the
# commands and waits as the radios saw them.
#   scripts/test-usbvm.sh [BUILD_DIR]      (as root; BUILD_DIR: build)
# USBVM_RIG (../shared/usbvm), USBVM_TIMEOUT (seconds for the guest, 240).
# About a minute; a failure ends with "test-usbvm: FAILED: ..." and the logs.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=$(cd "${1:-build}" && pwd)
rig=${USBVM_RIG:-$repo/../shared/usbvm}
limit=${USBVM_TIMEOUT:-240}
cli="$build/src/cli/pocwriter-cli"
sim="$build/tools/pocwriter-radio-sim"

say() { echo "test-usbvm: $*"; }
die() {
  echo "test-usbvm: FAILED: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || die "run as root (the rig installs packages and boots a virtual machine)"
[ -x "$rig/run.sh" ] && [ -x "$rig/prepare.sh" ] || die "no virtual machine rig at $rig"
for p in "$cli" "$sim" "$build/tests/usbvm_window_probe"; do
  [ -x "$p" ] || die "$p is not built (build $build with the tests and the windows)"
done

# What this script and the rig's scripts use beside what prepare.sh installs.
missing=()
for p in socat bc file cpio; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d /tmp/usbvm-test.XXXXXX)
out="$work/vm"
mkdir -p "$out"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
# On failure (the guest's output is printed above): how it booted, and where the rest is.
show_logs() {
  echo "---- last lines of the guest's boot log:"
  tail -n 20 "$out/guest.log" 2>/dev/null || true
  echo "---- logs: $work (radio*.log: the radios' commands, qmp.log: plugging)"
}

say "preparing the virtual machine (prepare.sh)"
timeout 900 "$rig/prepare.sh" >"$work/prepare.log" 2>&1 || {
  tail -n 30 "$work/prepare.log"
  die "prepare.sh failed (log: $work/prepare.log)"
}

# Each radio's commands, stamped with this machine's clock as they are handled.
stamp() { while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done; }
start_radio() {
  "$sim" --log --path-file "$work/$1.path" >/dev/null 2> >(stamp >"$work/$1.log") &
  pids+=($!)
  local tenths=100
  until [ -s "$work/$1.path" ]; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || die "pocwriter-radio-sim did not start"
    sleep 0.1
  done
}
for r in radio0 radio1 reference; do start_radio "$r"; done

# The same write and read on a pseudo-terminal here, to compare the bytes with.
say "the reference: write and read on a pseudo-terminal"
echo secret7 >"$work/pw.txt"
ref_port=$(cat "$work/reference.path")
export POCWRITER_DEALER_PASSWORD=708219
XDG_DATA_HOME="$work/ref-data" XDG_CONFIG_HOME="$work/ref-config" "$cli" write main --port "$ref_port" \
  --ip 10.1.2.3 --account 1001 --password-file "$work/pw.txt" --switch on --no-backup >/dev/null 2>&1 ||
  die "the reference write on $ref_port failed"
XDG_DATA_HOME="$work/ref-data" XDG_CONFIG_HOME="$work/ref-config" "$cli" read main --port "$ref_port" \
  >/dev/null 2>&1 || die "the reference read on $ref_port failed"

# ---- plugging, on the guest's requests (see usbvm-guest.sh) over QEMU's QMP
qmp_out=""
qmp_send() {
  echo "$1" >>"$work/qmp.log"
  echo "$1" >&"${QMP[1]}"
}
# Reads QMP's lines until one holds $1 (10 s at most); every line goes to qmp.log.
qmp_until() {
  local line
  while IFS= read -r -t 10 line <&"${QMP[0]}"; do
    echo "$line" >>"$work/qmp.log"
    case "$line" in *"$1"*) qmp_out=$line; return 0 ;; *'"error"'*) qmp_out=$line; return 1 ;; esac
  done
  qmp_out="(no answer)"
  return 1
}
declare -A serials=([adapter0]=CABLE1 [adapter1]=CABLE2)
declare -A radios=([adapter0]=radio0 [adapter1]=radio1)
declare -A chardevs=([adapter0]=1)
plug() {
  local id=$1
  if [ -z "${chardevs[$id]:-}" ]; then
    qmp_send "{\"execute\":\"chardev-add\",\"arguments\":{\"id\":\"chr-$id\",\"backend\":{\"type\":\"serial\",\"data\":{\"device\":\"$(cat "$work/${radios[$id]}.path")\"}}}}"
    qmp_until '"return"' || return 1
    chardevs[$id]=1
  fi
  qmp_send "{\"execute\":\"device_add\",\"arguments\":{\"driver\":\"usb-serial\",\"id\":\"$id\",\"chardev\":\"chr-$id\",\"bus\":\"xhci.0\",\"serial\":\"${serials[$id]}\"}}"
  qmp_until '"return"'
}
unplug() {
  qmp_send "{\"execute\":\"device_del\",\"arguments\":{\"id\":\"$1\"}}"
  qmp_until '"return"' && qmp_until "\"device\": \"$1\""
}
# Waits until radio $1 has handled the $4th command (1st: default) whose bytes
# begin with $2 (hex, "_" for blanks) after line $3 of its log, 60 s at most.
await_command() {
  local log="$work/$1.log" pattern=${2//_/ } after=$3 nth=${4:-1} tries=12000
  while [ "$(tail -n +"$((after + 1))" "$log" | grep -c "^[0-9.]* > $pattern")" -lt "$nth" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.005
  done
}
act() {
  case "$1" in
    plug) plug "$2" ;;
    unplug) unplug "$2" ;;
    *) return 1 ;;
  esac
}
serve() {
  until [ -S "$out/qmp.sock" ]; do
    [ -e "$out/rc" ] && return 0
    sleep 0.05
  done
  coproc QMP { socat - "UNIX-CONNECT:$out/qmp.sock"; }
  qmp_until '"QMP"' && qmp_send '{"execute":"qmp_capabilities"}' && qmp_until '"return"' ||
    echo "QMP did not answer: $qmp_out" >>"$work/qmp.log"
  local n=1 request words status
  while [ -S "$out/qmp.sock" ] || [ ! -e "$out/rc" ]; do
    if [ ! -e "$out/req.$n" ]; then
      sleep 0.02
      continue
    fi
    request=$(cat "$out/req.$n")
    read -ra words <<<"$request"
    echo "$EPOCHREALTIME request $n: $request" >>"$work/qmp.log"
    status=0
    case "${words[0]}" in
      mark)
        echo "$EPOCHREALTIME ${words[1]}" >>"$work/marks"
        touch "$out/ack.$n" ;;
      arm)  # arm ACTION ID after RADIO PATTERN DELAY_MS [NTH]
        local base
        base=$(wc -l <"$work/${words[4]}.log")
        touch "$out/ack.$n"
        await_command "${words[4]}" "${words[5]}" "$base" "${words[7]:-1}" && sleep "$(echo "scale=3; ${words[6]} / 1000" | bc)" &&
          act "${words[1]}" "${words[2]}" || status=1 ;;
      *)
        touch "$out/ack.$n"
        act "${words[0]}" "${words[1]}" || status=1 ;;
    esac
    echo "$EPOCHREALTIME done $n (status $status) $qmp_out" >>"$work/qmp.log"
    [ "$status" -eq 0 ] && touch "$out/done.$n"
    n=$((n + 1))
  done
}
: >"$work/marks"
: >"$work/qmp.log"
serve &
pids+=($!)

say "booting the virtual machine (software emulation: about 10 s, then the checks)"
echo "bash '$repo/scripts/usbvm-guest.sh' '$build'" >"$work/job.sh"
set +e
timeout -k 10 $((limit + 30)) "$rig/run.sh" --timeout "$limit" --out "$out" --cpus "${USBVM_CPUS:-1}" \
  --adapter "$(cat "$work/radio0.path"),serial=CABLE1,id=adapter0" \
  --rules "$repo/packaging/70-pocwriter.rules" --script "$work/job.sh" >"$work/run.txt" 2>&1
rc=$?
set -e
cat "$work/run.txt"
if [ "$rc" -eq 125 ] || [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
  show_logs
  die "the virtual machine gave no result (run.sh exit $rc: it did not boot, or took longer than ${limit} s)"
fi
[ "$rc" -eq 0 ] || { show_logs; die "checks in the virtual machine failed (exit $rc; see the FAIL lines above)"; }

# ---- the commands and waits as the radios saw them
# commands RADIO FROM TO: "time hex..." of each command handled between the marks FROM and TO.
mark_time() { awk -v m="$1" '$2 == m { print $1; exit }' "$work/marks"; }
commands() {
  awk -v from="$2" -v to="$3" '$2 == ">" && $1 >= from && (to == "" || $1 < to) {
    print $1, substr($0, index($0, "> ") + 2) }' "$work/$1.log"
}
failures=0
# check_segment NAME RADIO FROM TO WAITS...: the commands are the reference's
# (given as its lines), and each one follows the one before after its wait.
check_segment() {
  local name=$1 radio=$2 from to reference=$5
  from=$(mark_time "$3")
  to=$(mark_time "$4")
  shift 5
  [ -n "$from" ] || { echo "  [FAIL] $name: no mark $3"; failures=$((failures + 1)); return; }
  local got
  got=$(commands "$radio" "$from" "$to")
  if [ "$(cut -d' ' -f2- <<<"$got")" != "$(cut -d' ' -f2- <<<"$reference")" ]; then
    echo "  [FAIL] $name: the radio got other commands than over a pseudo-terminal"
    diff <(cut -d' ' -f2- <<<"$reference") <(cut -d' ' -f2- <<<"$got") | sed 's/^/    /' || true
    failures=$((failures + 1))
    return
  fi
  # A wait may run a little long (scheduling in an emulated machine), never
  # short; 80 ms is far below what a refresh of the port list inside the
  # wait cost (about 250 ms).
  local verdict status=0
  verdict=$(awk -v waits="$*" -v ref="$(cut -d' ' -f1 <<<"$reference" | tr '\n' ' ')" '
    BEGIN { n = split(waits, w, " "); split(ref, r, " ") }
    { t[NR] = $1 }
    END {
      bad = 0
      for (i = 2; i <= NR; i++) {
        got = (t[i] - t[i-1]) * 1000; pty = (r[i] - r[i-1]) * 1000; want = w[i-1]
        ok = got >= want - 10 && got <= want + 80
        if (!ok) bad = 1
        printf "    %s: %4d ms after the one before (wait %d ms; on a pseudo-terminal %.1f ms)\n", ok ? "ok  " : "FAIL", got, want, pty
        sumg += got; sump += pty
      }
      if (sump > 0) printf "    in all %.1f ms, %.4f times the pseudo-terminal\n", sumg, sumg / sump
      exit bad
    }' <<<"$got") || status=$?
  if [ "$status" -eq 0 ]; then echo "  [ok]   $name: the same $(wc -l <<<"$got") commands as over a pseudo-terminal"
  else echo "  [FAIL] $name: a wait out of its tolerance"; failures=$((failures + 1)); fi
  echo "$verdict"
}
ref_all=$(commands reference 0 "")
ref_write=$(head -n 5 <<<"$ref_all")
ref_read=$(sed -n '6,9p' <<<"$ref_all")
say "the commands and waits as the simulated radio saw them"
# main write: open, echo-off twice (600 ms each), login (500), the region (500), its read-back
check_segment "write main on /dev/ttyUSB0" radio0 write read "$ref_write" 600 600 500 500
# main read: echo-off twice (600 ms each), login (500), the region
check_segment "read main on /dev/ttyUSB0" radio0 read end-read "$ref_read" 600 600 500
# the window's read, with an adapter plugged in during its login's wait
check_segment "the window's read, an adapter plugged in meanwhile" radio0 window-read end-window-read \
  "$ref_read" 600 600 500
if [ "$failures" -gt 0 ]; then
  show_logs
  die "$failures of the radios' checks failed"
fi
say "passed ($(grep -c '^ok:' "$out/output.txt") checks in the guest, 3 on the radio's side; $(sed -n 's/host_s_total //p' "$out/times.txt") s in the virtual machine)"
