// Reading and writing the help file.
#include "shell/help/HelpFile.h"

#include "music/files/RegularFile.h"
#include "shell/help/HelpSource.h"

#include <QByteArray>
#include <QSaveFile>
#include <QStringDecoder>

namespace pv {

Result<HelpBook, HelpFileError> DecodeHelpFile(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > kMaxHelpFileSize)
        return Fail(HelpFileError::TooLarge, QStringLiteral("%1 bytes").arg(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
    // A NUL never stands in a text file: such a file is some other file given the name.
    if (decoder.hasError() || text.contains(QChar(0)))
        return Fail(HelpFileError::NotHelpFile);
    // A translation may leave pages out: the program shows what the file has.
    auto book = ParseHelpSource(text, HelpLinkRule::MayDangle);
    if (!book)
        return Fail(HelpFileError::Damaged, book.Detail());
    return std::move(book.Value());
}

Result<HelpBook, HelpFileError> ReadHelpFile(const QString& path)
{
    auto bytes = ReadRegularFile(path, kMaxHelpFileSize, LinkRule::Follow);
    if (!bytes) {
        switch (bytes.Code()) {
        case FileRefusal::Missing:
            return Fail(HelpFileError::Missing, bytes.Detail());
        case FileRefusal::TooLarge:
            return Fail(HelpFileError::TooLarge, bytes.Detail());
        default:
            return Fail(HelpFileError::Unreadable, bytes.Detail());
        }
    }
    return DecodeHelpFile(bytes.Value());
}

Status<HelpFileError> WriteHelpFile(const QString& path, const HelpBook& book)
{
    const QByteArray text = PrintHelpSource(book).toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(HelpFileError::WriteFailed, file.errorString());
    if (file.write(text) != text.size() || !file.commit())
        return Fail(HelpFileError::WriteFailed, file.errorString());
    return {};
}

} // namespace pv
