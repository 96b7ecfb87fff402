#!/usr/bin/env bash
# Tests the Windows build under Wine, in a fresh Wine prefix under Xvfb:
#  1. installs the installer silently (/S), once more with /ADDTOPATH, and runs the
#     installed pocwriter-cli.exe --version;
#  2. runs the core's tests (the Windows test programs in the build dir);
#  3. writes and reads the main settings with the installed pocwriter-cli.exe through
#     COM5, which Wine maps to the pseudo-terminal of pocwriter-radio-sim (the Linux
#     build's, in build/), and checks the radio's memory afterwards, and that the
#     radio got the same bytes as from the Linux pocwriter-cli;
#  4. a dealer's day in the windows through COM5 (dealer_day.exe), and the
#     installed pocwriter.exe driven from outside through many exchanges, as a
#     dealer clicks it.
#
#   scripts/test-windows.sh INSTALLER [Windows build dir, default build-win]
#
# POCWRITER_LINUX_BUILD names another Linux build than build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
installer="$(realpath "$1")"
build_win="$(realpath "${2:-$root/build-win}")"
linux_build="$(realpath "${POCWRITER_LINUX_BUILD:-$root/build}")"
prefix=/opt/pw
sim="$linux_build/tools/pocwriter-radio-sim"
cli_linux="$linux_build/src/cli/pocwriter-cli"
for f in "$installer" "$sim" "$cli_linux"; do
  [ -e "$f" ] || { echo "test-windows.sh: $f is missing (scripts/build-windows.sh, scripts/build.sh)" >&2; exit 1; }
done
say() { echo "== $* =="; }

work="$(mktemp -d "${TMPDIR:-/tmp}/pocwriter-wine.XXXXXX")"
pids=()
cleanup() {
  # Wine first, while its display is still there.
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$work/prefix" wineserver -w >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if declare -F pg_stop >/dev/null; then pg_stop; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Qt GUI programs under Wine hang at exit without one,
# and the GUI tests use the windows platform (there is no offscreen one).
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
say "a fresh Wine prefix"
wineboot -i >/dev/null 2>&1 || true
# COM5 is the radio's line: Wine reads its ports from the registry when the
# wineserver starts, so it is mapped first and the server restarted.
com_link="$work/com5"
wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /d "$com_link" /f >/dev/null 2>&1
# COM6 is a port another program holds. Wine keeps a device's opener to
# itself only for regular files (a terminal it lets anyone open again), so
# COM6 is one: a second opener gets the sharing violation Windows gives.
: > "$work/com6"
wine reg add 'HKLM\Software\Wine\Ports' /v COM6 /d "$work/com6" /f >/dev/null 2>&1
# A program that crashes ends at once with its fault on standard error,
# instead of waiting in Wine's debugger until the test's time runs out.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d false /f >/dev/null 2>&1
# The display has no window manager: Wine would wait for one, up to 2 s, each
# time a window is hidden (every message box closed). Its windows manage
# themselves instead.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -k || true
wineserver -w
# One server for the whole test, started here: one started by a program run
# with the pseudo-terminal shim preloaded would carry the shim too. When the
# radio's pseudo-terminal goes away the server gets its hang-up signal and
# lists its objects: that goes to a log of its own.
wineserver -p 2> "$work/wineserver.log"

installed="$WINEPREFIX/drive_c/Program Files/pocwriter"
desktop_link="$WINEPREFIX/drive_c/users/Public/Desktop/写码.lnk"
# The windows of the test's display, by title; the installer's and the
# program's are driven with the keyboard and the mouse as a dealer does.
windows_named() { xdotool search --name "$1" 2>/dev/null || true; }
wait_window() {  # wait_window TITLE-REGEX [tenths of a second]: the first such window's id
  local id=""
  for _ in $(seq "${2:-300}"); do
    id="$(windows_named "$1" | head -n 1)"
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

say "installing $(basename "$installer") as a dealer does: 下一步, 安装, 完成 with 运行 写码"
wine "$installer" > "$work/setup.log" 2>&1 &
setup=$!
page="$(wait_window 'pocwriter.*安装')"
[ -n "$page" ] || { echo "the installer showed no window" >&2; exit 1; }
# The components (the desktop shortcut ticked), the folder, then the files.
for _ in 1 2; do sleep 1; xdotool key --window "$page" Return; done
for _ in $(seq 600); do [ -f "$installed/uninstall.exe" ] && break; sleep 0.1; done
[ -f "$installed/uninstall.exe" ] || { echo "the installer installed nothing" >&2; exit 1; }
sleep 3
xdotool key --window "$page" Return
wait "$setup" || true
main_window="$(wait_window '^写码$' 600)"
[ -n "$main_window" ] || { echo "运行 写码 on the installer's last page started no pocwriter.exe" >&2; exit 1; }
[ -f "$desktop_link" ] || { echo "no desktop shortcut" >&2; exit 1; }
echo "the installer's last page started pocwriter.exe; the desktop has its shortcut"
wine taskkill /f /im pocwriter.exe >/dev/null 2>&1 || true
for _ in $(seq 100); do [ -z "$(windows_named '^写码$')" ] && break; sleep 0.1; done

say "installing $(basename "$installer") silently, without the desktop shortcut"
rm -f "$desktop_link"
wine "$installer" /S /NODESKTOP
[ ! -e "$desktop_link" ] || { echo "/NODESKTOP made a desktop shortcut" >&2; exit 1; }
for f in pocwriter.exe pocwriter-cli.exe uninstall.exe qt.conf Qt6Core.dll plugins/platforms/qwindows.dll \
         translations/qtbase_zh_CN.qm Qt6Sql.dll plugins/sqldrivers/qsqlite.dll plugins/sqldrivers/qsqlpsql.dll \
         libpq.dll libssl-3-x64.dll libcrypto-3-x64.dll; do
  [ -f "$installed/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/写码.lnk" ] ||
  { echo "no Start-menu entry" >&2; exit 1; }

# The user's PATH: left alone by default; with /ADDTOPATH the program folder is
# added after what the user had, and the uninstaller takes only that away.
user_path() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]* *//p'; }
[ -z "$(user_path)" ] || { echo "the user's PATH was set without /ADDTOPATH: $(user_path)" >&2; exit 1; }
own_path='C:\tools;%USERPROFILE%\bin'
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$own_path" /f >/dev/null 2>&1
wine "$installer" /S /ADDTOPATH
[ -f "$desktop_link" ] || { echo "no desktop shortcut from /S" >&2; exit 1; }
[ "$(user_path)" = "$own_path;C:\Program Files\pocwriter" ] ||
  { echo "/ADDTOPATH made the user's PATH: $(user_path)" >&2; exit 1; }
echo "the user's PATH with /ADDTOPATH: $(user_path)"
installed_win='C:\Program Files\pocwriter'
cli="$installed_win\\pocwriter-cli.exe"
version="$(wine "$cli" --version | tr -d '\r')"
echo "$version"
case "$version" in "pocwriter-cli "[0-9]*) ;; *) echo "unexpected --version: $version" >&2; exit 1 ;; esac

