/*
 * Finds recorded test data, unpacks it where needed, and cuts bytes into the timed blocks of a raw
 * stream file.
 */
#include "tests/support/testdata.h"

#include "tests/support/process.h"

#include <QFileInfo>

bool hasTestData() {
    return QFileInfo(testData("streams")).isDir();
}

QString testData(const QString& name) {
    // The environment variable replaces the default directory, which is relative to the source
    // tree.
    return qEnvironmentVariable("RUX_TEST_DATA", sourceFile("../shared/data")) + '/' + name;
}

QString unpackedTestData(const QString& name, const t_tempDir& dir) {
    if (!name.endsWith(".gz")) {
        return testData(name);
    }
    const t_processResult unpacked = runProcess("gzip", {"-dc", testData(name)});
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    // Only the last suffix goes: "a.rtcm3.gz" becomes "a.rtcm3".
    return dir.write(QFileInfo(name).completeBaseName(), unpacked.out);
}

QString sourceFile(const QString& name) {
    return RUX_SOURCE_DIR "/" + name;
}

std::string rawBlock(const ruxTime& time, std::string_view station, std::string_view format,
                     std::string_view data) {
    // Drops the fraction, so that the header names the second that has begun: 59.96 becomes 59.
    const ruxTime second = ruxTime().setmjd(static_cast<int>(time.daysec()), time.mjd());
    std::string block = '\n' + second.datestr() + 'T' + second.timestr(0) + ' ';
    block.append(station).append(" ").append(format).append(" ");
    return block.append(std::to_string(data.size())).append("\n").append(data);
}

std::string rawFileOf(std::string_view recording, std::string_view station, std::string_view format,
                      const ruxTime& start, int seconds) {
    // Rounds up so that no bytes are left over, which can use fewer seconds than given: 1000 bytes
    // over 300 s make 250 blocks of 4. The seconds must not be 0.
    const std::size_t blockSize = (recording.size() + seconds - 1) / seconds;
    std::string file(kRawFileStart);
    for (int second = 0; second * blockSize < recording.size(); ++second) {
        file += rawBlock(start + second, station, format,
                         recording.substr(second * blockSize, blockSize));
    }
    return file;
}
