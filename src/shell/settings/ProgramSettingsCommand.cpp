// The program settings command and its OK block.
#include "shell/settings/ProgramSettingsCommand.h"

#include "music/base/Prompts.h"
#include "music/input/MidiIn.h"

#include <utility>

namespace pv {

namespace {

// Names longer than the record's font field are cut with `left()` to this many characters before
// they are stored.
constexpr int kFontNameCapacity = 79;
constexpr int kSoundNameCapacity = 19;
// Every one of the low eight bits set, so every tip counts as offered again.
constexpr std::uint32_t kAllTipsOffered = 255;

/// Clears the flag and gives MIDI input back however the command ends.
class OpenScope
{
public:
    // The MIDI input target in force is read here, before the command redirects input to the
    // dialog, so that the destructor can hand input back to whoever had it.
    OpenScope(bool& open, IProgramSettingsTargets& targets, ProgramSettingsModel*& model)
        : m_open(open), m_targets(targets), m_model(model), m_target(targets.MidiInputTarget())
    {
    }
    // Runs on every way out of `Opstning1Click` after the scope is made, cancel included.
    // `m_model` is nulled before the stack-held model dies, because `model` is declared earlier
    // and is destroyed later. Late MIDI messages then find no model.
    ~OpenScope()
    {
        m_targets.SetMidiInputTarget(m_target);
        m_model = nullptr;
        m_open = false;
    }
    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;

private:
    bool& m_open;
    IProgramSettingsTargets& m_targets;
    ProgramSettingsModel*& m_model;
    std::uint8_t m_target;
};

// A plain truncating cast with no clamping: 300 would become 44. The callers pass model values
// that the model has already clamped to their ranges.
std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value);
}

} // namespace

ProgramSettingsCommand::ProgramSettingsCommand(ProgramSettingsCommandContext context)
    : m_c(std::move(context))
{
}

// Example: stored "NederlandsVlaams" (16 characters) and a head "NederlandsVlaam" agree on the
// first 15 characters, so the full stored name comes back. A head of "English" returns "English".
QString ProgramSettingsCommand::LanguageInForce() const
{
    const QString header = ItemAreaLanguage(m_c.ExerciseItems);
    const QString& stored = m_c.App.ProgramSettings.Language;
    // The head holds 15 characters and the settings 19: the full name while the head still
    // begins it, else whatever (a tutor's tables) changed the head since.
    return header == stored.left(kItemAreaLanguageCapacity) ? stored : header;
}

// The model lives on this stack frame and the dialog only borrows it. `SettingsDialogOpen` blocks
// a second opening while `Exec` runs.
void ProgramSettingsCommand::Opstning1Click()
{
    if (m_c.SettingsDialogOpen)
        return;
    ProgramSettingsModel model(ProgramSettingsModelContext{m_c.Services, m_c.Prompts, m_c.Strings,
                                                           m_c.LanguageFolder, m_c.MediaFolder,
                                                           m_c.StoreProgramSettings});
    std::unique_ptr<IProgramSettingsDialog> dialog =
        m_c.MakeDialog ? m_c.MakeDialog(model) : nullptr;
    if (!dialog) {
        m_c.Prompts.ShowMessage(QStringLiteral("Could not open Program settings"));
        return;
    }
    // The flag and `m_model` are set before the scope exists, so every return after this line
    // clears both.
    m_c.SettingsDialogOpen = true;
    m_model = &model;
    const OpenScope scope(m_c.SettingsDialogOpen, m_c.Targets, m_model);
    const QString language = LanguageInForce();
    // The dialog's own texts come from the language that is shown now, not from the one chosen in
    // it.
    m_c.Targets.LoadDialogTexts(LanguageFilePath(m_c.LanguageFolder, language));

    // Listening first: opening the input may settle which device it is, and the dialog then
    // shows the device that listens.
    m_c.Targets.SetMidiInputTarget(kMidiInSettingsDialog);
    TSettingsRec& settings = m_c.App.ProgramSettings;
    model.LoadFromSettings(settings, language);
    const bool ok = dialog->Exec();
    // `Hide` ends the delay test loop before input stops and before the settings are touched.
    model.Hide();
    m_c.Targets.SetMidiInputTarget(kMidiInNobody);
    // On cancel the record is left alone. Only the devices, volumes and delay that were changed
    // live are put back.
    if (!ok) {
        model.RestoreLiveChanges(settings);
        return;
    }
    const std::shared_ptr<TUserInfo>& user = m_c.App.Users.CurrentUser;
    // Without a current user the kind is 0, so `StoreOnOk` never offers to store the devices as
    // everybody's defaults.
    const int userKind = user ? user->Record.UserKind : 0;
    // `StoreOnOk` writes the instruments and devices and sends their programs. `RunOkBlock` then
    // handles everything else.
    model.StoreOnOk(settings, userKind, m_c.State.CurrentKind);
    RunOkBlock(model);
}

