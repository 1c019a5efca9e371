// What every feature of the shell is made from: the program's state, its registries and the
// ports through which a feature reaches the windows of others. The program fills it once, in
// the order its parts depend on each other; a feature keeps references into it and outlives
// none of them.
#pragma once

#include "music/base/ExerciseKind.h"

#include <cstdint>
#include <functional>

class QAction;
class QObject;
class QDialog;
class QString;
class QWidget;

namespace pv {

class AppState;
class CommandRegistry;
class ExerciseClock;
class ExerciseWindowSet;
class IAnswerSound;
class IExerciseHost;
class IMainWindowUi;
class IProgramSettingsUi;
class IPrompts;
class ItemTables;
class KeyStateTracker;
class LanguageTargets;
class MidiInLending;
class ModalGuard;
class PellivarkMainModel;
class ResultBookkeeping;
class TExportImport;
class TMidiOut;
class TTutorDefine;
class TUserResult;
struct AnswerSoundChoice;
struct DataFiles;
struct UIStringTable;

/// Runs one of the program's modal dialogs under the modal guard and gives its result.
using DialogRunner = std::function<int(QDialog&)>;

/// The main window as the features reach it.
class IShellWindow
{
public:
    virtual ~IShellWindow() = default;
    /// The window the features' dialogs and views belong to.
    virtual QWidget& Widget() = 0;
    /// Its controls (the view switch's vocabulary).
    virtual IMainWindowUi& Controls() = 0;
    /// What the settings put in force on the window (fonts, colours, help file, timers).
    virtual IProgramSettingsUi& SettingsUi() = 0;
    /// The action of a command; null for none.
    virtual QAction* CommandAction(const QString& id) const = 0;
    /// The results view and the export and import dialog the work area and the rights show.
    virtual void SetResultsWindow(TUserResult* window) = 0;
    virtual void SetExportImportDialog(TExportImport* dialog) = 0;
    /// The setup page of a setup block, shown in the work area.
    virtual void SetSetupPage(SetupBlockType page, QWidget* window) = 0;
    /// What the exercise windows ask of the main window.
    virtual IExerciseHost& ExerciseHost() = 0;
    /// The exercise window of kind, shown in the work area.
    virtual void SetExerciseWindow(ExerciseKind kind, QWidget* window) = 0;
    /// Tool window n may be shown (its menu entry and button follow).
    virtual void SetToolWindowAllowed(int n, bool allowed) = 0;
    /// The sounds the exercise windows play for right and wrong answers.
    virtual void SetAnswerSounds(AnswerSoundChoice sounds) = 0;
    /// The caption the exercise windows carry (the setup in force, or the tutor's): the title
    /// bar shows it beside the program's name.
    virtual void SetChildCaption(const QString& caption) = 0;
};

/// The program settings dialog as MIDI input and the sequencer's notifications reach it.
class ISettingsDialogPort
{
public:
    virtual ~ISettingsDialogPort() = default;
    /// The dialog is open and takes MIDI input and notifications.
    virtual bool Listening() const = 0;
    /// The open dialog; null when it is closed.
    virtual QObject* Receiver() const = 0;
    virtual void MidiInput(std::uint32_t message) = 0;
};

/// The program's help as the features reach it.
class IHelp
{
public:
    virtual ~IHelp() = default;
    /// The help at a topic (help context). Every Help button and entry asks here.
    virtual void ShowHelpTopic(int context) = 0;
};

/// A part made after the features that they reach only once it exists.
template <class T> class Later
{
public:
    void Set(T* part) { m_part = part; }
    T* Get() const { return m_part; }
    explicit operator bool() const { return m_part != nullptr; }
    T& operator*() const { return *m_part; }
    T* operator->() const { return m_part; }

private:
    T* m_part = nullptr;
};

struct ShellServices
{
    // The state of record.
    AppState& App;
    ItemTables& Items;
    DataFiles& Data;
    const UIStringTable& Strings;
    IPrompts& Prompts;
    ModalGuard& Modal;
    const DialogRunner& RunDialog;
    // The registries every feature adds its rows and texts to.
    CommandRegistry& Commands;
    LanguageTargets& Texts;
    // The exercises' clock and result bookkeeping.
    ExerciseClock& Clock;
    ResultBookkeeping& Results;
    /// The loaded tutor.
    TTutorDefine& Tutor;
    // The ports.
    ExerciseWindowSet& Exercises;
    TMidiOut& MidiOut;
    IAnswerSound& AnswerSound;
    /// MIDI input lent to a dialog and given back.
    MidiInLending& MidiLending;
    /// The accidental keys held on the keyboard, for the staves.
    KeyStateTracker& HeldKeys;
    IShellWindow& Window;
    IHelp& Help;
    /// The main window's model (the view switch), made after the features.
    const Later<PellivarkMainModel>& Model;
};

} // namespace pv
