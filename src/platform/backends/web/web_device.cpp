// Each platform call is one line of the page's JavaScript.
#include "platform/backends/web/web_device.h"

#include <emscripten.h>

namespace rt {

bool WebDevice::platformReachable() const {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

bool WebDevice::launchUrl(const std::string& url) {
    // The parental gate's last tap is a moment ago, so the browser lets the tab open.
    // With "noopener" window.open answers null whether or not a tab opened, so a
    // blocked pop-up cannot be told apart; the browser shows its own notice then.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

void WebDevice::onScreenSleep(bool allowed) {
    EM_ASM(
        {
            if (!navigator.wakeLock) return;
            if ($0) {
                if (Module.tbWakeLock) Module.tbWakeLock.release();
                Module.tbWakeLock = null;
            } else {
                navigator.wakeLock.request("screen")
                    .then(function(lock) { Module.tbWakeLock = lock; })
                    .catch(function(){});
            }
        },
        allowed ? 1 : 0);
}

}  // namespace rt
