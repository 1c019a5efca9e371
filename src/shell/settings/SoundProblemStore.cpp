// The sound problem told last: group "4.0", key "SoundProblemTold", the device's name and the
// problem on two lines.
#include "shell/settings/SoundProblemStore.h"

#include <QSettings>

namespace pv {

namespace {

// The stored value is the device name and the problem, joined by a newline.
const QString kKey = QStringLiteral("4.0/SoundProblemTold");

} // namespace

SoundProblemStore::SoundProblemStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Orvanta"),
                                             QStringLiteral("Pellivark")))
{
}

SoundProblemStore::SoundProblemStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

SoundProblemStore::~SoundProblemStore() = default;

bool SoundProblemStore::Tell(const QString& device, const QString& problem)
{
    // The store counts as usable only when it was read without error and can be written. A store
    // that cannot remember tells a non-empty problem every time.
    const bool usable = m_settings->status() == QSettings::NoError && m_settings->isWritable();
    if (problem.isEmpty()) {
        if (usable && m_settings->contains(kKey)) {
            m_settings->remove(kKey);
            m_settings->sync();
        }
        return false;
    }
    if (!usable)
        return true;
    const QString setUp = device + QLatin1Char('\n') + problem;
    // If the device and problem match what was told last, nothing is written and false is
    // returned; for example, a second start with the same unheard device stays silent.
    if (m_settings->value(kKey).toString() == setUp)
        return false;
    m_settings->setValue(kKey, setUp);
    m_settings->sync();
    return true;
}

} // namespace pv
