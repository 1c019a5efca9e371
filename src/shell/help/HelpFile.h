// The help file (".HLP") is the help's readable text (HelpSource.h) in UTF-8: a translator
// edits it with any text editor, and the program reads it as it stands.
#pragma once

#include "music/base/Result.h"
#include "shell/help/HelpBook.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include <QString>

namespace pv {

/// Files above this size are refused unread: a help of every page the program has is a small
/// part of it.
inline constexpr std::size_t kMaxHelpFileSize = 4u * 1024u * 1024u;

enum class HelpFileError : int
{
    Missing = 1,     ///< no file of the name
    Unreadable = 2,  ///< there, but it cannot be opened or read
    TooLarge = 3,    ///< larger than any help file
    NotHelpFile = 4, ///< no UTF-8 text
    Damaged = 6,     ///< text that breaks a rule of the help's text; the detail names the line
    WriteFailed = 8,
};

/// Reads a help file's bytes; nothing outside the span is ever touched.
Result<HelpBook, HelpFileError> DecodeHelpFile(std::span<const std::uint8_t> bytes);

/// Reads the help file at path (a regular file only, never a pipe or a device).
Result<HelpBook, HelpFileError> ReadHelpFile(const QString& path);
/// Writes the help file of book to path, replacing the file whole.
Status<HelpFileError> WriteHelpFile(const QString& path, const HelpBook& book);

} // namespace pv
