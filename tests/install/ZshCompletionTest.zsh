#!/usr/bin/env zsh
# The zsh completion of torv: what it hands to _arguments for a run and for
# apply, with _arguments and _alternative standing in for zsh's own.
# Usage: ZshCompletionTest.zsh COMPLETION_FILE
_arguments() { print -rl -- "$@" }
_alternative() { print -rl -- "$@" }
completion=$1
failed=0

# The specifications offered after the words given.
specs() {
    local -a words=("$@")
    source $completion
}

# expect WORDS... -- LINE...: each LINE is one of the specifications; a LINE
# starting with ! is none.
expect() {
    local -a words
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    local got=$(specs $words)
    local line
    for line in "$@"; do
        if [[ $line == !* ]]; then
            [[ ${(f)got} != *${line#!}* ]] && continue
            print -r -- "«$words» offers ${line#!}"
        else
            (( ${${(f)got}[(Ie)$line]} )) && continue
            print -r -- "«$words» lacks «$line» in:"$'\n'"$got"
        fi
        failed=1
    done
}

expect torv iris.txt '' -- \
    '--target=[the target variable, COLS]:target: ' \
    '--out=[the folder of the result files]:folder:_files -/' \
    '--test=[evaluate the model on this table]:file:_files' \
    '--inverse[the inverse model]' \
    '--help[print the help]' \
    ':table or command:_torv_first' \
    '!--predictions'
expect torv apply model.json '' -- \
    '--predictions=[write one CSV line per row]:file:_files' \
    '--header[the first line holds column names]' \
    '--report=[write the evaluation as JSON]:file:_files' \
    ':model:_files' \
    '!--target' '!--version'
exit $failed
