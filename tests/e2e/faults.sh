#!/usr/bin/env bash
# End-to-end tests, group "faults": the file system, resource limits and
# signals, one table of cases. Each case runs in a fresh folder: its setup,
# then the program under its wrapper; a case that must fail must leave the
# folder exactly as the setup left it (earlier files byte for byte, their
# modes and owners, no file left over), and a check, where a row has one,
# must hold afterwards.
# Run through CTest, which passes the programs' paths (see lib.sh).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Setups. Each runs in the fresh case folder; one that cannot make its case
# here sets skip to the reason.
small() { printf '1 1 1 5' >7.in; printf earlier >7.out; }
small_new() { printf '1 1 1 5' >7.in; }
# 5000 positions: a 10000-byte list, past a 3000-byte file-size limit.
wide() { { echo 5000 1 5000; seq 5000; } >7.in; printf earlier >7.out; }
# 99999 positions: a list of 200 KB, more than a pipe holds.
widest() { { echo 99999 1 1; seq 99999; } >7.in; }
brute_3() { { echo 100000 3 1; seq 300000; } >1.in; }
brute_six() { printf '6 3 6\n1 1 1 1 1 1\n1 1 1 1 1 1\n1 1 1 1 1 1\n' >1.in; }
gen_earlier() { printf earlier >3.in; }
full_7out() { small_new; ln -s /dev/full 7.out; }
full_3in() { ln -s /dev/full 3.in; }
brute_one() { printf '1 3 1 5 5 5' >1.in; }
out_folder() { small_new; mkdir 7.out; }
gen_folder() { mkdir 3.in; }
in_folder() { mkdir 7.in; printf earlier >7.out; }
brute_in_folder() { mkdir 1.in; }
unreadable() { small; chmod 000 7.in; }
brute_unreadable() { printf '1 3 1 5' >1.in; chmod 000 1.in; }
# The case folder is the other user's to write, but for the rows below.
shut() { small_new; chmod 555 .; }
gen_shut() { chmod 555 .; }
shut_earlier() { small; chmod 555 .; }
gen_shut_earlier() { gen_earlier; chmod 555 .; }
shut_own() { small; chown 65534:65534 7.out; chmod 555 .; }
protected() { small; chown 65534:65534 7.out; chmod 444 7.out; }
gen_protected() { gen_earlier; chown 65534:65534 3.in; chmod 444 3.in; }
roots() { small; chmod 644 7.out; }
roots_open() { small; chmod 666 7.out; }
sticky() { small; chmod 666 7.out; chmod 1777 .; }
# The other end of a named pipe: a process that waits for the program to
# open it, however long that takes, and is ended after the run, should the
# program never open it (a fault) or go while it still holds it.
other_end() { "$@" & bg="$! $(started $!)"; }
pipe_short() {
    mkfifo 7.in; printf earlier >7.out
    other_end sh -c 'printf "3 2 1\n1 2 3\n4 5" >7.in'
}
brute_pipe_short() { mkfifo 1.in; other_end sh -c 'printf "3 2 1\n1 2 3\n" >1.in'; }
# Part of a file, then the pipe held open until the row ends it.
pipe_open() {
    mkfifo 7.in; printf earlier >7.out
    other_end sh -c 'exec >7.in; printf "3 1 1\n1"; exec sleep infinity'
}
mode_604() { small; chmod 604 7.out; }
mode_1604() { small; chmod 1604 7.out; }
owned_other() { small; chown 65534:65534 7.out; chmod 640 7.out; }
gen_mode_600() { gen_earlier; chmod 600 3.in; }
link_elsewhere() { small; mkdir elsewhere; mv 7.out elsewhere/list; ln -s elsewhere/list 7.out; }
link_nothing() { small_new; ln -s list 7.out; }
wide_link_nothing() { wide; rm 7.out; ln -s list 7.out; }
link_null() { small_new; ln -s /dev/null 7.out; }
link_input() { wide; rm 7.out; ln -s 7.in 7.out; }
hard_link_input() { wide; rm 7.out; ln 7.in 7.out; }
fifo_out() { small_new; mkfifo 7.out; other_end sh -c 'exec cat 7.out >list'; }
fifo_out_short() { widest; mkfifo 7.out; other_end sh -c 'exec head -c 3 7.out >/dev/null'; }
link_stdout() {
    small_new; ln -s /dev/stdout 7.out; touch "$work/out"
    ino=$(stat -c %i "$work/out")
}
long_name=$(printf 'n%.0s' $(seq 250))
link_long_name() { small; mv 7.out "$long_name"; ln -s "$long_name" 7.out; ino=$(stat -c %i "$long_name"); }
# A folder below the case folder whose absolute name is longer than
# PATH_MAX (4096); the case runs there.
deep() {
    local part k
    part=$(printf 'd%.0s' $(seq 200))
    for k in $(seq 22); do mkdir "$part" && cd "$part" || return; done
    small; mv 7.out list; ln -s list 7.out
}
deep_wide() { deep; wide; rm 7.out; ln -s list 7.out; }
# 7.out a link to a name of 4095 bytes, the longest a link holds and a
# call takes (PATH_MAX less its NUL): 20 folders of 200 bytes, then a file
# of 75. A temporary name beside it would be longer, so the file is
# written in place.
longest_target=""
link_longest() {
    local part k
    part=$(printf 'd%.0s' $(seq 200))
    longest_target=""
    for k in $(seq 20); do longest_target+=$part/; mkdir "$longest_target" || return; done
    longest_target+=$(printf 'f%.0s' $(seq 75))
    small
    mv 7.out "$longest_target"
    ln -s "$longest_target" 7.out
}
bind_mounted() {
    small
    printf earlier >shown
    if mount --bind shown 7.out 2>/dev/null; then bg=unmount; else skip="no bind mounts here"; fi
}
# 7.out a mount point of a file on a file system with room for less than
# the list: written in place, and the room runs out part-way through.
full_mounted() {
    wide
    mkdir room
    if ! mount -t tmpfs -o size=16k tmpfs room 2>/dev/null; then skip="no tmpfs mounts here"; return; fi
    unmount_also=room
    printf earlier >room/list
    head -c 8192 /dev/zero >room/fill  # one page of four left
    if mount --bind room/list 7.out 2>/dev/null; then bg=unmount; else skip="no bind mounts here"; fi
    changes=1  # in place, what was written before the room ran out stays
}
# 7.out in a folder the user may not write, a link into one the user may.
link_from_shut() {
    small_new; mkdir open; chmod 777 open; printf earlier >open/list; chown 65534 open/list
    ln -s open/list 7.out; chmod 555 .
}

