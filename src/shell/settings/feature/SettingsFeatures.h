// The program settings command, their application and storing, the first-run wizard, the tips
// and the link launcher bound to the running program: what each puts in force reaches the
// program's windows, devices and language texts through here, and nowhere else.
#pragma once

#include "music/data/DataFiles.h"
#include "shell/app/ShellServices.h"
#include "shell/language/LanguageLoader.h"
#include "shell/links/TURL.h"
#include "shell/main/MainWindowUi.h"
#include "shell/settings/ProgramSettingsApplier.h"
#include "shell/settings/ProgramSettingsCommand.h"
#include "shell/tips/Tips.h"
#include "shell/wizard/ConfigWizardService.h"

#include <functional>
#include <memory>

#include <QPointer>

class QDialog;

namespace pv {

class CommandRegistry;
class ExerciseWindowSet;
class IAnswerSound;
class ItemTables;
class ISequencer;
class IWaveOutVolume;
class LanguageTargets;
class MicInput;
class PellivarkMainModel;
class StartMenuModel;
class TMidiIn;
class TMidiOut;
class TProgramSettings;
struct MainWindowHandlers;
class AppState;
struct SetupState;
struct MainWindowState;
struct RhythmExerciseSettings;
struct UIStringTable;

/// What the features reach beyond the shell's services; every reference must outlive them.
struct SettingsFeatureContext
{
    TMidiIn& MidiIn;
    IWaveOutVolume& WaveOut;
    ISequencer& Sequencer;
    IAnswerSound* Waves;
    MicInput& Microphone;
    ControlNoteSet& ControlNotes;
    /// The string table a language file fills.
    UIStringTable& StringTable;
    /// The start menu's text and its greeting (none before the menu exists).
    StartMenuModel* StartMenuText;
    IStartMenu& StartMenu;
    IMidiInputStart& MidiInputStart;
    /// The first-run wizard is offered at all.
    bool OfferWizard = true;
    /// Where links open; null: the desktop.
    IDocumentOpener* Links = nullptr;
};

/// The exercise windows' set, the windows reading the settings' projections as they play.
std::unique_ptr<ExerciseWindowSet> MakeExerciseWindowSet(AppState& app, const ItemTables& items);

class SettingsFeatures final : public IProgramSettingsService,
                               public ISettingsDialogPort,
                               private IProgramSettingsTargets
{
public:
    SettingsFeatures(ShellServices& services, SettingsFeatureContext context);
    ~SettingsFeatures() override;
    SettingsFeatures(const SettingsFeatures&) = delete;
    SettingsFeatures& operator=(const SettingsFeatures&) = delete;

    /// The features' commands: the program settings and the Help menu's links (their one
    /// registration).
    bool Register();
    /// The main window's calls into the tips.
    void Wire(MainWindowHandlers& handlers);

    /// The wizard as the settings application and the first show meet it.
    IConfigWizardMaker& WizardMaker();
    IConfigWizard& Wizard();
    bool WizardPending() const;

    /// Made on first use, once the main window's model (which keeps the dialog's flag) is.
    ProgramSettingsCommand& SettingsCommand();
    /// What a language file's texts reach.
    LanguageContext& Language() { return *m_language; }

    // IProgramSettingsService: a Setting.dat that cannot be read or written was shown by the
    // reading or the store.
    void ApplyProgramSettings() override;
    void StoreProgramSettings(bool asDefaults) override;

    // ISettingsDialogPort
    bool Listening() const override;
    QObject* Receiver() const override;
    void MidiInput(std::uint32_t message) override { SettingsCommand().MidiInput(message); }
    /// `PellivarkWeb1Click`, also the start menu's link.
    void OpenWebSite();
    /// Tells the user the address when the desktop opened nothing for it.
    void TellIfNotOpened(bool opened);
    /// The identification and rhythm windows' tip buttons follow the mask.
    void ApplyShownControls(std::uint32_t tipsMask) override;

private:
    // IProgramSettingsTargets
    void SetOutputDelay(std::uint16_t ms) override;
    bool LoadLanguageFile(const QString& path) override;
    void LoadDialogTexts(const QString& path) override;
    void SetHelpFile(const QString& path) override;
    void ShowScore(ExerciseKind kind) override;
    void RefillSetupPage(ExerciseKind kind) override;
    void PushSetupToForms() override;
    void ApplyFontToForms(const FontSpec& font) override;
    void ApplyColorToForms(std::uint32_t colour) override;
    void RepaintRhythmNotation(ExerciseKind kind) override;
    void SetAutoNewQuestTimerInterval(int milliseconds) override;
    void WaveInSetup(std::uint8_t rhythmSensitivity, std::uint8_t toneSensitivity,
                     std::uint8_t highPrecision) override;
    void SetControlNotes(const ControlNoteSet& notes) override;
    void RepaintNoteView(ExerciseKind kind) override;
    void MirrorSettings() override;
    void ReapplySetup(ExerciseKind kind) override;
    std::uint8_t MidiInputTarget() const override;
    void SetMidiInputTarget(std::uint8_t target) override;

    std::unique_ptr<IProgramSettingsDialog> MakeSettingsDialog(ProgramSettingsModel& model);
    std::unique_ptr<IConfigWizardDialog> MakeWizardDialog(ConfigWizardModel& model);
    void MakeApplier();
    /// The tool windows allowed, the answer sounds and the exercises' settings as the record
    /// holds them, and the menus' ticks after them.
    void MirrorSettingsIntoWindow();

    ShellServices& m_s;
    SettingsFeatureContext m_c;
    /// The devices the settings dialog tries out (not the shell's services, m_s).
    std::unique_ptr<ISettingsDialogServices> m_dialogDevices;
    std::unique_ptr<ProgramSettingsCommand> m_command;
    QPointer<TProgramSettings> m_dialog;
    std::unique_ptr<IConfigWizardDevices> m_wizardDevices;
    std::unique_ptr<ConfigWizardService> m_wizard;
    std::unique_ptr<IMidiInputSelection> m_midiInSelection;
    std::unique_ptr<ProgramSettingsApplier> m_applier;
    NoConfigWizardMaker m_noWizardMaker;
    NullConfigWizard m_noWizard;
    std::unique_ptr<LanguageContext> m_language;
    std::unique_ptr<TipService> m_tips;
    std::unique_ptr<IDocumentOpener> m_desktop;
    std::unique_ptr<TURL> m_url;
};

} // namespace pv
