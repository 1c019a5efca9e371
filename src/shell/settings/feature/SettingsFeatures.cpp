// The settings, wizard, tips and links bound to the running program.
#include "shell/settings/feature/SettingsFeatures.h"

#include "exercises/items/UserItemTables.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TControlButton.h"
#include "exercises/ui/TRhythmWindow.h"
#include "music/input/MicInput.h"
#include "music/input/MidiIn.h"
#include "shell/app/ShellServices.h"
#include "shell/commands/CommandRegistry.h"
#include "shell/help/HelpContexts.h"
#include "shell/language/LanguageLoader.h"
#include "shell/language/LanguageTargets.h"
#include "shell/links/ui/DesktopOpener.h"
#include "shell/main/MainCommands.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/settings/SettingsProjections.h"
#include "shell/settings/ui/TProgramSettings.h"
#include "shell/startmenu/StartMenuModel.h"
#include "shell/state/AppState.h"
#include "shell/tips/ui/TTipform.h"
#include "shell/tutor/TTutorDefine.h"
#include "shell/wizard/ui/TConfigWizard.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace pv {

namespace {

/// A menu item's text as a caption: no accelerator marks, no dots of an item that opens a
/// dialog.
QString CaptionOfMenuText(QString text)
{
    // The trailing dots are cut before the marks are scanned, so "&Program settings..." becomes
    // "Program settings".
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    QString caption;
    // A single '&' is dropped and a doubled "&&" is kept as one '&': "Save && &Quit" gives "Save &
    // Quit". A lone '&' at the end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            caption += text[i];
        else if (i + 1 < text.size() && text[i + 1] == u'&')
            caption += text[++i];
    }
    return caption;
}

/// A window made for one use: its texts are announced while it lives and forgotten with it.
template <class Window, class Interface> class OneUseWindow final : public Interface
{
public:
    // The window's text setters are registered with the language targets while the wrapper is
    // being built, so a language loaded while the window lives also reaches its texts.
    OneUseWindow(std::unique_ptr<Window> window, LanguageTargets& targets)
        : m_window(std::move(window)), m_targets(targets)
    {
        m_window->RegisterTexts(
            [this](const QString& key, std::function<void(const QString&)> setter) {
                m_targets.Register(key, std::move(setter));
            });
    }
    // Members are destroyed after the destructor body, so the setters are removed by the window's
    // object name while the window still exists.
    ~OneUseWindow() override { m_targets.RemoveForm(m_window->objectName()); }
    OneUseWindow(const OneUseWindow&) = delete;
    OneUseWindow& operator=(const OneUseWindow&) = delete;
    bool Exec() override { return m_window->Exec(); }

private:
    std::unique_ptr<Window> m_window;
    LanguageTargets& m_targets;
};

/// The MIDI input as the settings choose its device.
class MidiInSelection final : public IMidiInputSelection
{
public:
    explicit MidiInSelection(TMidiIn& in) : m_in(in) {}
    void AddPlaceholder() override { m_in.AddPlaceholder(); }
    bool SelectByName(QString& name) override { return m_in.SelectByName(name); }

private:
    TMidiIn& m_in;
};

} // namespace

// Both settings lambdas capture app by reference and rebuild the settings from ProgramSettings on
// every call, so app must outlive the window set.
std::unique_ptr<ExerciseWindowSet> MakeExerciseWindowSet(AppState& app, const ItemTables& items)
{
    auto windows = std::make_unique<ExerciseWindowSet>(
        app.Setup, items, [&app] { return IdentificationSettingsOf(app.ProgramSettings); });
    windows->SetRhythmSettings([&app] { return RhythmSettingsOf(app.ProgramSettings); });
    return windows;
}

