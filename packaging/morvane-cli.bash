# Bash completion for morvane-cli: its commands, each command's options and the
# values an option takes, all read from the installed program's own help when
# Tab is pressed, so that they are always the ones this program offers.
#   morvane-cli --help           lists the commands under "Commands:"
#   morvane-cli COMMAND --help   gives the usage line, with "--option a|b|c"
#                                for an option's values, and the options

# The program the command line names, or the one on the path.
_morvane_cli_program() {
    local program=${COMP_WORDS[0]}
    # The word as typed: a "~/" in it is still a literal tilde.
    # shellcheck disable=SC2088
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    command -v "$program" 2>/dev/null || command -v morvane-cli
}

_morvane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev="" program help
    ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--encoding=u" arrives as three words: --encoding, =, u.
    if [[ $cur == "=" ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 1]} cur=""
    elif [[ $prev == "=" ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()
    program=$(_morvane_cli_program) || return 0

    local commands
    commands=$("$program" --help 2>/dev/null |
        awk '/^Commands:$/ { listed = 1; next } listed && /^$/ { exit } listed && $1 == "morvane-cli" { print $2 }')
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return 0
    fi
    local command=${COMP_WORDS[1]}
    if [[ $command == help ]]; then
        ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return 0
    fi
    help=$("$program" "$command" --help 2>/dev/null) || return 0

    # An option's values, where the usage line lists them as "--option a|b|c".
    if [[ $prev == -* ]]; then
        local values
        values=$(sed -n '1s/^Usage: //p' <<<"$help" | grep -oE -- "$prev [^] ]+" | head -n 1 | cut -d' ' -f2 | tr '|' ' ')
        if [[ -n $values ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
            return 0
        fi
    fi
    if [[ $cur == -* ]]; then
        # The option lines after "Options:": "  -o, --output FILE  ..." and "      --raw  ...".
        local options
        options=$(sed -n '/^Options:$/,$p' <<<"$help" | grep -E '^ {2,8}-' | sed -E 's/^ +//; s/  .*//; s/,/ /g' |
            tr ' ' '\n' | grep -E '^-')
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi
    # Anything else is a file: an input, or the output after -o.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
}
complete -F _morvane_cli morvane-cli
