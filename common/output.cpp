// output_file's own steps, the same on every system; the steps each system
// takes its own way are in output_system.hpp.
#include "common/output.hpp"

#include <cerrno>

#include "common/output_system.hpp"
#include "common/report.hpp"

namespace quibbet {

output_file::~output_file() { discard(); }

void output_file::discard() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (!temp_.empty()) sys::remove_temp(temp_);
    temp_.cut(0);
}

message output_file::open(const char* name, links how, bool binary) {
    discard();
    sys::kind k = sys::kind::none;
    sys::earlier keep;
    if (const int err = sys::look(name, how == links::follow, target_, k, keep); err != 0) return reason(err);
    exists_ = k == sys::kind::regular;
    if (k == sys::kind::other) {
        way_ = way::straight;
        out_ = std::fopen(name, "w");
        return out_ ? message() : message(reason(errno));
    }
    // ".NAME.XXXXXX" beside the target: the name cut so that the whole
    // stays a name the folder takes.
    const std::size_t at = target_.name_start(sys::separators);
    std::size_t len = target_.size() - at;
    if (len > sys::name_max - 8) len = sys::name_max - 8;
    path prefix;
    int fd = -1;
    if (prefix.assign(target_.c_str(), at) && prefix.append(".") && prefix.append(target_.c_str() + at, len) &&
        prefix.append("."))
        fd = sys::make_temp(prefix, temp_);
    else
        errno = ENAMETOOLONG;
    if (fd < 0) {
        const int err = errno;
        temp_.cut(0);
        if (exists_ && sys::refused(err)) return open_in_place(binary);
        return message("cannot create a new file in its folder: ") << reason(err);
    }
    if (const int err = sys::keep(fd, keep, exists_); err != 0) {
        sys::close_fd(fd);
        discard();
        // An owner the new file cannot be given: the file keeps its own.
        if (err == EPERM && exists_) return open_in_place(binary);
        return reason(err);
    }
    out_ = sys::stream_of(fd, binary);
    if (!out_) {
        const int err = errno;
        sys::close_fd(fd);
        discard();
        return reason(err);
    }
    way_ = way::replace;
    return {};
}

message output_file::open_in_place(bool binary) {
    const int fd = sys::open_in_place(target_, !binary);
    if (fd < 0) return reason(errno);
    out_ = sys::stream_of(fd, binary);
    if (!out_) {
        const int err = errno;
        sys::close_fd(fd);
        return reason(err);
    }
    way_ = way::in_place;
    return {};
}

message output_file::commit() {
    if (!out_) return reason(EBADF);
    int err = finish(out_);
    if (err == 0 && way_ == way::in_place) {
        // The new content may be shorter than the old: cut what is left.
        const long size = std::ftell(out_);
        err = size < 0 ? errno : sys::cut_to(sys::descriptor_of(out_), size);
    }
    if (err == 0 && way_ != way::straight) err = sys::sync_data(sys::descriptor_of(out_));
    errno = 0;
    if (std::fclose(out_) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    out_ = nullptr;
    if (err == 0 && way_ == way::replace) {
        err = sys::move_onto(temp_, target_);
        if (err == 0)
            temp_.cut(0);
        else if (exists_ && sys::refused(err)) {
            const message what = copy_in_place();
            discard();
            return what;
        }
    }
    if (err != 0) {
        discard();
        return reason(err);
    }
    return {};
}

// The complete new file could not take the name: its bytes go into the
// earlier file itself.
message output_file::copy_in_place() {
    const int from = sys::open_to_read(temp_);
    if (from < 0) return reason(errno);
    const int to = sys::open_in_place(target_, false);
    if (to < 0) {
        const int err = errno;
        sys::close_fd(from);
        return reason(err);
    }
    char buf[1 << 14];
    long long size = 0;
    int err = 0;
    for (;;) {
        const long long got = sys::read_some(from, buf, sizeof buf);
        if (got < 0) err = errno;
        if (got <= 0) break;
        if ((err = sys::write_all(to, buf, static_cast<std::size_t>(got))) != 0) break;
        size += got;
    }
    if (err == 0) err = sys::cut_to(to, size);
    if (err == 0) err = sys::sync_data(to);
    if (const int closed = sys::close_fd(to); closed != 0 && err == 0) err = closed;
    sys::close_fd(from);
    return err == 0 ? message() : message(reason(err));
}

void start(writes what) {
    sys::note_standard_streams();
    sys::ignore_signals(what == writes::named_files);
}

}  // namespace quibbet