// Builds the services in dependency order. The dialog and wizard devices come before the wizard
// that is given them; the language context, tips and link opener follow; the applier comes last,
// because it takes WizardMaker and the MIDI input adapter.
SettingsFeatures::SettingsFeatures(ShellServices& services, SettingsFeatureContext context)
    : m_s(services), m_c(std::move(context))
{
    m_dialogDevices = std::make_unique<ProgramSettingsServices>(
        m_s.MidiOut, m_c.MidiIn, m_c.WaveOut, m_c.Sequencer, m_c.Waves);
    m_wizardDevices = std::make_unique<MidiOutWizardDevices>(m_s.MidiOut);
    m_wizard = std::make_unique<ConfigWizardService>(ConfigWizardContext{
        m_s.App.ProgramSettings,
        *m_wizardDevices,
        m_s.Prompts,
        m_s.Strings,
        [this] { return m_s.Model->FirstRun; },
        [] {
            // With no primary screen, the wizard is told a height of 0.
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen != nullptr ? screen->geometry().height() : 0;
        },
        [this](ConfigWizardModel& model) { return MakeWizardDialog(model); },
    });

    m_language = std::make_unique<LanguageContext>(LanguageContext{
        m_c.StringTable,
        m_s.Items,
        m_s.Texts,
        m_s.Prompts,
        m_c.StartMenuText,
        [this] { return Listening(); },
        [this] { return WizardPending(); },
    });
    m_tips = std::make_unique<TipService>(
        m_s.App.ProgramSettings.TipsMask, m_s.Strings, [this](const QString& text) {
            return TTipform::Run(text, m_s.Strings, m_s.RunDialog, &m_s.Window.Widget());
        });

    // A desktop opener is made only when the context brings no link opener. TURL is given
    // whichever one exists, so m_desktop must live at least as long as m_url.
    if (m_c.Links == nullptr)
        m_desktop = std::make_unique<DesktopOpener>();
    m_url = std::make_unique<TURL>(m_c.Links != nullptr ? *m_c.Links : *m_desktop);
    MakeApplier();
}

void SettingsFeatures::MakeApplier()
{
    // The adapter is kept as a member for as long as the applier that is given it.
    m_midiInSelection = std::make_unique<MidiInSelection>(m_c.MidiIn);
    m_applier = std::make_unique<ProgramSettingsApplier>(ProgramSettingsContext{
        m_s.Data,
        m_s.App,
        m_s.Items,
        SettingsEnvironment{m_s.Data.folders.ProgramFolder + QStringLiteral("Language/")},
        m_s.Window.SettingsUi(),
        m_s.MidiOut,
        m_c.WaveOut,
        m_c.Sequencer,
        *m_midiInSelection,
        WizardMaker(),
        m_c.ControlNotes,
        // While a tutor runs the tables are the tutor's, never the user's to keep.
        [this] {
            // With tutor tables installed, the table comparison is not made at all.
            return !m_s.Tutor.CustomItemsInstalled() &&
                   UserItemsChanged(m_s.App.LoadedItems, m_s.Items);
        },
        [this](const QString& fileName, std::uint8_t flags) {
            // Language files loaded by the applier use the flags it passes and go into the same
            // language context as a full load.
            return pv::LoadLanguageFile(fileName, flags, Language());
        },
    });
}

void SettingsFeatures::ApplyProgramSettings()
{
    // The window is mirrored whether or not the read succeeded, so the defaults then in force are
    // shown as well.
    IgnoreResult(m_applier->ApplyProgramSettings(),
                 "a Setting.dat that cannot be read was shown by its reading, and the defaults "
                 "are in force");
    MirrorSettingsIntoWindow();
}

void SettingsFeatures::StoreProgramSettings(bool asDefaults)
{
    IgnoreResult(m_applier->StoreProgramSettings(asDefaults),
                 "each write that failed was shown by the store");
}

void SettingsFeatures::MirrorSettingsIntoWindow()
{
    const TSettingsRec& settings = m_s.App.ProgramSettings;
    // Each tool window's allowed state follows its Visible flag, index by index.
    for (std::size_t n = 0; n < settings.ToolWindows.size(); ++n)
        m_s.Window.SetToolWindowAllowed(static_cast<int>(n), settings.ToolWindows[n].Visible != 0);
    m_s.Window.SetAnswerSounds(
        AnswerSoundsOf(settings, m_s.Data.folders.ProgramFolder + QStringLiteral("Media/")));
    // The exercises reapply before the command refresh, so the ticks read settings that are
    // already in force.
    m_s.Exercises.ApplyProgramSettings();
    // The menus' ticks follow the settings just applied.
    m_s.Commands.Refresh();
}

