#!/usr/bin/env bash
# Runs inside the virtual machine of scripts/test-usbvm.sh, as root, on the
# host's root filesystem: the build tree's programs on a real FTDI driver
# (ftdi_sio, /dev/ttyUSB0) under a real udev with packaging/70-pocwriter.rules.
# The adapters' far ends are simulated radios on the host. Plugging and
# unplugging is asked of the host through files in /usbvm (the results share):
# req.N holds the request, ack.N says the host took it, done.N that it is done.
# Prints one "ok: ..." or "FAIL: ..." line per check; "mark NAME" requests let
# the host find each step's commands in the radios' logs.
#   usbvm-guest.sh BUILD_DIR
set -uo pipefail
build=$1
cli="$build/src/cli/pocwriter-cli"
probe="$build/tests/usbvm_window_probe"
export QT_QPA_PLATFORM=offscreen POCWRITER_DEALER_PASSWORD=708219
failures=0
ok() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then ok "$what"; else fail "$what"; fi; }

# Waits up to $1 seconds, looking every tenth, for the command $2... to succeed.
wait_for() {
  local tenths=$(($1 * 10)); shift
  while ! "$@"; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || return 1
    sleep 0.1
  done
}

n=0
# Asks the host, waits until it has taken the request (an armed trigger is
# then in place) and, unless the request is armed, until it is done.
ask() {
  n=$((n + 1))
  echo "$*" >/usbvm/req.$n.tmp && mv /usbvm/req.$n.tmp /usbvm/req.$n
  wait_for 20 test -e /usbvm/ack.$n || { fail "the host did not take: $*"; return 1; }
  case "$1" in arm) return 0 ;; esac
  wait_for 20 test -e /usbvm/done.$n || { fail "the host did not do: $*"; return 1; }
}
# Waits for the armed request $1 (its number) to be done.
armed_done() { wait_for 20 test -e /usbvm/done.$1 || fail "the host's trigger never fired (request $1)"; }
tty_there() { udevadm settle -t 10; test -c "$1"; }
tty_gone() { udevadm settle -t 10; ! test -e "$1"; }

pw=/root/pw.txt
echo secret7 >"$pw"
chmod 600 "$pw"
write_main() { "$cli" write main --port "$1" --ip 10.1.2.3 --account 1001 --password-file "$pw" --switch on "${@:2}"; }

echo "== udev: the package's rule on the FTDI adapter, none on the built-in port"
usb_props=$(udevadm info -q property /dev/ttyUSB0)
usb_tags=$(udevadm info /dev/ttyUSB0 | sed -n 's/^E: TAGS=//p')
s0_props=$(udevadm info -q property /dev/ttyS0)
s0_tags=$(udevadm info /dev/ttyS0 | sed -n 's/^E: TAGS=//p')
check "ttyUSB0 has ID_MM_DEVICE_IGNORE=1" grep -qx 'ID_MM_DEVICE_IGNORE=1' <<<"$usb_props"
check "ttyUSB0 has the uaccess tag ($usb_tags)" grep -q ':uaccess:' <<<"$usb_tags"
check "ttyS0 has no ID_MM_DEVICE_IGNORE" bash -c '! grep -q ID_MM_DEVICE_IGNORE <<<"$1"' _ "$s0_props"
check "ttyS0 has no uaccess tag ($s0_tags)" bash -c '! grep -q uaccess <<<"$1"' _ "$s0_tags"

echo "== pocwriter-cli ports --json"
ports_json=$("$cli" ports --json)
echo "$ports_json"
usb0=$(grep -A4 '"path": "/dev/ttyUSB0"' <<<"$ports_json")
check "ports names the adapter's vendor 0403" grep -q '"vendorId": "0403"' <<<"$usb0"
check "ports names the adapter's product 6001" grep -q '"productId": "6001"' <<<"$usb0"
check "ports names the adapter's serial number CABLE1" grep -q '"serialNumber": "CABLE1"' <<<"$usb0"
by_id=$(grep -o '"/dev/serial/by-id/[^"]*CABLE1[^"]*"' <<<"$ports_json" | tr -d '"' | head -n1)
check "the adapter has a /dev/serial/by-id name" test -n "$by_id"

echo "== a write and a read of the main page through /dev/ttyUSB0"
ask mark write
# Without the backup read that comes first by default: the write's own commands.
out=$(write_main /dev/ttyUSB0 --no-backup 2>&1); rc=$?
echo "$out"
check "write main exits 0 (got $rc)" test "$rc" -eq 0
check "write main says 写入成功!" grep -q '写入成功!' <<<"$out"
ask mark read
out=$("$cli" read main --port "${by_id:-/dev/ttyUSB0}" 2>&1); rc=$?
echo "$out"
check "read main by its by-id name exits 0 (got $rc)" test "$rc" -eq 0
check "read main shows what was written" grep -q 'IP地址: 10.1.2.3' <<<"$out"
ask mark end-read

echo "== the adapter unplugged as the settings frame goes out"
ask arm unplug adapter0 after radio0 57 120
armed=$n
out=$(write_main /dev/ttyUSB0 2>&1); rc=$?
echo "$out"
armed_done $armed
check "the cut-off write exits 10, written but not verified (got $rc)" test "$rc" -eq 10
check "it says the write failed, why, and that the radio may hold it" \
  bash -c 'grep -q "写入失败!" <<<"$1" && grep -q "串口在通讯过程中断开" <<<"$1" && grep -q "注意：设置可能已写入" <<<"$1"' _ "$out"
