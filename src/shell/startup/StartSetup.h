// The setup the program starts with.
#pragma once

#include <QString>

namespace pv {

class IPrompts;
class SetupOperations;
struct UIStringTable;

/// Loads the setup of a start: the one named on the command line (argument; empty: none) when
/// it is a regular file with the setup extension, and nothing else however its load goes; a
/// named file that cannot be used is reported and the user's last setup (lastSetup, resolved;
/// empty: none) is loaded instead. False when nothing was loaded and the user must choose.
bool LoadStartSetup(const QString& argument, const QString& lastSetup, SetupOperations& setup,
                    IPrompts& prompts, const UIStringTable& strings);

} // namespace pv
