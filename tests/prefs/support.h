#pragma once
// Shared by the prefs tests: scratch folders and direct access to the files.
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace prefs_test {

using Value = engine::Prefs::Value;
using Values = std::map<std::string, Value>;

// A new folder under the system temp dir, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Names of what the folder holds, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);
// Equality of file contents that reports sizes and the first difference, not the bytes.
::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected);

// These open the file with a connection of their own, as a tool would.
// integrity_check answers "ok" for a sound file, else SQLite's first complaint.
std::string integrity_check(const std::string& path);
void exec_sql(const std::string& path, const std::string& sql);
std::string pragma(const std::string& path, const std::string& sql);

// Console output off: the tests read log lines through engine::log::Capture.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override;

    TempDir dir;
    std::string db = dir.file("prefs.sqlite");
};

}  // namespace prefs_test
