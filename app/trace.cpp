/*
 * Writes one JSON object per line to a file, for direct callers of write() and for two hooks, a
 * log sink and a preference observer. Both hooks capture this object, so the destructor detaches
 * them, and a watched Prefs must outlive the trace. Each line is flushed under the lock, so lines
 * stay whole and reach the file as the run goes on.
 */
#include "app/trace.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace app {

Trace::Trace(const std::string& file, engine::World& world) : out_(file, std::ios::trunc), world_(world) {
    // Thrown before the sink is added: the destructor does not run for a constructor that throws,
    // so the sink would stay behind.
    if (!out_) throw std::runtime_error(file + ": cannot be written");
    log_sink_ = engine::log::add_sink([this](engine::log::Level level, std::string_view text) {
        const char* name = level == engine::log::Level::Error     ? "error"
                           : level == engine::log::Level::Warning ? "warning"
                                                                  : "info";
        write({{"type", "log"}, {"level", name}, {"text", std::string(text)}});
    });
}

Trace::~Trace() {
    engine::log::remove_sink(log_sink_);
    if (prefs_) prefs_->set_write_observer(nullptr);
}

void Trace::write(nlohmann::json record) {
    // Log lines may come from the loading thread.
    std::lock_guard lock(mutex_);
    nlohmann::json line = {{"t", world_.time().time}, {"frame", world_.time().frame_count}};
    // Merged over the stamp, so a record with its own "t" or "frame" replaces the clock's value.
    line.update(record);
    // Replace invalid UTF-8 rather than throw: a log line may carry any bytes.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

void Trace::watch(engine::Prefs& prefs) {
    prefs_ = &prefs;
    prefs.set_write_observer([this](std::string_view key, const engine::Prefs::Value& value) {
        nlohmann::json v = std::visit([](const auto& x) { return nlohmann::json(x); }, value);
        write({{"type", "pref"}, {"key", std::string(key)}, {"value", v}});
    });
}

}  // namespace app
