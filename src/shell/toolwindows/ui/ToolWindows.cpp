// The tool windows as bars in the docks around the work area.
#include "shell/toolwindows/ui/ToolWindows.h"

#include "docking/ui/DockSite.h"
#include "docking/ui/TDock.h"
#include "docking/ui/TToolWindow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace pv {

namespace {

/// The room a caption on a bar keeps however narrow the window.
constexpr int kLeastCaptionWidth = 24;

bool ValidIndex(int n)
{
    return n >= 0 && n < IToolWindows::kCount;
}

/// Runs a call whenever the watched object gets events of one type: a bar's controls asking
/// for a new layout (a control shown, hidden or given a longer text, a new font), a dock
/// changing its width.
class EventWatch final : public QObject
{
public:
    EventWatch(QObject* parent, QEvent::Type type, std::function<void()> onEvent)
        : QObject(parent), m_type(type), m_onEvent(std::move(onEvent))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            m_onEvent();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_onEvent;
};

// A bar's controls stand in one row; in a dock too short for that row even with its captions
// cut short, the last of them go on in a second row below, so that every control can be
// reached (the bar grows taller instead of being cut off at the window's edge).
QBoxLayout* RowOf(QWidget* client, int row)
{
    return static_cast<QBoxLayout*>(client->layout()->itemAt(row)->layout());
}

/// The controls of the first row, without its closing stretch.
int ControlsInFirstRow(QWidget* client)
{
    return RowOf(client, 0)->count() - 1;
}

/// Moves controls between the rows so that the first holds the first `first` of them.
void BreakRowsAt(QWidget* client, int first)
{
    QBoxLayout* upper = RowOf(client, 0);
    QBoxLayout* lower = RowOf(client, 1);
    bool moved = false;
    while (ControlsInFirstRow(client) > first) {
        lower->insertItem(0, upper->takeAt(upper->count() - 2));
        moved = true;
    }
    while (ControlsInFirstRow(client) < first && lower->count() > 1) {
        upper->insertItem(upper->count() - 1, lower->takeAt(0));
        moved = true;
    }
    if (moved)
        client->layout()->invalidate();
}

/// How many controls the first row can hold within width, captions at their least: all of
/// them when no width is known, at least one.
int ControlsThatFit(QWidget* client, int width)
{
    std::vector<QLayoutItem*> items;
    for (int row = 0; row < 2; ++row) {
        QBoxLayout* controls = RowOf(client, row);
        for (int i = 0; i + 1 < controls->count(); ++i)
            items.push_back(controls->itemAt(i));
    }
    const int all = static_cast<int>(items.size());
    if (width <= 0)
        return all;
    const QMargins margins = client->layout()->contentsMargins();
    const int spacing = RowOf(client, 0)->spacing();
    int used = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < all; ++i) {
        if (items[static_cast<std::size_t>(i)]->isEmpty())
            continue;
        used +=
            items[static_cast<std::size_t>(i)]->minimumSize().width() + (shown > 0 ? spacing : 0);
        if (used > width && shown > 0)
            return i;
        ++shown;
    }
    return all;
}

/// Puts a control at the end of the bar's controls.
void AppendControl(QWidget* client, QWidget* control)
{
    BreakRowsAt(client, ControlsThatFit(client, 0));
    QBoxLayout* upper = RowOf(client, 0);
    upper->insertWidget(upper->count() - 1, control);
}

} // namespace

DockToolWindows::DockToolWindows(QWidget& window, QWidget* workArea)
    : m_site(new docking::DockSite(workArea, &window))
{
    // Where the bars stand and how large they are before any settings are read: the same
    // placement a new settings record holds, so a first start and a restored one agree.
    const TSettingsRec defaults = DefaultSettings();
    m_site->BeginUpdate();
    for (int n = 0; n < kCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const bool top = n <= 2;
        docking::TDock* dock = top ? m_site->Topdock() : m_site->Bottomdock();
        auto* bar = new docking::TToolWindow;
        bar->setObjectName(QStringLiteral("ToolWindow%1").arg(n));
        bar->SetDefaultDock(dock);
        // Only the bars the View menu can bring back may be closed by the user: the main tool
        // bar always shows, and the display and tutor bars follow the exercise alone.
        bar->SetCloseButton(n >= 3);
        auto* client = new QWidget;
        auto* rows = new QVBoxLayout(client);
        rows->setContentsMargins(2, 1, 2, 1);
        rows->setSpacing(2);
        for (int row = 0; row < 2; ++row) {
            auto* controls = new QHBoxLayout;
            controls->setSpacing(2);
            // Controls stay at the bar's start when a row stretches it.
            controls->addStretch(1);
            rows->addLayout(controls);
        }
        bar->SetClient(client);
        // A right click on a bar or its controls offers the window's pop-up of tool windows,
        // as on the main window's own frame.
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(bar, &QWidget::customContextMenuRequested, bar,
                         [&window, bar](const QPoint& at) {
                             auto* main = qobject_cast<QMainWindow*>(&window);
                             if (main == nullptr)
                                 return;
                             const std::unique_ptr<QMenu> popup(main->createPopupMenu());
                             if (popup != nullptr)
                                 popup->exec(bar->mapToGlobal(at));
                         });
        client->installEventFilter(
            new EventWatch(bar, QEvent::LayoutRequest, [this, n] { FitToControls(n); }));
        const ToolWindowPlacement& place = defaults.ToolWindows[i];
        bar->SetDockRow(place.DockRow);
        bar->SetDockPos(place.DockPos);
        bar->SetParent(dock);
        // The record's docked bounds are in the dock's client area, inside its bound lines.
        const QPoint origin = dock->DockClientRect().topLeft();
        bar->SetBounds(place.Left + origin.x(), place.Top + origin.y(), place.Width, place.Height);
        // Docked or floating, the controls need another room.
        QObject::connect(bar, &docking::TCustomToolWindow::OnDockChanged, bar,
                         [this, n] { FitToControls(n); });
        QObject::connect(bar, &docking::TCustomToolWindow::OnClose, bar, [this, n] {
            if (m_onUserClose)
                m_onUserClose(n);
        });
        m_bars[i] = bar;
        m_clients[i] = client;
    }
    m_site->EndUpdate();
    // A window made narrower or wider gives the docked bars another room to fit in.
    for (docking::TDock* dock : {m_site->Topdock(), m_site->Bottomdock()})
        dock->installEventFilter(new EventWatch(dock, QEvent::Resize, [this] {
            for (int n = 0; n < kCount; ++n)
                FitToControls(n);
        }));
}

