/*
 * Exercises ImagePrefetcher with a fake decoder that notes which thread decoded each name and how
 * often. Tests queue names with prefetch, poll until the worker reaches the wanted state, then
 * take the image and inspect the decoder's notes. Names starting with "gate" block inside the
 * decoder, which freezes a worker at a known point without relying on timing. Destruction order
 * matters: the decoder is declared before the prefetcher that calls it, and the gate guard after
 * it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/backends/common/image_prefetch.h"

namespace rt {
namespace {

using namespace std::chrono_literals;

// A decoder that records who decoded what; "gate" images wait until the test opens the gate.
struct Decoder {
    // Guards the two maps, which workers and the calling thread may write at the same time.
    std::mutex mutex;
    std::map<std::string, int> decodes;
    std::map<std::string, std::thread::id> decodedOn;
    std::promise<void> gate;
    // Shared, so more than one decoding thread can wait on the same gate.
    std::shared_future<void> opened = gate.get_future().share();
    // Raised before the wait at the gate, so a test can tell that a worker has picked up an image
    // it cannot finish yet.
    std::atomic<int> started{0};

    // The returned function holds a pointer to this Decoder, which must therefore outlive the
    // prefetcher using it.
    ImageLoader loader() {
        return [this](std::string_view name, std::string& why) -> std::optional<Image> {
            ++started;
            if (name.starts_with("gate")) opened.wait();
            {
                std::lock_guard lock(mutex);
                ++decodes[std::string(name)];
                decodedOn[std::string(name)] = std::this_thread::get_id();
            }
            if (name == "broken") {
                why = "not a PNG";
                return std::nullopt;
            }
            // The red byte carries the length of the name, letting a test recognise whose image it
            // received: "menu/background" has 15 characters, hence 15.
            return Image{1, 1, {static_cast<std::uint8_t>(name.size()), 0, 0, 255}};
        };
    }
    // A name that was not decoded gives 0, since the map lookup inserts a zero entry.
    int count(const std::string& name) {
        std::lock_guard lock(mutex);
        return decodes[name];
    }
};

// Opens the gate when the test ends, however it ends, so no worker is left waiting on it.
struct OpenGateOnExit {
    // Declare the guard after the prefetcher: locals are destroyed in reverse, so the gate opens
    // before the prefetcher goes away.
    Decoder& decoder;
    ~OpenGateOnExit() {
        try {
            // A promise accepts a value once and throws the second time. The exception must be
            // caught here, because one leaving a destructor ends the program.
            decoder.gate.set_value();
        } catch (const std::future_error&) {
            // opened already
        }
    }
};

// Polls for at least two seconds (400 waits of 5 ms) and then looks once more. It returns as soon
// as the condition holds, so a passing test rarely waits long.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

TEST(ImagePrefetcher, DecodesOnItsThreadsAndHandsTheImageOverOnce) {
    Decoder decoder;
    decoder.gate.set_value();
    ImagePrefetcher prefetcher(decoder.loader());
    prefetcher.prefetch("menu/background");
    prefetcher.prefetch("menu/background");  // asked twice, decoded once
    ASSERT_TRUE(eventually([&] { return prefetcher.ready("menu/background"); }));
    EXPECT_NE(decoder.decodedOn["menu/background"], std::this_thread::get_id());

    std::string why;
    const auto image = prefetcher.loader()("menu/background", why);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rgba[0], 15);
    EXPECT_EQ(decoder.count("menu/background"), 1);
    EXPECT_FALSE(prefetcher.ready("menu/background")) << "handed over, not kept";
}

TEST(ImagePrefetcher, AnImageNobodyPrefetchedIsDecodedByTheCaller) {
    Decoder decoder;
    decoder.gate.set_value();
    ImagePrefetcher prefetcher(decoder.loader());
    std::string why;
    ASSERT_TRUE(prefetcher.take("other", why));
    EXPECT_EQ(decoder.decodedOn["other"], std::this_thread::get_id());
}

TEST(ImagePrefetcher, TakingAnImageStillDecodingWaitsForItInsteadOfDecodingItTwice) {
    Decoder decoder;
    ImagePrefetcher prefetcher(decoder.loader(), 1);
    OpenGateOnExit guard{decoder};
    prefetcher.prefetch("gate/big");
    ASSERT_TRUE(eventually([&] { return decoder.started == 1; })) << "the worker is on it";
    EXPECT_TRUE(prefetcher.inFlight("gate/big"));
    // take blocks while the gate is shut, so it runs on its own thread and leaves this one free to
    // open the gate.
    auto taken = std::async(std::launch::async, [&] {
        std::string why;
        return prefetcher.take("gate/big", why);
    });
    EXPECT_EQ(taken.wait_for(50ms), std::future_status::timeout) << "it waits for the worker";
    decoder.gate.set_value();
    ASSERT_TRUE(taken.get());
    EXPECT_EQ(decoder.count("gate/big"), 1);
}

TEST(ImagePrefetcher, ImagesStillQueuedAreDecodedByTheCallerRatherThanWaitedFor) {
    Decoder decoder;
    ImagePrefetcher prefetcher(decoder.loader(), 1);
    OpenGateOnExit guard{decoder};
    prefetcher.prefetch("gate/first");  // keeps the only worker busy
    ASSERT_TRUE(eventually([&] { return decoder.started == 1; }));
    // With one worker, stuck at the gate, this image stays queued. Waiting for it would hang, so
    // take must decode it on the calling thread.
    prefetcher.prefetch("second");
    std::string why;
    ASSERT_TRUE(prefetcher.take("second", why));
    EXPECT_EQ(decoder.decodedOn["second"], std::this_thread::get_id());
}

TEST(ImagePrefetcher, DroppedImagesAreNotHandedOutLater) {
    Decoder decoder;
    decoder.gate.set_value();
    ImagePrefetcher prefetcher(decoder.loader());
    prefetcher.prefetch("old");
    ASSERT_TRUE(eventually([&] { return prefetcher.ready("old"); }));
    prefetcher.dropUntaken();
    EXPECT_FALSE(prefetcher.ready("old"));
    std::string why;
    ASSERT_TRUE(prefetcher.take("old", why));
    // One decode by the worker before the drop and one by take after it.
    EXPECT_EQ(decoder.count("old"), 2) << "decoded afresh";
}

TEST(ImagePrefetcher, AFailedDecodeKeepsItsReason) {
    Decoder decoder;
    decoder.gate.set_value();
    ImagePrefetcher prefetcher(decoder.loader());
    prefetcher.prefetch("broken");
    // A failed decode counts as ready too; the failure and its reason come out through take.
    ASSERT_TRUE(eventually([&] { return prefetcher.ready("broken"); }));
    std::string why;
    EXPECT_FALSE(prefetcher.take("broken", why));
    EXPECT_EQ(why, "not a PNG");
}

TEST(ImagePrefetcher, ADecoderThatThrowsOnItsThreadIsAFailedDecodeNotTheEnd) {
    ImagePrefetcher prefetcher(
        [](std::string_view, std::string&) -> std::optional<Image> {
            throw std::logic_error("basic_string: construction from null is not valid");
        },
        1);
    prefetcher.prefetch("cursed");
    ASSERT_TRUE(eventually([&] { return prefetcher.ready("cursed"); }));
    std::string why;
    EXPECT_FALSE(prefetcher.take("cursed", why));
    // The reason must name the image as well as carry the exception's own text.
    EXPECT_NE(why.find("cursed"), std::string::npos) << why;
    EXPECT_NE(why.find("construction from null"), std::string::npos) << why;
}

}  // namespace
}  // namespace rt