say "Qt's own texts in Chinese, from the installed layout"
# A probe beside the installed programs finds Qt's translations as they do,
# through qt.conf; it is taken away again before the uninstaller's check.
cp "$build_win/tests/translation_probe.exe" "$installed/"
probe_rc=0
probe="$(wine "$installed_win\\translation_probe.exe" 2>/dev/null | tr -d '\r')" || probe_rc=$?
rm -f "$installed/translation_probe.exe"
echo "$probe"
[ "$probe_rc" = 0 ] || { echo "Qt's texts are not in Chinese in the installed layout" >&2; exit 1; }

# The port list is the registry's (HARDWARE\DEVICEMAP\SERIALCOMM), where Wine lists COM5.
ports="$(wine "$cli" ports | tr -d '\r')"
echo "$ports"
grep -qx COM5 <<<"$ports" || { echo "pocwriter-cli ports does not list COM5" >&2; exit 1; }

say "a PostgreSQL server for the record (127.0.0.1, SSL only)"
# shellcheck source=scripts/windows-test-pg.sh
source "$root/scripts/windows-test-pg.sh"

say "the core's tests under Wine"
# The test programs load Qt, ICU and the compiler's runtime from where they were built.
gcc_runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
winepath_dirs=("$prefix/qt6-win/bin" "$prefix/icu-win/bin" "$prefix/pq-win/bin" "$gcc_runtime" /usr/x86_64-w64-mingw32/lib)
WINEPATH="$(for d in "${winepath_dirs[@]}"; do printf 'Z:%s;' "${d//\//\\}"; done)"
export WINEPATH
failed=0
# Into a file, not a pipe: a console program a test starts (cmd.exe) leaves
# Wine's console host behind, holding whatever output it was given open.
run_test() {
  local status=0
  (cd "$work" && timeout 600 wine "$1" --gtest_brief=1 > "$work/test.out" 2>&1) || status=$?
  cat "$work/test.out"
  return "$status"
}
for test in "$build_win"/tests/tests_*.exe; do
  echo "-- $(basename "$test")"
  status=0
  out="$(run_test "$test")" || status=$?
  printf '%s\n' "$out"
  # Wine now and then ends a program before it has run a single test, without
  # a word: such a program runs once more, and a second silent end fails.
  if [ "$status" != 0 ] && ! grep -q '^\[==========\]' <<<"$out"; then
    echo "-- $(basename "$test") ended (status $status) before running any test; once more"
    status=0
    out="$(run_test "$test")" || status=$?
    printf '%s\n' "$out"
  fi
  if [ "$status" != 0 ]; then
    echo "FAILED: $(basename "$test")"
    failed=1
  fi
done
test_winepath="$WINEPATH"
unset WINEPATH
[ "$failed" = 0 ] || { echo "core tests failed under Wine" >&2; exit 1; }

say "write and read main through COM5 against the simulated radio"
# Wine asks a pseudo-terminal for its modem lines, which it has none of; the
# preloaded shim answers for it so that WaitCommEvent reports arriving bytes.
# pocwriter's own serial line waits with reads alone and needs it no more:
# the dealer's day below runs without it.
gcc -O2 -shared -fPIC -o "$work/libptymodem.so" "$root/packaging/windows/ptymodem.c" -ldl
(umask 077 && printf 'abc123\n' > "$work/pw.txt")
# With the backup read before the write, as a dealer runs it: both must send
# the same bytes.
write_args=(write main --ip 192.168.1.10 --account 1001 --switch on)
# Each run keeps a record of its own, not the user's: the second radio would
# otherwise be refused the account the first one got.
wine_record() { printf 'Z:%s' "${work//\//\\}\\$1.sqlite"; }
# start_radio NAME [OPTION...]: a radio whose device path lands in $work/NAME.path,
# its memory in NAME.bin.
start_radio() {
  local name="$1"
  shift
  "$sim" --password 654321 --save "$work/$name.bin" --log --path-file "$work/$name.path" "$@" \
    >/dev/null 2> "$work/$name.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/$name.path" ] && break; sleep 0.1; done
  [ -s "$work/$name.path" ] || { echo "the simulated radio did not start" >&2; exit 1; }
}
stop_radio() { kill "${pids[-1]}" 2>/dev/null || true; wait "${pids[-1]}" || true; }

