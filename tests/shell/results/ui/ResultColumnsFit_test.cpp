// The results view's columns at the program fonts a user can choose: every title and every cell
// text fits its column, and the score cells keep their counts clear of the score bar.
#include "exercises/items/ItemTables.h"
#include "music/data/ResultFiles.h"
#include "music/files/DataFixture.h"
#include "music/files/DaysSince1899.h"
#include "shell/results/ResultsViewModel.h"
#include "shell/results/ui/TUserResult.h"
#include "shell/state/AppState.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace pv {
namespace {

constexpr std::uint16_t kUser = 7;
constexpr double kHour = 1.0 / 24.0;

const char* const kTitles[kBaseResultColumns] = {"Date",       "Time",       "Duration",
                                                 "Answertime", "Level name", "Total result"};

class ResultColumnsFitTest : public test::DataFixture
{
protected:
    ResultColumnsFitTest()
    {
        texts.StrResultsText = QStringLiteral("Running");
        auto user = std::make_shared<TUserInfo>();
        user->Record.UserId = kUser;
        app.Users.CurrentUser = user;
        app.SetResultUser(user);
        items.ChordIdentification.Names[2] = QStringLiteral("Diminished seventh");

        // Wide figures: two-digit days, months and hours, a run of more than a day, three-digit
        // counts, a tutor step before the level name.
        TResultRec r;
        r.UserId = kUser;
        r.Kind = 1;
        r.DateTime = TodayInDaysSince1899() - 20 + 23.9 * kHour;
        r.Duration = 37 * kHour + 0.99 * kHour;
        r.AnswerTimeSum = 12 * kHour;
        r.SetupName = QStringLiteral("Triads");
        r.TutorStep = 12;
        r.Score = 888;
        r.Count = 999;
        r.Items[2] = ItemScore{888, 999};
        EXPECT_TRUE(AppendResult(data, r));
    }

    /// Every base column and the item columns with their counts shown, at narrow stored widths.
    void ShowEverything(ResultsViewModel& model)
    {
        for (int i = 0; i < kBaseResultColumns; ++i) {
            model.SetTitle(i, QString::fromLatin1(kTitles[i]));
            model.SetColumn(i, ResultColumn{true, 40});
        }
        model.SetColumn(6, ResultColumn{true, 0});
        model.SetColumn(7, ResultColumn{true, 40});
        model.Fill(1, -1.0);
    }

    UIStringTable texts;
    ItemTables items = BuiltInItemTables();
    std::array<TResultInfo, 10> running{};
    AppState app;
    ResultsViewSources sources{data, app, running, items, texts, {}};
};

TEST_F(ResultColumnsFitTest, EveryTitleAndCellFitsItsColumnInEveryFontAndSize)
{
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        for (int points : {8, 10, 14, 20, 28}) {
            for (bool bold : {false, true}) {
                QFont font(QString::fromLatin1(family), points);
                font.setBold(bold);
                const QFontMetrics metrics(font);
                SCOPED_TRACE(testing::Message()
                             << family << " " << points << (bold ? " bold" : ""));
                ResultsViewModel model(sources);
                model.SetTextWidth(
                    [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
                ShowEverything(model);
                ASSERT_EQ(model.ColumnCount(), kBaseResultColumns + 1);
                ASSERT_EQ(model.RowCount(), 2);
                for (int c = 0; c < model.ColumnCount(); ++c) {
                    SCOPED_TRACE(testing::Message() << "column " << c);
                    const int width = model.ColumnWidth(c);
                    // The header draws its title with a margin of a few pixels each side.
                    EXPECT_LE(metrics.horizontalAdvance(model.ColumnTitle(c)) + 8, width);
                    const ResultCell cell = model.Cell(1, c);
                    if (!cell.IsScore) {
                        // Level names are the user's own and may be cut; the rest never are.
                        if (model.ColumnKindAt(c) !=
                            static_cast<int>(ResultColumnKind::LevelName)) {
                            EXPECT_LE(metrics.horizontalAdvance(cell.Text) + 5, width)
                                << cell.Text.toStdString();
                        }
                        continue;
                    }
                    const CellBox box{0, 0, width, metrics.height() + 6};
                    const auto measure = [&metrics](const QString& text) {
                        return metrics.horizontalAdvance(text);
                    };
                    const ScoreCellPlan plan = PlanScoreCell(model.Kind(), cell.Right, cell.Asked,
                                                             cell.WithText, box, measure);
                    ASSERT_TRUE(plan.ShowText);
                    EXPECT_GE(plan.TextLeft, 0);
                    ASSERT_TRUE(plan.ShowBox) << "the score bar has room";
                    EXPECT_LT(plan.TextLeft + measure(plan.Text), plan.Box.Left);
                    EXPECT_LE(measure(QStringLiteral("100%")) + 2, plan.Box.Right - plan.Box.Left);
                }
            }
        }
    }
}

TEST_F(ResultColumnsFitTest, StoredWidthsWiderThanTheTextsStayAndNoMeasureKeepsThemAll)
{
    ResultsViewModel measured(sources);
    measured.SetTextWidth([](const QString& text) { return static_cast<int>(text.size()) * 7; });
    ShowEverything(measured);
    measured.SetColumn(0, ResultColumn{true, 300});
    measured.SetColumns();
    EXPECT_EQ(measured.ColumnWidth(0), 300);

    ResultsViewModel unmeasured(sources);
    ShowEverything(unmeasured);
    for (int c = 0; c < unmeasured.ColumnCount(); ++c)
        EXPECT_EQ(unmeasured.ColumnWidth(c), 40);
}

// The view in a large program font, set as the program sets it on its windows after the
// settings change: every column is at least as wide as its header asks for its title, the rows
// and the header strip are tall enough for the text.
TEST_F(ResultColumnsFitTest, TheViewsColumnsAndRowsGrowWhenTheFontGrows)
{
    TUserResult view(sources);
    ShowEverything(view.Model());
    view.Fill(1, -1.0);
    view.resize(1000, 400);
    view.show();
    auto* grid = view.findChild<QTableView*>(QStringLiteral("DrawGrid1"));
    ASSERT_NE(grid, nullptr);
    for (int points : {9, 24}) {
        SCOPED_TRACE(points);
        view.setFont(QFont(QStringLiteral("DejaVu Sans"), points));
        QApplication::processEvents();
        QHeaderView* header = grid->horizontalHeader();
        ASSERT_EQ(header->count(), kBaseResultColumns + 1);
        for (int c = 0; c < header->count(); ++c) {
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << view.Model().ColumnTitle(c).toStdString();
        }
        EXPECT_GE(grid->verticalHeader()->sectionSize(0), grid->fontMetrics().height());
        for (const char* name : {"Label1", "Label2", "Label5"}) {
            const auto* label = view.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << name;
        }
    }
}

} // namespace
} // namespace pv
