# Sourced by scripts/test-windows.sh: a PostgreSQL server of the test's own on
# the Linux side, as a shop's server is to its Windows stations: on 127.0.0.1
# only, SSL only (a self-signed certificate for "localhost"), a role whose
# scram-sha-256 password the Windows programs find where libpq on Windows
# looks (%APPDATA%\postgresql\pgpass.conf in the Wine profile). It exports
# POCWRITER_TEST_PG_PORT, POCWRITER_TEST_PG_CA and POCWRITER_TEST_PG_OTHER_CA
# for the record's Windows tests, and pg_stop for the cleanup.
pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
[ -x "$pg_bin/initdb" ] || { echo "test-windows.sh: PostgreSQL is not installed (scripts/install-deps.sh)" >&2; exit 1; }
# The server refuses to run as root: under root the cluster belongs to nobody,
# in a folder of its own that nobody can reach.
pg_owner=""
[ "$(id -u)" -eq 0 ] && pg_owner=nobody
pg_as_owner() { if [ -n "$pg_owner" ]; then runuser -u "$pg_owner" -- "$@"; else "$@"; fi; }
pg_dir="$(mktemp -d "${TMPDIR:-/tmp}/pocwriter-pg.XXXXXX")"
pg_password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
printf '%s\n' "$pg_password" > "$pg_dir/pwfile"
for name in server other; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost -keyout "$pg_dir/$name.key" -out "$pg_dir/$name.crt" 2>/dev/null
done
chmod 600 "$pg_dir"/*.key "$pg_dir/pwfile"
[ -n "$pg_owner" ] && chown -R "$pg_owner" "$pg_dir"
pg_as_owner "$pg_bin/initdb" -D "$pg_dir/data" -U pwtest --pwfile="$pg_dir/pwfile" --auth=scram-sha-256 \
  --no-sync -E UTF8 --locale=C >/dev/null
rm -f "$pg_dir/pwfile"
# Only encrypted connections come in.
pg_as_owner sh -c "{ echo 'hostnossl all all all reject'; cat '$pg_dir/data/pg_hba.conf'; } > '$pg_dir/hba' &&
  mv '$pg_dir/hba' '$pg_dir/data/pg_hba.conf'"
pg_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
pg_as_owner "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w start \
  -o "-c listen_addresses=127.0.0.1 -p $pg_port -k $pg_dir -c fsync=off -c max_connections=40 -c ssl=on \
      -c ssl_cert_file=$pg_dir/server.crt -c ssl_key_file=$pg_dir/server.key" >/dev/null
pg_stop() {
  pg_as_owner "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$pg_dir"
}
appdata_win="$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')"
appdata="$(winepath -u "$appdata_win" 2>/dev/null)"
mkdir -p "$appdata/postgresql"
printf '*:*:*:pwtest:%s\n' "$pg_password" > "$appdata/postgresql/pgpass.conf"
win_path() { printf 'Z:%s' "${1//\//\\}"; }
export POCWRITER_TEST_PG_PORT="$pg_port"
export POCWRITER_TEST_PG_CA="$(win_path "$pg_dir/server.crt")"
export POCWRITER_TEST_PG_OTHER_CA="$(win_path "$pg_dir/other.crt")"
