/*
 * Builds the three setup pages and the setup chooser as children of the main window's widget. Each
 * page is handed to the window under its setup block, and its load, store and refresh actions go
 * into m_pages under the same block. The constructor then gives the exercises service load and
 * store handlers that reach the pages only through m_pages, and sends the exercises' caption to
 * the window title. Wire, Register and RegisterTexts are called after construction; RegisterTexts
 * uses all three page pointers the constructor set.
 */
#include "shell/setup/feature/SetupPagesFeature.h"

#include "exercises/setup/SetupOperations.h"
#include "exercises/ui/TChordOps.h"
#include "exercises/ui/TLevels.h"
#include "exercises/ui/TMelodyOps.h"
#include "exercises/ui/TRytmeOps.h"
#include "music/input/MidiIn.h"
#include "music/ui/KeyStateTracker.h"
#include "music/ui/TRangeBox.h"
#include "shell/app/ShellServices.h"
#include "shell/language/LanguageTargets.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/MidiInLending.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/setup/SetupCommands.h"
#include "shell/state/AppState.h"

namespace pv {

namespace {

/// A menu text as a window title: a title has no accelerator, so "&" marks go ("&&" is one
/// "&").
QString TitleOfMenuText(const QString& text)
{
    // Each lone '&' is dropped and each '&&' pair leaves one '&'. For example, "Save &As && Close"
    // becomes "Save As & Close". A lone '&' at the very end is dropped too.
    QString title;
    title.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            title += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            title += u'&';
            // Skipping the pair's second '&' keeps it from being read as the start of a new
            // marker.
            ++i;
        }
    }
    return title;
}

} // namespace

SetupPagesFeature::SetupPagesFeature(ShellServices& services) : m_s(services)
{
    MakeChooser();
    MakeChordOps();
    MakeOtherPages();
    // Only load and store go to the exercises service; the refresh actions are reached through
    // Pages().
    m_s.Exercises.SetSetupPages([this](ExerciseKind kind) { m_pages.Load(kind); },
                                [this](ExerciseKind kind) { m_pages.Store(kind); });
    // The title bar names the setup in force, as a frame names its maximised window.
    m_s.Exercises.SetCaptionSink(
        [&window = m_s.Window](const QString& caption) { window.SetChildCaption(caption); });
}

void SetupPagesFeature::MakeChooser()
{
    // The loader holds a reference to the services' Later, so it sees the model once it exists and
    // returns false until then.
    const Later<PellivarkMainModel>& model = m_s.Model;
    m_levels = new TLevels(
        m_s.Prompts,
        [&model](const SetupEntry& file) {
            return model && model->Setup().LoadExerciseSetup(file.FilePath, false, file.NativePath);
        },
        &m_s.Window.Widget());
    // The object name is also the key prefix RegisterTexts uses for the chooser's texts.
    m_levels->setObjectName(QStringLiteral("LevelsForm"));
    m_levels->SetHelp([&help = m_s.Help](int context) { help.ShowHelpTopic(context); });
}

void SetupPagesFeature::MakeChordOps()
{
    const TSettingsRec& settings = m_s.App.ProgramSettings;
    // The item editor takes the MIDI input while it is open.
    m_chordOps = new TChordOps(
        ChordOpsContext{m_s.App.Setup, m_s.Items, &m_s.MidiOut, m_s.HeldKeys, m_s.App.Spacing,
                        m_s.Strings, m_s.Prompts,
                        [&settings] { return static_cast<int>(settings.KindPairs[1][1]); },
                        [&rights = m_s.App.Rights] { return rights.OwnItems; }, m_s.RunDialog,
                        [&lending = m_s.MidiLending](bool open) {
                            if (open)
                                lending.Lend(kMidiInItemEditor);
                            else
                                lending.GiveBack();
                        },
                        [&help = m_s.Help](int context) { help.ShowHelpTopic(context); }},
        &m_s.Window.Widget());
    // The window shows this widget for the Options block, and m_pages gets the matching actions
    // under that same block.
    m_s.Window.SetSetupPage(SetupBlockType::Options, m_chordOps);
    m_pages.Add(SetupBlockType::Options,
                {[this](ExerciseKind kind) { m_chordOps->LoadChordOps(kind); },
                 [this](ExerciseKind) { m_chordOps->StoreChordOps(); },
                 [this] {
                     m_chordOps->FormResize();
                     m_chordOps->PaintBox1->update();
                 }});
}

