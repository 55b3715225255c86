#pragma once

#include "tests/support/files.h"

#include <QVariant>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class ruxApp;

/// A test with an application object of its own: no display, the default settings, and a
/// configuration file "rux.conf" in a temporary folder.
class AppTest : public testing::Test {
protected:
    /// With `GUIenabled` the application behaves as with a display, and so draws its plots.
    explicit AppTest(bool GUIenabled = false);
    ~AppTest() override;

    ruxApp& app() { return *_app; }
    /// Changes a setting in memory.
    static void set(const QString& key, const QVariant& value);
    /// All that was reported so far, from any thread, a line each.
    std::string messages() const;

    t_tempDir dir;

private:
    mutable std::mutex _mutex;
    std::string _messages;
    int _argc = 0; ///< the application keeps a reference
    std::unique_ptr<ruxApp> _app;
};

/// Runs the event loop, if there is one, until the condition holds. False when the limit passes
/// first; it is generous, since only a failing test reaches it.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = std::chrono::seconds(30));
