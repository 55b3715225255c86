/*
 * Works the file chooser through its button and the dialog that this opens: first two files are
 * chosen, then a cancelled dialog must leave the name as it was and emit no change.
 */
#include "gui/qtfilechooser.h"
#include "tests/support/apptest.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using FileChooser = AppTest;

TEST_F(FileChooser, TakesTheChosenFilesAndKeepsThemWhenCancelled) {
    const QString first = dir.write("a.rnx", "");
    const QString second = dir.write("b.rnx", "");
    qtFileChooser chooser(nullptr, qtFileChooser::Files);
    QStringList changes;
    QObject::connect(&chooser, &qtFileChooser::fileNameChanged,
                     [&](const QString& name) { changes << name; });
    const auto choose = [&](const QString& typed) {
        // Queued before the click, because the click returns only when the dialog has closed. The
        // dialog's event loop runs this, and an empty text stands for cancelling.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            dialog->setDirectory(dir.path());
            dialog->findChild<QLineEdit*>()->setText(typed);
            QMetaObject::invokeMethod(dialog, typed.isEmpty() ? "reject" : "accept");
        });
        chooser.findChild<QPushButton*>()->click();
    };

    choose(R"("a.rnx" "b.rnx")");
    EXPECT_EQ(chooser.fileName(), first + ',' + second);
    EXPECT_THAT(changes, testing::Contains(chooser.fileName()));

    changes.clear();
    choose("");
    EXPECT_EQ(chooser.fileName(), first + ',' + second);
    EXPECT_TRUE(changes.isEmpty());
}
