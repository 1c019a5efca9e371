// The sound problem told once for each sound set-up, in a settings file of the test's own.
#include "shell/settings/SoundProblemStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace pv::test {
namespace {

const QString kSilent = QStringLiteral("The built-in synthesizer found no audio output.");
const QString kOther = QStringLiteral("The sound font could not be read.");

TEST(SoundProblemStore, TellsOncePerSoundSetUpAndAgainAfterTheSoundCameBack)
{
    struct Step
    {
        const char* name;
        QString device;
        QString problem;
        bool told;
    };
    // One computer over several starts, each opening its device once.
    const Step steps[] = {
        {"the first silent start", QStringLiteral("Synth"), kSilent, true},
        {"the same set-up again", QStringLiteral("Synth"), kSilent, false},
        {"and again", QStringLiteral("Synth"), kSilent, false},
        {"another problem", QStringLiteral("Synth"), kOther, true},
        {"another device", QStringLiteral("USB keyboard"), kOther, true},
        {"the sound is heard", QStringLiteral("USB keyboard"), QString(), false},
        {"silent again after being heard", QStringLiteral("USB keyboard"), kOther, true},
    };
    TempDir dir;
    const QString path = dir.File(QStringLiteral("Pellivark.ini"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(SoundProblemStore(path).Tell(step.device, step.problem), step.told);
    }
}

TEST(SoundProblemStore, AStoreThatCannotBeWrittenTellsEveryTime)
{
    TempDir dir;
    // A folder where the file should be: nothing can be kept there.
    const QString path = dir.File(QStringLiteral("Pellivark.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    for (int start = 0; start < 2; ++start)
        EXPECT_TRUE(SoundProblemStore(path).Tell(QStringLiteral("Synth"), kSilent));
    EXPECT_FALSE(SoundProblemStore(path).Tell(QStringLiteral("Synth"), QString()));
}

} // namespace
} // namespace pv::test
