// The keyboard after the splash has gone and after Help > About: keys pressed as a keyboard
// presses them reach the program (F5-F9, Ctrl+digits, Ctrl+F1, the menus' keys).
#include "ShellProgramRun.h"
#include "shell/startmenu/ui/TVelkommen.h"
#include "support/DesktopMouse.h"
#include "support/XServerInput.h"

#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

namespace pv {
namespace {

using test::Installation;
using test::ProgramRun;
using test::RunUntil;
using test::ScriptedPrompts;
namespace keysym = test::keysym;

// The keys a keyboard gives: from the X server on a desktop (to the window that has its input
// focus), else to the window the program holds for the focus one.
class Keyboard
{
public:
    void Tap(std::uint32_t key, std::initializer_list<std::uint32_t> held = {})
    {
        if (m_server.Available()) {
            m_server.Tap(key, held);
            return;
        }
        QWindow* focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr) << "no window takes the keys";
        Qt::KeyboardModifiers modifiers;
        for (const std::uint32_t h : held)
            modifiers |= h == keysym::ControlL ? Qt::ControlModifier : Qt::AltModifier;
        const int qtKey = QtKey(key);
        const QString text = key < 0x100 ? QString(QChar(static_cast<char16_t>(key))) : QString();
        qt_handleKeyEvent(focus, QEvent::KeyPress, qtKey, modifiers, text, false, 1);
        qt_handleKeyEvent(focus, QEvent::KeyRelease, qtKey, modifiers, text, false, 1);
    }
    void Click(QWidget& widget)
    {
        const QPoint at = widget.mapToGlobal(widget.rect().center());
        if (m_server.Available()) {
            m_server.Click(at.x(), at.y());
            return;
        }
        test::Mouse mouse;
        mouse.Press(widget, widget.rect().center());
        mouse.Release(at);
    }

private:
    static int QtKey(std::uint32_t key)
    {
        switch (key) {
        case keysym::F1:
            return Qt::Key_F1;
        case keysym::F5:
            return Qt::Key_F5;
        case keysym::F9:
            return Qt::Key_F9;
        case keysym::Escape:
            return Qt::Key_Escape;
        default:
            return static_cast<int>(QChar::toUpper(key));
        }
    }

    test::XServerInput m_server;
};

TEST(KeysAfterSplash, EveryKeyWorksAfterTheSplashAndAfterAbout)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    // The splash of a start, shown before the program is made and hidden by its first show.
    auto splash = std::make_unique<TVelkommen>();
    splash->setObjectName(QStringLiteral("SplashForm"));
    splash->ShowAtStartUp();
    ProgramRun run(installation, prompts, {}, [&splash](ProgramOptions& options) {
        options.HideSplash = [&splash, hidden = options.HideSplash] {
            splash->hide();
            hidden();
        };
    });
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    ASSERT_TRUE(RunUntil([&] { return window.isActiveWindow(); }));
    const MainWindowState& state = run.program.State();
    Keyboard keys;

    // After the splash: Ctrl+3 chooses chord identification, F5 asks a question.
    keys.Tap('3', {keysym::ControlL});
    ASSERT_TRUE(RunUntil([&] { return state.CurrentKind == ExerciseKind::ChordIdentification; }))
        << "Ctrl+3 after the splash";
    keys.Tap(keysym::F5);
    EXPECT_TRUE(RunUntil([&] { return run.ChordWindow()->Model().QuestionItem != 0; }))
        << "F5 after the splash";
    keys.Tap(keysym::F9);

    // Help > About by the menu's keys; a click on the picture puts it away.
    keys.Tap('h', {keysym::AltL});
    ASSERT_TRUE(RunUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        << "Alt+H opens the Help menu";
    keys.Tap('a');
    ASSERT_TRUE(RunUntil([&] {
        const TVelkommen* about = run.program.AboutWindow();
        return about != nullptr && about->isVisible() && about->windowHandle()->isExposed();
    })) << "A in the Help menu opens About";
    TVelkommen& about = *run.program.AboutWindow();
    auto* picture = about.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    keys.Click(*picture);
    ASSERT_TRUE(RunUntil([&] { return !about.isVisible(); })) << "a click puts About away";

    // After About: Ctrl+2 chooses interval identification, F5 asks, Ctrl+F1 opens its help.
    keys.Tap('2', {keysym::ControlL});
    ASSERT_TRUE(RunUntil([&] { return state.CurrentKind == ExerciseKind::IntervalIdentification; }))
        << "Ctrl+2 after About";
    const TAkkord* intervals =
        run.program.Exercises().Identification(ExerciseKind::IntervalIdentification);
    ASSERT_NE(intervals, nullptr);
    keys.Tap(keysym::F5);
    EXPECT_TRUE(RunUntil([&] { return intervals->Model().QuestionItem != 0; })) << "F5 after About";
    keys.Tap(keysym::F9);
    keys.Tap(keysym::F1, {keysym::ControlL});
    EXPECT_TRUE(RunUntil([&] {
        const auto* viewer = window.findChild<QWidget*>(QStringLiteral("HelpForm"));
        return viewer != nullptr && viewer->isVisible();
    })) << "Ctrl+F1 after About";
}

} // namespace
} // namespace pv
