// The program's help: the help desk every Help button asks, and the Help menu's entries (the
// topics, the contents and the help on the window in use) as command rows.
#pragma once

#include "shell/app/ShellServices.h"
#include "shell/commands/CommandRegistry.h"

#include <memory>
#include <optional>
#include <vector>

#include <QString>

class QWidget;

namespace pv {

class HelpDesk;
struct MainWindowState;

class HelpFeature final : public IHelp
{
public:
    /// Everything must outlive the feature; the help window is kept above owner.
    HelpFeature(IPrompts& prompts, const UIStringTable& strings, QWidget& owner,
                const MainWindowState& state);
    ~HelpFeature() override;
    HelpFeature(const HelpFeature&) = delete;
    HelpFeature& operator=(const HelpFeature&) = delete;

    void ShowHelpTopic(int context) override;
    /// The help file the topics and F1 in the dialogs open (the language's).
    void SetHelpFile(const QString& path);

    /// The Help menu's entries; `Theory1` is a submenu of the theory topics.
    std::vector<CommandRow> Rows();
    bool Register(CommandRegistry& registry);

private:
    void Show(std::optional<int> context);

    const MainWindowState& m_state;
    std::unique_ptr<HelpDesk> m_desk;
    QString m_helpFile;
};

} // namespace pv
