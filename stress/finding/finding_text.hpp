// What quibbet_stress says of a finding: the report on standard output
// and in report.txt.
#pragma once

#include <string>

#include "stress/finding/finding.hpp"
#include "stress/setup/setup.hpp"

namespace quibbet::stress {

// The report: what was found, the kept file, both lists, where it is
// saved and how to see it again (`saved`: or that it is not saved).
std::string report_text(const setup& s, const finding& f, bool saved);

// "first difference at position 3: expected 2, got 1", or, where the
// counts are the same, the first byte at which the lists differ; `one`
// and `other` name the lists ("run 1 has", "run 2 has").
std::string first_difference(const std::string& want, const std::string& got, const std::string& one = "expected",
                             const std::string& other = "got");

// The first line of a program's output, cut after 200 characters, as a
// one-line message quotes it.
std::string first_line(const std::string& s);

// A word for the shell: quoted where it needs it.
std::string quoted(const std::string& s);

}  // namespace quibbet::stress
