#pragma once

namespace rt {

// The game's files in the browser: the folder of settings and analytics is an IndexedDB
// file system, loaded by the page before main() starts (so the settings are there when
// the game reads them) and written back after every frame that wrote to it.
namespace web_storage {

// The folder, mounted by the page.
inline constexpr const char* kDataDir = "/data";

// Something in the folder changed: it goes to IndexedDB at the end of this frame.
void markWritten();
// Called by the host at the end of each frame: starts the write-back if anything
// changed. Write-backs never overlap; a change during one is written after it.
void flushIfWritten();

}  // namespace web_storage
}  // namespace rt
