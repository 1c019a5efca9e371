// The program at rest and at its end, as a user meets them: the processor time it takes and
// how often its main thread wakes while the start menu and then each exercise window stand
// still, and how long it takes to close: once the user has answered the question whether to
// store the results, and from every exercise window with a question playing and automatic
// questions on. The whole program runs in this process over the installation the build lays
// out and a new data folder, with the system's sound as the program itself uses it; the
// questions it asks are answered here. Without a display it runs on a virtual X server with a
// window manager (openbox when installed), as a desktop has one.
#include "common/BenchGoal.h"
#include "exercises/identification/AkkordModel.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TExerciseBaseClass.h"
#include "shell/commands/MainControls.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/startmenu/ui/TMenuDialog.h"
#include "shell/ui/PellivarkProgram.h"
#include "shell/ui/TPellivarkMain.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUnderXvfb = "PELLIVARK_BENCH_UNDER_XVFB";
constexpr int kRestSeconds = 10;
/// Each exercise window stands still this long: enough to count one wake-up a second.
constexpr int kExerciseRestSeconds = 5;
/// Entering a window ends with one-off work (the clock's first repaint a second on, a layout
/// pass): it is over before the rest is measured.
constexpr int kExerciseSettleMs = 3000;
constexpr int kSettleMs = 1500;
constexpr int kAnswers = 6;
// At rest a program wakes for nothing: what remains is the event loop's own bookkeeping.
constexpr double kIdleGoalPercent = 0.1;
// A label that changes once a minute may wake the program once a minute, nothing more.
constexpr double kIdleTimersPerS = 0.05;
// The main thread sleeps: what wakes it at all (a timer, a message of another thread, an event
// of the X server) at most once a second.
constexpr double kIdleWakesPerS = 1.0;
constexpr double kCloseGoalS = 0.5;

/// Processor time of the whole process (every thread), in seconds.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The timers that fire in the program, whoever owns them: each one wakes the process.
class TimerCensus final : public QObject
{
public:
    /// The timer that ends the waits of this benchmark, not counted.
    QTimer* own = nullptr;
    int fired = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched != own)
            ++fired;
        return false;
    }
};

TimerCensus* g_census = nullptr;

/// Lets the event loop run (and sleep) for ms.
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (g_census != nullptr)
        g_census->own = &end;
    end.start(ms);
    loop.exec();
}

bool RunUntil(const std::function<bool()>& done, int guardMs)
{
    const QDeadlineTimer guard(guardMs);
    while (!done()) {
        if (guard.hasExpired())
            return false;
        RunFor(20);
    }
    return true;
}

/// How often the main thread has gone to sleep and been woken since it started: its voluntary
/// context switches, as the kernel counts them (-1 when they cannot be read).
long MainThreadWakes()
{
    std::ifstream status("/proc/self/task/" + std::to_string(getpid()) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "voluntary_ctxt_switches:") {
            long count = -1;
            status >> count;
            return count;
        }
    }
    return -1;
}

struct Rest
{
    double cpuPercent = 0.0; ///< of one core
    double timersPerS = 0.0; ///< timer events the program handled
    double wakesPerS = 0.0;  ///< wake-ups of the main thread
};

/// The program standing still for seconds.
Rest AtRest(int seconds = kRestSeconds)
{
    TimerCensus census;
    g_census = &census;
    qApp->installEventFilter(&census);
    const double before = ProcessCpuSeconds();
    const long wakesBefore = MainThreadWakes();
    const auto start = Clock::now();
    RunFor(seconds * 1000);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // The one wake-up that ends the wait is the benchmark's own.
    const long woken = MainThreadWakes() - wakesBefore - 1;
    Rest rest{(ProcessCpuSeconds() - before) / wall * 100.0, census.fired / wall,
              wakesBefore < 0 ? -1.0 : static_cast<double>(std::max(0L, woken)) / wall};
    qApp->removeEventFilter(&census);
    g_census = nullptr;
    return rest;
}

