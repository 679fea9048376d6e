// The processes a solver leaves running, ended.
#pragma once

namespace quibbet::stress {

// Ends and waits for every process that is a child of this one: what the
// solvers run here left behind. A run does it itself; the jobs' end does
// it for jobs that did not come back. Throws trouble when it cannot.
void end_strays();

// Whether a child of this process other than `solver` is running (not
// ended): a process a solver that has ended left behind, as every orphan
// of its comes back here.
bool others_running(int solver);

}  // namespace quibbet::stress
