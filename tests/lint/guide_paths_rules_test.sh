#!/usr/bin/env bash
# scripts/check-guide-paths on small trees: it passes a guide that names what the tree holds
# and names what is wrong in each broken one.
#   guide_paths_rules_test.sh CHECKER
set -uo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tracked tree of two folders and a root file, and an untracked build output.
tree=$work/tree
mkdir -p "$tree/core" "$tree/app/sub" "$tree/out"
touch "$tree/core/mass.cpp" "$tree/core/mass.h" "$tree/app/sub/main.cpp" "$tree/Makefile" \
    "$tree/out/gravity"
printf 'out/\n' >"$tree/.gitignore"
git -C "$tree" init -q
git -C "$tree" add -A
fence='```'

# name | guide text after the two folder lines | what the checker must say ("" = it passes)
cases=(
    "files, folders and a pattern|\`core/mass.cpp\` \`app/sub/\` \`app/sub\` \`core/mass*\` \`Makefile\`|"
    "an include spelling|\`\"core/mass.h\"\`|"
    "a missing include|\`\"core/gone.h\"\`|\`core/gone.h\` is not in the tree"
    "commands, names and placeholders are no paths|\`make test JOBS=4\` \`xvfb-run out/gravity\` \`GravityWindow::MsgProc\` \`-ffp-contract=off\` \`tests/<folder>/\` \`https://example.org/x.cpp\`|"
    "a fenced block is not read|$fence
out/gravity core/gone.cpp
$fence|"
    "a missing file|\`core/gone.cpp\`|\`core/gone.cpp\` is not in the tree"
    "a missing folder|\`nowhere/\`|\`nowhere/\` is not in the tree"
    "a bare file name is a path from the root|\`mass.cpp\`|\`mass.cpp\` is not in the tree"
    "build output is not in the tree|\`out/gravity\`|\`out/gravity\` is not in the tree"
    "a pattern matching nothing|\`core/fast_*\`|\`core/fast_\\*\` matches no file"
)

failures=0
run() { # name, guide text, expected
    local name=$1 text=$2 expected=$3 output status
    printf '%s\n' "$text" >"$tree/guide.md"
    git -C "$tree" add guide.md
    output=$("$checker" "$tree" guide.md 2>&1)
    status=$?
    if [[ -z $expected ]]; then
        if ((status != 0)); then
            echo "FAIL $name: expected to pass, got $status: $output"
            failures=$((failures + 1))
        fi
    elif ((status != 1)) || ! grep -q -- "$expected" <<<"$output"; then
        echo "FAIL $name: expected status 1 and /$expected/, got $status: $output"
        failures=$((failures + 1))
    fi
}
for c in "${cases[@]}"; do
    IFS='|' read -r -d '' name text expected <<<"$c" || true
    expected=${expected%$'\n'}
    run "$name" "\`core/\` the model"$'\n'"\`app/\` the window"$'\n'"$text" "$expected"
done
# Every top-level folder needs its line.
run "a folder without a line" "\`core/\` the model" "the folder \`app/\` has no line"
echo "$((${#cases[@]} + 1)) guides checked, $failures failed"
((failures == 0))
