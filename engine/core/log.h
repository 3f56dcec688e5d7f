#pragma once
// One logger for the whole game: plain-text lines. On device and desktop the
// lines go through SDL's log; tests and the trace writer install a sink to see
// them too.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view)>;

void write(Level level, std::string_view text);
inline void info(std::string_view text) { write(Level::Info, text); }
inline void warn(std::string_view text) { write(Level::Warning, text); }
inline void error(std::string_view text) { write(Level::Error, text); }

// Adds a sink that sees every line after SDL's output; returns an id for remove_sink.
int add_sink(Sink sink);
void remove_sink(int id);
// SDL output on or off (tests that capture lines turn it off to keep their output short).
void set_console(bool on);

// Collects every line written while it lives. For tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace engine::log
