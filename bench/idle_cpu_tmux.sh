#!/bin/sh
# CPU time the console uses while it idles in the main menu, under tmux:
#   bench/idle_cpu_tmux.sh path/to/ecf-console [seconds]
# Reads utime + stime from /proc/PID/stat before and after the idle spell.
set -eu
bin=${1:?usage: idle_cpu_tmux.sh path/to/ecf-console [seconds]}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")  # the session starts elsewhere
secs=${2:-10}
dir=$(mktemp -d)
sock=ecf-bench-$$
t() { env -u TMUX LC_ALL=C.UTF-8 tmux -u -L "$sock" -f /dev/null "$@"; }
cleanup() {
  path=$(t display -p '#{socket_path}' 2>/dev/null || true)
  t kill-server 2>/dev/null || true
  [ -n "$path" ] && rm -f "$path"
  rm -rf "$dir"
}
trap cleanup EXIT

t new-session -d -s b -x 80 -y 25 -c "$dir" "$bin --com1 ./no-such-port"
shows() {
  out=$(t capture-pane -p -t b 2>/dev/null) || { echo "the console's session ended" >&2; exit 1; }
  printf '%s\n' "$out" | grep -q "$1"
}
wait_for() {  # wait_for PATTERN...: until the pane shows one of them
  i=0
  while :; do
    for p in "$@"; do shows "$p" && return 0; done
    i=$((i + 1))
    [ $i -gt 300 ] && { echo "timed out waiting for: $*" >&2; exit 1; }
    sleep 0.05
  done
}

# No printer: dismiss the port notice if there is one, then choose "Ignora
# o aviso e continua" in the detection failure menu.
wait_for "Ignora o aviso" "  Ok  "
if ! shows "Ignora o aviso"; then
  t send-keys -t b Enter
  wait_for "Ignora o aviso"
fi
t send-keys -t b Down Down Enter
wait_for "MAIO/03"

pid=$(t display -p -t b '#{pane_pid}')
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
sleep 1  # let the menu settle
before=$(ticks)
sleep "$secs"
after=$(ticks)
awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$secs" 'BEGIN {
  cpu = (a - b) / hz
  printf "idle %d s in the main menu: %.3f s CPU = %.3f%% of one core\n", s, cpu, 100 * cpu / s
}'
t send-keys -t b 7