check "the adapter is gone" wait_for 15 tty_gone /dev/ttyUSB0
ask plug adapter0
check "plugged back, /dev/ttyUSB0 is there again" wait_for 15 tty_there /dev/ttyUSB0
out=$(write_main /dev/ttyUSB0 2>&1); rc=$?
echo "$out"
check "the next write succeeds (got $rc)" test "$rc" -eq 0

echo "== the adapter unplugged right after the login was answered"
ask arm unplug adapter0 after radio0 52_4B_4D_42 150
armed=$n
out=$("$cli" read main --port /dev/ttyUSB0 2>&1); rc=$?
echo "$out"
armed_done $armed
check "the cut-off read exits 4, the cable's failure (got $rc)" test "$rc" -eq 4
check "it says the cable or radio went away" \
  bash -c 'grep -q "写码线或对讲机已断开" <<<"$1" && grep -q "串口在通讯过程中断开" <<<"$1"' _ "$out"
check "it never blames the dealer password" bash -c '! grep -q "经销商密码错误" <<<"$1"' _ "$out"
ask plug adapter0
check "plugged back again" wait_for 15 tty_there /dev/ttyUSB0

echo "== the windows: the port list follows the adapters"
mkfifo /root/probe.in
"$probe" </root/probe.in >/root/probe.out 2>/root/probe.err &
probe_pid=$!
exec 3>/root/probe.in
said() { grep -q -- "$1" /root/probe.out; }
last_ports() { grep '^ports:' /root/probe.out | tail -n1; }
listed() { last_ports | grep -q -- " $1\( \|$\)"; }
unlisted() { ! listed "$1"; }
only_usb0() { listed /dev/ttyUSB0 && unlisted /dev/ttyUSB1; }
ended_count() { grep -c -e "^done: $1\$" -e "^error: $1: " /root/probe.out; }
more_ended() { [ "$(ended_count "$1")" -gt "$2" ]; }
# Sends a command to the window and waits until it is done (the same command
# may have been done before).
send() {
  local before; before=$(ended_count "$*")
  echo "$*" >&3
  wait_for 30 more_ended "$*" "$before" && [ "$(grep -c "^error: $*: " /root/probe.out)" -eq 0 ] ||
    { fail "the window did not do: $* ($(grep "^error: $*: " /root/probe.out | tail -n1))"; return 1; }
}
check "the list shows ttyUSB0" wait_for 30 listed /dev/ttyUSB0
ask plug adapter1
check "an adapter plugged in is listed (ttyUSB1)" wait_for 15 listed /dev/ttyUSB1
ask unplug adapter1
check "an adapter pulled out leaves the list, the other one stays" wait_for 15 only_usb0

echo "== the windows: an adapter plugged in while the read waits for the radio"
# Plugged as the first echo-off arrives, the adapter is listed about a second
# later (0.7 s with two processors): inside the echo-off's and login's waits
# (0.1 to 1.8 s into the press), each of which the radio measures by the
# command that follows it.
send select /dev/ttyUSB0
ask mark window-read
ask arm plug adapter1 after radio0 41_54_45_30 0
armed=$n
send press Button2
armed_done $armed
check "the window's read says 读取成功!" said 'message: 读取成功!'
check "the adapter plugged meanwhile is listed" wait_for 15 listed /dev/ttyUSB1
into=$(sed -n '/^pressing: Button2/,/^done: press Button2/s/^changed: \([0-9]*\) ms.*/\1/p' /root/probe.out | head -n1)
check "the list changed inside the waits the radio measures (${into:-never} ms into the read)" \
  test "${into:-0}" -ge 100 -a "${into:-0}" -le 1800
ask mark end-window-read
ask unplug adapter1
check "pulled out again, it leaves the list" wait_for 15 only_usb0

echo "== the windows: a write cut off by unplugging keeps the cable in the record"
send select /dev/ttyUSB0
send set t5 2002
send set t6 secret8
ask arm unplug adapter0 after radio0 57 120
armed=$n
send press Button1
armed_done $armed
check "the window says 写入失败!" said 'message: 写入失败!'
send quit
exec 3>&-
wait "$probe_pid"
history=$("$cli" history --json 2>&1)
newest=$(awk '/^    \{/{n++} n==1' <<<"$history")
echo "$newest"
check "the window's entry is the unverified write" grep -q '"outcome": "unverified"' <<<"$newest"
check "it names the adapter that went away: vendor 0403" grep -q '"vendorId": "0403"' <<<"$newest"
check "... product 6001" grep -q '"productId": "6001"' <<<"$newest"
check "... serial number CABLE1" grep -q '"serialNumber": "CABLE1"' <<<"$newest"
check "... and its place on the bus" grep -q '"location": "/dev/serial/by-path/' <<<"$newest"
ask plug adapter0

echo "-- what the window said:"
cat /root/probe.out
[ -s /root/probe.err ] && { echo "-- the window's standard error:"; cat /root/probe.err; }
echo "guest checks failed: $failures"
[ "$failures" -eq 0 ]
