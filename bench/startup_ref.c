/* The start-up reference: a plain C program, dynamically linked to the C
 * library only, that does a solver's file work on a small score file.
 *   startup_ref      reads 7.in and replaces 7.out as quibbet does: a new
 *                    file beside it, written, synced, renamed onto 7.out,
 *                    then the folder synced
 *   startup_ref -    reads 1.in and prints the count list of its first
 *                    three turns, as quibbet_brute does
 * It tries every span of every turn, so it is meant for files of at most
 * 100 positions (status 1 beyond), and it checks nothing a solver checks:
 * it is the least a program of that file work does, against which the
 * solvers' start-up is measured. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fcntl.h>
#include <unistd.h>

enum { most = 100 };

static long long prefix[most + 1];
static int counts[most + 1];

/* Reads one turn of n scores and counts its best span: the greatest
 * total, the longer on equal totals, the one ending first on a further
 * tie; none when every admissible span's total is negative. */
static int turn(FILE* in, int n, int t) {
    int i, lo, hi, l = 0, r = 0;
    long long best = 0;
    for (i = 1; i <= n; ++i) {
        int x;
        if (fscanf(in, "%d", &x) != 1) return 0;
        prefix[i] = prefix[i - 1] + x;
    }
    for (hi = 1; hi <= n; ++hi)
        for (lo = hi - 1; lo >= 0 && hi - lo <= t; --lo) {
            const long long total = prefix[hi] - prefix[lo];
            if (total > best || (total == best && hi - lo > r - l)) {
                best = total;
                l = lo;
                r = hi;
            }
        }
    for (i = l + 1; i <= r; ++i) ++counts[i];
    return 1;
}

static void write_counts(FILE* out, int n) {
    int i;
    for (i = 1; i <= n; ++i) fprintf(out, "%d ", counts[i]);
}

/* Writes the list to a new file beside 7.out and puts it in its place. */
static int replace(int n) {
    char temp[] = ".7.out.XXXXXX";
    FILE* out;
    int fd = mkstemp(temp), folder, ok;
    if (fd < 0) return 0;
    out = fdopen(fd, "w");
    if (!out) {
        close(fd);
        unlink(temp);
        return 0;
    }
    write_counts(out, n);
    ok = fflush(out) == 0 && fsync(fd) == 0;
    ok = fclose(out) == 0 && ok && rename(temp, "7.out") == 0;
    if (!ok) {
        unlink(temp);
        return 0;
    }
    folder = open(".", O_RDONLY | O_DIRECTORY);
    if (folder < 0) return 0;
    ok = fsync(folder) == 0;
    return close(folder) == 0 && ok;
}

int main(int argc, char** argv) {
    const int brute = argc == 2 && strcmp(argv[1], "-") == 0;
    FILE* in = fopen(brute ? "1.in" : "7.in", "r");
    int n, m, t, k;
    if (!in) {
        perror("startup_ref: input");
        return 1;
    }
    if (fscanf(in, "%d %d %d", &n, &m, &t) != 3 || n < 0 || n > most || m < 0 || t < 0) {
        fprintf(stderr, "startup_ref: a header of at most %d positions expected\n", most);
        return 1;
    }
    if (brute) m = 3;
    for (k = 0; k < m && n > 0; ++k)
        if (!turn(in, n, t)) {
            fprintf(stderr, "startup_ref: the file ends early\n");
            return 1;
        }
    fclose(in);
    if (brute) {
        write_counts(stdout, n);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    if (!replace(n)) {
        perror("startup_ref: 7.out");
        return 1;
    }
    return 0;
}
