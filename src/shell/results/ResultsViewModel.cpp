// The results view's rows, columns, cells and header.
#include "shell/results/ResultsViewModel.h"

#include "exercises/progressions/ProgressionNaming.h"
#include "music/data/ResultFiles.h"
#include "music/files/DaysSince1899.h"
#include "shell/results/ElapsedTime.h"

#include <algorithm>

#include <QDateTime>
#include <QLocale>

namespace pv {

namespace {

// The table entries that hold the counts switch and the details switch; the details entry also
// holds the one width that every item column shares.
constexpr int kEntryItemCounts = static_cast<int>(ResultColumnKind::ItemCounts);
constexpr int kEntryItems = static_cast<int>(ResultColumnKind::Items);
/// Widths from the settings record are bounded so a damaged record gives a usable grid.
constexpr int kMinColumnWidth = 8;
constexpr int kMaxColumnWidth = 4000;
/// What the counts switch adds to every item column.
constexpr int kCountsWidth = 60;

// Results of kinds 4..6 hold a mean percentage in their score and a question count in their count,
// as PlanScoreCell reads them.
bool MeanPercentKind(int kind)
{
    return kind >= 4 && kind <= 6;
}

// No range check here: callers keep the number in range first.
std::size_t Index(int number)
{
    return static_cast<std::size_t>(number);
}

// Copies the fields the view shows; the row keeps no kind.
ResultRow RowOf(const TResultRec& r)
{
    return ResultRow{r.UserId,    r.DateTime, r.Duration, r.AnswerTimeSum, r.SetupName,
                     r.TutorStep, r.Score,    r.Count,    r.Items};
}

} // namespace

// Only kinds 1, 2, 7, 8 and 10 have per-item columns; for the others Toggles hides the details and
// counts buttons.
bool KindHasItemColumns(int kind)
{
    return kind == 1 || kind == 2 || kind == 7 || kind == 8 || kind == 10;
}

// Each place is the one before plus its width and a gap: 10 before a bevel, 12 after one, 4 after
// a caption (1 before the score bar). Start 0 and period width 50 give Bevel1 60 and the
// exercise-time caption at 72; a caption 40 wide puts the time at 116.
HeaderStripPlaces LayOutHeaderStrip(const HeaderStripWidths& w)
{
    HeaderStripPlaces p;
    p.Period = w.Start;
    p.Bevel1 = p.Period + w.Period + 10;
    p.ExerciseTimeCaption = p.Bevel1 + 12;
    p.ExerciseTime = p.ExerciseTimeCaption + w.ExerciseTimeCaption + 4;
    p.Bevel2 = p.ExerciseTime + w.ExerciseTime + 10;
    p.ScoreCaption = p.Bevel2 + 12;
    p.ScoreBar = p.ScoreCaption + w.ScoreCaption + 1;
    p.Bevel3 = p.ScoreBar + w.ScoreBar + 10;
    p.AnswerTimeCaption = p.Bevel3 + 12;
    p.AnswerTime = p.AnswerTimeCaption + w.AnswerTimeCaption + 4;
    return p;
}

// Places start from the struct's own values and only grow; without a measure they stay so. If
// "999/" measures 24 and "999" 18, Slash is 27 and Frame 27+18+6 = 51.
ScoreCellPlaces PlaceScoreCell(const std::function<int(const QString&)>& textWidth)
{
    ScoreCellPlaces places;
    if (!textWidth)
        return places;
    // Counts reach three digits; the percentage in the frame reads "100%".
    places.Slash = std::max(places.Slash, textWidth(QStringLiteral("999/")) + 3);
    places.Frame = std::max(places.Frame, places.Slash + textWidth(QStringLiteral("999")) + 6);
    places.LeastFrame = std::max(places.LeastFrame, textWidth(QStringLiteral("100%")) + 8);
    return places;
}

// For mean-percent kinds the score is already the percentage and the text is only the question
// count; otherwise 7 right of 10 gives 70 and "7/10", placed at Left + Slash minus the width of
// "7/".
ScoreCellPlan PlanScoreCell(int kind, std::uint16_t right, std::uint16_t asked, bool withText,
                            CellBox box, const std::function<int(const QString&)>& textWidth)
{
    ScoreCellPlan plan;
    const ScoreCellPlaces places = PlaceScoreCell(textWidth);
    QString text;
    if (MeanPercentKind(kind)) {
        plan.Percent = right;
        text = QString::number(asked);
        plan.TextLeft = box.Left + places.Slash;
    } else {
        // No question asked counts as 100, but no bar or percentage is shown then.
        plan.Percent = asked == 0 ? 100 : right * 100 / asked;
        const QString before = QString::number(right) + QLatin1Char('/');
        text = before + QString::number(asked);
        // The slashes of a column line up.
        plan.TextLeft = box.Left + places.Slash - (textWidth ? textWidth(before) : 0);
    }
    // With text the frame starts after the text area, else 3 in; when less than the least frame
    // fits before the right edge, the plan keeps the text and shows no box.
    int left = box.Left;
    if (withText) {
        plan.ShowText = true;
        plan.Text = text;
        left += places.Frame;
    } else {
        left += 3;
    }
    if (left + places.LeastFrame > box.Right)
        return plan;
    plan.ShowBox = true;
    plan.Box = CellBox{left, box.Top + 2, box.Right - 3, box.Bottom - 2};
    if (asked != 0) {
        plan.ShowBar = true;
        // A damaged record may claim more right answers than questions: the bar stays inside.
        const int shown = std::clamp(plan.Percent, 0, 100);
        // A box from 60 to 160 at 70% puts the bar's right end at 60 + 100*70/100 = 130.
        plan.BarRight = plan.Box.Left + (plan.Box.Right - plan.Box.Left) * shown / 100;
        plan.PercentText = QString::number(plan.Percent) + QLatin1Char('%');
    }
    return plan;
}

// The date and time are days since 1899, in the system locale's short format.
QString ResultDateText(double dateTime)
{
    return QLocale::system().toString(FromDaysSince1899(dateTime).date(), QLocale::ShortFormat);
}

QString ResultTimeText(double dateTime)
{
    return QLocale::system().toString(FromDaysSince1899(dateTime).time(), QLocale::ShortFormat);
}

// Every column starts shown and 150 wide, except the counts switch, which starts off.
ResultsViewModel::ResultsViewModel(ResultsViewSources sources) : m_s(std::move(sources))
{
    for (int i = 0; i < kResultColumnCount; ++i)
        m_table[Index(i)] = ResultColumn{i != kEntryItemCounts, 150};
}

// Indexes out of range are ignored; the shown columns are not rebuilt here.
void ResultsViewModel::SetColumn(int index, const ResultColumn& column)
{
    if (index >= 0 && index < kResultColumnCount)
        m_table[Index(index)] = column;
}

ResultColumn ResultsViewModel::Column(int index) const
{
    if (index < 0 || index >= kResultColumnCount)
        return {};
    return m_table[Index(index)];
}

// A title sets a least width, so the columns are fitted again.
void ResultsViewModel::SetTitle(int index, const QString& title)
{
    if (index >= 0 && index < kBaseResultColumns) {
        m_titles[Index(index)] = title;
        FitColumns();
    }
}

void ResultsViewModel::SetTextWidth(std::function<int(const QString&)> textWidth)
{
    m_textWidth = std::move(textWidth);
    FitColumns();
}

// Least widths are rebuilt from the titles and from sample cells; with no measure every least
// width stays 0. It reads m_columnKinds, so it runs after the column list is made.
void ResultsViewModel::FitColumns()
{
    m_leastBase.fill(0);
    m_leastItem = 0;
    if (!m_textWidth)
        return;
    // Room around a title for the header's margins and around a cell's text for its insets.
    constexpr int kTitlePadding = 16;
    constexpr int kCellPadding = 8;
    const auto fit = [this](const QString& text, int padding) {
        return text.isEmpty() ? 0 : m_textWidth(text) + padding;
    };
    // Usual cells: two-digit days, months and hours, and a long exercise run.
    const double sample = ToDaysSince1899(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
    // 88 hours, 58 minutes and 58 seconds, in days, for the widest usual elapsed time.
    const double longRun = 88.0 / 24.0 + 58.0 / 1440.0 + 58.0 / 86400.0;
    const ScoreCellPlaces score = PlaceScoreCell(m_textWidth);
    // The text area, the least frame and the 3 on the right that PlanScoreCell keeps inside a
    // cell.
    const int scoreWidth = score.Frame + score.LeastFrame + 3;
    for (int i = 0; i < kBaseResultColumns; ++i) {
        int least = fit(m_titles[Index(i)], kTitlePadding);
        switch (static_cast<ResultColumnKind>(i)) {
        case ResultColumnKind::Date:
            least = std::max({least, fit(ResultDateText(sample), kCellPadding),
                              fit(m_s.Strings.StrResultsText, kCellPadding)});
            break;
        case ResultColumnKind::Time:
            least = std::max(least, fit(ResultTimeText(sample), kCellPadding));
            break;
        case ResultColumnKind::Duration:
        case ResultColumnKind::AnswerTime:
            least = std::max(least, fit(FormatElapsedTime(true, longRun), kCellPadding));
            break;
        case ResultColumnKind::TotalResult:
            least = std::max(least, scoreWidth);
            break;
        default:
            // Level names are the user's own: as long as they like, cut where the column ends.
            break;
        }
        m_leastBase[Index(i)] = least;
    }
    const bool counts = m_table[Index(kEntryItemCounts)].Shown;
    // Without counts an item cell holds only a frame: 3 on each side of the least frame.
    m_leastItem = counts ? scoreWidth : 3 + score.LeastFrame + 3;
    // Any item column's title can widen the least width that all item columns share.
    for (int c = 0; c < ColumnCount(); ++c) {
        if (m_columnKinds[Index(c)] >= kItemColumnBase)
            m_leastItem = std::max(m_leastItem, fit(ColumnTitle(c), kTitlePadding));
    }
}

int ResultsViewModel::ColumnLeastWidth(int column) const
{
    const int kind = ColumnKindAt(column);
    if (kind < 0 || !m_textWidth)
        return 0;
    return kind < kBaseResultColumns ? m_leastBase[Index(kind)] : m_leastItem;
}

QString ResultsViewModel::Title(int index) const
{
    if (index < 0 || index >= kBaseResultColumns)
        return {};
    return m_titles[Index(index)];
}

// A kind outside 1..10 keeps the current kind, and only a negative date keeps the current date; 0
// is a date and is taken.
void ResultsViewModel::Fill(int kind, double fromDate)
{
    if (kind > 0 && kind <= 10)
        m_kind = kind;
    if (fromDate >= 0)
        m_fromDate = fromDate;
    m_rows.clear();
    AppState& app = m_s.App;
    if (const std::shared_ptr<TUserInfo>& shown = app.ResultUser()) {
        const std::uint16_t id = shown->Record.UserId;
        // Read when the results held are not the shown user's (the state lets go of any other
        // user's), and when none are held yet: another copy of the program may have stored
        // some since they were read.
        if (const ResultEntries* held = app.HeldResults(); held && held->empty())
            app.ReloadResults(m_s.Data);
        ResultEntries& filtered = app.FilterResults(m_s.Data, m_kind, m_fromDate);
        // One more row than the filtered results, for a running result.
        m_rows.reserve(filtered.size() + 1);
        for (const auto& entry : filtered)
            m_rows.push_back(RowOf(entry.Object->Record));
        // The running result of the kind joins the filtered list and the rows, last, only when the
        // shown user is the current user and it has asked at least one question; m_kind must be
        // 1..10 for this index.
        const TResultRec& running = m_s.RunningResults[Index(m_kind - 1)].Record;
        const std::shared_ptr<TUserInfo>& current = app.Users.CurrentUser;
        if (current && current->Record.UserId == id && running.Count > 0) {
            filtered.push_back({ResultKey(m_kind, running.DateTime),
                                std::make_shared<TResultInfo>(TResultInfo{running})});
            m_rows.push_back(RowOf(running));
        }
    }
    // Item columns depend on the rows, so the columns are set after them.
    SetColumns();
}

// Date and total result are always shown; the other base columns follow their switches.
void ResultsViewModel::SetColumns()
{
    m_columnKinds.clear();
    for (int i = 0; i < kBaseResultColumns; ++i) {
        const bool always = i == static_cast<int>(ResultColumnKind::Date) ||
                            i == static_cast<int>(ResultColumnKind::TotalResult);
        if (always || m_table[Index(i)].Shown)
            m_columnKinds.push_back(i);
    }
    if (!m_table[Index(kEntryItems)].Shown || !KindHasItemColumns(m_kind)) {
        FitColumns();
        return;
    }
    // An item column for each of the 60 items asked in any row; item n takes column kind
    // kItemColumnBase + n + 1, so Cell takes 1 off again and ColumnTitle passes the 1-based
    // number.
    std::array<bool, 60> asked{};
    for (const ResultRow& row : m_rows) {
        for (std::size_t n = 0; n < asked.size(); ++n)
            asked[n] = asked[n] || row.Items[n].Asked != 0;
    }
    for (std::size_t n = 0; n < asked.size(); ++n) {
        if (asked[n])
            m_columnKinds.push_back(kItemColumnBase + static_cast<int>(n) + 1);
    }
    FitColumns();
}

// Date and total result are forced on whatever the buttons say.
void ResultsViewModel::ToggleClick(const ResultToggleStates& down)
{
    const bool countsChanged = down.Counts != m_table[Index(kEntryItemCounts)].Shown;
    m_table[Index(static_cast<int>(ResultColumnKind::Date))].Shown = true;
    m_table[Index(static_cast<int>(ResultColumnKind::Time))].Shown = down.Time;
    m_table[Index(static_cast<int>(ResultColumnKind::Duration))].Shown = down.Duration;
    m_table[Index(static_cast<int>(ResultColumnKind::AnswerTime))].Shown = down.AnswerTime;
    m_table[Index(static_cast<int>(ResultColumnKind::LevelName))].Shown = down.LevelName;
    m_table[Index(static_cast<int>(ResultColumnKind::TotalResult))].Shown = true;
    m_table[Index(kEntryItemCounts)].Shown = down.Counts;
    m_table[Index(kEntryItems)].Shown = down.Details;
    // Only a change of the counts switch moves the shared item width: 150 with counts on becomes
    // 210, and off again 150.
    if (countsChanged)
        m_table[Index(kEntryItems)].Width += down.Counts ? kCountsWidth : -kCountsWidth;
    SetColumns();
}

// The counts button is shown with the details button and is enabled only while details is down.
ResultToggles ResultsViewModel::Toggles() const
{
    ResultToggles toggles;
    toggles.Down.Time = m_table[Index(static_cast<int>(ResultColumnKind::Time))].Shown;
    toggles.Down.Duration = m_table[Index(static_cast<int>(ResultColumnKind::Duration))].Shown;
    toggles.Down.AnswerTime = m_table[Index(static_cast<int>(ResultColumnKind::AnswerTime))].Shown;
    toggles.Down.LevelName = m_table[Index(static_cast<int>(ResultColumnKind::LevelName))].Shown;
    toggles.Down.Details = m_table[Index(kEntryItems)].Shown;
    toggles.Down.Counts = m_table[Index(kEntryItemCounts)].Shown;
    toggles.DetailsVisible = KindHasItemColumns(m_kind);
    toggles.CountsVisible = toggles.DetailsVisible;
    toggles.CountsEnabled = toggles.Down.Details;
    return toggles;
}

// widths are in view order, and widths past the shown columns are ignored. Base columns keep their
// own width; item columns share one, so only the first item column whose width differs from the
// stored one sets it.
void ResultsViewModel::ColumnsResized(const std::vector<int>& widths)
{
    bool itemWidthTaken = false;
    const std::size_t count = std::min(widths.size(), m_columnKinds.size());
    for (std::size_t c = 0; c < count; ++c) {
        const int kind = m_columnKinds[c];
        if (kind < kBaseResultColumns) {
            m_table[Index(kind)].Width = widths[c];
        } else if (!itemWidthTaken && widths[c] != m_table[Index(kEntryItems)].Width) {
            m_table[Index(kEntryItems)].Width = widths[c];
            itemWidthTaken = true;
        }
    }
}

// Row 0 is the header; with no results one empty data row remains, and Cell gives it an empty
// cell.
int ResultsViewModel::RowCount() const
{
    return std::max(2, static_cast<int>(m_rows.size()) + 1);
}

int ResultsViewModel::ColumnKindAt(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return -1;
    return m_columnKinds[Index(column)];
}

// The stored width is bounded to 8..4000, then raised to the least width: 5000 with least 200
// gives 4000; 20 with least 90 gives 90.
int ResultsViewModel::ColumnWidth(int column) const
{
    const int kind = ColumnKindAt(column);
    if (kind < 0)
        return 0;
    const int width =
        kind < kBaseResultColumns ? m_table[Index(kind)].Width : m_table[Index(kEntryItems)].Width;
    return std::max(std::clamp(width, kMinColumnWidth, kMaxColumnWidth), ColumnLeastWidth(column));
}

// Kind 10 names an item by its chords; other kinds by their item table; with neither the title is
// empty.
QString ResultsViewModel::ColumnTitle(int column) const
{
    const int kind = ColumnKindAt(column);
    if (kind < 0)
        return {};
    if (kind < kBaseResultColumns)
        return m_titles[Index(kind)];
    const int item = kind - kItemColumnBase;
    if (m_kind == 10) {
        const std::vector<ProgressionChord> chords = m_s.Items.ProgressionChords(item);
        return ProgressionName(chords, static_cast<int>(chords.size()));
    }
    if (const std::optional<ExerciseKind> k = KindFromNumber(m_kind)) {
        if (const ItemTable* table = TableOfKind(m_s.Items, *k))
            return table->Name(item);
    }
    return {};
}

ResultCell ResultsViewModel::Cell(int row, int column) const
{
    ResultCell cell;
    const int kind = ColumnKindAt(column);
    // Row 0 and rows past the results give an empty cell.
    if (row < 1 || row > static_cast<int>(m_rows.size()) || kind < 0)
        return cell;
    const ResultRow& r = m_rows[Index(row - 1)];
    switch (kind) {
    case static_cast<int>(ResultColumnKind::Date):
        // A running result holds only its time of day.
        cell.Text = r.DateTime < 1.0 ? m_s.Strings.StrResultsText : ResultDateText(r.DateTime);
        break;
    case static_cast<int>(ResultColumnKind::Time):
        cell.Text = ResultTimeText(r.DateTime);
        break;
    case static_cast<int>(ResultColumnKind::Duration):
        cell.Text = FormatElapsedTime(true, r.Duration);
        break;
    case static_cast<int>(ResultColumnKind::AnswerTime):
        cell.Text = FormatElapsedTime(true, r.AnswerTimeSum);
        break;
    case static_cast<int>(ResultColumnKind::LevelName):
        // Tutor step 3 with level "Triads" reads "3 - Triads".
        cell.Text = r.TutorStep > 0
                        ? QString::number(r.TutorStep) + QStringLiteral(" - ") + r.SetupName
                        : r.SetupName;
        break;
    case static_cast<int>(ResultColumnKind::TotalResult):
        cell.IsScore = true;
        cell.Right = r.Score;
        cell.Asked = r.Count;
        break;
    default: {
        const ItemScore& item = r.Items[Index(kind - kItemColumnBase - 1)];
        cell.IsScore = true;
        cell.Right = item.Right;
        cell.Asked = item.Asked;
        // Only item cells follow the counts switch.
        cell.WithText = m_table[Index(kEntryItemCounts)].Shown;
        break;
    }
    }
    return cell;
}

const UserStatistics* ResultsViewModel::ShownStatistics() const
{
    const std::shared_ptr<TUserInfo>& shown = m_s.App.ResultUser();
    if (!shown)
        return nullptr;
    // Statistics are kept per kind, at index kind - 1.
    return &shown->Statistics[Index(m_kind - 1)];
}

ResultsHeader ResultsViewModel::Header() const
{
    ResultsHeader header;
    const UserStatistics* stats = ShownStatistics();
    if (stats == nullptr)
        return header;
    header.ExerciseTime = FormatElapsedTime(true, stats->SumDurations);
    header.AnswerTime = FormatElapsedTime(true, stats->AnswerTime);
    header.Asked = stats->SumQuestions;
    header.Right = stats->SumRight;
    // Scores 80, 90 and 95 within the period give (80+90+95)/3 = 88 by integer division; entries
    // without a result are skipped, and no result gives 0.
    if (MeanPercentKind(m_kind)) {
        // Each result of these kinds holds a mean percentage: the period's figure is their
        // mean, not their sum.
        const AppState& app = m_s.App;
        const double cutoff = TodayInDaysSince1899() - app.Users.StatisticsPeriod;
        std::uint64_t sum = 0;
        std::uint64_t results = 0;
        if (const ResultEntries* held = app.HeldResults()) {
            for (const auto& entry : *held) {
                if (!entry.Object)
                    continue;
                const TResultRec& r = entry.Object->Record;
                if (r.Kind == m_kind && r.DateTime > cutoff) {
                    sum += r.Score;
                    ++results;
                }
            }
        }
        header.Right = results == 0 ? 0U : static_cast<std::uint32_t>(sum / results);
    }
    return header;
}

std::vector<ResultsUserEntry> ResultsViewModel::Users() const
{
    std::vector<ResultsUserEntry> users;
    // The display name when there is one, else the name from the record.
    const auto nameOf = [](const TUserInfo& user) {
        if (!user.DisplayName.isEmpty())
            return user.DisplayName;
        return ShownName(user.Record.FullName);
    };
    const AppState& app = m_s.App;
    // With a user list every entry that holds a user is offered; without one, only the shown user.
    if (app.Users.UserList) {
        for (const auto& entry : *app.Users.UserList) {
            if (entry.Object)
                users.push_back({nameOf(*entry.Object), entry.Object});
        }
    } else if (app.ResultUser()) {
        users.push_back({nameOf(*app.ResultUser()), app.ResultUser()});
    }
    return users;
}

// Matched by user id within Users(); -1 when nobody is shown or the shown user is not listed.
int ResultsViewModel::ShownUserIndex() const
{
    if (!m_s.App.ResultUser())
        return -1;
    const std::vector<ResultsUserEntry> users = Users();
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (users[i].User->Record.UserId == m_s.App.ResultUserId())
            return static_cast<int>(i);
    }
    return -1;
}

void ResultsViewModel::ChooseUser(int index)
{
    const std::vector<ResultsUserEntry> users = Users();
    if (index < 0 || index >= static_cast<int>(users.size()))
        return;
    AppState& app = m_s.App;
    app.SetResultUser(users[Index(index)].User);
    TUserInfo& shown = *app.ResultUser();
    // Statistics are computed on demand: for all users first, and for this user alone when that
    // still leaves them undone.
    if (!shown.Computed) {
        app.ComputeAllUserStatistics(m_s.Data, false, m_s.TutorTitle, {});
        if (!shown.Computed)
            app.ComputeUserStatistics(m_s.Data, shown, m_s.TutorTitle);
    }
    // Keeps the kind; the from-date becomes 0, since Fill takes any date that is not negative.
    Fill(0, 0);
}

} // namespace pv