start_radio linux
t0=$(date +%s.%N)
XDG_DATA_HOME="$work/linux-data" POCWRITER_DEALER_PASSWORD=654321 "$cli_linux" "${write_args[@]}" --port "$(cat "$work/linux.path")" \
  --password-file "$work/pw.txt"
t1=$(date +%s.%N)
stop_radio

start_radio wine
ln -sfn "$(cat "$work/wine.path")" "$com_link"
t2=$(date +%s.%N)
LD_PRELOAD="$work/libptymodem.so" POCWRITER_DEALER_PASSWORD=654321 POCWRITER_HISTORY_URL="$(wine_record wine)" \
  wine "$cli" "${write_args[@]}" --port COM5 --password-file 'Z:'"${work//\//\\}"'\pw.txt'
t3=$(date +%s.%N)
read_out="$(LD_PRELOAD="$work/libptymodem.so" POCWRITER_DEALER_PASSWORD=654321 POCWRITER_HISTORY_URL="$(wine_record wine)" \
  wine "$cli" read main --port COM5 --json | tr -d '\r')"
stop_radio
echo "$read_out"

python3 - "$work/wine.bin" "$read_out" <<'PY'
import json, sys
memory = open(sys.argv[1], "rb").read()
def text(address):  # a count byte, then the text, 0xFF after it
    n = memory[address]
    assert memory[address + 1 + n:address + 16] == b"\xff" * (15 - n), memory[address:address + 16].hex(" ")
    return memory[address + 1:address + 1 + n].decode("ascii")
