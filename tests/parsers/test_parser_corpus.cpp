// The parser fuzzers' seeds replayed through their harness: every shipped file
// parses with its parser, and every kept input (seeds and found faults) is
// parsed or refused cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "parse_input.h"

namespace {

namespace fs = std::filesystem;

struct Seeds {
    const char* parser;
    std::vector<std::string> shipped;  // files of the content folder, each one valid
};

// The length check must come first: without it the subtraction would wrap for a string shorter
// than the suffix. For walk.clip.json and .clip.json the compare starts at 14 - 10 = 4, and an
// empty suffix matches every string.
bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::vector<fs::path> files_under(const fs::path& dir, const std::string& suffix) {
    std::vector<fs::path> files;
    // The directory iterator throws on a missing folder, so a missing one is turned into an empty
    // list and the caller decides whether that is a failure.
    if (!fs::exists(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && ends_with(entry.path().string(), suffix)) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the order of failures the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

bool parse_file(fuzz::Parser parser, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A file that does
    // not open gives an empty string, which still goes to the parser.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fuzz::parse_input(parser, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ParserCorpus, ShippedFilesParseAndKeptInputsParseOrAreRefusedCleanly) {
    const fs::path source = SHOOTER_SOURCE_DIR;
    const std::pair<const char*, std::vector<fs::path>> shipped[] = {
        {"material", files_under(source / "content/materials", ".json")},
        {"mesh", files_under(source / "content/meshes", ".json")},
        {"clip", files_under(source / "content/anim", ".clip.json")},
        {"controller", files_under(source / "content/anim", ".animator.json")},
        {"input", {source / "content/input.json"}},
        {"settings", {source / "content/settings.json"}},
        {"script", files_under(source / "tests/e2e", ".jsonl")},
    };
    for (const auto& [name, files] : shipped) {
        SCOPED_TRACE(name);
        // Without this an empty or misspelled folder would pass, since the loop below would have
        // nothing to check.
        EXPECT_FALSE(files.empty());
        for (const fs::path& file : files) EXPECT_TRUE(parse_file(fuzz::parser_named(name), file)) << file;
    }
    size_t kept = 0;
    for (const char* name : {"material", "mesh", "texture", "sprite", "clip", "controller", "input", "settings", "script"}) {
        for (const fs::path& file : files_under(source / "fuzz/parsers/corpus" / name, "")) {
            SCOPED_TRACE(file.string());
            parse_file(fuzz::parser_named(name), file);  // must not crash or throw anything else
            ++kept;
        }
    }
    EXPECT_GT(kept, 0u);
}

}  // namespace
