#pragma once

namespace pel::host {

// The whole start-up: context, settings, components, event loop. Never
// returns: the process ends inside the event loop or with exit code 101.
[[noreturn]] void run();

}  // namespace pel::host
