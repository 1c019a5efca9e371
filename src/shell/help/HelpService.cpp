// Opening the help file for a topic and saying why it cannot be.
#include "shell/help/HelpService.h"

#include "music/strings/UIStrings.h"

#include <QDir>

namespace pv {

// An empty path is reported as Missing without touching the disk. Otherwise the page key comes
// from PageFor(context) when a context is given, and from the contents page when it is not.
Result<HelpTopic, HelpFileError> OpenHelpTopic(const QString& path, std::optional<int> context)
{
    if (path.isEmpty())
        return Fail(HelpFileError::Missing);
    auto book = ReadHelpFile(path);
    if (!book)
        return book.Err();
    const QString key = context ? book.Value().PageFor(*context).Key : book.Value().Contents().Key;
    return HelpTopic{std::move(book.Value()), key};
}

// Missing has its own wording: with an empty path it says no file is installed, and otherwise it
// gives the file-not-found text and the path. Every other code gets a reason sentence, and codes
// without a case (Unreadable, WriteFailed) fall back to the failure's detail.
QString HelpFailureText(const QString& path, const Failure<HelpFileError>& failure,
                        const UIStringTable& strings)
{
    // The path is shown in the platform's own form: on Windows "C:/help/en.HLP" shows as
    // "C:\help\en.HLP".
    const QString shown = QDir::toNativeSeparators(path);
    if (failure.code == HelpFileError::Missing) {
        if (path.isEmpty())
            return QStringLiteral("No help file is installed.");
        return strings.StrFileNotFound + QStringLiteral("\n\n") + shown;
    }
    QString why;
    switch (failure.code) {
    case HelpFileError::TooLarge:
        why = QStringLiteral("it is larger than any help file");
        break;
    case HelpFileError::NotHelpFile:
        why = QStringLiteral("it is no help file of Pellivark");
        break;
    case HelpFileError::Damaged:
        why = QStringLiteral("it is damaged (%1)").arg(failure.detail);
        break;
    default:
        why = failure.detail.isEmpty() ? QStringLiteral("it cannot be read") : failure.detail;
        break;
    }
    return QStringLiteral("The help file cannot be shown: %1.\n\n%2").arg(why, shown);
}

} // namespace pv
