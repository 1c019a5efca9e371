// Puts the main window where the settings record says, by its frame: the title bar a user
// grabs must be on the screen, whatever the window manager adds round the client area.
#pragma once

#include "shell/settings/ProgramSettingsUi.h"
#include "shell/settings/WindowPlacement.h"

#include <QDeadlineTimer>
#include <QObject>

class QWidget;

namespace pv {

class MainWindowPlacer final : public QObject
{
    Q_OBJECT

public:
    /// The placer of that window, made on first use (a child of the window).
    static MainWindowPlacer& Of(QWidget& window);

    /// The stored bounds (the frame's top-left, the client's size) in force; a maximised
    /// window keeps them as its normal place when it is left normal.
    void SetBounds(const WindowBounds& stored);
    /// Maximised when asked, or when the stored size is as large as the screen.
    void SetState(WindowShowState state);
    /// What the record keeps of the window's normal place.
    WindowBounds Bounds() const;
    /// The window normal (a maximised one too) with that client size, its frame's corner where
    /// its normal place had it as far as the whole frame stays on the screen.
    void SizeNormal(int width, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MainWindowPlacer(QWidget& window);

    FrameMargins Margins() const;
    std::optional<MainWindowPlace> Place() const;
    void PutNormal(const WindowBounds& normal);

    QWidget& m_window;
    WindowBounds m_stored;
    bool m_haveStored = false;
    // Until the window manager has framed the window its margins are unknown: the first place
    // counts none, and is looked at again once they are known.
    bool m_frameUnknown = false;
    QDeadlineTimer m_watchFrameUntil;
};

} // namespace pv
