#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rt {

// The options a web page's address may carry, and the program arguments they become.
// The page hands the game only the options named here (an address also carries what
// mail, messengers and shops add: utm_source, fbclid, ...) as "--name value" or
// "--name"; the game reads them back with parse(). A wrong value of a known option is
// an error with a sentence the page shows.
struct PageOptions {
    int scene = 0;
    bool testAds = true;
    std::optional<bool> online;
    // For a scene opened on its own: the product (0 cake, 1 donut) and recipe chosen.
    std::optional<int> product, recipe;
    // Engine frames per animation frame (tests only; 1 as a child plays).
    int speed = 1;

    // One option: a flag, a number in [low, high], or one of two words (low, high).
    struct Option {
        const char* name;
        enum class Kind { Flag, Number, Word } kind;
        int low, high;
        const char* words[2];
        const char* values;  // what it takes, for the error sentence
        void (*apply)(PageOptions&, int);
    };
    static const std::vector<Option>& known();
    // The known options as JSON for the page: {"scene": true, "online": false, ...}
    // (true: it takes a value).
    static std::string knownAsJson();

    // Reads program arguments (argv[0] is the program); the problem, if any.
    static std::optional<std::string> parse(int argc, const char* const* argv, PageOptions& out);
};

}  // namespace rt
