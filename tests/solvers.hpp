// Runs both solvers' counting on score file text, in process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "brute/solver.hpp"
#include "fast/solver.hpp"
#include "helpers.hpp"

namespace quibbet::testing {

struct outcome {
    std::string error;  // empty on success
    std::string list;   // the count list on success
};

// Memory streams keep the runs off the file system (the fuzz targets call
// these many thousand times a second); where the platform has none
// (Windows), a temporary file serves.
template <class Writer>
std::string drain(Writer&& writer) {
#if defined(_WIN32)
    std::FILE* out = temp_stream();
    writer(out);
    const std::string s = contents(out);
    std::fclose(out);
    return s;
#else
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    writer(out);
    std::fclose(out);
    std::string s(buf, len);
    std::free(buf);
    return s;
#endif
}

inline std::FILE* reader_of(const std::string& text) {
#if defined(_WIN32)
    return stream_of(text);
#else
    return fmemopen(const_cast<char*>(text.data()), text.size(), "r");
#endif
}

inline outcome run_fast(const std::string& text) {
    std::FILE* in = reader_of(text);
    const message what = fast::count(in);
    outcome o{what.c_str(), {}};
    std::fclose(in);
    if (o.error.empty()) o.list = drain(fast::write_counts);
    return o;
}

inline outcome run_brute(const std::string& text) {
    static const auto tb = std::make_unique<brute::tables>();
    static int n = 0;
    std::istringstream in(text);
    const message what = brute::count(in, *tb, n);
    outcome o{what.c_str(), {}};
    if (o.error.empty()) o.list = drain([](std::FILE* out) { brute::write_counts(*tb, n, out); });
    return o;
}

}  // namespace quibbet::testing
