#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# README's "Building by hand" apt-get line must name exactly the packages nightglow.sh installs,
# less the fuzz build's compiler, which README names on its own. Usage: check-package-lists.sh <top>
set -euo pipefail
top=$1
fuzz_only=(clang libclang-rt-14-dev)
script=$(sed -n '/^packages=(/,/^)/p' "$top/nightglow.sh" | sed '1d;$d' | sed 's/#.*//' | tr -s ' \t' '\n' |
  grep -vxF -e '' "${fuzz_only[@]/#/-e}" | sort -u)
line=$(grep -m1 '^ *sudo apt-get install --no-install-recommends ' "$top/README.md" || true)
[ -n "$line" ] || { echo "README.md has no 'sudo apt-get install --no-install-recommends' line"; exit 1; }
readme=$(sed 's/.*--no-install-recommends//' <<<"$line" | tr -s ' ' '\n' | grep -v '^$' | sort -u)
if [ "$script" != "$readme" ]; then
  echo "only in nightglow.sh: $(comm -23 <(echo "$script") <(echo "$readme") | tr '\n' ' ')"
  echo "only in README.md:    $(comm -13 <(echo "$script") <(echo "$readme") | tr '\n' ' ')"
  exit 1
fi
echo "README.md and nightglow.sh list the same $(wc -l <<<"$script") packages"
