// The page's options: one table names them, what each takes and where it goes; parse()
// walks the arguments and checks each value against its option's row.
#include "platform/backends/web/page_options.h"

#include <charconv>
#include <string_view>

namespace rt {

namespace {

using Kind = PageOptions::Option::Kind;

// The whole text must be a number: "3x", " 3", "+3" and an empty text all fail. `out` is written
// only on success.
bool parseInt(std::string_view text, int low, int high, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace

const std::vector<PageOptions::Option>& PageOptions::known() {
    // Built once, on the first call. The order of the rows is also the order of the keys in
    // knownAsJson().
    static const std::vector<Option> options = {
        {"scene",
         Kind::Number,
         0,
         999,
         {},
         "a build index",
         [](PageOptions& o, int v) { o.scene = v; }},
        {"ads",
         Kind::Word,
         0,
         1,
         {"off", "test"},
         "off or test",
         [](PageOptions& o, int v) { o.testAds = v == 1; }},
        {"online", Kind::Flag, 0, 0, {}, "", [](PageOptions& o, int) { o.online = true; }},
        {"offline", Kind::Flag, 0, 0, {}, "", [](PageOptions& o, int) { o.online = false; }},
        {"product", Kind::Number, 0, 1, {}, "0 or 1", [](PageOptions& o, int v) { o.product = v; }},
        {"recipe",
         Kind::Number,
         0,
         2,
         {},
         "0, 1 or 2",
         [](PageOptions& o, int v) { o.recipe = v; }},
        {"speed",
         Kind::Number,
         1,
         8,
         {},
         "a whole number from 1 to 8",
         [](PageOptions& o, int v) { o.speed = v; }},
    };
    return options;
}

std::string PageOptions::knownAsJson() {
    std::string json = "{";
    for (const Option& o : known()) {
        // The string starts as "{", so a length above 1 means an entry is already there and needs
        // a comma after it.
        if (json.size() > 1) json += ",";
        json += std::string("\"") + o.name + "\":" + (o.kind == Kind::Flag ? "false" : "true");
    }
    return json + "}";
}

// Each option is applied as soon as it is read. After an error `out` therefore keeps the options
// before it, and of repeated or opposite ones the last wins: "--online --offline" leaves `online`
// false.
std::optional<std::string> PageOptions::parse(int argc, const char* const* argv, PageOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const Option* option = nullptr;
        for (const Option& o : known())
            if (arg.size() > 2 && arg.substr(0, 2) == "--" && arg.substr(2) == o.name) option = &o;
        if (!option) return "unknown option \"" + std::string(arg) + "\"";
        const std::string name = option->name;
        if (option->kind == Kind::Flag) {
            // The flag rows ignore the number, so 0 is only a filler.
            option->apply(out, 0);
            continue;
        }
        if (i + 1 >= argc) return name + " needs a value: " + option->values;
        // Stepping `i` here keeps the value from being read as an option. In "--scene --ads" the
        // text "--ads" is the value of scene, and it is refused as no number.
        const std::string_view value = argv[++i];
        // -1 stands for "no valid value". This works because no row has a `low` below 0; a row
        // that allowed negative numbers would need another mark.
        int number = -1;
        if (option->kind == Kind::Word) {
            // The word's place in the row is the number applied: for ads, "off" gives 0 and "test"
            // gives 1.
            for (int w = 0; w < 2; ++w)
                if (value == option->words[w]) number = w;
        } else if (!parseInt(value, option->low, option->high, number)) {
            number = -1;
        }
        if (number < 0)
            return name + " must be " + option->values + ", not \"" + std::string(value) + "\"";
        option->apply(out, number);
    }
    return std::nullopt;
}

}  // namespace rt
