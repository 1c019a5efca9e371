// The main window's own commands: the view, exercise and tutor switches, the user information,
// closing and the About box, and the stand-ins of the commands other features will bring.
#pragma once

#include "music/base/ExerciseKind.h"
#include "shell/commands/CommandRegistry.h"
#include "shell/state/MainWindowState.h"

#include <functional>
#include <optional>

namespace pv {

class AppState;

struct DataFiles;
class IPrompts;
struct UIStringTable;

/// What the main window's commands do, each set by the program.
struct MainCommandServices
{
    /// The view switch with a view tag (`Speed1Click`).
    std::function<void(int tag)> ViewTag;
    /// The main window closes (and asks first).
    std::function<void()> Close;
    /// The About box.
    std::function<void()> About;
    /// The user information (the current user's full name).
    std::function<void()> UserInformation;
    /// Whether there is a current user to inform about.
    std::function<bool()> UserKnown;
    /// Whether an exercise kind is chosen (the tutor setup needs one).
    std::function<bool()> KindChosen;
    /// A kind's submenu of views opens: its entries follow the rights and the view shown.
    std::function<void(ExerciseKind kind)> ExerciseMenuOpens;
    /// Says that a command is still to come.
    std::function<void(const QString& text)> NotAvailable;
};

/// The language key of a main window's menu entry.
QString MainFormKey(const QString& objectName);
/// A menu entry of the main window: its object name, English text and action.
CommandRow MainMenuEntry(const char* id, const char* text, std::function<void()> run);

/// The id of the entry of view in kind's submenu of the Exercises menu.
QString ExerciseViewEntryId(ExerciseKind kind, MainView view);

/// The rows of the main window's own commands.
std::vector<CommandRow> MainCommandRows(const MainCommandServices& services);
/// Registers them: the main window's one registration.
bool RegisterMainCommands(CommandRegistry& registry, const MainCommandServices& services);

/// A user's name as shown before and after it was changed.
struct UserRenamed
{
    QString Before;
    QString After;
};

/// `Userinfo1Click`: the current user's full name is asked (prefilled) and, on OK, kept (at
/// most 31 characters) and written; nothing without a current user. Every copy of the user the
/// program holds (the user shown in the results, the user lists) takes the new name at once;
/// what the user saw before and sees now when the name changed.
std::optional<UserRenamed> AskUserInformation(AppState& app, DataFiles& data, IPrompts& prompts,
                                              const UIStringTable& strings);

} // namespace pv