void SetupPagesFeature::MakeOtherPages()
{
    const MainWindowState& state = m_s.App.MainWindow;
    const TSettingsRec& settings = m_s.App.ProgramSettings;
    // Both pages read the current kind from the main window state at each call, not when they are
    // built.
    m_rytmeOps = new TRytmeOps(
        m_s.App.Setup, [&state] { return state.CurrentKind; }, &m_s.Window.Widget());
    m_s.Window.SetSetupPage(SetupBlockType::Rhythm, m_rytmeOps);
    m_pages.Add(SetupBlockType::Rhythm,
                {[this](ExerciseKind kind) { m_rytmeOps->LoadSetup(kind); },
                 [this](ExerciseKind kind) { m_rytmeOps->StoreSetup(kind); },
                 {}});
    m_melodyOps = new TMelodyOps(
        MelodyOpsContext{m_s.App.Setup, m_s.Items, [&state] { return state.CurrentKind; },
                         [&settings] { return static_cast<int>(settings.KindPairs[1][1]); }},
        &m_s.Window.Widget());
    m_s.Window.SetSetupPage(SetupBlockType::Melody, m_melodyOps);
    m_pages.Add(SetupBlockType::Melody,
                {[this](ExerciseKind kind) { m_melodyOps->LoadSetup(kind); },
                 [this](ExerciseKind kind) { m_melodyOps->StoreSetup(kind); },
                 [this] {
                     m_melodyOps->FormActivate();
                     m_melodyOps->PaintBox1->update();
                 }});
}

void SetupPagesFeature::Wire(MainWindowHandlers& handlers)
{
    handlers.SetupChooser = [this] { ShowSetupChooser(); };
}

void SetupPagesFeature::ShowSetupChooser()
{
    // Nothing happens while the chooser widget is gone (the QPointer is null) or while there is no
    // model yet.
    if (!m_levels || !m_s.Model)
        return;
    const QString folder = m_s.Model->SetupFolder();
    m_levels->SetFolders(folder, m_s.Data.folders.ProgramFolder, folder);
    // The chooser loads what the user picks itself.
    m_s.RunDialog(*m_levels);
}

bool SetupPagesFeature::Register()
{
    // The setup chooser command reuses ShowSetupChooser, so it has the same checks. The result is
    // whatever RegisterSetupCommands returns.
    return RegisterSetupCommands(
        m_s.Commands,
        SetupCommandServices{m_s.Model->Setup(), m_s.Results, [this] { ShowSetupChooser(); }});
}

void SetupPagesFeature::RegisterTexts()
{
    LanguageTargets& texts = m_s.Texts;
    // The sink forwards each key and its setter to the language targets. The three pages and the
    // chooser's widgets all register through it.
    const TextTargetSink sink = [&texts](const QString& key,
                                         std::function<void(const QString&)> setter) {
        texts.Register(key, std::move(setter));
    };
    m_rytmeOps->RegisterTexts(sink);
    m_melodyOps->RegisterTexts(sink);
    if (m_levels) {
        const QString form = m_levels->objectName();
        RegisterWidgetTexts(form, *m_levels, sink);
        // The setters hold a QPointer, so a text that arrives after the chooser is deleted changes
        // nothing.
        QPointer<TLevels> chooser(m_levels);
        texts.Register(form, [chooser](const QString& text) {
            if (chooser)
                chooser->setWindowTitle(text);
        });
        // The open dialog's title comes from a menu text, so its '&' marks are removed first.
        texts.Register(form + QStringLiteral(".OpenDialog1#title"), [chooser](const QString& text) {
            if (chooser)
                chooser->SetOpenDialogTitle(TitleOfMenuText(text));
        });
    }
    const Later<PellivarkMainModel>& model = m_s.Model;
    // The save dialog's title is set on the model's setup, and only while the model exists.
    texts.Register(QStringLiteral("MainForm.SaveDialog1#title"), [&model](const QString& text) {
        if (model)
            model->Setup().SetSaveDialogTitle(TitleOfMenuText(text));
    });
    m_chordOps->RegisterTexts(sink);
}

} // namespace pv
