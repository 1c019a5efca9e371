// MIDI input lent to the item editor while it is open and given back as it closes.
#include "music/input/MidiIn.h"
#include "shell/main/MidiInLending.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

class FakeMidiIn final : public IMidiInTarget
{
public:
    std::uint8_t Target() const override { return target; }
    void Start(std::uint8_t to) override
    {
        target = to;
        calls.push_back("start " + std::to_string(to));
    }
    void Stop() override
    {
        target = kMidiInNobody;
        calls.push_back("stop");
    }

    std::uint8_t target = kMidiInNobody;
    std::vector<std::string> calls;
};

TEST(MidiInLending, TheEditorBorrowsTheInputWhileItIsOnAndGivesItBackToWhoeverHadIt)
{
    struct Case
    {
        std::uint8_t before;
        bool inputOn;
        std::vector<std::string> lent;
        std::vector<std::string> givenBack;
        std::uint8_t after;
    };
    const std::string editor = "start " + std::to_string(kMidiInItemEditor);
    const Case cases[] = {
        // An exercise had the input: the editor takes it, the exercise gets it back.
        {3, true, {editor}, {"start 3"}, 3},
        // Nobody had it: it goes nowhere again.
        {kMidiInNobody, true, {editor}, {"stop"}, kMidiInNobody},
        // MIDI input is off: the editor takes nothing, the one who had it keeps it.
        {7, false, {}, {"start 7"}, 7},
        {kMidiInNobody, false, {}, {"stop"}, kMidiInNobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.before} << (c.inputOn ? " on" : " off"));
        FakeMidiIn in;
        in.target = c.before;
        TSettingsRec settings;
        settings.MidiInputOn = c.inputOn;
        MidiInLending lending(in, settings);

        lending.Lend(kMidiInItemEditor);
        EXPECT_EQ(in.calls, c.lent);
        if (c.inputOn) {
            EXPECT_EQ(in.Target(), kMidiInItemEditor);
        }
        in.calls.clear();
        lending.GiveBack();
        EXPECT_EQ(in.calls, c.givenBack);
        EXPECT_EQ(in.Target(), c.after);
    }
}

} // namespace
} // namespace pv
