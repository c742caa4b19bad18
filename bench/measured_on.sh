#!/usr/bin/env bash
# Prints the date and the machine a figure is measured on, for the head of
# every table the benchmarks print: figures go stale, and say when and where.
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1)
memory=$(awk '/^MemTotal:/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo 2>/dev/null)
echo "Measured on $(date -u +%F) on ${cpu:-an unknown processor}, $(nproc) cores, ${memory:-? GiB} of memory," \
  "Debian $(cat /etc/debian_version 2>/dev/null || echo '?'), Linux $(uname -r)."