bool SettingsFeatures::Listening() const
{
    // Returns false while no model exists, and true only while the settings dialog is open; the
    // language context uses this as its listening rule.
    return m_s.Model && m_s.Model->SettingsDialogOpen;
}

SettingsFeatures::~SettingsFeatures() = default;

ProgramSettingsCommand& SettingsFeatures::SettingsCommand()
{
    // The command is made on first use, because its context takes m_s.Model->SettingsDialogOpen
    // and so needs the model to exist. Later calls return the same command.
    if (!m_command) {
        const QString programFolder = m_s.Data.folders.ProgramFolder;
        m_command = std::make_unique<ProgramSettingsCommand>(ProgramSettingsCommandContext{
            m_s.App,
            m_s.Items,
            programFolder + QStringLiteral("Language/"),
            programFolder + QStringLiteral("Media/"),
            m_s.App.MainWindow,
            *this,
            *m_dialogDevices,
            m_s.Prompts,
            m_s.Strings,
            m_s.Model->SettingsDialogOpen,
            [this](ProgramSettingsModel& model) { return MakeSettingsDialog(model); },
            [this](bool asDefaults) { StoreProgramSettings(asDefaults); },
        });
    }
    return *m_command;
}

bool SettingsFeatures::Register()
{
    // These rows take their TextId from MainFormKey and have no tick or shortcut.
    const auto row = [](const char* id, const char* text, std::function<void()> run) {
        CommandRow r;
        r.Id = QString::fromLatin1(id);
        r.TextId = MainFormKey(r.Id);
        r.Text = QString::fromLatin1(text);
        r.Run = std::move(run);
        return r;
    };
    std::vector<CommandRow> rows;
    rows.push_back(row("Programsettings1", "&Program settings...",
                       [this] { SettingsCommand().Opstning1Click(); }));
    rows.push_back(row("Reportbugsandsuggestions1", "&Report a bug or a suggestion...",
                       [this] { TellIfNotOpened(OpenSupportMail(*m_url)); }));
    rows.push_back(row("PellivarkWeb1", "Pellivark on the &web...", [this] { OpenWebSite(); }));
    // The rows are registered under "settings", the same name SettingsMenuCommands::Register uses.
    return m_s.Commands.Register(QStringLiteral("settings"), std::move(rows));
}

void SettingsFeatures::Wire(MainWindowHandlers& handlers)
{
    // The handlers capture this, so this object must outlive them.
    handlers.ShowTip = [this](int n) { return m_tips->ShowTip(n); };
    handlers.ApplyShownControls = [this](std::uint32_t mask) { ApplyShownControls(mask); };
}

IConfigWizardMaker& SettingsFeatures::WizardMaker()
{
    // When the wizard is not offered, m_noWizardMaker is returned, so the applier always gets a
    // reference it can call.
    return m_c.OfferWizard ? static_cast<IConfigWizardMaker&>(*m_wizard) : m_noWizardMaker;
}

IConfigWizard& SettingsFeatures::Wizard()
{
    return m_c.OfferWizard ? static_cast<IConfigWizard&>(*m_wizard) : m_noWizard;
}

bool SettingsFeatures::WizardPending() const
{
    // m_wizard is asked only when the wizard is offered.
    return m_c.OfferWizard && m_wizard->Pending();
}

QObject* SettingsFeatures::Receiver() const
{
    // The settings dialog made last by MakeSettingsDialog.
    return m_dialog.data();
}

void SettingsFeatures::OpenWebSite()
{
    TellIfNotOpened(OpenProductWebSite(*m_url));
}

void SettingsFeatures::TellIfNotOpened(bool opened)
{
    // A desktop without a browser or mail program opens nothing: the user gets the address.
    if (!opened)
        m_s.Prompts.ShowInfo(LinkNotOpenedText(m_s.Strings.StrLinkNotOpened, *m_url),
                             m_s.Strings.StrProgramTitle);
}

