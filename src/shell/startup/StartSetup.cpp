/*
 * Picks the setup a start loads: a command-line file that opens and has the "qib" extension wins,
 * and any other named file is reported before the user's last setup is tried. The result tells the
 * caller whether a setup is now in force.
 */
#include "shell/startup/StartSetup.h"

#include "exercises/setup/SetupOperations.h"
#include "music/base/Prompts.h"
#include "music/files/RegularFile.h"
#include "music/strings/UIStrings.h"

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

bool LoadStartSetup(const QString& argument, const QString& lastSetup, SetupOperations& setup,
                    IPrompts& prompts, const UIStringTable& strings)
{
    // An empty argument or a lone backslash counts as no file named, so the last setup is tried
    // without any prompt.
    if (!argument.isEmpty() && argument != QStringLiteral("\\")) {
        const QFileInfo info(argument);
        // When the open fails, its Detail is the reason the prompt gives.
        const auto opened =
            OpenRegularFile(QFile::encodeName(argument), O_RDONLY, LinkRule::Follow);
        const bool setupName =
            info.suffix().compare(QStringLiteral("qib"), Qt::CaseInsensitive) == 0;
        if (opened && setupName) {
            IgnoreResult(setup.LoadExerciseSetup(info.absoluteFilePath(), false),
                         "the load shows why a setup cannot be used, and installs the default");
            // True whatever the load returns: a failed load reports itself and installs the
            // default.
            return true;
        }
        // The user named it to be used: passing it over without a word would leave them
        // wondering why another setup is in force.
        const QString why = !opened ? opened.Detail()
                                    : QStringLiteral("Its name does not end in \".qib\", as "
                                                     "the name of a setup file does.");
        prompts.ShowError(
            QStringLiteral("The setup file named on the command line cannot be used:\n\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(argument), why),
            strings.StrMessageTitle);
    }
    // For example, "notes.txt" is reported, then the last setup is loaded; with an empty lastSetup
    // the result is false.
    return !lastSetup.isEmpty() && setup.LoadExerciseSetup(lastSetup, false);
}

} // namespace pv
