/*
 * Floods the log with messages and checks where its scroll bar ends up. It must keep to the newest
 * line while it stands at the bottom, stay put once the reader has scrolled up, and follow again
 * after a return to the bottom. Events are processed before each check, so that pending layout and
 * scrolling are done by then.
 */
#include "gui/logview.h"
#include "tests/support/apptest.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTextBlock>

namespace {

constexpr int kNumStreams = 100;

/// What the streams of a configuration say at their start, all at once.
void burst(t_logView& log, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        for (int i = 0; i < kNumStreams; ++i) {
            log.slotWindowMessage("STA" + QByteArray::number(i) + "0: " + text, true);
        }
    }
    // This marker is the line that showsNewest looks for, so it has to come last.
    log.slotWindowMessage("last of the burst", true);
}

class LogView : public AppTest {
protected:
    LogView() { log.resize(600, 200); }

    QScrollBar& scrollBar() { return *log.verticalScrollBar(); }
    /// At the bottom, with the last line in view.
    bool showsNewest() {
        // The scroll bar alone is not enough: its position could be right while older text is
        // drawn. A maximum of zero would also satisfy the comparison with nothing to scroll.
        const QTextBlock lowest =
            log.cursorForPosition(log.viewport()->rect().bottomLeft()).block();
        return scrollBar().maximum() > 0 && scrollBar().value() == scrollBar().maximum() &&
               lowest.text().endsWith("last of the burst");
    }

    t_logView log;
};

} // namespace

TEST_F(LogView, FollowsTheNewestLineUntilScrolledUp) {
    // With autoStart, the streams start before the window shows the tab.
    burst(log, {"Get data in RTCM 3 format"});
    log.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsNewest()) << scrollBar().value() << " of " << scrollBar().maximum();
    burst(log, {"Connected to caster:2101", "Stream delay initially 0.6 sec"});
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsNewest()) << scrollBar().value() << " of " << scrollBar().maximum();

    scrollBar().triggerAction(QAbstractSlider::SliderPageStepSub);
    const int readAt = scrollBar().value();
    burst(log, {"Data timeout, reconnecting"});
    QCoreApplication::processEvents();
    EXPECT_EQ(scrollBar().value(), readAt);

    scrollBar().triggerAction(QAbstractSlider::SliderToMaximum);
    burst(log, {"Connected to caster:2101"});
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsNewest()) << scrollBar().value() << " of " << scrollBar().maximum();
}
