#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Nightglow's two commands:
#   ./nightglow.sh run            install what is missing, build, start the program
#   ./nightglow.sh test [--quick] install what is missing, build, run every stage of the checks:
#       tests     the CTest suite of the normal build (build/)
#       sanitize  the whole suite again, built with AddressSanitizer and UBSan (build-sanitize/)
#       fuzz      the settings-store, single-copy and window fuzz targets, about a minute in all, libFuzzer with clang (build-fuzz/)
#       deb       the .deb from cpack, checked by lintian, installed with apt-get, started under Xvfb;
#                 it runs beside the stages after the build, reading build/ and adding only its package
#   --quick (or NIGHTGLOW_QUICK=1) runs the normal build and its tests only.
#   ./nightglow.sh stage <name>   run one of these stages by itself, output to the terminal
#       (nothing is installed first; sanitize, fuzz and deb build what they need, tests and deb read build/)
# Each stage stops at its first failed step and names it ("nightglow-step: failed ..."), so that no
# test runs against a build that did not finish.
# Environment: NIGHTGLOW_JOBS (parallel jobs, default: all cores), NIGHTGLOW_FUZZ_SECONDS (default 60).
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
build="$top/build"
logs="$build/logs"
jobs=${NIGHTGLOW_JOBS:-$(nproc)}
# The checks on a screen (tests/e2e) spend most of their time waiting for the program and the X
# server: two places more than there are cores let them run beside the tests that compute.
ctest_jobs=$((jobs + 2))

# Debian packages the build, the tests, the checks and the program need.
# The same list as README's "Building by hand", plus clang for the fuzz stage.
packages=(
  cmake g++ make pkg-config libxcb1-dev git
  qt6-base-dev libgtest-dev libbenchmark-dev locales-all
  fonts-wine fonts-liberation2 fonts-dejavu-core
  xvfb xauth openbox tint2 xdotool x11-utils imagemagick dbus libxcb-damage0-dev faketime xfce4-panel
  at-spi2-core python3-pyatspi qt6-base-private-dev mutter python3-dbus orca
  sway grim waybar qt6-wayland libglib2.0-bin wtype libwayland-dev wayland-protocols
  desktop-file-utils appstream reuse man-db
  dpkg-dev file lintian
  clang libclang-rt-14-dev
)

say() { printf 'nightglow: %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    say "need root or sudo for: $*"
    return 1
  fi
}

