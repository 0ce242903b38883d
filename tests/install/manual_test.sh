#!/usr/bin/env bash
# The manual page is clean for groff, and documents every option that --help
# prints: the program's in OPTIONS, each subcommand's in the section named
# after it ("korvalen export"). The options are read from --help itself, so
# an option added later fails here until the page describes it.
# Usage: manual_test.sh KORVALEN_BINARY MANUAL_PAGE
set -euo pipefail
binary=$1
page=$2

lint=$(groff -man -ww -z "$page" 2>&1) || true
if [[ -n "$lint" ]]; then
  echo "groff finds fault with $page:" >&2
  echo "$lint" >&2
  exit 1
fi

# The options of one --help text: the first word of each line of its
# Options section, split at the commas of "-h,--help".
options_of() {
  awk '/^[A-Za-z].*:$/ { inOptions = ($0 == "Options:"); next }
       inOptions && /^  -/ { print $1 }' | tr ',' '\n' | grep -E '^-'
}

subcommands_of() {
  awk '/^[A-Za-z].*:$/ { inSubcommands = ($0 == "Subcommands:"); next }
       inSubcommands && /^  [a-z]/ { print $1 }'
}

# The page's source as plain words: \- as -, no font changes.
plain_page=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' "$page")

# The lines of the section headed exactly TITLE, up to the next heading of
# the same or a higher level.
section() {
  printf '%s\n' "$plain_page" | awk -v title="$1" '
    /^\.S[HS] / {
      level = substr($0, 2, 2); heading = substr($0, 5); gsub(/"/, "", heading)
      if (inside && (level == "SH" || level == insideLevel)) inside = 0
      if (heading == title) { inside = 1; insideLevel = level; found = 1 }
      next
    }
    inside { print }
    END { if (!found) exit 1 }'
}

missing=0
check() {
  local title=$1 help=$2 text option
  if ! text=$(section "$title"); then
    echo "$page has no section \"$title\"" >&2
    missing=1
    return
  fi
  while read -r option; do
    if ! grep -Eq -- "(^|[^-a-z0-9])${option}([^-a-z0-9]|\$)" <<<"$text"; then
      echo "$page: section \"$title\" does not describe $option" >&2
      missing=1
    fi
  done < <(options_of <<<"$help")
}

help=$("$binary" --help)
check OPTIONS "$help"
while read -r subcommand; do
  check "korvalen $subcommand" "$("$binary" "$subcommand" --help)"
done < <(subcommands_of <<<"$help")
exit $missing
