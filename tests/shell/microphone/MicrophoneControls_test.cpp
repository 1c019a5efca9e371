// The microphone button, where the microphone's pitches and onsets go, and its start and stop
// with the exercise windows.
#include "music/input/MicInput.h"
#include "music/input/MicLibrary.h"
#include "shell/commands/ControlsFixture.h"
#include "shell/microphone/MicrophoneControls.h"

#include <functional>

#include <QObject>

#include <gtest/gtest.h>

namespace pv::test {
namespace {

/// A microphone library that notes its calls in the shared journal and answers with scripted
/// notes.
class JournalLibrary final : public IMicLibrary
{
public:
    // Keeps a reference to the journal, so the journal must outlive the library; in MicrophoneRig
    // the journal member is declared first and so is built first.
    explicit JournalLibrary(Journal& journal) : log(journal) {}

    // Logs the attempt and answers with openResult; a test sets it to 0 to make the microphone
    // fail to open, after which nothing else is logged.
    int Open(QObject*) override
    {
        log.Add(QStringLiteral("open"));
        return openResult;
    }
    void Close() override { log.Add(QStringLiteral("close")); }
    void StartPitch() override { log.Add(QStringLiteral("pitch")); }
    void StartOnset() override { log.Add(QStringLiteral("onset")); }
    void Stop() override { log.Add(QStringLiteral("stop")); }
    // Logs nothing, so it never appears in the expected journal lines.
    void DeliverPending() override {}
    // The uint8 index can only reach 0..255, which keeps it inside the 256 scripted notes;
    // unscripted entries stay 0 from the zero initialisation below.
    std::uint32_t FetchNote(std::uint8_t wparam) override
    {
        log.Add(QStringLiteral("fetch %1").arg(wparam));
        return notes[wparam];
    }
    void Acknowledge(std::uint32_t wparam) override
    {
        log.Add(QStringLiteral("acknowledge %1").arg(wparam));
    }
    // The tone value goes through QString::arg(double) with its default formatting, which is why
    // the expected journal line shows it in exponent form.
    void Configure(int rhythm, std::uint8_t precision, double tone) override
    {
        log.Add(QStringLiteral("configure %1 %2 %3").arg(rhythm).arg(precision).arg(tone));
    }

    Journal& log;
    // Non-zero means success; tests that expect a working microphone rely on this default.
    int openResult = 1;
    std::array<std::uint32_t, 256> notes{};
};

// Wires one MicrophoneControls to recording fakes. Members are declared in dependency order
// because each initializer uses earlier ones: library needs journal, input needs library, and
// controls needs all of them.
struct MicrophoneRig
{
    // Set before any press, so the configure call on the first opening reads these values.
    MicrophoneRig()
    {
        settings.RhythmSensitivity = 2;
        settings.ToneSensitivity = 3;
        settings.HighPrecision = true;
    }

    /// The user presses or lets go the microphone button.
    void Button(bool down)
    {
        // A press needs the microphone off and a release needs it on. The same click method does
        // both, so this guards against a test toggling the wrong way; ASSERT in a void function
        // only returns from it.
        ASSERT_NE(state.MicrophoneOn, down);
        controls.SpeedButton3Click();
    }

