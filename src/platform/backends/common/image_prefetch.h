#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/backends/gles2/image.h"

namespace rt {

// Decodes images on worker threads ahead of their upload: the first scene's
// images decode while the window and its GL context open, a new scene's
// images decode side by side, and images of hidden panels decode in the
// background instead of stalling a frame. Only decoding happens off the main
// thread; the renderer uploads on it as before.
class ImagePrefetcher {
  public:
    explicit ImagePrefetcher(ImageLoader decode, int threads = 2);
    ~ImagePrefetcher();
    ImagePrefetcher(const ImagePrefetcher&) = delete;
    ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

    // Starts decoding `name` unless it is already on its way.
    void prefetch(std::string_view name);
    // Whether a prefetched image is decoded and waiting to be taken.
    bool ready(std::string_view name) const;
    // Whether it is queued or being decoded.
    bool inFlight(std::string_view name) const;
    // Forgets every image not yet taken (a new scene wants others).
    void dropUntaken();

    // For the renderer: a prefetched image (waiting for its decode if it is
    // under way, or decoding it here if no worker has started on it), else a
    // plain decode. Must not outlive the prefetcher.
    ImageLoader loader();
    std::optional<Image> take(std::string_view name, std::string& why);

  private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        bool dropped = false;  // forgotten while a worker decodes it
        std::optional<Image> image;
        std::string why;
    };
    void work();

    ImageLoader decode_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::string> queue_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace rt
