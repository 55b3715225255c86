#include "gui/ruxhlpdlg.h"
#include "tests/gui/dialogtools.h"
#include "tests/support/apptest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>

using Help = AppTest;

TEST_F(Help, FollowsLinksAndKeepsAHistory) {
    const ruxHlpDlg help(nullptr, QUrl("qrc:/ruxhelp.html"));
    auto* browser = help.findChild<QTextBrowser*>();
    const QString manual = browser->toPlainText();
    EXPECT_TRUE(manual.contains("RUX"));
    EXPECT_FALSE(buttonOf(help, "Backward")->isEnabled());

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
