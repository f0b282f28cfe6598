# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the measurements of a program at rest: its CPU time from the scheduler's own count
# (schedstat) and its context switches, over all its threads.
#   idle_cost <pid> <seconds> <scratch folder>   prints "CPU ms per minute, switches per second"
# A thread that starts within the period counts whole; one that ends within it is not counted.

# Per thread: "tid cpu_ns switches".
idle_tasks() {
  local t
  for t in /proc/"$1"/task/*; do
    awk -v tid="${t##*/}" 'FILENAME ~ /schedstat$/ { cpu = $1 } /^(non)?voluntary_ctxt_switches/ { s += $2 }
      END { print tid, cpu + 0, s + 0 }' "$t/schedstat" "$t/status" 2>/dev/null || true
  done
}

idle_cost() {
  idle_tasks "$1" >"$3/idle-before"
  sleep "$2"
  idle_tasks "$1" >"$3/idle-after"
  awk -v t="$2" 'NR == FNR { c[$1] = $2; s[$1] = $3; next }
    { dc += $2 - c[$1]; ds += $3 - s[$1] }
    END { printf "%.1f %.2f\n", dc / 1e6 * 60 / t, ds / t }' "$3/idle-before" "$3/idle-after"
}
