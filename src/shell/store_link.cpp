/*
 * Hands the build's store address to the device service, which opens the page.
 */
#include "shell/store_link.h"

#include "platform/core/engine.h"
#include "platform/services/device.h"

namespace game {

const char* storeUrl() {
    return TB_STORE_URL;
}

void openStorePage(rt::Engine& engine) {
    engine.service<rt::Device>().openUrl(storeUrl());
}

}  // namespace game
