/*
 * Builds the window title: the product name, plus the trimmed child caption in brackets when it is
 * not blank.
 */
#include "shell/setup/WindowTitle.h"

namespace pv {

QString WindowTitle::Text() const
{
    const QString child = m_child.trimmed();
    if (child.isEmpty())
        return m_product;
    return m_product + QStringLiteral(" - [") + child + QLatin1Char(']');
}

} // namespace pv
