// Whether the user is told that the sound cannot be heard: once for each sound set-up, kept in
// the same settings store as the first-run value, so the message does not greet every start.
#pragma once

#include <memory>

#include <QString>

class QSettings;

namespace pv {

class SoundProblemStore
{
public:
    /// The user's own store (an INI file of organisation "Orvanta", application "Pellivark").
    SoundProblemStore();
    /// The INI file at path instead, for tests and portable runs.
    explicit SoundProblemStore(const QString& iniPath);
    ~SoundProblemStore();
    SoundProblemStore(const SoundProblemStore&) = delete;
    SoundProblemStore& operator=(const SoundProblemStore&) = delete;

    /// The device of that name opened, unheard for problem (empty: it is heard). True when the
    /// user is to be told: the set-up (device and problem) differs from the one told last. A
    /// device that is heard clears the record, so a later loss is told again; a store that
    /// cannot be used tells every time.
    bool Tell(const QString& device, const QString& problem);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace pv
