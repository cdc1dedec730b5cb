#!/usr/bin/env bash
# Installs what is missing, builds everything, starts the local services on loopback and then the
# desktop program; the services stop when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

data_dir="${PEL_SERVICES_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/com.boulemark.desktop.manager/services}"
mkdir -p "$data_dir"
chmod 700 "$data_dir"
tsx=node_modules/.bin/tsx

log="$data_dir/services.log"
touch "$log"
chmod 600 "$log"

# First start only: one organiser account with a random password, shown here once. What it reports (a
# damaged accounts file set aside) goes to the services' log as well.
"$tsx" services/accounts-cli.ts create-organiser --data-dir "$data_dir" 2> >(tee -a "$log" >&2) ||
  echo "Could not check the organiser account (are the services already running?)" >&2
start_line=$(($(wc -l <"$log") + 1))
"$tsx" services/main.ts --data-dir "$data_dir" >>"$log" 2>&1 &
services_pid=$!
stop_services() {
  kill "$services_pid" 2>/dev/null || true
  wait "$services_pid" 2>/dev/null || true
}
trap stop_services EXIT

for _ in $(seq 1 120); do
  if tail -n +"$start_line" "$log" | grep -q '^services ready'; then break; fi
  if ! kill -0 "$services_pid" 2>/dev/null; then
    echo "The local services did not start (log: $log):" >&2
    tail -n +"$start_line" "$log" >&2
    break
  fi
  sleep 0.5
done

status=0
build/host/boulemark "$@" || status=$?
exit $status
