// The main window's title: the program's name and, beside it, the caption its exercise windows
// carry (the name of the setup in force, or the tutor's), as a frame names its maximised window.
#pragma once

#include <QString>

namespace pv {

class WindowTitle
{
public:
    /// The program's name (the main window's caption of the language file).
    void SetProductTitle(const QString& title) { m_product = title; }
    /// The caption every exercise window was given; blank: none to show.
    void SetChildCaption(const QString& caption) { m_child = caption; }
    const QString& ChildCaption() const { return m_child; }

    /// "name - [caption]", or the name alone while the caption is blank.
    QString Text() const;

private:
    QString m_product;
    QString m_child;
};

} // namespace pv
