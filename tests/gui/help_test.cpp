/*
 * Opens the built-in manual in the help dialog and checks both its navigation and its content. The
 * first test follows a link by keyboard and goes back with the button. The second takes the page's
 * text and HTML from the browser and compares them with the default settings, the page's own
 * anchors and the pictures that load.
 */
#include "app/settingsdefaults.h"
#include "gui/ruxhlpdlg.h"
#include "tests/gui/dialogtools.h"
#include "tests/support/apptest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {

/// What the pattern's group captures, at each of its matches.
QStringList capturesOf(const QString& pattern, const QString& text) {
    QStringList captures;
    for (auto matches = QRegularExpression(pattern).globalMatch(text); matches.hasNext();) {
        captures << matches.next().captured(1);
    }
    // Without this, a pattern that no longer matches would give an empty list, and the callers'
    // loops would pass without checking anything.
    EXPECT_FALSE(captures.isEmpty()) << qPrintable(pattern);
    return captures;
}

} // namespace

using Help = AppTest;

TEST_F(Help, FollowsLinksAndKeepsAHistory) {
    const ruxHlpDlg help(nullptr, QUrl("qrc:/ruxhelp.html"));
    auto* browser = help.findChild<QTextBrowser*>();
    const QString manual = browser->toPlainText();
    EXPECT_TRUE(manual.contains("RUX"));
    EXPECT_FALSE(buttonOf(help, "Backward")->isEnabled());

    // Tab moves to the first link and Return follows it. The link leads to a place in the same
    // page, so the source gains a fragment while the text stays the same.
    for (const int key : {Qt::Key_Tab, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(browser, &press);
    }
    EXPECT_TRUE(browser->source().hasFragment());
    EXPECT_EQ(browser->toPlainText(), manual);
    EXPECT_FALSE(buttonOf(help, "Forward")->isEnabled());

    buttonOf(help, "Backward")->click();
    EXPECT_FALSE(browser->source().hasFragment());
    EXPECT_TRUE(buttonOf(help, "Forward")->isEnabled());
}

TEST_F(Help, ExplainsEveryKeyAndHasAllItsLinksAndPictures) {
    const ruxHlpDlg help(nullptr, QUrl("qrc:/ruxhelp.html"));
    auto* browser = help.findChild<QTextBrowser*>();
    const QString html = browser->toHtml();

    // In the tables of options, a key has a line to itself.
    const QStringList lines = browser->toPlainText().split('\n');
    for (const QString& key : defaultSettings().keys()) {
        EXPECT_TRUE(lines.contains(key)) << qPrintable(key);
    }

    const QStringList anchors = capturesOf(R"re(<a name="([^"]*)")re", html);
    for (const QString& link : capturesOf(R"re(<a href="([^"]*)")re", html)) {
        // A link "#x" needs exactly one anchor x: none leaves it dead, and two leave its target
        // unclear.
        EXPECT_TRUE(link.startsWith('#') && anchors.count(link.mid(1)) == 1) << qPrintable(link);
    }

    for (const QString& source : capturesOf(R"re(<img src="([^"]*)")re", html)) {
        const auto picture =
            browser->document()->resource(QTextDocument::ImageResource, source).value<QPixmap>();
        EXPECT_FALSE(picture.isNull()) << qPrintable(source);
        // A wider picture would make the reader scroll sideways.
        EXPECT_LE(picture.width(), browser->viewport()->width()) << qPrintable(source);
    }
}
