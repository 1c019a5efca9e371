// The setup pages asked by the block type of each kind's setup.
#include "shell/setup/SetupPages.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

struct Journal
{
    std::vector<std::string> lines;

    SetupPage PageNamed(const std::string& name, bool refreshes = true)
    {
        SetupPage page;
        // The lambdas capture this, so the journal must outlive every call made through the pages
        // it built.
        page.Load = [this, name](ExerciseKind kind) {
            lines.push_back(name + " load " + std::to_string(KindNumber(kind)));
        };
        page.Store = [this, name](ExerciseKind kind) {
            lines.push_back(name + " store " + std::to_string(KindNumber(kind)));
        };
        // With refreshes false the Refresh member is left unset, which stands for a page that has
        // nothing to refresh.
        if (refreshes)
            page.Refresh = [this, name] { lines.push_back(name + " refresh"); };
        return page;
    }
};

TEST(SetupPages, EachKindReachesThePageOfItsSetupBlock)
{
    Journal journal;
    SetupPages pages;
    pages.Add(SetupBlockType::Options, journal.PageNamed("options"));
    // The rhythm page is built without a refresh, so the loop can check that a missing refresh is
    // skipped rather than called.
    pages.Add(SetupBlockType::Rhythm, journal.PageNamed("rhythm", false));
    pages.Add(SetupBlockType::Melody, journal.PageNamed("melody"));

    struct Case
    {
        ExerciseKind kind;
        std::string page;
    };
    // Each kind is listed with the page its setup block should reach, and there are three kinds
    // for options, three for rhythm and one for melody.
    const Case cases[] = {
        {ExerciseKind::ChordIdentification, "options"},
        {ExerciseKind::IntervalComparison, "options"},
        {ExerciseKind::Scales, "options"},
        {ExerciseKind::RhythmImitation, "rhythm"},
        {ExerciseKind::RhythmReading, "rhythm"},
        {ExerciseKind::RhythmErrorDetection, "rhythm"},
        {ExerciseKind::MelodyDictation, "melody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindNumber(c.kind));
        // This cross-checks the table against KindFacts: a kind is listed under "rhythm" exactly
        // when its SetupBlock is Rhythm.
        ASSERT_EQ(KindFacts(c.kind).SetupBlock != SetupBlockType::Rhythm, c.page != "rhythm");
        // The journal is cleared so each case compares only its own three calls.
        journal.lines.clear();
        pages.Load(c.kind);
        pages.Store(c.kind);
        pages.Refresh(c.kind);
        const std::string n = std::to_string(KindNumber(c.kind));
        // For example, RhythmReading with number n expects only "rhythm load n" and "rhythm store
        // n", because that page has no refresh.
        std::vector<std::string> expected = {c.page + " load " + n, c.page + " store " + n};
        if (c.page != "rhythm")
            expected.push_back(c.page + " refresh");
        EXPECT_EQ(journal.lines, expected) << "a page without a refresh is not refreshed";
    }
}

TEST(SetupPages, AKindWhosePageIsMissingAsksNothing)
{
    Journal journal;
    SetupPages pages;
    pages.Add(SetupBlockType::Melody, journal.PageNamed("melody"));
    // Every kind whose block is not Melody has no page added, so each of its Load, Store and
    // Refresh calls must do nothing.
    for (ExerciseKind kind : kExerciseKinds) {
        if (KindFacts(kind).SetupBlock == SetupBlockType::Melody)
            continue;
        pages.Load(kind);
        pages.Store(kind);
        pages.Refresh(kind);
    }
    EXPECT_TRUE(journal.lines.empty());
}

} // namespace
} // namespace pv