    Journal journal;
    RecordingControls ui;
    TSettingsRec settings;
    MainWindowState state;
    JournalLibrary library{journal};
    MicInput input{library};
    // Shared by reference with the controls; the tests read it to see whether the library was
    // opened.
    bool microphoneOpen = false;
    QObject receiver;
    ModalGuard modal;
    // The three callbacks stand in for the exercise windows, logging a sung pitch, a release of
    // the held note and a tap with its milliseconds. ModalGuard lets a test open a box that the
    // controls must respect.
    MicrophoneControls controls{MicrophoneContext{
        ui, settings, state, input, library, microphoneOpen, &receiver,
        [this](ExerciseKind kind, int pitch) {
            journal.Add(QStringLiteral("sung %1 %2").arg(KindNumber(kind)).arg(pitch));
        },
        [this](ExerciseKind kind) { journal.Add(QStringLiteral("release"), kind); },
        [this](ExerciseKind kind, std::uint32_t ms) {
            journal.Add(QStringLiteral("tap %1 %2").arg(KindNumber(kind)).arg(ms));
        },
        &modal}};
};

TEST(MicrophoneRouting, PitchesGoToTheIdentificationWindowsThatAnswerByNote)
{
    // Only modes 1, 2, 7, 8 and 9 answer by pitch, and each maps to the exercise kind with the
    // same number.
    for (std::uint32_t mode = 0; mode <= 12; ++mode) {
        SCOPED_TRACE(mode);
        const bool answers = mode == 1 || mode == 2 || mode == 7 || mode == 8 || mode == 9;
        const std::optional<ExerciseKind> target = WaveInPitchTarget(mode);
        ASSERT_EQ(target.has_value(), answers);
        if (answers) {
            EXPECT_EQ(KindNumber(*target), static_cast<int>(mode));
        }
    }
    // 0x101 has low byte 1, which would answer if the mode were truncated to a byte, so the
    // expected none shows the whole value is compared.
    EXPECT_FALSE(WaveInPitchTarget(0x101U)) << "a mode is never read modulo a byte";
}

TEST(MicrophoneRouting, OnsetsGoToTheRhythmWindowsThatTakeTapsAndTheRestBackOrNowhere)
{
    using A = WaveInOnsetActionKind;
    struct Case
    {
        std::uint32_t wparam;
        std::uint32_t mode;
        WaveInOnsetAction expected;
    };
    // As the table expects, wparam 999 records a tap only in modes 4 and 5, and is dropped
    // elsewhere. Other wparams are acknowledged while a mode is set but dropped in mode 0.
    const Case cases[] = {
        {999, 4, {A::RecordTap, ExerciseKind::RhythmImitation}},
        {1500, 5, {A::RecordTap, ExerciseKind::RhythmReading}},
        {999, 6, {A::Drop, std::nullopt}},
        {999, 1, {A::Drop, std::nullopt}},
        {999, 0, {A::Drop, std::nullopt}},
        {998, 4, {A::Acknowledge, std::nullopt}},
        {0, 1, {A::Acknowledge, std::nullopt}},
        {998, 0, {A::Drop, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wparam << " in mode " << c.mode);
        EXPECT_EQ(DecideWaveInOnset(c.wparam, c.mode), c.expected);
    }
}

TEST(MicrophoneControls, TheFirstPressOpensConfiguresAndListensForTheCurrentExercise)
{
    MicrophoneRig rig;
    rig.state.CurrentKind = ExerciseKind::IntervalIdentification;
    rig.Button(true);
    EXPECT_TRUE(rig.microphoneOpen);
    // The library is opened and configured once, then pitch listening starts because kind 2
    // answers by note.
    EXPECT_EQ(rig.journal.lines,
              (QStringList{QStringLiteral("open"), QStringLiteral("configure 11 1 1.57286e+06"),
                           QStringLiteral("pitch")}));
    // The listening mode equals the kind's number, here 2 for interval identification.
    EXPECT_EQ(rig.input.WaveInMode(), 2U);

    // Up: the sung note held is entered first, then the microphone stops.
    rig.journal.lines.clear();
    // The held note is released to the window before stop, so the last sung note is not lost.
    rig.Button(false);
    EXPECT_EQ(rig.journal.lines,
              (QStringList{QStringLiteral("release 2"), QStringLiteral("stop")}));
    EXPECT_EQ(rig.input.WaveInMode(), 0U);

    // The next press opens nothing again.
    rig.journal.lines.clear();
    rig.state.CurrentKind = ExerciseKind::RhythmReading;
    // The library stays open from the first press, so only listening restarts; rhythm reading is
    // kind 5, and kind 5 listens for onsets.
    rig.Button(true);
    EXPECT_FALSE(rig.journal.Has(QStringLiteral("open")));
    EXPECT_TRUE(rig.journal.Has(QStringLiteral("onset")));
    EXPECT_TRUE(rig.ui.IsDown(MainControl::SpeedButton3));
}

TEST(MicrophoneControls, AMicrophoneThatCannotOpenLetsTheButtonUpAndListensToNothing)
{
    MicrophoneRig rig;
    rig.library.openResult = 0;
    rig.state.CurrentKind = ExerciseKind::ChordIdentification;
    rig.Button(true);
    EXPECT_FALSE(rig.microphoneOpen);
    EXPECT_FALSE(rig.ui.IsDown(MainControl::SpeedButton3));
    // After the failed open nothing is configured or started, and the button is let up again.
    EXPECT_EQ(rig.journal.lines, QStringList{QStringLiteral("open")});
    EXPECT_EQ(rig.input.WaveInMode(), 0U);

    // Entering an exercise does not listen either.
    rig.controls.ExerciseEntered(ExerciseKind::ChordIdentification);
    EXPECT_EQ(rig.input.WaveInMode(), 0U);
}

TEST(MicrophoneControls, ReadingsReachTheWindowOfTheKindListenedForAndNothingAfterTheStop)
{
    MicrophoneRig rig;
    rig.library.notes[7] = 0x4000 + 64; // only the low byte is the note
    rig.library.notes[8] = 62;
    rig.state.CurrentKind = ExerciseKind::Scales;
    rig.Button(true);
    rig.journal.lines.clear();

    rig.controls.WaveInPitch(7);
    // The reading is acknowledged before it is fetched. Scales is kind 8, and only the low byte 64
    // of 0x4000 + 64 reaches the window.
    EXPECT_EQ(rig.journal.lines,
              (QStringList{QStringLiteral("acknowledge 7"), QStringLiteral("fetch 7"),
                           QStringLiteral("sung 8 64")}));

    // Leaving the exercise stops listening; a reading still on its way goes nowhere.
    rig.controls.WaveInStop();
    rig.journal.lines.clear();
    rig.controls.WaveInPitch(8);
    rig.controls.WaveInOnset(999, 1234);
    rig.controls.WaveInOnset(5, 0);
    // After the stop a pitch is still fetched from the library but neither acknowledged nor
    // delivered, and onsets log nothing at all.
    EXPECT_EQ(rig.journal.lines, QStringList{QStringLiteral("fetch 8")});
    EXPECT_TRUE(rig.ui.IsDown(MainControl::SpeedButton3)) << "leaving keeps the button down";

    // Entering the next exercise listens for it again, as the button is still down.
    rig.controls.ExerciseEntered(ExerciseKind::RhythmImitation);
    EXPECT_EQ(rig.input.WaveInMode(), 4U);
    rig.journal.lines.clear();
    rig.controls.WaveInOnset(999, 4321);
    rig.controls.WaveInPitch(8);
    // In mode 4 the onset becomes a tap of kind 4 with the milliseconds passed through, while the
    // pitch is acknowledged and fetched but reaches no window.
    EXPECT_EQ(rig.journal.lines,
              (QStringList{QStringLiteral("tap 4 4321"), QStringLiteral("acknowledge 8"),
                           QStringLiteral("fetch 8")}))
        << "a pitch while listening for taps is read and dropped";
}

TEST(MicrophoneControls, NoPitchOrTapReachesAnExerciseWhileABoxIsOpen)
{
    MicrophoneRig rig;
    rig.library.notes[7] = 64;
    struct Case
    {
        ExerciseKind kind;
        std::function<void(MicrophoneControls&)> reading;
        QString reached;
    };
    const Case cases[] = {
        {ExerciseKind::Scales, [](MicrophoneControls& c) { c.WaveInPitch(7); },
         QStringLiteral("sung 8 64")},
        {ExerciseKind::RhythmImitation, [](MicrophoneControls& c) { c.WaveInOnset(999, 1234); },
         QStringLiteral("tap 4 1234")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached.toStdString());
        rig.state.CurrentKind = c.kind;
        rig.Button(true);
        {
            // The scope marks a box as open only until the block ends, so the same reading is
            // swallowed inside and delivered after.
            const ModalGuard::Scope open(rig.modal);
            rig.journal.lines.clear();
            c.reading(rig.controls);
            EXPECT_FALSE(rig.journal.Has(c.reached)) << "behind the box";
        }
        rig.journal.lines.clear();
        c.reading(rig.controls);
        EXPECT_TRUE(rig.journal.Has(c.reached)) << "after the box closed";
        // Letting the button up keeps the Button precondition true for the next case's press.
        rig.Button(false);
    }
}

TEST(MicrophoneControls, EnteringAnExerciseListensOnlyWhenTheButtonIsDownAndTheKindAnswers)
{
    MicrophoneRig rig;
    rig.state.CurrentKind = ExerciseKind::ChordIdentification;
    rig.Button(true);
    rig.controls.WaveInStop();
    for (const ExerciseKind kind :
         {ExerciseKind::IntervalComparison, ExerciseKind::RhythmErrorDetection,
          ExerciseKind::ChordProgressions}) {
        SCOPED_TRACE(KindNumber(kind));
        // None of these kinds answers by pitch or takes taps, so entering them leaves listening
        // off even though the button is down.
        rig.controls.ExerciseEntered(kind);
        EXPECT_EQ(rig.input.WaveInMode(), 0U);
    }
    rig.state.MicrophoneOn = false;
    rig.controls.ExerciseEntered(ExerciseKind::MelodyDictation);
    EXPECT_EQ(rig.input.WaveInMode(), 0U);
    rig.state.MicrophoneOn = true;
    rig.controls.ExerciseEntered(ExerciseKind::MelodyDictation);
    EXPECT_EQ(rig.input.WaveInMode(), 9U);

    // Program end releases the library.
    rig.journal.lines.clear();
    rig.controls.Close();
    // Close stops listening before it closes the library.
    EXPECT_EQ(rig.journal.lines, (QStringList{QStringLiteral("stop"), QStringLiteral("close")}));
}

} // namespace
} // namespace pv::test
