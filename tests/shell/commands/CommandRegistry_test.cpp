// Commands registered by features, their rules, and what the registry runs.
#include "shell/commands/CommandRegistry.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Row fills only the fields every test needs. Text repeats the Id, and Enabled, Checked,
// Checkable, Menu and Submenu keep their defaults unless a test sets them afterwards. An empty
// std::function passed as run gives a row with no handler.
CommandRow Row(const char* id, std::function<void()> run, bool pending = false)
{
    CommandRow row;
    row.Id = QString::fromLatin1(id);
    row.Text = row.Id;
    row.Run = std::move(run);
    row.Pending = pending;
    return row;
}

// RecordingView keeps, per id, the last value the registry reported. A key that is absent means
// that command was never told anything, which the Refresh expectations rely on.
class RecordingView final : public ICommandView
{
public:
    void ShowCommandEnabled(const QString& id, bool on) override { enabled[id] = on; }
    void ShowCommandChecked(const QString& id, bool on) override { checked[id] = on; }
    std::map<QString, bool> enabled;
    std::map<QString, bool> checked;
};

// Registration order across features is the order Ids reports. Run calls only the handler of the
// id given, so the open handler never appears in ran.
TEST(CommandRegistry, AFeatureRegistersItsRowsOnceAndEachRunsItsOwnHandler)
{
    CommandRegistry registry;
    std::vector<std::string> ran;
    ASSERT_TRUE(registry.Register(QStringLiteral("setup"),
                                  {Row("Hentstandardopstning1", [&] { ran.push_back("open"); }),
                                   Row("Gemopstning1", [&] { ran.push_back("save"); })}));
    ASSERT_TRUE(registry.Register(QStringLiteral("results"),
                                  {Row("Restartexercise", [&] { ran.push_back("restart"); })}));
    EXPECT_EQ(registry.Ids(), (std::vector<QString>{QStringLiteral("Hentstandardopstning1"),
                                                    QStringLiteral("Gemopstning1"),
                                                    QStringLiteral("Restartexercise")}));
    EXPECT_EQ(registry.FeatureOf(QStringLiteral("Gemopstning1")), QStringLiteral("setup"));
    EXPECT_TRUE(registry.Run(QStringLiteral("Gemopstning1")));
    EXPECT_TRUE(registry.Run(QStringLiteral("Restartexercise")));
    // An id no feature registered makes Run return false without calling anything.
    EXPECT_FALSE(registry.Run(QStringLiteral("Reports1"))) << "nobody registered it";
    EXPECT_EQ(ran, (std::vector<std::string>{"save", "restart"}));
    EXPECT_EQ(registry.Find(QStringLiteral("Reports1")), nullptr);
}

