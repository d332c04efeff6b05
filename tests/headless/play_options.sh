#!/usr/bin/env bash
# ./play refuses a bad option of its own before it sets up or builds anything: status 2, a line
# naming the option and what it takes, then the usage.
set -u
play=$1/play
failed=0
check() {
  local expect=$1; shift
  local out status
  out=$("$play" "$@" 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qF -- "$expect" <<<"$out" || ! grep -q '^usage: ./play' <<<"$out"; then
    echo "FAIL: ./play $* gave status $status:"
    sed 's/^/  /' <<<"$out"
    failed=1
  fi
}
check 'play: --port needs a port number from 1 to 65535, got "70000"' --port 70000
check 'play: --port needs a port number from 1 to 65535, got "0"' --port 0
check 'play: --port needs a port number from 1 to 65535, got "99999999999999999999"' --port 99999999999999999999
check 'play: --port needs a port number from 1 to 65535, got "80a"' --port 80a
check 'play: --port needs a port number from 1 to 65535' --port
check 'play: --host needs a host name or address' --host
check 'play: --sample needs di, signals or pool, got "x"' --sample x
check 'play: unknown option "--prot"' --prot 80
exit $failed
