// The help file on disk: the help's text in UTF-8, as a translator's editor may save it;
// anything else refused with its reason, never read past its end.
#include "shell/help/HelpFile.h"
#include "shell/help/HelpSource.h"
#include "support/TempDir.h"

#include <random>
#include <string>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace pv {
namespace {

const std::string kTwoPages = "@page contents\n"
                              "@title Contents\n"
                              "See [[a]].\n"
                              "\n"
                              "@page a\n"
                              "@title A \xC3\xA9\n"
                              "@contexts 11, 195\n"
                              "x\n";

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

TEST(HelpFile, TheTextAsAnEditorSavesItReadsAsItsPages)
{
    const auto plain = DecodeHelpFile(Bytes(kTwoPages));
    ASSERT_TRUE(plain.Ok()) << plain.Detail().toStdString();
    ASSERT_EQ(plain.Value().Pages().size(), 2u);
    EXPECT_EQ(plain.Value().Pages()[1].Title, QStringLiteral("A \u00e9"));
    EXPECT_EQ(plain.Value().ForContext(195)->Key, QStringLiteral("a"));

    // A byte-order mark and Windows line ends, as a Windows editor writes the file.
    std::string windows = "\xEF\xBB\xBF";
    for (const char c : kTwoPages)
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto fromWindows = DecodeHelpFile(Bytes(windows));
    ASSERT_TRUE(fromWindows.Ok()) << fromWindows.Detail().toStdString();
    EXPECT_EQ(fromWindows.Value(), plain.Value());

    // A translation that leaves a page out still reads; the link to it shows as its text.
    const auto fewer = DecodeHelpFile(Bytes("@page contents\n@title A\nSee [[b]].\n"));
    ASSERT_TRUE(fewer.Ok()) << fewer.Detail().toStdString();
    EXPECT_EQ(fewer.Value().Find(QStringLiteral("b")), nullptr);
}

TEST(HelpFile, WhatIsNoHelpTextIsRefusedWithItsReason)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        HelpFileError code;
        const char* detail;
    };
    const Case cases[] = {
        {"a Latin-1 title", "@page contents\n@title Caf\xE9\n", HelpFileError::NotHelpFile, ""},
        {"a NUL inside", std::string("@page contents\n@title A\n\0x\n", 25),
         HelpFileError::NotHelpFile, ""},
        {"an empty file", "", HelpFileError::Damaged, "contents"},
        {"text before the first page", "Help\n@page contents\n@title A\n", HelpFileError::Damaged,
         "line 1"},
        {"a context answered twice",
         "@page contents\n@title A\n@contexts 4\n@page b\n@title "
         "B\n@contexts 4\n",
         HelpFileError::Damaged, "line 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = DecodeHelpFile(Bytes(c.bytes));
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.Code(), c.code);
        EXPECT_TRUE(read.Detail().contains(QString::fromUtf8(c.detail)))
            << read.Detail().toStdString();
    }
}

// Whatever the bytes, the reader either refuses them or gives a book that writes back to a
// text holding the same book.
TEST(HelpFile, AnyDamageIsRefusedOrReadsAsAWholeBook)
{
    std::mt19937 random(20240611);
    const std::vector<std::uint8_t> whole = Bytes(kTwoPages);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = whole;
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < flips; ++f)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        const auto read = DecodeHelpFile(bytes);
        if (!read)
            continue;
        ++accepted;
        const auto again = ParseHelpSource(PrintHelpSource(read.Value()), HelpLinkRule::MayDangle);
        ASSERT_TRUE(again.Ok()) << again.Detail().toStdString();
        EXPECT_EQ(again.Value(), read.Value());
    }
    // Changes inside the texts keep a file readable: some rounds must have been accepted.
    EXPECT_GT(accepted, 0);
}

TEST(HelpFile, OnDiskOnlyARegularFileOfAHelpFilesSizeIsRead)
{
    test::TempDir dir;
    const auto book = DecodeHelpFile(Bytes(kTwoPages));
    ASSERT_TRUE(book.Ok());
    ASSERT_TRUE(WriteHelpFile(dir.File(QStringLiteral("English.HLP")), book.Value()).Ok());
    const auto read = ReadHelpFile(dir.File(QStringLiteral("English.HLP")));
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.Value(), book.Value());

    EXPECT_EQ(ReadHelpFile(dir.File(QStringLiteral("Dansk.HLP"))).Code(), HelpFileError::Missing);
    ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("Folder.HLP"))));
    EXPECT_EQ(ReadHelpFile(dir.File(QStringLiteral("Folder.HLP"))).Code(),
              HelpFileError::Unreadable);
    QFile huge(dir.File(QStringLiteral("Huge.HLP")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(static_cast<qint64>(kMaxHelpFileSize) + 1));
    huge.close();
    EXPECT_EQ(ReadHelpFile(huge.fileName()).Code(), HelpFileError::TooLarge);
    // Some other program's file given the help's name.
    ASSERT_TRUE(dir.Write(QStringLiteral("Program.HLP"), {0x7F, 'E', 'L', 'F', 2, 1, 1, 0}));
    EXPECT_EQ(ReadHelpFile(dir.File(QStringLiteral("Program.HLP"))).Code(),
              HelpFileError::NotHelpFile);
}

} // namespace
} // namespace pv
