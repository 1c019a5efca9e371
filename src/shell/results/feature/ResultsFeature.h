// The results view, the reports, and export and import, made from the shell's services: their
// windows, their commands and texts, the statistics period and the exercise clock's hint.
#pragma once

#include "music/data/UserFile.h"

#include <memory>
#include <optional>

#include <QString>

namespace pv {

class ExportImportCommand;
class ReportsCommand;
class ResultsCommands;
struct MainWindowHandlers;
struct ShellServices;

class ResultsFeature
{
public:
    /// Makes the windows; one that cannot be made is reported with its fixed message and
    /// left out (with its command).
    explicit ResultsFeature(ShellServices& services);
    ~ResultsFeature();
    ResultsFeature(const ResultsFeature&) = delete;
    ResultsFeature& operator=(const ResultsFeature&) = delete;

    /// Null when their window could not be made.
    ResultsCommands* Results() const { return m_results.get(); }
    ReportsCommand* Reports() const { return m_reports.get(); }
    ExportImportCommand* ExportImport() const { return m_exportImport.get(); }

    /// The Reports, Delete results and Export and import rows and the statistics period's
    /// submenu (their one registration).
    bool Register();
    void RegisterTexts();

    /// The exercise clock's hint.
    void Wire(MainWindowHandlers& handlers);
    /// The user chose statistics period entry index (0..4).
    void ChooseStatisticsPeriod(int index);
    /// The exercise clock label's hint: the running exercise's time; none outside an exercise.
    std::optional<QString> ClockHint() const;
    /// A user's name changed: the results view lists the users by their names now.
    void UserRenamed();

private:
    void MakeResultsView();
    void MakeExportImport();
    void MakeReports();

    ShellServices& m_s;
    /// Names a user's tutor for the statistics, the view's and the reports' alike.
    TutorTitleOf m_tutorTitle;
    std::unique_ptr<ResultsCommands> m_results;
    std::unique_ptr<ExportImportCommand> m_exportImport;
    std::unique_ptr<ReportsCommand> m_reports;
};

} // namespace pv
