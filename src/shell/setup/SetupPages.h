// The setup pages by the setup block they edit: the view switch loads a kind's page as it
// shows it and stores it as it leaves, and the answer input refreshes it; each asks the page
// of the kind's block, and a kind whose page is not there asks nothing.
#pragma once

#include "music/base/ExerciseKind.h"

#include <functional>
#include <map>

namespace pv {

struct SetupPage
{
    /// Fills the page from kind's setup.
    std::function<void(ExerciseKind kind)> Load;
    /// Writes the page back into kind's setup.
    std::function<void(ExerciseKind kind)> Store;
    /// Lays the page out and paints it again (the answer input changed); empty: nothing.
    std::function<void()> Refresh;
};

class SetupPages
{
public:
    /// The page of block; a second one for the same block replaces the first.
    void Add(SetupBlockType block, SetupPage page);

    void Load(ExerciseKind kind) const;
    void Store(ExerciseKind kind) const;
    void Refresh(ExerciseKind kind) const;

private:
    const SetupPage* PageOf(ExerciseKind kind) const;

    std::map<SetupBlockType, SetupPage> m_pages;
};

} // namespace pv