assert text(0x10) == "192.168.1.10", text(0x10)
assert text(0x20) == "1001", text(0x20)
assert text(0x30) == "abc123", "account password"
assert memory[0x40] == 1, memory[0x40]
shown = json.loads(sys.argv[2])
flat = json.dumps(shown, ensure_ascii=False)
assert "192.168.1.10" in flat and "1001" in flat, flat
print("the radio holds what was written, and the read shows it")
PY
# What the radio was sent and answered, command by command, is the same from Windows as from Linux.
grep '^[<>]' "$work/linux.log" > "$work/linux.wire"
grep '^[<>]' "$work/wine.log" | head -n "$(wc -l < "$work/linux.wire")" > "$work/wine.wire"
if ! diff -u "$work/linux.wire" "$work/wine.wire"; then
  echo "the radio was sent other bytes from Windows than from Linux" >&2
  exit 1
fi
cmp "$work/linux.bin" "$work/wine.bin"
python3 -c 'import sys; a, b, c, d = map(float, sys.argv[1:]); print("write main took %.2f s on Linux, %.2f s under Wine (printed, not judged)" % (b - a, d - c))' \
  "$t0" "$t1" "$t2" "$t3"
say "a COM port another Windows program holds: 串口已经被使用!"
mkfifo "$work/hold.in"
gcc_runtime_win="Z:${gcc_runtime//\//\\}"
WINEPATH="$gcc_runtime_win" wine "$build_win/tests/hold_port.exe" COM6 < "$work/hold.in" > "$work/hold.out" 2>&1 &
holder=$!
exec 4> "$work/hold.in"  # the holder's input, open until it is to let go
for _ in $(seq 300); do grep -q held "$work/hold.out" && break; sleep 0.1; done
grep -q held "$work/hold.out" || { cat "$work/hold.out" >&2; echo "hold_port.exe did not open COM6" >&2; exit 1; }
rc=0
POCWRITER_DEALER_PASSWORD=654321 POCWRITER_HISTORY_URL="$(wine_record held)" \
  wine "$cli" "${write_args[@]}" --port COM6 --password-file 'Z:'"${work//\//\\}"'\pw.txt' 2> "$work/held.err" || rc=$?
exec 4>&-
wait "$holder" || true
held_err="$(tr -d '\r' < "$work/held.err")"
echo "$held_err"
if [ "$rc" != 4 ] || [[ "$held_err" != "串口已经被使用! 原因：串口 COM6 已被其他程序占用"* ]]; then
  echo "a COM port another program holds did not end in 串口已经被使用! with exit 4 (exit $rc)" >&2
  exit 1
fi
[ ! -s "$work/com6" ] || { echo "something was written to the held COM port" >&2; exit 1; }

say "a radio that hangs up after the login: the same outcome as on Linux"
start_radio hang-linux --hangup-after 3
rc_linux=0
XDG_DATA_HOME="$work/hang-data" POCWRITER_DEALER_PASSWORD=654321 "$cli_linux" "${write_args[@]}" --port "$(cat "$work/hang-linux.path")" \
  --password-file "$work/pw.txt" 2> "$work/hang-linux.err" || rc_linux=$?
stop_radio
start_radio hang-wine --hangup-after 3
ln -sfn "$(cat "$work/hang-wine.path")" "$com_link"
rc_wine=0
LD_PRELOAD="$work/libptymodem.so" POCWRITER_DEALER_PASSWORD=654321 POCWRITER_HISTORY_URL="$(wine_record hang-wine)" \
  wine "$cli" "${write_args[@]}" --port COM5 --password-file 'Z:'"${work//\//\\}"'\pw.txt' \
  2> "$work/hang-wine.err" || rc_wine=$?
stop_radio
tr -d '\r' < "$work/hang-wine.err"
echo "exit code: $rc_linux on Linux, $rc_wine under Wine"
if [ "$rc_linux" = 0 ] || [ "$rc_linux" != "$rc_wine" ] ||
   ! diff <(tr -d '\r' < "$work/hang-wine.err") "$work/hang-linux.err"; then
  echo "a hang-up ends differently under Wine than on Linux" >&2
  exit 1
fi

say "batch --watch --scan programs a radio by its label and exits by itself"
start_radio scan
ln -sfn "$(cat "$work/scan.path")" "$com_link"
printf 'account,password\n3001,p1\n' > "$work/scan-plan.csv"
rc=0
printf 'IMEI-1\n' | LD_PRELOAD="$work/libptymodem.so" POCWRITER_DEALER_PASSWORD=654321 \
  POCWRITER_HISTORY_URL="$(wine_record scan)" timeout 120 wine "$cli" batch 'Z:'"${work//\//\\}"'\scan-plan.csv' \
  --ports COM5 --watch --scan --ip 10.0.0.1 --switch on > "$work/scan.out" 2>&1 || rc=$?
