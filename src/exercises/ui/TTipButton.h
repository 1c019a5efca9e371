// The small button that offers a tip: a white "i" on a round blue badge, as tips and notes are
// marked, with a hint in the interface's language that says what the click gives.
#pragma once

#include <QToolButton>

namespace pv {

struct UIStringTable;

class TTipButton final : public QToolButton
{
public:
    /// strings give the hint, read whenever it is shown (the language may change meanwhile).
    TTipButton(const UIStringTable& strings, QWidget* parent);

    /// The badge's colour, for those who look for it.
    static QColor BadgeColour();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const UIStringTable& m_strings;
};

} // namespace pv
