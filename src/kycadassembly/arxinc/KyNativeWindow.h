#pragma once

// A window of the windowing system, as the host hands it to the engine: an
// opaque pointer-sized value (on X11 the window's id); null names no window.
typedef struct KyNativeWindow__* KyNativeWindow;
