# Sourced by each hostile solver: the right list comes from the project's
# own fast solver (QUIBBET_FAST); what each process a solver starts is
# noted in HOSTILE_STATE/pids, so that a test can tell whether any is left.
set -u
# note PID: a line of its id and its start time (field 22 of /proc/PID/stat):
# the id alone may be another process's by the time the test looks.
note() {
    local stat
    stat=$(cat "/proc/$1/stat") && stat=${stat##*) } && read -r -a stat <<<"$stat" &&
        echo "$1 ${stat[19]}" >>"$HOSTILE_STATE/pids"
}
solve() { "$QUIBBET_FAST"; }
# burn TENTHS: spends that many tenths of a second of processor time of
# this shell's own.
burn() {
    local stat start ticks
    read -r -a stat </proc/$$/stat
    start=$((stat[13] + stat[14]))
    ticks=$(getconf CLK_TCK)
    while read -r -a stat </proc/$$/stat && ((stat[13] + stat[14] - start < ticks * $1 / 10)); do :; done
}
