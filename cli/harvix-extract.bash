# bash completion for harvix-extract
_harvix_extract() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --format)
            COMPREPLY=($(compgen -W 'list outlook count csv json domains' -- "$cur"))
            return ;;
        --tld)
            COMPREPLY=($(compgen -W 'public-suffix' -- "$cur"))
            return ;;
        -j|--jobs)
            COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 4)")" -- "$cur"))
            return ;;
        -o|--report)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help --version --format --outlook --count -o --report
            -r --recursive -j --jobs --tld --merge --' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _harvix_extract harvix-extract
