#pragma once

namespace Ky
{
// Registers the engine's start-up listener (engine event 0 sets the selection
// module up) with the current event manager, unless it holds it already. The
// library does so while it loads, and the kernel start-up again, since the
// kernel shut-down destroys the manager with its listeners.
// thread: the host's UI thread.
void RegisterStartUpListener();
} // namespace Ky