stop_radio
tr -d '\r' < "$work/scan.out" | tail -n 3
[ "$rc" = 0 ] || { echo "batch --watch --scan under Wine ended with $rc (124: it did not exit)" >&2; exit 1; }
labelled="$(POCWRITER_HISTORY_URL="$(wine_record scan)" wine "$cli" history --label IMEI-1 --json | tr -d '\r')"
grep -q '"3001"' <<<"$labelled" || { echo "the record has no entry of label IMEI-1: $labelled" >&2; exit 1; }

say "a Windows and a Linux station share one PostgreSQL record"
# The shop's set-up: the server's own certificate on every station, the
# connection encrypted and the server's name checked, the password in the
# file libpq reads (on Windows %APPDATA%\postgresql\pgpass.conf).
PGPASSWORD="$pg_password" PGSSLMODE=require "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U pwtest pocwriter
(umask 077 && printf '*:*:*:pwtest:%s\n' "$pg_password" > "$work/pgpass")
url_linux="postgresql://pwtest@localhost:$pg_port/pocwriter?sslmode=verify-full&sslrootcert=$pg_dir/server.crt"
url_wine="postgresql://pwtest@localhost:$pg_port/pocwriter?sslmode=verify-full&sslrootcert=$(
  python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$POCWRITER_TEST_PG_CA")"