void SettingsFeatures::ApplyShownControls(std::uint32_t tipsMask)
{
    // An identification window takes the mask directly. A rhythm window instead rebuilds its
    // settings from the record, so it reads the record's TipsMask rather than the parameter. Kinds
    // with neither window are skipped.
    for (ExerciseKind kind : kExerciseKinds) {
        if (TAkkord* identification = m_s.Exercises.Identification(kind))
            identification->ApplyTipsMask(tipsMask);
        else if (TRhythmWindow* rhythm = m_s.Exercises.Rhythm(kind))
            rhythm->SetRhythmSettings(RhythmSettingsOf(m_s.App.ProgramSettings));
    }
}

std::unique_ptr<IProgramSettingsDialog>
SettingsFeatures::MakeSettingsDialog(ProgramSettingsModel& model)
{
    TProgramSettings::Texts texts;
    // The caption follows the menu item's current text, which tracks the loaded language. Without
    // the action, the caption in the default Texts stays.
    if (const auto* item = m_s.Window.CommandAction(QStringLiteral("Programsettings1")))
        texts.Caption = CaptionOfMenuText(item->text());
    // Strip captions are copied from the chord identification window's control buttons, up to the
    // shorter of the two lists.
    if (TExerciseBaseClass* chords = m_s.Exercises.Window(ExerciseKind::ChordIdentification);
        chords != nullptr && chords->ControlButtons != nullptr) {
        const auto& captions = chords->ControlButtons->Model().Captions;
        for (std::size_t i = 0; i < texts.StripCaptions.size() && i < captions.size(); ++i)
            texts.StripCaptions[i] = captions[i];
    }
    auto window = std::make_unique<TProgramSettings>(model, m_s.Strings, std::move(texts),
                                                     m_s.RunDialog, &m_s.Window.Widget());
    // The dialog takes the program's font, as every window does.
    window->setFont(m_s.Window.Widget().font());
    window->SetHelp([this] { m_s.Help.ShowHelpTopic(kProgramSettingsHelp); });
    window->setProperty("helpContext", kProgramSettingsHelp);
    // The raw pointer is kept for Receiver before ownership moves into the one-use wrapper.
    m_dialog = window.get();
    return std::make_unique<OneUseWindow<TProgramSettings, IProgramSettingsDialog>>(
        std::move(window), m_s.Texts);
}

std::unique_ptr<IConfigWizardDialog> SettingsFeatures::MakeWizardDialog(ConfigWizardModel& model)
{
    auto window =
        std::make_unique<TConfigWizard>(model, m_s.Strings, m_s.RunDialog, &m_s.Window.Widget());
    // The same wrapper as the settings dialog, so the wizard's texts are registered only while it
    // lives.
    return std::make_unique<OneUseWindow<TConfigWizard, IConfigWizardDialog>>(std::move(window),
                                                                              m_s.Texts);
}

void SettingsFeatures::SetOutputDelay(std::uint16_t ms)
{
    m_c.Sequencer.SetOutputDelay(ms);
}

bool SettingsFeatures::LoadLanguageFile(const QString& path)
{
    // A full load empties the welcome text before it opens the file: a file that cannot be
    // read must leave the start menu as it was.
    StartMenuModel* menu = m_c.StartMenuText;
    // The start menu's descriptions and scroll stop line are copied before the load can empty
    // them.
    const QStringList lines = menu != nullptr ? menu->Descriptions : QStringList();
    const int stop = menu != nullptr ? menu->ScrollStopLine : 0;
    // All tables are loaded. On failure the saved start menu text is put back and false is
    // returned, with no welcome line set.
    if (!pv::LoadLanguageFile(path, kLanguageAllTables, Language())) {
        if (menu != nullptr) {
            menu->Descriptions = lines;
            menu->ScrollStopLine = stop;
        }
        return false;
    }
    // The new welcome line greets the user by name, as the first show's did.
    if (const std::optional<QString> line = m_c.StartMenu.WelcomeLine();
        line && m_s.App.Users.CurrentUser)
        m_c.StartMenu.SetWelcomeLine(*line + QStringLiteral(" ") +
                                     m_s.App.Users.CurrentUser->DisplayName);
    // The welcome line gets the user's name only when a line exists and a user is current.
    return true;
}