docking::TToolWindow* DockToolWindows::Bar(int n) const
{
    return ValidIndex(n) ? m_bars[static_cast<std::size_t>(n)] : nullptr;
}

QAction* DockToolWindows::AddControl(int n, QWidget* control)
{
    if (!ValidIndex(n) || control == nullptr)
        return nullptr;
    const auto i = static_cast<std::size_t>(n);
    // Every control, the captions and times at the bar's end too, stands in the one row: a
    // label stacked under another makes the bar as tall as the stack.
    AppendControl(m_clients[i], control);
    // A caption may be cut short in a narrow window, a button may not: the bar's least width
    // is that of its buttons, and the main bar fits a window of 640 pixels.
    if (auto* caption = qobject_cast<QLabel*>(control);
        caption != nullptr && caption->pixmap().isNull())
        caption->setMinimumWidth(std::min(caption->minimumSizeHint().width(), kLeastCaptionWidth));
    // The action owns nothing but the control's visibility, so it goes with the control.
    auto* shown = new QAction(control);
    shown->setVisible(!control->isHidden());
    QObject::connect(shown, &QAction::visibleChanged, control,
                     [control, shown] { control->setVisible(shown->isVisible()); });
    FitToControls(n);
    return shown;
}

void DockToolWindows::AddSeparator(int n)
{
    if (!ValidIndex(n))
        return;
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    AppendControl(m_clients[static_cast<std::size_t>(n)], line);
}

void DockToolWindows::FitToControls(int n)
{
    const auto i = static_cast<std::size_t>(n);
    docking::TToolWindow* bar = m_bars[i];
    if (bar == nullptr)
        return;
    QWidget* client = m_clients[i];
    docking::TDock* dock = bar->DockedTo();
    const int frame = bar->width() - bar->ClientAreaWidth();
    const int room = dock != nullptr ? dock->DockClientRect().width() - frame : 0;
    // Docked in a dock too short for one row, the controls go on in a second; floating, the
    // user sizes the bar, in one row.
    BreakRowsAt(client, ControlsThatFit(client, room));
    // No resize by the user and no size from the settings cuts a control off.
    const QSize least = client->minimumSizeHint().expandedTo(QSize(24, 16));
    bar->SetMinClientWidth(least.width());
    bar->SetMinClientHeight(least.height());
    // A bar docked above or below the work area is as wide as its controls ask and no wider
    // than the window (on a small screen its captions are cut short rather than the bar cut
    // off at the window's edge); a floating one as small as the user made it while every
    // control still has its least room. Neither is remembered as the bar's own size.
    QSize need = least;
    if (dock != nullptr) {
        const QSize hint = client->sizeHint().expandedTo(least);
        need =
            QSize(std::max(least.width(), room > 0 ? std::min(hint.width(), room) : hint.width()),
                  hint.height());
    }
    bar->SetFittedClientSize(need);
}

void DockToolWindows::SetToolWindowVisible(int n, bool visible)
{
    docking::TToolWindow* bar = Bar(n);
    if (bar != nullptr && bar->BarVisible() != visible)
        bar->SetBarVisible(visible);
}

bool DockToolWindows::ToolWindowVisible(int n) const
{
    const docking::TToolWindow* bar = Bar(n);
    return bar != nullptr && bar->BarVisible();
}

ToolWindowPlacement DockToolWindows::Placement(int n) const
{
    ToolWindowPlacement placement;
    if (const docking::TToolWindow* bar = Bar(n))
        m_site->StorePlacement(*bar, placement);
    return placement;
}

void DockToolWindows::RestorePlacement(int n, const ToolWindowPlacement& placement)
{
    docking::TToolWindow* bar = Bar(n);
    if (bar == nullptr)
        return;
    m_site->RestorePlacement(*bar, placement);
    // A floating bar comes back wholly on a screen: one the settings put off every screen, or
    // half across the edge of a screen no longer there, is hard to catch by its caption.
    if (!bar->Docked())
        bar->KeepOnWorkArea(false);
}

void DockToolWindows::BeginUpdate()
{
    m_site->BeginUpdate();
}

void DockToolWindows::EndUpdate()
{
    m_site->EndUpdate();
}

} // namespace pv
