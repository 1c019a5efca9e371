/*
 * Each view lives in one frameless MDI sub-window. The sub-window is made the first time a widget
 * is added and stays hidden until Show picks it. Show hides every other sub-window, maximises the
 * chosen one and keeps the frame's title as it was. Placeholders are built on first request under
 * a name, kept by that name, and added like any other view. Font and background colour go only to
 * the views present when they are applied, so a view added later keeps its own.
 */
#include "shell/main/ui/WorkArea.h"

#include "music/base/ExerciseKindUi.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QVBoxLayout>

namespace pv {

// A widget that is already in with a live sub-window gets the same sub-window back. If that
// sub-window was destroyed, a new one replaces the entry.
QMdiSubWindow* WorkArea::Add(QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    auto it = m_subWindows.find(window);
    if (it != m_subWindows.end() && it->second)
        return it->second;
    // Children are always shown maximised, frameless and cannot be closed by the user: the
    // view switch alone decides what the work area shows.
    QMdiSubWindow* sub = m_mdi.addSubWindow(window, Qt::SubWindow | Qt::FramelessWindowHint);
    // Closing the sub-window then neither deletes it nor deletes the view inside it.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setSystemMenu(nullptr);
    // Kept hidden so that adding a view never changes what shows; only Show reveals it.
    sub->hide();
    m_subWindows[window] = sub;
    return sub;
}

void WorkArea::Show(QWidget* window)
{
    // A maximised view that is hidden gives the frame back the title it had when the view was
    // maximised, which may name an earlier setup: the frame keeps the title it has now.
    QWidget* frame = m_mdi.window();
    // The title is taken before showMaximized, the step that can change it.
    const QString title = frame->windowTitle();
    QMdiSubWindow* shown = Add(window);
    // Hiding every other visible sub-window is what keeps a single view on screen.
    for (auto& [child, sub] : m_subWindows) {
        if (sub && sub != shown && sub->isVisible())
            sub->hide();
    }
    m_shown = window;
    // For a null window, shown is null, so every view is hidden and Shown returns null.
    if (shown != nullptr) {
        shown->showMaximized();
        m_mdi.setActiveSubWindow(shown);
    }
    if (frame->windowTitle() != title)
        frame->setWindowTitle(title);
}

QWidget* WorkArea::Placeholder(const QString& name, const QString& text)
{
    // operator[] creates an empty entry on first use. A placeholder deleted elsewhere reads null
    // here and is built again.
    QPointer<QWidget>& view = m_placeholders[name];
    if (view)
        return view;
    view = new QWidget;
    view->setObjectName(name);
    auto* layout = new QVBoxLayout(view);
    auto* label = new QLabel(view);
    label->setObjectName(QStringLiteral("NotAvailableText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(text);
    QFont font = label->font();
    // Four points above the label's default size.
    font.setPointSize(font.pointSize() + 4);
    label->setFont(font);
    layout->addWidget(label);
    Add(view);
    return view;
}

QWidget* WorkArea::NotAvailable(ExerciseKind kind)
{
    // The kind number goes into the name, for example "NotAvailable3", so each kind keeps its own
    // placeholder.
    return Placeholder(
        QStringLiteral("NotAvailable%1").arg(KindNumber(kind)),
        QStringLiteral("%1\n\nThis exercise is not available yet.").arg(UiName(KindUi(kind).Name)));
}

QWidget* WorkArea::SetupNotAvailable(ExerciseKind kind)
{
    return Placeholder(QStringLiteral("SetupNotAvailable%1").arg(KindNumber(kind)),
                       QStringLiteral("%1\n\nThe exercise setup page is not available yet.")
                           .arg(UiName(KindUi(kind).Name)));
}

QWidget* WorkArea::ResultsNotAvailable()
{
    return Placeholder(QStringLiteral("ResultsNotAvailable"),
                       QStringLiteral("The results view is not available yet."));
}

void WorkArea::ApplyFont(const QFont& font)
{
    for (auto& [child, sub] : m_subWindows) {
        if (child != nullptr)
            child->setFont(font);
    }
}

void WorkArea::ApplyColor(std::uint32_t colour)
{
    // A set high byte leaves every palette as it is.
    if ((colour & 0xFF000000U) != 0)
        return;
    // The value is read as 0x00BBGGRR: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    const QColor background(static_cast<int>(colour & 0xFFU),
                            static_cast<int>((colour >> 8) & 0xFFU),
                            static_cast<int>((colour >> 16) & 0xFFU));
    for (auto& [child, sub] : m_subWindows) {
        if (child == nullptr)
            continue;
        QPalette palette = child->palette();
        palette.setColor(QPalette::Window, background);
        child->setPalette(palette);
        // Without auto-fill, the Window colour set above would not be painted behind the view.
        child->setAutoFillBackground(true);
    }
}

} // namespace pv