shop_args=(write main --ip 192.168.1.20 --switch on --password-file "$work/pw.txt")
linux_station() {
  PGPASSFILE="$work/pgpass" POCWRITER_DEALER_PASSWORD=654321 "$cli_linux" "$@" --history "$url_linux"
}
wine_station() {
  LD_PRELOAD="$work/libptymodem.so" POCWRITER_DEALER_PASSWORD=654321 wine "$cli" "$@" --history "$url_wine" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
# Set up by the shop's administrator (from Linux: the Windows build cannot
# seal the passwords); the Windows station keeps none of them in this record.
linux_station record setup --station-role pocwriter_station --key-file "$work/shop.key" >/dev/null
start_radio shop-linux
shop_linux=${pids[-1]}
start_radio shop-wine
ln -sfn "$(cat "$work/shop-wine.path")" "$com_link"
linux_station "${shop_args[@]}" --account 2001 --port "$(cat "$work/shop-linux.path")"
wine_station write main --ip 192.168.1.20 --switch on --password-file 'Z:'"${work//\//\\}"'\pw.txt' \
  --account 2002 --port COM5
listed="$(wine_station history --json)"
for account in 2001 2002; do
  grep -q "\"$account\"" <<<"$listed" || { echo "history under Wine does not list account $account: $listed" >&2; exit 1; }
done
echo "pocwriter-cli.exe history lists the writes of both stations"
rc=0
linux_station "${shop_args[@]}" --account 2002 --port "$(cat "$work/shop-linux.path")" 2> "$work/shop.err" || rc=$?
[ "$rc" = 3 ] || { cat "$work/shop.err" >&2; echo "Linux wrote the account Windows gave (exit $rc)" >&2; exit 1; }
rc=0
wine_station write main --ip 192.168.1.20 --switch on --password-file 'Z:'"${work//\//\\}"'\pw.txt' \
  --account 2001 --port COM5 2> "$work/shop.err" || rc=$?
[ "$rc" = 3 ] || { cat "$work/shop.err" >&2; echo "Windows wrote the account Linux gave (exit $rc)" >&2; exit 1; }
echo "each station refuses the account the other gave (exit 3)"
stop_radio
kill "$shop_linux" 2>/dev/null || true
wait "$shop_linux" || true

# Built with the tests of the windows (not with -DPOCWRITER_GUI_TESTS=OFF).
if [ -f "$build_win/tests/dealer_day.exe" ]; then
say "a dealer's day in the windows through COM5 (dealer_day.exe)"
# One run of the windows on the program's own services: many replies on the
# serial line and then a library loaded, 50 writes and reads in the main
# window, 20 radios one after another in 批量编程, the settings windows. The
# radio on the cable is switched through switch.txt (--switch-stdin). No
# modem-line shim: the serial line waits for bytes with reads alone.
mkfifo "$work/day.in"
: > "$work/switch.txt"
"$sim" --switch-stdin --log --path-file "$work/day.path" < "$work/day.in" >/dev/null 2> "$work/day.log" &
day_sim=$!
pids+=("$day_sim")
tail --pid="$day_sim" -n +1 -f "$work/switch.txt" > "$work/day.in" &
for _ in $(seq 100); do [ -s "$work/day.path" ] && break; sleep 0.1; done
ln -sfn "$(cat "$work/day.path")" "$com_link"
rc=0
(cd "$work" && WINEPATH="$test_winepath" POCWRITER_TEST_COM=COM5 POCWRITER_TEST_RADIO_SWITCH='Z:'"${work//\//\\}"'\switch.txt' \
  timeout 1800 wine "$build_win/tests/dealer_day.exe" > "$work/day.out" 2>&1) || rc=$?
kill "$day_sim" 2>/dev/null || true
wait "$day_sim" 2>/dev/null || true
# A crash or a stall printed its stack as module+offset: the frames in the
# test program get their function's name from its symbols.
python3 - "$work/day.out" "$build_win/tests/dealer_day.exe" <<'PY'
import bisect, re, subprocess, sys
out, exe = sys.argv[1], sys.argv[2]
text = open(out, encoding="utf-8", errors="replace").read().replace("\r", "")
if re.search(r"^  #\d+ exe\+", text, re.M):
    base = int(re.search(r"ImageBase\s+([0-9a-fA-F]+)", subprocess.run(
        ["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True).stdout).group(1), 16)
    symbols = []
    for line in subprocess.run(["x86_64-w64-mingw32-nm", "-C", "--defined-only", exe],
                               capture_output=True, text=True).stdout.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "tT":
            symbols.append((int(parts[0], 16), parts[2]))
    symbols.sort()
    starts = [a for a, _ in symbols]
    def name(m):
        address = base + int(m.group(2), 16)
        i = bisect.bisect_right(starts, address) - 1
        return m.group(0) + ("  " + symbols[i][1] if i >= 0 else "")
    text = re.sub(r"^(  #\d+ exe)\+0x([0-9a-f]+)", name, text, flags=re.M)
print(text, end="")
PY
if [ "$rc" != 0 ]; then
  tail -n 20 "$work/day.log" >&2
  echo "the dealer's day in the windows failed (exit $rc: 3 a crash, 4 a stall, 124 out of time)" >&2
  exit 1
fi
fi

say "the installed pocwriter.exe through COM5, driven as a dealer clicks it: 20 exchanges in each of 3 runs"
# Choose COM5, fill the fields, then 写入 and 读取 in turn, 确定 on each box,
# by mouse and keyboard on the test's display. Each exchange adds an entry
# to the record the installed program keeps (%LOCALAPPDATA%\pocwriter), which
# pocwriter-cli.exe history then lists.
gui_entries() { wine "$cli" history --json 2>/dev/null | tr -d '\r' | grep -o '"outcome": *"[a-z]*"' | sort | uniq -c || true; }
drive_gui() {  # drive_gui EXCHANGES: the number of boxes closed
  local app main box x y done=0
  wine "$installed_win\\pocwriter.exe" > "$work/gui-drive.log" 2>&1 &
  app=$!
  main="$(wait_window '^写码$' 600)"
  [ -n "$main" ] || { echo 0; return; }
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The client area is 488 x 446; an unmanaged window has Wine's own frame
  # around it, its title bar on top.
  x=$((X + (WIDTH - 488) / 2)) y=$((Y + HEIGHT - 446 - (WIDTH - 488) / 2))
  # The port list (ComboBox1), typed into: COM5.
  xdotool mousemove $((x + 232)) $((y + 101)) click 1; sleep 0.5
  xdotool type --delay 80 COM5; xdotool key Return; sleep 0.5
  # The IP address, account and password, Tab from field to field.
  xdotool mousemove $((x + 148)) $((y + 141)) click 1; sleep 0.3
  for value in 192 168 1 30 1001 abc123; do xdotool key ctrl+a; xdotool type --delay 40 "$value"; xdotool key Tab; done
  for i in $(seq "$1"); do
    if [ $((i % 2)) = 1 ]; then xdotool mousemove $((x + 68)) $((y + 396)) click 1  # 写入
    else xdotool mousemove $((x + 180)) $((y + 396)) click 1; fi                   # 读取
    box=""
    for _ in $(seq 200); do
      box="$(windows_named '^写码$' | grep -vx "$main" | head -n 1)"
      [ -n "$box" ] && break
      kill -0 "$app" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$box" ] || break
    # Enter, as on a keyboard, to the box that has the focus; once more if
    # the box is still up a while later.
    for _ in 1 2 3; do
      sleep 0.3
      xdotool key Return
      for _ in $(seq 30); do windows_named '^写码$' | grep -qx "$box" || break; sleep 0.1; done
      windows_named '^写码$' | grep -qx "$box" || break
    done
    windows_named '^写码$' | grep -qx "$box" && break
    done=$i
  done
  kill -0 "$app" 2>/dev/null || done="$done (the program ended)"
  wine taskkill /f /im pocwriter.exe >/dev/null 2>&1 || true
  wait "$app" 2>/dev/null || true
  echo "$done"
}
start_radio gui
ln -sfn "$(cat "$work/gui.path")" "$com_link"
# The installed program's dealer password is its default; this radio's is 654321.
wine reg add 'HKCU\Software\pocwriter\pocwriter\dealer' /v defaultPassword /d 654321 /f >/dev/null 2>&1
for run in 1 2 3; do
  done="$(drive_gui 20)"
  echo "run $run: $done exchanges"
  [ "$done" = 20 ] || { tail -n 5 "$work/gui-drive.log" >&2; echo "pocwriter.exe did not last 20 exchanges in run $run" >&2; exit 1; }
done
entries="$(gui_entries)"
echo "$entries"
grep -Eq '^ *30 "outcome": *"verified"' <<<"$entries" && grep -Eq '^ *30 "outcome": *"read"' <<<"$entries" ||
  { echo "the record does not hold 30 verified writes and 30 reads from the windows" >&2; exit 1; }
stop_radio

say "the installed pocwriter.exe starts"
# A Windows program without a console answers --version in a message box, as
# Qt does for it; Wine's trace of message boxes shows what it says. That it
# says it at all means every DLL it imports was found.
WINEDEBUG=trace+msgbox wine "$installed_win\\pocwriter.exe" --version > "$work/gui.log" 2>&1 &
gui=$!
for _ in $(seq 600); do grep -q 'MSGBOX_OnInit L"pocwriter [0-9]' "$work/gui.log" && break; sleep 0.1; done
kill "$gui" 2>/dev/null || true
wait "$gui" 2>/dev/null || true
grep -o 'MSGBOX_OnInit L"pocwriter [0-9.]*' "$work/gui.log" ||
  { echo "pocwriter.exe --version showed nothing" >&2; exit 1; }
# Started plainly, it makes its main window through the windows platform
# plugin, found through qt.conf in plugins\platforms (Qt642QWindowIcon is that
# plugin's window class); without the plugin Qt would say so in a message box.
WINEDEBUG=trace+msgbox,trace+win wine "$installed_win\\pocwriter.exe" > "$work/gui.log" 2>&1 &
gui=$!
for _ in $(seq 600); do grep -q 'WIN_CreateWindowEx .*L"Qt[0-9]*QWindowIcon"' "$work/gui.log" && break; sleep 0.1; done
kill "$gui" 2>/dev/null || true
wait "$gui" 2>/dev/null || true
if ! grep -q 'WIN_CreateWindowEx .*L"Qt[0-9]*QWindowIcon"' "$work/gui.log" || grep -q MSGBOX_OnInit "$work/gui.log"; then
  grep MSGBOX_OnInit "$work/gui.log" >&2 || true
  echo "pocwriter.exe made no main window" >&2
  exit 1
fi
echo "the main window is up"

say "uninstalling silently"
# The uninstaller runs on from a copy of itself in the temporary folder and
# returns at once: wait until it has removed itself.
wine "$installed_win\\uninstall.exe" /S
for _ in $(seq 600); do [ -e "$installed/uninstall.exe" ] || break; sleep 0.1; done
left="$(cd "$installed" 2>/dev/null && find . -type f)" || true
[ -z "$left" ] || { echo "the uninstaller left: $left" >&2; exit 1; }
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/写码.lnk" ] ||
  { echo "the uninstaller left the Start-menu entry" >&2; exit 1; }
[ ! -e "$desktop_link" ] || { echo "the uninstaller left the desktop shortcut" >&2; exit 1; }
[ "$(user_path)" = "$own_path" ] || { echo "the uninstaller left the user's PATH as: $(user_path)" >&2; exit 1; }

say "Windows build passed under Wine"
