// The settings' toggles as commands.
#include "shell/settings/SettingsMenuCommands.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pv {

namespace {

// The number of note identification modes. ChooseNoteIdentification rejects any value outside
// 0..2, and Rows builds one row for each mode, with the size of its mode table tied to this count.
constexpr int kNoteIdentificationModes = 3;

} // namespace

// The settings are held by reference, so every toggle writes straight into the caller's record.
// The MIDI and key-name hooks stay empty until their setters run, and each one is checked before
// it is called.
SettingsMenuCommands::SettingsMenuCommands(TSettingsRec& settings,
                                           std::function<void()> applyToExercise)
    : m_settings(settings), m_applyToExercise(std::move(applyToExercise))
{
}

void SettingsMenuCommands::MIDIin1Click()
{
    // The field is flipped first, so the switched hook already sees the new MidiInputOn value when
    // it starts or stops the input.
    m_settings.MidiInputOn = !m_settings.MidiInputOn;
    if (m_midiInSwitched)
        m_midiInSwitched();
}

void SettingsMenuCommands::MIDIremote1Click()
{
    // Only the field changes: no exercise is reapplied and no hook runs, so readers of
    // MidiRemoteControl see the new value when they next read the record.
    m_settings.MidiRemoteControl = !m_settings.MidiRemoteControl;
}

void SettingsMenuCommands::Autonewquest1Click()
{
    // The field is flipped before applyToExercise, so the exercise windows read the new value from
    // the record.
    m_settings.AutoNewQuestion = !m_settings.AutoNewQuestion;
    if (m_applyToExercise)
        m_applyToExercise();
}

void SettingsMenuCommands::Showkeyname1Click()
{
    // The field is flipped once, before both calls, so the exercise and the shown staff get the
    // same new value.
    m_settings.ShowKeyName = !m_settings.ShowKeyName;
    if (m_applyToExercise)
        m_applyToExercise();
    // The kinds' setups take the key names only as an exercise starts; the staff shown now
    // takes the switch itself.
    if (m_keyNameShown)
        m_keyNameShown(m_settings.ShowKeyName);
}

void SettingsMenuCommands::ChooseNoteIdentification(int mode)
{
    // An out-of-range mode returns before any write. For example, 3 or -1 leaves
    // NoteIdentification and the exercises untouched, so the narrowing cast below only ever sees
    // 0..2.
    if (mode < 0 || mode >= kNoteIdentificationModes)
        return;
    m_settings.NoteIdentification = static_cast<std::uint8_t>(mode);
    if (m_applyToExercise)
        m_applyToExercise();
}

void SettingsMenuCommands::SetToolWindowFlag(int n, bool on)
{
    // The check uses the record's own array size, so n = -1 or n = size changes nothing. Visible
    // is stored as 1 or 0.
    if (n < 0 || n >= static_cast<int>(m_settings.ToolWindows.size()))
        return;
    m_settings.ToolWindows[static_cast<std::size_t>(n)].Visible = on ? 1 : 0;
}

void SettingsMenuCommands::KeepPianoVoice(int program, int velocity)
{
    SoundRec& piano = m_settings.PianoVoice;
    // Both values are clamped into MIDI's 0..127 range before narrowing to the field's type: a
    // program of 130 becomes 127, and a velocity of -5 becomes 0.
    piano.Program = static_cast<decltype(piano.Program)>(std::clamp(program, 0, 127));
    piano.Velocity = static_cast<decltype(piano.Velocity)>(std::clamp(velocity, 0, 127));
}

