// The report's users, kinds, rows and totals, and the rules of the kind check boxes.
#include "shell/reports/ReportModel.h"

#include "music/data/ClassFile.h"
#include "music/data/ResultFiles.h"
#include "shell/results/ElapsedTime.h"
#include "shell/results/ResultsViewModel.h"

#include <algorithm>

namespace pv {

namespace {

// Kinds 4 to 6 store a mean percentage in Score. Their rows and totals therefore show it as a
// percent, never as score over count.
bool MeanPercentKind(int kind)
{
    return kind >= 4 && kind <= 6;
}

// Turns a box numbered 1 to 10 into an array index. It does no checking of its own, so callers
// must keep box within 1 to 10.
std::size_t Slot(int box)
{
    return static_cast<std::size_t>(box - 1);
}

bool IsBox(int box)
{
    return box >= 1 && box <= 10;
}

} // namespace

// Linear search of kReportBoxKinds. It returns the 1-based box of the first match, or 0 when no
// box shows that kind.
int ReportBoxOfKind(int kind)
{
    for (std::size_t i = 0; i < kReportBoxKinds.size(); ++i) {
        if (kReportBoxKinds[i] == kind)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Text that does not parse as an integer after trimming gives 1 day, while " 30 " gives 30. Zero
// and negative numbers pass through unchanged.
int ReportDays(const QString& text)
{
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    return ok ? days : 1;
}

void ReportKindBoxes::Show(int currentKind)
{
    m_currentKind = currentKind;
    // Grayed (a partial choice) is offered only when the current kind is within 1 to 10. In that
    // case the All box starts grayed, which ticks the current kind's box if no box is ticked yet.
    m_grayedAllowed = currentKind >= 1 && currentKind <= 10;
    if (m_grayedAllowed)
        SetAllState(AllState::Grayed);
}

void ReportKindBoxes::KindBoxClicked(int box, bool ticked)
{
    if (!IsBox(box))
        return;
    m_ticked[Slot(box)] = ticked;
    Count();
}

// Derives the All state from the ticks: none ticked gives Unchecked, every box ticked gives
// Checked, and anything else gives Grayed. For example, 3 ticked boxes give Grayed.
void ReportKindBoxes::Count()
{
    const auto ticked = std::count(m_ticked.begin(), m_ticked.end(), true);
    if (ticked == 0)
        m_all = AllState::Unchecked;
    else if (ticked == static_cast<std::ptrdiff_t>(m_ticked.size()))
        m_all = AllState::Checked;
    else
        m_all = AllState::Grayed;
}

void ReportKindBoxes::AllBoxClicked()
{
    // Cycles Unchecked → Grayed (or Checked when Grayed is not allowed) → Checked → Unchecked.
    switch (m_all) {
    case AllState::Unchecked:
        SetAllState(m_grayedAllowed ? AllState::Grayed : AllState::Checked);
        break;
    case AllState::Grayed:
        SetAllState(AllState::Checked);
        break;
    case AllState::Checked:
        SetAllState(AllState::Unchecked);
        break;
    }
}

void ReportKindBoxes::SetAllState(AllState state)
{
    m_all = state;
    // Checked and Unchecked set every box to the same value.
    if (state != AllState::Grayed) {
        m_ticked.fill(state == AllState::Checked);
        return;
    }
    // Grayed keeps the existing ticks. Only when none is ticked does it tick the current kind's
    // box, and Count then derives the state again from that single tick.
    const bool none = std::none_of(m_ticked.begin(), m_ticked.end(), [](bool t) { return t; });
    const int box = ReportBoxOfKind(m_currentKind);
    if (none && box != 0) {
        m_ticked[Slot(box)] = true;
        Count();
    }
}

bool ReportKindBoxes::Ticked(int box) const
{
    return IsBox(box) && m_ticked[Slot(box)];
}

std::vector<int> ReportKindBoxes::TickedBoxes() const
{
    std::vector<int> boxes;
    for (int box = 1; box <= 10; ++box) {
        if (m_ticked[Slot(box)])
            boxes.push_back(box);
    }
    return boxes;
}

ReportModel::ReportModel(ReportSources sources) : m_s(std::move(sources)) {}

std::vector<std::shared_ptr<TUserInfo>> ReportModel::ChoosableUsers() const
{
    std::vector<std::shared_ptr<TUserInfo>> users;
    const AppState& app = m_s.App;
    // With a user list, every listed user is choosable; without one, only the result user is, if
    // there is one.
    if (app.Users.UserList) {
        for (const auto& entry : *app.Users.UserList) {
            if (entry.Object)
                users.push_back(entry.Object);
        }
    } else if (app.ResultUser()) {
        users.push_back(app.ResultUser());
    }
    return users;
}

std::vector<TClassRec> ReportModel::ChoosableClasses()
{
    // Classes are reloaded into the shared ClassList on each call, before their records are
    // copied.
    LoadClasses(m_s.Data, m_s.App.ClassList);
    std::vector<TClassRec> classes;
    for (const auto& entry : *m_s.App.ClassList) {
        if (entry.Object)
            classes.push_back(entry.Object->Record);
    }
    return classes;
}

bool ReportModel::Prepare(const ReportChoice& choice, const ReportDialogTexts& texts,
                          bool otherUsersRight, double today)
{
    const UIStringTable& strings = m_s.Strings;
    // Reset on every call, so the flag only reflects this attempt's missing user.
    m_focusUsers = false;
    Report report;
    report.Title = strings.StrReportText0;
    report.DateTitle = texts.DateTitle;
    report.TimeTitle = texts.TimeTitle;
    report.LevelTitle = texts.LevelTitle;
    report.DurationTitle = texts.DurationTitle;
    // The score title ends in " /" like each row's score, so score and count read as one column,
    // e.g. "7 / 10".
    report.ScoreTitle = strings.StrScore + QStringLiteral(" /");
    report.CountTitle = strings.StrTotal;

    const std::optional<std::vector<std::shared_ptr<TUserInfo>>> users =
        ChooseUsers(choice, texts, otherUsersRight, report);
    if (!users)
        return false;
    // Statistics are computed only for users not yet marked Computed, and this happens before the
    // sections read them.
    for (const auto& user : *users) {
        if (!user->Computed)
            m_s.App.ComputeUserStatistics(m_s.Data, *user, m_s.TutorTitle);
    }

    const int days = ReportDays(choice.Days);
    // Results are kept from the cutoff on, which is today minus days. For example, today at 45000
    // with "30" gives a cutoff of 44970.
    const double cutoff = today - days;
    report.PastDays = texts.DaysBefore + QLatin1Char(' ') + QString::number(days) +
                      QLatin1Char(' ') + texts.DaysAfter;

    const std::vector<int> boxes = ChooseBoxes(choice, texts, report);
    for (const auto& user : *users)
        report.Users.push_back(UserSection(*user, boxes, texts, cutoff));
    m_report = std::move(report);
    return true;
}

std::optional<std::vector<std::shared_ptr<TUserInfo>>>
ReportModel::ChooseUsers(const ReportChoice& choice, const ReportDialogTexts& texts,
                         bool otherUsersRight, Report& report)
{
    AppState& app = m_s.App;
    const UIStringTable& strings = m_s.Strings;
    std::vector<std::shared_ptr<TUserInfo>> users;
    const auto fromList = [&users](const auto& list) {
        if (list) {
            for (const auto& entry : *list) {
                if (entry.Object)
                    users.push_back(entry.Object);
            }
        }
    };
    switch (choice.Scope) {
    case ReportScope::OneUser: {
        // Without the right to see other users, the chosen user is ignored and the result user is
        // reported instead.
        std::shared_ptr<TUserInfo> user = otherUsersRight ? choice.User : app.ResultUser();
        // With no user, only a caller who has that right gets the message and focus on the user
        // list. In every case Prepare fails and m_report keeps the previous report.
        if (!user) {
            if (otherUsersRight) {
                m_focusUsers = true;
                m_s.Prompts.ShowInfo(strings.StrReportMessage, strings.StrProgramTitle);
            }
            return std::nullopt;
        }
        users.push_back(user);
        report.PrintClassName = true;
        report.UserCount = strings.StrReportText2 + QStringLiteral(": 1");
        return users;
    }
    case ReportScope::OneClass:
        if (!choice.Class)
            return std::nullopt;
        // Only the low 16 bits of the class id are passed on as the filter.
        FilterUsers(app.Users, -1, choice.Class->ClassId & 0xFFFF);
        fromList(app.Users.FilteredUsers);
        report.ScopeText = texts.OneClass + QLatin1Char(' ') + choice.Class->Name;
        report.PrintScope = true;
        break;
    case ReportScope::AllStudents:
        FilterUsers(app.Users, 1, -1);
        fromList(app.Users.FilteredUsers);
        report.ScopeText = texts.AllStudents;
        report.PrintScope = true;
        report.PrintClassName = true;
        break;
    case ReportScope::AllUsers:
        fromList(app.Users.UserList);
        report.ScopeText = texts.AllUsers;
        report.PrintScope = true;
        report.PrintClassName = true;
        break;
    }
    // This count covers the class and all-user scopes; the one-user scope already returned with a
    // fixed ": 1".
    report.UserCount =
        strings.StrReportText2 + QStringLiteral(": ") + QString::number(users.size());
    return users;
}

std::vector<int> ReportModel::ChooseBoxes(const ReportChoice& choice,
                                          const ReportDialogTexts& texts, Report& report)
{
    std::vector<int> boxes;
    // Keeps only boxes 1 to 10, each once, then sorts them. For example, {3, 12, 1, 3} becomes {1,
    // 3}.
    for (int box : choice.Boxes) {
        if (IsBox(box) && std::find(boxes.begin(), boxes.end(), box) == boxes.end())
            boxes.push_back(box);
    }
    std::sort(boxes.begin(), boxes.end());
    report.PrintColumnTitles = !boxes.empty();
    report.PrintPastDays = !boxes.empty();
    // A single kind is named once in the title block. Its own section title stays off, because
    // PrintTitle needs several kinds.
    if (boxes.size() == 1) {
        report.KindBandHeight = 2;
        report.KindTitle = texts.BoxCaptions[Slot(boxes.front())];
        report.PrintKindTitle = true;
    }
    return boxes;
}

ReportUserSection ReportModel::UserSection(const TUserInfo& user, const std::vector<int>& boxes,
                                           const ReportDialogTexts& texts, double cutoff)
{
    ReportUserSection section;
    section.FullName = SortName(user.Record.FullName);
    if (!user.ClassName.isEmpty())
        section.ClassName = texts.OneClass + QLatin1Char(' ') + user.ClassName;
    if (!user.TutorTitle.isEmpty())
        section.TutorName = texts.TutorLabel + QStringLiteral(": ") + user.TutorTitle;
    // Each user's file read apart, as it is now: the results held stay the shown user's.
    ResultLists results;
    LoadResults(m_s.Data, results, user.Record.UserId);
    for (int box : boxes)
        section.Kinds.push_back(KindSection(results, box, texts, cutoff, boxes.size() > 1));
    return section;
}

ReportKindSection ReportModel::KindSection(ResultLists& results, int box,
                                           const ReportDialogTexts& texts, double cutoff,
                                           bool severalKinds)
{
    ReportKindSection section;
    section.Kind = kReportBoxKinds[Slot(box)];
    section.Title = texts.BoxCaptions[Slot(box)];
    // A cutoff at or before the first day means every result.
    FilterResults(results, section.Kind, cutoff > 0 ? cutoff : 0);
    const bool mean = MeanPercentKind(section.Kind);
    std::uint64_t scores = 0;
    std::uint64_t counts = 0;
    double durations = 0;
    for (const auto& entry : *results.FilteredResults) {
        const TResultRec& r = entry.Object->Record;
        ReportRow row;
        row.Date = ResultDateText(r.DateTime);
        row.Time = ResultTimeText(r.DateTime);
        row.LevelName = r.SetupName;
        row.Duration = FormatElapsedTime(true, r.Duration);
        row.Count = QString::number(r.Count);
        if (mean) {
            row.Percent = QString::number(r.Score) + QLatin1Char('%');
        } else {
            row.Score = QString::number(r.Score) + QStringLiteral(" /");
            // A row with a zero count leaves its percent blank. Otherwise the division is integer:
            // a score of 7 out of 10 gives "70%", and 2 out of 3 gives "66%".
            if (r.Count != 0)
                row.Percent = QString::number(r.Score * 100 / r.Count) + QLatin1Char('%');
        }
        scores += r.Score;
        counts += r.Count;
        durations += r.Duration;
        section.Rows.push_back(std::move(row));
    }
    // The title prints only when several kinds are shown and this kind has rows. The footer prints
    // only when the counts add up to more than zero, which also means there are rows.
    section.PrintTitle = severalKinds && !section.Rows.empty();
    section.PrintFooter = counts > 0;
    if (section.PrintFooter) {
        section.FooterDuration = FormatElapsedTime(true, durations);
        section.FooterCount = QString::number(counts);
        if (mean) {
            // The rows hold mean percentages: their mean, not their sum.
            section.FooterPercent =
                QString::number(scores / section.Rows.size()) + QLatin1Char('%');
        } else {
            section.FooterScore = QString::number(scores) + QStringLiteral(" /");
            // Total score over total count: 14 out of 20 gives 70%.
            section.FooterPercent = QString::number(scores * 100 / counts) + QLatin1Char('%');
        }
    }
    return section;
}

} // namespace pv
