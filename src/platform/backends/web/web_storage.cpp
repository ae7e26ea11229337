// A dirty flag set by the game's writers and cleared by the host after the frame; the
// write-back itself (FS.syncfs) is the page's, which queues one behind a running one.
#include "platform/backends/web/web_storage.h"

#include <emscripten.h>

namespace rt::web_storage {

namespace {
bool written = false;
}

void markWritten() {
    written = true;
}

void flushIfWritten() {
    if (!written) return;
    written = false;
    EM_ASM({
        if (Module.tbFlushData) Module.tbFlushData();
    });
}

}  // namespace rt::web_storage
