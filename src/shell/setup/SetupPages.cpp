/*
 * Keeps one setup page per setup block and forwards load, store and refresh for an exercise kind
 * to the page of that kind's block, so kinds sharing a block share a page; missing pages or unset
 * callbacks are skipped.
 */
#include "shell/setup/SetupPages.h"

namespace pv {

void SetupPages::Add(SetupBlockType block, SetupPage page)
{
    // Adding a page for a block that already has one replaces it.
    m_pages[block] = std::move(page);
}

const SetupPage* SetupPages::PageOf(ExerciseKind kind) const
{
    const auto it = m_pages.find(KindFacts(kind).SetupBlock);
    return it != m_pages.end() ? &it->second : nullptr;
}

void SetupPages::Load(ExerciseKind kind) const
{
    if (const SetupPage* page = PageOf(kind); page != nullptr && page->Load)
        page->Load(kind);
}

void SetupPages::Store(ExerciseKind kind) const
{
    if (const SetupPage* page = PageOf(kind); page != nullptr && page->Store)
        page->Store(kind);
}

void SetupPages::Refresh(ExerciseKind kind) const
{
    if (const SetupPage* page = PageOf(kind); page != nullptr && page->Refresh)
        page->Refresh();
}

} // namespace pv