# Checks, run in the case folder after the program.
only_7out() { [[ $(ls -A) == $'7.in\n7.out' && $(cat 7.out) == '1 ' ]]; }
kept_604() { only_7out && [[ $(stat -c %a 7.out) == 604 ]]; }
kept_1604() { only_7out && [[ $(stat -c %a 7.out) == 1604 ]]; }
kept_owner() { only_7out && [[ $(stat -c %u:%g:%a 7.out) == 65534:65534:640 ]]; }
umask_640() { only_7out && [[ $(stat -c %a 7.out) == 640 ]]; }
gen_kept_600() { [[ $(ls -A) == 3.in && $(stat -c %a 3.in) == 600 && $(wc -l <3.in) == 11 ]]; }
gen_eleven() { [[ $(wc -l <3.in) == 11 ]]; }
in_place_roots() { only_7out && [[ $(stat -c %u:%a 7.out) == 0:666 ]]; }
in_place_own() { only_7out && [[ $(stat -c %u 7.out) == 65534 ]]; }
via_elsewhere() { [[ -L 7.out && $(readlink 7.out) == elsewhere/list && $(cat elsewhere/list) == '1 ' && $(ls -A elsewhere) == list ]]; }
via_nothing() { [[ -L 7.out && $(readlink 7.out) == list && $(cat list) == '1 ' && $(ls -A) == $'7.in\n7.out\nlist' ]]; }
via_null() { [[ -L 7.out && $(ls -A) == $'7.in\n7.out' ]]; }
via_fifo() { [[ -p 7.out && $(cat list) == '1 ' ]]; }
# Standard output is a file here: written into, not replaced (same inode).
via_stdout() { [[ -L 7.out && $(stat -c %i "$work/out") == "$ino" ]]; }
# Replaced (a new inode), not written in place.
via_long_name() { [[ -L 7.out && $(cat "$long_name") == '1 ' && $(ls -A | wc -l) == 3 && $(stat -c %i "$long_name") != "$ino" ]]; }
via_deep() { [[ -L 7.out && $(cat list) == '1 ' && $(ls -A) == $'7.in\n7.out\nlist' ]]; }
via_longest() {
    [[ ${#longest_target} == 4095 && $(readlink 7.out) == "$longest_target" && $(cat "$longest_target") == '1 ' &&
        $(ls -A "$(dirname "$longest_target")") == "$(basename "$longest_target")" ]]
}
via_mount() { [[ $(cat 7.out) == '1 ' && $(cat shown) == '1 ' && $(ls -A) == $'7.in\n7.out\nshown' ]]; }
via_shut() { [[ $(cat open/list) == '1 ' && $(ls -A open) == list && $(stat -c %u open/list) == 65534 ]]; }
widest_tail() { [[ $(tail -c 4 7.out) == '0 1 ' ]]; }
# The syncs and renames traced, in order.
traced_calls() { grep -oE '^[0-9]+ +(fsync|rename)\(' "$work/trace" | awk '{print $2}' | tr -d '(\n'; }
# Data synced, then renamed, then the folder synced, in this order.
synced_in_order() { only_7out && [[ $(traced_calls) == fsyncrenamefsync ]]; }
# Written in place: the file synced, and nothing renamed.
in_place_synced() { in_place_own && [[ $(traced_calls) == fsync ]]; }
traced() { strace -f -qq -o "$work/trace" -e trace=fsync,rename "${traced_env[@]}" "$@"; }
as_other_traced() { traced "${other_user[@]}" "$@"; }

# fault NAME PROGRAM SETUP WRAPPER STATUS STDERR STDOUT CHECK
# SETUP and CHECK name the functions above ('-': none); WRAPPER is the
# words put before the program ('-': none); STDERR and STDOUT are the
# exact texts, where '*' stands for any text.
declare -a rows=()
fault() { rows+=("$(printf '%s\x1f' "$@")"); }

fault "fast: output on a full device" quibbet full_7out - 1 "quibbet: 7.out: No space left on device" "" -
fault "gen: output on a full device" quibbet_gen full_3in - 1 "quibbet_gen: 3.in: No space left on device" "" -
fault "brute: standard output on a full device" quibbet_brute brute_one to_full 1 "quibbet_brute: standard output: No space left on device" "" -
fault "fast: output name is a folder" quibbet out_folder - 1 "quibbet: 7.out: Is a directory" "" -
fault "gen: output name is a folder" quibbet_gen gen_folder - 1 "quibbet_gen: 3.in: Is a directory" "" -
fault "fast: input is a folder" quibbet in_folder - 1 "quibbet: 7.in: Is a directory" "" -
fault "brute: input is a folder" quibbet_brute brute_in_folder - 1 "quibbet_brute: 1.in: Is a directory" "" -
fault "fast: input not readable" quibbet unreadable as_other 1 "quibbet: 7.in: Permission denied" "" -
fault "brute: input not readable" quibbet_brute brute_unreadable as_other 1 "quibbet_brute: 1.in: Permission denied" "" -
fault "fast: folder allows no new file" quibbet shut as_other 1 "quibbet: 7.out: cannot create a new file in its folder: Permission denied" "" -
fault "gen: folder allows no new file" quibbet_gen gen_shut as_other 1 "quibbet_gen: 3.in: cannot create a new file in its folder: Permission denied" "" -
fault "fast: 7.out the user may not write" quibbet shut_earlier as_other 1 "quibbet: 7.out: Permission denied" "" -
fault "gen: 3.in the user may not write" quibbet_gen gen_shut_earlier as_other 1 "quibbet_gen: 3.in: Permission denied" "" -
fault "fast: the user's own 7.out, read-only" quibbet protected as_other 1 "quibbet: 7.out: Permission denied" "" -
fault "gen: the user's own 3.in, read-only" quibbet_gen gen_protected as_other 1 "quibbet_gen: 3.in: Permission denied" "" -
fault "fast: another user's 7.out, not writable" quibbet roots as_other 1 "quibbet: 7.out: Permission denied" "" -
fault "fast: write fails part-way" quibbet wide "fsize 3000" 1 "quibbet: 7.out: File too large" "" -
fault "gen: write fails part-way" quibbet_gen gen_earlier "fsize 300" 1 "quibbet_gen: 3.in: File too large" "" -
fault "fast: 7.out a link to 7.in, write fails part-way" quibbet link_input "fsize 3000" 1 "quibbet: 7.out: File too large" "" -
fault "fast: 7.out a hard link of 7.in, write fails part-way" quibbet hard_link_input "fsize 3000" 1 "quibbet: 7.out: File too large" "" -
fault "fast: 7.out a link to nothing, write fails part-way" quibbet wide_link_nothing "fsize 3000" 1 "quibbet: 7.out: File too large" "" -
fault "fast: a link in a deep folder, write fails part-way" quibbet deep_wide "fsize 3000" 1 "quibbet: 7.out: File too large" "" -
fault "fast: the look at 7.out fails" quibbet small "inject @7.out newfstatat:error=EIO:when=1 --" 1 "quibbet: 7.out: Input/output error" "" -
fault "fast: sync fails" quibbet small "inject fsync:error=EIO:when=1 --" 1 "quibbet: 7.out: Input/output error" "" -
fault "fast: sync not supported" quibbet small "inject fsync:error=EINVAL --" 0 "" "" only_7out
fault "fast: pipe closed early" quibbet pipe_short - 1 "quibbet: 7.in: input ends in turn 2 of 2 after 2 of 3 scores" "" -
fault "brute: pipe closed early" quibbet_brute brute_pipe_short - 1 "quibbet_brute: 1.in: input ends in turn 2 of 3 after 0 of 3 scores" "" -
fault "fast: interrupted while it reads" quibbet pipe_open interrupted 130 "" "" -
fault "fast: interrupted while it writes" quibbet small "sig_while_writing INT" 130 "" "" -
fault "fast: terminated while it writes" quibbet small "sig_while_writing TERM" 143 "" "" -
fault "fast: hung up while it writes" quibbet small "sig_while_writing HUP" 129 "" "" -
fault "gen: quit while it writes" quibbet_gen gen_earlier "sig_while_writing QUIT" 131 "" "" -
fault "fast: an ignored SIGINT stays ignored" quibbet small int_ignored_while_writing 0 "" "" only_7out
fault "fast: 7.out a named pipe closed early" quibbet fifo_out_short - 1 "quibbet: 7.out: Broken pipe" "" -
fault "brute: closed pipe ends it by SIGPIPE" quibbet_brute brute_3 closed_pipe 141 "" "" -
fault "brute: closed pipe with SIGPIPE ignored" quibbet_brute brute_3 closed_pipe_ignored 1 "quibbet_brute: standard output: Broken pipe" "" -
fault "fast: replaces an earlier 7.out" quibbet small - 0 "" "" only_7out
fault "fast: synced, renamed, folder synced" quibbet small traced 0 "" "" synced_in_order
fault "fast: replaces 7.out, keeps its mode" quibbet mode_604 - 0 "" "" kept_604
fault "fast: replaces 7.out, keeps its special bits" quibbet mode_1604 - 0 "" "" kept_1604
fault "fast: replaces 7.out, keeps another user's ownership" quibbet owned_other - 0 "" "" kept_owner
fault "fast: a new 7.out as the umask says" quibbet small_new "mask 027" 0 "" "" umask_640
fault "gen: replaces 3.in, keeps its mode" quibbet_gen gen_mode_600 - 0 "" "" gen_kept_600
# The mode set on the new file fails: the earlier file stays. A call
# that failed before and was made good (faccessat2 missing, as on kernels
# before 5.8, where the C library falls back) leaves errno set: no error
# for all that.
fault "fast: replaces 7.out, its mode cannot be set" quibbet mode_604 "inject fchmod:error=EIO:when=1 --" 1 "quibbet: 7.out: Input/output error" "" -
fault "gen: replaces 3.in, its mode cannot be set" quibbet_gen gen_mode_600 "inject fchmod:error=EIO:when=1 --" 1 "quibbet_gen: 3.in: Input/output error" "" -
fault "fast: replaces 7.out, keeps its mode, errno set before" quibbet mode_604 "inject faccessat2:error=ENOSYS --" 0 "" "" kept_604
fault "gen: replaces 3.in, keeps its mode, errno set before" quibbet_gen gen_mode_600 "inject faccessat2:error=ENOSYS --" 0 "" "" gen_kept_600
fault "fast: another user's writable 7.out, in place" quibbet roots_open as_other 0 "" "" in_place_roots
fault "fast: another user's 7.out in a sticky folder, in place" quibbet sticky as_other 0 "" "" in_place_roots
fault "fast: own 7.out in a folder that allows no new file, in place" quibbet shut_own as_other 0 "" "" in_place_own
fault "fast: in place, the file synced" quibbet shut_own as_other_traced 0 "" "" in_place_synced
fault "fast: 7.out a mount point, in place" quibbet bind_mounted - 0 "" "" via_mount
fault "fast: 7.out a mount point, the room runs out part-way" quibbet full_mounted - 1 "quibbet: 7.out: No space left on device" "" -
fault "fast: 7.out a link to a file elsewhere" quibbet link_elsewhere - 0 "" "" via_elsewhere
fault "fast: 7.out a link to nothing yet" quibbet link_nothing - 0 "" "" via_nothing
fault "fast: 7.out a link to /dev/null" quibbet link_null - 0 "" "" via_null
fault "fast: 7.out a link to a 250-character name" quibbet link_long_name - 0 "" "" via_long_name
fault "fast: 7.out a link in a deep folder" quibbet deep - 0 "" "" via_deep
fault "fast: 7.out a link to a 4095-byte name" quibbet link_longest - 0 "" "" via_longest
fault "fast: 7.out a link from a shut folder into an open one" quibbet link_from_shut as_other 0 "" "" via_shut
fault "fast: 7.out a named pipe" quibbet fifo_out - 0 "" "" via_fifo
fault "fast: 7.out a link to /dev/stdout, a file" quibbet link_stdout - 0 "" "1 " via_stdout
fault "brute: 100000 positions" quibbet_brute brute_3 - 0 "" "0 0 0 *0 3 " -
fault "brute: six positions on a 256 KiB stack" quibbet_brute brute_six "stack 256" 0 "" "3 3 3 3 3 3 " -
fault "brute: 100000 positions on a 256 KiB stack" quibbet_brute brute_3 "stack 256" 0 "" "0 0 0 *0 3 " -
fault "fast: 99999 positions on a 256 KiB stack" quibbet widest "stack 256" 0 "" "" widest_tail
fault "gen: on a 256 KiB stack" quibbet_gen - "stack 256" 0 "" "" gen_eleven

# What runs on Windows as well: the rest needs /dev/full, named pipes,
# permissions, setpriv, resource limits, POSIX signals, links, mounts or
# system call tracing.
on_windows=("fast: output name is a folder" "gen: output name is a folder" "fast: input is a folder"
            "brute: input is a folder" "fast: replaces an earlier 7.out" "brute: 100000 positions"
            "fast: write fails part-way")
# What needs root: other users' files, a mount.
as_root=("fast: replaces 7.out, keeps another user's ownership" "fast: another user's writable 7.out, in place"
         "fast: another user's 7.out in a sticky folder, in place" "fast: 7.out a mount point, in place"
         "fast: 7.out a mount point, the room runs out part-way"
         "fast: own 7.out in a folder that allows no new file, in place" "fast: in place, the file synced"
         "fast: the user's own 7.out, read-only"
         "gen: the user's own 3.in, read-only" "fast: 7.out a link from a shut folder into an open one")

listed() {  # NAME LIST...: NAME is one of LIST
    local name=$1 x
    for x in "${@:2}"; do [[ $x == "$name" ]] && return 0; done
    return 1
}

for k in "${!rows[@]}"; do
    in_shard "$k" || continue
    IFS=$'\x1f' read -r name program setup wrap want_status want_err want_out check <<<"${rows[k]}"
    [[ $wrap == - ]] && wrap=""
    if [[ -n $windows ]] && ! listed "$name" "${on_windows[@]}"; then
        echo "skipped on Windows: $name"
        continue
    fi
    if [[ $(id -u) != 0 ]] && listed "$name" "${as_root[@]}"; then
        echo "skipped: $name (needs root)"
        continue
    fi
    if [[ $wrap == *inject* || $wrap == *sig_while* || $wrap == *ignored_while* || $wrap == *traced ]] &&
        ! command -v strace >/dev/null; then
        echo "skipped: $name (needs strace)"
        continue
    fi
    if [[ $wrap == as_other* && $(id -u) == 0 ]] &&
        ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "${path[$program]}"; then
        echo "skipped: $name (user 65534 cannot run ${path[$program]})"
        continue
    fi
    # Under wine a failed write gives the Windows runtime's reason.
    [[ -n $windows && $wrap == fsize* ]] && want_err="${want_err%: *}: *"
    fresh
    [[ $wrap == as_other* ]] && chmod 755 "$work" && chmod 777 .
    bg="" skip="" changes="" unmount_also=""
    [[ $setup != - ]] && "$setup"
    if [[ -n $skip ]]; then
        echo "skipped: $name ($skip)"
        [[ -n $unmount_also ]] && umount "$unmount_also"
        continue
    fi
    before=$(snapshot)
    # shellcheck disable=SC2086
    run "$program" $wrap
    # shellcheck disable=SC2086
    [[ -n $bg && $bg != unmount ]] && signal TERM $bg
    wait
    expect "$name" "$want_status" "$want_err" "$want_out"
    if [[ $want_status != 0 && -z $changes && $(snapshot) != "$before" ]]; then
        bad "$name" "the folder changed: $(diff <(echo "$before") <(snapshot) | tr '\n' ' ')"
    fi
    if [[ $check != - ]]; then
        "$check" && ok || bad "$name" "check failed: $check"
    fi
    [[ $bg == unmount ]] && umount 7.out
    [[ -n $unmount_also ]] && umount "$unmount_also"
done

finish faults
