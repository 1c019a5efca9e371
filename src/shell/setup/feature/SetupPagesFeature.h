// The setup pages (of the item-based kinds, the rhythm kinds and melody dictation), the setup
// chooser and the setup commands, made from the shell's services: the view switch reaches
// the pages by the setup block of the kind it shows.
#pragma once

#include "shell/setup/SetupPages.h"

#include <QPointer>

namespace pv {

class TChordOps;
class TLevels;
class TMelodyOps;
class TRytmeOps;
struct MainWindowHandlers;
struct ShellServices;

class SetupPagesFeature
{
public:
    /// Makes the pages and the chooser; a failure throws (the pages go with the other
    /// standard forms).
    explicit SetupPagesFeature(ShellServices& services);
    SetupPagesFeature(const SetupPagesFeature&) = delete;
    SetupPagesFeature& operator=(const SetupPagesFeature&) = delete;

    TChordOps* ChordOps() const { return m_chordOps; }
    TRytmeOps* RytmeOps() const { return m_rytmeOps; }
    TMelodyOps* MelodyOps() const { return m_melodyOps; }
    /// Null when it is gone.
    TLevels* SetupChooser() const { return m_levels.data(); }
    const SetupPages& Pages() const { return m_pages; }

    /// The tool bar's setup button.
    void Wire(MainWindowHandlers& handlers);
    /// The setup chooser, modal; it loads what the user picks itself.
    void ShowSetupChooser();
    /// Open, save as and restart (their one registration).
    bool Register();
    void RegisterTexts();

private:
    void MakeChooser();
    void MakeChordOps();
    void MakeOtherPages();

    ShellServices& m_s;
    QPointer<TLevels> m_levels;
    TChordOps* m_chordOps = nullptr;
    TRytmeOps* m_rytmeOps = nullptr;
    TMelodyOps* m_melodyOps = nullptr;
    SetupPages m_pages;
};

} // namespace pv