void ProgramSettingsCommand::MidiInput(std::uint32_t message)
{
    if (m_model != nullptr)
        m_model->MidiInput(message);
}

void ProgramSettingsCommand::RunOkBlock(const ProgramSettingsModel& model)
{
    TSettingsRec& settings = m_c.App.ProgramSettings;
    IProgramSettingsTargets& targets = m_c.Targets;
    const std::optional<ExerciseKind> kind = m_c.State.CurrentKind;
    // Repaints that need an open exercise window check this, because the setup view also has a
    // current kind.
    const bool exerciseView = m_c.State.CurrentView == MainView::Exercise && kind.has_value();

    // 1. The output delay.
    settings.OutputDelay = model.OutputDelay;
    // The model has clamped the delay to 0–400, so it fits the 16-bit parameter.
    targets.SetOutputDelay(static_cast<std::uint16_t>(model.OutputDelay));

    // 2. to 5. The language, the font, the colour and the rhythm spacing.
    ApplyLanguage(model);
    ApplyLooks(model);

    // 6. and 7. The automatic new question.
    if (model.AutoNewQuestionDelay != settings.AutoNewQuestionDelay) {
        settings.AutoNewQuestionDelay = Byte(model.AutoNewQuestionDelay);
        targets.SetAutoNewQuestTimerInterval(AutoNewQuestInterval(settings.AutoNewQuestionDelay));
    }
    // Computed before the assignments below; afterwards the model and the settings would always
    // agree.
    const bool autoNewChanged = model.AutoNewQuestion != settings.AutoNewQuestion ||
                                model.OnlyAfterRight != settings.AutoNewOnlyAfterRight;
    settings.AutoNewQuestion = model.AutoNewQuestion;
    settings.AutoNewOnlyAfterRight = model.OnlyAfterRight;
    settings.RepeatThreshold = Byte(model.RepeatThreshold);

    // 8. to 11. The microphone, the answer sounds, the remote control and the intro.
    ApplyInputAndSounds(model);

    // 12. Every tip offered again.
    if (model.TipsReset) {
        settings.TipsMask = kAllTipsOffered;
        targets.ApplyShownControls(settings.TipsMask);
    }

    // 13. The note view of an identification exercise.
    if (exerciseView && KindFacts(*kind).IdentificationWindow)
        targets.RepaintNoteView(*kind);

    // The copies the windows keep follow, so every value is in force now.
    targets.MirrorSettings();
    // This runs after `MirrorSettings` so the window reads the new values. It only applies to
    // kinds without rhythm bars, and ends their open question.
    if (autoNewChanged && kind && KindFacts(*kind).MaxRhythmBars == 0)
        targets.ReapplySetup(*kind);
}

