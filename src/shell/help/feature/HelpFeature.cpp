/*
 * Builds the Help menu's command rows and hands each request to a help desk, which opens the
 * stored help file at a page picked by a help context. Topic rows show a fixed context and carry
 * it as their tag. Contents (F1) shows without a context. Help on this window (Ctrl+F1) works out
 * its context from the main window state when it runs. SetHelpFile passes the path to the desk and
 * also keeps it for every later show.
 */
#include "shell/help/feature/HelpFeature.h"

#include "shell/help/HelpContexts.h"
#include "shell/help/ui/HelpDesk.h"
#include "shell/state/MainWindowState.h"

#include <QKeySequence>

namespace pv {

namespace {

CommandRow Entry(const char* id, const char* text, std::function<void()> run)
{
    CommandRow row;
    row.Id = QString::fromLatin1(id);
    // The language key is the id behind "MainForm.", e.g. "MainForm.Indhold1".
    row.TextId = QStringLiteral("MainForm.") + row.Id;
    row.Text = QString::fromLatin1(text);
    row.Run = std::move(run);
    return row;
}

} // namespace

HelpFeature::HelpFeature(IPrompts& prompts, const UIStringTable& strings, QWidget& owner,
                         const MainWindowState& state)
    : m_state(state), m_desk(std::make_unique<HelpDesk>(prompts, strings, owner))
{
}

HelpFeature::~HelpFeature() = default;

void HelpFeature::ShowHelpTopic(int context)
{
    Show(context);
}

void HelpFeature::Show(std::optional<int> context)
{
    m_desk->Show(m_helpFile, context);
}

void HelpFeature::SetHelpFile(const QString& path)
{
    m_helpFile = path;
    m_desk->SetHelpFile(path);
}

std::vector<CommandRow> HelpFeature::Rows()
{
    // A topic's entry carries its help context as its tag.
    const auto topic = [this](const char* id, const char* text, int context) {
        // The context is captured by value, so each topic row keeps its own.
        CommandRow row = Entry(id, text, [this, context] { Show(context); });
        row.Tag = context;
        return row;
    };
    std::vector<CommandRow> rows;
    rows.push_back(topic("Keyboardshortcuts1", "&Keyboard shortcuts...", kKeyboardShortcutsHelp));
    rows.push_back(topic("Usingthemicrophone1", "Using the &microphone...", kMicrophoneHelp));
    // The submenu row has no handler; the registry allows this for a submenu.
    CommandRow theory = Entry("Theory1", "&Theory", {});
    theory.Submenu = true;
    rows.push_back(std::move(theory));
    // Each row is copied so its Menu can be set. The three rows then sit in Theory1's submenu in
    // this order.
    for (CommandRow row : {topic("Intervals1", "&Intervals", kIntervalTheoryHelp),
                           topic("Chords1", "&Chords", kChordTheoryHelp),
                           topic("Scales2", "&Scales", kScaleTheoryHelp)}) {
        row.Menu = QStringLiteral("Theory1");
        rows.push_back(std::move(row));
    }
    CommandRow contents = Entry("Indhold1", "&Contents...", [this] { Show(std::nullopt); });
    contents.Key = Qt::Key_F1;
    rows.push_back(std::move(contents));
    // The page of the view and exercise in use; the main tool bar's help button too.
    CommandRow contextHelp = Entry("Contexthelp1", "Help on &this window...", [this] {
        // The state is read each time the command runs, not when the rows are built, so it follows
        // the window's current view.
        Show(ContextHelpFor(m_state.CurrentKind, m_state.CurrentView, m_state.TutorActive));
    });
    // toCombined turns the modifier and key into the single int that Key holds.
    contextHelp.Key = (Qt::CTRL | Qt::Key_F1).toCombined();
    rows.push_back(std::move(contextHelp));
    return rows;
}

bool HelpFeature::Register(CommandRegistry& registry)
{
    // False when the registry refuses the rows, for example when another feature already
    // registered one of these ids; then none of them is registered.
    return registry.Register(QStringLiteral("help"), Rows());
}

} // namespace pv
