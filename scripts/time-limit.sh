# Sourced by the build and test scripts: runs a command under a time limit and says so loudly
# when the limit ends it (a build that finishes its work but never exits must fail in minutes).
# Usage: with_time_limit SECONDS LABEL COMMAND...
with_time_limit() {
  local seconds=$1 label=$2
  shift 2
  local rc=0
  timeout --kill-after=30 "$seconds" "$@" || rc=$?
  if ((rc == 124 || rc == 137)); then
    echo "" >&2
    echo "!! $label did not exit within $seconds s and was stopped." >&2
    if [[ "$label" == ng* ]]; then
      echo "!! A build that finishes its work but never exits usually means two components of one" >&2
      echo "!! file share an inline stylesheet (see tools/inline-styles)." >&2
    fi
  fi
  return $rc
}
