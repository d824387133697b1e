#!/usr/bin/env bash
# The bash completion of torv, through bash-completion as an interactive
# shell loads it, in a folder holding a table and a folder.
# Usage: CompletionTest.sh COMPLETION_FILE
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
[[ $(complete -p torv) == "complete -F _torv torv" ]] || { echo "torv has no completion: $(complete -p torv)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch iris.txt && mkdir out

# What a Tab offers for the line, sorted, as one line.
offered() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _torv torv "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

# The line typed, then what it offers.
cases=(
    'torv iris.txt --ta|--target'
    'torv iris.txt --in|--inverse'
    'torv iris.txt --p|'
    'torv iris.txt --ve|--version'
    'torv |apply iris.txt out'
    'torv ap|apply'
    'torv iris.txt ap|'
    'torv iris.txt --out |out'
    'torv iris.txt --out=|out'
    'torv iris.txt --test |iris.txt out'
    'torv iris.txt --target |'
    'torv iris.txt --cv |'
    'torv apply --|--header --help --max-rows --predictions --report'
    'torv apply model.json --predictions |iris.txt out'
)
failed=0
for case in "${cases[@]}"; do
    line=${case%%|*}
    expected=${case#*|}
    got=$(offered "$line")
    if [[ $got != "$expected" ]]; then
        echo "«$line<Tab>» offers «$got», expected «$expected»"
        failed=1
    fi
done
exit $failed