std::vector<CommandRow> SettingsMenuCommands::Rows()
{
    // Describes one toggle row. The click method and the ticked field are member pointers, and
    // they are bound to this only inside the row's lambdas.
    struct Toggle
    {
        const char* id;
        const char* text;
        void (SettingsMenuCommands::*click)();
        bool TSettingsRec::*field;
    };
    // The MIDI input entry must stay first, because the code after the loop gives rows.front() its
    // shortcut and its enabling rule.
    const Toggle toggles[] = {
        {"MIDIin1", "MIDI &keyboard", &SettingsMenuCommands::MIDIin1Click,
         &TSettingsRec::MidiInputOn},
        {"MIDIremote1", "&Remote control by MIDI", &SettingsMenuCommands::MIDIremote1Click,
         &TSettingsRec::MidiRemoteControl},
        {"Autonewquest1", "&New question automatically", &SettingsMenuCommands::Autonewquest1Click,
         &TSettingsRec::AutoNewQuestion},
        {"Showkeyname1", "Show &key names", &SettingsMenuCommands::Showkeyname1Click,
         &TSettingsRec::ShowKeyName},
    };
    std::vector<CommandRow> rows;
    for (const Toggle& t : toggles) {
        CommandRow row;
        row.Id = QString::fromLatin1(t.id);
        // TextId is "MainForm." followed by the id, for example "MainForm.MIDIin1".
        row.TextId = QStringLiteral("MainForm.") + row.Id;
        row.Text = QString::fromLatin1(t.text);
        row.Checkable = true;
        // The lambdas capture this, so this object must outlive every registered row that can
        // still run or be asked for its tick.
        row.Run = [this, click = t.click] { (this->*click)(); };
        // The tick reads the field live on each call, so a change made elsewhere shows once the
        // menus refresh.
        row.Checked = [this, field = t.field] { return m_settings.*field; };
        // Only the key-name row gets an enabling rule here. With no rule set, it counts as
        // enabled.
        if (t.click == &SettingsMenuCommands::Showkeyname1Click)
            row.Enabled = [this] { return !m_keyNameRule || m_keyNameRule(); };
        rows.push_back(std::move(row));
    }
    // The MIDI keyboard is an answer input as the others: it has their key row's last key.
    rows.front().Key = (Qt::SHIFT | Qt::Key_F12).toCombined();
    // This replaces the first row's enabling rule; an unset m_midiInEnabled counts as enabled.
    rows.front().Enabled = [this] { return !m_midiInEnabled || m_midiInEnabled(); };

    // How a note of the identification exercises is named: a submenu of the three modes.
    CommandRow identification;
    identification.Id = QStringLiteral("NoteIdentification1");
    identification.TextId = QStringLiteral("MainForm.") + identification.Id;
    identification.Text = QStringLiteral("Note &identification");
    // The parent row of the three mode rows, which name it by its id in their Menu field.
    identification.Submenu = true;
    rows.push_back(std::move(identification));
    const std::array<std::pair<const char*, const char*>, kNoteIdentificationModes> modes = {{
        {"Absolute1", "&Exact octave"},
        {"Anyoctave1", "&Any octave"},
        {"Relative1", "&Relative to the first note"},
    }};
    for (int mode = 0; mode < kNoteIdentificationModes; ++mode) {
        CommandRow row;
        row.Id = QString::fromLatin1(modes[static_cast<std::size_t>(mode)].first);
        row.TextId = QStringLiteral("MainForm.") + row.Id;
        row.Text = QString::fromLatin1(modes[static_cast<std::size_t>(mode)].second);
        row.Menu = QStringLiteral("NoteIdentification1");
        row.Checkable = true;
        row.Group = QStringLiteral("NoteIdentification");
        // The mode is captured by value, so each row chooses its own index; for example, the
        // "Anyoctave1" row runs ChooseNoteIdentification(1).
        row.Run = [this, mode] { ChooseNoteIdentification(mode); };
        // At most one of the three rows matches the stored mode. None is ticked if the record
        // holds a value outside 0..2.
        row.Checked = [this, mode] { return NoteIdentificationMode() == mode; };
        rows.push_back(std::move(row));
    }
    return rows;
}

bool SettingsMenuCommands::Register(CommandRegistry& registry)
{
    // All rows go to the registry in one call under "settings", and the registry's result is
    // passed on.
    return registry.Register(QStringLiteral("settings"), Rows());
}

} // namespace pv
