#pragma once

// Real recordings, which are other people's and lie outside the repository: in the folder named by
// RUX_TEST_DATA, or else in ../shared/data.

#include "app/ruxtime.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

/// Skips the test when the recordings are not there.
#define REQUIRE_TEST_DATA()                                                                        \
    if (!hasTestData())                                                                            \
    GTEST_SKIP() << "no recordings: set RUX_TEST_DATA"

bool hasTestData();
/// The path of a recording, such as "streams/legacy_2009.rtcm3".
QString testData(const QString& name);
/// The same, but a ".gz" file is first unpacked into the folder.
QString unpackedTestData(const QString& name, const t_tempDir& dir);
/// The path of a file of the repository.
QString sourceFile(const QString& name);

/// The first line of a raw stream file, and one of its blocks.
constexpr std::string_view kRawFileStart = "1 Version of RUX raw file";
std::string rawBlock(const ruxTime& time, std::string_view station, std::string_view format,
                     std::string_view data);
/// A raw stream file of a recording, cut into one block a second.
std::string rawFileOf(std::string_view recording, std::string_view station, std::string_view format,
                      const ruxTime& start, int seconds);
