/*
 * Passes decoded images from worker threads to the caller through a map of entries and a queue of
 * names, both guarded by one mutex. prefetch() adds a Queued entry and its name, work() moves it
 * to Decoding and then Done, and take() hands out the result and erases the entry. The decode
 * function runs with the mutex released, on workers and on threads that call take(), so it must
 * bear several calls at once.
 */
#include "platform/backends/common/image_prefetch.h"

#include <exception>

#include <algorithm>

namespace rt {

ImagePrefetcher::ImagePrefetcher(ImageLoader decode, int threads) : decode_(std::move(decode)) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

ImagePrefetcher::~ImagePrefetcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // A decode already running is finished first, since stopping_ is looked at only between
    // images.
    for (std::thread& t : workers_) t.join();
}

void ImagePrefetcher::prefetch(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(name); it != entries_.end()) {
            // Undoes a drop made during decoding, so the running decode is kept.
            it->second.dropped = false;
            return;
        }
        entries_.emplace(std::string(name), Entry{});
        queue_.emplace_back(name);
    }
    wake_.notify_one();
}

bool ImagePrefetcher::ready(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.state == State::Done;
}

bool ImagePrefetcher::inFlight(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.state != State::Done;
}

void ImagePrefetcher::dropUntaken() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.state == State::Decoding) {
            // The worker looks this entry up again when its decode ends, so it is only marked here
            // and work() erases it.
            it->second.dropped = true;
            ++it;
        } else {
            it = entries_.erase(it);
        }
    }
}

void ImagePrefetcher::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string name = std::move(queue_.front());
        queue_.pop_front();
        auto it = entries_.find(name);
        if (it == entries_.end() || it->second.state != State::Queued) continue;
        it->second.state = State::Decoding;
        // Other threads can go on during the decode; the Decoding state keeps take() and
        // dropUntaken() from erasing the entry.
        lock.unlock();
        std::string why;
        std::optional<Image> image;
        // An exception must not leave this thread (it would end the program): a picture
        // that cannot be decoded is one that failed, with the reason.
        try {
            image = decode_(name, why);
        } catch (const std::exception& e) {
            image.reset();
            why = std::string("cannot decode \"") + name + "\": " + e.what();
        } catch (...) {
            image.reset();
            why = std::string("cannot decode \"") + name + "\"";
        }
        lock.lock();
        it = entries_.find(name);  // the map may have changed meanwhile; the entry stays
        if (it->second.dropped) {
            entries_.erase(it);
        } else {
            it->second.image = std::move(image);
            it->second.why = std::move(why);
            it->second.state = State::Done;
        }
        // Needed after an erase too: a take() waiting for this name must wake to find the entry
        // gone.
        done_.notify_all();
    }
}

std::optional<Image> ImagePrefetcher::take(std::string_view name, std::string& why) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second.state == State::Queued) {
        // No worker has started on it: quicker to decode it here than to wait in line.
        entries_.erase(it);
        // The name leaves the queue with its entry, else a later prefetch() would queue it twice.
        std::erase(queue_, name);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        lock.unlock();
        return decode_(name, why);
    }
    it->second.dropped = false;  // wanted after all
    done_.wait(lock, [&] {
        auto found = entries_.find(name);
        return found == entries_.end() || found->second.state == State::Done;
    });
    it = entries_.find(name);
    if (it == entries_.end()) {  // dropped and erased meanwhile
        lock.unlock();
        return decode_(name, why);
    }
    std::optional<Image> image;
    image.swap(it->second.image);
    // A failed decode is also a Done entry, without an image, so its reason reaches the caller
    // here.
    why = std::move(it->second.why);
    entries_.erase(it);
    return image;
}

ImageLoader ImagePrefetcher::loader() {
    return [this](std::string_view name, std::string& why) { return take(name, why); };
}

}  // namespace rt
