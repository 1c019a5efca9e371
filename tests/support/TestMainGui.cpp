// Test main for widget code: offscreen unless told otherwise, with a QApplication.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool OnlyListsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

// PELLIVARK_TEST_DESKTOP names a launcher that gives a command an X server of its own with a
// window manager: the tests then run again inside it, as on a user's desktop.
void MoveOntoOwnDesktop(int argc, char** argv)
{
    const char* launcher = std::getenv("PELLIVARK_TEST_DESKTOP");
    if (launcher == nullptr || *launcher == '\0' || OnlyListsTests(argc, argv))
        return;
    std::vector<char*> args;
    args.push_back(const_cast<char*>(launcher));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    // Once inside, the tests stay there.
    unsetenv("PELLIVARK_TEST_DESKTOP");
    execv(launcher, args.data());
    std::perror(launcher);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    MoveOntoOwnDesktop(argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The whole program keeps values in the user's settings store (the first-run value): a
    // test must never write into the settings of whoever runs it.
    QTemporaryDir config;
    if (config.isValid())
        setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
