/*
 * Gives each test its own application object, gathers what that object reports behind a mutex, and
 * polls for conditions while events go on being handled.
 */
#include "tests/support/apptest.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"

#include <QDeadlineTimer>

#include <thread>

AppTest::AppTest(bool GUIenabled) {
    if (GUIenabled) {
        // Qt reads the variable while the application object is being created, so it must be set
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    _app = std::make_unique<ruxApp>(_argc, nullptr, GUIenabled);
    _app->setConfFileName(dir.path("rux.conf"));
    QObject::connect(_app.get(), &ruxApp::newMessage, [this](const QByteArray& msg) {
        const std::scoped_lock lock(_mutex);
        _messages += msg.toStdString() + '\n';
    });
}

AppTest::~AppTest() {
    // The members are still alive here, so objects left to deleteLater() go before _app does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppTest::set(const QString& key, const QVariant& value) {
    ruxSettings().setValue(key, value);
}

std::string AppTest::messages() const {
    const std::scoped_lock lock(_mutex);
    return _messages;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents();
            // Without a running event loop, processEvents() leaves deferred deletions pending.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
