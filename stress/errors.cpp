/*
 * Moves an error from exception to plain record and back, and finally to an exit status or signal.
 * carry_current() makes the record, rethrow() restores the matching exception on the other side,
 * and end_for() prints the message and returns the ending without exiting itself.
 */
#include "stress/errors.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace quibbet::stress {

void throw_trouble(const std::string& what, int err) { throw trouble(what + ": " + std::strerror(err)); }

carried carry_current() {
    // This text survives when no exception is being handled or when one of an unknown type reaches
    // the last handler.
    carried c{carried::kind::trouble, 0, "unexpected failure"};
    const std::exception_ptr e = std::current_exception();
    if (!e) return c;
    try {
        // The handler for std::exception must stay below those for user_error, trouble and
        // bad_alloc, which derive from it and would otherwise lose their kind or text.
        std::rethrow_exception(e);
    } catch (const user_error& e) {
        c = {carried::kind::user, e.err, e.what()};
    } catch (const trouble& e) {
        c = {carried::kind::trouble, 0, e.what()};
    } catch (const stopped& e) {
        c = {carried::kind::stop, e.sig, {}};
    } catch (const std::bad_alloc&) {
        c = {carried::kind::trouble, 0, std::strerror(ENOMEM)};
    } catch (const std::exception& e) {
        c = {carried::kind::trouble, 0, e.what()};
    } catch (...) {
    }
    return c;
}

void rethrow(const carried& c) {
    switch (c.what) {
        case carried::kind::none: return;
        case carried::kind::user: throw user_error(c.text, c.code);
        case carried::kind::trouble: throw trouble(c.text);
        case carried::kind::stop: throw stopped{c.code};
    }
}

ending end_for(const carried& c, const char* program) {
    switch (c.what) {
        case carried::kind::none: return {};
        // A stop prints nothing and leaves the status at 0; the signal alone tells the caller how
        // to end.
        case carried::kind::stop: return {0, c.code};
        case carried::kind::user:
            std::fprintf(stderr, "%s: %s (see %s --help)\n", program, c.text.c_str(), program);
            return {2, 0};
        case carried::kind::trouble: break;
    }
    std::fprintf(stderr, "%s: %s\n", program, c.text.c_str());
    return {2, 0};
}

}  // namespace quibbet::stress
