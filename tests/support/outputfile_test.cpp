#include "support/outputfile.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Lets no file of this process grow beyond a size, like a disk that fills up.
class t_fileSizeLimit {
public:
    explicit t_fileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_before);
        const rlimit limit = {bytes, _before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~t_fileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &_before); }

private:
    rlimit _before = {};
};

class OutputFile : public testing::Test {
protected:
    using enum t_outputFile::e_mode;

    t_tempDir dir;
    std::vector<std::string> reports;
    t_outputFile file{[this](const std::string& text) { reports.push_back(text); }};
};

} // namespace

TEST_F(OutputFile, AppendsOrTruncates) {
    ASSERT_TRUE(file.open(dir.write("empty", ""), append));
    EXPECT_FALSE(file.isContinued());

    for (const auto& [mode, expected] : {std::pair(append, "old new"), {truncate, "new"}}) {
        ASSERT_TRUE(file.open(dir.write("file", "old "), mode));
        EXPECT_EQ(file.isContinued(), mode == append);
        file.write("new");
        EXPECT_TRUE(file.close());
        EXPECT_EQ(dir.read("file"), expected);
    }
}

TEST_F(OutputFile, ReportsAFileThatCannotBeOpenedOnce) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(file.open(dir.path("absent/file"), truncate));
        EXPECT_FALSE(file.writeNow("lost"));
    }
    EXPECT_THAT(reports, ElementsAre(HasSubstr("absent/file: No such file or directory")));
}

TEST_F(OutputFile, ReportsAFileAgainOnlyWhenItHasBeenWrittenSinceItFailed) {
    const QString a = dir.path("absent/a");
    EXPECT_FALSE(file.open(a, truncate));
    EXPECT_FALSE(file.open(dir.path("absent/b"), truncate));
    EXPECT_FALSE(file.open(a, truncate));

    ASSERT_TRUE(QDir(dir.path()).mkdir("absent"));
    ASSERT_TRUE(file.open(a, truncate));
    EXPECT_TRUE(file.writeNow("a"));
    {
        const t_fileSizeLimit limit(1);
        EXPECT_FALSE(file.writeNow("lost"));
    }
    EXPECT_THAT(reports, ElementsAre(HasSubstr("absent/a: No such file or directory"),
                                     HasSubstr("absent/b: No such file or directory"),
                                     HasSubstr("absent/a: File too large")));
}

TEST_F(OutputFile, HoldsOnlyWholeRecordsOnAFullDiskAndGoesOnAfterwards) {
    ASSERT_TRUE(file.open(dir.path("file"), truncate));
    {
        const t_fileSizeLimit limit(10);
        file.writeNow("first\n");
        file.writeNow("second\n");
        file.writeNow("third\n");
    }
    EXPECT_EQ(dir.read("file"), "first\n");
    EXPECT_THAT(reports, ElementsAre(HasSubstr("file: File too large")));

    EXPECT_TRUE(file.writeNow("fourth\n"));
    EXPECT_EQ(dir.read("file"), "first\nsecond\nthird\nfourth\n");
}

TEST_F(OutputFile, IsNotWrittenByASecondWriterWhileItIsOpen) {
    // A lock belongs to the opening, so a second t_outputFile meets it as another process would.
    ASSERT_TRUE(file.open(dir.write("file", "first\n"), append));
    std::vector<std::string> others;
    t_outputFile other([&](const std::string& text) { others.push_back(text); });
    for (const auto mode : {truncate, append, resume}) {
        EXPECT_FALSE(other.open(dir.path("file"), mode));
        other.write("second\n");
        EXPECT_FALSE(other.close());
    }
    EXPECT_THAT(others, ElementsAre(HasSubstr("file: another output of this run writes it")));
    EXPECT_TRUE(file.writeNow("third\n"));
    EXPECT_EQ(dir.read("file"), "first\nthird\n");

    // Once free, the file is continued by the writer that found it held, and emptied by another.
    file.close();
    EXPECT_TRUE(other.open(dir.path("file"), truncate));
    EXPECT_TRUE(other.isContinued());
    EXPECT_TRUE(other.writeNow("fourth\n"));
    EXPECT_EQ(dir.read("file"), "first\nthird\nfourth\n");
    other.close();
    t_outputFile later([](const std::string&) {});
    EXPECT_TRUE(later.open(dir.path("file"), truncate));
    EXPECT_TRUE(later.writeNow("fifth\n"));
    EXPECT_EQ(dir.read("file"), "fifth\n");
    EXPECT_TRUE(reports.empty());
}

TEST_F(OutputFile, NamesAnotherProcessAsTheWriterOfAFileItHolds) {
    // The lock of an opening that this process's outputs know nothing of, as another process's is.
    const QString path = dir.write("file", "theirs\n");
    const int theirs = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    std::vector<std::string> told;
    t_outputFile mine([&](const std::string& text) { told.push_back(text); });
    EXPECT_FALSE(mine.open(path, truncate));
    EXPECT_THAT(told, ElementsAre(HasSubstr("file: another process is writing it")));
    EXPECT_EQ(dir.read("file"), "theirs\n");
    ::close(theirs);
}

TEST(SafeFileName, CannotLeaveItsFolder) {
    EXPECT_EQ(safeFileName("../a/b\n\x7f c"), ".._a_b__ c");
}
