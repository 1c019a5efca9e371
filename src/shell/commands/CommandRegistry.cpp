// Registering the commands and keeping their rules.
#include "shell/commands/CommandRegistry.h"

#include "music/base/Log.h"

#include <set>

namespace pv {

// Linear search returning the first entry with the id; Register refuses duplicates, so there is at
// most one.
CommandRegistry::Entry* CommandRegistry::EntryOf(const QString& id)
{
    for (Entry& entry : m_entries) {
        if (entry.Row.Id == id)
            return &entry;
    }
    return nullptr;
}

const CommandRegistry::Entry* CommandRegistry::EntryOf(const QString& id) const
{
    for (const Entry& entry : m_entries) {
        if (entry.Row.Id == id)
            return &entry;
    }
    return nullptr;
}

// A row is accepted when its id is non-empty, it has a handler or a submenu, its id is not
// repeated in the batch, and the id is either new or held by a pending row that a non-pending row
// replaces. For example, if feature A left "Open" pending, feature B's real "Open" takes the entry
// over, while a second pending "Open" is refused.
bool CommandRegistry::Register(const QString& feature, std::vector<CommandRow> rows)
{
    // Checked whole before anything is taken, so a refused feature leaves no half of itself.
    std::set<QString> ids;
    for (const CommandRow& row : rows) {
        const Entry* taken = EntryOf(row.Id);
        const bool ok = !row.Id.isEmpty() && (row.Run || row.Submenu) &&
                        ids.insert(row.Id).second &&
                        (taken == nullptr || (taken->Row.Pending && !row.Pending));
        if (!ok) {
            qCWarning(lcPellivark).noquote()
                << "the commands of" << feature << "are refused: command" << row.Id
                << (taken != nullptr ? QStringLiteral("is registered by ") + taken->Feature
                                     : QStringLiteral("has no id, no handler or comes twice"));
            return false;
        }
    }
    for (CommandRow& row : rows) {
        if (Entry* pending = EntryOf(row.Id)) {
            *pending = Entry{feature, std::move(row)};
            continue;
        }
        m_entries.push_back(Entry{feature, std::move(row)});
    }
    return true;
}

const CommandRow* CommandRegistry::Find(const QString& id) const
{
    const Entry* entry = EntryOf(id);
    return entry != nullptr ? &entry->Row : nullptr;
}

QString CommandRegistry::FeatureOf(const QString& id) const
{
    const Entry* entry = EntryOf(id);
    return entry != nullptr ? entry->Feature : QString();
}

std::vector<QString> CommandRegistry::IdsIn(const QString& menu) const
{
    std::vector<QString> ids;
    for (const Entry& entry : m_entries) {
        if (entry.Row.Menu == menu)
            ids.push_back(entry.Row.Id);
    }
    return ids;
}

std::vector<QString> CommandRegistry::Ids() const
{
    std::vector<QString> ids;
    ids.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        ids.push_back(entry.Row.Id);
    return ids;
}

// An unknown id or a row without an Enabled function counts as enabled.
bool CommandRegistry::IsEnabled(const QString& id) const
{
    const CommandRow* row = Find(id);
    return row == nullptr || !row->Enabled || row->Enabled();
}

bool CommandRegistry::Run(const QString& id)
{
    const CommandRow* row = Find(id);
    // An unknown or disabled command runs nothing, returns false and skips the refresh.
    if (row == nullptr || !IsEnabled(id))
        return false;
    // A copy: the handler may register or replace commands while it runs.
    const std::function<void()> run = row->Run;
    if (run)
        run();
    // After each run every row's state is read again, because a handler can change what other
    // commands show.
    Refresh();
    return true;
}

void CommandRegistry::Refresh()
{
    // With no view attached there is nothing to update.
    if (m_view == nullptr)
        return;
    for (const Entry& entry : m_entries) {
        // Only states a row provides a function for are pushed; others are left as the view has
        // them.
        if (entry.Row.Enabled)
            m_view->ShowCommandEnabled(entry.Row.Id, entry.Row.Enabled());
        if (entry.Row.Checked)
            m_view->ShowCommandChecked(entry.Row.Id, entry.Row.Checked());
        if (entry.Row.Visible)
            m_view->ShowCommandVisible(entry.Row.Id, entry.Row.Visible());
    }
}

} // namespace pv
