// The fuzzer's seed corpus (the shipped content, the fixtures and the inputs
// kept in fuzz/content/corpus, found faults among them) replayed through the
// fuzz harness: nothing may crash, leak or leave a refused scene behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content_test.h"
#include "load_input.h"

namespace {

std::vector<std::filesystem::path> corpus_files() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path source = SHOOTER_SOURCE_DIR;
    for (const char* dir : {"content", "tests/content/fixtures", "fuzz/content/corpus"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / dir)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CorpusReplay, EveryCorpusFileLoadsOrIsRefusedCleanly) {
    const auto files = corpus_files();
    ASSERT_GT(files.size(), 40u);
    size_t loaded = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool ok =
            fuzz::load_content_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        loaded += ok;
        // The harness reads against the fixture folder, whose scenes and templates are all good.
        const std::filesystem::path folder = file.parent_path();
        if (folder.parent_path().filename() == "fixtures" &&
            (folder.filename() == "scenes" || folder.filename() == "templates")) {
            EXPECT_TRUE(ok);
        }
    }
    EXPECT_GT(loaded, 5u);
}

}  // namespace
