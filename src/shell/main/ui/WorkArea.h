// The main window's work area: the views (the start menu, the exercise windows, the setup
// pages, the results) as children that are always maximised and frameless, of which the view
// switch shows one at a time; a view not there yet shows a placeholder that says so.
#pragma once

#include "music/base/ExerciseKind.h"

#include <cstdint>
#include <map>

#include <QPointer>
#include <QString>

class QFont;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace pv {

class WorkArea
{
public:
    /// mdi must outlive the work area.
    explicit WorkArea(QMdiArea& mdi) : m_mdi(mdi) {}

    /// Takes window in (once); null: none.
    QMdiSubWindow* Add(QWidget* window);
    /// Shows window alone, taking it in when new.
    void Show(QWidget* window);
    QWidget* Shown() const { return m_shown; }

    /// The placeholders of an exercise, of its setup page and of the results view.
    QWidget* NotAvailable(ExerciseKind kind);
    QWidget* SetupNotAvailable(ExerciseKind kind);
    QWidget* ResultsNotAvailable();

    /// Every view takes font.
    void ApplyFont(const QFont& font);
    /// Every view's background takes colour (0x00BBGGRR); a system colour (high byte set) is
    /// the style's, which already draws it.
    void ApplyColor(std::uint32_t colour);

private:
    /// A view that only says what is not there yet, made on first use.
    QWidget* Placeholder(const QString& name, const QString& text);

    QMdiArea& m_mdi;
    std::map<QString, QPointer<QWidget>> m_placeholders;
    std::map<QWidget*, QPointer<QMdiSubWindow>> m_subWindows;
    QPointer<QWidget> m_shown;
};

} // namespace pv