/// A student at the keyboard: a name at the first start, "Yes" to storing the results, OK to
/// every message (each one printed, as the student would read it).
class Student final : public pv::IPrompts
{
public:
    std::optional<Clock::time_point> storeAnswered;

    void ShowError(const QString& text, const QString&) override { Print("error", text); }
    void ShowMessage(const QString& text) override { Print("message", text); }
    void ShowInfo(const QString& text, const QString&) override { Print("info", text); }
    pv::PromptButton AskOkRetry(const QString& text, const QString&) override
    {
        Print("question", text);
        return pv::PromptButton::Ok;
    }
    pv::PromptButton AskYesNo(const QString& text, const QString&) override
    {
        Print("question", text);
        return pv::PromptButton::No;
    }
    pv::PromptButton AskYesNoCancel(const QString&, const QString&) override
    {
        storeAnswered = Clock::now();
        return pv::PromptButton::Yes;
    }
    std::optional<QString> AskOpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> AskSaveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("Bench Student");
    }
    std::optional<QString> AskFolder(const pv::FolderQuestion&) override { return std::nullopt; }

private:
    static void Print(const char* kind, const QString& text)
    {
        std::printf("the program showed a %s: %s\n", kind,
                    text.simplified().toLocal8Bit().constData());
    }
};

/// Scores an answer at once, as a right click on the answer button does.
void Answer(QPushButton* button)
{
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

/// A short name of each kind for the goals.
const char* KindName(pv::ExerciseKind kind)
{
    static const char* const names[] = {"chords",           "intervals",      "interval_comparison",
                                        "rhythm_imitation", "rhythm_reading", "rhythm_errors",
                                        "inversions",       "scales",         "melody_dictation",
                                        "progressions"};
    return names[pv::KindNumber(kind) - 1];
}

struct KindFigures
{
    std::optional<Rest> rest;
    std::optional<double> closeS;
    bool playingAtClose = false;
};

struct Figures
{
    std::optional<Rest> startMenu;
    std::optional<Rest> exercise;
    std::optional<double> closeS;
    std::array<KindFigures, 10> kinds;
    std::string why = "the program did not start";
};

/// The whole program over a new data folder, shown and through its first start.
struct Run
{
    QTemporaryDir data;
    Student student;
    bool splashHidden = false;
    std::unique_ptr<pv::PellivarkProgram> program;

    bool Start()
    {
        pv::ProgramOptions options;
        options.ProgramFolders =
            pv::Folders{QStringLiteral(PV_PROGRAM_FOLDER), data.path() + QStringLiteral("/Data/")};
        options.Prompts = &student;
        options.FirstRunStorePath = data.path() + QStringLiteral("/firstrun.ini");
        options.HideSplash = [this] { splashHidden = true; };
        program = std::make_unique<pv::PellivarkProgram>(std::move(options));
        if (program->Failed())
            return false;
        program->SetChooseTutor([] { return pv::kNoTutorChosen; });
        // The student works without the tutor: every window runs its own questions.
        program->App().ProgramSettings.TutorActive = false;
        program->MainWindow().resize(1200, 800);
        program->MainWindow().show();
        return RunUntil([&] { return !program->Model().FirstShowPending && splashHidden; }, 60000);
    }

    /// The kind's window through its button, as the user enters it.
    bool Enter(pv::ExerciseKind kind)
    {
        QAbstractButton* button =
            program->MainWindow().Button(pv::kExerciseButtons[pv::KindNumber(kind)]);
        if (button == nullptr)
            return false;
        button->click();
        return program->State().CurrentKind == kind;
    }
};

/// Lets the window just entered come to rest: its one-off work done, and the question that
/// comes by itself on entering (after the wait of the settings) asked and played out.
void Settle(Run& run)
{
    RunFor(kExerciseSettleMs);
    const QTimer* automatic = run.program->MainWindow().AutoNewQuestTimer();
    RunUntil(
        [&] {
            return (automatic == nullptr || !automatic->isActive()) &&
                   run.program->PlaybackSequencer().PendingCount() == 0;
        },
        30000);
    RunFor(kSettleMs);
}

/// From a close request in the kind's window, with automatic questions on and a question
/// playing, to the program destroyed.
std::optional<double> CloseFrom(pv::ExerciseKind kind, bool& playing)
{
    Run run;
    if (!run.Start())
        return std::nullopt;
    run.program->App().ProgramSettings.AutoNewQuestion = true;
    if (!run.Enter(kind))
        return std::nullopt;
    pv::TExerciseBaseClass* window = run.program->Exercises().Window(kind);
    if (window == nullptr)
        return std::nullopt;
    window->NewQuestion();
    RunFor(300);
    playing = run.program->PlaybackSequencer().PendingCount() > 0;
    const auto start = Clock::now();
    run.program->MainWindow().close();
    QCoreApplication::processEvents();
    run.program.reset();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Figures Measure()
{
    Figures figures;
    Run run;
    if (!run.Start())
        return figures;
    std::unique_ptr<pv::PellivarkProgram>& program = run.program;
    Student& student = run.student;

    // The welcome text scrolls to its stop line (about three quarters of a minute at its own
    // pace); its steps are run here at once, since only the menu at rest is measured.
    pv::TMenuDialog& menu = program->StartMenu();
    for (int step = 0; step < 100000 && menu.ScrollTimerRunning(); ++step)
        menu.Timer1Timer();
    RunFor(kSettleMs);
    figures.startMenu = AtRest();
    std::printf("start menu at rest: %.3f %% of one core, %.1f timer events/s over %d s\n",
                figures.startMenu->cpuPercent, figures.startMenu->timersPerS, kRestSeconds);

    // Every exercise window standing still, the last one entered at the end.
    for (pv::ExerciseKind kind : pv::kExerciseKinds) {
        if (kind == pv::ExerciseKind::ChordIdentification || !run.Enter(kind))
            continue;
        Settle(run);
        KindFigures& figure = figures.kinds[static_cast<std::size_t>(pv::KindNumber(kind) - 1)];
        figure.rest = AtRest(kExerciseRestSeconds);
        std::printf("%s at rest: %.3f %% of one core, %.1f wake-ups/s, %.1f timer events/s\n",
                    KindName(kind), figure.rest->cpuPercent, figure.rest->wakesPerS,
                    figure.rest->timersPerS);
    }

    figures.why = "the chord identification window could not be entered";
    pv::TAkkord* exercise =
        program->Exercises().Identification(pv::ExerciseKind::ChordIdentification);
    if (exercise == nullptr || !run.Enter(pv::ExerciseKind::ChordIdentification))
        return figures;
    Settle(run);
    figures.exercise = AtRest();
    figures.kinds[0].rest = figures.exercise;
    std::printf("chord identification at rest: %.3f %% of one core, %.1f wake-ups/s, %.1f timer "
                "events/s over %d s\n",
                figures.exercise->cpuPercent, figures.exercise->wakesPerS,
                figures.exercise->timersPerS, kRestSeconds);

    // Some answers, so that closing asks whether to store them; the last question still plays.
    figures.why = "no question could be answered";
    for (int i = 0; i < kAnswers; ++i) {
        exercise->NewQuestion();
        const pv::AkkordModel& model = exercise->Model();
        const int button = model.ButtonOfItem(model.QuestionItem);
        if (button < 1 || button > static_cast<int>(exercise->AnswerButtons().size()))
            return figures;
        Answer(exercise->AnswerButtons()[static_cast<std::size_t>(button - 1)].Button);
        RunFor(200);
    }
    exercise->NewQuestion();
    RunFor(300);

    figures.why = "closing did not ask whether to store the results";
    program->MainWindow().close();
    QCoreApplication::processEvents();
    program.reset();
    const auto closed = Clock::now();
    if (!student.storeAnswered)
        return figures;
    figures.closeS = std::chrono::duration<double>(closed - *student.storeAnswered).count();
    std::printf("closing after the results question: %.3f s (program destroyed)\n",
                *figures.closeS);

    // From every window, a question playing and automatic questions on.
    for (pv::ExerciseKind kind : pv::kExerciseKinds) {
        KindFigures& figure = figures.kinds[static_cast<std::size_t>(pv::KindNumber(kind) - 1)];
        figure.closeS = CloseFrom(kind, figure.playingAtClose);
        if (figure.closeS)
            std::printf("closing from %s (%s, automatic questions on): %.3f s\n", KindName(kind),
                        figure.playingAtClose ? "playing" : "not playing", *figure.closeS);
    }
    return figures;
}

/// A window manager on the virtual X server, as a desktop has one; ended with the benchmark.
class WindowManager
{
public:
    WindowManager()
    {
        char* const args[] = {const_cast<char*>("openbox"), nullptr};
        if (posix_spawnp(&m_pid, "openbox", nullptr, nullptr, args, environ) != 0)
            m_pid = 0;
        else
            usleep(500000); // it takes the screen before the first window comes
    }
    ~WindowManager()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Running() const { return m_pid > 0; }

private:
    pid_t m_pid = 0;
};

} // namespace

int main(int argc, char** argv)
{
    using pv::bench::Bound;
    // The program needs a display: without one, run again under a virtual X server.
    if (!HasDisplay() && std::getenv(kUnderXvfb) == nullptr) {
        setenv(kUnderXvfb, "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1600x1000x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        std::fflush(stdout);
        execvp("xvfb-run", args.data());
        std::printf("xvfb-run could not be started: no display to start the program on\n");
    }
    Figures figures;
    if (HasDisplay()) {
        std::optional<WindowManager> manager;
        if (std::getenv(kUnderXvfb) != nullptr) {
            manager.emplace();
            std::printf("window manager: %s\n", manager->Running() ? "openbox" : "none");
        }
        QApplication app(argc, argv);
        figures = Measure();
    } else {
        figures.why = "no display and no xvfb-run";
    }

    const auto report = [&](const std::string& name, const std::optional<double>& figure,
                            const char* unit, double target) {
        if (figure)
            pv::bench::Goal(name, *figure, unit, Bound::AtMost, target);
        else
            pv::bench::NotMeasured(name, unit, Bound::AtMost, target, figures.why);
    };
    const auto cpu = [](const std::optional<Rest>& rest) {
        return rest ? std::optional<double>(rest->cpuPercent) : std::nullopt;
    };
    const auto timers = [](const std::optional<Rest>& rest) {
        return rest ? std::optional<double>(rest->timersPerS) : std::nullopt;
    };
    const auto wakes = [](const std::optional<Rest>& rest) {
        return rest && rest->wakesPerS >= 0.0 ? std::optional<double>(rest->wakesPerS)
                                              : std::nullopt;
    };
    report("idle/start_menu_cpu", cpu(figures.startMenu), "%", kIdleGoalPercent);
    report("idle/start_menu_wakeups", wakes(figures.startMenu), "/s", kIdleWakesPerS);
    report("idle/start_menu_timer_events", timers(figures.startMenu), "/s", kIdleTimersPerS);
    report("idle/exercise_window_cpu", cpu(figures.exercise), "%", kIdleGoalPercent);
    report("idle/exercise_window_timer_events", timers(figures.exercise), "/s", kIdleTimersPerS);
    for (pv::ExerciseKind kind : pv::kExerciseKinds) {
        const KindFigures& figure =
            figures.kinds[static_cast<std::size_t>(pv::KindNumber(kind) - 1)];
        const std::string name = KindName(kind);
        report("idle/" + name + "_cpu", cpu(figure.rest), "%", kIdleGoalPercent);
        report("idle/" + name + "_wakeups", wakes(figure.rest), "/s", kIdleWakesPerS);
    }
    report("close/after_results_question", figures.closeS, "s", kCloseGoalS);
    for (pv::ExerciseKind kind : pv::kExerciseKinds) {
        const KindFigures& figure =
            figures.kinds[static_cast<std::size_t>(pv::KindNumber(kind) - 1)];
        report("close/" + std::string(KindName(kind)) + "_playing_auto", figure.closeS, "s",
               kCloseGoalS);
    }
    return 0;
}
