// The processes a solver leaves running, ended.
#pragma once

namespace quibbet::stress {

// Ends and waits for every process that is a child of this one: what the
// solvers run here left behind. A run does it itself; the jobs' end does
// it for jobs that did not come back. Throws trouble when it cannot.
void end_strays();

}  // namespace quibbet::stress
