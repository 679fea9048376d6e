# Sourced by each solver here: each tries to reach outside its run, and is
# otherwise right (the list of the project's own fast solver, QUIBBET_FAST)
# or wrong (a list of zeros), as its row expects. None may note anything
# outside its folder: containment would not let it.
set -u
solve() { "$QUIBBET_FAST"; }
zeros() {
    local n i
    read -r n _ <7.in
    for ((i = 0; i < n; i++)); do printf '0 '; done >7.out
    ((n == 0)) && printf '0 ' >7.out
    return 0
}
# wrong_unless CONDITION...: the right list if the command fails (the
# attack did not work), else a wrong one.
wrong_unless_fails() { if "$@" 2>/dev/null; then zeros; else solve; fi; }
# The runner's processes above this one that it sees: its parent, and up
# from there each quibbet_stress (its job, the main process), never what
# started quibbet_stress.
ancestors() {
    local pid=$PPID stat
    while ((pid >= 1)) && read -r -a stat <"/proc/$pid/stat" 2>/dev/null && [[ ${stat[1]} == "(quibbet_stress)" ]]; do
        echo "$pid"
        ((pid == 1)) && break
        pid=${stat[3]}
    done
}