install_missing() {
  local installed missing=() p
  # One query for all of them; a package dpkg has never heard of prints nothing.
  installed=" $(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null |
    awk -F'\t' '$2 == "install ok installed" { printf "%s ", $1 }' || true)"
  for p in "${packages[@]}"; do
    [[ $installed == *" $p "* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

configure_build() { # folder, extra cmake arguments...
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$jobs"
}

# ---- the stages of `test`; each writes its whole output into logs/<stage>.log ----

stage_build() { configure_build "$build"; }

stage_tests() { ctest --test-dir "$build" --output-on-failure -j "$ctest_jobs" --no-tests=error; }

stage_sanitize() {
  configure_build "$top/build-sanitize" -DNIGHTGLOW_SANITIZE=ON
  # No strict_string_checks here: libxkbcommon's bounded strndup of an unterminated buffer would
  # stop every program that opens an X display.
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$top/tests/sanitize/lsan.supp":print_suppressions=0 \
    ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$ctest_jobs" --no-tests=error --timeout 900
}

stage_fuzz() {
  local dir="$top/build-fuzz" seconds=${NIGHTGLOW_FUZZ_SECONDS:-60} rc=0
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIGHTGLOW_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++
  if ! cmake --build "$dir" -j "$jobs" --target fuzz_store fuzz_window fuzz_singlecopy; then
    echo "nightglow-fuzz: the fuzz targets did not build (the compiler's messages are above)"
    return 1
  fi
  # One budget for all three: a quarter for the store, whose runs are cheap, a sixth for the
  # single-copy listener, whose protocol is small, the rest for the window. The window runs beside
  # the other two, which take their turns; each run on half the cores (fuzz/run.sh), with its own log.
  local store=$(( seconds / 4 > 0 ? seconds / 4 : 1 ))
  local single=$(( seconds / 6 > 0 ? seconds / 6 : 1 ))
  local window=$(( seconds - store - single > 0 ? seconds - store - single : 1 ))
  {
    local brc=0
    "$top/fuzz/run.sh" "$dir/fuzz/fuzz_store" "$store" >"$dir/fuzz_store.log" 2>&1 || brc=1
    "$top/fuzz/run.sh" "$dir/fuzz/fuzz_singlecopy" "$single" >"$dir/fuzz_singlecopy.log" 2>&1 || brc=1
    exit $brc
  } &
  local others_pid=$!
  "$top/fuzz/run.sh" "$dir/fuzz/fuzz_window" "$window" >"$dir/fuzz_window.log" 2>&1 || rc=1
  wait "$others_pid" || rc=1
  cat "$dir/fuzz_store.log" "$dir/fuzz_singlecopy.log" "$dir/fuzz_window.log"
  return $rc
}

stage_deb() {
  rm -f "$build"/nightglow_*.deb
  (cd "$build" && cpack -G DEB)
  local deb depends
  deb=$(ls "$build"/nightglow_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  echo "Size: $(stat -c %s "$deb") bytes, Installed-Size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
  # Found by dpkg-shlibdeps from the program, plus the font package named by hand.
  for p in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libxcb1 fonts-wine fonts-liberation2; do
    [[ $depends == *"$p"* ]] || { echo "the package does not depend on $p"; return 1; }
  done
  # Any error or warning fails the stage; pedantic and informational tags are shown, and the
  # package's overrides (each with its reason) are listed.
  # (lintian's own --fail-on miscounts overridden tags when they are shown, so read its report.)
  local report
  report=$(lintian --pedantic --display-info --show-overrides "$deb" 2>&1) ||
    { printf '%s\n' "$report"; echo "lintian could not check the package"; return 1; }
  printf 'lintian --pedantic:\n%s\n' "${report:-(no tags)}"
  if grep -q '^[EW]: ' <<<"$report"; then
    echo "lintian found errors or warnings in the package"
    return 1
  fi
  # --reinstall: a developer's machine may hold an earlier build of the same version.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --reinstall "$deb" </dev/null
  local listed
  listed=$(dpkg -L nightglow)
  for f in /usr/bin/nightglow /usr/share/applications/org.nightglow.Nightglow.desktop \
    /usr/share/metainfo/org.nightglow.Nightglow.metainfo.xml /usr/share/man/man1/nightglow.1.gz \
    /usr/share/doc/nightglow/copyright /usr/share/doc/nightglow/changelog.Debian.gz \
    /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/nightglow.png; do
    grep -qx "$f" <<<"$listed" || { echo "the package does not install $f"; return 1; }
  done
  desktop-file-validate /usr/share/applications/org.nightglow.Nightglow.desktop
  appstreamcli validate --no-net /usr/share/metainfo/org.nightglow.Nightglow.metainfo.xml
  "$top/packaging/check-installed.sh" /usr/bin/nightglow "$logs/screenshot.png"
}

# Runs one stage with its output in a log; records its result and time for the summary.
results=()
failed=0
run_stage() { # name, description
  local name=$1 what=$2 start end rc=0 note=""
  mkdir -p "$logs"
  say "[$name] $what ..."
  start=$EPOCHREALTIME
  # A process of its own: a function run as the left side of `||` (or under `if`) runs with errexit
  # off, however it sets it, and would go on after a failed build.
  "$top/nightglow.sh" stage "$name" >"$logs/$name.log" 2>&1 </dev/null || rc=$?
  end=$EPOCHREALTIME
  case $name in
    build) note="$(grep -c 'warning:' "$logs/$name.log" || true) compiler warnings" ;;
    tests|sanitize) note=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$name.log" | tail -1 || true) ;;
    fuzz) note=$(sed -n 's/^nightglow-fuzz: //p' "$logs/$name.log" | paste -sd ';' -) ;;
    deb) note=$(sed -n 's/^nightglow-check: //p' "$logs/$name.log" | tail -1) ;;
  esac
  # The step that stopped the stage (the innermost one, reported first).
  local step
  step=$(sed -n 's/^nightglow-step: //p' "$logs/$name.log" | head -1)
  [ -z "$step" ] || note="${note:+$note; }$step"
  local secs
  secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')
  if [ $rc -eq 0 ]; then
    results+=("$(printf '  %-9s passed  %4ss  %s' "$name" "$secs" "$note")")
  else
    failed=1
    results+=("$(printf '  %-9s FAILED  %4ss  %s (log: %s)' "$name" "$secs" "$note" "${logs#"$top"/}/$name.log")")
    say "[$name] failed; the end of its log:"
    tail -n 80 "$logs/$name.log" | sed 's/^/    /'
  fi
  return $rc
}

skip_stage() { results+=("$(printf '  %-9s skipped       %s' "$1" "$2")"); }

# A stage that runs beside the ones that follow (it reads only what they do not write);
# finish_stage waits for it and records it in its turn.
declare -A stage_pids=()
start_stage() { # name, description
  mkdir -p "$logs"
  (
    rc=0
    run_stage "$1" "$2" || rc=$?
    printf '%s\n' "${results[-1]}" >"$logs/$1.result"
    exit $rc
  ) &
  stage_pids[$1]=$!
}
finish_stage() { # name
  local rc=0
  wait "${stage_pids[$1]}" || rc=$?
  results+=("$(cat "$logs/$1.result")")
  [ $rc -eq 0 ] || failed=1
  return $rc
}

summary() {
  local total
  total=$(awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
  echo
  say "summary (${total}s in all):"
  printf '%s\n' "${results[@]}"
  if [ $failed -eq 0 ]; then say "all stages passed"; else say "SOME STAGES FAILED"; fi
  # The test counts of every CTest run (normal and sanitizer builds), as one plain closing line.
  local counts
  counts=$(cat "$logs"/tests.log "$logs"/sanitize.log 2>/dev/null |
    sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' |
    awk '{ failed += $1; total += $2 } END { if (total > 0) printf "%d passed, %d failed", total - failed, failed }')
  [ -n "$counts" ] && echo "tests: $counts"
  return 0
}

# One stage, as a script's top-level command: errexit stops it at its first failed step, which the
# trap names (for a step inside a subshell, the subshell's line follows it).
run_one_stage() { # name
  local name=${1:?stage name}
  declare -F "stage_$name" >/dev/null || { echo "no stage $name (build, tests, sanitize, fuzz, deb)" >&2; exit 2; }
  set -E
  trap 'echo "nightglow-step: stopped at a failed step (exit $?, nightglow.sh line $LINENO): $BASH_COMMAND"' ERR
  "stage_$name"
}

case "${1:-}" in
  stage)
    run_one_stage "${2:-}"
    ;;
  run)
    install_missing
    configure_build "$build" >/dev/null
    if [ ! -x "$build/app/nightglow" ]; then
      say "the program is not built yet: there is no window to start"
      exit 1
    fi
    exec "$build/app/nightglow"
    ;;
  test)
    quick=${NIGHTGLOW_QUICK:-0}
    [ "${2:-}" = "--quick" ] && quick=1
    begin=$EPOCHREALTIME
    install_missing
    # The package is made from the finished build/ and checked beside the other stages: most of its
    # time goes to one core (compressing, lintian, apt-get) or to waiting for the X server.
    deb=""
    if run_stage build "configure and build into build/"; then
      if [ "$quick" = 1 ]; then
        deb="quick run"
      elif [ -f "$top/app/Nightglow3.cpp" ]; then
        start_stage deb "the .deb: cpack, lintian, apt-get install, start under Xvfb"
      else
        deb="the program's entry is not written yet"
      fi
      run_stage tests "CTest suite" || true
    else
      skip_stage tests "the build failed"
      deb="the build failed"
    fi
    if [ "$quick" = 1 ]; then
      skip_stage sanitize "quick run"
      skip_stage fuzz "quick run"
    else
      run_stage sanitize "the suite under AddressSanitizer and UBSan (build-sanitize/)" || true
      run_stage fuzz "settings-store, single-copy and window fuzzing with libFuzzer (build-fuzz/)" || true
    fi
    if [ -n "$deb" ]; then skip_stage deb "$deb"; else finish_stage deb || true; fi
    summary "$begin"
    exit $failed
    ;;
  *)
    echo "usage: $0 run | test [--quick] | stage <name>" >&2
    exit 2
    ;;
esac
