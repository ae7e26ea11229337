// Writes libFuzzer's dictionary of the scene format: the hand-written words of the format
// itself (its keys, punctuation and awkward numbers), then every component type the game
// registers, with its fields and handlers, as quoted JSON strings. Generated from the
// registry at build time, so a new component's words reach the fuzzer without a list to keep.
//
// usage: fuzz_dictionary FORMAT_WORDS OUT
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/registry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_dictionary FORMAT_WORDS OUT\n");
        return 2;
    }
    std::ifstream format(argv[1]);
    if (!format) {
        std::fprintf(stderr, "fuzz_dictionary: cannot read %s\n", argv[1]);
        return 1;
    }
    std::set<std::string> words;
    for (const auto& type : rt::TypeRegistry::instance().all()) {
        words.insert(type->name);
        for (const auto& field : type->fields) words.insert(field.name);
        for (const auto& handler : type->handlers) words.insert(handler.name);
    }
    std::ostringstream out;
    out << format.rdbuf();
    out << "\n# The registered components, their fields and handlers.\n";
    // Registered names are identifiers: nothing in them needs escaping but the quotes.
    for (const std::string& word : words) out << "\"\\\"" << word << "\\\"\"\n";
    std::ofstream(argv[2]) << out.str();
    std::printf("fuzz_dictionary: %zu words of the registry\n", words.size());
    return 0;
}
