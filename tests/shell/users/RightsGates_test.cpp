// Which right shows or enables which command, and which view of an exercise's submenu.
#include "shell/commands/ControlsFixture.h"
#include "shell/users/RightsGates.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace pv::test {
namespace {

// Ten true values; each case below starts from this and clears one member, so any change it sees
// comes from that right alone.
constexpr UserRights kAll{true, true, true, true, true, true, true, true, true, true};

bool Holds(const std::vector<MainControl>& list, MainControl control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

TEST(RightGates, EachRightShowsAndEnablesOnlyItsOwnCommands)
{
    using C = MainControl;
    // right points to a bool member of UserRights, so the one loop can clear whichever right a
    // case names through rights.*c.right.
    struct Case
    {
        const char* name;
        bool UserRights::*right;
        // hidden lists the controls expected to be made invisible without the right, and disabled
        // the ones expected to be disabled; every other recorded control must come out visible and
        // enabled.
        std::vector<MainControl> hidden;
        std::vector<MainControl> disabled;
    };
    const Case cases[] = {
        {"setup", &UserRights::Setup, {}, {C::Gemopstning1}},
        {"choose tutor", &UserRights::ChooseTutor, {}, {}},
        {"own items", &UserRights::OwnItems, {}, {}},
        {"settings", &UserRights::Settings, {C::Midi1, C::Userinfo1}, {}},
        {"results", &UserRights::Results, {}, {}},
        {"other users", &UserRights::OtherUsers, {C::SpeedButton11}, {}},
        {"tutor", &UserRights::Tutor, {C::SpeedButton10, C::Activatetutor1}, {C::Activatetutor1}},
        {"tutor setup", &UserRights::TutorSetup, {C::Tutoreditor2, C::SpeedButton9}, {}},
        {"import/export", &UserRights::ImportExport, {C::ImportExport}, {C::ImportExport}},
        {"refresh", &UserRights::Refresh, {C::N13, C::Refresh1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserRights rights = kAll;
        rights.*c.right = false;
        RecordingControls controls;
        ApplyRightGates(rights, controls);
        // A gate that hides or disables anything beyond the case's lists fails in these two loops.
        for (const auto& [control, shown] : controls.visible)
            EXPECT_EQ(shown, !Holds(c.hidden, control)) << static_cast<int>(control);
        for (const auto& [control, on] : controls.enabled)
            EXPECT_EQ(on, !Holds(c.disabled, control)) << static_cast<int>(control);
        // Each listed control must also have been recorded at all, since one the gates never
        // touched would slip past the loops above.
        for (MainControl control : c.hidden)
            EXPECT_TRUE(controls.visible.contains(control)) << static_cast<int>(control);
        for (MainControl control : c.disabled)
            EXPECT_TRUE(controls.enabled.contains(control)) << static_cast<int>(control);
    }
}

TEST(RightGates, ACommandNoRightGatesIsLeftAsItIs)
{
    RecordingControls controls;
    controls.SetVisible(MainControl::Reports1, false);
    controls.SetEnabled(MainControl::Overview, false);
    // With every right granted, Reports1 and Overview keep the state set just before, so the gates
    // must not write back controls outside their reach.
    ApplyRightGates(kAll, controls);
    EXPECT_FALSE(controls.visible.at(MainControl::Reports1));
    EXPECT_FALSE(controls.enabled.at(MainControl::Overview));
}

TEST(ViewEntryGates, TheViewSubmenuFollowsTheRightsAndClosesWhatTheTutorOwns)
{
    using V = MainView;
    struct Case
    {
        MainView view;
        bool UserRights::*taken; // null: every right granted
        bool tutor;
        // Per these cases, an active tutor closes ExerciseSetup and UserOverview but leaves
        // Exercise and Results open.
        ViewEntryGate expected;
    };
    const Case cases[] = {
        {V::Exercise, nullptr, false, {true, std::nullopt}},
        {V::Exercise, nullptr, true, {true, std::nullopt}},
        {V::ExerciseSetup, nullptr, false, {true, std::nullopt}},
        {V::ExerciseSetup, &UserRights::Setup, false, {false, std::nullopt}},
        {V::ExerciseSetup, nullptr, true, {false, std::nullopt}},
        {V::Results, nullptr, true, {true, std::nullopt}},
        {V::Results, &UserRights::Results, false, {false, std::nullopt}},
        {V::UserOverview, nullptr, false, {true, true}},
        {V::UserOverview, &UserRights::OtherUsers, false, {false, false}},
        {V::UserOverview, nullptr, true, {false, std::nullopt}},
    };
    for (const Case& c : cases) {
        // The trace packs the view and the tutor flag: a view numbered 2 with the tutor active
        // traces as 21.
        SCOPED_TRACE(static_cast<int>(c.view) * 10 + (c.tutor ? 1 : 0));
        UserRights rights = kAll;
        if (c.taken != nullptr)
            rights.*c.taken = false;
        EXPECT_EQ(ViewEntryGateOf(c.view, rights, c.tutor), c.expected);
    }
}

} // namespace
} // namespace pv::test
