// Writes the game scene and the files it is made of (templates, clips,
// controllers, meshes, materials) into the content folder, from the compact
// description in this tool. The output is committed, so the game itself needs
// no generation step; --check tells whether the committed files are current.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/levelgen/content.h"
#include "tools/levelgen/range.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes without newline translation, so comparison with the generated text is exact. A
// file that cannot be opened gives an empty string, the same as an empty file, which is why the
// check tests for existence first.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Generates the game scene and its templates into the content folder"};
    std::string out, check, range, content;
    app.add_option("--out", out, "content folder to write into");
    app.add_option("--check", check, "content folder to compare with (exit 1 when a file differs)");
    app.add_option("--vehicle-range", range,
                   "write a content folder whose level 9 is the vehicle range (the rest copied from --content)");
    app.add_option("--content", content, "the content folder the vehicle range is copied from")->check(CLI::ExistingDirectory);
    // The macro returns from main itself on a parse error or after --help, so nothing below runs
    // with half-parsed options.
    CLI11_PARSE(app, argc, argv);
    if (!range.empty()) {
        // Exit code 2 marks a wrong combination of options; 1 marks a failed range write or, with
        // --check, files that differ.
        if (content.empty() || !out.empty() || !check.empty()) {
            std::fputs("levelgen: --vehicle-range needs --content and neither --out nor --check\n", stderr);
            return 2;
        }
        try {
            levelgen::write_vehicle_range(range, content);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "levelgen: %s\n", e.what());
            return 1;
        }
        std::printf("wrote the vehicle range into %s\n", range.c_str());
        return 0;
    }
    // The two tests are equal when both options are missing and also when both are given, so one
    // comparison rejects both cases.
    if (out.empty() == check.empty()) {
        std::fputs("levelgen: give exactly one of --out and --check\n", stderr);
        return 2;
    }
    const levelgen::Files files = levelgen::generate();
    if (!out.empty()) {
        for (const auto& [path, text] : files.all()) {
            const fs::path file = fs::path(out) / path;
            fs::create_directories(file.parent_path());
            // A file that already holds the right bytes is left alone, which keeps its
            // modification time.
            if (read(file) == text) continue;
            // The stream is a temporary, so the file is closed at the end of this statement. Its
            // folder has to exist by now, since ofstream creates none.
            std::ofstream(file, std::ios::binary) << text;
            std::printf("wrote %s\n", path.c_str());
        }
        std::printf("%zu files\n", files.all().size());
        return 0;
    }
    int stale = 0;
    // Walks the generated set only: other files in the folder are not looked at.
    for (const auto& [path, text] : files.all()) {
        const fs::path file = fs::path(check) / path;
        if (!fs::exists(file)) {
            std::printf("missing: %s\n", path.c_str());
            ++stale;
        } else if (read(file) != text) {
            std::printf("out of date: %s\n", path.c_str());
            ++stale;
        }
    }
    if (stale) {
        std::printf("%d of %zu generated files differ: run levelgen --out %s\n", stale, files.all().size(),
                    check.c_str());
        return 1;
    }
    std::printf("%zu generated files are current\n", files.all().size());
    return 0;
}
