#!/usr/bin/env bash
# scripts/check-guide-paths on small trees: it passes a map and docs that name what the tree
# holds and link to what is in it, and names what is wrong in each broken one.
#   guide_paths_rules_test.sh CHECKER
set -uo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tracked tree of two folders and a root file, and an untracked build output.
tree=$work/tree
mkdir -p "$tree/core" "$tree/app/sub" "$tree/out"
touch "$tree/core/mass.cpp" "$tree/core/mass.h" "$tree/app/sub/main.cpp" "$tree/Makefile" \
    "$tree/out/gravity" "$tree/app/shot.png"
printf 'out/\n' >"$tree/.gitignore"
fence='```'
# A doc that links point at: punctuation in a heading, a repeated heading, a fenced "#" line.
printf '%s\n' "# Other" "## Gauss-Radau's state" "### Recordings (\`--video\`, File › Record Video...)" \
    "## Notes" "## Notes" "$fence" "# not a heading" "$fence" >"$tree/app/sub/other.md"
git -C "$tree" init -q
git -C "$tree" add -A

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
    "the map's links are checked too|[a](app/sub/other.md#notes) [b](gone.md)|the link (gone.md) leads to gone.md, which is not in the tree"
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

# Docs beside the map: app/notes.md, headed "# The notes", given as a pathspec with
# app/sub/other.md above.
# name | the doc's text after its heading | what the checker must say ("" = it passes)
doc_cases=(
    "links, pictures and headings that are there|[m](sub/main.cpp) [s](sub/) [t](sub) ![p](shot.png) [![p](shot.png)](shot.png) [h](sub/other.md#gauss-radaus-state) [r](sub/other.md#recordings---video-file--record-video) [n](sub/other.md#notes-1) [self](#the-notes) [root](/core/mass.h) [up](../Makefile) [web](https://example.org/gone.md) [mail](mailto:a@example.org)|"
    "names a doc uses that are no paths of the tree|\`huge.bmp\` \`~/.config/gravity/gravity.ini\` \`\$XDG_STATE_HOME/gravity/x\` \`share/man/man1/\` \`SettingsFileTest.*\` \`BM_Frame/336\` \`out/tests/e2e/\` \`/proc/self/exe\` \`/\`|"
    "a tree path that is not there|\`core/gone.h\`|app/notes.md: \`core/gone.h\` is not in the tree"
    "a tree pattern matching nothing|\`core/fast_*\`|\`core/fast_\\*\` matches no file"
    "a link is taken from the doc's folder, not the root|[m](core/mass.h)|leads to app/core/mass.h, which is not in the tree"
    "a missing picture|![p](gone.png)|the link (gone.png) leads to app/gone.png, which is not in the tree"
    "a link out of the tree|[x](../../x.md)|the link (../../x.md) leads out of the tree"
    "a heading another file lacks|[h](sub/other.md#nowhere)|app/sub/other.md has no heading #nowhere"
    "a heading the doc itself lacks|[h](#gone)|app/notes.md has no heading #gone"
    "a repeated heading is -1 once, not -2|[n](sub/other.md#notes-2)|app/sub/other.md has no heading #notes-2"
    "a fenced line is no heading|[h](sub/other.md#not-a-heading)|has no heading #not-a-heading"
    "links in code spans and fenced blocks are not read|\`[x](gone.md)\`
$fence
[y](gone.md)
$fence|"
)
map_text="\`core/\` the model"$'\n'"\`app/\` the window"
run_doc() { # name, doc text, expected
    local name=$1 text=$2 expected=$3 output status
    printf '%s\n' "$map_text" >"$tree/guide.md"
    printf '# The notes\n\n%s\n' "$text" >"$tree/app/notes.md"
    git -C "$tree" add guide.md app/notes.md
    output=$("$checker" "$tree" guide.md 'app/*.md' 2>&1)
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
for c in "${doc_cases[@]}"; do
    IFS='|' read -r -d '' name text expected <<<"$c" || true
    run_doc "$name" "$text" "${expected%$'\n'}"
done
# A doc the checker is given must be there.
"$checker" "$tree" guide.md 'nowhere/*.md' >/dev/null 2>&1
status=$?
if ((status != 2)); then
    echo "FAIL a pathspec matching no file: expected status 2, got $status"
    failures=$((failures + 1))
fi
echo "$((${#cases[@]} + ${#doc_cases[@]} + 2)) guides checked, $failures failed"
((failures == 0))