void SettingsFeatures::LoadDialogTexts(const QString& path)
{
    // Only the dialog table is loaded, and the load's result is not passed on.
    pv::LoadLanguageFile(path, kLanguageDialogTable, Language());
}

void SettingsFeatures::SetHelpFile(const QString& path)
{
    m_s.Window.SettingsUi().SetHelpFile(path);
}

void SettingsFeatures::ShowScore(ExerciseKind kind)
{
    if (TExerciseBaseClass* exercise = m_s.Exercises.Window(kind))
        exercise->ShowScore();
}

void SettingsFeatures::RefillSetupPage(ExerciseKind kind)
{
    m_s.Model->Setup().ShowSetupDialog(kind, false);
}

void SettingsFeatures::PushSetupToForms()
{
    m_s.Model->Setup().PushSetupToForms(false);
}

void SettingsFeatures::ApplyFontToForms(const FontSpec& font)
{
    m_s.Window.SettingsUi().SetMainWindowFont(font);
    m_s.Window.SettingsUi().ApplyFontToForms(font);
}

void SettingsFeatures::ApplyColorToForms(std::uint32_t colour)
{
    m_s.Window.SettingsUi().ApplyColorToForms(colour);
}

void SettingsFeatures::RepaintRhythmNotation(ExerciseKind kind)
{
    if (TRhythmWindow* rhythm = m_s.Exercises.Rhythm(kind)) {
        // The rhythm settings are rebuilt from the record before update, so the repaint uses the
        // new spacing.
        rhythm->SetRhythmSettings(RhythmSettingsOf(m_s.App.ProgramSettings));
        rhythm->update();
    }
}

void SettingsFeatures::SetAutoNewQuestTimerInterval(int milliseconds)
{
    m_s.Window.SettingsUi().SetAutoNewQuestTimerInterval(milliseconds);
}

void SettingsFeatures::WaveInSetup(std::uint8_t rhythmSensitivity, std::uint8_t toneSensitivity,
                                   std::uint8_t highPrecision)
{
    m_c.Microphone.WaveInSetup(rhythmSensitivity, toneSensitivity, highPrecision);
}

void SettingsFeatures::SetControlNotes(const ControlNoteSet& notes)
{
    m_c.ControlNotes = notes;
}

void SettingsFeatures::RepaintNoteView(ExerciseKind kind)
{
    // Only identification windows have a note view to repaint; other kinds do nothing.
    if (TAkkord* identification = m_s.Exercises.Identification(kind))
        identification->PaintBox1->update();
}

void SettingsFeatures::MirrorSettings()
{
    // Runs the common mirroring first, then sets the main control's automatic-new-question tick
    // and rebuilds every rhythm window's settings.
    MirrorSettingsIntoWindow();
    m_s.Window.Controls().SetChecked(MainControl::Autonewquest1,
                                     m_s.App.ProgramSettings.AutoNewQuestion);
    for (ExerciseKind kind : kExerciseKinds) {
        if (TRhythmWindow* rhythm = m_s.Exercises.Rhythm(kind))
            rhythm->SetRhythmSettings(RhythmSettingsOf(m_s.App.ProgramSettings));
    }
}

void SettingsFeatures::ReapplySetup(ExerciseKind kind)
{
    m_s.Exercises.ApplySetupToExercise(kind, false);
}

std::uint8_t SettingsFeatures::MidiInputTarget() const
{
    return m_c.MidiIn.Target();
}

void SettingsFeatures::SetMidiInputTarget(std::uint8_t target)
{
    // kMidiInNobody stops the input. A number that names an exercise kind starts input through
    // that exercise's own start. Any other target starts the MIDI input directly on the stored
    // device.
    if (target == kMidiInNobody) {
        m_c.MidiIn.StopMidiInput();
    } else if (const std::optional<ExerciseKind> kind = KindFromNumber(target)) {
        // An exercise's own start: its remote notes are rebuilt with it.
        m_c.MidiInputStart.StartMidiInput(*kind);
    } else {
        m_c.MidiIn.StartMidiInput(target, m_s.App.ProgramSettings.MidiInDevice);
    }
}

} // namespace pv