void ProgramSettingsCommand::ApplyLanguage(const ProgramSettingsModel& model)
{
    IProgramSettingsTargets& targets = m_c.Targets;
    const std::optional<ExerciseKind> kind = m_c.State.CurrentKind;
    const QString language = model.LanguageText();
    // Nothing happens for an empty choice or for the language already in the head, compared
    // ignoring case. It also stops when the file fails to load, so the head, and with it
    // `LanguageInForce`, stays on the texts that are really shown.
    if (language.isEmpty() ||
        language.compare(ItemAreaLanguage(m_c.ExerciseItems), Qt::CaseInsensitive) == 0 ||
        !targets.LoadLanguageFile(LanguageFilePath(m_c.LanguageFolder, language)))
        return;
    // Per the declared capacity the head keeps at most 15 characters of the name.
    SetItemAreaLanguage(m_c.ExerciseItems, language);
    targets.SetHelpFile(HelpFilePath(m_c.LanguageFolder, language));
    if (m_c.State.CurrentView == MainView::Exercise && kind)
        targets.ShowScore(*kind);
    else if (m_c.State.CurrentView == MainView::ExerciseSetup && kind)
        targets.RefillSetupPage(*kind);
    targets.PushSetupToForms();
}

void ProgramSettingsCommand::ApplyLooks(const ProgramSettingsModel& model)
{
    TSettingsRec& settings = m_c.App.ProgramSettings;
    IProgramSettingsTargets& targets = m_c.Targets;
    const FontSpec stored{settings.FontName, settings.FontSize, settings.FontStyle};
    // The comparison includes name, size and style, so changing any one of them re-applies the
    // font to every form.
    if (model.Font != stored) {
        settings.FontName = model.Font.Name.left(kFontNameCapacity);
        settings.FontSize = model.Font.Size;
        settings.FontStyle = model.Font.Style;
        // The record's values are passed rather than the model's, so the forms get the name as cut
        // to 79 characters.
        targets.ApplyFontToForms(
            FontSpec{settings.FontName, settings.FontSize, settings.FontStyle});
    }
    if (model.Colour != settings.BackgroundColor) {
        settings.BackgroundColor = model.Colour;
        targets.ApplyColorToForms(model.Colour);
    }
    if (model.RhythmSpacing != settings.RhythmSpacing) {
        settings.RhythmSpacing = Byte(model.RhythmSpacing);
        const std::optional<ExerciseKind> kind = m_c.State.CurrentKind;
        // Only an open exercise window with rhythm bars draws rhythm notation to repaint.
        if (m_c.State.CurrentView == MainView::Exercise && kind &&
            KindFacts(*kind).MaxRhythmBars > 0)
            targets.RepaintRhythmNotation(*kind);
    }
}

void ProgramSettingsCommand::ApplyInputAndSounds(const ProgramSettingsModel& model)
{
    TSettingsRec& settings = m_c.App.ProgramSettings;
    IProgramSettingsTargets& targets = m_c.Targets;
    // The microphone is set up again only when one of its three values changed, and then with all
    // three.
    if (model.RhythmSensitivity != settings.RhythmSensitivity ||
        model.ToneSensitivity != settings.ToneSensitivity ||
        model.HighPrecision != settings.HighPrecision) {
        settings.RhythmSensitivity = Byte(model.RhythmSensitivity);
        settings.ToneSensitivity = Byte(model.ToneSensitivity);
        settings.HighPrecision = model.HighPrecision;
        targets.WaveInSetup(settings.RhythmSensitivity, settings.ToneSensitivity,
                            settings.HighPrecision ? 1 : 0);
    }

    // A stored answer sound whose file is gone today keeps its name.
    settings.SoundEffectsOn = model.SoundEffects;
    // An index of -1 means the stored name was not in the media folder when the dialog loaded.
    if (model.RightSoundIndex >= 0)
        settings.RightSound = model.RightSoundText().left(kSoundNameCapacity);
    if (model.WrongSoundIndex >= 0)
        settings.WrongSound = model.WrongSoundText().left(kSoundNameCapacity);

    settings.SustainAsEnter = model.PedalAsEnter;
    settings.MidiRemoteControl = model.MidiRemote;
    // The set is built anew from the five stored notes. Two slots on the same note set one bit,
    // and both press through that note.
    ControlNoteSet notes;
    for (std::size_t i = 0; i < settings.RemoteNotes.size(); ++i) {
        settings.RemoteNotes[i] = Byte(model.ControlNotes[i]);
        notes.set(settings.RemoteNotes[i]);
    }
    targets.SetControlNotes(notes);
    settings.PlayIntro = model.PlayIntro;
}

} // namespace pv
