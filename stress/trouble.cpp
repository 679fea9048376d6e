/*
 * Turns a saved errno into a thrown trouble.
 */
#include "stress/trouble.hpp"

#include <cstring>

namespace quibbet::stress {

// A copied err outlasts changes to errno here.
void fail(const std::string& what, int err) { throw trouble(what + ": " + std::strerror(err)); }

}  // namespace quibbet::stress