// Each case starts from a fresh registry in which setup already owns Gemopstning1. The refused
// batch must leave no trace, and the earlier row must keep its feature and still run.
TEST(CommandRegistry, ARegistrationThatWouldHideACommandIsRefusedWhole)
{
    const auto nothing = [] {};
    struct Case
    {
        const char* name;
        std::vector<CommandRow> rows;
    };
    // In every case Fresh1 is valid and comes first. A registry that added rows one by one before
    // finding the bad one would leave Fresh1 behind and fail the check on Find.
    const Case cases[] = {
        {"an id another feature took", {Row("Fresh1", nothing), Row("Gemopstning1", nothing)}},
        {"one id twice", {Row("Fresh1", nothing), Row("Fresh1", nothing)}},
        {"a row without id", {Row("Fresh1", nothing), Row("", nothing)}},
        {"a row without handler", {Row("Fresh1", nothing), Row("Fresh2", nullptr)}},
        {"a pending row over a real one", {Row("Gemopstning1", nothing, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRegistry registry;
        bool saved = false;
        ASSERT_TRUE(registry.Register(QStringLiteral("setup"),
                                      {Row("Gemopstning1", [&] { saved = true; })}));
        EXPECT_FALSE(registry.Register(QStringLiteral("other"), c.rows));
        // Find returns nullptr for an id absent from the registry, which proves no row of the
        // refused batch was kept.
        EXPECT_EQ(registry.Find(QStringLiteral("Fresh1")), nullptr) << "nothing of it was taken";
        EXPECT_EQ(registry.FeatureOf(QStringLiteral("Gemopstning1")), QStringLiteral("setup"));
        EXPECT_TRUE(registry.Run(QStringLiteral("Gemopstning1")));
        EXPECT_TRUE(saved) << "the first registration still answers";
    }
}

// main registers Reports1 as pending. When reports registers a real Reports1, the owning feature,
// the Pending flag and the handler switch to the new row. Its position in Ids stays first, ahead
// of Userinfo1.
TEST(CommandRegistry, TheFeatureThatBringsACommandTakesThePlaceOfItsStandIn)
{
    CommandRegistry registry;
    std::vector<std::string> ran;
    ASSERT_TRUE(registry.Register(QStringLiteral("main"),
                                  {Row(
                                       "Reports1", [&] { ran.push_back("not yet"); }, true),
                                   Row("Userinfo1", [&] { ran.push_back("user"); })}));
    ASSERT_TRUE(registry.Register(QStringLiteral("reports"),
                                  {Row("Reports1", [&] { ran.push_back("reports"); })}));
    EXPECT_EQ(registry.FeatureOf(QStringLiteral("Reports1")), QStringLiteral("reports"));
    EXPECT_FALSE(registry.Find(QStringLiteral("Reports1"))->Pending);
    EXPECT_EQ(registry.Ids().front(), QStringLiteral("Reports1")) << "it keeps its place";
    // Only the new handler runs, so the pending row's "not yet" never appears.
    EXPECT_TRUE(registry.Run(QStringLiteral("Reports1")));
    EXPECT_EQ(ran, (std::vector<std::string>{"reports"}));
    // Once real, a second feature cannot take it.
    EXPECT_FALSE(registry.Register(QStringLiteral("again"), {Row("Reports1", [] {})}));
}

// Enabled and Checked are callables over captured flags, so the registry asks them afresh each
// time. Exit2 has neither rule.
TEST(CommandRegistry, RulesKeepEnabledAndTicksAndADisabledCommandDoesNotRun)
{
    CommandRegistry registry;
    RecordingView view;
    registry.SetView(&view);
    bool userKnown = false;
    bool autoNew = false;
    int asked = 0;
    CommandRow user = Row("Userinfo1", [&] { ++asked; });
    user.Enabled = [&] { return userKnown; };
    CommandRow toggle = Row("Autonewquest1", [&] { autoNew = !autoNew; });
    toggle.Checkable = true;
    toggle.Checked = [&] { return autoNew; };
    CommandRow plain = Row("Exit2", [] {});
    ASSERT_TRUE(registry.Register(QStringLiteral("main"), {user, toggle, plain}));

    // Exit2 has no rule, so it appears in neither map. Userinfo1 is reported only as enabled and
    // Autonewquest1 only as checked.
    registry.Refresh();
    EXPECT_EQ(view.enabled, (std::map<QString, bool>{{QStringLiteral("Userinfo1"), false}}))
        << "only commands with a rule are told";
    EXPECT_EQ(view.checked, (std::map<QString, bool>{{QStringLiteral("Autonewquest1"), false}}));

    // Run consults the Enabled rule before the handler. With userKnown false, Run returns false
    // and asked stays 0.
    EXPECT_FALSE(registry.Run(QStringLiteral("Userinfo1")));
    EXPECT_EQ(asked, 0) << "a command its rule disables does not run";
    userKnown = true;
    // The rule's answer follows the flag at once, with no Refresh in between.
    EXPECT_TRUE(registry.IsEnabled(QStringLiteral("Userinfo1")));

    // Running a command tells the view what the rules say afterwards.
    EXPECT_TRUE(registry.Run(QStringLiteral("Autonewquest1")));
    // Both the toggled tick and Userinfo1's enabled state reached the view. Running one command
    // therefore re-evaluates every rule, not only the one that ran.
    EXPECT_TRUE(view.checked[QStringLiteral("Autonewquest1")]);
    EXPECT_TRUE(view.enabled[QStringLiteral("Userinfo1")]);
    EXPECT_TRUE(registry.Run(QStringLiteral("Userinfo1")));
    // Now enabled, Userinfo1's handler runs once.
    EXPECT_EQ(asked, 1);
}

// IdsIn collects the rows whose Menu names the submenu, in registration order even across two
// features. An id that is not a submenu yields an empty list.
TEST(CommandRegistry, ASubmenuListsTheRowsThatNameItInTheOrderTheyCame)
{
    // Two features fill one submenu; a submenu needs no handler, an entry still does.
    CommandRegistry registry;
    // With no handler, this row is accepted only because Submenu is set.
    CommandRow periods = Row("Resultsumations1", {});
    periods.Submenu = true;
    CommandRow day = Row("N1day1", [] {});
    day.Menu = periods.Id;
    CommandRow week = Row("N1week1", [] {});
    week.Menu = periods.Id;
    ASSERT_TRUE(registry.Register(QStringLiteral("results"), {periods, day}));
    // stray names the submenu through Menu but lacks both a handler and the Submenu flag, so it is
    // refused.
    CommandRow stray = Row("Stray1", {});
    stray.Menu = periods.Id;
    EXPECT_FALSE(registry.Register(QStringLiteral("other"), {stray}))
        << "an entry without handler runs nothing";
    // The refused batch took nothing, so other can register again and week lands after day.
    ASSERT_TRUE(registry.Register(QStringLiteral("other"), {week}));
    EXPECT_EQ(registry.IdsIn(periods.Id),
              (std::vector<QString>{QStringLiteral("N1day1"), QStringLiteral("N1week1")}));
    EXPECT_TRUE(registry.IdsIn(QStringLiteral("N1day1")).empty());
    // Running a submenu id with no handler still returns true.
    EXPECT_TRUE(registry.Run(periods.Id)) << "opening a submenu without handler refreshes only";
}

} // namespace
} // namespace pv
