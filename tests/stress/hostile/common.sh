# Sourced by each hostile solver: the right list comes from the project's
# own fast solver (QUIBBET_FAST); what each process a solver starts is
# noted in HOSTILE_STATE/pids, so that a test can tell whether any is left.
set -u
note() { echo "$1" >>"$HOSTILE_STATE/pids"; }
solve() { "$QUIBBET_FAST"; }
